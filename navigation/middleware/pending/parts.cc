// Stands in the shipped library for middleware parts not built yet: each
// answers as its part does before it starts (no map part, no journey, no
// cross-area callback, no guide road list, no probe buffer, no traffic
// events, no guidance, no demo, no safety alert, no sound callbacks). What a caller
// asks to be filled is left as the caller set it.
#include "guidemid/mid_pending_parts.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_version_records.h"

extern "C" {

int32_t MidView_IsGlPath(void) { return 0; }
uint16_t MidView_GetColor(int32_t, int32_t) { return 0; }
int32_t MidView_GetWidth(int32_t, int32_t) { return 0; }
int32_t MidView_IsNight(void) { return 0; }
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version) {
  if (version != nullptr) *version = tagMEKVERSION{};
  return path == nullptr || version == nullptr ? 1 : 0;
}
int32_t QZMIDMap_Startup(void) { return 0; }
void MidMap_Cleanup(void) {}
int32_t MidMap_CreateView(int32_t, MidBitmap*) { return 0; }
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) {}
void MidJourney_ClearStartPoint(void) {}
void MidLoc_CallCrossArea(int32_t) {}
void MidGuide_MarkRoadListDirty(void) {}
void MidProbe_EnableList(int32_t) {}
int32_t MidTmc_GetEventCount(void) { return 0; }
int32_t MidGuide_HasCrossView(int32_t) { return 0; }
const char* MidGuide_GetCurrentRoadName(void) { return ""; }
int32_t MidDemo_GetVerticalOffset(void) { return 0; }
int32_t MidSafe_GetCameraAlert(char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) { return 1; }
int32_t MidSafe_GetUserAlert(char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) { return 1; }
MidPlayWaveFun MidHost_GetPlayWaveCallback(void) { return nullptr; }
MidSpeechTextFun MidHost_GetSpeechTextCallback(void) { return nullptr; }

}  // extern "C"
