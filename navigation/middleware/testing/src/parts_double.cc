// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the theme, the night flag, the
// resource version).
#include <algorithm>
#include <array>
#include <cstdio>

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
  int32_t trafficEvents = 0;
  std::vector<int32_t> crossViews;
  std::string roadName;
  std::deque<SafetyAlert> cameraAlerts;
  std::deque<SafetyAlert> userAlerts;
  MidPlayWaveFun playWave = nullptr;
  MidSpeechTextFun speechText = nullptr;
  std::array<int32_t, 4> busEndpoints{};
  int32_t frameResult = 3;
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

std::function<uint16_t(int32_t, int32_t)>& ThemeColours() { return PartsNow().colours; }
std::function<int32_t(int32_t, int32_t)>& ThemeWidths() { return PartsNow().widths; }
int32_t& ViewNight() { return PartsNow().night; }
tagMEKVERSION& ResourceVersion() { return PartsNow().resourceVersion; }
int32_t& TrafficEventCount() { return PartsNow().trafficEvents; }
std::vector<int32_t>& CrossViews() { return PartsNow().crossViews; }
std::string& GuideRoadName() { return PartsNow().roadName; }
std::deque<SafetyAlert>& CameraAlerts() { return PartsNow().cameraAlerts; }
std::deque<SafetyAlert>& UserAlerts() { return PartsNow().userAlerts; }
MidPlayWaveFun& PlayWaveCallback() { return PartsNow().playWave; }
MidSpeechTextFun& SpeechTextCallback() { return PartsNow().speechText; }
std::array<int32_t, 4>& BusEndpoints() { return PartsNow().busEndpoints; }
int32_t& FrameResult() { return PartsNow().frameResult; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;
using midtest::TakeAlert;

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
int32_t QZMID_SetFreeCamera(int32_t on) {
  RecordCall("QZMID_SetFreeCamera", on);
  return 0;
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
int32_t MidSoft_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidSoft_PreDraw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}
int32_t MidSoft_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidSoft_Draw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}
int32_t MidGl_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidGl_PreDraw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}
int32_t MidGl_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject) {
  RecordCall("MidGl_Draw", frameClass, reinterpret_cast<intptr_t>(mapObject));
  return PartsNow().frameResult;
}
int32_t MidBus_GetEndpoints(int32_t* start, int32_t* end) {
  RecordCall("MidBus_GetEndpoints");
  const std::array<int32_t, 4>& points = PartsNow().busEndpoints;
  if (start != nullptr) start[0] = points[0], start[1] = points[1];
  if (end != nullptr) end[0] = points[2], end[1] = points[3];
  return 1;
}

}  // extern "C"
