// Where journey points meet the route: waypoint splits, the trimmed ends and
// the straight route of plan kind 5.
#include <algorithm>
#include <limits>

#include "clamp/clamp.h"
#include "comm/geometry.h"
#include "route_points.h"

namespace guide {
namespace {

constexpr int32_t kShortestCodedMetres = 4;    // a road this short keeps no maneuver
constexpr int32_t kOnTheRoadMetres = 3;        // a destination this close lies on the road
// These bits leave the first half of a split road, while the copy that drives on to the road's end
// keeps them.
constexpr uint8_t kStopFlagBits = 0x03;

// The caller picks the direction. Lines for the start and the waypoints run from the journey point
// to the route, the destination's from the route to the journey point.
void SetConnector(tagMEKROUTE* route, int a, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t* c = route->connectors[a];
  c[0] = x1;
  c[1] = y1;
  c[2] = x2;
  c[3] = y2;
}

// The shape's points [from, to] (pairs), the first replaced by (x, y).
std::vector<int32_t> ShapeFrom(const std::vector<int32_t>& shape, size_t from, int32_t x, int32_t y) {
  // Copies through the shape's last point, so `from` must be below the point count or the writes
  // to out[0] and out[1] have no element. Four points with from = 2 give two points.
  std::vector<int32_t> out(shape.begin() + static_cast<std::ptrdiff_t>(from * 2), shape.end());
  out[0] = x;
  out[1] = y;
  return out;
}

}  // namespace

// Tries the perpendicular feet on the segments first, then the vertices, among the first `count`
// points. For a foot, index is the segment's first vertex; for a vertex hit it is the vertex
// itself. Callers take a negative index as nothing found.
NearestOnShape FindNearestOnShape(int32_t x, int32_t y, const std::vector<int32_t>& shape, size_t count) {
  NearestOnShape best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (size_t s = 0; s + 1 < count; ++s) {
    // Goes in as the journey point and comes back as the foot, so it is set afresh for each
    // segment.
    int32_t fx = x, fy = y;
    if (COMM_FootOnSegment(shape[s * 2], shape[s * 2 + 1], shape[s * 2 + 2], shape[s * 2 + 3], &fx, &fy) ==
        kNoFootOnSegment) {
      continue;
    }
    const double d = COMM_CalcFlatDistance(x, y, fx, fy);
    if (d < bestDistance) {
      bestDistance = d;
      best = {static_cast<int>(s), fx, fy, false};
    }
  }
  for (size_t v = 0; v < count; ++v) {
    const double d = COMM_CalcFlatDistance(x, y, shape[v * 2], shape[v * 2 + 1]);
    // With <= a vertex wins a tie against a foot at the same place, and the later of two equally
    // near vertices wins. The callers' vertex cases rely on this.
    if (d <= bestDistance) {
      bestDistance = d;
      best = {static_cast<int>(v), shape[v * 2], shape[v * 2 + 1], true};
    }
  }
  return best;
}

int32_t ShapeLength(const std::vector<int32_t>& shape) {
  int64_t metres = 0;
  for (size_t i = 2; i + 1 < shape.size(); i += 2) {
    metres += COMM_CalcDistance(shape[i - 2], shape[i - 1], shape[i], shape[i + 1]);
  }
  // Summed in 64 bits and capped, so a long shape cannot wrap to a negative length. Fewer than two
  // points give 0.
  return static_cast<int32_t>(std::min<int64_t>(metres, std::numeric_limits<int32_t>::max()));
}

void ClearSignpost(tagMEKGUIDEPOINT* p) {
  p->signShape = 0;
  p->signpostPictures[0] = p->signpostPictures[1] = 0;
  p->signpostRoadNo = 0;
}

// Needs points[j + 1] to be the waypoint's slot, which is overwritten with the rest of the road.
// LoadRouteGuideData then passes j + 1 for a following slot, so a second waypoint on the same road
// splits what the first one left. When no nearest point is found the slot stays as it was.
void SplitAtWaypoint(tagMEKROUTE* route, std::vector<BuildPoint>& points, size_t j, int a) {
  BuildPoint& here = points[j];
  const tagMEKBINDROAD& journey = route->journey[a];
  // Vertices after lastShape are kept out of the search, so the waypoint cannot join where the
  // route has already left the road.
  const size_t used = here.head.lastShape;
  const NearestOnShape at = FindNearestOnShape(journey.x, journey.y, here.shape, used + 1);
  if (at.index < 0) return;
  SetConnector(route, a, journey.x, journey.y, at.x, at.y);
  route->joinPoint[a] = static_cast<int32_t>(j);
  // Copied before `here` changes: the copy keeps the maneuver at the road's end, which `here`
  // loses to the waypoint's code.
  BuildPoint next = here;
  const auto code = static_cast<int8_t>(kCodeWaypointBase + a);
  if (at.vertex && static_cast<size_t>(at.index) == used) {
    // On the road's last used vertex: j keeps the turn that leaves the road
    // there, and the zero-length continuation j + 1 takes the waypoint's
    // code, as a waypoint bound to the turn's node does. Given to j, the
    // waypoint's code would replace the turn, which was then never spoken.
    next.shape = {here.X(used), here.Y(used), here.X(used), here.Y(used)};
    // Two equal points still make one segment, so vertex 1 exists as the last used one.
    next.head.lastShape = 1;
    next.head.length = 0;
    next.head.maneuver = code;
    next.name.clear();
    next.signText.clear();
    ClearSignpost(&next.head);  // every vertex of the shape stays with j
    std::fill(std::begin(next.head.junctionPictures), std::end(next.head.junctionPictures),
              static_cast<int32_t>(kNoPicture));
    // Replaces the j stored above, because the waypoint's code now sits on j + 1.
    route->joinPoint[a] = static_cast<int32_t>(j + 1);
    points[j + 1] = std::move(next);
    return;
  }
  // With used = 3 and a foot on segment 1, cut is 1: next gets foot, v2, v3 and here keeps v0, v1,
  // foot, both with lastShape 2.
  const size_t cut = static_cast<size_t>(at.index);
  next.shape = ShapeFrom(here.shape, cut, at.x, at.y);
  next.head.lastShape = static_cast<uint16_t>(used - cut);
  // Must follow ShapeFrom, which still reads the vertices dropped here.
  here.shape.resize((cut + 2) * 2);
  here.shape[(cut + 1) * 2] = at.x;
  here.shape[(cut + 1) * 2 + 1] = at.y;
  here.head.lastShape = static_cast<uint16_t>(cut + 1);
  here.head.maneuver = code;
  std::fill(std::begin(here.head.junctionPictures), std::end(here.head.junctionPictures),
            static_cast<int32_t>(kNoPicture));
  here.head.flags = static_cast<uint8_t>(here.head.flags & ~kStopFlagBits);
  here.head.length = clamp::Saturate<uint16_t>(ShapeLength(here.shape));
  next.head.length = clamp::Saturate<uint16_t>(ShapeLength(next.shape));
  // A sign on a vertex after the cut (j's vertex cut + 1 is now the foot) goes with j + 1.
  if (here.head.signShape > cut) {
    ClearSignpost(&here.head);
    // With cut = 1 a sign on v2 becomes vertex 1 of next. Signs on v0 or v1 stay with here.
    next.head.signShape = static_cast<uint16_t>(next.head.signShape - cut);
  } else {
    ClearSignpost(&next.head);
  }
  points[j + 1] = std::move(next);
}

// Runs after the waypoint splits, so the ends are the first and last pieces. The start is cut
// first; on a one-point route the destination is then searched on the shortened shape.
void TrimRouteEnds(tagMEKROUTE* route, std::vector<BuildPoint>& points) {
  if (points.empty()) return;
  int destination = -1;
  for (int i = 0; i < route->journeyCount && i < kJourneyRecords; ++i) {
    if (IsJourneySet(route->journey[i])) destination = i;
  }
  const tagMEKBINDROAD& start = route->journey[0];
  BuildPoint& first = points.front();
  const size_t used = first.head.lastShape;
  const NearestOnShape s = FindNearestOnShape(start.x, start.y, first.shape, used + 1);
  if (s.index >= 0) {
    const size_t cut = static_cast<size_t>(s.index);
    // Starting on the last used vertex leaves nothing of this road to drive, so it shrinks to zero
    // length and its turn is dropped.
    if (s.vertex && cut == used) {
      first.shape = {s.x, s.y, s.x, s.y};
      first.head.lastShape = 1;
      first.head.maneuver = 0;
    } else {
      first.shape = ShapeFrom(first.shape, cut, s.x, s.y);
      first.head.lastShape = static_cast<uint16_t>(used - cut);
    }
    // A vertex the foot replaced lies behind the start: a sign on it is cut off too.
    if (first.head.signShape < cut || (first.head.signShape == cut && !s.vertex)) {
      ClearSignpost(&first.head);
    } else {
      // With cut = 2 a sign on v3 moves to vertex 1. A sign on v2 itself survives as vertex 0 if
      // the start hit that vertex.
      first.head.signShape = static_cast<uint16_t>(first.head.signShape - cut);
    }
    // A sign past the last used vertex can fall outside the two-point shape: used = 3 and a sign
    // on 5 give index 2.
    if (first.head.signShape >= first.Count()) ClearSignpost(&first.head);
    first.head.length = clamp::Saturate<uint16_t>(ShapeLength(first.shape));
    if (first.head.length <= kShortestCodedMetres) first.head.maneuver = 0;
    SetConnector(route, 0, start.x, start.y, s.x, s.y);
    // The start joins ahead of the first point, so it has no point index.
    route->joinPoint[0] = -1;
  }
  if (destination <= 0) return;
  const tagMEKBINDROAD& end = route->journey[destination];
  const size_t lastIndex = points.size() - 1;
  BuildPoint& last = points.back();
  // Searches the whole shape, not just up to lastShape, since no following road fixes where this
  // one is left.
  const NearestOnShape e = FindNearestOnShape(end.x, end.y, last.shape, last.Count());
  if (e.index < 0) return;
  // A foot on segment 2 becomes vertex 3, while a hit on vertex 2 stays 2. The minimum of 1 keeps
  // two points, which the side test below needs for its vertex endAt - 1.
  const size_t endAt = std::max<size_t>(e.vertex ? static_cast<size_t>(e.index) : static_cast<size_t>(e.index) + 1, 1);
  last.shape.resize((endAt + 1) * 2);
  last.shape[endAt * 2] = e.x;
  last.shape[endAt * 2 + 1] = e.y;
  last.head.lastShape = static_cast<uint16_t>(endAt);
  SetConnector(route, destination, e.x, e.y, end.x, end.y);
  route->joinPoint[destination] = static_cast<int32_t>(lastIndex);
  route->destinationSide = COMM_CalcDistance(e.x, e.y, end.x, end.y) > kOnTheRoadMetres
                               ? COMM_GetTurnSide(last.X(endAt - 1), last.Y(endAt - 1), e.x, e.y, end.x, end.y)
                               : 0;
  if (last.head.signShape > endAt) ClearSignpost(&last.head);
  last.head.length = clamp::Saturate<uint16_t>(ShapeLength(last.shape));
  // The turn into so short a last road is dropped. The last point's own code is set later by
  // NewRouteFromPath.
  if (last.head.length <= kShortestCodedMetres && lastIndex > 0) points[lastIndex - 1].head.maneuver = 0;
}

// A waypoint joined inside a roundabout hands its code to the point before the roundabout. If
// points 4 to 6 are the roundabout and the join is 5, point 3 takes the code and 5 is left with 0.
// The last journey record is not visited.
void MoveWaypointCodes(const tagMEKROUTE& route, std::vector<BuildPoint>& points) {
  auto inRoundabout = [&](int32_t k) { return (points[static_cast<size_t>(k)].head.roadKind & kKindMask) == kRoundaboutKind; };
  for (int i = 1; i + 1 < route.journeyCount && i < kJourneyRecords; ++i) {
    if (!IsJourneySet(route.journey[i])) continue;
    const int32_t join = route.joinPoint[i];
    if (join < 0 || static_cast<size_t>(join) >= points.size() || !inRoundabout(join)) continue;
    int32_t k = join;
    while (k >= 0 && inRoundabout(k)) --k;
    // The route begins inside the roundabout, so there is no entering point and the code stays
    // put.
    if (k < 0) continue;
    tagMEKGUIDEPOINT& entering = points[static_cast<size_t>(k)].head;
    if (entering.journeySlot != 0) continue;
    // Saves the entering turn before the next line overwrites it. The cast keeps the bits: -1 is
    // stored as 255.
    entering.journeySlot = static_cast<uint8_t>(entering.maneuver);
    entering.maneuver = points[static_cast<size_t>(join)].head.maneuver;
    points[static_cast<size_t>(join)].head.maneuver = 0;
  }
}

// Makes one two-point piece per set journey record after the start, without guidance data. Records
// 0, 1 and 3 give pieces 0 to 1 and 1 to 3, with joinPoint[1] = 0 and joinPoint[3] = 1. No set
// record after the start gives an empty result, which NewRouteFromPath reports as a failure.
std::vector<BuildPoint> BuildStraightRoute(tagMEKROUTE* route) {
  std::vector<BuildPoint> points;
  const tagMEKBINDROAD& start = route->journey[0];
  SetConnector(route, 0, start.x, start.y, start.x, start.y);
  route->joinPoint[0] = -1;
  int32_t px = start.x, py = start.y;
  for (int i = 1; i < route->journeyCount && i < kJourneyRecords; ++i) {
    const tagMEKBINDROAD& r = route->journey[i];
    if (!IsJourneySet(r)) continue;
    BuildPoint p;
    p.head.guideRoadNo = 0;
    p.shape = {px, py, r.x, r.y};
    p.head.lastShape = 1;
    p.head.maneuver = static_cast<int8_t>(kCodeWaypointBase + i);
    p.head.length = clamp::Saturate<uint16_t>(ShapeLength(p.shape));
    std::fill(std::begin(p.head.junctionPictures), std::end(p.head.junctionPictures), static_cast<int32_t>(kNoPicture));
    // Taken before push_back, so the size is the index this piece is about to get.
    route->joinPoint[i] = static_cast<int32_t>(points.size());
    SetConnector(route, i, r.x, r.y, r.x, r.y);
    points.push_back(std::move(p));
    px = r.x;
    py = r.y;
  }
  if (!points.empty()) points.back().head.maneuver = kCodeDestination;
  return points;
}

}  // namespace guide
