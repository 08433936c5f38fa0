// User-contributed POIs: the data version of the engine's user POI file.
// Results: 0, 1 bad argument, 3 no version yet, -1 the engine refused.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API

// The version text into text, which takes kMidUgcVersionSize bytes (the
// three values are not read).
GUIDEMID_API int QZMID_GetUgcDataVerion(char* text, int value1, int value2, int value3);
// A version of 1-31 characters (the two values are not read).
GUIDEMID_API int QZMID_SetUgcDataVerion(const char* text, int value1, int value2);

inline constexpr int kMidUgcVersionSize = 32;
