/*
 * Plays the middleware's part in tests: the QZMID functions here record their call as text, then
 * answer with a preset value, and the setters also keep the callback they are given. A test
 * presets the answers, runs the bridge, reads the list through TakeCalls and may fetch a kept
 * callback to call it. Answers and callbacks are globals that carry over from one test to the next
 * unless ResetDouble runs between them.
 */
#include "guidejnitest/calls_double.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "double_state.h"

namespace guidejnitest {
namespace {

// Guards g_calls alone; the canned answers and callback pointers are read and written without it.
std::mutex g_mutex;
std::vector<std::string> g_calls;
Canned g_canned;
std::map<std::string, int> g_results;
std::map<std::string, std::vector<int>> g_values;
std::map<std::string, std::vector<std::string>> g_texts;
MidSoundFun g_sound = nullptr;
void (*g_poi_data)() = nullptr;
MidDayNightFun g_day_night = nullptr;
MidGetElementFun g_get_element = nullptr;
// Static because QZMID_GetResPath hands out its address, which the caller reads after the call
// returns; the next call overwrites it.
char g_res_path[260];

template <typename Function>
std::string Set(Function function) {
  return function != nullptr ? "set" : "null";
}

}  // namespace

void Record(std::string call) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(std::move(call));
}

int Result(const std::string& name, int fallback) {
  auto found = g_results.find(name);
  return found != g_results.end() ? found->second : fallback;
}

// The index operator adds an empty list for a name that was never set, so the reference is usable
// either way; ResetDouble invalidates it.
const std::vector<int>& Values(const std::string& name) { return g_values[name]; }
const std::vector<std::string>& Texts(const std::string& name) { return g_texts[name]; }

int Value(const std::string& name, size_t index, int fallback) {
  const std::vector<int>& values = Values(name);
  return index < values.size() ? values[index] : fallback;
}

// Quotes a field up to its first NUL or size bytes, with bytes outside printable ASCII written as
// hex, so GBK text can be compared as ASCII: A followed by 0xB1 gives 'A\xB1'.
std::string Field(const char* field, size_t size) {
  std::string out = "'";
  for (size_t i = 0; i < size && field[i] != '\0'; ++i) {
    auto byte = static_cast<unsigned char>(field[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      // Backslash, x, two hex digits and the terminator.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out + "'";
}

std::string Text(const char* text) { return text != nullptr ? Field(text, std::strlen(text)) : "null"; }

std::string Ints(const int* values, int count) {
  if (values == nullptr) return "null";
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out + "]";
}

std::string Describe(const tagQPOI& p) {
  return "{" + Join(p.x, p.y, p.field3, p.field4, p.field5, p.matchInfo, p.field7, p.field8, p.field9, p.field10,
                    Field(p.firstText, sizeof p.firstText), Field(p.secondText, sizeof p.secondText),
                    Field(p.thirdText, sizeof p.thirdText), p.field14, p.field15, p.field16, p.field17) +
         "}";
}

// Cuts the text to size and adds no terminator: a text of 6 bytes into a buffer of 4 copies 4 and
// returns 4. With no text at index the buffer is left untouched.
size_t CopyText(const std::string& name, size_t index, char* buffer, size_t size) {
  const std::vector<std::string>& texts = Texts(name);
  if (index >= texts.size()) return 0;
  size_t length = std::min(texts[index].size(), size);
  std::memcpy(buffer, texts[index].data(), length);
  return length;
}

Canned& CannedAnswers() { return g_canned; }

void SetResult(const std::string& name, int result) { g_results[name] = result; }
void SetValues(const std::string& name, std::vector<int> values) { g_values[name] = std::move(values); }
void SetTexts(const std::string& name, std::vector<std::string> texts) { g_texts[name] = std::move(texts); }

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
  // Called for its side effect of emptying the list; the result is dropped.
  TakeCalls();
  g_canned = Canned{};
  g_results.clear();
  g_values.clear();
  g_texts.clear();
  g_sound = nullptr;
  g_poi_data = nullptr;
  g_day_night = nullptr;
  g_get_element = nullptr;
}

}  // namespace guidejnitest

using guidejnitest::g_canned;

int QZMID_Startup(const char* basePath) {
  // Building a std::string from a null pointer is undefined, so null is recorded as a word.
  guidejnitest::Record("QZMID_Startup(" + std::string(basePath ? basePath : "null") + ")");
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
  // Checked after recording, so a call with a null output still shows in the list.
  if (path == nullptr) return 1;
  // copy writes no terminator, and the cut at 259 bytes leaves room for the zero set next.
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
  // Stored whatever registerResult is, so a test can make the registration fail and still inspect
  // the callback.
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
