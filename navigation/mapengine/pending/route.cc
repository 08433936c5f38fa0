// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/route.h"

int ROUTE_Init(const char*, uint16_t) { return 0; }
void ROUTE_Release() {}
int ROUTE_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t ROUTE_GetParam(uint32_t) { return -1; }
int ROUTE_GetRouteRoadId(int32_t, int32_t, int32_t* level1, int32_t* level2) {
  if (level1 != nullptr) *level1 = 0;
  if (level2 != nullptr) *level2 = 0;
  return 0;
}
