// Alternative routes: one route object per plan kind 0-3 that parameter 48
// leaves in, over the same journey points.
#include <algorithm>
#include <new>

#include "comm/last_error.h"
#include "exportguard/export_guard.h"
#include "guide/route_object.h"
#include "mapengine/mapengine_route.h"
#include "route/errors.h"
#include "route/plan.h"

namespace route {
namespace {

constexpr int kAlternativeKinds = 4;

}  // namespace

intptr_t PlanMultiRoute(RouteModule& module, JourneyPoints& points, const std::vector<AvoidEntry>& avoid,
                        ProgressCallback callback, tagMEKROUTE* out[4]) {
  // SearchLegs only ORs bits into these flags and ROUTE_HasAvoidRoad reads them later, so bits
  // left by an earlier plan must go first.
  std::fill(std::begin(module.usedAvoid), std::end(module.usedAvoid), 0u);
  std::vector<int> kinds;
  for (int kind = 0; kind < kAlternativeKinds; ++kind) {
    if (!module.excluded[kind]) kinds.push_back(kind);
  }
  KindPlans plans;
  intptr_t failure = 0;
  // One walk serves all the kinds left in; the first leg that fails for one kind ends the whole
  // request with that kind's code.
  if (!SearchLegs(module, points, kinds, avoid, callback, false, &plans, &failure)) return failure;
  if (HasZeroLink(plans)) return kZeroLink;
  const tagMEKPATHNODE* heads[kAlternativeKinds] = {};
  int32_t words[kAlternativeKinds * kJourneySlots] = {};
  bool avoided[kAlternativeKinds] = {};
  for (int kind = 0; kind < kAlternativeKinds; ++kind) {
    KindPlan& plan = plans[static_cast<size_t>(kind)];
    // A kind left out keeps a null head.
    if (!plan.found || plan.nodes.empty()) continue;
    // The links point into the plan's own vector, so it must not grow from here on; plans outlives
    // the call that reads them.
    for (size_t i = 0; i + 1 < plan.nodes.size(); ++i) plan.nodes[i].next = &plan.nodes[i + 1];
    heads[kind] = plan.nodes.data();
    // Each kind's search rewrites the shared slots, so its own words are kept apart, one row per
    // kind: kind 2 starts at 2 * kJourneySlots.
    std::copy(std::begin(plan.slotWords), std::end(plan.slotWords), words + kind * kJourneySlots);
    avoided[kind] = module.usedAvoid[kind] != 0;
  }
  const int made = guide::CreatePlanRoutes(module.root, points.slots, kJourneySlots, heads, words, avoided, out);
  if (made == 0) {
    COMM_SetLastError(kErrRouteObject);
    return kNeighbourLoad;
  }
  return made;
}

}  // namespace route

intptr_t ROUTE_GetMultiRoutePlan(const tagMEKROUTEREQUEST* request, tagMEKROUTE* routes[4]) {
  route::RouteModule* m = route::Module();
  if (m == nullptr || routes == nullptr) return 0;
  // Cleared before any step can fail, so an early return leaves null routes.
  std::fill(routes, routes + 4, nullptr);
  route::JourneyPoints points;
  std::vector<route::AvoidEntry> avoid;
  intptr_t result = 0;
  try {
    if (!route::PrepareRequest(*m, request, &points, &avoid, &result, true)) return result;
    return route::PlanMultiRoute(*m, points, avoid, request->progress, routes);
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(route::kErrMemory);
    return 0;
  }
}

intptr_t MEK_GetMultiRoutePlan(const tagMEKROUTEREQUEST* request, tagMEKROUTE* routes[4]) try {
  return ROUTE_GetMultiRoutePlan(request, routes);
} EXPORT_GUARD(0)
