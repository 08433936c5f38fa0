// The administrative-area announcement, once per location fix: after the
// first five fixes whose area differs from the last known one the area is
// known; from then on a change of area (by code, or by city with parameter
// 0xe05 = 1) is announced at most once per 1201 valid fixes, through the
// host's cross-area callback and, with parameter 0xe04 on, a spoken text.
// The state lives for the process.
#pragma once

#include <stdint.h>

// Room for the phrase and three 63-character names with the terminator.
inline constexpr int32_t kMidAreaTextSize = 256;

extern "C" {

// Writes the announcement into text (at most size bytes, always
// terminated) when there is one. 0 for a null text or a size below 1, or
// when the new area has no city and no district name; else 1.
int32_t MidLoc_UpdateAdminArea(char* text, int32_t size);
// Back to the state of a new process (tests).
void MidLoc_ResetAdminArea(void);

}  // extern "C"
