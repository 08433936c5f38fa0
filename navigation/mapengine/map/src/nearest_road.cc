// The n nearest roads of a point within a distance, optionally only roads
// whose name lies inside a filter text, and a road's kind by its country-wide
// id.
#include <algorithm>
#include <cstring>
#include <vector>

#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/road_meshes.h"
#include "map/road_queries.h"
#include "map/road_shapes.h"
#include "map/roads.h"
#include "map/room_pool.h"

namespace mapdata {
namespace {

constexpr int kMaxWanted = 31;
// A road's index box is widened by the distance x 100 index units.
constexpr int64_t kUnitsPerMetre = 100;

struct NearestOptions {
  bool skipLinksAndUnnumbered = false;  // form 2 and id 0 (the Ex search)
  const char* nameFilter = nullptr;     // the road's name must lie inside it
};

struct Nearest {
  RoadPoint point{};
  int32_t distance = kUnboundDistance;
  int segment = -1;
};

// Nearest point on the shape: the foot inside a segment, else the nearer end
// (the start only when strictly nearer); a later equal candidate wins.
Nearest NearestOnShape(const Road& road, RoadPoint p) {
  Nearest best;
  for (size_t i = 0; i + 1 < road.points.size(); ++i) {
    const RoadPoint a = road.points[i], b = road.points[i + 1];
    RoadPoint foot;
    Nearest candidate;
    if (FootOnSegment(a, b, p, &foot)) {
      candidate = {foot, COMM_CalcRoughDistance(p.x, p.y, foot.x, foot.y), static_cast<int>(i)};
    } else {
      const int32_t da = COMM_CalcRoughDistance(p.x, p.y, a.x, a.y);
      const int32_t db = COMM_CalcRoughDistance(p.x, p.y, b.x, b.y);
      candidate = da < db ? Nearest{a, da, static_cast<int>(i)} : Nearest{b, db, static_cast<int>(i + 1)};
    }
    if (candidate.distance <= best.distance) best = candidate;
  }
  return best;
}

bool NameInsideFilter(const Road& road, const char* filter) {
  char name[kLongNameLimit];
  return DecodeRoadName(road, name, sizeof name) && std::strstr(filter, name) != nullptr;
}

// The rough distance of a point is at most this much below the flat distance:
// whole metres (1), the square root table below 181 m (1.36) and a sum of
// squares cut to an integer.
constexpr double kRoughShortfall = 2.5;

// A record of the working list with what its name is decoded from.
struct NearestEntry {
  tagMEKBINDROAD record = UnboundRoad();
  uint64_t order = 0;  // mesh visit, then list-A index
  Road named;          // form and name numbers only
};

// Room the search keeps between calls (room_pool.h): the working list (its
// entries' name numbers keep their room too) and the marks of the roads seen.
struct NearestRoom {
  std::vector<NearestEntry> list;
  std::vector<uint8_t> seen;
};
RoomPool<NearestRoom> nearestRooms;

class NearestSearch {
 public:
  NearestSearch(int32_t maxDistance, RoadPoint p, int wanted, const NearestOptions& options, NearestRoom& room)
      : maxDistance_(maxDistance),
        margin_(static_cast<int32_t>(
            std::clamp<int64_t>(int64_t(maxDistance) * kUnitsPerMetre, 0, INT32_MAX / 2))),
        p_(p),
        options_(options),
        list_(room.list),
        seen_(room.seen) {
    list_.resize(size_t(wanted));
    for (Entry& e : list_) Reset(&e);
  }

  // Walks the slot's roads ring by ring of grid cells around the point until
  // no road farther out could count. Ties go to the road earlier in mesh and
  // list order, whatever order the rings meet them in.
  bool Visit(const MeshSlot& slot) {
    const RoadShapes& shapes = RoadShapesOf(slot);
    const RoadGrid& grid = shapes.grid;
    seen_.assign(shapes.roads.size(), 0);
    const int column = grid.Column(p_.x), row = grid.Row(p_.y);
    q_ = ToIndexUnits(slot, p_.x, p_.y);
    auto visitCell = [&](int cellRow, int cellColumn) {
      if (cellRow < 0 || cellRow >= RoadGrid::kSide || cellColumn < 0 || cellColumn >= RoadGrid::kSide) return;
      const size_t cell = size_t(cellRow * RoadGrid::kSide + cellColumn);
      for (uint32_t k = grid.cellStart[cell]; k < grid.cellStart[cell + 1]; ++k) {
        const uint32_t i = grid.roads[k];
        if (seen_[i] != 0) continue;
        seen_[i] = 1;
        Consider(slot, shapes.roads[i], i);
      }
    };
    const double outside = grid.GapFrom(p_);
    for (int r = 0; r < RoadGrid::kSide && !OutOfReach(std::max(grid.RingGap(r), outside)); ++r) {
      for (int c = column - r; c <= column + r; ++c) {
        visitCell(row - r, c);
        if (r > 0) visitCell(row + r, c);
      }
      for (int cellRow = row - r + 1; cellRow <= row + r - 1; ++cellRow) {
        visitCell(cellRow, column - r);
        visitCell(cellRow, column + r);
      }
    }
    ++visits_;
    return true;
  }

  // Copies the records within the distance to the results, their names
  // decoded; their number.
  int Finish(tagMEKBINDROAD* results) const {
    int n = 0;
    for (const Entry& e : list_) {
      if (e.record.distance >= maxDistance_) continue;
      results[n] = e.record;
      results[n].x = p_.x;
      results[n].y = p_.y;
      RoadNameOrDefault(e.named, results[n].name, options_.skipLinksAndUnnumbered ? kRoadNameLimit : kLongNameLimit);
      ++n;
    }
    return n;
  }

