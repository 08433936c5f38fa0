// What a built route object says of itself: boxes, the maneuver links
// between its points, the length statistic with the travel time, traffic.
#include <algorithm>
#include <limits>

#include "clamp/clamp.h"
#include "guide/route_progress.h"
#include "modules/rtic.h"
#include "route_points.h"

namespace guide {
namespace {

// Derives the figures a route carries once its points are in place. LinkManeuvers totals the
// lengths, links the points in a forward and a backward pass, corrects roundabouts and ends with
// the travel time. Summed lengths saturate at the int32 limits instead of wrapping. Traffic is
// refreshed separately: road states first, then events, then congested runs that have no event.
constexpr int32_t kFirstTableClass = 10;
// km/h of classes 10-22; the classes above have none.
constexpr int32_t kClassSpeeds[] = {100, 80, 60, 60, 60, 60, 40, 40, 40, 40, 30, 30, 20};
constexpr int32_t kSlowestSpeed = 20;
constexpr int32_t kStopSeconds = 20, kLongStopSeconds = 30;
constexpr uint8_t kStopFlag = 0x01, kLongStopFlag = 0x02;
constexpr int8_t kCode6 = 6;
constexpr int8_t kFirstRoundabout = 47, kLastRoundabout = 58;
constexpr int32_t kFirstCongestion = 3, kLastCongestion = 5;
constexpr int kTrafficLevel = 0;

// Index into classLength; classes below 10 and above 15 share bucket 4.
size_t ClassBucket(int8_t roadClass) {
  switch (roadClass) {
    case 10: return 0;
    case 11: return 1;
    case 12: case 13: return 2;
    case 14: case 15: return 3;
    default: return 4;
  }
}

// Multiplies before dividing to keep precision: 500 m in class 12 (60 km/h) is 1800000 / 1000 / 60
// = 30 seconds.
int64_t SecondsOn(int64_t metres, int32_t roadClass) { return metres * 3600 / 1000 / ClassSpeed(roadClass); }

}  // namespace

int32_t ClassSpeed(int32_t roadClass) {
  constexpr int32_t kListed = static_cast<int32_t>(sizeof kClassSpeeds / sizeof kClassSpeeds[0]);
  if (roadClass >= kFirstTableClass && roadClass < kFirstTableClass + kListed) {
    return kClassSpeeds[roadClass - kFirstTableClass];
  }
  return kSlowestSpeed;
}

void CalcRouteBounds(tagMEKROUTE* route) {
  // Starts inside out, so the first position taken sets all four sides. If none is taken, the test
  // at the end leaves the route's old box alone.
  int32_t box[4] = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  auto take = [&box](int32_t x, int32_t y) {
    box[0] = std::min(box[0], x);
    box[1] = std::max(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::min(box[3], y);
  };
  for (int i = 0; i < route->journeyCount && i < kJourneyRecords; ++i) {
    if (IsJourneySet(route->journey[i])) take(route->journey[i].x, route->journey[i].y);
  }
  route->maxShapeCount = 0;
  for (int32_t i = 0; i < route->pointCount; ++i) {
    tagMEKGUIDEPOINT& p = route->points[i];
    route->maxShapeCount = std::max<int32_t>(route->maxShapeCount, p.shapeCount);
    if (p.shapeCount == 0) continue;
    p.bound[0] = p.bound[2] = p.shape[0];
    p.bound[1] = p.bound[3] = p.shape[1];
    for (int k = 0; k < p.shapeCount; ++k) {
      p.bound[0] = std::min(p.bound[0], p.shape[k * 2]);
      p.bound[1] = std::max(p.bound[1], p.shape[k * 2 + 1]);
      p.bound[2] = std::max(p.bound[2], p.shape[k * 2]);
      p.bound[3] = std::min(p.bound[3], p.shape[k * 2 + 1]);
    }
    // These two opposite corners hold all four extremes, so two calls merge the whole point box.
    take(p.bound[0], p.bound[1]);
    take(p.bound[2], p.bound[3]);
  }
  if (box[0] <= box[2]) std::copy(box, box + 4, route->bound);
}

int32_t AddMetres(int32_t sum, int64_t metres) { return clamp::Saturate<int32_t>(sum + metres); }

// Overshooting gives 0, not a negative distance: 100 whole and 130 done leave 0.
int32_t MetresLeft(int32_t whole, int32_t done) {
  return clamp::Saturate<int32_t>(std::max<int64_t>(int64_t{whole} - done, 0));
}

// Both ends are inclusive, and partMetres counts towards the class of the point after last. With
// last = -1 the loop adds nothing and only that part of point 0 counts.
tagMEKPATHSTATISTIC StretchStatistic(const tagMEKROUTE& route, int32_t first, int32_t last, int32_t partMetres) {
  tagMEKPATHSTATISTIC s{};
  for (int32_t i = std::max(first, 0); i <= last && i < route.pointCount; ++i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    s.length = AddMetres(s.length, p.length);
    int32_t& inClass = s.classLength[ClassBucket(p.roadClass)];
    inClass = AddMetres(inClass, p.length);
    if (p.maneuver == kCodeTollGate) ++s.tollGates;
    if (p.flags & kStopFlag) ++s.stopPoints;
  }
  if (partMetres > 0 && last + 1 >= 0 && last + 1 < route.pointCount) {
    s.length = AddMetres(s.length, partMetres);
    int32_t& inClass = s.classLength[ClassBucket(route.points[last + 1].roadClass)];
    inClass = AddMetres(inClass, partMetres);
  }
  return s;
}

void LinkManeuvers(tagMEKROUTE* route, bool mainRoadNotices) {
  tagMEKPATHSTATISTIC& s = route->statistic;
  const int32_t n = route->pointCount;
  // Replaces the whole statistic, so ahead and minutesAhead have to be filled again below.
  s = StretchStatistic(*route, 0, n - 1, 0);
  int32_t lastManeuver = -1;
  for (int32_t i = 0; i < n; ++i) {
    tagMEKGUIDEPOINT& p = route->points[i];
    p.index = i;
    // Stored before the test, so a maneuver point names the one before it and not itself; -1 means
    // none.
    p.lastManeuver = lastManeuver;
    if (IsManeuverPoint(p, mainRoadNotices)) lastManeuver = i;
  }
  int32_t nextManeuver = -1, nextNotice = -1, nextCode6 = -1;
  for (int32_t i = n - 1; i >= 0; --i) {
    tagMEKGUIDEPOINT& p = route->points[i];
    // Going backward, a maneuver point names itself as next maneuver. Clearing the notices here
    // keeps earlier points from seeing a notice that lies beyond this maneuver.
    if (IsManeuverPoint(p, mainRoadNotices)) {
      nextManeuver = i;
      nextNotice = nextCode6 = -1;
    } else if (IsNoticePoint(p, mainRoadNotices)) {
      nextNotice = i;
      if (p.maneuver == kCode6) nextCode6 = i;
    }
    p.nextManeuver = nextManeuver;
    p.nextNotice = nextNotice;
    p.nextCode6 = nextCode6;
  }
  // Runs after the backward pass because it overrides it: the unbroken run of points after i with
  // the low roundabout bit set refers back to i and carries no notices.
  for (int32_t i = 0; i < n; ++i) {
    if (route->points[i].maneuver < kFirstRoundabout || route->points[i].maneuver > kLastRoundabout) continue;
    for (int32_t k = i + 1; k < n && (route->points[k].roundabout & 1); ++k) {
      route->points[k].nextManeuver = i;
      route->points[k].nextNotice = route->points[k].nextCode6 = -1;
    }
  }
  // Slot order matters: the full-form loader of saved routes fills ahead in the same order, with
  // the five class lengths in slots 2 to 6.
  s.ahead[0] = s.length;
  s.ahead[1] = s.reserved0;
  std::copy(std::begin(s.classLength), std::end(s.classLength), s.ahead + 2);
  s.ahead[7] = s.reserved1;
  s.ahead[8] = s.tollGates;
  s.ahead[9] = s.stopPoints;
  s.minutesAhead = n > 0 ? TravelMinutes(*route, 0, n - 1, 0) : 0;
}

// Both ends are inclusive. Straight routes and bad ranges give 0, other stretches at least 1: 45
// seconds give 1 minute, 150 give 2.
int32_t TravelMinutes(const tagMEKROUTE& route, int32_t a, int32_t b, int32_t drivenMetres) {
  if (route.planKind == kStraightKind || route.points == nullptr || a < 0 || b >= route.pointCount || a > b) return 0;
  int64_t seconds = 0;
  for (int32_t i = a; i <= b; ++i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    seconds += SecondsOn(p.length, p.roadClass);
    if (p.flags & kStopFlag) seconds += kStopSeconds;
    if (p.flags & kLongStopFlag) seconds += kLongStopSeconds;
  }
  // The driven part comes off at the speed of point a's class; the stop seconds of a stay counted.
  seconds -= SecondsOn(drivenMetres, route.points[a].roadClass);
  return static_cast<int32_t>(std::max<int64_t>(seconds / 60, 1));
}

void RefreshRouteTraffic(tagMEKROUTE* route) {
  if (route == nullptr || route->points == nullptr) return;
  const int32_t n = route->pointCount;
  for (int32_t i = 0; i < n; ++i) {
    tagMEKGUIDEPOINT& p = route->points[i];
    int32_t state = kTrafficNone;
    RTIC_GetLinkTrafficState(kTrafficLevel, static_cast<int32_t>(p.meshNo), p.roadNo, &state);
    p.trafficState = state;
    p.trafficEvent = p.eventX = p.eventY = 0;
  }
  // Has to follow the clearing above, which would wipe the events, and precede the loop below,
  // which looks for them.
  MatchTrafficEvents(route);
  for (int32_t i = 0; i < n;) {
    tagMEKGUIDEPOINT& first = route->points[i];
    const int32_t state = first.trafficState;
    if (state < kFirstCongestion || state > kLastCongestion) {
      ++i;
      continue;
    }
    bool withEvent = false;
    // Takes in the whole run of equal states, so 4, 4, 3 makes two runs. One event anywhere in a
    // run is enough to leave it as it is.
    for (; i < n && route->points[i].trafficState == state; ++i) withEvent |= route->points[i].trafficEvent != 0;
    if (withEvent) continue;
    // The state number itself serves as the event, placed at the run's first shape point.
    first.trafficEvent = state;
    if (first.shapeCount > 0) {
      first.eventX = first.shape[0];
      first.eventY = first.shape[1];
    }
  }
}

}  // namespace guide
