// The guidance module's part of the flat engine interface (see mapengine.h):
// route slots and the guided route, progress per fix, prompts and voice
// texts, deviation and detours, route summaries. Routes are route objects
// (tagMEKROUTE*); the two calls the middleware makes with a route handle take
// and give it pointer-wide.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_route_records.h"

// The guided route as a handle (0 when none).
MEK_API intptr_t MEK_GetCurrentGuideRoute();
// Refreshes the traffic of a route, or of the guided route for 0; 0 when there is none.
MEK_API int MEK_GUIDE_UpdateTrafficInfo(intptr_t route);

// One fix of positioning (heading in 1/100 degree, as positioning gives it):
// 1 when it matched the guided route and progress moved.
MEK_API int MEK_GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps);
// While guiding: the guidance info; the pending voice text into text (when
// its length + 2 is below size) with its record; withDirection rewrites the
// next road as a direction text. The pending text is handed out once.
MEK_API int MEK_GetNavigateInfo(tagMEKGUIDEINFO* info, tagMEKVOICEPROMPT* prompt, char* text, int32_t size,
                                int32_t withDirection);
// A fresh distance prompt for the next maneuver (text of 400 bytes); 0 at 5 m or less.
MEK_API int MEK_GetNaviSound(tagMEKVOICEPROMPT* prompt, char* text);
// The text of a maneuver code 0-127 ("" for any other code).
MEK_API const char* MEK_GetManeuverString(int32_t code);
// Up to n upcoming maneuvers; with pairOnly, 2 when the second follows within 250 m, else 1.
MEK_API int MEK_GetManeuvers(tagMEKMANEUVER* out, int32_t n, int32_t pairOnly);
// While guiding: signposts ahead on the current road (up to the next
// maneuver with toManeuver 1) and guide posts up to the next maneuver; the
// number written.
MEK_API int MEK_GetSignPost(tagMEKSIGNPOST* out, int32_t n, int32_t toManeuver);
MEK_API int MEK_GetGuidePost(tagMEKGUIDEPOST* out, int32_t n);
// The guide road list of a route (null: the guided one, relative to the car):
// start, maneuvers (every point with all), destination; *out the caller's
// until MEK_FreeGuideRoadList. The count, 0 for a straight route.
MEK_API int32_t MEK_GetGuideRoadList(tagMEKROUTE* route, tagMEKGUIDEROAD** out, int32_t all);
MEK_API void MEK_FreeGuideRoadList(tagMEKGUIDEROAD** list, int32_t count);
// The admin codes the guided route passes, each once, from the car's (all
// with whole 1), into out (room for 200); the count.
MEK_API int32_t MEK_GetGuideRouteCityList(int32_t* out, int32_t whole);
// While guiding: metres from the car to the route and the car's heading less
// the direction towards it (0-359); 1, else 0.
MEK_API int MEK_GetStartDirection(int32_t* distance, int32_t* angle);
// While guiding (else -1): the shape arrays and counts of every point (whole
// 1, the result the car's point) or of the points ahead while metres last
// (0 or less: all; result 0); the point count when an array is null.
MEK_API int32_t MEK_GetRoadShapePoint(int32_t** shapes, int32_t* counts, int32_t* outCount, int32_t whole,
                                      int32_t metres);
// While guiding a searched route: guide road numbers of the route's points
// near (x, y) (square of half side 12 n units), up to max.
MEK_API int32_t MEK_GetGuideRoadID(int32_t x, int32_t y, int32_t n, int32_t* out, int32_t max);
// The journey index of the last waypoint passed without reaching it (then cleared).
MEK_API int32_t MEK_GetLastMissedWaypoint();

// Length statistics: of a route from its start, or (null) of the guided
// route from the car; with update the route's own words ahead are refreshed
// (1), else out holds the stretch to the next waypoint still to come or the
// destination and the result is that journey record's index + 1.
MEK_API int MEK_GetPathStatisticInfo(tagMEKROUTE* route, tagMEKPATHSTATISTIC* out, int32_t update);
// Six records, one per route slot (zeros for an empty slot); 1 when any is used.
MEK_API int MEK_GetMultPathStatisticInfo(tagMEKPATHSTATISTIC* out);

