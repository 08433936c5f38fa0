// Test double of the middleware functions the bridge calls: records each
// call as text, answers from canned values and keeps the callbacks the
// bridge registers, so tests can call them as the middleware would. A shared
// library the tests' build of the bridge and the JVM fixture both link, so
// they see one state. Never shipped.
#pragma once

#include <string>
#include <vector>

#include "guidejni/middleware_calls.h"

namespace guidejnitest {

struct Canned {
  int startupResult = 0;
  int cleanupResult = 0;
  int resPathResult = 0;
  std::string resPath;  // GBK bytes
  int versionResult = 0;
  tagMEKVERSION version{};
  int registerResult = 0;  // of the four callback setters
};

// The values the next calls answer with; ResetDouble restores the defaults.
Canned& CannedAnswers();

// Canned answers of any other function by name: its result (0 unless set;
// the codec's builders and parsers answer 1), the numbers it writes to its
// outputs and the texts (GBK bytes) it hands out, in the order of its
// record's fields. ResetDouble clears them.
void SetResult(const std::string& name, int result);
void SetValues(const std::string& name, std::vector<int> values);
void SetTexts(const std::string& name, std::vector<std::string> texts);

// The calls since the last TakeCalls, oldest first, as "QZMID_Startup(path)".
std::vector<std::string> TakeCalls();

// The callbacks as last registered (null when cleared or never set).
MidSoundFun RegisteredSound();
void (*RegisteredPoiData())();
MidDayNightFun RegisteredDayNight();
MidGetElementFun RegisteredGetElement();

void ResetDouble();

}  // namespace guidejnitest
