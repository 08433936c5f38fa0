// Test double of the module: records the calls of the engine core.
#include "mektest/double.h"
#include "modules/loc.h"
#include "recorder.h"

namespace {
tagMEKLOCINFO g_location{};
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] { g_location = tagMEKLOCINFO{}; }), true);
}  // namespace

namespace mektest {
tagMEKLOCINFO& Location() { return g_location; }
}  // namespace mektest

tagMEKLOCINFO* LOC_GetLocInfo(tagMEKLOCINFO* loc) {
  mektest::Record("LOC_GetLocInfo");
  if (loc != nullptr) *loc = g_location;
  return loc;
}
void LOC_UnInit() { mektest::Record("LOC_UnInit"); }
