// Route objects of the map engine are pointers; the host holds 32-bit
// handles. The table gives each route it meets a small handle (from 1) and
// keeps it while the route lives: a handle is taken again only after its
// route was freed (ForgetRouteHandle), and new handles go round the table,
// so a handle just let go is the last to be taken again. With every handle
// naming a live route, a new route gets none (0).
#pragma once

#include <stdint.h>

struct tagMEKROUTE;

namespace midguide {

inline constexpr int32_t kMaxRouteHandles = 64;

// The handle of a route, a new one when it has none (0 for null, or when
// every handle names a live route).
int32_t RouteHandle(tagMEKROUTE* route);
// New handles for the routes of one plan, consecutive (the host reaches a
// plan's alternatives from its first handle): the first, or 0 when no run of
// count free handles is left. A route's earlier handle is let go (its
// address was freed and taken again).
int32_t NewRouteHandles(tagMEKROUTE* const* routes, int32_t count);
// The route of a handle, or null.
tagMEKROUTE* RouteOfHandle(int32_t handle);
// The route's handle names nothing from now on (the route was freed).
void ForgetRouteHandle(tagMEKROUTE* route);
void ClearRouteHandles();

}  // namespace midguide
