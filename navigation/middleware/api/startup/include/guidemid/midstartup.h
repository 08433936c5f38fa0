// The middleware's life cycle: start-up of the configuration, the map engine
// and the map part; clean-up in reverse; the drawing-engine side of the host's
// view. The host calls all four on one thread.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API

// 0 success (also when already started: nothing runs again); 1 for a null
// base path or when the map engine does not initialise; otherwise the first
// failing code of the chain (2 out of memory, 3 theme failure). A start-up
// that fails releases what it started, the configuration included, so the
// next one starts from nothing.
GUIDEMID_API int32_t QZMID_Startup(const char* basePath);
// Saves the user configuration and releases everything; always 0.
GUIDEMID_API int32_t QZMID_Cleanup(void);
// Starts the drawing engine and creates the host's view, which keeps the
// host value as its 3D-scene flag; 0, or 3 when the engine did not start or
// the view was not created.
GUIDEMID_API int32_t QZMID_CreateView(int32_t hostValue);
// 0 when the drawing engine was destroyed, -1 otherwise.
GUIDEMID_API int32_t QZMID_DestroyView(void);

extern "C" {
// 1 between a complete start-up and the clean-up.
int32_t MidStartup_IsStarted(void);
}
