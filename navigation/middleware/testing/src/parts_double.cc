// The double of the middleware parts not built yet: records each call and
// answers from the view state the test scripts.
#include "calls.h"
#include "guidemid/mid_pending_parts.h"
#include "navi/mek_loc_records.h"

namespace midtest {
namespace {

struct PartsState {
  std::map<int32_t, int32_t> settings;
  SavedCar car{};
  bool viewExists = true;
  int32_t glPath = 0;
  int32_t rememberedScaleLevel = -1;
  int32_t dayNightWord = 0;
  std::function<uint16_t(int32_t, int32_t)> colours = [](int32_t, int32_t) -> uint16_t { return 0; };
  std::function<int32_t(int32_t, int32_t)> widths = [](int32_t, int32_t) { return 0; };
  MidBitmap* frame = nullptr;
  int32_t night = 0;
  tagMEKVERSION resourceVersion{};
  int32_t mapStartup = 0;
  int32_t mapCreateView = 1;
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
std::function<uint16_t(int32_t, int32_t)>& ThemeColours() { return PartsNow().colours; }
std::function<int32_t(int32_t, int32_t)>& ThemeWidths() { return PartsNow().widths; }
MidBitmap*& ViewFrameBitmap() { return PartsNow().frame; }
int32_t& ViewNight() { return PartsNow().night; }
tagMEKVERSION& ResourceVersion() { return PartsNow().resourceVersion; }
int32_t& MapStartupResult() { return PartsNow().mapStartup; }
int32_t& MapCreateViewResult() { return PartsNow().mapCreateView; }
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

void MidView_ApplyScreenSize(int32_t layoutSet) { RecordCall("MidView_ApplyScreenSize", layoutSet); }
void MidView_SetScreenSize(int32_t layer, int32_t width, int32_t height) {
  RecordCall("MidView_SetScreenSize", layer, width, height);
}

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

void MidView_SetDayNightMode(int32_t mode) { RecordCall("MidView_SetDayNightMode", mode); }
void MidView_ApplyDayNightMode(int32_t styleSet, int32_t mode) {
  RecordCall("MidView_ApplyDayNightMode", styleSet, mode);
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
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot) { return PartsNow().colours(themeClass, slot); }
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot) { return PartsNow().widths(themeClass, slot); }
MidBitmap* MidView_GetFrameBitmap(void) { return PartsNow().frame; }
int32_t MidView_IsNight(void) { return PartsNow().night; }
void MidView_StoreCarPosition(const tagMEKLOCINFO* location) {
  RecordCall("MidView_StoreCarPosition", location->x, location->y, location->heading);
}
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version) {
  RecordCall("QZMID_GetResourceVersion", path);
  *version = PartsNow().resourceVersion;
  return 0;
}
int32_t MidView_InitSettings(void) {
  RecordCall("MidView_InitSettings");
  return 0;
}
void MidView_FreeSettings(void) { RecordCall("MidView_FreeSettings"); }
int32_t QZMIDMap_Startup(void) {
  RecordCall("QZMIDMap_Startup");
  return PartsNow().mapStartup;
}
void MidMap_Cleanup(void) { RecordCall("MidMap_Cleanup"); }
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame) {
  RecordCall("MidMap_CreateView", hostValue, frame == PartsNow().frame ? "frame" : "other");
  return PartsNow().mapCreateView;
}
void MidView_GetTexturePath(char* out) { out[0] = '\0'; }
int32_t QZMID_SetFreeCamera(int32_t on) {
  RecordCall("QZMID_SetFreeCamera", on);
  return 0;
}
void MidGuide_MarkRoadListDirty(void) { RecordCall("MidGuide_MarkRoadListDirty"); }
void MidProbe_EnableList(int32_t enable) { RecordCall("MidProbe_EnableList", enable); }

}  // extern "C"
