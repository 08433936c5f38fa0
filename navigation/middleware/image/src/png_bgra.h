// The libpng side of the PNG decoder: a whole PNG in memory to a 32-bit
// B, G, R, A (or B, G, R, 0) buffer, rows top-down and packed.
#pragma once

#include <stdint.h>

namespace midpng {

struct Bgra {
  int32_t width;
  int32_t height;
  int32_t hasAlpha;
  uint8_t* pixels;  // width x height x 4 bytes from MidSys_Malloc; the caller frees it
};

// 1 with *out filled, or 0 (nothing allocated) for a missing signature,
// any libpng error (truncated data included), a side above
// kMidImageMaxSide, a colour type other than gray, RGB, gray + alpha and
// RGBA after expansion, or no memory.
int32_t DecodeToBgra(const uint8_t* data, int32_t length, Bgra* out);

}  // namespace midpng
