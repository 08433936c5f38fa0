// The double of the middleware parts not built yet: records each call and
// answers with what the test scripts (the GL flag, the theme, the night flag,
// the resource version, the map part's start-up and view creation).
#include <array>

#include "calls.h"
#include "guidemid/mid_pending_parts.h"
#include "navi/mek_version_records.h"

namespace midtest {
namespace {

struct PartsState {
  int32_t glPath = 0;
  std::function<uint16_t(int32_t, int32_t)> colours = [](int32_t, int32_t) -> uint16_t { return 0; };
  std::function<int32_t(int32_t, int32_t)> widths = [](int32_t, int32_t) { return 0; };
  int32_t night = 0;
  tagMEKVERSION resourceVersion{};
  int32_t mapStartup = 0;
  int32_t mapCreateView = 1;
  MidBitmap* mapViewFrame = nullptr;
  std::array<int32_t, 4> busEndpoints{};
  int32_t frameResult = 3;
};

PartsState& PartsNow() {
  static PartsState state;
  return state;
}

}  // namespace

int32_t& GlPath() { return PartsNow().glPath; }
std::function<uint16_t(int32_t, int32_t)>& ThemeColours() { return PartsNow().colours; }
std::function<int32_t(int32_t, int32_t)>& ThemeWidths() { return PartsNow().widths; }
int32_t& ViewNight() { return PartsNow().night; }
tagMEKVERSION& ResourceVersion() { return PartsNow().resourceVersion; }
int32_t& MapStartupResult() { return PartsNow().mapStartup; }
int32_t& MapCreateViewResult() { return PartsNow().mapCreateView; }
MidBitmap* MapViewFrame() { return PartsNow().mapViewFrame; }
std::array<int32_t, 4>& BusEndpoints() { return PartsNow().busEndpoints; }
int32_t& FrameResult() { return PartsNow().frameResult; }
tagMEKMAPOBJECT* MapObjectOfHandle(int32_t handle) {
  return reinterpret_cast<tagMEKMAPOBJECT*>(static_cast<intptr_t>(handle));
}
void ResetParts() { PartsNow() = PartsState{}; }

}  // namespace midtest

using midtest::RecordCall;
using midtest::PartsNow;

extern "C" {

int32_t MidView_IsGlPath(void) { return PartsNow().glPath; }
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot) { return PartsNow().colours(themeClass, slot); }
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot) { return PartsNow().widths(themeClass, slot); }
int32_t MidView_IsNight(void) { return PartsNow().night; }
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version) {
  RecordCall("QZMID_GetResourceVersion", path);
  *version = PartsNow().resourceVersion;
  return 0;
}
int32_t QZMIDMap_Startup(void) {
  RecordCall("QZMIDMap_Startup");
  return PartsNow().mapStartup;
}
void MidMap_Cleanup(void) { RecordCall("MidMap_Cleanup"); }
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame) {
  RecordCall("MidMap_CreateView", hostValue);
  PartsNow().mapViewFrame = frame;
  return PartsNow().mapCreateView;
}
int32_t QZMID_SetFreeCamera(int32_t on) {
  RecordCall("QZMID_SetFreeCamera", on);
  return 0;
}
void MidGuide_MarkRoadListDirty(void) { RecordCall("MidGuide_MarkRoadListDirty"); }
void MidProbe_EnableList(int32_t enable) { RecordCall("MidProbe_EnableList", enable); }
void MidJourney_SetStartBinding(const tagMEKBINDROAD*) { RecordCall("MidJourney_SetStartBinding"); }
void MidLoc_CallCrossArea(int32_t code) { RecordCall("MidLoc_CallCrossArea", code); }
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
tagMEKMAPOBJECT* MidView_MapObjectOfHandle(int32_t handle) {
  RecordCall("MidView_MapObjectOfHandle", handle);
  return midtest::MapObjectOfHandle(handle);
}
int32_t MidBus_GetEndpoints(int32_t* start, int32_t* end) {
  RecordCall("MidBus_GetEndpoints");
  const std::array<int32_t, 4>& points = PartsNow().busEndpoints;
  if (start != nullptr) start[0] = points[0], start[1] = points[1];
  if (end != nullptr) end[0] = points[2], end[1] = points[3];
  return 1;
}

}  // extern "C"
