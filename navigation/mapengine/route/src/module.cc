#include <memory>
#include <new>
#include <vector>

#include "modules/map.h"
#include "modules/route.h"
#include "route/errors.h"
#include "route/route_module.h"
#include "route/search.h"

namespace {
constexpr intptr_t kUnknownParam = -1;
constexpr intptr_t kExclusionSetLast = 3, kExclusionClearLast = 7;
}  // namespace

namespace route {
namespace {
std::unique_ptr<RouteModule> g_module;
}  // namespace

RouteModule* Module() { return g_module.get(); }

CostSettings RouteModule::Costs(int kind, bool reroute) const {
  CostSettings s;
  s.kind = kind;
  s.avoidFlags = static_cast<uint32_t>(avoidFlags) & kAvoidMask;
  s.traffic = traffic != 0;
  s.trafficKinds = static_cast<uint32_t>(trafficKinds);
  s.reroute = reroute;
  s.rerouteUnit = rerouteUnit;
  return s;
}

}  // namespace route

int ROUTE_Init(const char* mapDataRoot, uint16_t dataVersion) {
  auto module = std::make_unique<route::RouteModule>();
  module->root = mapDataRoot != nullptr ? mapDataRoot : "";
  module->dataVersion = dataVersion;
  // An over-long root would name another folder once cut: no file is opened.
  const bool rootFits = module->root.size() <= route::kMaxRootLength;
  if (!rootFits) COMM_SetLastError(route::kErrIndexClosed);
  const bool opened = rootFits && module->files.Open(module->root, dataVersion);
  route::g_module = std::move(module);
  return opened ? 1 : 0;
}

void ROUTE_Release() { route::g_module.reset(); }

int ROUTE_SetParam(uint32_t id, intptr_t value) {
  route::RouteModule* m = route::Module();
  if (m == nullptr) return 0;
  const auto v = static_cast<int32_t>(value);
  switch (id) {
    case route::kParamPlanKind: m->planKind = v; break;
    case route::kParamAvoidFlags: m->avoidFlags = v; break;
    case route::kParamTraffic: m->traffic = v; break;
    case route::kParamTrafficKinds: m->trafficKinds = v; break;
    case route::kParamRerouteUnit: m->rerouteUnit = v; break;
    case route::kParamExclusion:
      if (value >= 0 && value <= kExclusionSetLast) m->excluded[value] = true;
      if (value > kExclusionSetLast && value <= kExclusionClearLast) m->excluded[value - 4] = false;
      break;
    default: break;
  }
  return 0;
}

namespace route {
namespace {

// The up position of the link at a position of a mesh's block, 0 when the
// block or the link has none (links in extensions have none).
uint32_t UpPosition(RouteFiles& files, int level, int32_t mesh, uint32_t position) {
  std::vector<RouteMesh> meshes;
  size_t found = 0;
  if (mesh <= 0 || position == 0 || files.LoadBlock(level, mesh, false, &meshes, &found) == 0 ||
      meshes[found].mesh != mesh) {
    return 0;
  }
  const std::vector<uint32_t>& up = meshes[found].upPositions;
  return position <= up.size() ? up[position - 1] : 0;
}

}  // namespace
}  // namespace route

// With roumap.dat, its entry; without it, the up position of the road's link
// in its level-0 block (road index r is link position r + 1) and the up
// position of that link in the level-1 block (its mesh on the map's grid).
int ROUTE_GetRouteRoadId(int32_t meshNo, int32_t roadIndex, int32_t* level1, int32_t* level2) {
  if (level1 != nullptr) *level1 = 0;
  if (level2 != nullptr) *level2 = 0;
  route::RouteModule* m = route::Module();
  if (m == nullptr || level1 == nullptr || level2 == nullptr || roadIndex < 0) return 0;
  uint16_t one = 0, two = 0;
  try {
    if (m->files.HasRoadMap()) {
      if (!m->files.RoadPositions(meshNo, static_cast<uint32_t>(roadIndex), &one, &two)) return 0;
      *level1 = one;
      *level2 = two;
      return 1;
    }
    const uint32_t up1 = route::UpPosition(m->files, 0, meshNo, static_cast<uint32_t>(roadIndex) + 1);
    int32_t columns = 0;
    MAP_GetLevel0Grid(&columns, nullptr, nullptr, nullptr);
    const int32_t mesh1 = route::UpperMesh(meshNo, 0, columns);
    const uint32_t up2 = up1 == 0 ? 0 : route::UpPosition(m->files, 1, mesh1, up1);
    *level1 = static_cast<int32_t>(up1);
    *level2 = static_cast<int32_t>(up2);
    return 1;
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

intptr_t ROUTE_GetParam(uint32_t id) {
  const route::RouteModule* m = route::Module();
  if (m == nullptr) return kUnknownParam;
  switch (id) {
    case route::kParamPlanKind: return m->planKind;
    case route::kParamAvoidFlags: return m->avoidFlags;
    case route::kParamTraffic: return m->traffic;
    case route::kParamTrafficKinds: return m->trafficKinds;
    case route::kParamRerouteUnit: return m->rerouteUnit;
    default: return kUnknownParam;
  }
}
