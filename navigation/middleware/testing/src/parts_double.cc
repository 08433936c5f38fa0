// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the guide road list).
#include <algorithm>
#include <cstdio>

#include "calls.h"
#include "guidemid/mid_pending_parts.h"

namespace midtest {
namespace {

struct PartsState {
  int32_t trafficEvents = 0;
  std::string roadName;
  int32_t demoOffset = 0;
  int32_t frameResult = 3;
  int32_t elementChannel = 0;
  int32_t journeyDisplay = 1;
  int32_t turnByTurn = 0;
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

int32_t& TrafficEventCount() { return PartsNow().trafficEvents; }
std::string& GuideRoadName() { return PartsNow().roadName; }
int32_t& DemoVerticalOffset() { return PartsNow().demoOffset; }
int32_t& FrameResult() { return PartsNow().frameResult; }
int32_t& ElementChannel() { return PartsNow().elementChannel; }
int32_t& JourneyDisplayFlag() { return PartsNow().journeyDisplay; }
int32_t& TurnByTurnMode() { return PartsNow().turnByTurn; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

int32_t MidGuide_HasCurrentManeuver(void) {
  RecordCall("MidGuide_HasCurrentManeuver");
  return 0;
}
void MidJourney_ClearStartPoint(void) { RecordCall("MidJourney_ClearStartPoint"); }
int32_t MidTmc_GetEventCount(void) { return PartsNow().trafficEvents; }
int32_t MidView_GetElementChannel(void) { return PartsNow().elementChannel; }
int32_t MidView_GetJourneyDisplayFlag(void) { return PartsNow().journeyDisplay; }
int32_t MidJourney_GetTurnByTurnMode(void) { return PartsNow().turnByTurn; }
const char* MidGuide_GetCurrentRoadName(void) { return PartsNow().roadName.c_str(); }
int32_t MidDemo_GetVerticalOffset(void) { return PartsNow().demoOffset; }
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
