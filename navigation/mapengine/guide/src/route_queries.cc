// Routes received from the network, and the small questions asked of a route.
#include <algorithm>
#include <memory>
#include <new>

#include "route_points.h"

namespace guide {
namespace {

// Turns a network route record into an owned route object and answers small questions about a
// route. Each road of the record is checked, copied into a build point, then trimmed and finished
// by the shared building steps. The remaining functions work on a route that already exists.
bool UsableNetRoad(const tagMEKNETROUTEPOINT& e) {
  return e.shape != nullptr && e.shapeCount >= 2 && (e.nameBytes <= 0 || e.name != nullptr);
}

BuildPoint NetPoint(const tagMEKNETROUTEPOINT& e) {
  BuildPoint p;
  p.head.roadClass = static_cast<int8_t>(e.roadClass);
  p.head.maneuver = e.maneuver;
  p.head.length = static_cast<uint16_t>(std::clamp<int32_t>(e.length, 0, UINT16_MAX));
  // shapeCount counts x, y pairs, so 3 means six integers copied and a last index of 2.
  p.shape.assign(e.shape, e.shape + static_cast<size_t>(e.shapeCount) * 2);
  p.head.lastShape = static_cast<uint16_t>(e.shapeCount - 1);
  // The size is in bytes but the name is in 16-bit units: 10 bytes give 5 units.
  if (e.nameBytes > 0) p.name.assign(e.name, e.name + e.nameBytes / 2);
  std::fill(std::begin(p.head.junctionPictures), std::end(p.head.junctionPictures), static_cast<int32_t>(kNoPicture));
  return p;
}

}  // namespace

tagMEKROUTE* NewRouteFromNet(const tagMEKNETROUTE* record, bool guiding) {
  constexpr int kMinJourney = 2;
  // One unusable road refuses the whole record, so NetPoint can copy without checks of its own.
  if (record == nullptr || guiding || record->journeyCount < kMinJourney || record->pointCount <= 0 ||
      static_cast<size_t>(record->pointCount) > kMaxRoutePoints || record->points == nullptr ||
      !std::all_of(record->points, record->points + record->pointCount, UsableNetRoad)) {
    COMM_SetLastError(kErrNetRoute);
    return nullptr;
  }
  try {
    // The deleter frees the half-built route if a later step throws; release() then hands
    // ownership to the caller.
    std::unique_ptr<tagMEKROUTE, void (*)(tagMEKROUTE*)> route(new tagMEKROUTE{}, GUIDE_FreeRoute);
    route->journeyCount = std::min(record->journeyCount, kJourneyRecords);
    std::copy(record->journey, record->journey + route->journeyCount, route->journey);
    std::vector<BuildPoint> points;
    points.reserve(static_cast<size_t>(record->pointCount));
    for (int32_t i = 0; i < record->pointCount; ++i) points.push_back(NetPoint(record->points[i]));
    TrimRouteEnds(route.get(), points);
    FinishRoute(route.get(), points, false);
    return route.release();
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(kErrGuideMemory);
    return nullptr;
  }
}

// Slots from n on keep their contents, and journeyCount is not changed.
void SetGuideRouteJourneyPoints(tagMEKROUTE* route, const tagMEKPOI* pois, int32_t n) {
  if (route == nullptr || pois == nullptr || n <= 0) return;
  std::copy(pois, pois + std::min(n, kJourneyRecords), route->journeyPois);
}

// The pointer handed out leads into the route itself, so it must not outlive the route.
int32_t GetGuideRouteJourneyPoints(tagMEKROUTE* route, tagMEKPOI** pois) {
  if (pois != nullptr) *pois = route != nullptr ? route->journeyPois : nullptr;
  return route != nullptr ? route->journeyCount : 0;
}

// Gives the first shape point of point n; xy stays untouched when 0 is returned.
int GetTrafficStreamEventPos(const tagMEKROUTE* route, int32_t n, int32_t* xy) {
  if (route == nullptr || xy == nullptr || route->points == nullptr || n < 0 || n >= route->pointCount ||
      route->points[n].shapeCount == 0) {
    return 0;
  }
  xy[0] = route->points[n].shape[0];
  xy[1] = route->points[n].shape[1];
  return 1;
}

}  // namespace guide
