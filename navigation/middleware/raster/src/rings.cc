// The ring routines of the raster library in both pixel formats: stored,
// stored through 16-bit row addressing, and blended (6/32 per plot on
// RGB565, 55/256 per plot on 24-bit pixels).
#include "guidemid/midraster.h"
#include "guidemid/midrgb565.h"
#include "raster_surfaces.h"
#include "ring_walk.h"

namespace {

using midraster::Surface24;
using midraster::Surface565;

// Draws one-colour rings into a caller's pixel buffer. Each entry point wraps the buffer in a
// surface, prepares the colour and passes DrawRing a lambda that stores or blends one pixel.
// DrawRing rejects rings that cannot touch the target and lets ForEachRingPixel generate the
// coordinates, while the surface drops those that fall outside.
constexpr uint32_t kRingBlendWeight565 = 6;  // of 32
// The weight applies per plot, so repeated pixels come out stronger: a channel going from 0 toward
// 255 reaches 54 after one plot and 97 after two.
constexpr int32_t kRingBlendWeight24 = 55;   // of 256

// Returns 0 only for null arguments; a ring that misses the target still gives 1. On a 100 x 100
// target centred at (50, 50) the farthest corner is about 70.7 away, so radius 73 is walked and 74
// is rejected. Radius 0 gives a plus of five pixels whose centre is plotted four times.
template <typename Plot>
int32_t DrawRing(const uint8_t* pixels, const int32_t* size, int32_t cx, int32_t cy, int32_t radius, Plot plot) {
  if (pixels == nullptr || size == nullptr) return 0;
  if (midraster::RingMayTouch(cx, cy, radius, size[0], size[1])) midraster::ForEachRingPixel(cx, cy, radius, size[0], size[1], plot);
  return 1;
}

}  // namespace

extern "C" {

int32_t MidRaster_DrawCircle565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t, int32_t, int32_t cx,
                                int32_t cy, int32_t radius, uint32_t colour) {
  // Tested here as well as in DrawRing because the surface constructor already reads size[0] and
  // size[1].
  if (pixels == nullptr || size == nullptr) return 0;
  const Surface565 s(pixels, size, stride);
  const uint16_t c = MidRgb565_Pack(colour);
  return DrawRing(pixels, size, cx, cy, radius, [&](int64_t x, int64_t y) { s.Store(x, y, c); });
}

// Differs from MidRaster_DrawCircle565 only on an odd stride: 101 gives rows 100 bytes apart here,
// 101 there.
int32_t MidRaster_DrawCircle565Words(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t, int32_t,
                                     int32_t cx, int32_t cy, int32_t radius, uint32_t colour) {
  if (pixels == nullptr || size == nullptr) return 0;
  const Surface565 s(pixels, size, stride);
  const uint16_t c = MidRgb565_Pack(colour);
  return DrawRing(pixels, size, cx, cy, radius, [&](int64_t x, int64_t y) { s.StoreWords(x, y, c); });
}

int32_t MidRaster_BlendCircle565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t, int32_t,
                                 int32_t cx, int32_t cy, int32_t radius, uint32_t colour) {
  if (pixels == nullptr || size == nullptr) return 0;
  const Surface565 s(pixels, size, stride);
  const uint16_t c = MidRgb565_Pack(colour);
  return DrawRing(pixels, size, cx, cy, radius,
                  [&](int64_t x, int64_t y) { s.Blend(x, y, c, kRingBlendWeight565); });
}

// The colour stays unpacked, since the surface splits it into bytes by channelOrder at each store.
// Either flag takes effect only when exactly 1.
int32_t MidRaster_DrawCircle24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t cx, int32_t cy, int32_t radius, uint32_t colour) {
  if (pixels == nullptr || size == nullptr) return 0;
  const Surface24 s(pixels, size, stride, rowFlip, channelOrder);
  return DrawRing(pixels, size, cx, cy, radius, [&](int64_t x, int64_t y) { s.Store(x, y, colour); });
}

int32_t MidRaster_BlendCircle24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                int32_t channelOrder, int32_t cx, int32_t cy, int32_t radius, uint32_t colour) {
  if (pixels == nullptr || size == nullptr) return 0;
  const Surface24 s(pixels, size, stride, rowFlip, channelOrder);
  return DrawRing(pixels, size, cx, cy, radius,
                  [&](int64_t x, int64_t y) { s.Blend(x, y, colour, kRingBlendWeight24); });
}

}  // extern "C"
