// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/user.h"

int USER_Init(const char*) { return 0; }
int USER_Release() { return 1; }
int USER_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t USER_GetParam(uint32_t) { return 255; }

int USER_GetAllAvoidInfo(tagMEKAVOIDINFO**, int) { return 0; }
int USER_AddTempAvoidInfo(tagMEKAVOIDINFO) { return 0; }
int USER_CheckAvoidRoad(int32_t, int32_t) { return 0; }
