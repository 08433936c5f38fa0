// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the theme, the night flag, the
// resource version).
#include "calls.h"
#include "guidemid/mid_pending_parts.h"
#include "navi/mek_version_records.h"

namespace midtest {
namespace {

struct PartsState {
  std::function<uint16_t(int32_t, int32_t)> colours = [](int32_t, int32_t) -> uint16_t { return 0; };
  std::function<int32_t(int32_t, int32_t)> widths = [](int32_t, int32_t) { return 0; };
  int32_t night = 0;
  tagMEKVERSION resourceVersion{};
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

std::function<uint16_t(int32_t, int32_t)>& ThemeColours() { return PartsNow().colours; }
std::function<int32_t(int32_t, int32_t)>& ThemeWidths() { return PartsNow().widths; }
int32_t& ViewNight() { return PartsNow().night; }
tagMEKVERSION& ResourceVersion() { return PartsNow().resourceVersion; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

uint16_t MidView_GetColor(int32_t themeClass, int32_t slot) { return PartsNow().colours(themeClass, slot); }
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot) { return PartsNow().widths(themeClass, slot); }
int32_t MidView_IsNight(void) { return PartsNow().night; }
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version) {
  RecordCall("QZMID_GetResourceVersion", path);
  *version = PartsNow().resourceVersion;
  return 0;
}
void MidSafe_SetSystemParam(int32_t id, int32_t value) { RecordCall("MidSafe_SetSystemParam", id, value); }
void MidView_ResetOverlayState(void) { RecordCall("MidView_ResetOverlayState"); }
void MidIcon_ResetState(void) { RecordCall("MidIcon_ResetState"); }
int32_t QZMID_SetFreeCamera(int32_t on) {
  RecordCall("QZMID_SetFreeCamera", on);
  return 0;
}
void MidGuide_MarkRoadListDirty(void) { RecordCall("MidGuide_MarkRoadListDirty"); }
void MidProbe_EnableList(int32_t enable) { RecordCall("MidProbe_EnableList", enable); }
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) { RecordCall("MidJourney_SetStartBinding"); }
void MidLoc_CallCrossArea(int32_t code) { RecordCall("MidLoc_CallCrossArea", code); }

}  // extern "C"
