// The traffic module's events placed on the route points of their roads.
#include "guide/route_object.h"
#include "modules/rtic.h"

namespace guide {

// Copies onto each route point the first listed event whose mesh and road both match. Points
// without a match keep their event fields, so RefreshRouteTraffic clears them beforehand.
void MatchTrafficEvents(tagMEKROUTE* route) {
  tagMEKTMCEVENT* events = nullptr;
  int32_t count = 0;
  if (route == nullptr || route->points == nullptr || RTIC_GetEventList(&events, &count) != 1 || events == nullptr)
    return;
  for (int32_t i = 0; i < route->pointCount; ++i) {
    tagMEKGUIDEPOINT& p = route->points[i];
    for (int32_t k = 0; k < count; ++k) {
      const tagMEKTMCEVENT& e = events[k];
      // An event without a positive mesh matches nothing.
      if (e.mesh <= 0 || e.mesh != static_cast<int32_t>(p.meshNo) || e.road != p.roadNo) continue;
      p.trafficEvent = static_cast<int32_t>(e.kind);
      p.eventX = e.x;
      p.eventY = e.y;
      break;
    }
  }
}

}  // namespace guide
