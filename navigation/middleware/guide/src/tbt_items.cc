// A turn-by-turn route through points the host hands over: from the first
// point to the farthest one a route can be calculated to.
#include <stdint.h>

#include "exportguard/export_guard.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "journey_state.h"
#include "mapengine/mapengine_map.h"

namespace {

constexpr int32_t kNoMapData = -1;
constexpr int32_t kMinimumPoints = 2;
constexpr intptr_t kSearchCannotStart = -6;  // the engine's plan answer

tagQPOI PointPoi(const int* points, int32_t index) {
  tagQPOI poi{};
  poi.x = points[2 * index];
  poi.y = points[2 * index + 1];
  return poi;
}

// The points from the first that lie on map data.
int32_t UsablePoints(const int* points, int32_t count) {
  int32_t usable = 0;
  while (usable < count && MEK_MAP_GetPointArrayArrival(points + 2 * usable, 1) != kNoMapData) ++usable;
  return usable;
}

// One attempt with the point as the destination: 0 guided, else the code of
// the failing step.
int TryDestination(const tagQPOI& destination) {
  const int added = QZMID_AddJourneyPoint(kMidJourneyDestination, &destination);
  if (added != 0) return added;
  const int bound = QZMID_BindRoad();
  if (bound != 0) return bound;
  int route = 0, count = 0;
  const int calculated = QZMID_StartRouteCalculation(0, &route, &count, 0);
  QZMID_StopGuidance();
  QZMID_SetTBTMode(1);
  if (calculated != 0) return calculated;
  const int slotted = QZMID_AddGuideRoute(route);
  return slotted != 0 ? slotted : QZMID_GuideTheRoute(route);
}

}  // namespace

extern "C" {

int QZMID_SetTBTNaviItems(const int* points, int count) try {
  if (points == nullptr || count < kMinimumPoints) return kMidBadArgument;
  const int32_t usable = UsablePoints(points, count);
  if (usable < kMinimumPoints) return kMidBadArgument;
  const tagQPOI start = PointPoi(points, 0);
  const int started = QZMID_AddJourneyPoint(kMidJourneyStart, &start);
  if (started != 0) return started;
  int result = kMidNoResult;
  for (int32_t i = usable - 1; i >= 1; --i) {
    result = TryDestination(PointPoi(points, i));
    // A journey the host must choose for, or a search the engine cannot
    // start, ends the attempts; a route it could not build from this point
    // may still be built to the one before.
    if (result == 0 || result == kMidJourneyNoChoice) return result;
    if (result == kMidNoResult && midguide::Journey().lastPlanAnswer == kSearchCannotStart) return result;
  }
  return result;
} EXPORT_GUARD(kMidEngineFailed)

}  // extern "C"
