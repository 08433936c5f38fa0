// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the GL flag, the theme, the night flag,
// the resource version, the map part's start-up and view creation).
#include "calls.h"
#include "guidemid/mid_pending_parts.h"
#include "navi/mek_version_records.h"

namespace midtest {
namespace {

struct PartsState {
  int32_t glPath = 0;
  std::function<uint16_t(int32_t, int32_t)> colours = [](int32_t, int32_t) -> uint16_t { return 0; };
  std::function<int32_t(int32_t, int32_t)> widths = [](int32_t, int32_t) { return 0; };
  int32_t night = 0;
  tagMEKVERSION resourceVersion{};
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
tagMEKVERSION& ResourceVersion() { return PartsNow().resourceVersion; }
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
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version) {
  RecordCall("QZMID_GetResourceVersion", path);
  *version = PartsNow().resourceVersion;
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
void MidProbe_EnableList(int32_t enable) { RecordCall("MidProbe_EnableList", enable); }
void MidLoc_CallCrossArea(int32_t code) { RecordCall("MidLoc_CallCrossArea", code); }

}  // extern "C"
