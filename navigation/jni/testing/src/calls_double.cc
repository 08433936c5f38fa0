#include "guidejnitest/calls_double.h"

#include <algorithm>
#include <mutex>

namespace guidejnitest {
namespace {

std::mutex g_mutex;
std::vector<std::string> g_calls;
Canned g_canned;
MidSoundFun g_sound = nullptr;
void (*g_poi_data)() = nullptr;
MidDayNightFun g_day_night = nullptr;
MidGetElementFun g_get_element = nullptr;
char g_res_path[260];

void Record(std::string call) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(std::move(call));
}

std::string Text(const char* text) { return text != nullptr ? text : "null"; }
template <typename Function>
std::string Set(Function function) {
  return function != nullptr ? "set" : "null";
}

}  // namespace

Canned& CannedAnswers() { return g_canned; }

std::vector<std::string> TakeCalls() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<std::string> calls;
  calls.swap(g_calls);
  return calls;
}

MidSoundFun RegisteredSound() { return g_sound; }
void (*RegisteredPoiData())() { return g_poi_data; }
MidDayNightFun RegisteredDayNight() { return g_day_night; }
MidGetElementFun RegisteredGetElement() { return g_get_element; }

void ResetDouble() {
  TakeCalls();
  g_canned = Canned{};
  g_sound = nullptr;
  g_poi_data = nullptr;
  g_day_night = nullptr;
  g_get_element = nullptr;
}

}  // namespace guidejnitest

using guidejnitest::g_canned;

int QZMID_Startup(const char* basePath) {
  guidejnitest::Record("QZMID_Startup(" + guidejnitest::Text(basePath) + ")");
  return g_canned.startupResult;
}

int QZMID_Cleanup() {
  guidejnitest::Record("QZMID_Cleanup()");
  return g_canned.cleanupResult;
}

int QZMID_SetDynamicFrameMax(int limit, int which) {
  guidejnitest::Record("QZMID_SetDynamicFrameMax(" + std::to_string(limit) + "," + std::to_string(which) + ")");
  return 0;
}

int QZMID_GetResPath(char** path) {
  guidejnitest::Record("QZMID_GetResPath()");
  if (path == nullptr) return 1;
  g_canned.resPath.copy(guidejnitest::g_res_path, sizeof guidejnitest::g_res_path - 1);
  guidejnitest::g_res_path[std::min(g_canned.resPath.size(), sizeof guidejnitest::g_res_path - 1)] = '\0';
  *path = guidejnitest::g_res_path;
  return g_canned.resPathResult;
}

int QZMID_GetEngineVersion(tagMEKVERSION* version) {
  guidejnitest::Record("QZMID_GetEngineVersion()");
  if (version == nullptr) return 1;
  *version = g_canned.version;
  return g_canned.versionResult;
}

int QZMID_SetSoundCallback(const MidSoundCallback* callback) {
  guidejnitest::Record("QZMID_SetSoundCallback(" + guidejnitest::Set(callback ? callback->sound : MidSoundFun{}) + ")");
  guidejnitest::g_sound = callback ? callback->sound : nullptr;
  return g_canned.registerResult;
}

int QZMID_SetCallbackFun(const MidCallbackFuns* funs) {
  guidejnitest::Record("QZMID_SetCallbackFun(" + guidejnitest::Set(funs ? funs->poiData : nullptr) + ")");
  guidejnitest::g_poi_data = funs ? funs->poiData : nullptr;
  return g_canned.registerResult;
}

int QZMID_SetDayNightModeCallback(MidDayNightFun callback) {
  guidejnitest::Record("QZMID_SetDayNightModeCallback(" + guidejnitest::Set(callback) + ")");
  guidejnitest::g_day_night = callback;
  return g_canned.registerResult;
}

int QZMID_SetGetElementCB(MidGetElementFun callback) {
  guidejnitest::Record("QZMID_SetGetElementCB(" + guidejnitest::Set(callback) + ")");
  guidejnitest::g_get_element = callback;
  return g_canned.registerResult;
}
