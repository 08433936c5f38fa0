// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the GL flag, the theme, the night flag,
// the resource version, the map part's start-up and view creation).
#include <algorithm>
#include <cstdio>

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
  int32_t trafficEvents = 0;
  std::vector<int32_t> crossViews;
  std::string roadName;
  int32_t demoOffset = 0;
  std::deque<SafetyAlert> cameraAlerts;
  std::deque<SafetyAlert> userAlerts;
  MidPlayWaveFun playWave = nullptr;
  MidSpeechTextFun speechText = nullptr;
};

int32_t TakeAlert(std::deque<SafetyAlert>& alerts, char* text, int32_t* value, int32_t* kind, int32_t* second,
                  int32_t* third, int32_t* play) {
  if (alerts.empty()) return 1;
  const SafetyAlert alert = alerts.front();
  alerts.pop_front();
  std::snprintf(text, kMidAlertTextSize, "%s", alert.text.c_str());
  *value = *second = *third = 0;
  *kind = alert.kind;
  *play = alert.play;
  return 0;
}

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
int32_t& TrafficEventCount() { return PartsNow().trafficEvents; }
std::vector<int32_t>& CrossViews() { return PartsNow().crossViews; }
std::string& GuideRoadName() { return PartsNow().roadName; }
int32_t& DemoVerticalOffset() { return PartsNow().demoOffset; }
std::deque<SafetyAlert>& CameraAlerts() { return PartsNow().cameraAlerts; }
std::deque<SafetyAlert>& UserAlerts() { return PartsNow().userAlerts; }
MidPlayWaveFun& PlayWaveCallback() { return PartsNow().playWave; }
MidSpeechTextFun& SpeechTextCallback() { return PartsNow().speechText; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;
using midtest::TakeAlert;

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
void MidGuide_MarkRoadListDirty(void) { RecordCall("MidGuide_MarkRoadListDirty"); }
void MidProbe_EnableList(int32_t enable) { RecordCall("MidProbe_EnableList", enable); }
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) { RecordCall("MidJourney_SetStartBinding"); }
void MidJourney_ClearStartPoint(void) { RecordCall("MidJourney_ClearStartPoint"); }
void MidLoc_CallCrossArea(int32_t code) { RecordCall("MidLoc_CallCrossArea", code); }
int32_t MidTmc_GetEventCount(void) { return PartsNow().trafficEvents; }
int32_t MidGuide_HasCrossView(int32_t index) {
  const std::vector<int32_t>& views = PartsNow().crossViews;
  return std::find(views.begin(), views.end(), index) != views.end() ? 1 : 0;
}
const char* MidGuide_GetCurrentRoadName(void) { return PartsNow().roadName.c_str(); }
int32_t MidDemo_GetVerticalOffset(void) { return PartsNow().demoOffset; }
int32_t MidSafe_GetCameraAlert(char* text, int32_t* value, int32_t* kind, int32_t* second, int32_t* third,
                               int32_t* play) {
  return TakeAlert(PartsNow().cameraAlerts, text, value, kind, second, third, play);
}
int32_t MidSafe_GetUserAlert(char* text, int32_t* value, int32_t* kind, int32_t* second, int32_t* third,
                             int32_t* play) {
  return TakeAlert(PartsNow().userAlerts, text, value, kind, second, third, play);
}
MidPlayWaveFun MidHost_GetPlayWaveCallback(void) { return PartsNow().playWave; }
MidSpeechTextFun MidHost_GetSpeechTextCallback(void) { return PartsNow().speechText; }

}  // extern "C"
