// Test double of the module: records the calls of the engine core.
#include "mektest/double.h"
#include "modules/guide.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("GUIDE", {0, 1, 17, 20, 22, 23, 25, 30, 31, 32, 34, 36, 39, 45, 49, 50,
                                       58, 60, 71, 80, 81, 82, 83, 84, 90},
                             0);
tagMEKLOCINFO g_location{};
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] {
  g_params.Clear();
  g_location = tagMEKLOCINFO{};
}), true);
}  // namespace

namespace mektest {
const tagMEKLOCINFO& GuideLocation() { return g_location; }
}  // namespace mektest

int GUIDE_Init(const char* root) {
  mektest::Record(mektest::CallText("GUIDE_Init", {mektest::Text(root)}));
  return 1;
}
void GUIDE_Release() { mektest::Record("GUIDE_Release"); }
void GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) {
  mektest::Record("GUIDE_SetLocInfo");
  if (location != nullptr) g_location = *location;
}
int GUIDE_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t GUIDE_GetParam(uint32_t id) { return g_params.Get(id); }

namespace {
int g_reset_result = 1;
[[maybe_unused]] const bool g_reset_registered = (mektest::OnReset([] { g_reset_result = 1; }), true);
}  // namespace

namespace mektest {
int& GuideResetResult() { return g_reset_result; }
}  // namespace mektest

int GUIDE_UpdateTrafficInfo(tagMEKROUTE* route) {
  mektest::Record(mektest::CallText("GUIDE_UpdateTrafficInfo", {route == nullptr ? "null" : "route"}));
  return 1;
}
int GUIDE_ResetGuideState() {
  mektest::Record("GUIDE_ResetGuideState");
  return g_reset_result;
}
int GUIDE_GetSimulateRoute(tagMEKGUIDEPOINT** table, int32_t* count) {
  mektest::Record("GUIDE_GetSimulateRoute");
  *table = nullptr;
  *count = 42;
  return 1;
}
void GUIDE_StoreLocInfo(const tagMEKLOCINFO* location) {
  mektest::Record("GUIDE_StoreLocInfo");
  if (location != nullptr) g_location = *location;
}

namespace {
int32_t g_guide_road = 0;
[[maybe_unused]] const bool g_road_registered = (mektest::OnReset([] { g_guide_road = 0; }), true);
}  // namespace

namespace mektest {
int32_t& GuideRoadId() { return g_guide_road; }
}  // namespace mektest

int32_t GUIDE_GetCurGuideRoadId() { return g_guide_road; }

namespace {
mektest::GuidePlanCall g_last_plan;
bool g_create_fails = false;
int g_live_routes = 0;
[[maybe_unused]] const bool g_plan_registered = (mektest::OnReset([] {
  g_last_plan = mektest::GuidePlanCall{};
  g_create_fails = false;
}), true);
}  // namespace

namespace mektest {
const GuidePlanCall& GuideLastPlan() { return g_last_plan; }
bool& GuideCreateFails() { return g_create_fails; }
int GuideLiveRoutes() { return g_live_routes; }
}  // namespace mektest

tagMEKROUTE* GUIDE_CreatePlanRoute(const tagMEKBINDROAD* journey, int32_t count, int32_t option,
                                   const tagMEKPATHNODE* plan, int32_t kind) {
  mektest::Record(mektest::CallText("GUIDE_CreatePlanRoute", {std::to_string(count), std::to_string(kind)}));
  g_last_plan = mektest::GuidePlanCall{};
  for (const tagMEKPATHNODE* n = plan; n != nullptr; n = n->next) g_last_plan.nodes.push_back(*n);
  g_last_plan.journey.assign(journey, journey + count);
  g_last_plan.option = option;
  g_last_plan.kind = kind;
  if (g_create_fails) return nullptr;
  auto* route = new tagMEKROUTE{};
  route->journeyCount = count;
  for (int32_t i = 0; i < count && i < 7; ++i) route->journey[i] = journey[i];
  route->option = option;
  route->planKind = kind;
  ++g_live_routes;
  return route;
}

void GUIDE_FreeRoute(tagMEKROUTE* route) {
  if (route == nullptr) return;
  --g_live_routes;
  delete route;
}
