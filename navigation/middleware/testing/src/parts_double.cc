// The double of the middleware parts not built yet: records each call and
// answers from the view state the test scripts.
#include "calls.h"
#include "guidemid/mid_pending_parts.h"
#include "guidemid/midtheme_state.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_screen.h"
#include "guidemid/midview_settings.h"

namespace midtest {
namespace {

struct PartsState {
  std::map<int32_t, int32_t> settings;
  SavedCar car{};
  bool viewExists = true;
  int32_t glPath = 0;
  int32_t rememberedScaleLevel = -1;
  int32_t dayNightWord = 0;
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

std::map<int32_t, int32_t>& ViewSettings() { return PartsNow().settings; }
SavedCar& ViewCar() { return PartsNow().car; }
bool& ViewExists() { return PartsNow().viewExists; }
int32_t& GlPath() { return PartsNow().glPath; }
int32_t& RememberedScaleLevel() { return PartsNow().rememberedScaleLevel; }
int32_t& DayNightWord() { return PartsNow().dayNightWord; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

int32_t MidView_ApplyScreenSize(int32_t layoutSet) {
  RecordCall("MidView_ApplyScreenSize", layoutSet);
  return 1;
}
int32_t MidView_SetScreenSize(int32_t layer, int32_t width, int32_t height) {
  RecordCall("MidView_SetScreenSize", layer, width, height);
  return 1;
}
void MidView_ApplyFontSizes(void) { RecordCall("MidView_ApplyFontSizes"); }

int32_t MidView_GetSetting(int32_t id) {
  auto found = PartsNow().settings.find(id);
  return found == PartsNow().settings.end() ? -1 : found->second;
}

int32_t MidView_SetSetting(int32_t id, int32_t value) {
  RecordCall("MidView_SetSetting", id, value);
  int32_t old = MidView_GetSetting(id);
  PartsNow().settings[id] = value;
  return old;
}

int32_t MidView_SetDayNightMode(int32_t mode) {
  RecordCall("MidView_SetDayNightMode", mode);
  return 1;
}
int32_t MidView_ApplyDayNightMode(int32_t styleSet, int32_t mode) {
  RecordCall("MidView_ApplyDayNightMode", styleSet, mode);
  return 1;
}
void MidView_GetDayNightMode(int32_t* record) {
  if (record != nullptr && PartsNow().viewExists) record[0] = PartsNow().dayNightWord;
}

void MidView_GetSavedCar(int32_t* x, int32_t* y, int32_t* heading, int32_t* extra) {
  if (!PartsNow().viewExists) return;
  *x = PartsNow().car.x;
  *y = PartsNow().car.y;
  *heading = PartsNow().car.heading;
  *extra = PartsNow().car.extra;
}

int32_t MidView_IsGlPath(void) { return PartsNow().glPath; }
int32_t MidView_GetRememberedScaleLevel(void) { return PartsNow().rememberedScaleLevel; }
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
