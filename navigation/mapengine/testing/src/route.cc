// Test double of the module: records the calls of the engine core.
#include <string>

#include "modules/route.h"
#include "recorder.h"

namespace {
// The route setter returns 0 for every id; its getter cannot read 48.
mektest::ParamStore g_params("ROUTE", {21, 37, 46, 47, 59}, -1, 0);
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_params.Clear(); }), true);
}  // namespace

int ROUTE_Init(const char* root, uint16_t dataVersion) {
  mektest::Record(mektest::CallText("ROUTE_Init", {mektest::Text(root), std::to_string(dataVersion)}));
  return 1;
}
void ROUTE_Release() { mektest::Record("ROUTE_Release"); }
int ROUTE_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t ROUTE_GetParam(uint32_t id) { return g_params.Get(id); }

// Every map road has route positions made from its mesh and index: level 1
// is mesh x 10 + index, level 2 its negative.
int ROUTE_GetRouteRoadId(int32_t meshNo, int32_t roadIndex, int32_t* level1, int32_t* level2) {
  mektest::Record(mektest::CallText("ROUTE_GetRouteRoadId", {std::to_string(meshNo), std::to_string(roadIndex)}));
  *level1 = meshNo * 10 + roadIndex;
  *level2 = -*level1;
  return 1;
}
