// Stands in the shipped library for the middleware functions libguidemid does
// not export yet: it answers as a middleware that cannot start. Goes when
// libguidemid exports the names (guidejni_pending_test says when).
#include "guidejni/middleware_calls.h"

int QZMID_SetDynamicFrameMax(int, int) { return 0; }

// Everything else answers as a middleware that never started: no view, no
// route, no position, no traffic.
namespace {
constexpr int kNotStarted = -1;
}  // namespace

#define GUIDEJNI_NOT_STARTED(name, ...) \
  int name(__VA_ARGS__) { return kNotStarted; }

GUIDEJNI_NOT_STARTED(QZMID_ShowMapView, int, const tagQRECT*)
GUIDEJNI_NOT_STARTED(QZMID_ResetMapView, int)
GUIDEJNI_NOT_STARTED(QZMID_PreDrawMapView, int)
GUIDEJNI_NOT_STARTED(QZMID_DrawMapView, int)
GUIDEJNI_NOT_STARTED(QZMID_PreDrawMap, int)
GUIDEJNI_NOT_STARTED(QZMID_DrawMap, int)
GUIDEJNI_NOT_STARTED(QZMID_GetMapViewHandle, int, int*)
GUIDEJNI_NOT_STARTED(QZMID_MoveMapView, const tagQMOVEMAP*, int)
GUIDEJNI_NOT_STARTED(QZMID_MoveMap, const tagQMOVEMAP*)
GUIDEJNI_NOT_STARTED(QZMID_MoveMapByGeoCoord, int, int)
GUIDEJNI_NOT_STARTED(QZMID_GoToCCP)
GUIDEJNI_NOT_STARTED(QZMID_GoToCCPMapView, int)
GUIDEJNI_NOT_STARTED(QZMID_MapViewZoomTo, int, int, int)
GUIDEJNI_NOT_STARTED(QZMID_MapViewZoomInEx, int, int)
GUIDEJNI_NOT_STARTED(QZMID_MapViewZoomOutEx, int, int)
GUIDEJNI_NOT_STARTED(QZMID_ZoomTo, int)
GUIDEJNI_NOT_STARTED(QZMID_ZoomIn, int)
GUIDEJNI_NOT_STARTED(QZMID_ZoomOut, int)
GUIDEJNI_NOT_STARTED(QZMID_RotateMapView, int, int, int)
GUIDEJNI_NOT_STARTED(QZMID_RotateMap, int)
GUIDEJNI_NOT_STARTED(QZMID_AdjustMapViewElevationEx, int, int, int)
GUIDEJNI_NOT_STARTED(QZMID_AdjustMapElevation, int)
GUIDEJNI_NOT_STARTED(QZMID_SetMapViewMode, int, int, int)
GUIDEJNI_NOT_STARTED(QZMID_SetViewMode, int)
GUIDEJNI_NOT_STARTED(QZMID_ToNextViewMode, int)
GUIDEJNI_NOT_STARTED(QZMID_SetMapMode, int)
GUIDEJNI_NOT_STARTED(QZMID_GetMapMode, int*)
GUIDEJNI_NOT_STARTED(QZMID_SetMapScaleLevel, int)
GUIDEJNI_NOT_STARTED(QZMID_GetMapScaleLevel, int*)
GUIDEJNI_NOT_STARTED(QZMID_SetShowPOIName, int)
GUIDEJNI_NOT_STARTED(QZMID_GetPaletteList, int, tagQPALETTELIST**)
GUIDEJNI_NOT_STARTED(QZMID_ViewCross, int)
GUIDEJNI_NOT_STARTED(QZMID_ViewPOI, const tagQPOI*, int)
GUIDEJNI_NOT_STARTED(QZMID_MapViewPOI, const tagQPOI*, int)
GUIDEJNI_NOT_STARTED(QZMID_ViewSP, const char*, int)
GUIDEJNI_NOT_STARTED(QZMID_MapViewSP, const char*, int)
GUIDEJNI_NOT_STARTED(QZMID_AdjustCar, int, int, int)
GUIDEJNI_NOT_STARTED(QZMID_SetCarPosition, int)

GUIDEJNI_NOT_STARTED(QZMID_ViewTmc, int)

GUIDEJNI_NOT_STARTED(QZMID_SetLocInfo, int)
GUIDEJNI_NOT_STARTED(QZMID_SetPositioningAccuracy, uint32_t, uint32_t, int)
int QZMID_LOC_IsNeedUpdateMap() { return 0; }
GUIDEJNI_NOT_STARTED(QZMID_GetResourceVersion, const char*, tagMEKVERSION*)

GUIDEJNI_NOT_STARTED(QZMID_AddUserSafeInfo, const tagQUSERSAFEINFO*)
GUIDEJNI_NOT_STARTED(QZMID_EditUserSafeInfo, const tagQUSERSAFEINFO*)
GUIDEJNI_NOT_STARTED(QZMID_DelUserSafeInfo, const int*, int)
GUIDEJNI_NOT_STARTED(QZMID_ClearUserSafeInfo, int)
GUIDEJNI_NOT_STARTED(QZMID_GetUserSafeInfoList, int, tagQUSERSAFEINFOLIST**)

GUIDEJNI_NOT_STARTED(QZMID_GetMapViewCenterInfo, int, tagQMAPCENTERINFO*)
GUIDEJNI_NOT_STARTED(QZMID_GetCarInfo, tagQCARINFO*)
GUIDEJNI_NOT_STARTED(QZMID_GetCarInfoEx, tagQCARINFOEX*)
GUIDEJNI_NOT_STARTED(QZMID_GetCarImage, int, tagQBITMAP*, tagQBITMAP*)
GUIDEJNI_NOT_STARTED(QZMID_GetMapObjectInfo, int, tagQMAPOBJECTINFO*)
GUIDEJNI_NOT_STARTED(QZMID_GetRoadInfo, tagQPOI*, int, int, int)
GUIDEJNI_NOT_STARTED(QZMID_GetCarParallelRoads, tagQPARALLELROAD**, int*, int, int)
GUIDEJNI_NOT_STARTED(QZMID_GetZoomViewObject, tagQZOOMVIEW**)

GUIDEJNI_NOT_STARTED(QZMID_GetHighwayManeuverInfo, tagQHIGHWAYMANEUVERINFO**)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRouteCityInfo, int, tagQINTLIST**)

GUIDEJNI_NOT_STARTED(QZMID_GetGuideRouteInfo, int, tagQGUIDEROUTEINFO*)
GUIDEJNI_NOT_STARTED(QZMID_LoadGuideRoute, const char*, int*)
GUIDEJNI_NOT_STARTED(QZMID_SaveGuideRoute, int, const char*, int)
GUIDEJNI_NOT_STARTED(QZMID_StartModelDemo, const tagQMODELDEMO*)
GUIDEJNI_NOT_STARTED(QZMID_StopModelDemo)
