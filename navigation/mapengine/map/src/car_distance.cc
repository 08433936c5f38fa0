// How far the car has to its road's end in its travel direction. The road
// last measured is kept, so that fixes on the same road need no mesh search.
#include <algorithm>
#include <cstdint>

#include "clamp/clamp.h"
#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/road_meshes.h"
#include "map/road_queries.h"
#include "map/roads.h"

namespace mapdata {
namespace {

constexpr int kLineObjects = 1;
constexpr int32_t kCarBoxHalf = 5000;
constexpr int32_t kCarReach = 5000;
constexpr int kOppositeMatch = 50;

// In 64 bits: a road's points come from the map file, and a leg off the globe
// reads as the farthest distance an int holds.
int64_t ShapeLength(const std::vector<RoadPoint>& points, size_t from, size_t to) {
  int64_t sum = 0;
  for (size_t i = from; i < to; ++i) sum += COMM_CalcDistance(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  return sum;
}

// 1 with the distance to the end the car travels towards; 0 when no segment
// lies within reach or the direction code is unknown.
int MAP_CalcDistanceToRoadEnd(const std::vector<RoadPoint>& points, int direction, RoadPoint car, int32_t heading,
                              int32_t* distance) {
  *distance = 0;
  const int segment = NearestByProjection(points, car, kCarReach, true, kFootAllowance).segment;
  if (segment < 0) return 0;
  const size_t j = size_t(segment), last = points.size() - 1;
  const size_t start = std::min(j, last - 1);
  bool towardsFirst;
  switch (direction) {
    case kBothWays: {
      const RoadPoint a = points[start], b = points[start + 1];
      const int match = COMM_MatchHeading(a.x, a.y, b.x, b.y, direction, static_cast<int16_t>(heading));
      towardsFirst = match >= kOppositeMatch || match == -1;
      break;
    }
    case kInPointOrder: towardsFirst = false; break;
    case kAgainstPointOrder: towardsFirst = true; break;
    default: return 0;
  }
  if (towardsFirst) {
    *distance = clamp::Saturate<int32_t>(ShapeLength(points, 0, j) +
                                         COMM_CalcDistance(car.x, car.y, points[j].x, points[j].y));
  } else {
    const size_t next = std::min(j + 1, last);
    *distance = clamp::Saturate<int32_t>(ShapeLength(points, next, last) +
                                         COMM_CalcDistance(car.x, car.y, points[next].x, points[next].y));
  }
  return 1;
}

}  // namespace

int MAP_CalcDistByCarInfo(int32_t x, int32_t y, int32_t countryId, int32_t heading, int32_t* distance) {
  MapModule* m = MapState();
  int32_t unused = 0;
  if (distance == nullptr) distance = &unused;
  *distance = 0;
  if (m == nullptr) return 0;
  RoadState& s = m->roads;
  if (countryId == s.carRoadId && !s.carPoints.empty()) {
    return MAP_CalcDistanceToRoadEnd(s.carPoints, s.carDirection, {x, y}, heading, distance);
  }
  s.carRoadId = 0;
  s.carPoints.clear();
  int hits = 0, level = 0, scale = 0;
  const SearchBox box = BoxAround(x, y, kCarBoxHalf, kCarBoxHalf);
  // Every scale has a level for roads and a box always meets a mesh: kept for
  // a selection that would refuse.
  if (!MAP_SelectObjectsInRect(kLineObjects, box.left, box.top, box.right, box.bottom, &hits, &level, &scale)) {
    return 0;
  }
  int result = 0;
  Road road;
  for (int i = 0; i < hits; ++i) {
    const MapHit hit = m->hits[size_t(i)];
    const MeshSlot& slot = m->slots[hit.slot];
    if (hit.listFlag != kListAFlag || hit.record >= slot.roadsA.size() ||
        !ReadRoad(slot, slot.roadsA[hit.record], &road) || road.countryId != countryId || road.points.size() < 2) {
      continue;
    }
    s.carRoadId = countryId;
    s.carDirection = road.direction;
    s.carPoints = road.points;
    result = MAP_CalcDistanceToRoadEnd(s.carPoints, s.carDirection, {x, y}, heading, distance);
  }
  return result;
}

}  // namespace mapdata
