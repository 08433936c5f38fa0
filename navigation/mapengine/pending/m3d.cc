// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/m3d.h"

int M3D_Init(const char*, int32_t) { return 0; }
void M3D_Release() {}
int M3D_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t M3D_GetParam(uint32_t) { return 255; }
const char* M3D_GetDetailDirName() { return ""; }
int M3D_GetMeshIndexInfo(int32_t, uint8_t*) { return 0; }
int M3D_HasViewData(const tagMEKMAPOBJECT*) { return 0; }
