// Matching a fix to the current route: a near search over the current point
// and the next ones, a wide search over the points whose box meets a square
// around the fix, each segment scored by the metres to the fix plus a heading
// penalty (segments facing against the car never match), and the deviation
// level with its matching radius per level.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "comm/geometry.h"
#include "guide/guidance.h"
#include "guide/route_object.h"
#include "guide/route_progress.h"
#include "route_points.h"

namespace guide {
namespace {

constexpr int32_t kNoScore = std::numeric_limits<int32_t>::max() / 2;
constexpr int32_t kCloseScore = 9;  // a score this low ends the search
constexpr int32_t kLevel0Radius = 25;
constexpr int32_t kLargestRadius = 800;
constexpr int32_t kUnitsPerRadiusMetre = 100;
constexpr int32_t kFarLevelRadius = 100;
constexpr int32_t kWideCandidates = 10;
constexpr int32_t kWrongRoadFixes = 20;
constexpr int32_t kNeighbourJoinMetres = 4;

struct Candidate {
  int32_t point = -1, segment = 0, x = 0, y = 0, score = kNoScore;
};

// Penalty for driving along the segment from a to b with the given heading
// (whole degrees counter-clockwise from east): 1 along, 2 slanted, 5 across,
// 0 against (not considered).
int32_t HeadingPenalty(const int32_t* a, const int32_t* b, int32_t heading) {
  const double dx = (double(b[0]) - a[0]) * kMetresPerUnitX, dy = (double(b[1]) - a[1]) * kMetresPerUnitY;
  const double length = std::hypot(dx, dy);
  if (length == 0) return 1;
  double direction = std::acos(dx / length) * kDegreesPerRadian;
  if (dy <= 0) direction = 360 - direction;
  const double diff = std::fabs(direction - heading);
  if (diff < 20 || diff > 340) return 1;
  if (diff <= 45 || diff >= 315) return 2;
  if (diff <= 135 || diff >= 225) return 5;
  return 0;
}

// A segment's score: the metres from the fix (the farthest distance for a
// fix off the globe) plus the heading penalty, held in range.
int32_t Score(int32_t metres, int32_t penalty) {
  return int32_t(std::min<int64_t>(int64_t{metres} + penalty, std::numeric_limits<int32_t>::max()));
}

class RouteSearch {
 public:
  RouteSearch(const tagMEKROUTE& route, const tagMEKLOCINFO& location)
      : route_(route), x_(location.x), y_(location.y), heading_(LocationHeadingDegrees(location)) {}

  // Scores the segments of point i from segment `from` on; wide keeps equal
  // best feet in order of discovery.
  void Point(int32_t i, int32_t from, bool wide) {
    const tagMEKGUIDEPOINT& p = route_.points[i];
    for (int32_t j = std::max(from, 0); j < p.lastShape; ++j) {
      const int32_t* a = p.shape + 2 * j;
      const int32_t* b = a + 2;
      const int32_t penalty = HeadingPenalty(a, b, heading_);
      if (penalty == 0) continue;
      int32_t fx = x_, fy = y_;
      if (COMM_FootOnSegment(a[0], a[1], b[0], b[1], &fx, &fy) != kNoFootOnSegment) {
        Offer(&foot, {i, j, fx, fy, Score(COMM_CalcDistance(x_, y_, fx, fy), penalty)}, wide);
      } else {
        Offer(&vertex, {i, j, a[0], a[1], Score(COMM_CalcDistance(x_, y_, a[0], a[1]), penalty)}, false);
      }
    }
  }

  Candidate foot, vertex;
  std::vector<Candidate> equalFeet;

 private:
  void Offer(Candidate* best, const Candidate& c, bool keepEqual) {
    if (c.score < best->score) {
      *best = c;
      if (keepEqual) equalFeet.assign(1, c);
    } else if (keepEqual && c.score == best->score && static_cast<int32_t>(equalFeet.size()) < kWideCandidates) {
      equalFeet.push_back(c);
    }
  }

