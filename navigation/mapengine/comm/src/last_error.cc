#include "comm/last_error.h"

#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"

namespace {
// One plain word for the whole engine: the engine runs on one client thread.
uint32_t g_last_error = 0;
}  // namespace

void COMM_SetLastError(uint32_t code) { g_last_error = code; }
uint32_t COMM_GetLastError() { return g_last_error; }

int COMM_ClearLastError() {
  g_last_error = 0;
  return 0;
}

uint32_t MEK_GetLastError() try { return COMM_GetLastError(); } EXPORT_GUARD(0)
