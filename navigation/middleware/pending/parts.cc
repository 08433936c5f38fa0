// Stands in the shipped library for middleware parts not built yet: each
// answers as its part does before it starts (no map part, no journey, no
// cross-area callback, no guide road list, nothing spoken). What a caller
// asks to be filled is left as the caller set it.
#include "guidemid/mid_pending_parts.h"
#include "navi/mek_loc_records.h"

extern "C" {

int32_t MidView_IsGlPath(void) { return 0; }
uint16_t MidView_GetColor(int32_t, int32_t) { return 0; }
int32_t MidView_GetWidth(int32_t, int32_t) { return 0; }
int32_t MidView_IsNight(void) { return 0; }
int32_t QZMID_SetShowPOIName(int32_t) { return 0; }
int32_t QZMIDMap_Startup(void) { return 0; }
void MidMap_Cleanup(void) {}
int32_t MidMap_CreateView(int32_t, MidBitmap*) { return 0; }
int32_t QZMID_SetFreeCamera(int32_t) { return 0; }
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) {}
void MidLoc_CallCrossArea(int32_t) {}
void MidGuide_MarkRoadListDirty(void) {}
void MidSafe_PlayAlertSound(void) {}
void MidTmcPrompt_Announce(void) {}

}  // extern "C"
