// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the guide road list).
#include <algorithm>
#include <cstdio>

#include "calls.h"
#include "guidemid/mid_pending_parts.h"
#include "navi/mek_guide_records.h"

namespace midtest {
namespace {

struct PartsState {
  int32_t trafficEvents = 0;
  std::vector<int32_t> crossViews;
  std::string roadName;
  MidPlayWaveFun playWave = nullptr;
  MidSpeechTextFun speechText = nullptr;
  int32_t frameResult = 3;
  std::vector<tagMEKGUIDEROAD> guideRoads;
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

int32_t& TrafficEventCount() { return PartsNow().trafficEvents; }
std::vector<int32_t>& CrossViews() { return PartsNow().crossViews; }
std::string& GuideRoadName() { return PartsNow().roadName; }
MidPlayWaveFun& PlayWaveCallback() { return PartsNow().playWave; }
MidSpeechTextFun& SpeechTextCallback() { return PartsNow().speechText; }
int32_t& FrameResult() { return PartsNow().frameResult; }
std::vector<tagMEKGUIDEROAD>& GuideRoads() { return PartsNow().guideRoads; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

void MidView_ResetOverlayState(void) { RecordCall("MidView_ResetOverlayState"); }
int32_t QZMID_SetFreeCamera(int32_t on) {
  RecordCall("QZMID_SetFreeCamera", on);
  return 0;
}
void MidGuide_MarkRoadListDirty(void) { RecordCall("MidGuide_MarkRoadListDirty"); }
int32_t MidGuide_HasCurrentManeuver(void) {
  RecordCall("MidGuide_HasCurrentManeuver");
  return 0;
}
void MidTmcPrompt_Announce(void) { RecordCall("MidTmcPrompt_Announce"); }
int32_t MidGuide_GetRoadList(int32_t route, tagMEKGUIDEROAD** list, int32_t mode) {
  RecordCall("MidGuide_GetRoadList", route, mode);
  std::vector<tagMEKGUIDEROAD>& roads = PartsNow().guideRoads;
  *list = roads.empty() ? nullptr : roads.data();
  return static_cast<int32_t>(roads.size());
}
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) { RecordCall("MidJourney_SetStartBinding"); }
void MidJourney_ClearStartPoint(void) { RecordCall("MidJourney_ClearStartPoint"); }
void MidLoc_CallCrossArea(int32_t code) { RecordCall("MidLoc_CallCrossArea", code); }
int32_t MidTmc_GetEventCount(void) { return PartsNow().trafficEvents; }
int32_t MidGuide_HasCrossView(int32_t index) {
  const std::vector<int32_t>& views = PartsNow().crossViews;
  return std::find(views.begin(), views.end(), index) != views.end() ? 1 : 0;
}
const char* MidGuide_GetCurrentRoadName(void) { return PartsNow().roadName.c_str(); }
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

}  // extern "C"
