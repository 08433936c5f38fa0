// Binding a point to a road of the level-0 network: up to four candidates
// with an optional heading, a road by its country-wide id, parallel roads, and
// the type texts and route flags of the bound candidates.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "comm/geometry.h"
#include "map/bind_list.h"
#include "map/map_module.h"
#include "map/road_queries.h"
#include "map/road_meshes.h"
#include "map/road_shapes.h"
#include "map/roads.h"
#include "map/room_pool.h"
#include "modules/guide.h"

namespace mapdata {
namespace {

constexpr int32_t kMargins[] = {1000, 2000, 5000, 10000, 50000};
constexpr int32_t kLastFineMargin = 10000;
constexpr int32_t kBindShapeStart = 15000;
constexpr int32_t kShortRangeHeading = -2;
constexpr int32_t kRangeWithoutHeading = 10000, kRangeWithHeading = 5000;
constexpr int32_t kLinkPenalty = 20;
constexpr int kLinkClass = 11;
constexpr int kLeftSide = 2;
constexpr int32_t kCloseCandidate = 119;

bool OneWay(int direction) { return direction == kInPointOrder || direction == kAgainstPointOrder; }

// The segment that starts at the index (the last one at the last point).
// The road has two points or more: its callers take only roads with a
// shape hit (segment 0 or more), which a shape of one point never gives,
// the bind shapes being the roads' own points.
void SegmentAt(const Road& road, int index, RoadPoint* a, RoadPoint* b) {
  const size_t start = std::min(size_t(index), road.points.size() - 2);
  *a = road.points[start];
  *b = road.points[start + 1];
}

// Degrees (0-180) between the heading and the way the road is travelled: a
// road one way against its point order is travelled from b to a.
int FoldedDifference(int32_t heading, RoadPoint a, RoadPoint b, int direction) {
  const int angle = direction == kAgainstPointOrder ? COMM_CalcAngle(b.x, b.y, a.x, a.y) : COMM_CalcAngle(a.x, a.y, b.x, b.y);
  const int d = std::abs(heading - angle) % 360;
  return d > 180 ? 360 - d : d;
}

// Fills the candidate's record from the road and its nearest point.
// The distance along the road comes from the shape's kept sums and its
// points' kept terms and cosines when a shape is given (spherical), else it
// is measured roughly.
void FillCandidate(int32_t mesh, const Road& road, const ShapeHit& hit, tagMEKBINDROAD* r, BindTraits* traits,
                   const RoadShape* shape, const BindShape* bind) {
  // Field by field, as a bound record has them (copying a whole unbound
  // record first is a slow block move).
  r->meshNo = mesh;
  r->roadId = road.id;
  r->nodePosition = 0;
  r->bindKind = 0;
  r->sideFlag = 0;
  r->x = 0;
  r->y = 0;
  r->distance = hit.distance;
  r->roadClass = road.roadClass;
  r->chinaRoadId = road.countryId;
  r->perpendicular = hit.anyInside ? 1 : 0;
  r->segmentIndex = hit.segment;
  r->segmentX = road.points[size_t(hit.segment)].x;
  r->segmentY = road.points[size_t(hit.segment)].y;
  r->nearestX = hit.point.x;
  r->nearestY = hit.point.y;
  r->alongDistance = shape != nullptr ? SphereAlongDistance(*shape, *bind, hit.segment, hit.point)
                                      : AlongDistance(road, hit.segment, hit.point, true);
  std::memset(r->name, 0, sizeof r->name);
  RoadNameOrDefault(road, r->name, kRoadNameLimit);
  traits->direction = road.direction;
}

// Direction, side and heading difference (steps 3 to 5).
void Orient(const Road& road, RoadPoint p, int32_t heading, tagMEKBINDROAD* r, BindTraits* traits) {
  RoadPoint a, b;
  SegmentAt(road, r->segmentIndex, &a, &b);
  const bool reverse = AgainstHeading(a, b, road.direction, heading);
  traits->formWord = road.formByte | (reverse ? kReverseMark : 0);
  if (heading == kNoHeading) {
    r->sideFlag = road.direction == kBothWays && COMM_GetTurnSide(a.x, a.y, b.x, b.y, p.x, p.y) == kLeftSide;
    traits->headingDifference = 0;
  } else {
    r->sideFlag = reverse && road.direction == kBothWays;
    traits->headingDifference = FoldedDifference(heading, a, b, road.direction);
  }
}

// The record and traits of a list entry with a road, at its listed distance.
void MakeCandidate(const BindList::Entry& e, RoadPoint p, int32_t heading, tagMEKBINDROAD* r, BindTraits* traits) {
  const Road& road = e.shape->road;
  const BindShape& bind = e.from->bindShapes[size_t(e.shape - e.from->roads.data())];
  FillCandidate(e.mesh, road, e.hit, r, traits, e.shape, &bind);
  Orient(road, p, heading, r, traits);
  r->distance = e.distance;
  if (heading == kNoHeading && e.link) r->roadClass = kLinkClass;
}

// The roads of a slot examined in one visit, on room kept from call to call:
// a road is examined when its mark holds the visit's number, so that a new
// visit clears nothing (but when the numbers wrap).
class ExaminedRoads {
 public:
  ExaminedRoads(std::vector<uint32_t>* marks, uint32_t* visits, size_t n) {
    if (++*visits == 0) {  // only after 2^32 visits, more than any test makes
      marks->assign(marks->size(), 0);
      *visits = 1;
    }
    visit_ = *visits;
    if (marks->size() < n) marks->resize(n, 0);
    marks_ = marks->data();
  }
  bool Has(size_t i) const { return marks_[i] == visit_; }
  void Set(size_t i) { marks_[i] = visit_; }