  const tagMEKROUTE& route_;
  int32_t x_, y_, heading_;
};

bool BoxMeetsSquare(const int32_t box[4], int32_t x, int32_t y, int64_t half) {
  // Boxes are (least x, greatest y, greatest x, least y).
  return box[0] <= x + half && box[2] >= x - half && box[3] <= y + half && box[1] >= y - half;
}

RouteMatch ToMatch(const Candidate& c) { return {c.point, c.segment, c.x, c.y, c.score}; }

// A straight route starts where the car is: its first shape point, the start
// journey record and connector and the route box follow the car, and the
// first point's length, the later points' start distances and the route
// length change by the difference.
void MatchStraight(tagMEKROUTE* route, int32_t x, int32_t y) {
  route->journey[0].x = x;
  route->journey[0].y = y;
  int32_t* start = route->connectors[0];
  start[0] = start[2] = x;
  start[1] = start[3] = y;
  if (route->pointCount <= 0 || route->points == nullptr) return;
  tagMEKGUIDEPOINT& first = route->points[0];
  first.shape[0] = x;
  first.shape[1] = y;
  if (first.shapeDistances != nullptr) first.shapeDistances[0] = 1;  // worked out again on next use
  // In 64 bits: the car's position comes from the caller and the shape from a
  // file, so a leg may read as the farthest distance an int holds.
  int64_t metres = 0;
  for (int i = 1; i <= first.lastShape; ++i) {
    metres += COMM_CalcDistance(first.shape[2 * i - 2], first.shape[2 * i - 1], first.shape[2 * i], first.shape[2 * i + 1]);
  }
  const auto now = static_cast<uint16_t>(std::min<int64_t>(metres, 0xFFFF));
  const int32_t change = static_cast<int32_t>(now) - first.length;
  first.length = now;
  for (int32_t i = 1; i < route->pointCount; ++i) {
    route->points[i].startDistance = AddMetres(route->points[i].startDistance, change);
  }
  route->statistic.length = AddMetres(route->statistic.length, change);
  CalcRouteBounds(route);
}

}  // namespace

bool Guidance::MatchToRoute(const tagMEKLOCINFO& location, RouteMatch* out) {
  const tagMEKROUTE& route = *current_;
  ProgressState& s = progress_;
  s.radius[0] = kLevel0Radius;
  if (route.planKind == kStraightKind) {
    MatchStraight(current_, location.x, location.y);
    *out = {0, 0, location.x, location.y, 0};
    return true;
  }
  const tagMEKDEVIATEPARAM& dev = params_.deviate;
  const int32_t r = std::min(s.radius[s.level] > 0 ? s.radius[s.level] : kLevel0Radius, kLargestRadius);
  const int32_t current = std::max(s.currentPoint, 0);
  const int32_t currentSegment = s.currentPoint >= 0 ? s.segment : 0;

  RouteSearch search(route, location);
  search.Point(current, currentSegment, false);
  if (current + 1 < route.pointCount) search.Point(current + 1, 0, false);
  if (search.foot.point < 0 && current < route.pointCount - 2) search.Point(current + 2, 0, false);

  bool found = false;
  Candidate best;
  if (search.foot.score <= kCloseScore) {
    best = search.foot;
    found = true;
  } else if (search.vertex.score <= kCloseScore) {
    best = search.vertex;
    found = true;
  } else {
    int32_t first = simulating_ ? current + 2 : 0;
    int32_t last = route.pointCount - 1;
    for (int k = 1; k < kJourneyRecords && !simulating_; ++k) {
      const tagMEKBINDROAD& j = route.journey[k];
      if (j.meshNo != 0 && j.x == 0 && j.y == 0 && route.joinPoint[k] >= 0) first = route.joinPoint[k] + 1;
    }
    if (params_.guideMode == kGuideModeLimited && route.planKind != kStraightKind) {
      for (int k = 1; k + 1 < kJourneyRecords; ++k) {
        const tagMEKBINDROAD& j = route.journey[k];
        if ((j.x != 0 || j.y != 0) && route.joinPoint[k] >= first) {
          last = route.joinPoint[k];
          break;
        }
      }
    }
    const int64_t half = int64_t(r) * kUnitsPerRadiusMetre;
    RouteSearch wide(route, location);
    for (int32_t i = first; i <= last && i < route.pointCount; ++i) {
      if (BoxMeetsSquare(route.points[i].bound, location.x, location.y, half)) wide.Point(i, 0, true);
    }
    if (wide.foot.score > dev.wideMatchScore) {
      if (wide.vertex.score <= kCloseScore) {
        best = wide.vertex;
        found = true;
      } else {
        best = wide.vertex.point >= 0 ? wide.vertex : wide.foot;
      }
    } else {
      best = wide.equalFeet.front();
      for (const Candidate& c : wide.equalFeet) {
        if (c.point > current || (c.point == current && c.segment >= currentSegment)) {
          best = c;
          break;
        }
      }
      found = true;
    }
  }
  *out = ToMatch(best);

  const int32_t d = best.score;
  if (found) {
    s.unmatchedFixes = 0;
    if (d > r) {
      RaiseLevel(dev.radiusMargin + d);
    } else if (d > dev.onRouteScore && r - d > dev.radiusMargin) {
      if (s.level > 2) --s.level;
      s.radius[s.level] = dev.radiusMargin + d;
    }
    const tagMEKGUIDEPOINT& p = route.points[best.point];
    if (best.segment < p.lastShape - 1 && WrongRoad(*out)) {
      s.level = dev.dueLevel;
      return false;
    }
    if (d >= dev.onRouteScore) return false;
    s.level = 0;
    return true;
  }
  const int32_t u = s.unmatchedFixes++;
  if (d > dev.farScore) {
    // No view drop here: the caller drops the view for every unmatched fix.
    s.level = s.level > 1 ? s.level + 1 : 3;
    if (s.level > dev.dueLevel) s.level = dev.dueLevel;
    s.radius[s.level] = kFarLevelRadius;
  } else if (d > r || u + 1 > dev.unmatchedFixes) {
    RaiseLevel(dev.radiusMargin + d);
  } else if (r - d > dev.radiusMargin) {
    if (s.level > 2) --s.level;
    s.radius[s.level] = dev.radiusMargin + d;
  }
  return false;
}

void Guidance::RaiseLevel(int32_t radius) {
  ProgressState& s = progress_;
  s.level = std::min(s.level + 1, params_.deviate.dueLevel);
  s.radius[s.level] = radius;
  if (s.level > 2 && view_.point >= 0) DropJunctionView();
}

bool Guidance::WrongRoad(const RouteMatch& m) {
  ProgressState& s = progress_;
  const tagMEKLOCINFO& loc = s.location;
  if (simulating_ || loc.matched == 0 || loc.roadKey == 0) return false;
  const tagMEKROUTE& route = *current_;
  auto onPoint = [&](int32_t i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    return loc.roadKey == static_cast<int32_t>(p.guideRoadNo);
  };
  bool same = onPoint(m.point);
  const tagMEKGUIDEPOINT& p = route.points[m.point];
  if (!same && m.point > 0 && COMM_CalcDistance(p.shape[0], p.shape[1], m.x, m.y) <= kNeighbourJoinMetres) {
    same = onPoint(m.point - 1);
  }
  if (!same && m.point + 1 < route.pointCount &&
      COMM_CalcDistance(p.shape[2 * p.lastShape], p.shape[2 * p.lastShape + 1], m.x, m.y) <= kNeighbourJoinMetres) {
    same = onPoint(m.point + 1);
  }
  if (same) {
    s.wrongRoadFixes = 0;
    return false;
  }
  return ++s.wrongRoadFixes > kWrongRoadFixes;
}

}  // namespace guide
