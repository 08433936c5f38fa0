// Routes a calculation made belong to the middleware until the engine holds
// them: the engine frees only the routes in its guide route slots. A route
// enters a slot when the host keeps it (QZMID_AddGuideRoute) or when guidance
// on it is confirmed. A route never kept (an alternative the host passed
// over, a plan it dropped) is freed when a new calculation starts and at
// clean-up; its handle then names nothing. Clearing the guide routes leaves
// it: the turn-by-turn items stop guidance between calculating a route and
// keeping it. The route guidance runs on is never freed here.
//
// The engine also frees slot routes itself (a route deleted, the slots
// cleared, the guided route confirmed); the handles of the routes it freed
// must then name nothing, or a host asking with an old handle would reach
// freed memory.
#pragma once

#include <stdint.h>

struct tagMEKROUTE;

namespace midguide {

inline constexpr int32_t kGuideRouteSlots = 6;

struct SlotRoutes {
  tagMEKROUTE* routes[kGuideRouteSlots];
  int32_t count;
};
// The slots before an engine call that may free some of their routes.
SlotRoutes TakeSlotRoutes();
// The routes of the snapshot that left the slots and are not guided were
// freed by the engine: their handles name nothing from now on.
void ForgetFreedRoutes(const SlotRoutes& before);

// Room for this many more routes to be tracked, made before the engine makes
// them (std::bad_alloc with nothing made yet): a route that could not be
// tracked would be freed by no one.
void ReserveTracking(int32_t routes);
// The route is the middleware's until the engine's slots keep it; within the
// room reserved.
void TrackPlannedRoute(tagMEKROUTE* route);
// The engine's slots hold the route now.
void RouteKept(tagMEKROUTE* route);
void FreeUnkeptRoutes();
// A route the engine refused to keep: freed now where a slot can be lent
// for it, else with the other unkept routes (tracked within the room
// reserved before the route was made).
void DropRoute(tagMEKROUTE* route);

}  // namespace midguide