 private:
  uint32_t* marks_;
  uint32_t visit_;
};

constexpr size_t kPasses = sizeof kMargins / sizeof kMargins[0];

// The first pass whose margin widens the road's index box to hold q
// (BoxHolds), kPasses when none does.
size_t FirstPassHolding(const CellRoad& box, IndexPoint q) {
  const int64_t need = std::max({int64_t(box.uMin) - q.u, int64_t(q.u) - box.uMax, int64_t(box.vMin) - q.v,
                                 int64_t(q.v) - box.vMax});
  size_t pass = 0;
  while (pass < kPasses && kMargins[pass] <= need) ++pass;
  return pass;
}

// Room the binding keeps between calls (room_pool.h), and the point's own
// terms, kept while the calls bind points of one latitude.
struct BindRoom {
  std::vector<uint32_t> examined;  // ExaminedRoads' marks
  uint32_t visits = 0;
  std::vector<uint32_t> passRoads[kPasses];  // of the visited slot, by first pass
  std::vector<std::pair<double, uint32_t>> byGap;  // a pass's roads by their spherical bound
  bool termsMade = false;
  int32_t termsY = 0;
  RhumbSeries pointSeries;   // measures from the point
  double pointLatitude = 0;  // radians, either side of the equator
  bool shrinkMade = false;
  double pointShrink = 0;  // LatitudeShrink, made when first asked for
  void MakeTerms(int32_t y) {
    if (termsMade && termsY == y) return;
    termsMade = true;
    termsY = y;
    pointSeries = RhumbSeries(y, COMM_LatitudeCosine(y));
    pointLatitude = std::abs(double(y)) * kRadiansPerUnit;
    shrinkMade = false;
  }
  double PointShrink() {
    if (!shrinkMade) pointShrink = LatitudeShrink(pointLatitude);
    shrinkMade = true;
    return pointShrink;
  }
};
RoomPool<BindRoom> bindRooms;

}  // namespace

void MAP_CollectBindCandidates(const MeshSlot& slot, BindList& list, int32_t x, int32_t y, int32_t range,
                               int32_t heading) {
  const RoadPoint p{x, y};
  const IndexPoint q = ToIndexUnits(slot, x, y);
  const RoadShapes& all = RoadShapesOf(slot);
  const RoomPool<BindRoom>::Lease lease = bindRooms.Take();
  BindRoom& room = *lease;
  room.MakeTerms(y);
  const double shrink = SphereShrinkAt(all, room.pointLatitude, [&] { return room.PointShrink(); });
  // Every cell (and so every road) of a mesh whose roads all lie too far is
  // passed over.
  const auto wanted = [&](const PointBox& box) {
    if (box.west > box.east) return false;
    return !SphereNotBelow(box, p, shrink, std::min(range, list.Last()));
  };
  if (!wanted(all.extent)) return;
  const BindShape* bindShapes = BindShapesOf(all);
  const auto link = [&](uint32_t i) {
    const int form = bindShapes[i].form;
    return form == kFormConnecting || form == kFormSlip || form == kFormSlipConnecting;
  };
  // The road's distance as the list takes it (range or beyond: none below
  // the limit).
  const auto measure = [&](uint32_t i, int32_t limit, ShapeHit* hit) {
    const BindShape& shape = bindShapes[i];
    const RhumbTerms terms{&room.pointSeries, shape.terms};
    *hit = NearestByProjection(shape.points, shape.count, p, std::min(kBindShapeStart, limit), false, 0, shrink, &terms);
    if (hit->segment < 0) return range;
    const bool ramp = shape.form == kFormExit || shape.form == kFormEntrance;
    return hit->distance + (heading == kNoHeading && (link(i) || ramp) ? kLinkPenalty : 0);
  };
  ExaminedRoads examined(&room.examined, &room.visits, slot.roadsA.size());
  for (std::vector<uint32_t>& roads : room.passRoads) roads.clear();
  IndexBoxGrid::CellRange walked{0, -1, 0, -1};
  int inserted = 0;
  for (size_t pass = 0; pass < kPasses; ++pass) {
    const int32_t margin = kMargins[pass];
    // The cells new to this margin, each walked once: their roads wait for
    // the first pass whose widened box holds the point. A cell whose roads'
    // points all lie too far for the list is passed over (its roads would be
    // passed over one by one below, now or later, as the limit only shrinks);
    // so is a road of it first met here after an earlier pass.
    const IndexBoxGrid::CellRange cells = all.indexGrid.CellsNear(q, margin);
    // Only the list's limit refuses cells of the fine margins in practice
    // (they lie within a few kilometres, the range is 5 or 10 km): before the
    // list is down to the range their bounds are not weighed (a cell taken
    // rather than refused changes no result, its roads are weighed one by
    // one). The list does not change during the walk.
    const int32_t cellLimit = std::min(range, list.Last());
    const bool weighCells = margin > kLastFineMargin || list.Last() <= range;
    const auto cellTaken = [&](const PointBox& box) {
      return box.west <= box.east && (!weighCells || !SphereNotBelow(box, p, shrink, cellLimit));
    };
    all.indexGrid.ForEachNewNear(cells, walked, cellTaken, [&](const CellRoad& r) {
      if (examined.Has(r.road)) return;
      examined.Set(r.road);
      const size_t first = FirstPassHolding(r, q);
      if (first >= pass && first < kPasses) room.passRoads[first].push_back(r.road);
    });
    walked = cells;
    // The roads whose widened box first holds the point in this pass, in list
    // order as the order of insertion decides ties.
    std::vector<uint32_t>& near = room.passRoads[pass];
    if (margin < kLastFineMargin) {
      std::sort(near.begin(), near.end());
      for (const uint32_t i : near) {
        // A road whose box is already too far for the list is not measured,
        // nor a segment of it (a nearest point at or beyond the limit could
        // enter neither the range nor the list).
        const int32_t limit = std::min(range, list.Last());
        if (SphereNotBelow(bindShapes[i], p, shrink, limit)) continue;
        ShapeHit hit;
        const int32_t distance = measure(i, limit, &hit);
        if (distance < range && list.Insert(distance, slot, all.roads[i], hit, link(i))) ++inserted;
      }
    } else {
      // From this margin on only whether some road entered the list decides
      // the next pass, not how many: the roads go nearest box first, so that
      // the list fills with near roads and the far ones are not measured,
      // each placed as it would have been in list order.
      std::vector<std::pair<double, uint32_t>>& byGap = room.byGap;
      byGap.clear();
      for (const uint32_t i : near) byGap.push_back({SphereGapSquared(bindShapes[i], p, shrink), i});
      std::sort(byGap.begin(), byGap.end());
      const uint32_t group = list.NewGroup();
      for (const auto& [gap, i] : byGap) {
        // As near as the list's last entry may still enter it, ahead of a
        // road of this pass later in list order.
        const int32_t limit = std::min(range, list.Last() + 1);
        if (GapNotBelow(gap, limit)) break;
        ShapeHit hit;
        const int32_t distance = measure(i, limit, &hit);
        if (distance < range && list.InsertInTurnOrder(distance, slot, all.roads[i], hit, link(i), group, i)) {
          ++inserted;
        }
      }
    }
    if (inserted >= kBindCandidates || margin > range || (inserted > 0 && margin >= kLastFineMargin)) break;
  }
}

void MAP_MakeBindCandidates(const BindList& list, BindCandidate (&out)[kBindCandidates], int32_t x, int32_t y,
                            int32_t heading) {
  for (size_t i = 0; i < kBindCandidates; ++i) {
    if (list[i].shape == nullptr) {
      out[i] = BindCandidate{};
    } else {
      MakeCandidate(list[i], RoadPoint{x, y}, heading, &out[i].road, &out[i]);
    }
  }
}

int MAP_BindRoad(tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t heading) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  RoadState& s = m->roads;
  if (out != nullptr) *out = s.bindStore;
  const int32_t range = heading == kNoHeading ? kRangeWithoutHeading : kRangeWithHeading;
  const int32_t value = heading == kNoHeading || heading == kShortRangeHeading ? heading : heading % 65536;
  // Only the spare slot's roads need a hold: the cached slots are neither
  // loaded nor freed while the meshes are visited (a missing mesh goes into
  // the spare slot), and the records are made before this call returns.
  BindList found(&m->slots[kRoadSpareSlot]);
  VisitRoadMeshesAround(x, y, MeshOrder::kCachedFirst, [&](const MeshSlot& slot) {
    MAP_CollectBindCandidates(slot, found, x, y, range, value);
    return true;
  });
  // The records are made straight into the store.
  tagMEKBINDROAD* records = s.bindStore;
  BindTraits traits[kBindCandidates];
  int n = 0;
  while (n < kBindCandidates && found[size_t(n)].distance < (n == 0 ? kFarDistance : range)) {
    MakeCandidate(found[size_t(n)], RoadPoint{x, y}, value, &records[n], &traits[n]);
    records[n].x = x;
    records[n].y = y;
    ++n;
  }
  for (int i = n; i < kBindCandidates; ++i) records[i] = UnboundRoad();
  // One-way roads are weighted by how far their direction is off the heading.
  const float perDegree = static_cast<float>(found[kBindCandidates - 1].distance / 180);
  for (int i = 0; i < n; ++i) {
    if (!OneWay(traits[i].direction)) continue;
    records[i].distance = static_cast<int32_t>(traits[i].headingDifference * perDegree * 0.5f) + records[i].distance / 2;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n && OneWay(traits[i].direction); ++j) {
      if (OneWay(traits[j].direction) && records[j].distance < records[i].distance) {
        std::swap(records[i], records[j]);
        std::swap(traits[i], traits[j]);
      }
    }
  }
  // Read as terminated texts only: emptied, then written when there is one.
  for (int i = 0; i < n; ++i) {
    s.typeTexts[i][0] = '\0';
    MAP_GetRoadTypeText(traits[i].formWord, s.typeTexts[i]);
  }
  return n;
}

