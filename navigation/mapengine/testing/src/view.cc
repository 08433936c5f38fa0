// Test double of the module: records the calls of the engine core.
#include <cmath>

#include "mektest/double.h"
#include "modules/view.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("VIEW", {0, 3, 4, 5, 6, 8, 9, 10, 39, 61, 63, 64, 85, 86}, 255);
tagMEKMAPOBJECT g_main{};
double g_horizontal_scale = 1.0;
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] {
  g_params.Clear();
  g_main = tagMEKMAPOBJECT{};
  g_horizontal_scale = 1.0;
}), true);
}  // namespace

namespace mektest {
double& HorizontalScale() { return g_horizontal_scale; }
}  // namespace mektest

int VIEW_Init() {
  mektest::Record("VIEW_Init");
  return 1;
}
void VIEW_Release() { mektest::Record("VIEW_Release"); }
int VIEW_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t VIEW_GetParam(uint32_t id) { return g_params.Get(id); }
tagMEKMAPOBJECT* VIEW_GetMainMapObject() { return &g_main; }
double VIEW_GetHorizontalScale() { return g_horizontal_scale; }
double VIEW_FastSqrt(int n) { return n > 0 ? std::sqrt(double(n)) : 0.0; }
