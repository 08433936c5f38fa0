// Length statistics of routes for the client: the guided route from the car
// to the next waypoint or the destination, and the routes in the slots.
#include <algorithm>

#include "guide/guidance.h"
#include "guide/route_object.h"

namespace guide {
namespace {

// Measures a route's statistic and fills its ahead array with what is left once the driven stretch
// is taken off, word by word. GetPathStatisticInfo first works out the driven part. With update
// set it then stores the result in the route and copies it out; otherwise it writes to out alone,
// for the stretch up to the next waypoint or the destination. ArrivalPrompt reads the stored
// ahead[0], so the updating call has to come before it.
constexpr int kStatisticWords = 10;

// Words 0-9 of a statistic as one array (length, spare, five classes, spare,
// toll gates, stop points).
void Words(const tagMEKPATHSTATISTIC& s, int32_t out[kStatisticWords]) {
  const int32_t w[kStatisticWords] = {s.length, s.reserved0, s.classLength[0], s.classLength[1], s.classLength[2],
                                      s.classLength[3], s.classLength[4], s.reserved1, s.tollGates, s.stopPoints};
  std::copy(w, w + kStatisticWords, out);
}

// The whole argument may be s's own statistic, as both callers do, because both word arrays are
// copied before ahead is written.
void SetAhead(tagMEKPATHSTATISTIC* s, const tagMEKPATHSTATISTIC& whole, const tagMEKPATHSTATISTIC& driven) {
  int32_t a[kStatisticWords], b[kStatisticWords];
  Words(whole, a);
  Words(driven, b);
  for (int k = 0; k < kStatisticWords; ++k) s->ahead[k] = MetresLeft(a[k], b[k]);
}

}  // namespace

int Guidance::GetPathStatisticInfo(tagMEKROUTE* given, tagMEKPATHSTATISTIC* out, int update) {
  tagMEKROUTE* route = given != nullptr ? given : current_;
  if (route == nullptr || route->points == nullptr || route->pointCount < 1 || out == nullptr) return 0;
  // A route passed in is measured from its start, even if it is the guided one; only a null
  // argument measures from the car.
  const bool fromCar = given == nullptr && progress_.currentPoint >= 0;
  const int32_t point = fromCar ? progress_.currentPoint : 0;
  const int32_t drivenOnPoint = fromCar ? std::max(progress_.driven - route->points[point].startDistance, 0) : 0;
  const tagMEKPATHSTATISTIC driven = StretchStatistic(*route, 0, point - 1, drivenOnPoint);
  const int32_t last = route->pointCount - 1;
  const int32_t minutes = TravelMinutes(*route, point, last, drivenOnPoint);
  if (update != 0) {
    SetAhead(&route->statistic, route->statistic, driven);
    route->statistic.minutesAhead = minutes;
    *out = route->statistic;
    return 1;
  }
  const int destination = DestinationRecord(*route);
  for (int k = 1; k <= destination; ++k) {
    const int32_t join = route->joinPoint[k];
    // Skips records without a positive x, which is how reached or missed waypoints are marked, and
    // waypoints whose join point lies behind the car.
    if (route->journey[k].x <= 0 || (k < destination && join < point)) continue;
    const int32_t end = k == destination ? last : std::min(join, last);
    *out = k == destination ? route->statistic : StretchStatistic(*route, 0, end, 0);
    SetAhead(out, *out, driven);
    out->minutesAhead = minutes;
    // The result is the record number plus one, so 2 means the first waypoint; out stays unwritten
    // when 0 is returned.
    return k + 1;
  }
  return 0;
}

int Guidance::GetMultPathStatisticInfo(tagMEKPATHSTATISTIC out[kRouteSlots]) const {
  if (out == nullptr) return 0;
  bool any = false;
  for (int i = 0; i < kRouteSlots; ++i) {
    out[i] = slots_[i] != nullptr ? slots_[i]->statistic : tagMEKPATHSTATISTIC{};
    any = any || slots_[i] != nullptr;
  }
  return any ? 1 : 0;
}

}  // namespace guide