// Route slots (six) and the guided route.
MEK_API int MEK_AddGuideRoute(tagMEKROUTE* route);
MEK_API int MEK_RemoveGuideRoute(tagMEKROUTE* route);
MEK_API int MEK_DelGuideRoute(tagMEKROUTE* route);
MEK_API int MEK_GetGuideRouteList(tagMEKROUTE** out, int32_t n);
MEK_API int MEK_ClearGuideRoute();
MEK_API int MEK_ConfirmCurRoute();
MEK_API int MEK_ChangeSelRoute(int32_t kind);
MEK_API int MEK_StartGuide(tagMEKROUTE* route);
// Stops guidance; the route that was guided (not freed).
MEK_API tagMEKROUTE* MEK_StopGuide();
MEK_API int MEK_GetGuideRouteInfo(const tagMEKROUTE* route, tagMEKGUIDEROUTEINFO* out);
MEK_API void MEK_SetGuideRouteJourneyPoints(tagMEKROUTE* route, const tagMEKPOI* pois, int32_t n);
MEK_API int32_t MEK_GetGuideRouteJourneyPoints(tagMEKROUTE* route, tagMEKPOI** pois);
MEK_API int MEK_GetTrafficStreamEventPos(const tagMEKROUTE* route, int32_t n, int32_t* xy);
// A route the network sent becomes the guided route (refused while guiding).
MEK_API int MEK_LoadNetGuideRoad(const tagMEKNETROUTE* record);
// While guiding: the guided route's journey records and their count.
MEK_API int32_t MEK_GetDestinations(tagMEKBINDROAD** out);
// What a map object shows (kind, scale level and its label in metres, pitch,
// angle, view mode, horizon row, centre); 0 when either argument is null.
MEK_API int MEK_GetMapObjectInfo(tagMEKMAPOBJECT* mapObject, tagMEKMAPOBJECTINFO* info);

// The junction picture set of the guide road of a level-0 route link (mesh,
// link position): its entry count, *out the caller's until
// MEK_FreeRoadPicInfo; 0 with *out null when there is no such link or data.
MEK_API int32_t MEK_GetRoadPicInfo(tagMEKROADPICINFO** out, int32_t meshNo, int32_t linkPosition);
MEK_API void MEK_FreeRoadPicInfo(tagMEKROADPICINFO** list, int32_t count);
// The shapes of the roads of a chain of count plan nodes, one entry per road
// read; *out the caller's until MEK_FreeShapNodeInfo.
MEK_API int32_t MEK_GetShapNodeInfo(tagMEKSHAPENODE** out, int32_t count, const tagMEKPATHNODE* chain);
MEK_API void MEK_FreeShapNodeInfo(tagMEKSHAPENODE** list, int32_t count);

// Saves a route (the guided one for null) to path; the file is replaced only
// once written whole. 1, or 0 with the last error.
MEK_API int MEK_SaveGuideData(const tagMEKROUTE* route, const char* path, int32_t full);
// A route read back from a saved file (the caller's), or null; route
// planning's plan kind becomes the route's.
MEK_API tagMEKROUTE* MEK_LoadGuideData(const char* path);

// Deviation, re-route and detour.
MEK_API int MEK_SetDeviateParam(const tagMEKDEVIATEPARAM* params);
MEK_API int MEK_IsNeedToCheckDeviate();
MEK_API int MEK_CheckDeviate(const tagMEKBINDROAD* binding);
MEK_API int MEK_PrepareRecalculate();
MEK_API int MEK_SetDetour(int32_t metres);

// Map view objects for the route: a new object of the kind showing rect (two
// corners x, y, x, y, in any order) in a width x height screen, turned so the
// heading angle points up when close enough; null on failure.
MEK_API tagMEKMAPOBJECT* MEK_CreateMapObject(int32_t kind, int32_t width, int32_t height, int32_t angle,
                                             const int32_t* rect);
