/*
 * Answers questions about ring roads near the car, and one about shielded roads, from a RoadTable
 * passed in by the caller. Some queries follow the table's connections outwards from a given road.
 * The distance and centre queries instead scan all kept segments through ForEachSegment, so they
 * also see rings that the matched road does not lead to. Nothing is kept between calls, and a
 * returned road index has meaning only for the table it came from.
 */
#include "loc/rings.h"

#include <algorithm>
#include <cstdlib>

namespace loc {
namespace {

constexpr int32_t kRingEndReach = 10;
constexpr int32_t kRingSearchDistance = 100;
constexpr size_t kMaxRingMembers = 64;
constexpr int kRingMemberSteps = 128;
constexpr int32_t kNearestFootStart = 500;
constexpr int32_t kSmallestHalfSpan = 9;
constexpr int32_t kShieldedAngle = 4000;
// Angles are in hundredths of a degree, so a metre costs as much as 2 degrees of heading. A road
// 10 m off at 30 degrees scores 3000 + 2000 = 5000 and loses to one 20 m off at 0 degrees, which
// scores 4000.
constexpr int32_t kShieldedMetreWeight = 200;

bool IsRing(const Road& r) { return r.form == kRingForm; }

// Calls f(road index, a, b) for every segment of every road that passes keep.
template <typename Keep, typename F>
void ForEachSegment(const RoadTable& table, Keep keep, F f) {
  for (int32_t i = 0; i < table.count(); ++i) {
    const Road& r = table.road(i);
    if (r.pointCount < 2 || !keep(r)) continue;
    for (int32_t s = 0; s + 1 < r.pointCount; ++s) f(i, r.points[s], r.points[s + 1]);
  }
}

}  // namespace

int32_t FindConnectedRing(const RoadTable& table, int32_t matched) {
  if (!table.valid(matched)) return -1;
  int32_t found = -1;
  table.WalkConnections(
      matched, 3,
      [&](int32_t k, int, int32_t) {
        if (IsRing(table.road(k))) found = k;
        return found >= 0;
      },
      [](int32_t) { return true; });
  return found;
}

// Returns 0 without a valid matched road, 1 on a ring or close to an end point of a connected one,
// and -1 otherwise.
int NearRing(const RoadTable& table, int32_t matched, Point car) {
  if (!table.valid(matched)) return 0;
  if (IsRing(table.road(matched))) return 1;
  bool near = false;
  table.WalkConnections(
      matched, 2,
      [&](int32_t k, int, int32_t) {
        const Road& r = table.road(k);
        // The flag is overwritten at each visit, so the result relies on the walk ending once the
        // visitor returns true.
        near = IsRing(r) && r.pointCount > 0 &&
               (Distance(r.points[0], car) < kRingEndReach || Distance(r.points[r.pointCount - 1], car) < kRingEndReach);
        return near;
      },
      [](int32_t) { return true; });
  return near ? 1 : -1;
}

int32_t NearestRing(const RoadTable& table, Point p) {
  // Starting at the limit makes a ring 100 m away or more count as none; on a tie the lower road
  // index stays.
  int32_t best = kRingSearchDistance, found = -1;
  ForEachSegment(table, IsRing, [&](int32_t road, Point a, Point b) {
    const int32_t d = SegmentDistance(p, a, b, false);
    if (d < best) {
      best = d;
      found = road;
    }
  });
  return found;
}

int32_t RingDistance(const RoadTable& table, Point p) {
  int32_t best = kRingSearchDistance;
  ForEachSegment(table, IsRing, [&](int32_t, Point a, Point b) { best = std::min(best, SegmentDistance(p, a, b, false)); });
  return best;
}

// Walks from road to road, adding the keys of all neighbours at each stop, so roads that leave the
// ring are listed too. The start key comes first, and duplicates are dropped.
std::vector<int32_t> RingMembers(const RoadTable& table, int32_t ring) {
  std::vector<int32_t> keys;
  if (!table.valid(ring)) return keys;
  const int32_t ringKey = table.road(ring).key;
  keys.push_back(ringKey);
  auto add = [&](int32_t key) {
    if (keys.size() < kMaxRingMembers && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  };
  int32_t current = ring;
  for (int step = 0; step < kRingMemberSteps; ++step) {
    int32_t firstNeighbour = -1, lastRing = -1;
    for (int32_t e = table.road(current).firstConnection; e >= 0; e = table.connection(e).next) {
      const int32_t k = table.connection(e).road;
      add(table.road(k).key);
      if (firstNeighbour < 0) firstNeighbour = k;
      if (IsRing(table.road(k))) lastRing = k;
    }
    // The last ring neighbour continues the walk, or the first neighbour if none is a ring. Coming
    // back to the start ends it; the step limit ends a walk that circles without meeting the
    // start.
    const int32_t next = lastRing >= 0 ? lastRing : firstNeighbour;
    if (next < 0 || table.road(next).key == ringKey) break;
    current = next;
  }
  return keys;
}

int32_t RingCentre(const RoadTable& table, Point car, int32_t radius, RingFeet feet, Point* centre) {
  Point nearest{0, 0}, farthest{0, 0};
  int32_t nearestDistance = kNearestFootStart, farthestDistance = 0;
  ForEachSegment(table, IsRing, [&](int32_t, Point a, Point b) {
    const Foot f = SegmentFoot(a, b, car);
    if (f.distance > radius) return;
    bool becameNearest = false;
    if (f.distance < nearestDistance) {
      nearestDistance = f.distance;
      nearest = f.point;
      becameNearest = true;
    }
    // Outside kEngineB, a foot that has just become the nearest cannot also be the farthest, so
    // visiting order matters. Feet at 60 then 20 leave no farthest and give 0, while kEngineB
    // keeps 60 as the farthest.
    if ((feet == RingFeet::kEngineB || !becameNearest) && f.distance > farthestDistance) {
      farthestDistance = f.distance;
      farthest = f.point;
    }
  });
  // A zero coordinate stands for "no foot found". The centre is written only when the result is
  // not 0, which needs a span of at least 20, since 19 / 2 gives 9.
  if (nearest.x == 0 || nearest.y == 0 || farthest.x == 0 || farthest.y == 0) return 0;
  const int32_t half = Distance(nearest, farthest) / 2;
  if (half <= kSmallestHalfSpan) return 0;
  PointAlong(nearest, farthest, half, centre);
  return half;
}

int32_t NearestShielded(const RoadTable& table, Point p, int32_t heading, int32_t radius) {
  int32_t found = -1;
  int64_t bestScore = INT64_MAX;
  ForEachSegment(table, IsShielded, [&](int32_t road, Point a, Point b) {
    const int32_t d = SegmentDistance(p, a, b, false);
    if (d > radius) return;
    const uint8_t direction = table.road(road).direction;
    int32_t travel;
    if (direction == kOneWayForward) {
      travel = Bearing(a, b);
    } else if (direction == kOneWayBackward) {
      travel = Bearing(b, a);
    } else if (direction == kTwoWay) {
      travel = Bearing(a, b);
      // A two-way road is compared in whichever direction lies closer to the car's heading.
      if (std::abs(Turn(travel, heading)) > kQuarterTurn) travel = Bearing(b, a);
    } else {
      return;
    }
    const int32_t difference = std::abs(Turn(travel, heading));
    if (difference > kShieldedAngle) return;
    const int64_t score = difference + int64_t(kShieldedMetreWeight) * d;
    if (score <= bestScore) {
      bestScore = score;
      found = road;
    }
  });
  return found;
}

}  // namespace loc
