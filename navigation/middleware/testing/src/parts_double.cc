// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the GL flag, the theme, the night flag,
// the map part's start-up and view creation).
#include "calls.h"
#include "guidemid/mid_pending_parts.h"

namespace midtest {
namespace {

struct PartsState {
  int32_t glPath = 0;
  std::function<uint16_t(int32_t, int32_t)> colours = [](int32_t, int32_t) -> uint16_t { return 0; };
  std::function<int32_t(int32_t, int32_t)> widths = [](int32_t, int32_t) { return 0; };
  int32_t night = 0;
  int32_t mapStartup = 0;
  int32_t mapCreateView = 1;
  MidBitmap* mapViewFrame = nullptr;
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

int32_t& GlPath() { return PartsNow().glPath; }
std::function<uint16_t(int32_t, int32_t)>& ThemeColours() { return PartsNow().colours; }
std::function<int32_t(int32_t, int32_t)>& ThemeWidths() { return PartsNow().widths; }
int32_t& ViewNight() { return PartsNow().night; }
int32_t& MapStartupResult() { return PartsNow().mapStartup; }
int32_t& MapCreateViewResult() { return PartsNow().mapCreateView; }
MidBitmap* MapViewFrame() { return PartsNow().mapViewFrame; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

int32_t MidView_IsGlPath(void) { return PartsNow().glPath; }
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot) { return PartsNow().colours(themeClass, slot); }
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot) { return PartsNow().widths(themeClass, slot); }
int32_t MidView_IsNight(void) { return PartsNow().night; }
int32_t QZMID_SetShowPOIName(int32_t flag) {
  RecordCall("QZMID_SetShowPOIName", flag);
  return 0;
}
int32_t QZMIDMap_Startup(void) {
  RecordCall("QZMIDMap_Startup");
  return PartsNow().mapStartup;
}
void MidMap_Cleanup(void) { RecordCall("MidMap_Cleanup"); }
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame) {
  RecordCall("MidMap_CreateView", hostValue);
  PartsNow().mapViewFrame = frame;
  return PartsNow().mapCreateView;
}
int32_t QZMID_SetFreeCamera(int32_t on) {
  RecordCall("QZMID_SetFreeCamera", on);
  return 0;
}
void MidGuide_MarkRoadListDirty(void) { RecordCall("MidGuide_MarkRoadListDirty"); }
void MidSafe_PlayAlertSound(void) { RecordCall("MidSafe_PlayAlertSound"); }
void MidTmcPrompt_Announce(void) { RecordCall("MidTmcPrompt_Announce"); }
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) { RecordCall("MidJourney_SetStartBinding"); }
void MidLoc_CallCrossArea(int32_t code) { RecordCall("MidLoc_CallCrossArea", code); }

}  // extern "C"
