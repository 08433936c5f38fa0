// Test double of the module: records the calls of the engine core.
#include "comm/last_error.h"
#include "mektest/double.h"
#include "modules/map.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("MAP", {0, 1, 11, 12, 14, 15, 16, 33, 34, 40, 41, 66, 68, 78, 87, 89},
                             255);
uint32_t g_init_error = 0;
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] {
  g_params.Clear();
  g_init_error = 0;
}), true);
}  // namespace

namespace mektest {
uint32_t& MapInitError() { return g_init_error; }
}  // namespace mektest

int MAP_Init(const char* root) {
  mektest::Record(mektest::CallText("MAP_Init", {mektest::Text(root)}));
  if (g_init_error == 0) return 1;
  COMM_SetLastError(g_init_error);
  return 0;
}
int MAP_Release() {
  mektest::Record("MAP_Release");
  return 1;
}
int MAP_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t MAP_GetParam(uint32_t id) { return g_params.Get(id); }

namespace {
// A box standing for the special area of the country test.
constexpr int32_t kSpecialWest = 119000000, kSpecialEast = 122500000;
constexpr int32_t kSpecialSouth = 21500000, kSpecialNorth = 25500000;
}  // namespace

int MAP_GetCountryAreaCode(int32_t x, int32_t y) {
  return x >= kSpecialWest && x <= kSpecialEast && y >= kSpecialSouth && y <= kSpecialNorth ? 1 : 0;
}