 private:
  using Entry = NearestEntry;

  static void Reset(Entry* e) {
    e->record = UnboundRoad();
    e->order = 0;
    e->named.form = 0;
    e->named.name.clear();
  }

  void Consider(const MeshSlot& slot, const RoadShape& shape, uint32_t index) {
    if (!BoxHolds(slot.roadsA[index], q_, margin_, margin_) || !shape.readable ||
        OutOfReach(FlatDistanceBelow(shape, p_))) {
      return;
    }
    const Road& road = shape.road;
    if (options_.skipLinksAndUnnumbered && (road.form == kFormJunctionInner || road.id == 0)) return;
    const Nearest best = NearestOnShape(road, p_);
    if (best.segment < 0 || best.distance >= maxDistance_) return;
    if (options_.nameFilter != nullptr && !NameInsideFilter(road, options_.nameFilter)) return;
    Insert(slot, road, best, (uint64_t(visits_) << 32) | index);
  }

  // Whether a road every point of which lies at least this many metres away
  // could not count: beyond the distance, or farther than the last record of
  // a full list (an equal distance could still win on order).
  bool OutOfReach(double metres) const {
    const double lowest = metres - kRoughShortfall;
    const int32_t last = list_.back().record.distance;
    return lowest >= maxDistance_ || (last < kUnboundDistance && lowest >= double(last) + 1);
  }

  void Insert(const MeshSlot& slot, const Road& road, const Nearest& best, uint64_t order) {
    auto at = std::find_if(list_.begin(), list_.end(), [&](const Entry& e) {
      return e.record.distance > best.distance || (e.record.distance == best.distance && e.order > order);
    });
    if (at == list_.end()) return;
    // The last entry drops out and takes the new record's place.
    std::rotate(at, list_.end() - 1, list_.end());
    Entry& e = *at;
    Reset(&e);
    e.order = order;
    tagMEKBINDROAD& r = e.record;
    r.meshNo = slot.mesh;
    r.roadId = road.id;
    r.roadClass = road.roadClass;
    r.chinaRoadId = road.countryId;
    r.segmentIndex = best.segment;
    if (options_.skipLinksAndUnnumbered) {
      r.segmentX = road.points[size_t(best.segment)].x;
      r.segmentY = road.points[size_t(best.segment)].y;
    }
    r.nearestX = best.point.x;
    r.nearestY = best.point.y;
    r.distance = best.distance;
    r.alongDistance = AlongDistance(road, best.segment, best.point, true);
    e.named.form = road.form;
    e.named.name.assign(road.name.begin(), road.name.end());
  }

  int32_t maxDistance_;
  int32_t margin_;  // index units a road's box is widened by
  RoadPoint p_;
  IndexPoint q_{};  // the point in the visited slot's index units
  NearestOptions options_;
  std::vector<Entry>& list_;
  std::vector<uint8_t>& seen_;  // roads of the slot already considered
  uint32_t visits_ = 0;        // meshes visited so far
};

int FindNearest(int32_t maxDistance, tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t wanted,
                const NearestOptions& options) {
  MapModule* m = MapState();
  if (m == nullptr) return 0;
  for (tagMEKBINDROAD& r : m->roads.nearest) r = tagMEKBINDROAD{};
  if (out == nullptr || wanted > kMaxWanted || wanted <= 0) return 0;
  const RoomPool<NearestRoom>::Lease room = nearestRooms.Take();
  NearestSearch search(maxDistance, {x, y}, wanted, options, *room);
  VisitRoadMeshesAround(x, y, MeshOrder::kInOrder, [&](const MeshSlot& slot) { return search.Visit(slot); });
  *out = m->roads.nearest;
  return search.Finish(m->roads.nearest);
}

// Road kinds of classes 11-19.
constexpr int kFirstKindClass = 11, kLastKindClass = 19;
constexpr int32_t kKindOfClass[] = {3, 2, 4, 7, 5, 8, 6, 9, 10};
constexpr int kFormGivenAs58 = 17, kForm58 = 58;

}  // namespace

int MAP_FindNearestRoad(int32_t maxDistance, tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t wanted) {
  return FindNearest(maxDistance, out, x, y, wanted, NearestOptions{});
}

int MAP_FindNearestRoadsEx(int32_t maxDistance, tagMEKBINDROAD** out, int32_t x, int32_t y, int32_t wanted,
                           const char* nameFilter) {
  return FindNearest(maxDistance, out, x, y, wanted, NearestOptions{true, nameFilter});
}

int MAP_GetRoadKindById(int32_t x, int32_t y, int32_t countryId, int32_t* kind, int32_t* form) {
  constexpr int kNoId = 1;
  if (countryId <= 0) return kNoId;
  int result = 0;
  Road road;
  VisitRoadMeshesAround(x, y, MeshOrder::kCachedFirst, [&](const MeshSlot& slot) {
    for (const RecordIndex& entry : slot.roadsA) {
      if (!ReadRoadHead(slot, entry, &road) || road.countryId != countryId) continue;
      if (road.roadClass < kFirstKindClass || road.roadClass > kLastKindClass) return false;
      if (kind != nullptr) *kind = kKindOfClass[road.roadClass - kFirstKindClass];
      if (form != nullptr) *form = road.form == kFormGivenAs58 ? kForm58 : road.form;
      result = 1;
      return false;
    }
    return true;
  });
  return result;
}

}  // namespace mapdata