MEK_API void MEK_DestroyMapObject(tagMEKMAPOBJECT* mapObject);
// The projected pieces of a route (null: the guided one, split at the car)
// in a map object, with its icons; the line count, 0 for none. The record is
// overwritten: free it with MEK_FreePathObject before it is filled again.
MEK_API int MEK_GetPathObject(const tagMEKROUTE* route, tagMEKPATHOBJECT* path, const tagMEKMAPOBJECT* mapObject);
// Frees what MEK_GetPathObject allocated and clears the record; harmless twice.
MEK_API void MEK_FreePathObject(tagMEKPATHOBJECT* path);
// While guiding: arrows of up to n (1 to the route's point count) junctions
// from the next maneuver on, each the route from back metres before the
// junction to forward metres after it (doubled on views of level 10); *out
// stays guidance's until the next call. The count.
MEK_API int32_t MEK_GetGuideArrow(tagMEKGUIDEARROW** out, int32_t n, int32_t back, int32_t forward,
                                  const tagMEKMAPOBJECT* mapObject);
// The overview map object of a request (kinds 1, 3, 6, 7, 8), kept by
// guidance (never destroyed by the caller); null when there is nothing to show.
MEK_API tagMEKMAPOBJECT* MEK_GetOverviewMapObject(const tagMEKOVERVIEWREQUEST* request);
// The kept overview map object of a kind, or null.
MEK_API tagMEKMAPOBJECT* MEK_GetCurOverviewMapObject(int32_t kind);
// The drawing data of an overview map object into a new record (*out), freed
// with MEK_FreeMapViewObject: the path objects of its kind, the map module's
// objects with withMapObjects (kinds 3, 6, 8), the driven part of the guided
// route unless withDriven is 0 (kind 1), the car. 1, or 0 with *out null.
MEK_API int MEK_GetOverview(tagMEKOVERVIEWDATA** out, int32_t withMapObjects, int32_t withDriven,
                            const tagMEKMAPOBJECT* mapObject);
// Frees what MEK_GetOverview made and clears the holder; harmless twice.
MEK_API void MEK_FreeMapViewObject(tagMEKOVERVIEWDATA** holder);
// The path view of a route (null: the guided one) around the car (its start
// when not guided), on the source map object's screen and mode at scale
// level 0-12 (clamped; the middleware's kinds 0-11), turned to heading angle
// (below 0: the car's heading). *out stays guidance's until the next call
// (never freed by the caller): one path object, the level, its scale label,
// the angle, the mode and the car. 1, or 0 with *out null.
MEK_API int MEK_GetPathView(const tagMEKROUTE* route, const tagMEKMAPOBJECT* source, int32_t level, int32_t angle,
                            tagMEKOVERVIEWDATA** out);
// The guided route's open junction view: a junction picture (kind 1 from the
// user's set, 2 otherwise) with the car placed on its trail in the last 200 m
// (-1, -1 when not placed), or a drawn close-up (kind 0) over the map
// module's junction map; the distance to the junction, the route's path
// object with the junction's arrow. *out stays guidance's (never freed by the
// caller); 1, or 0 with *out cleared when no view is shown.
MEK_API int MEK_GetZoomObject(tagMEKZOOMOBJECT* out);
// The junction view of the guided route's point n - 1 (n from 1 to the point
// count, the point a junction) into the caller's record, freed with
// MEK_FreeZoomObjectEx; *outRoad the road number taken after it. 1, or 0 with
// *out cleared.
MEK_API int MEK_GetZoomObjectEx(tagMEKZOOMOBJECT* out, int32_t n, int32_t* outRoad);
// Frees what MEK_GetZoomObjectEx put in a record and clears it; harmless twice
// or on a cleared record.
MEK_API void MEK_FreeZoomObjectEx(tagMEKZOOMOBJECT* zoom);
