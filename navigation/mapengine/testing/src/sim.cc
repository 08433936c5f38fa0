// Test double of the module: records the calls of the engine core.
#include <string>

#include "modules/sim.h"
#include "recorder.h"

namespace {
constexpr uint32_t kSimulatingFlag = 18;  // read-only: set accepts it and changes nothing
mektest::ParamStore g_params("SIM", {24}, 0);
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_params.Clear(); }), true);
}  // namespace

int SIM_Init() {
  mektest::Record("SIM_Init");
  return 1;
}
void SIM_Release() { mektest::Record("SIM_Release"); }
int SIM_SetParam(uint32_t id, intptr_t value) {
  if (id != kSimulatingFlag) return g_params.Set(id, value);
  mektest::Record(mektest::CallText("SIM_SetParam", {std::to_string(id), std::to_string(value)}));
  return 1;
}
intptr_t SIM_GetParam(uint32_t id) { return g_params.Get(id); }

int SIM_StartSimulate(tagMEKGUIDEPOINT*, int32_t count) {
  mektest::Record(mektest::CallText("SIM_StartSimulate", {std::to_string(count)}));
  return 1;
}
int SIM_EndSimulate() {
  mektest::Record("SIM_EndSimulate");
  return 1;
}
