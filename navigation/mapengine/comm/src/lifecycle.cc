// Start-up and shut-down of the whole engine and of the POI-only mode. No
// module's result is examined: a module that failed to start answers with empty
// results (and has set the last-error word) while the others run.
#include <cutils/properties.h>

#include <cstdlib>

#include "comm/common_context.h"
#include "comm/guarded.h"
#include "comm/guidance_location.h"
#include "comm/versions.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"
#include "modules/call_trace.h"
#include "modules/guide.h"
#include "modules/icon.h"
#include "modules/loc.h"
#include "modules/m3d.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "modules/route.h"
#include "modules/rtic.h"
#include "modules/sim.h"
#include "modules/tur.h"
#include "modules/ugc.h"
#include "modules/user.h"
#include "modules/view.h"
#include "modules/wrn.h"

namespace {
// Which picture resource folder set (0..11, "resc196_180" first) and which 3D
// detail folder (0..4, "datas" first) this installation uses: two system
// properties, read at every start; a missing, non-numeric or out-of-range
// value gives set 0.
constexpr const char* kResourceSetProperty = "persist.navi.mek.resource_set";
constexpr const char* kDetailSetProperty = "persist.navi.mek.detail_set";
constexpr int32_t kResourceSets = 12;
constexpr int32_t kDetailSets = 5;

int32_t SetFromProperty(const char* key, int32_t sets) {
  char value[PROPERTY_VALUE_MAX] = {};
  if (!COMM_Guarded(kNoMemoryCode, false, [&] { return property_get(key, value, "0") >= 0; })) return 0;
  char* end = nullptr;
  const long set = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && set >= 0 && set < sets ? static_cast<int32_t>(set) : 0;
}
// POI_Init's three trailing words at start-up.
constexpr int32_t kPoiInitA = 0, kPoiInitB = 0, kPoiInitC = -1;

// Runs one module's start; a start that runs out of memory stores the module's
// code and stops the module again, so that it answers as one that never
// started. The icon, 3D, user data and safety-alert starts guard their own
// allocations and drop their state themselves, so for them the stop given here
// is never reached; it stays so that every start reads alike and a module
// that ceases to guard itself is still stopped.
template <class Init, class Release>
void Start(uint32_t memoryCode, Init init, Release release) noexcept {
  if (!COMM_Guarded(memoryCode, false, [&] { init(); return true; })) release();
}

void StartCommon(const char* mapDataRoot, const char* userFolder, tagMEKDATAINFO* info) {
  Start(kNoMemoryCode, [&] { TRACED_CALL(COMM_Init, mapDataRoot, userFolder); },
        [] { TRACED_CALL(COMM_Release); });
  COMM_Guarded(kNoMemoryCode, 0, [&] { return TRACED_CALL(COMM_GetDataInfo, mapDataRoot, info); });
}

// The POI start keeps its two states, closed, when memory runs out while it
// reads its tables (their parameters stay readable); the stop here frees
// them only when the states themselves cannot be allocated.
void StartPoi(const char* poiDataRoot, const char* userFolder) {
  Start(mekerr::kPoiMemory,
        [&] { TRACED_CALL(POI_Init, poiDataRoot, userFolder, kPoiInitA, kPoiInitB, kPoiInitC); },
        [] { TRACED_CALL(POI_Uninit); });
}
}  // namespace

int MEK_Initialize(const char* mapDataRoot, const char* poiDataRoot, const char* userFolder) try {
  const int32_t resourceSet = SetFromProperty(kResourceSetProperty, kResourceSets);
  const int32_t detailSet = SetFromProperty(kDetailSetProperty, kDetailSets);
  tagMEKDATAINFO info{};
  StartCommon(mapDataRoot, userFolder, &info);
  Start(kNoMemoryCode, [] { TRACED_CALL(VIEW_Init); }, [] { TRACED_CALL(VIEW_Release); });
  Start(mekerr::kRouteMemory, [&] { TRACED_CALL(ROUTE_Init, mapDataRoot, info.dataVersion.first); },
        [] { TRACED_CALL(ROUTE_Release); });
  StartPoi(poiDataRoot, userFolder);
  Start(kNoMemoryCode, [&] { TRACED_CALL(ICON_Init, mapDataRoot, resourceSet); },
        [] { TRACED_CALL(ICON_Release); });
  Start(mekerr::kMapMemory, [&] { TRACED_CALL(MAP_Init, mapDataRoot); },
        [] { TRACED_CALL(MAP_Release); });
  Start(mekerr::kMapMemory, [&] { TRACED_CALL(M3D_Init, mapDataRoot, detailSet); },
        [] { TRACED_CALL(M3D_Release); });
  Start(mekerr::kMapMemory, [&] { TRACED_CALL(RTIC_Init, mapDataRoot); },
        [] { TRACED_CALL(RTIC_TrafficFinal); });
  Start(mekerr::kGuideMemory, [&] {
    TRACED_CALL(GUIDE_Init, mapDataRoot);
    // Guidance starts from the positioning module's first answer.
    tagMEKLOCINFO location{};
    TRACED_CALL(LOC_GetLocInfo, &location);
    AsGuidanceLocation(&location);
    tagMEKGPSPOINT gps{};
    TRACED_CALL(GUIDE_SetLocInfo, &location, &gps);
  }, [] { TRACED_CALL(GUIDE_Release); });
  Start(kNoMemoryCode, [] { TRACED_CALL(SIM_Init); }, [] { TRACED_CALL(SIM_Release); });
  Start(mekerr::kUserMemory, [&] { TRACED_CALL(USER_Init, userFolder); },
        [] { TRACED_CALL(USER_Release); });
  Start(kNoMemoryCode, [&] { TRACED_CALL(TUR_Init, mapDataRoot, resourceSet); },
        [] { TRACED_CALL(TUR_Release); });
  Start(kNoMemoryCode, [&] { TRACED_CALL(WRN_Init, mapDataRoot, userFolder); },
        [] { TRACED_CALL(WRN_Release); });
  Start(kNoMemoryCode, [&] { TRACED_CALL(UGC_Init, userFolder); }, [] { TRACED_CALL(UGC_Release); });
  return 1;
} EXPORT_GUARD(1)

void MEK_Release() try {
  TRACED_CALL(WRN_Release);
  TRACED_CALL(TUR_Release);
  TRACED_CALL(M3D_Release);
  TRACED_CALL(VIEW_Release);
  TRACED_CALL(SIM_Release);
  TRACED_CALL(GUIDE_Release);
  TRACED_CALL(ICON_Release);
  TRACED_CALL(LOC_UnInit);
  TRACED_CALL(MAP_Release);
  TRACED_CALL(USER_Release);
  TRACED_CALL(POI_Uninit);
  TRACED_CALL(ROUTE_Release);
  TRACED_CALL(RTIC_TrafficFinal);
  TRACED_CALL(UGC_Release);
  TRACED_CALL(COMM_Release);
} EXPORT_GUARD_VOID()

int MEK_POI_Init(const char* mapDataRoot, const char* poiDataRoot, const char* userFolder) try {
  tagMEKDATAINFO info{};
  StartCommon(mapDataRoot, userFolder, &info);
  StartPoi(poiDataRoot, userFolder);
  return 1;
} EXPORT_GUARD(1)

void MEK_POI_Uninit() try {
  TRACED_CALL(POI_Uninit);
  TRACED_CALL(COMM_Release);
} EXPORT_GUARD_VOID()
