// Stands in the shipped library for middleware parts not built yet: each
// answers as its part does before it starts (no traffic events, no
// guidance, no demo). What a caller
// asks to be filled is left as the caller set it.
#include "guidemid/mid_pending_parts.h"
#include "mapengine/mapengine_wrn.h"
#include "navi/mek_loc_records.h"

extern "C" {

void MidJourney_ClearStartPoint(void) {}
int32_t MidTmc_GetEventCount(void) { return 0; }
const char* MidGuide_GetCurrentRoadName(void) { return ""; }
int32_t MidDemo_GetVerticalOffset(void) { return 0; }
int32_t MidSoft_PreDraw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidSoft_Draw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidGl_PreDraw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidGl_Draw(int32_t, tagMEKMAPOBJECT*) { return 3; }
int32_t MidGuide_HasCurrentManeuver(void) { return 0; }
int32_t MidView_GetElementChannel(void) { return 0; }
int32_t MidView_GetJourneyDisplayFlag(void) { return 1; }
int32_t MidJourney_GetTurnByTurnMode(void) { return 0; }

}  // extern "C"
