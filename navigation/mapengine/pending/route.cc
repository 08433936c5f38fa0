// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/route.h"

int ROUTE_Init(const char*, uint16_t) { return 0; }
void ROUTE_Release() {}
int ROUTE_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t ROUTE_GetParam(uint32_t) { return -1; }