int MAP_BindRoadById(tagMEKBINDROAD* out, int32_t x, int32_t y, int32_t heading, int32_t countryId) {
  // A heading is taken modulo 65,536 as MAP_BindRoad takes it: a value near
  // the int range's ends would overflow its difference from the road.
  if (heading != kNoHeading) heading %= 65536;
  BindCandidate found;
  const RoadPoint p{x, y};
  bool bound = false;
  Road road;
  VisitRoadMeshesAround(x, y, MeshOrder::kCachedFirst, [&](const MeshSlot& slot) {
    for (const RecordIndex& entry : slot.roadsA) {
      if (!ReadRoadHead(slot, entry, &road) || road.id == 0 || road.form == kFormJunctionInner ||
          road.countryId != countryId) {
        continue;
      }
      if (!ReadRoad(slot, entry, &road) || road.points.size() < 2) continue;
      const ShapeHit hit = NearestByProjection(road.points, p, kBindShapeStart, true, kFootAllowance);
      if (hit.segment < 0) continue;
      FillCandidate(slot.mesh, road, hit, &found.road, &found, nullptr, nullptr);
      Orient(road, p, heading, &found.road, &found);
      bound = true;
      return false;
    }
    return true;
  });
  if (out == nullptr) return 0;
  *out = found.road;
  if (!bound || found.road.distance >= kFarDistance) return 0;
  out->x = x;
  out->y = y;
  return 1;
}

