// Test double of the module: records the calls of the engine core.
#include <string>

#include "modules/poi.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("POI", {34, 40, 68, 72, 73, 74, 75}, -1);
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_params.Clear(); }), true);
}  // namespace

int POI_Init(const char* poiRoot, const char* userFolder, int32_t a, int32_t b, int32_t c) {
  mektest::Record(mektest::CallText("POI_Init", {mektest::Text(poiRoot), mektest::Text(userFolder),
                                                 std::to_string(a), std::to_string(b),
                                                 std::to_string(c)}));
  return 1;
}
void POI_Uninit() { mektest::Record("POI_Uninit"); }
int POI_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t POI_GetParam(uint32_t id) { return g_params.Get(id); }

int POI_GetIndexVersion(const char* root, tagMEKVERSION* version) {
  mektest::Record(mektest::CallText("POI_GetIndexVersion", {mektest::Text(root)}));
  *version = tagMEKVERSION{};
  return 1;
}

// No dictionary and no admin areas: the map module's texts fall back to
// their defaults.
size_t POI_GetTextByIndex(const uint16_t*, int, char* out, int len) {
  if (out != nullptr && len > 0) out[0] = '\0';
  return 0;
}
int POI_GetAdareaInfoEx(int32_t, tagMEKADAREA* out) {
  if (out != nullptr) *out = tagMEKADAREA{};
  return 0;
}
