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

// Reads the export list, one name per line, into a set, so the order of the lines and a name
// listed twice make no difference to the comparisons. A file that cannot be opened gives an empty
// set, which then fails against the names written out in the test below.
std::set<std::string> ListedExports() {
  std::set<std::string> names;
  // The path is a macro that has to be defined when this test is compiled. The open is not checked
  // here: on a stream that failed to open, the first getline fails too and the loop body never
  // runs.
  std::ifstream in(GUIDEMID_EXPORTS_FILE);
  // getline drops the newline and still delivers a last line that has none. The rest of the line
  // is taken as it stands, so a trailing space or a carriage return becomes part of the name and
  // shows up as a mismatch in the comparisons.
  for (std::string name; std::getline(in, name);) {
    // Only a line with no characters at all is skipped. Without this check a blank line would put
    // an empty name into the set, and the set would no longer equal the names written out below.
    if (!name.empty()) names.insert(name);
  }
  // Returned by value, so each caller owns its set. The test below calls this twice, once for the
  // comparisons and once for the lookups, and the file is read each time.
  return names;
}

// Three sources have to agree: the export list file, the names written out here and the names the
// built library defines. A new export therefore needs the function, a line in the list file and an
// entry below, and removing one needs all three undone. After the comparisons the library is
// opened to check the same boundary through the loader, from both sides: listed names are found,
// internal ones are not.
TEST(GuidemidExports, ExactlyTheListedFunctions) {
  // This set from the file is the reference for both comparisons, first against the written names
  // and then against the library, so a failure tells which of the two differs from the list.
  std::set<std::string> expected = ListedExports();
  // The sets ignore order, so the grouping and the comments between the names serve the reader
  // only. Two points matter when editing. The parentheses around the whole set are needed because
  // the preprocessor would otherwise split the macro's arguments at the commas inside the braces.
  // And a comma left out between two names still compiles: adjacent literals join, so
  // "QZMID_ZoomIn" "QZMID_ZoomOut" would become the single name QZMID_ZoomInQZMID_ZoomOut. This is
  // an EXPECT, so the library is still compared when the file and this text disagree.
  EXPECT_EQ(expected, (std::set<std::string>{"QLOG", "reportMemoryStatus", "QZMID_GetParam", "QZMID_SetParam",
                                             "QZMID_SaveUserConfig", "QZMID_RegisterUserFileOP", "QZMID_GetResPath",
                                             "QZMID_GetOriginCCP", "QZMID_SetOriginCCP", "QZMID_GetCommBaudRate",
                                             "QZMID_Startup", "QZMID_Cleanup", "QZMID_CreateView",
                                             "QZMID_DestroyView",
                                             "QZMID_SetGpsInfo", "QZMID_GetGpsInfo", "QZMID_LocResetGpsInfo",
                                             "QZMID_DispatchGps", "QZMID_SetLocData", "QZMID_SetPulseData",
                                             "QZMID_SetGyroData", "QZMID_SetECompassData", "QZMID_GetEngineVersion",
                                             "QZMID_GetMapVersion", "QZMID_MapMapVerCompare",
                                             "QZMID_EngineMapVerCompare", "QZMID_CalcDistance", "QZMID_CoordConvert",
                                             "QZMID_WGSToQZCoord", "QZMID_GeoCoordToSP", "QZMID_SPToGeoCoord",
                                             "QZMID_GetCountryAreaCode", "QZMID_GetAdareaDataFlag",
                                             "QZMID_GetLocLogString", "QZMID_SetPriorityCategory",
                                             "QZMID_GetPriorityCategoryList",
                                             "QZMID_SetSafeInfoCallback", "QZMID_SetUserSafePath",
                                             "QZMID_AddUserSafeInfo", "QZMID_EditUserSafeInfo",
                                             "QZMID_DelUserSafeInfo", "QZMID_ClearUserSafeInfo",
                                             "QZMID_GetUserSafeInfoList",
                                             "QZMID_SetLocInfo", "QZMID_LOC_IsNeedUpdateMap",
                                             "QZMID_AdjustCar", "QZMID_GetResourceVersion",
                                             "QZMID_AddPCDGPSInfo", "QZMID_CleanPcdGpsBuf",
                                             "QZMID_GetComboStrUpload",
                                             "QZMID_SetOriginalGpsInfo", "QZMID_SetSatelliteInfo",
                                             "QZMID_LocGetRmcData", "QZMID_GetLocParam", "QZMID_SetLocParam",
                                             "QZMID_SetLocCarPos", "QZMID_GetLocInfo", "QZMID_LineClipConvert",
                                             "QZMID_GetMapCode", "QZMID_GetDiagnoseMask",
                                             "QZMID_SetDiagnoseMask", "QZMID_SetDisplayPoiPriority",
                                             "QZMID_GetPoiCategoryShowStatus", "QZMID_SetPoiCategoryShowStatus",
                                             "QZMID_LocParseGpsInfo", "QZMID_GetSatelliteInfo", "QZMID_EnableO2",
                                             "QZMID_SetDayNightModeCallback", "QZMID_SetGetElementCB",
                                             "QZMID_GetPaletteList", "QZMID_GetPathView",
                                             "QZMID_GetZoomViewObject", "QZMID_GetMapView",
                                             "QZMID_ChangeCarRoad", "QZMID_GetCurrentZoomViewInfo", "QZMID_SetTexturePath", "QZMID_IsChinaMap",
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
                                             "QZMID_GetCarInfo", "QZMID_GetCarInfoEx", "QZMID_GetCarImage",
                                             "QZMID_GetRoadInfo",
                                             "QZMID_GetCarParallelRoads", "QZMID_SetCarPosition", "QZMID_GetCarLanes",
                                             // frame entry points
                                             "QZMID_PreDrawMap", "QZMID_DrawMap",
                                             "QZMID_PreDrawMapView", "QZMID_DrawMapView",
                                             "QZMID_GetPreDrawMapStatus",
                                             // network POIs, areas, user POIs, bus, travel guide
                                             "QZMID_StartNetPOI",
                                             "QZMID_GetNetPoiData", "QZMID_GetAdareaInfoExChn",
                                             "QZMID_GetCurAdarea", "QZMID_IsFavorited",
                                             "QZMID_GetFavoriteStatus", "QZMID_GetAllAdareaList",
                                             "QZMID_GetPoiIndexVersion", "QZMID_GetDataVerByAdaCode",
                                             "QZMID_GetUserPOIVersion", "QZMID_SetUserPOIPath",
                                             "QZMID_GetSuggestArea", "QZMID_GetNetCandidateAdareaList",
                                             "QZMID_GetResetUPOI", "QZMID_GetUPOIAdareaList", "QZMID_GetAllUPOI",
                                             "QZMID_SetAllUPOI", "QZMID_UgcCheckDownLoad", "QZMID_SearchUPOI",
                                             "QZMID_ClearUPOI", "QZMID_AddUPOI", "QZMID_EditUPOI",
                                             "QZMID_DelUPOI", "QZMID_IsSupportBus", "QZMID_BusImportData",
                                             "QZMID_GetByBusScheme", "QZMID_ByBusSchemeOverview",
                                             "QZMID_ViewByBusScheme", "QZMID_ViewBusStation",
                                             "QZMID_ViewNearBusStation", "QZMID_ByBusRequestNet",
                                             "QZMID_GetTDataVersion", "QZMID_SetTDataPath", "QZMID_GetTAdareaList",
                                             "QZMID_GetTPOILevelList", "QZMID_GetTPOICategoryList",
                                             "QZMID_SearchTPOI", "QZMID_SearchTRoute", "QZMID_GetTIntroduction",
                                             "QZMID_GetTPicture", "QZMID_FreePicture",
                                             // POI details, the POI module alone, the search heartbeat
                                             "QZMID_GetRelationshipPOI", "QZMID_FreeRelationshipPOI",
                                             "QZMID_GetSettAreaInfo", "QZMID_FreeSettAreaInfo",
                                             "QZMID_GetPOIGateInfo", "QZMID_FreePOIGateInfo", "QZMID_InitPOI",
                                             "QZMID_UninitPOI", "QZMID_RegisterPOIHeartbeat",
                                             // journey, guidance, guide lists, demo, traffic, detours
                                             "QZMID_SetAddJourneyPointCB", "QZMID_AddJourneyPoint",
                                             "QZMID_AddJourneyPointByRoadInfo", "QZMID_DelJourneyPoint",
                                             "QZMID_ClearJourneyPoint", "QZMID_GetJourneyPoint",
                                             "QZMID_GetJourneyBindRoadInfo", "QZMID_GetCurrentJourneyPoint",
                                             "QZMID_GetCurJourneyRoadInfo", "QZMID_BindRoad",
                                             "QZMID_StartRouteCalculation", "QZMID_RouteRecalculate",
                                             "QZMID_AbortRouteCalculation", "QZMID_RegisterRouteHeartbeat",
                                             "QZMID_SelectRoute", "QZMID_GuideTheRoute",
                                             "QZMID_GetRouteErrorInfo", "QZMID_SetTBTMode",
                                             "QZMID_SetSoundCallback", "QZMID_SelectGuideRoute",
                                             "QZMID_StartGuidance", "QZMID_StartGuide", "QZMID_StopGuide",
                                             "QZMID_StopGuidance", "QZMID_GetManeuverInfo",
                                             "QZMID_GetMultiManeuverInfo", "QZMID_SpeakNaviSound",
                                             "QZMID_RepeatNaviSound", "QZMID_GetTurnIcon",
                                             "QZMID_CloseZoomView", "QZMID_GetGuideFlags",
                                             "QZMID_CheckDeviate", "QZMID_GetLastMissedWaypoint",
                                             "QZMID_AddGuideRoute", "QZMID_DelGuideRoute",
                                             "QZMID_RemoveGuideRoute", "QZMID_ClearGuideRoute",
                                             "QZMID_GetGuideRouteList", "QZMID_GetPathStatisticInfo",
                                             "QZMID_GetGuideRoadList", "QZMID_GetGuideRoadNodeList",
                                             "QZMID_GetManeuverTextList", "QZMID_StartDemo", "QZMID_Demoing",
                                             "QZMID_ContinueDemo", "QZMID_StopDemo",
                                             "QZMID_GetDemoJourneyList", "QZMID_LoadDemoJourney",
                                             "QZMID_StopRouteDemo", "QZMID_GetDemoModelList",
                                             "QZMID_ModelDemoing", "QZMID_StartModelDemo",
                                             "QZMID_StopModelDemo", "QZMID_TMC_GetConfig", "QZMID_TMC_GetURL",
                                             "QZMID_TMC_GetFrequency", "QZMID_TMC_IsShow",
                                             "QZMID_TMC_IsSupport", "QZMID_TMC_SelectCity",
                                             "QZMID_TMC_Update", "QZMID_TMC_Close", "QZMID_FilterTMCEvent",
                                             "QZMID_AddDetourRoad",
                                             // saved guide routes, route information, screen answers
                                             "QZMID_LoadGuideRoute", "QZMID_SaveGuideRoute",
                                             "QZMID_GetGuideRouteInfo", "QZMID_GetGuideRouteCityInfo",
                                             "QZMID_GetHighwayManeuverInfo", "QZMID_GetDestinationAngle",
                                             "QZMID_GetStartDirection", "QZMID_GetRoadInfoByCoord",
                                             "QZMID_SetPlayWaveCallback", "QZMID_SetCrossAreaCallback",
                                             "QZMID_GetGuideRoadTMCList", "QZMID_SetTBTNaviItems",
                                             "QZMID_SelectElementsByHit",
                                             // car point, free camera, user POI types
                                             "QZMID_SetFreeCamera", "QZMID_SetUserPOITypes",
                                             // NMEA log, event list, avoid events, FCD, track replay
                                             "QZMID_GenNMEAByCurRoute", "QZMID_GetEventInfo",
                                             "QZMID_AddAvoidEventInfo", "QZMID_GetFCDInfo",
                                             "QZMID_GetTrackPath", "QZMID_LoadTrack", "QZMID_TrackIsLoaded",
                                             "QZMID_StartTrackReplay", "QZMID_TrackReplaying",
                                             "QZMID_StopTrackReplay", "QZMID_UnloadTrack",
                                             // the detour list, the route's journey
                                             "QZMID_EditDetourRoad", "QZMID_DelDetourRoad",
                                             "QZMID_ClearDetourRoad", "QZMID_GetDetourRoadList",
                                             "QZMID_IsDetoured", "QZMID_SetDetourDistance",
                                             "QZMID_SetGuideRouteJNYPoints"}));
  // Equality works in both directions: a name the library defines without being listed fails just
  // as a listed name it lacks. An internal function that becomes visible by accident is caught
  // here even if it is not among the names looked up further down.
  EXPECT_EQ(dynsyms::DefinedNames(GUIDEMID_LIBRARY), expected);

  // RTLD_NOW makes the loader resolve every function reference while opening, so an undefined one
  // gives a null handle here and not a failure at some later first call. RTLD_LOCAL keeps the
  // library's names out of the global scope, so the lookups below go through this handle.
  void* library = dlopen(GUIDEMID_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  // The test has to stop here on failure. Where RTLD_DEFAULT is the null pointer, as in glibc,
  // dlsym with a null handle would search the whole process and the lookups below would answer for
  // something other than this library. dlerror gives the loader's reason and is called only when
  // the check fails.
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym on a handle also searches the libraries this one depends on, so finding a name does not
  // by itself show who defines it; the comparison of the defined names above does that. This loop
  // adds that the running loader can resolve each listed name.
  for (const std::string& name : ListedExports()) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  // Functions used across the library's own parts that callers must not reach. As dlsym searches
  // the dependencies too, a null answer means that neither the library nor anything it loads
  // offers the name. A name that exists nowhere gives null as well, so when one of these functions
  // is renamed the entry here has to follow, or it no longer checks anything.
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
    // Null is the wanted answer here, the reverse of the loop over the listed names. The check
    // does not stop the test, so one run reports every name that has become visible.
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  }
  // The drawing engine's parameters come from libdraw3d itself, not a stand-in.
  for (const char* name : {"QRE_SetParam", "QRE_GetParam"}) {
    // Zeroed afresh in each round, so the path read below can't be left over from the previous
    // name. dladdr fills it in only when it succeeds.
    Dl_info where{};
    // The export list holds no QRE_ name, so this handle reaches these two through a dependency,
    // and dladdr tells which loaded object contains the address found. Unlike dlopen it reports
    // failure with 0, which is also what a name that was not found leads to. The test must stop
    // then: the path would still be null, and building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(dladdr(dlsym(library, name), &where), 0) << name;
    // dli_fname is the path the object was loaded from, so the test looks for the file name
    // anywhere inside it. The folder doesn't matter and neither does a version suffix: a path
    // ending in "libdraw3d.so.1" passes as well. On failure the message shows the object that
    // supplied the function instead.
    EXPECT_NE(std::string(where.dli_fname).find("libdraw3d.so"), std::string::npos) << name << " in " << where.dli_fname;
  }
  // This comes last because the handle, the addresses found through it and the path in where must
  // not be used once the library may be unloaded.
  dlclose(library);
}

// The test depends on nothing in this process having started the middleware before it runs. The
// test above keeps to that: it only opens the library and looks up addresses, without calling any
// of them. A test that calls QZMID_Startup would change what is checked here if it ran earlier in
// the same process.
TEST(GuidemidExports, TheLogIsOffUntilStartUp) {
  // The arguments are complete and valid, a tag, a format and the one string its %s takes, so the
  // 0 comes from the log being off and not from a malformed call.
  EXPECT_EQ(QLOG("TAG ", "%s\n", "nothing yet"), 0);
  // Nothing is compared here; the check is that the call returns normally before any start-up. The
  // text is only a label handed to the function, and QZMID_Startup itself is not run.
  reportMemoryStatus("QZMID_Startup Enter");
}

}  // namespace
