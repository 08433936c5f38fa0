// The planned routes not yet kept and their freeing through the engine's
// slots; the handles of the routes the engine freed itself.
#include "planned_routes.h"

#include <algorithm>
#include <vector>

#include "guidance_state.h"
#include "mapengine/mapengine_guide.h"
#include "route_handles.h"

namespace midguide {
namespace {

std::vector<tagMEKROUTE*> g_unkept;

tagMEKROUTE* CurrentRoute() { return reinterpret_cast<tagMEKROUTE*>(MEK_GetCurrentGuideRoute()); }

// A freed route's handle names nothing, and a road list cached from it is
// fetched again (a new route may take its address).
void Forget(tagMEKROUTE* route) {
  ForgetRouteHandle(route);
  GuidanceState& guidance = Guidance();
  if (guidance.roadsRoute == route) guidance.roadsDirty = true;
}

bool InSlot(tagMEKROUTE* route) {
  const SlotRoutes slots = TakeSlotRoutes();
  return std::find(slots.routes, slots.routes + slots.count, route) != slots.routes + slots.count;
}

// The engine frees a route it deletes from a slot. With every slot taken the
// last slot's route steps out for the moment and comes back to its place.
bool FreeThroughSlot(tagMEKROUTE* route) {
  if (MEK_AddGuideRoute(route) == 1) return MEK_DelGuideRoute(route) == 1;
  const SlotRoutes slots = TakeSlotRoutes();
  if (slots.count < 1) return false;
  tagMEKROUTE* last = slots.routes[slots.count - 1];
  if (last == CurrentRoute() || MEK_RemoveGuideRoute(last) != 1) return false;
  const bool freed = MEK_AddGuideRoute(route) == 1 && MEK_DelGuideRoute(route) == 1;
  MEK_AddGuideRoute(last);
  return freed;
}

}  // namespace

SlotRoutes TakeSlotRoutes() {
  SlotRoutes slots{};
  slots.count = std::clamp(MEK_GetGuideRouteList(slots.routes, kGuideRouteSlots), 0, kGuideRouteSlots);
  return slots;
}

void ForgetFreedRoutes(const SlotRoutes& before) {
  tagMEKROUTE* current = CurrentRoute();
  for (int32_t i = 0; i < before.count; ++i) {
    tagMEKROUTE* route = before.routes[i];
    if (route != current && !InSlot(route)) Forget(route);
  }
}

void ReserveTracking(int32_t routes) { g_unkept.reserve(g_unkept.size() + static_cast<size_t>(std::max(routes, 0))); }

// Within the room ReserveTracking made: never allocates, never throws.
void TrackPlannedRoute(tagMEKROUTE* route) {
  if (route == nullptr || std::find(g_unkept.begin(), g_unkept.end(), route) != g_unkept.end()) return;
  g_unkept.push_back(route);
}

void RouteKept(tagMEKROUTE* route) { g_unkept.erase(std::remove(g_unkept.begin(), g_unkept.end(), route), g_unkept.end()); }

void FreeUnkeptRoutes() {
  tagMEKROUTE* current = CurrentRoute();
  auto done = [current](tagMEKROUTE* route) {
    if (route == current) return false;
    if (InSlot(route)) return true;
    if (!FreeThroughSlot(route)) return false;
    Forget(route);
    return true;
  };
  g_unkept.erase(std::remove_if(g_unkept.begin(), g_unkept.end(), done), g_unkept.end());
}

void DropRoute(tagMEKROUTE* route) {
  if (route == nullptr || route == CurrentRoute()) return;
  if (FreeThroughSlot(route)) {
    RouteKept(route);
    Forget(route);
  } else {
    TrackPlannedRoute(route);
  }
}

}  // namespace midguide
