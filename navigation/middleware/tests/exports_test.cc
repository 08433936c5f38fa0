// The shipped library shows only the names its export list holds; the
// wrappers and the log's reset stay inside it.
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

#include "dynsyms/dynsyms.h"
#include "gtest/gtest.h"
#include "guidemid/midlog.h"

namespace {

std::set<std::string> ListedExports() {
  std::set<std::string> names;
  std::ifstream in(GUIDEMID_EXPORTS_FILE);
  for (std::string name; std::getline(in, name);) {
    if (!name.empty()) names.insert(name);
  }
  return names;
}

TEST(GuidemidExports, ExactlyTheListedFunctions) {
  std::set<std::string> expected = ListedExports();
  EXPECT_EQ(expected, (std::set<std::string>{"QLOG", "reportMemoryStatus", "QZMID_GetParam", "QZMID_SetParam",
                                             "QZMID_SaveUserConfig", "QZMID_RegisterUserFileOP", "QZMID_GetResPath",
                                             "QZMID_GetOriginCCP", "QZMID_SetOriginCCP", "QZMID_GetCommBaudRate",
                                             "QZMID_Startup", "QZMID_Cleanup", "QZMID_CreateView", "QZMID_DestroyView",
                                             "QZMID_SetGpsInfo", "QZMID_GetGpsInfo", "QZMID_LocResetGpsInfo",
                                             "QZMID_DispatchGps", "QZMID_SetLocData", "QZMID_SetPulseData",
                                             "QZMID_SetGyroData", "QZMID_SetECompassData", "QZMID_GetEngineVersion",
                                             "QZMID_GetMapVersion", "QZMID_MapMapVerCompare",
                                             "QZMID_EngineMapVerCompare", "QZMID_CalcDistance", "QZMID_CoordConvert",
                                             "QZMID_WGSToQZCoord", "QZMID_GeoCoordToSP", "QZMID_SPToGeoCoord",
                                             "QZMID_GetCountryAreaCode", "QZMID_GetAdareaDataFlag",
                                             "QZMID_GetLocLogString", "QZMID_SetPriorityCategory",
                                             "QZMID_GetPriorityCategoryList",
                                             "QZMID_SetDayNightModeCallback", "QZMID_SetGetElementCB",
                                             "QZMID_GetPathView", "QZMID_GetMapView", "QZMID_ChangeCarRoad",
                                             "QZMID_GetFavoriteList", "QZMID_AddFavorite", "QZMID_EditFavorite",
                                             "QZMID_DelFavorite", "QZMID_ClearFavorite", "QZMID_GetAdareaList",
                                             "QZMID_GetAdareaWithDataList", "QZMID_GetAdareaInfoEx",
                                             "QZMID_GetAdminCode", "QZMID_ConvAdaCode", "QZMID_SetCurAdarea",
                                             "QZMID_SetAdareaDataStatus", "QZMID_IsGlobalDataAvailable",
                                             "QZMID_GetAdareaDirList", "QZMID_SearchAdareaInfo",
                                             "QZMID_GetCandidateList", "QZMID_GetPOICategoryList",
                                             "QZMID_SetCallbackFun", "QZMID_InitSearchCondition",
                                             "QZMID_StartSearchPOI", "QZMID_AbortSearchPOI", "QZMID_GetPOIResult",
                                             "QZMID_RequestNearestPOI", "QZMID_GetNearestPOI",
                                             "QZMID_Search4SDealer", "QZMID_GetUgcDataVerion",
                                             "QZMID_SetUgcDataVerion",
                                             // view mode, scale, rotation, elevation, map view handles
                                             "QZMID_ShowMapView", "QZMID_ResetMapView",
                                             "QZMID_GetMapViewHandle", "QZMID_GetMapObjectInfo",
                                             "QZMID_GetMapViewCenterInfo", "QZMID_SetDynamicFrameMax",
                                             "QZMID_SetPositioningAccuracy", "QZMID_ViewTmc",
                                             "QZMID_SetMapViewMode", "QZMID_SetViewMode",
                                             "QZMID_ToNextViewMode", "QZMID_ToNextViewModeEx",
                                             "QZMID_SetMapMode", "QZMID_GetMapMode", "QZMID_SetMapScaleLevel",
                                             "QZMID_GetMapScaleLevel", "QZMID_RotateMapView",
                                             "QZMID_RotateMap", "QZMID_AdjustMapViewElevationEx",
                                             "QZMID_AdjustMapElevation", "QZMID_AdjustMapElevationEx",
                                             "QZMID_GetDynamicFlag", "QZMID_LayerMgr_GetWinHandle",
                                             "QZMID_LayerMgr_Reset",
                                             // zoom and move
                                             "QZMID_MoveMapView", "QZMID_MoveMap", "QZMID_MoveMapByGeoCoord",
                                             "QZMID_GoToCCP", "QZMID_GoToCCPMapView", "QZMID_MapViewZoomTo",
                                             "QZMID_MapViewZoomInEx", "QZMID_MapViewZoomOutEx",
                                             "QZMID_ZoomInEx", "QZMID_ZoomOutEx", "QZMID_ZoomTo",
                                             "QZMID_ZoomIn", "QZMID_ZoomOut", "QZMID_SetShowPOIName",
                                             "QZMID_ViewCross", "QZMID_ViewPOI", "QZMID_MapViewPOI",
                                             "QZMID_ViewSP", "QZMID_MapViewSP",
                                             // car and road information
                                             "QZMID_GetCarInfo", "QZMID_GetCarInfoEx", "QZMID_GetCarImage", "QZMID_GetRoadInfo",
                                             "QZMID_GetCarParallelRoads", "QZMID_SetCarPosition", "QZMID_GetCarLanes",
                                             "QZMID_SetFreeCamera", "QZMID_SetUserPOITypes"}));
  expected.insert("GUIDEMID_1.0");
  EXPECT_EQ(dynsyms::DefinedNames(GUIDEMID_LIBRARY), expected);

  void* library = dlopen(GUIDEMID_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : ListedExports()) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  for (const char* name : {"MidLog_Reset", "QLOG_NULL", "MidSys_Atof", "MidSys_Malloc", "MidSys_SortPointers",
                           "MidSys_Fopen", "MidSys_Utf8ToUcs2", "MidParam_Get", "MidCfg_Load",
                           "MidView_SetSetting", "MidView_GetClassColor", "MidView_MoveBlock", "MidTheme_Load",
                           "MidCanvas_Bind", "MidRaster_CreateContext", "MidRaster_DrawWideLine",
                           "MidRaster_ScanFillPolygon", "MidRaster_GetLineBufferValue", "MidRaster_FillPolygon",
                           "MidRaster_DrawPolylineMarks", "MidImg_DecodeImage", "MidImg_BlitPixels", "MidImg_LoadIcon",
                           "MidImg_ClearSlots", "MidPng_DecodeRgb565", "MidGif_DecodeRgb565", "MidText_GetPhrase",
                           "MidGL_CreateEngine", "MidGL_ApplyStyles", "MidStartup_IsStarted", "MidFavorite_Cleanup",
                           "MidPoi_QPoiToFavorite", "MidArea_GetSearchCode", "MidCategory_Cleanup",
                           "MidPoi_MekToQPoi", "MidDealer_Cleanup", "MidLoc_ParseNmea",
                           "MidLoc_OffsetPoint"}) {
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  }
  // The drawing engine's parameters come from libdraw3d itself, not a stand-in.
  for (const char* name : {"QRE_SetParam", "QRE_GetParam"}) {
    Dl_info where{};
    ASSERT_NE(dladdr(dlsym(library, name), &where), 0) << name;
    EXPECT_NE(std::string(where.dli_fname).find("libdraw3d.so"), std::string::npos) << name << " in " << where.dli_fname;
  }
  dlclose(library);
}

TEST(GuidemidExports, TheLogIsOffUntilStartUp) {
  EXPECT_EQ(QLOG("TAG ", "%s\n", "nothing yet"), 0);
  reportMemoryStatus("QZMID_Startup Enter");
}

}  // namespace
