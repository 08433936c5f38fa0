// Test double of the module: records the calls of the engine core.
#include <string>

#include "modules/m3d.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("M3D", {7, 65, 67, 70, 78, 79}, 255);
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_params.Clear(); }), true);
}  // namespace

int M3D_Init(const char* root, int32_t detailSet) {
  mektest::Record(mektest::CallText("M3D_Init", {mektest::Text(root), std::to_string(detailSet)}));
  return 1;
}
void M3D_Release() { mektest::Record("M3D_Release"); }
int M3D_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t M3D_GetParam(uint32_t id) { return g_params.Get(id); }

const char* M3D_GetDetailDirName() { return "d1/"; }
