// Stands in the shipped library for the middleware functions libguidemid does
// not export yet: it answers as a middleware that cannot start. Goes when
// libguidemid exports the names (guidejni_pending_test says when).
#include "guidejni/middleware_calls.h"

namespace {
constexpr int kStartupFailed = 1;     // the engine could not be initialised
constexpr int kBadArgument = 1;
constexpr int kNoEngineVersion = 3;
}  // namespace

int QZMID_Startup(const char*) { return kStartupFailed; }
int QZMID_Cleanup() { return 0; }
int QZMID_SetDynamicFrameMax(int, int) { return 0; }

int QZMID_GetEngineVersion(tagMEKVERSION* version) {
  return version == nullptr ? kBadArgument : kNoEngineVersion;
}

int QZMID_SetSoundCallback(const MidSoundCallback* callback) { return callback == nullptr ? kBadArgument : 0; }
int QZMID_SetCallbackFun(const MidCallbackFuns* funs) { return funs == nullptr ? kBadArgument : 0; }
int QZMID_SetDayNightModeCallback(MidDayNightFun) { return 0; }
int QZMID_SetGetElementCB(MidGetElementFun) { return 0; }
