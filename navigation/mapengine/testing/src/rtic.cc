// Test double of the module: records the calls of the engine core.
#include "modules/rtic.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("RTIC", {19, 42, 69}, 255);
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_params.Clear(); }), true);
}  // namespace

int RTIC_Init(const char* root) {
  mektest::Record(mektest::CallText("RTIC_Init", {mektest::Text(root)}));
  return 1;
}
int RTIC_TrafficFinal() {
  mektest::Record("RTIC_TrafficFinal");
  return 1;
}
int RTIC_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t RTIC_GetParam(uint32_t id) { return g_params.Get(id); }
