// What the bridge calls of the navigation middleware (libguidemid), declared
// as the middleware exports it: C names, GBK texts, 0 for success.
//
// The shipped library links libguidemid itself, the tests a recording double
// (testing/). Where a middleware header declares a name, it replaces the
// line here.
#pragma once

#include <cstdint>

#include "guidemid/midarea.h"      // areas, admin codes, the current area
#include "guidemid/midcategory.h"  // QZMID_GetPOICategoryList, QZMID_GetCandidateList
#include "guidemid/midcfg.h"    // QZMID_GetResPath, QZMID_SaveUserConfig
#include "guidemid/midfavorite.h"  // QZMID_Get/Add/Edit/Del/ClearFavorite
#include "guidemid/middemo.h"      // the demonstrations
#include "guidemid/middetour.h"    // detour roads
#include "guidemid/midguide.h"     // guidance, the sound callback, guide route slots
#include "guidemid/midguide_routes.h"  // saved routes, route information, highway view
#include "guidemid/midjourney.h"   // journey points, route calculation
#include "guidemid/midparam.h"  // QZMID_GetParam, QZMID_SetParam
#include "guidemid/midpoi_search.h"  // the POI search, MidCallbackFuns
#include "guidemid/midtmc.h"         // the traffic exports
#include "guidemid/midstartup.h"  // QZMID_Startup, QZMID_Cleanup, QZMID_CreateView, QZMID_DestroyView
#include "guidemid/midview_exports.h"  // the callbacks, path view, map view, car road
#include "guidemid/midview_modes.h"    // view mode, scale, rotation, elevation, map view handles
#include "guidemid/midview_carinfo.h"  // car and road information, car pictures, car points
#include "guidemid/midview_zoom.h"     // zoom, move, back to the car, shown POIs and junctions
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"
#include "navi/traffic_records.h"




extern "C" {

// The engine version (four numbers, then a text); 1 for null, 3 when the engine has none.
int QZMID_GetEngineVersion(tagMEKVERSION* version);

// Map views and frames. A view is a handle from QZMID_GetMapViewHandle; 0 the main view.
int QZMID_PreDrawMapView(int view);
int QZMID_DrawMapView(int view);
int QZMID_PreDrawMap(int view);
int QZMID_DrawMap(int view);

// Settings.
// 1 for a negative count, a null array with a count or an entry above 6.
int QZMID_SetPriorityCategory(const int* categories, int count);
int QZMID_GetPriorityCategoryList(tagQPRIORITYCATEGORYLIST** list);
int QZMID_GetPaletteList(int flag, tagQPALETTELIST** list);

// Special point codes; grid codes are GBK texts.
int QZMID_GeoCoordToSP(const tagQCOORD* position, char* text, int size);
int QZMID_SPToGeoCoord(const char* gridCode, tagQCOORD* position);

// The car on the map.
int QZMID_AdjustCar(int x, int y, int heading);


// Positioning input and state.
int QZMID_SetGpsInfo(const tagQGPSDATA* gps);
int QZMID_SetLocInfo(int value);
int QZMID_DispatchGps(int value);
void* QZMID_LocResetGpsInfo();
int QZMID_SetPulseData(const tagQPULSEDATA* pulse, int tick);
int QZMID_SetGyroData(const tagQGYRODATA* gyro, int tick);
int QZMID_SetECompassData(const tagQECOMPASSDATA* compass);
int QZMID_SetLocData(int type, const void* data, int size);
int QZMID_LOC_IsNeedUpdateMap();
int QZMID_GetGpsInfo(tagQGPSINFO* info);
// Copies the location log text into buffer (capacity bytes); returns its length.
int QZMID_GetLocLogString(char* buffer, int capacity);

// Parameters (written and read by the id: up to kMidParamValueMax bytes):
// QZMID_GetParam, QZMID_SetParam and QZMID_SaveUserConfig, from the
// middleware's own headers.

// Coordinates and versions.
int QZMID_CoordConvert(int direction, tagQCOORD* first, tagQCOORD* second, int view);
int QZMID_WGSToQZCoord(const tagQCOORD* wgs, tagQCOORD* position);
int QZMID_CalcDistance(const tagQCOORD* first, const tagQCOORD* second, int* distance);
int QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version);
int QZMID_GetMapVersion(const char* data, tagMEKVERSION* version);
int QZMID_MapMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result);
int QZMID_EngineMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result);

// Map frames, images and map objects. Records handed out through a pointer
// stay the middleware's until its next call.
int QZMID_GetZoomViewObject(tagQZOOMVIEW** zoom);


// User safety points.
int QZMID_AddUserSafeInfo(const tagQUSERSAFEINFO* info);
int QZMID_EditUserSafeInfo(const tagQUSERSAFEINFO* info);
int QZMID_DelUserSafeInfo(const int* indexes, int count);
int QZMID_ClearUserSafeInfo(int kind);
int QZMID_GetUserSafeInfoList(int kind, tagQUSERSAFEINFOLIST** list);

// Administrative areas and data.
int QZMID_GetAdareaDataFlag(const char* name, int value, int* flag);
int QZMID_GetCountryAreaCode(int first, int second, int* code);

}  // extern "C"
