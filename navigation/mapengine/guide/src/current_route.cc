/*
 * Answers calls about the current route by going through the shared guidance state, which may not
 * exist yet, so each entry point tests for a missing state or route and then returns 0. A network
 * route becomes current through AdoptCurrent, and the other functions then find it through
 * CurrentRoute.
 */
#include "guide/current_route.h"

#include <algorithm>

#include "guide/guidance.h"
#include "guide/route_object.h"
#include "modules/guide.h"

namespace guide {
namespace {

// Touching edges count as meeting: a box with greatest x 30 meets a view whose worldLeft is 30, if
// the y ranges also meet.
bool BoxMeetsRect(const int32_t box[4], const tagMEKMAPOBJECT& view) {
  // Boxes are (least x, greatest y, greatest x, least y).
  return box[0] <= view.worldRight && box[2] >= view.worldLeft && box[3] <= view.worldTop && box[1] >= view.worldBottom;
}

}  // namespace

tagMEKROUTE* CurrentRoute() { return State() != nullptr ? State()->Current() : nullptr; }
bool Guiding() { return State() != nullptr && State()->Guiding(); }

}  // namespace guide

int GUIDE_LoadNetGuideRoad(const tagMEKNETROUTE* record) {
  guide::Guidance* g = guide::State();
  if (g == nullptr) return 0;
  // Gives null while guiding, so a route being followed is not replaced.
  tagMEKROUTE* route = guide::NewRouteFromNet(record, g->Guiding());
  if (route == nullptr) return 0;
  g->AdoptCurrent(route);
  return 1;
}

int32_t GUIDE_GetDestinations(tagMEKBINDROAD** out) {
  tagMEKROUTE* route = guide::Guiding() ? guide::CurrentRoute() : nullptr;
  // Points into the route's own records, so the pointer must not outlive the route.
  if (out != nullptr) *out = route != nullptr ? route->journey : nullptr;
  return route != nullptr ? route->journeyCount : 0;
}

int GUIDE_UpdateTrafficInfo(tagMEKROUTE* route) {
  tagMEKROUTE* target = route != nullptr ? route : guide::CurrentRoute();
  if (target == nullptr) return 0;
  guide::RefreshRouteTraffic(target);
  return 1;
}

int32_t GUIDE_GetRouteRoadsInRect(uint32_t* meshes, uint16_t* roads, int32_t max, const tagMEKMAPOBJECT* view) {
  const tagMEKROUTE* route = guide::CurrentRoute();
  if (route == nullptr || route->planKind == guide::kStraightKind || route->points == nullptr || meshes == nullptr ||
      roads == nullptr || view == nullptr) {
    return 0;
  }
  int32_t n = 0;
  // Both arrays need room for max entries; roads past max are dropped in route order.
  for (int32_t i = 0; i < route->pointCount && n < max; ++i) {
    const tagMEKGUIDEPOINT& p = route->points[i];
    if (!guide::BoxMeetsRect(p.bound, *view)) continue;
    meshes[n] = p.meshNo;
    roads[n] = p.roadNo;
    ++n;
  }
  return n;
}
