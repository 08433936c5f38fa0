// Exports that do more than forward to one module body.
#include "comm/guarded.h"
#include "comm/guidance_location.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"
#include "modules/guide.h"
#include "modules/loc.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "modules/route.h"
#include "modules/rtic.h"
#include "modules/sim.h"

namespace {
// ISO 3166-1 numeric codes.
constexpr int kSpecialAreaCountryCode = 158;
constexpr int kCountryCode = 156;
constexpr uint32_t kPlanKindParam = 21;
// MEK_StartSimulate refuses to run while the route module reports this plan kind.
constexpr intptr_t kNoSimulationPlanKind = 5;
}  // namespace

int MEK_GetCountryAreaCode(int32_t x, int32_t y) try {
  // There is no third answer for a point outside both areas: whatever the map module answers with
  // 0 gets 156.
  return MAP_GetCountryAreaCode(x, y) != 0 ? kSpecialAreaCountryCode : kCountryCode;
} EXPORT_GUARD(0)

int MEK_POI_GetIndexVersion(const char* root, tagMEKVERSION* version) try {
  if (root == nullptr || version == nullptr) return 0;
  return POI_GetIndexVersion(root, version);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kPoiMemory, 0))

// New traffic refreshes the current route's traffic.
int MEK_SetTrafficEvent(const void* data, int32_t count) try {
  int result = RTIC_SetTrafficEvent(data, count);
  if (result == 1) GUIDE_UpdateTrafficInfo(nullptr);
  return result;
} EXPORT_GUARD(0)

int MEK_RTIC_SetTrafficInfo(const tagMEKRTICINFO* first, int32_t count, int32_t readingMode) try {
  int result = RTIC_SetTrafficInfo(first, count, readingMode);
  if (result == 1) GUIDE_UpdateTrafficInfo(nullptr);
  return result;
} EXPORT_GUARD(0)

int MEK_StartSimulate() try {
  // The plan kind is checked before the reset, so a refusal here leaves the guidance state alone.
  if (ROUTE_GetParam(kPlanKindParam) == kNoSimulationPlanKind) return 0;
  if (GUIDE_ResetGuideState() != 1) return 0;
  tagMEKGUIDEPOINT* route = nullptr;
  int32_t count = 0;
  // The guide module supplies the route points; the null and 0 set above are what the simulation
  // receives if it fills in nothing.
  GUIDE_GetSimulateRoute(&route, &count);
  return SIM_StartSimulate(route, count);
} EXPORT_GUARD(0)

int MEK_EndSimulate() try {
  SIM_EndSimulate();
  tagMEKLOCINFO location{};
  LOC_GetLocInfo(&location);
  AsGuidanceLocation(&location);
  // Simulation is ended first, then the positioning module's location is converted and stored, and
  // only then is guidance reset. Resetting earlier would run the reset with the location guidance
  // held before this call.
  GUIDE_StoreLocInfo(&location);
  return GUIDE_ResetGuideState();
} EXPORT_GUARD(0)
