// What the bridge calls of the navigation middleware (libguidemid), declared
// as the middleware exports it: C names, GBK texts, 0 for success.
//
// The middleware does not export these names yet: the shipped library links
// the stand-in of pending/ and the tests a recording double (testing/). Once
// libguidemid exports a name, its header replaces the line here and the
// stand-in goes.
#pragma once

#include <cstdint>

#include "guidemid/midarea.h"      // areas, admin codes, the current area
#include "guidemid/midcategory.h"  // QZMID_GetPOICategoryList, QZMID_GetCandidateList
#include "guidemid/midcfg.h"    // QZMID_GetResPath, QZMID_SaveUserConfig
#include "guidemid/midfavorite.h"  // QZMID_Get/Add/Edit/Del/ClearFavorite
#include "guidemid/midparam.h"  // QZMID_GetParam, QZMID_SetParam
#include "guidemid/midpoi_search.h"  // the POI search, MidCallbackFuns
#include "guidemid/midstartup.h"  // QZMID_Startup, QZMID_Cleanup, QZMID_CreateView, QZMID_DestroyView
#include "guidemid/midview_exports.h"  // the callbacks, path view, map view, car road
#include "guidemid/midview_modes.h"    // view mode, scale, rotation, elevation, map view handles
#include "guidemid/midview_carinfo.h"  // car and road information, car pictures, car points
#include "guidemid/midview_zoom.h"     // zoom, move, back to the car, shown POIs and junctions
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"
#include "navi/traffic_records.h"

// The host's speech callback: a GBK prompt text (valid during the call) and its kind.
using MidSoundFun = void (*)(const char* text, tagQSPEACHTEXT kind);
// The one-word record QZMID_SetSoundCallback takes.
struct MidSoundCallback {
  MidSoundFun sound;
};



extern "C" {

// The engine version (four numbers, then a text); 1 for null, 3 when the engine has none.
int QZMID_GetEngineVersion(tagMEKVERSION* version);

// Host callbacks; each stores what it is given (null clears).
int QZMID_SetSoundCallback(const MidSoundCallback* callback);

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
int QZMID_CloseZoomView();

// Special point codes; grid codes are GBK texts.
int QZMID_GeoCoordToSP(const tagQCOORD* position, char* text, int size);
int QZMID_SPToGeoCoord(const char* gridCode, tagQCOORD* position);

// The car on the map.
int QZMID_AdjustCar(int x, int y, int heading);

// Traffic service configuration and display.
// Hands out the configured texts (storage that outlives the call); the port is 80 when none is set.
void QZMID_TMC_GetConfig(char** address, uint16_t* port, char** provider, char** userId, char** sid,
                         char** password);
// host: 260 bytes.
int QZMID_TMC_GetURL(char* host, int* port);
int QZMID_TMC_GetFrequency();
int QZMID_TMC_IsShow();
int QZMID_TMC_IsSupport();
int QZMID_TMC_SelectCity(int* city);
int QZMID_TMC_Update(TrafficContent* content, int count);
int QZMID_TMC_Close();
int QZMID_FilterTMCEvent(const int* eventTypes, int count, int flag);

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
int QZMID_GetTurnIcon(int icon, int value, tagQBITMAP** image);
int QZMID_GetZoomViewObject(tagQZOOMVIEW** zoom);

// Journey points, route calculation and guide routes. Journey points come
// as the middleware's seven records.
int QZMID_AddJourneyPoint(int slot, const tagQPOI* poi);
int QZMID_DelJourneyPoint(int slot);
int QZMID_ClearJourneyPoint();
int QZMID_GetCurrentJourneyPoint(tagQPOI** points);
int QZMID_GetJourneyPoint(tagQPOI** points);
int QZMID_StartRouteCalculation(int flag, int* first, int* second, int value);
int QZMID_RouteRecalculate(int* value);
int QZMID_AbortRouteCalculation();
int QZMID_BindRoad();
int QZMID_SelectRoute(int kind);
int QZMID_SelectGuideRoute(int route);
int QZMID_AddGuideRoute(int route);
int QZMID_DelGuideRoute(int route);
int QZMID_RemoveGuideRoute(int route);
int QZMID_ClearGuideRoute();
int QZMID_GetGuideRouteList(int* routes, int capacity, int* count);
int QZMID_GetGuideRouteInfo(int route, tagQGUIDEROUTEINFO* info);
int QZMID_AddDetourRoad(const tagQDETOURROAD* detour);
// A null route pointer adds and guides the loaded route.
int QZMID_LoadGuideRoute(const char* path, int* route);
int QZMID_SaveGuideRoute(int route, const char* path, int flag);

// Guidance.
int QZMID_StartGuide(int route);
int QZMID_StopGuide();
int QZMID_GuideTheRoute(int route);
int QZMID_StartGuidance();
int QZMID_StopGuidance();
int QZMID_CheckDeviate();
int QZMID_GetGuideFlags(int* flags);
int QZMID_GetLastMissedWaypoint(int* waypoint);
int QZMID_RepeatNaviSound();
int QZMID_SpeakNaviSound();

// Demonstrations.
int QZMID_StartDemo();
int QZMID_StopDemo();
int QZMID_ContinueDemo(int value);
int QZMID_Demoing(int step);
int QZMID_StopRouteDemo();
int QZMID_LoadDemoJourney(int row);
int QZMID_GetDemoJourneyList(tagQDEMOJOURNEYLIST** list);
int QZMID_StartModelDemo(const tagQMODELDEMO* model);
int QZMID_StopModelDemo();
int QZMID_ModelDemoing();
int QZMID_GetDemoModelList(tagQDEMOMODELGROUP** groups, int* count);

// Guidance information.
int QZMID_GetManeuverInfo(tagQMANEUVERINFO** info);
// Fills at most 3 records of the caller's buffer (capacity records).
int QZMID_GetMultiManeuverInfo(tagQMANEUVERINFO* buffer, int capacity, int flag, int* count);
int QZMID_GetManeuverTextList(int value, tagQMANEUVERTEXTLIST** list);
int QZMID_GetHighwayManeuverInfo(tagQHIGHWAYMANEUVERINFO** info);
int QZMID_GetGuideRoadList(int value, int flag, tagQGUIDEROADLIST** list);
int QZMID_GetGuideRoadNodeList(int value, tagQGUIDEROADNODELIST* list);
int QZMID_GetPathStatisticInfo(int value, int flag, int multiple, tagQPATHSTATISTICLIST** list);
int QZMID_GetRouteErrorInfo(tagQINTLIST** errors);
int QZMID_GetGuideRouteCityInfo(int route, tagQINTLIST** cities);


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
