// Test double of the module: records the calls of the engine core.
#include <string>

#include <vector>

#include "mektest/double.h"
#include "modules/icon.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("ICON", {12, 13}, 255);
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_params.Clear(); }), true);
}  // namespace

int ICON_Init(const char* root, int32_t resourceSet) {
  mektest::Record(mektest::CallText("ICON_Init", {mektest::Text(root), std::to_string(resourceSet)}));
  return 1;
}
void ICON_Release() { mektest::Record("ICON_Release"); }
int ICON_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t ICON_GetParam(uint32_t id) { return g_params.Get(id); }

namespace {
std::vector<tagMEKLOGOTYPE> g_logos;
[[maybe_unused]] const bool g_logos_registered = (mektest::OnReset([] { g_logos.clear(); }), true);
}  // namespace

namespace mektest {
std::vector<tagMEKLOGOTYPE>& LogoTable() { return g_logos; }
}  // namespace mektest

int ICON_GetLogoTable(const tagMEKLOGOTYPE** table) {
  if (table == nullptr || g_logos.empty()) return 0;
  *table = g_logos.data();
  return static_cast<int>(g_logos.size());
}

// The resource folder of a 480-pixel display.
const char* ICON_GetResDirName() { return "r480/"; }
