// Test double of the module: records the calls of the engine core.
#include <map>
#include <string>
#include <tuple>

#include "mektest/double.h"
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

namespace {
// Keyed by level, mesh and link together, so a state set at level 0 is not found when the same
// link is asked for at level 1.
std::map<std::tuple<int, int32_t, int32_t>, int32_t> g_states;
[[maybe_unused]] const bool g_states_registered = (mektest::OnReset([] { g_states.clear(); }), true);
}  // namespace

namespace mektest {
void SetTrafficState(int level, int32_t meshNo, int32_t linkNo, int32_t state) {
  g_states[{level, meshNo, linkNo}] = state;
}
}  // namespace mektest

// The output is written before the lookup, so a miss returns 0 and also overwrites whatever the
// caller's variable held from an earlier query.
int RTIC_GetLinkTrafficState(int level, int32_t meshNo, int32_t linkNo, int32_t* state) {
  *state = kMekTrafficStateNone;
  if (g_states.empty()) return 0;
  auto it = g_states.find({level, meshNo, linkNo});
  if (it == g_states.end()) return 0;
  *state = it->second;
  return 1;
}

namespace {
int g_store_result = 1;
[[maybe_unused]] const bool g_store_registered = (mektest::OnReset([] { g_store_result = 1; }), true);
}  // namespace

namespace mektest {
// Returns a reference, so a test assigns through it to choose what RTIC_SetTrafficEvent answers;
// the answer stays until the next assignment or until Reset puts 1 back.
int& TrafficStoreResult() { return g_store_result; }
}  // namespace mektest

// Only the count reaches the log; content is not read.
int RTIC_SetTrafficEvent(const TrafficContent* content, int32_t count) {
  mektest::Record(mektest::CallText("RTIC_SetTrafficEvent", {std::to_string(count)}));
  return g_store_result;
}
