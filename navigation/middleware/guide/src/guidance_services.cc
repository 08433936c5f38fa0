// What the parts below guidance ask of it with each fix: whether the guided
// route's road list is held, the host's sound callback for a text, and the
// current road and maneuver of the guide information last fetched.
#include "guidance_state.h"
#include "guidemid/midguide_services.h"

int32_t MidGuide_HasRouteRoads(void) { return midguide::Guidance().routeRoads.empty() ? 0 : 1; }

const char* MidGuide_GetCurrentRoadName(void) {
  const midguide::GuidanceState& g = midguide::Guidance();
  return g.info.currentRoadName != nullptr ? g.maneuver.roadName : "";  // the bounded copy, not the engine's text
}

int32_t MidGuide_HasCurrentManeuver(void) {
  const midguide::GuidanceState& g = midguide::Guidance();
  return !g.routeRoads.empty() && g.info.remainingLength > 0 ? 1 : 0;
}

int32_t MidGuide_SpeakText(const char* text, int32_t kind) {
  const MidSoundFun sound = midguide::Guidance().sound;
  if (sound == nullptr || text == nullptr || text[0] == '\0') return 0;
  sound(text, static_cast<tagQSPEACHTEXT>(kind));
  return 1;
}
