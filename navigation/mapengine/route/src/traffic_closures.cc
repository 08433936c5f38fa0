// Closure entries from the traffic event list.
#include "route/traffic_closures.h"

#include <algorithm>

#include "modules/route.h"
#include "modules/rtic.h"
#include "route/route_module.h"

namespace route {

std::vector<AvoidEntry> TrafficClosureEntries(int gridColumns) {
  constexpr uint32_t kPositionMask = 0xFFFF;
  constexpr int32_t kMaxEvents = 100;
  std::vector<AvoidEntry> out;
  if (ROUTE_GetParam(kParamTraffic) == 0) return out;
  tagMEKTMCEVENT* events = nullptr;
  int32_t count = 0;
  if (RTIC_GetEventList(&events, &count) != 1 || events == nullptr) return out;
  for (int32_t i = 0; i < std::min(count, kMaxEvents); ++i) {
    const tagMEKTMCEVENT& event = events[i];
    if (event.mesh <= 0) continue;  // not bound to a road
    AvoidEntry e;
    e.mesh[0] = event.mesh;
    e.mesh[1] = UpperMesh(event.mesh, 0, gridColumns);
    e.mesh[2] = UpperMesh(e.mesh[1], 1, gridColumns);
    int32_t level1 = 0, level2 = 0;
    // The event holds the road's number (from 1, its level-0 position); the
    // road id service takes its index (from 0).
    ROUTE_GetRouteRoadId(event.mesh, event.road - 1, &level1, &level2);
    e.link[0] = static_cast<uint32_t>(event.road) & kPositionMask;
    e.link[1] = static_cast<uint32_t>(level1) & kPositionMask;
    e.link[2] = static_cast<uint32_t>(level2) & kPositionMask;
    e.mark = AvoidEntry::kClosure;
    out.push_back(e);
  }
  return out;
}

}  // namespace route
