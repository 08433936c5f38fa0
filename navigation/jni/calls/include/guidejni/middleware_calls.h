// What the bridge calls of the navigation middleware (libguidemid), declared
// as the middleware exports it: C names, GBK texts, 0 for success.
//
// The middleware does not export these names yet: the shipped library links
// the stand-in of pending/ and the tests a recording double (testing/). Once
// libguidemid exports a name, its header replaces the line here and the
// stand-in goes.
#pragma once

#include <cstdint>

#include "guidemid/midcfg.h"  // QZMID_GetResPath
#include "navi/bridge_records.h"
#include "navi/mek_version_records.h"

// The host's speech callback: a GBK prompt text (valid during the call) and its kind.
using MidSoundFun = void (*)(const char* text, tagQSPEACHTEXT kind);
// The one-word record QZMID_SetSoundCallback takes.
struct MidSoundCallback {
  MidSoundFun sound;
};

// Host callbacks of the POI search; the first entry is called when results are ready.
struct MidCallbackFuns {
  void (*poiData)();
};

// Asked in automatic day/night mode (the argument is not used): 1 day, else night.
using MidDayNightFun = int (*)(int);
// Asked for the host's custom map elements: writes the array and its count.
using MidGetElementFun = void (*)(tagQCUSTOMELEMENT** elements, int32_t* count);

extern "C" {

// Start-up and shut-down.
int QZMID_Startup(const char* basePath);
int QZMID_Cleanup();
// which 0: the first dynamic frame limit, 1: the second; always 0.
int QZMID_SetDynamicFrameMax(int limit, int which);
// The engine version (four numbers, then a text); 1 for null, 3 when the engine has none.
int QZMID_GetEngineVersion(tagMEKVERSION* version);

// Host callbacks; each stores what it is given (null clears).
int QZMID_SetSoundCallback(const MidSoundCallback* callback);
int QZMID_SetCallbackFun(const MidCallbackFuns* funs);
int QZMID_SetDayNightModeCallback(MidDayNightFun callback);
int QZMID_SetGetElementCB(MidGetElementFun callback);

}  // extern "C"
