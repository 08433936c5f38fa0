// The guided route's file, its information and the cities along it, the
// highway view of the maneuver ahead, the traffic stretches, a route through
// the host's points, and the small answers of the guidance screen
// (destination angle, start direction, the road at a point).
// Records handed out stay the middleware's until the next call of the same
// export or until guidance stops.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

inline constexpr int32_t kMidRouteFileFailed = 4;

// What QZMID_GetRoadInfoByCoord gives of the road nearest a point.
struct MidRoadAtPoint {
  int32_t unused;
  int32_t roadClass;
  int32_t distance;  // metres from the point to the road
  int32_t x;         // the road's point nearest the asked one
  int32_t y;
  char name[204];  // GBK
  int32_t meshNo;
  int32_t roadId;
};

extern "C" {

// A saved route read back: with route, its handle (4 when none); without,
// added to the engine's slots, guided and made the journey (4 on any failure).
GUIDEMID_API int QZMID_LoadGuideRoute(const char* path, int* route);
// The route (0: the guided one) written to path, whole or compact; 6 refused.
GUIDEMID_API int QZMID_SaveGuideRoute(int route, const char* path, int full);
GUIDEMID_API int QZMID_GetGuideRouteInfo(int route, tagQGUIDEROUTEINFO* info);
// The journey's seven points become the route's (as its information shows
// them): 0; 1 for a handle that names no route.
GUIDEMID_API int QZMID_SetGuideRouteJNYPoints(int route);
// The city codes along the guided route (which 1: the second list kind).
GUIDEMID_API int QZMID_GetGuideRouteCityInfo(int which, tagQINTLIST** cities);
// The maneuver ahead on a highway with the toll station and service areas.
GUIDEMID_API int QZMID_GetHighwayManeuverInfo(tagQHIGHWAYMANEUVERINFO** info);

// The direction from the car to the next waypoint (which 1) or the destination.
GUIDEMID_API int QZMID_GetDestinationAngle(int which, int* angle);
// The engine's distance and angle at the route's start; 3 when it has none.
GUIDEMID_API int QZMID_GetStartDirection(int* distance, int* angle);
// The road nearest a point within 5 km; 13 outside every area, -1 none near.
GUIDEMID_API int QZMID_GetRoadInfoByCoord(int x, int y, MidRoadAtPoint* road);

// The traffic stretch list of the guided route (the list's until the next
// call or until guidance stops); 3 without roads or statistics.
GUIDEMID_API int QZMID_GetGuideRoadTMCList(tagQGUIDETMCLIST* list);
// A route from the first of count points (x, y pairs) to the farthest one it
// can reach, guided turn by turn: 0; 1 fewer than two points on map data; 3
// the engine cannot build it; else the code of the last failing step.
GUIDEMID_API int QZMID_SetTBTNaviItems(const int* points, int count);

}  // extern "C"
