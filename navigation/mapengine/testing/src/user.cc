// Test double of the module: records the calls of the engine core.
#include "modules/user.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("USER", {26, 27, 28, 29, 43, 44, 76, 88}, 255);
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_params.Clear(); }), true);
}  // namespace

int USER_Init(const char* userFolder) {
  mektest::Record(mektest::CallText("USER_Init", {mektest::Text(userFolder)}));
  return 1;
}
int USER_Release() {
  mektest::Record("USER_Release");
  return 1;
}
int USER_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t USER_GetParam(uint32_t id) { return g_params.Get(id); }
