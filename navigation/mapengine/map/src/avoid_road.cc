// The road a user picks to avoid: the road at a touched point, its avoid
// record and the visible parts of its shape on the main map.
#include <algorithm>
#include <cstring>

#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/road_meshes.h"
#include "map/road_queries.h"
#include "map/roads.h"
#include "modules/route.h"
#include "modules/view.h"

namespace mapdata {
namespace {

constexpr int kMainLineObjects = 6;
constexpr int32_t kBoxHalf = 1000;
constexpr int32_t kReach = 200;
constexpr int32_t kAvoidMarker = 2;
constexpr int32_t kNotExcluded = -1;
constexpr int kMaxParts = 20;

struct Pick {
  const MeshSlot* slot = nullptr;
  size_t record = 0;
};

// Route planning numbers a mesh's roads by id (its level-0 link position is
// the road id, the road id service takes the id less one), not by list-A
// position: list-B lines share the ids, so the two part where they lie between.
void RouteIdsOf(int32_t mesh, const Road& road, tagMEKAVOIDINFO* avoid) {
  ROUTE_GetRouteRoadId(mesh, static_cast<int32_t>(road.id) - 1, &avoid->routeLinkId[0], &avoid->routeLinkId[1]);
}

void FillAvoid(const MeshSlot& slot, const Road& road, RoadPoint nearest, tagMEKAVOIDINFO* avoid) {
  avoid->meshNo = slot.mesh;
  avoid->roadNo = road.id;
  RouteIdsOf(slot.mesh, road, avoid);
  avoid->guideRoadNo = road.countryId;
  avoid->roadClass = road.roadClass;
  avoid->x = nearest.x;
  avoid->y = nearest.y;
  avoid->exclusion = kNotExcluded;
  std::memset(avoid->name, 0, sizeof avoid->name);
  RoadNameOrDefault(road, avoid->name, sizeof avoid->name);
}

// The visible parts of the shape, each with more than one point, in the
// module's own buffers (valid until the next avoid-road query).
int ClipShape(const Road& road, RoadState& state) {
  std::vector<int32_t> shape;
  shape.reserve(road.points.size() * 2);
  for (const RoadPoint& p : road.points) {
    shape.push_back(p.x);
    shape.push_back(p.y);
  }
  int32_t* screen = nullptr;
  int32_t counts[kMaxParts] = {};
  const int parts = std::min(
      VIEW_ClipPolyline(shape.data(), static_cast<int>(road.points.size()), &screen, counts, VIEW_GetMainMapObject()),
      kMaxParts);
  state.avoidPoints.clear();
  state.avoidLines.assign(size_t(std::max(parts, 0)), tagMEKAVOIDLINE{});
  size_t total = 0;
  for (int i = 0; i < parts; ++i) total += size_t(std::max(counts[i], 0));
  if (screen != nullptr) state.avoidPoints.assign(screen, screen + 2 * total);
  size_t at = 0;
  for (int i = 0; i < parts; ++i) {
    const size_t n = size_t(std::max(counts[i], 0));
    if (n > 1) {
      state.avoidLines[size_t(i)].roadClass = static_cast<uint8_t>(road.roadClass);
      state.avoidLines[size_t(i)].pointCount = static_cast<int32_t>(n);
      state.avoidLines[size_t(i)].points = state.avoidPoints.data() + 2 * at;
    }
    at += n;
  }
  return parts;
}

}  // namespace

int MAP_FindAvoidRoad(tagMEKAVOIDINFO* avoid, tagMEKAVOIDLINE** lines, int32_t* lineCount, int32_t x, int32_t y) {
  MapModule* m = MapState();
  if (m == nullptr || avoid == nullptr) return 0;
  std::memset(avoid->name, 0, sizeof avoid->name);
  CopyText(avoid->name, sizeof avoid->name, "\xCE\xB4\xD6\xAA\xB5\xC0\xC2\xB7");
  int hits = 0, level = 0, scale = 0;
  const SearchBox box = BoxAround(x, y, kBoxHalf, kBoxHalf);
  // Main lines always read level 0 and a box always meets a mesh: kept for a
  // selection that would refuse.
  if (!MAP_SelectObjectsInRect(kMainLineObjects, box.left, box.top, box.right, box.bottom, &hits, &level, &scale)) {
    return 0;
  }
  const RoadPoint p{x, y};
  int32_t best = kReach;
  Pick pick;
  Road road;
  for (int i = 0; i < hits; ++i) {
    const MapHit hit = m->hits[size_t(i)];
    const MeshSlot& slot = m->slots[hit.slot];
    if (hit.listFlag != kListAFlag || hit.record >= slot.roadsA.size() ||
        !ReadRoad(slot, slot.roadsA[hit.record], &road) || road.id == 0 || road.form == kFormJunctionInner) {
      continue;
    }
    for (size_t k = 0; k + 1 < road.points.size(); ++k) {
      const RoadPoint a = road.points[k], b = road.points[k + 1];
      RoadPoint point;
      int32_t d;
      if (FootOnSegment(a, b, p, &point)) {
        d = COMM_CalcRoughDistance(p.x, p.y, point.x, point.y);
      } else {
        const int32_t da = COMM_CalcRoughDistance(p.x, p.y, a.x, a.y), db = COMM_CalcRoughDistance(p.x, p.y, b.x, b.y);
        point = db < da ? b : a;
        d = std::min(da, db);
      }
      if (d >= best) continue;
      best = d;
      pick = {&slot, hit.record};
      FillAvoid(slot, road, point, avoid);
      m->roads.avoidMarker = kAvoidMarker;
      m->roads.avoidMesh = slot.mesh;
      m->roads.avoidRoad = road.id;
    }
  }
  if (pick.slot == nullptr) return 0;
  ReadRoad(*pick.slot, pick.slot->roadsA[pick.record], &road);
  const int parts = ClipShape(road, m->roads);
  if (lines != nullptr) *lines = m->roads.avoidLines.empty() ? nullptr : m->roads.avoidLines.data();
  if (lineCount != nullptr) *lineCount = parts;
  avoid->guideRoadNo = road.countryId;
  RouteIdsOf(pick.slot->mesh, road, avoid);
  return 1;
}

}  // namespace mapdata
