// The double of the middleware parts not built yet: records each call and
// answers with the GL flag the test scripts.
#include "calls.h"
#include "guidemid/mid_pending_parts.h"

namespace midtest {
namespace {

struct PartsState {
  int32_t glPath = 0;
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

int32_t& GlPath() { return PartsNow().glPath; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

void MidView_ApplyFontSizes(void) { RecordCall("MidView_ApplyFontSizes"); }

int32_t MidView_IsGlPath(void) { return PartsNow().glPath; }
void MidMap_SetOriginCCP(int32_t x, int32_t y, int32_t heading) { RecordCall("MidMap_SetOriginCCP", x, y, heading); }
void MidText_InitPhrases(void) { RecordCall("MidText_InitPhrases"); }
void MidText_SelectLanguage(int32_t language) { RecordCall("MidText_SelectLanguage", language); }
void MidGuide_MarkRoadListDirty(void) { RecordCall("MidGuide_MarkRoadListDirty"); }
void MidProbe_EnableList(int32_t enable) { RecordCall("MidProbe_EnableList", enable); }
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) { RecordCall("MidJourney_SetStartBinding"); }
int32_t QZMID_GetGpsInfo(tagQGPSINFO*) { return 1; }
void MidLoc_CallCrossArea(int32_t code) { RecordCall("MidLoc_CallCrossArea", code); }
const char* MidText_GetPhrase(int32_t) { return ""; }

}  // extern "C"
