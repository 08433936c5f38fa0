// Start-up and shut-down of the whole engine and of the POI-only mode. No
// module's result is examined: a module that failed to start answers with empty
// results (and has set the last-error word) while the others run.
#include "comm/common_context.h"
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
}  // namespace

int MEK_Initialize(const char* mapDataRoot, const char* poiDataRoot, const char* userFolder) {
  COMM_Init(mapDataRoot, userFolder);
  tagMEKDATAINFO info{};
  COMM_GetDataInfo(mapDataRoot, &info);
  VIEW_Init();
  ROUTE_Init(mapDataRoot, info.dataVersion.first);
  POI_Init(poiDataRoot, userFolder, kPoiInitA, kPoiInitB, kPoiInitC);
  ICON_Init(mapDataRoot, kResourceSet);
  MAP_Init(mapDataRoot);
  M3D_Init(mapDataRoot, kDetailSet);
  RTIC_Init(mapDataRoot);
  GUIDE_Init(mapDataRoot);
  tagMEKLOCINFO location{};
  LOC_GetLocInfo(&location);
  tagMEKGPSPOINT gps{};
  GUIDE_SetLocInfo(&location, &gps);
  SIM_Init();
  USER_Init(userFolder);
  TUR_Init(mapDataRoot, kResourceSet);
  WRN_Init(mapDataRoot, userFolder);
  UGC_Init(userFolder);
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
  COMM_Init(mapDataRoot, userFolder);
  tagMEKDATAINFO info{};
  COMM_GetDataInfo(mapDataRoot, &info);
  POI_Init(poiDataRoot, userFolder, kPoiInitA, kPoiInitB, kPoiInitC);
  return 1;
}

void MEK_POI_Uninit() {
  POI_Uninit();
  COMM_Release();
}
