// Journey points and route calculation: the start (slot 0), five waypoints
// (1-5) and the destination (6) of the next route, each bound to a road of
// the map engine; the route request built from them; single, multiple and
// re-calculated routes; the choice among alternatives and the route handed
// to guidance. Routes reach the host as handles (route_handles.h).
#pragma once

#include <stdint.h>

#include "guidemid/midjourney_services.h"  // MidJourney_SetStartBinding
#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_map_records.h"

inline constexpr int32_t kMidJourneySlots = 7;
inline constexpr int32_t kMidJourneyStart = 0;
inline constexpr int32_t kMidJourneyDestination = 6;

// Results.
inline constexpr int32_t kMidBadArgument = 1;
inline constexpr int32_t kMidNoMemory = 2;
inline constexpr int32_t kMidNoResult = 3;
inline constexpr int32_t kMidJourneyOutsideAreas = 13;
inline constexpr int32_t kMidJourneyNoChoice = 15;
inline constexpr int32_t kMidRouteNoPlan = 15;
inline constexpr int32_t kMidRouteTooClose = 17;
inline constexpr int32_t kMidRouteTooLong = 18;
inline constexpr int32_t kMidEngineNoData = 6;
inline constexpr int32_t kMidEngineFailed = -1;

// A journey road info entry: the first seventeen words of the bound road and
// its name.
struct MidJourneyRoadInfo {
  int32_t words[17];
  char name[204];
};
static_assert(sizeof(MidJourneyRoadInfo) == 272, "a road info entry is 272 bytes");

// What the add-journey-point callback is shown of a candidate road.
struct MidJourneyCandidate {
  int32_t roadId;
  int32_t chinaRoadId;
  int32_t distance;
  int32_t x;
  int32_t y;
  char name[212];
};

// The journey store: the points and the roads they are bound to.
struct MidJourneyStore {
  tagQPOI points[kMidJourneySlots];
  tagMEKBINDROAD roads[kMidJourneySlots];
};

// The display flag of a route journey point (0 the engine has the
// destination, 1 it has not) lives in the POI's field16 byte.
inline int8_t& MidJourney_DisplayFlag(tagQPOI& poi) { return poi.field16; }

typedef int32_t (*MidAddJourneyPointFun)(const MidJourneyCandidate* candidates, int32_t count, int32_t user);
typedef void (*MidRouteHeartbeatFun)(void);

extern "C" {

GUIDEMID_API int QZMID_SetAddJourneyPointCB(MidAddJourneyPointFun callback, int user);
GUIDEMID_API int QZMID_AddJourneyPoint(int slot, const tagQPOI* poi);
GUIDEMID_API int QZMID_AddJourneyPointByRoadInfo(int slot, const tagQPOI* poi, const MidJourneyRoadInfo* info);
GUIDEMID_API int QZMID_DelJourneyPoint(int slot);
GUIDEMID_API int QZMID_ClearJourneyPoint();
GUIDEMID_API int QZMID_GetJourneyPoint(tagQPOI** points);
GUIDEMID_API int QZMID_GetJourneyBindRoadInfo(MidJourneyStore** store, MidJourneyRoadInfo** infos);
// The route journey list with its display flags from the engine's
// destinations; 3 (out null) when the engine has none.
GUIDEMID_API int QZMID_GetCurrentJourneyPoint(tagQPOI** points);
GUIDEMID_API int QZMID_GetCurJourneyRoadInfo(tagQPOI** points, MidJourneyRoadInfo** infos);
GUIDEMID_API int QZMID_BindRoad();

// multi 1: up to four routes, *route the first one's handle and *count their
// number; else one route. The last argument is the bridge's and unused.
GUIDEMID_API int QZMID_StartRouteCalculation(int multi, int* route, int* count, int unused);
GUIDEMID_API int QZMID_RouteRecalculate(int* route);
GUIDEMID_API int QZMID_AbortRouteCalculation();
GUIDEMID_API int QZMID_RegisterRouteHeartbeat(MidRouteHeartbeatFun callback);
GUIDEMID_API int QZMID_SelectRoute(int index);
GUIDEMID_API int QZMID_GuideTheRoute(int route);
GUIDEMID_API int QZMID_GetRouteErrorInfo(tagQINTLIST** errors);
GUIDEMID_API int QZMID_SetTBTMode(int flag);

// The journey store and the route journey list, for guidance.
MidJourneyStore* MidJourney_Store(void);
tagQPOI* MidJourney_RouteList(void);
// The point a slot is bound at: its position plus its entrance offsets.
void MidJourney_BindingPoint(const tagQPOI& poi, int32_t* x, int32_t* y);
// 1 after a recalculation (until the next new calculation).
int32_t MidJourney_IsRecalculated(void);
// Start-up and clean-up of the journey and route state.
void MidJourney_Reset(void);
void MidJourney_Cleanup(void);

}  // extern "C"
