// Route objects of the map engine are pointers; the host holds 32-bit
// handles. The table gives each route it meets a small handle (from 1) and
// keeps it until clean-up; after kMaxRouteHandles routes the oldest handle
// is taken over, so a handle that old no longer names its route.
#pragma once

#include <stdint.h>

struct tagMEKROUTE;

namespace midguide {

inline constexpr int32_t kMaxRouteHandles = 64;

// The handle of a route (0 for null).
int32_t RouteHandle(tagMEKROUTE* route);
// The route of a handle, or null.
tagMEKROUTE* RouteOfHandle(int32_t handle);
// The route's handle names nothing from now on (the route was freed).
void ForgetRouteHandle(tagMEKROUTE* route);
void ClearRouteHandles();

}  // namespace midguide
