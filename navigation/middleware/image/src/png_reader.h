// The libpng side of the PNG decoder: a whole PNG in memory to RGB565 pixels
// and, for pictures with alpha, 5-bit alpha weights (alpha >> 3).
#pragma once

#include <stdint.h>

namespace midpng {

struct Rgb565Picture {
  int32_t width;
  int32_t height;
  uint16_t* pixels;  // width x height, from MidSys_Malloc
  uint8_t* alpha;    // width x height, or null without alpha
};

// 1 with *out filled (the caller frees both buffers), or 0 with nothing
// allocated for a missing signature, any libpng error (truncated data
// included), a side above kMidImageMaxSide, a colour type other than gray,
// RGB, gray + alpha and RGBA after expansion, or no memory.
int32_t DecodeToRgb565(const uint8_t* data, int32_t length, Rgb565Picture* out);

}  // namespace midpng
