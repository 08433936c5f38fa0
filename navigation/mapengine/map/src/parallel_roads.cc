// Roads running beside the car's road in its direction (a service road beside
// a main road, the carriageways of a divided road): up to eight, from the
// cached meshes only.
#include <algorithm>
#include <cstdlib>

#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/road_meshes.h"
#include "map/road_queries.h"
#include "map/roads.h"

namespace mapdata {
namespace {

// CollectInMesh scans each cached mesh the search box meets and inserts fitting roads into one
// candidate list, shared by all meshes and kept in ascending raw distance. MAP_FindParallelRoads
// then counts the entries, replaces each distance by one that also weighs the heading, sorts again
// and copies the result to the module's bindStore. The caller reads that store through out, so the
// next call overwrites the records it was given.
constexpr int32_t kBoxHalf = 2000;
constexpr int32_t kRange = 60;
constexpr int32_t kParallelShapeStart = 200;
constexpr size_t kDenseMesh = 4001;
constexpr int32_t kWideMargin = 50000, kDenseMargin = 8000;
// The U and V values decide whether a road's index box counts as near; the plain margin beside
// them is what the scan then uses. All are in index units, like the point from ToIndexUnits.
constexpr int32_t kNearMargin = 1200, kNearMarginU = 749, kNearMarginV = 999;
constexpr int32_t kCloseMargin = 600, kCloseMarginU = 249, kCloseMarginV = 349;
constexpr int32_t kTightMargin = 350, kTightDistance = 101;
constexpr int kParallelOppositeMatch = 50;
constexpr int kMaxDifference = 61;
constexpr int32_t kCountedDistance = 59;

// A close box ends the loop at once, while a merely near one only lowers the margin, since a
// closer box may still follow. The caller's road is scratch space for the heads read.
int32_t FirstMargin(const MeshSlot& slot, IndexPoint q, Road* road) {
  int32_t margin = slot.roadsA.size() < kDenseMesh ? kWideMargin : kDenseMargin;
  for (const RecordIndex& entry : slot.roadsA) {
    if (!ReadRoadHead(slot, entry, road) || road->id == 0) continue;
    if (BoxHolds(entry, q, kNearMarginU, kNearMarginV)) margin = kNearMargin;
    if (BoxHolds(entry, q, kCloseMarginU, kCloseMarginV)) return kCloseMargin;
  }
  // No road box within the close margin: no road lies within range either,
  // so this margin only bounds the roads read, never the answer.
  return margin;
}

// Margin and range start afresh in each mesh; the list carries over.
void CollectInMesh(const MeshSlot& slot, BindCandidate (&list)[kBindSlots], RoadPoint p, int32_t heading) {
  const IndexPoint q = ToIndexUnits(slot, p.x, p.y);
  Road road;
  int32_t margin = FirstMargin(slot, q, &road);
  int32_t range = kRange;
  for (const RecordIndex& entry : slot.roadsA) {
    // The box test comes first, so a road outside the margin is never read. Fewer than two points
    // would make size() - 2 below wrap.
    if (!BoxHolds(entry, q, margin, margin) || !ReadRoad(slot, entry, &road) || road.id == 0 ||
        road.points.size() < 2) {
      continue;
    }
    const ShapeHit hit = NearestByProjection(road.points, p, kParallelShapeStart, true, kFootAllowance);
    if (hit.segment < 0 || !hit.anyInside) continue;
    // Keeps start + 1 a valid index: with 5 points, a hit on segment 4 is taken as 3, the last
    // segment.
    const size_t start = std::min(size_t(hit.segment), road.points.size() - 2);
    const RoadPoint a = road.points[start], b = road.points[start + 1];
    const int match = COMM_MatchHeading(a.x, a.y, b.x, b.y, road.direction, static_cast<int16_t>(heading));
    // Smallest angle between the two headings: 350 against 10 gives 340, folded to 20.
    int difference = std::abs(heading - MAP_CalcSegmentHeading(a, b)) % 360;
    if (difference > 180) difference = 360 - difference;
    if (match >= kParallelOppositeMatch || match == -1 || difference >= kMaxDifference) continue;
    // Range never exceeds kRange, so a road at 45 is still kept after one at 20 has lowered it.
    if (hit.distance >= kRange && hit.distance >= range) continue;
    BindCandidate c;
    c.road.meshNo = slot.mesh;
    c.road.roadId = road.id;
    c.road.distance = hit.distance;
    c.road.roadClass = road.roadClass;
    c.road.chinaRoadId = road.countryId;
    c.road.perpendicular = 1;
    c.road.segmentIndex = hit.segment;
    c.road.segmentX = road.points[size_t(hit.segment)].x;
    c.road.segmentY = road.points[size_t(hit.segment)].y;
    c.road.nearestX = hit.point.x;
    c.road.nearestY = hit.point.y;
    c.road.alongDistance = AlongDistance(road, hit.segment, hit.point, false);
    RoadNameOrDefault(road, c.road.name, kRoadNameLimit);
    c.formWord = road.formByte;
    c.headingDifference = difference;
    c.direction = road.direction;
    // Only a strictly farther entry is displaced, so of equal roads the one found first stays
    // ahead. The last entry drops out.
    for (int i = 0; i < kBindSlots; ++i) {
      if (list[i].road.distance > c.road.distance) {
        std::move_backward(list + i, list + kBindSlots - 1, list + kBindSlots);
        list[i] = c;
        break;
      }
    }
    if (hit.distance < range) {
      range = hit.distance;
      margin = hit.distance < kTightDistance ? kTightMargin : 3 * hit.distance;
    }
  }
}

// Each term is truncated on its own: distance 59 with difference 60 gives 39 + 20 = 59.
int32_t Adjusted(const BindCandidate& c) {
  return c.headingDifference == 0 ? c.road.distance : c.road.distance * 2 / 3 + c.headingDifference / 3;
}

}  // namespace

int MAP_FindParallelRoads(tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t heading) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  // Both tests of a road read one heading: the 16-bit value the heading match
  // takes (as binding reads it), never a 32-bit one whose difference from the
  // road wraps or overflows.
  heading = static_cast<int16_t>(heading);
  RoadState& s = m->roads;
  for (tagMEKBINDROAD& r : s.bindStore) r = UnboundRoad();
  if (out != nullptr) *out = s.bindStore;
  BindCandidate list[kBindSlots];
  const SearchBox box = BoxAround(x, y, kBoxHalf, kBoxHalf);
  VisitRoadMeshes(box.left, box.top, box.right, box.bottom, MeshOrder::kCachedOnly, [&](const MeshSlot& slot) {
    CollectInMesh(slot, list, {x, y}, heading);
    return true;
  });
  // Using n as the length of a prefix relies on the list being filled from the front and on
  // collected roads passing the limit: at most 59 away and 60 degrees off, they adjust to 59 or
  // less.
  int n = 0;
  for (int i = 0; i < kBindSlots; ++i) {
    const bool counts = i == 0 ? list[i].road.distance < kFarDistance : Adjusted(list[i]) <= kCountedDistance;
    if (counts) ++n;
  }
  for (int i = 0; i < n; ++i) {
    list[i].road.distance = Adjusted(list[i]);
    list[i].road.x = x;
    list[i].road.y = y;
  }
  // The adjustment can change the order: 30 with difference 0 stays 30, but 40 with difference 3
  // becomes 26 + 1 = 27 and moves ahead.
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (list[j].road.distance < list[i].road.distance) std::swap(list[i], list[j]);
    }
  }
  for (int i = 0; i < n; ++i) s.bindStore[i] = list[i].road;
  return n;
}

}  // namespace mapdata
