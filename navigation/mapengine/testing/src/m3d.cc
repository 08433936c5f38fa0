// Test double of the module: records the calls of the engine core.
#include <string>

#include "mektest/double.h"
#include "modules/m3d.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("M3D", {7, 65, 67, 70, 78, 79}, 255);
int32_t g_indexed_mesh = 0;
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] {
  g_params.Clear();
  g_indexed_mesh = 0;
}), true);
}  // namespace

namespace mektest {
int32_t& M3DIndexedMesh() { return g_indexed_mesh; }
}  // namespace mektest

int M3D_Init(const char* root, int32_t detailSet) {
  mektest::Record(mektest::CallText("M3D_Init", {mektest::Text(root), std::to_string(detailSet)}));
  return 1;
}
void M3D_Release() { mektest::Record("M3D_Release"); }
int M3D_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t M3D_GetParam(uint32_t id) { return g_params.Get(id); }

const char* M3D_GetDetailDirName() { return "d1/"; }

int M3D_GetMeshIndexInfo(int32_t mesh, uint8_t* info) {
  constexpr int kInfoBytes = 108;
  if (mesh == 0 || mesh != g_indexed_mesh) return 0;
  for (int i = 0; i < kInfoBytes; ++i) info[i] = static_cast<uint8_t>(i);
  return 1;
}

// The 3D data of the double covers no view.
int M3D_HasViewData(const tagMEKMAPOBJECT*) { return 0; }
