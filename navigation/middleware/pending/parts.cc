// Stands in the shipped library for middleware parts not built yet: each
// answers as its part does before it starts (no map part, no
// cross-area callback, no probe buffer). What a caller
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
int32_t QZMID_SetFreeCamera(int32_t) { return 0; }
void MidLoc_CallCrossArea(int32_t) {}
void MidProbe_EnableList(int32_t) {}

}  // extern "C"
