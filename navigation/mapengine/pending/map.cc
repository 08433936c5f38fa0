// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/map.h"

int MAP_Init(const char*) { return 0; }
int MAP_Release() { return 1; }
int MAP_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t MAP_GetParam(uint32_t) { return 255; }

int MAP_GetCountryAreaCode(int32_t, int32_t) { return 0; }
