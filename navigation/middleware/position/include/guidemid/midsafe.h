// Safety alerts near the car and the user's own safety points: the host's
// callback for search results and the exports of the user point list.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"
#include "guidemid/midsafe_exports.h"
#include "guidemid/midsafe_services.h"

// One point of a search result as the host's callback sees it.
struct MidSafeEntry {
  int32_t user;     // 1 a user point, 0 a point of the safety data
  int32_t current;  // 1 the point the search is announcing
  uint8_t kind;
  uint8_t value;  // the limit of a speed point
  int16_t value16;
  int32_t x;  // 1e-6 degree
  int32_t y;
  int32_t distance;
};

inline constexpr int32_t kMidSafeEntries = 4;

// The search's flags and its points: entry 0 the current point, then the
// first three points found; count says how many entries are filled.
struct MidSafeCallbackBlock {
  int32_t flags;
  int32_t count;
  MidSafeEntry* entries;
  MidSafeEntry items[kMidSafeEntries];
};

typedef void (*MidSafeCallback)(const char* text, const MidSafeCallbackBlock* block);
struct MidSafeCallbackRecord {
  MidSafeCallback callback;
};

// The user point list's kinds: 1-29, and every kind.
inline constexpr int32_t kMidSafeAllKinds = 256;
// A user point's name holds fewer characters than this.
inline constexpr int32_t kMidSafeNameLimit = 50;

extern "C" {

// The host's callback takes the search results in place of the alerts
// (null gives them back to the alerts, result 1).
GUIDEMID_API int QZMID_SetSafeInfoCallback(const MidSafeCallbackRecord* record);
}  // extern "C"
