// Link-seam test doubles for libguidemid's tests, never shipped: engine
// answers the tests script and the middleware parts not built yet
// (guidemid/mid_pending_parts.h). Each records its calls and answers from
// what the test scripts here. Engine parameters are the real engine's; the
// ones the middleware sets are recorded on their way there
// ("MEK_SetParam(34,1)").
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "guidemid/mid_pending_parts.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_version_records.h"

struct MidBitmap;

namespace midtest {

// Every call since the last Reset, in order, as "Name(arg,arg)", e.g.
// "MidView_SetScreenSize(0,640,480)" or "MEK_WRN_SetSystemParam(1,4)".
const std::vector<std::string>& Calls();
// The calls whose text starts with prefix.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
// Clears the calls and every scripted answer.
void Reset();

// Safety system parameters MEK_WRN_GetSystemParam reports when scripted here
// (by id); other ids get the real engine's answer.
std::map<int32_t, int32_t>& SafetyParams();
// The positioning storage record MEK_LOC_GetStorage reports when one is
// scripted here; otherwise the real engine's.
std::optional<tagMEKLOCSTORAGE>& LocStorage();
// The font sizes MEK_SetFontSize was last given (empty before).
const std::vector<int32_t>& FontSizes();

// The middleware parts double: the GL flag the map start-up chooses.
int32_t& GlPath();
// The theme the view answers with (colour slot and width byte by theme class;
// both 0 unless scripted) and its night flag.
std::function<uint16_t(int32_t themeClass, int32_t slot)>& ThemeColours();
std::function<int32_t(int32_t themeClass, int32_t slot)>& ThemeWidths();
int32_t& ViewNight();
// The version QZMID_GetResourceVersion reports (zero unless scripted).
tagMEKVERSION& ResourceVersion();
// What the map part's start-up (0) and the host view's creation (1) answer.
int32_t& MapStartupResult();
int32_t& MapCreateViewResult();
// The frame bitmap the host view's creation was last given (null before).
MidBitmap* MapViewFrame();
// The number of traffic events held, the cross pictures the guidance has
// and its current road name.
int32_t& TrafficEventCount();
std::vector<int32_t>& CrossViews();
std::string& GuideRoadName();
// The model demo's vertical offset of the car point.
int32_t& DemoVerticalOffset();
// Safety alerts handed out in order, one per request.
struct SafetyAlert {
  int32_t kind;
  int32_t play;
  std::string text;
};
std::deque<SafetyAlert>& CameraAlerts();
std::deque<SafetyAlert>& UserAlerts();
// The host's sound callbacks as registered (null: none).
MidPlayWaveFun& PlayWaveCallback();
MidSpeechTextFun& SpeechTextCallback();

}  // namespace midtest
