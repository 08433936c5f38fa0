// Start-up and shut-down of the whole engine and of the POI-only mode. No
// module's result is examined: a module that failed to start answers with empty
// results (and has set the last-error word) while the others run.
#include "comm/common_context.h"
#include "comm/guarded.h"
#include "comm/versions.h"
#include "mapengine/mapengine.h"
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
// Which picture resource folder set and which 3D detail folder (0 "datas")
// this installation uses; chosen at build time.
constexpr int32_t kResourceSet = 0;
constexpr int32_t kDetailSet = 0;
// POI_Init's three trailing words at start-up.
constexpr int32_t kPoiInitA = 0, kPoiInitB = 0, kPoiInitC = -1;

// Runs one module's start; a start that runs out of memory stores the module's
// code and stops the module again, so that it answers as one that never
// started.
template <class Init, class Release>
void Start(uint32_t memoryCode, Init init, Release release) noexcept {
  if (!COMM_Guarded(memoryCode, false, [&] { init(); return true; })) release();
}

void StartCommon(const char* mapDataRoot, const char* userFolder, tagMEKDATAINFO* info) {
  Start(kNoMemoryCode, [&] { COMM_Init(mapDataRoot, userFolder); }, [] { COMM_Release(); });
  COMM_Guarded(kNoMemoryCode, 0, [&] { return COMM_GetDataInfo(mapDataRoot, info); });
}

void StartPoi(const char* poiDataRoot, const char* userFolder) {
  Start(mekerr::kPoiMemory, [&] { POI_Init(poiDataRoot, userFolder, kPoiInitA, kPoiInitB, kPoiInitC); },
        [] { POI_Uninit(); });
}
}  // namespace

int MEK_Initialize(const char* mapDataRoot, const char* poiDataRoot, const char* userFolder) {
  tagMEKDATAINFO info{};
  StartCommon(mapDataRoot, userFolder, &info);
  Start(kNoMemoryCode, [] { VIEW_Init(); }, [] { VIEW_Release(); });
  Start(mekerr::kRouteMemory, [&] { ROUTE_Init(mapDataRoot, info.dataVersion.first); }, [] { ROUTE_Release(); });
  StartPoi(poiDataRoot, userFolder);
  Start(kNoMemoryCode, [&] { ICON_Init(mapDataRoot, kResourceSet); }, [] { ICON_Release(); });
  Start(mekerr::kMapMemory, [&] { MAP_Init(mapDataRoot); }, [] { MAP_Release(); });
  Start(mekerr::kMapMemory, [&] { M3D_Init(mapDataRoot, kDetailSet); }, [] { M3D_Release(); });
  Start(mekerr::kMapMemory, [&] { RTIC_Init(mapDataRoot); }, [] { RTIC_TrafficFinal(); });
  Start(mekerr::kGuideMemory, [&] {
    GUIDE_Init(mapDataRoot);
    tagMEKLOCINFO location{};
    LOC_GetLocInfo(&location);
    tagMEKGPSPOINT gps{};
    GUIDE_SetLocInfo(&location, &gps);
  }, [] { GUIDE_Release(); });
  Start(kNoMemoryCode, [] { SIM_Init(); }, [] { SIM_Release(); });
  Start(mekerr::kUserMemory, [&] { USER_Init(userFolder); }, [] { USER_Release(); });
  Start(kNoMemoryCode, [&] { TUR_Init(mapDataRoot, kResourceSet); }, [] { TUR_Release(); });
  Start(kNoMemoryCode, [&] { WRN_Init(mapDataRoot, userFolder); }, [] { WRN_Release(); });
  Start(kNoMemoryCode, [&] { UGC_Init(userFolder); }, [] { UGC_Release(); });
  return 1;
}

void MEK_Release() {
  WRN_Release();
  TUR_Release();
  M3D_Release();
  VIEW_Release();
  SIM_Release();
  GUIDE_Release();
  ICON_Release();
  LOC_UnInit();
  MAP_Release();
  USER_Release();
  POI_Uninit();
  ROUTE_Release();
  RTIC_TrafficFinal();
  UGC_Release();
  COMM_Release();
}

int MEK_POI_Init(const char* mapDataRoot, const char* poiDataRoot, const char* userFolder) {
  tagMEKDATAINFO info{};
  StartCommon(mapDataRoot, userFolder, &info);
  StartPoi(poiDataRoot, userFolder);
  return 1;
}

void MEK_POI_Uninit() {
  POI_Uninit();
  COMM_Release();
}
