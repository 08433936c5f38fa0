// Tables private to the fixed-point operators (fixed_tables.cc is generated
// by tools/make_tables.py).
#pragma once

#include <cstdint>

extern const uint16_t kVxExpFraction[257];    // 65536 * e^(-i/256), entry 0 held as 65535
extern const uint32_t kVxExpInteger[11];      // round(65536 * e^k), k = -5 ... 5
extern const int32_t kVxSqrtBase[768];        // floor(2^23 * sqrt(1 + i/256))
extern const int32_t kVxSqrtSlope[768];       // min(65535, floor(65536 / sqrt(1 + i/256)))
extern const int32_t kVxReciprocalSeed[256];  // round(2^25 * 255 / (255 + i))
