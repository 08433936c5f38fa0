// Test double of the module: records the calls of the engine core.
#include <string>
#include <vector>

#include "mektest/double.h"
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

namespace {
constexpr size_t kTempAvoidCapacity = 20;
// g_avoid is filled by tests through the reference from AvoidList, g_temp_avoid by
// USER_AddTempAvoidInfo.
std::vector<tagMEKAVOIDINFO> g_avoid;
std::vector<tagMEKAVOIDINFO> g_temp_avoid;
[[maybe_unused]] const bool g_avoid_registered = (mektest::OnReset([] {
  g_avoid.clear();
  g_temp_avoid.clear();
}), true);
}  // namespace

namespace mektest {
std::vector<tagMEKAVOIDINFO>& AvoidList() { return g_avoid; }
const std::vector<tagMEKAVOIDINFO>& TempAvoidList() { return g_temp_avoid; }
}  // namespace mektest

// Hands out g_avoid's own storage, not a copy, so the pointer holds only until the vector
// reallocates or is cleared. The mode is range-checked and then ignored: 0 and 1 give the same
// list. A refused call leaves *table as it was.
int USER_GetAllAvoidInfo(tagMEKAVOIDINFO** table, int mode) {
  if (table == nullptr || mode < 0 || mode >= 2) return 0;
  *table = g_avoid.empty() ? nullptr : g_avoid.data();
  return static_cast<int>(g_avoid.size());
}

int USER_AddTempAvoidInfo(tagMEKAVOIDINFO info) {
  mektest::Record(mektest::CallText("USER_AddTempAvoidInfo", {std::to_string(info.meshNo),
                                                              std::to_string(info.roadNo)}));
  // Capacity is tested before the duplicate search, so with 20 roads held even a road already in
  // the list answers 0.
  if (info.exclusion != 0 || g_temp_avoid.size() >= kTempAvoidCapacity) return 0;
  for (const tagMEKAVOIDINFO& held : g_temp_avoid) {
    // A road already held counts as success, but adds no second entry.
    if (held.meshNo == info.meshNo && held.roadNo == info.roadNo) return 1;
  }
  g_temp_avoid.push_back(info);
  return 1;
}

// Searches the AvoidList entries alone; temporary roads do not affect the answer.
int USER_CheckAvoidRoad(int32_t meshNo, int32_t roadNo) {
  for (const tagMEKAVOIDINFO& a : g_avoid) {
    if (a.meshNo == meshNo && a.roadNo == roadNo) return 1;
  }
  return 0;
}
