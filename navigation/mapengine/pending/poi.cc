// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/poi.h"

int POI_Init(const char*, const char*, int32_t, int32_t, int32_t) { return 0; }
void POI_Uninit() {}
int POI_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t POI_GetParam(uint32_t) { return -1; }

int POI_GetIndexVersion(const char*, tagMEKVERSION*) { return 0; }
