// The route handle table.
#include "route_handles.h"

#include "guidemid/midguide_services.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace midguide {
namespace {

std::array<tagMEKROUTE*, kMaxRouteHandles> g_routes{};
int32_t g_next = 0;  // where the search for free handles starts

// The first slot of a run of count free slots, from g_next round the table
// (a run does not wrap: its handles must be consecutive); -1 when none.
int32_t FreeRun(int32_t count) {
  for (int32_t tried = 0; tried < kMaxRouteHandles; ++tried) {
    const int32_t first = (g_next + tried) % kMaxRouteHandles;
    if (first + count > kMaxRouteHandles) continue;
    const auto begin = g_routes.begin() + first;
    if (std::all_of(begin, begin + count, [](const tagMEKROUTE* r) { return r == nullptr; })) return first;
  }
  return -1;
}

}  // namespace

int32_t RouteHandle(tagMEKROUTE* route) {
  if (route == nullptr) return 0;
  const auto found = std::find(g_routes.begin(), g_routes.end(), route);
  if (found != g_routes.end()) return static_cast<int32_t>(found - g_routes.begin()) + 1;
  return NewRouteHandles(&route, 1);
}

int32_t NewRouteHandles(tagMEKROUTE* const* routes, int32_t count) {
  if (routes == nullptr || count < 1 || count > kMaxRouteHandles) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (routes[i] == nullptr) return 0;
  }
  for (int32_t i = 0; i < count; ++i) ForgetRouteHandle(routes[i]);
  const int32_t first = FreeRun(count);
  if (first < 0) return 0;
  std::copy(routes, routes + count, g_routes.begin() + first);
  g_next = (first + count) % kMaxRouteHandles;
  return first + 1;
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
