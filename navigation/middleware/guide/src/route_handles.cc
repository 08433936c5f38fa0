// The route handle table.
#include "route_handles.h"

#include "guidemid/midguide_services.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace midguide {
namespace {

std::array<tagMEKROUTE*, kMaxRouteHandles> g_routes{};
int32_t g_next = 0;  // the slot the next new route takes

}  // namespace

int32_t RouteHandle(tagMEKROUTE* route) {
  if (route == nullptr) return 0;
  for (int32_t i = 0; i < kMaxRouteHandles; ++i) {
    if (g_routes[static_cast<std::size_t>(i)] == route) return i + 1;
  }
  const int32_t slot = g_next;
  g_routes[static_cast<std::size_t>(slot)] = route;
  g_next = (g_next + 1) % kMaxRouteHandles;
  return slot + 1;
}

tagMEKROUTE* RouteOfHandle(int32_t handle) {
  if (handle < 1 || handle > kMaxRouteHandles) return nullptr;
  return g_routes[static_cast<std::size_t>(handle - 1)];
}

void ForgetRouteHandle(tagMEKROUTE* route) {
  if (route == nullptr) return;
  std::replace(g_routes.begin(), g_routes.end(), route, static_cast<tagMEKROUTE*>(nullptr));
}

void ClearRouteHandles() {
  g_routes.fill(nullptr);
  g_next = 0;
}

}  // namespace midguide

tagMEKROUTE* MidGuide_RouteOfHandle(int32_t handle) { return midguide::RouteOfHandle(handle); }
