// Stands in the shipped library until the module is built: it answers as the
// module does when its state does not exist (never started).
#include "modules/guide.h"

int GUIDE_Init(const char*) { return 0; }
void GUIDE_Release() {}
void GUIDE_SetLocInfo(const tagMEKLOCINFO*, const tagMEKGPSPOINT*) {}
int GUIDE_SetParam(uint32_t, intptr_t) { return 0; }
intptr_t GUIDE_GetParam(uint32_t) { return 0; }

int GUIDE_ResetGuideState() { return 0; }
int GUIDE_GetSimulateRoute(tagMEKGUIDEPOINT** table, int32_t* count) {
  if (table != nullptr) *table = nullptr;
  if (count != nullptr) *count = 0;
  return 0;
}
void GUIDE_StoreLocInfo(const tagMEKLOCINFO*) {}
int32_t GUIDE_GetCurGuideRoadId() { return 0; }
