#include "guide/current_route.h"

#include <algorithm>

#include "guide/route_object.h"
#include "modules/guide.h"

namespace guide {
namespace {

tagMEKROUTE* g_current = nullptr;
bool g_guiding = false;

bool BoxMeetsRect(const int32_t box[4], const tagMEKMAPOBJECT& view) {
  // Boxes are (least x, greatest y, greatest x, least y).
  return box[0] <= view.worldRight && box[2] >= view.worldLeft && box[3] <= view.worldTop && box[1] >= view.worldBottom;
}

}  // namespace

tagMEKROUTE* CurrentRoute() { return g_current; }
bool Guiding() { return g_guiding; }

tagMEKROUTE* LeaveGuidance() {
  tagMEKROUTE* route = g_current;
  g_current = nullptr;
  g_guiding = false;
  return route;
}

}  // namespace guide

int GUIDE_LoadNetGuideRoad(const tagMEKNETROUTE* record) {
  tagMEKROUTE* route = guide::NewRouteFromNet(record, guide::g_guiding);
  if (route == nullptr) return 0;
  guide::g_current = route;
  guide::g_guiding = true;
  return 1;
}

int32_t GUIDE_GetDestinations(tagMEKBINDROAD** out) {
  tagMEKROUTE* route = guide::g_current;  // current only while guiding
  if (out != nullptr) *out = route != nullptr ? route->journey : nullptr;
  return route != nullptr ? route->journeyCount : 0;
}

int GUIDE_UpdateTrafficInfo(tagMEKROUTE* route) {
  tagMEKROUTE* target = route != nullptr ? route : guide::g_current;
  if (target == nullptr) return 0;
  guide::RefreshRouteTraffic(target);
  return 1;
}

int32_t GUIDE_GetRouteRoadsInRect(uint32_t* meshes, uint16_t* roads, int32_t max, const tagMEKMAPOBJECT* view) {
  const tagMEKROUTE* route = guide::g_current;
  if (route == nullptr || route->planKind == guide::kStraightKind || route->points == nullptr || meshes == nullptr ||
      roads == nullptr || view == nullptr) {
    return 0;
  }
  int32_t n = 0;
  for (int32_t i = 0; i < route->pointCount && n < max; ++i) {
    const tagMEKGUIDEPOINT& p = route->points[i];
    if (!guide::BoxMeetsRect(p.bound, *view)) continue;
    meshes[n] = p.meshNo;
    roads[n] = p.roadNo;
    ++n;
  }
  return n;
}
