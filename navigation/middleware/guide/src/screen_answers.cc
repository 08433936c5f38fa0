// The small answers of the guidance screen: the direction to the next
// waypoint or the destination, the direction at the route's start and the
// road nearest a point.
#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_car.h"
#include "journey_state.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"

namespace {

// Answers three separate questions for the host and keeps no state of its own. The angle is worked
// out from the journey's stored points and the view's car position, while the start direction and
// the road near a point come from the map engine. Each function refuses null output pointers
// before doing anything else.
constexpr int32_t kNextWaypoint = 1;
constexpr int32_t kFirstWaypoint = 1;
constexpr int32_t kLastWaypoint = 5;
constexpr int32_t kRoadSearchMetres = 5000;
constexpr int32_t kRoadCandidates = 4;

}  // namespace

extern "C" {

int QZMID_GetDestinationAngle(int which, int* angle) try {
  if (angle == nullptr) return kMidBadArgument;
  const tagQPOI* points = midguide::Journey().store.points;
  const tagQPOI* target = &points[kMidJourneyDestination];
  if (which == kNextWaypoint) {
    // Empty slots are skipped, so with slots 1 and 2 unset and slot 3 set the angle points at slot
    // 3. The scan runs in slot order, not by distance from the car.
    for (int32_t i = kFirstWaypoint; i <= kLastWaypoint; ++i) {
      if (points[i].x > 0) {
        target = &points[i];
        break;
      }
    }
  } else if (target->x <= 0 || target->y <= 0) {
    return kMidEngineNoData;
  }
  MidCarPosition car{};
  MidView_GetCarPosition(nullptr, &car);
  *angle = MidGuide_CalcDirection(car.x, car.y, target->x, target->y);
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetStartDirection(int* distance, int* angle) try {
  if (distance == nullptr || angle == nullptr) return kMidBadArgument;
  return MEK_GetStartDirection(distance, angle) != 0 ? 0 : kMidNoResult;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetRoadInfoByCoord(int x, int y, MidRoadAtPoint* road) try {
  if (road == nullptr) return kMidBadArgument;
  if (MEK_GetAdmincodeEx(x, y, MidCfg_GetDataPath()) <= 0) return kMidJourneyOutsideAreas;
  tagMEKBINDROAD* found = nullptr;
  // The engine hands back its own array through found, so both the count and the pointer are
  // tested before found[0] is read. Only that first entry is copied out.
  if (MEK_GetNearestRoadEx(kRoadSearchMetres, &found, x, y, kRoadCandidates) <= 0 || found == nullptr) {
    return kMidEngineFailed;
  }
  const tagMEKBINDROAD& nearest = found[0];
  road->roadClass = nearest.roadClass;
  road->distance = nearest.distance;
  road->x = nearest.nearestX;
  road->y = nearest.nearestY;
  CopyBoundedGbkText(road->name, nearest.name);
  road->meshNo = nearest.meshNo;
  road->roadId = nearest.roadId;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

}  // extern "C"
