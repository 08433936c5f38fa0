// Stands in the shipped library for middleware parts not built yet: each
// answers as its part does before it starts (no view, no journey, no GPS
// fix, no phrase tables, no guide road list, no probe buffer). What a caller asks to
// be filled is left as the caller set it.
#include "guidemid/mid_pending_parts.h"

extern "C" {

void MidView_ApplyFontSizes(void) {}
int32_t MidView_IsGlPath(void) { return 0; }
void MidMap_SetOriginCCP(int32_t, int32_t, int32_t) {}
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) {}
int32_t QZMID_GetGpsInfo(tagQGPSINFO*) { return 1; }
void MidLoc_CallCrossArea(int32_t) {}
const char* MidText_GetPhrase(int32_t) { return ""; }
void MidText_InitPhrases(void) {}
void MidText_SelectLanguage(int32_t) {}
void MidGuide_MarkRoadListDirty(void) {}
void MidProbe_EnableList(int32_t) {}

}  // extern "C"