int MAP_GetBindRoadInfoEx(tagMEKBINDROADINFO* out, int32_t count) {
  const MapModule* m = MapState();
  if (out == nullptr || count <= 0) return 0;
  // Only the records a bind can fill are cleared: a caller's count past the
  // four candidates (INT_MAX cleared gigabytes for minutes, past any array
  // a caller holds) leaves the records after them as they were.
  const int looked = std::min(count, kBindCandidates);
  std::memset(out, 0, sizeof(tagMEKBINDROADINFO) * size_t(looked));
  if (m == nullptr) return 0;
  const int32_t guideRoad = GUIDE_GetCurGuideRoadId();
  int filled = 0;
  for (int i = 0; i < looked; ++i) {
    const tagMEKBINDROAD& c = m->roads.bindStore[i];
    if (i == 0 ? c.distance >= kFarDistance : c.distance > kCloseCandidate) continue;
    // Road id 0 means no guidance road (not guiding): a candidate without a
    // country-wide id (0) is not taken as on it.
    out[filled].onRoute = guideRoad != 0 && c.chinaRoadId == guideRoad ? 1 : 0;
    CopyText(out[filled].typeText, sizeof out[filled].typeText, m->roads.typeTexts[i]);
    ++filled;
  }
  return filled;
}

}  // namespace mapdata
