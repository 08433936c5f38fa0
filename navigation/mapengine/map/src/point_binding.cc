// Binding the points of a traffic report: each point to the road of its class
// and form that starts or ends there, mesh by mesh.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "comm/last_error.h"
#include "map/map_module.h"
#include "map/road_queries.h"
#include "map/roads.h"
#include "modules/map.h"

namespace mapdata {
namespace {

// The hit table holds one group number per point, and a call walks at most
// this many meshes.
constexpr int32_t kMaxPoints = 35000;
constexpr size_t kMaxMeshes = 200;
constexpr int32_t kEndReach = 200;  // units in x and in y
constexpr int kStartsHere = 0, kEndsHere = 1;

bool Near(RoadPoint end, const tagMEKBINDPOINT& p) {
  return std::abs(int64_t(end.x) - p.x) <= kEndReach && std::abs(int64_t(end.y) - p.y) <= kEndReach;
}

// The first road of the point's class and form whose end lies at the point:
// side 0 when it leaves the point in travel direction, 1 when it arrives.
bool MatchRoadEnd(const MeshSlot& slot, const tagMEKBINDPOINT& p, Road* road, tagMEKBINDROAD* out) {
  for (const RecordIndex& entry : slot.roadsA) {
    if (!ReadRoadHead(slot, entry, road) || road->roadClass != p.roadClass || road->form != p.form) continue;
    if (!ReadRoad(slot, entry, road) || road->points.empty()) continue;
    const RoadPoint first = road->points.front(), last = road->points.back();
    const bool endFlag = p.endFlag == 1;
    int side = -1;
    if ((road->direction == kBothWays || road->direction == kInPointOrder) && Near(endFlag ? last : first, p)) {
      side = kStartsHere;
    } else if ((road->direction == kBothWays || road->direction == kAgainstPointOrder) &&
               Near(endFlag ? first : last, p)) {
      side = kEndsHere;
    }
    if (side < 0) continue;
    out->meshNo = slot.mesh;
    out->roadId = road->id;
    out->sideFlag = side;
    out->roadClass = road->roadClass;
    return true;
  }
  return false;
}

}  // namespace
}  // namespace mapdata

int MAP_BindRoadsForPoints(tagMEKBINDROAD* out, const tagMEKBINDPOINT* points, int32_t count) {
  using namespace mapdata;
  MapModule* m = MapState();
  if (m == nullptr || out == nullptr || points == nullptr || count <= 0) return 0;
  const int32_t taken = std::min(count, kMaxPoints);
  std::vector<int32_t> meshes;
  std::vector<int32_t> group(size_t(taken), -1);
  bool overflow = count > kMaxPoints;
  for (int32_t i = 0; i < taken; ++i) {
    out[i] = tagMEKBINDROAD{};
    const int32_t mesh = MAP_FindMeshOfPoint(points[i].x, points[i].y, 0);
    auto at = std::find(meshes.begin(), meshes.end(), mesh);
    if (at == meshes.end()) {
      if (meshes.size() == kMaxMeshes) {
        overflow = true;
        continue;
      }
      at = meshes.insert(meshes.end(), mesh);
    }
    group[size_t(i)] = static_cast<int32_t>(at - meshes.begin());
  }
  for (int32_t i = taken; i < count; ++i) out[i] = tagMEKBINDROAD{};
  if (overflow) COMM_SetLastError(mekerr::kMapPointListOverflow);
  int bound = 0;
  Road road;
  for (size_t g = 0; g < meshes.size(); ++g) {
    int s = -1;
    for (int k = kLevel0FirstSlot; k <= kLevel0LastSlot && s < 0; ++k) {
      if (m->slots[k].mesh == meshes[g] && m->slots[k].level == 0 && m->slots[k].HasLists()) s = k;
    }
    const MeshSlot* slot = s >= 0 ? &m->slots[s] : MAP_LoadMeshRoads(meshes[g], kRoadSpareSlot);
    if (slot == nullptr) {
      MAP_FreeMeshSlot(kRoadSpareSlot);
      return bound;
    }
    for (int32_t i = 0; i < taken; ++i) {
      if (group[size_t(i)] == static_cast<int32_t>(g) && MatchRoadEnd(*slot, points[i], &road, &out[i])) ++bound;
    }
    if (s < 0) MAP_FreeMeshSlot(kRoadSpareSlot);
  }
  return bound;
}
