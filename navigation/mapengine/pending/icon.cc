// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/icon.h"

int ICON_Init(const char*, int32_t) { return 0; }
void ICON_Release() {}
int ICON_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t ICON_GetParam(uint32_t) { return 255; }

int ICON_GetLogoTable(const tagMEKLOGOTYPE**) { return 0; }
const char* ICON_GetResDirName() { return ""; }
