/*
 * Splits interleaved 4-byte pixels into Y, U and V planes, stepping through each plane by its own
 * stride and first-pixel offset. Both converters share three index formulas, and each index passes
 * through the clip table to become a byte. The 4:4:4 form writes all three samples in one pass;
 * the 4:2:0 form fills Y first and averages chroma in a second pass. Sizes are compared before the
 * first write, so a refused call leaves the planes untouched.
 */
#include "convert/ColorConvert.h"

#include <duallens/ResolutionTable.h>
#include <cstddef>
#include "servicelog/ServiceLog.h"

namespace depthmap {

namespace {

constexpr int kChromaOffset = 128;

inline int LumaIndex(int r, int g, int b) { return (19595 * r + 38470 * g + 9437 * b) >> 16; }
// The weights sum to zero, so grey gives 128. Pure blue gives 8355840 >> 16 = 127, index 255;
// yellow gives -128, index 0.
inline int UIndex(int r, int g, int b) { return ((32768 * b - 11059 * r - 21709 * g) >> 16) + kChromaOffset; }
inline int VIndex(int r, int g, int b) { return ((32768 * r - 27426 * g - 5329 * b) >> 16) + kChromaOffset; }
inline uint8_t Clip(int index) { return android::M_ClipTable_zero[index]; }

const uint8_t* Pixel(const M_ImagePlane* in, uint32_t x, uint32_t y) {
  return in->pac_data + in->topLeft + size_t(y) * in->stride + size_t(x) * 4;
}

uint8_t* At(M_ImagePlane& plane, uint32_t x, uint32_t y) {
  return plane.pac_data + plane.topLeft + size_t(y) * plane.stride + x;
}

}  // namespace

int Rgba8888ToYuv444(const M_ImagePlane* in, M_ImagePlane* out) {
  for (int p = 0; p < 3; ++p)
    if (out[p].width != in->width || out[p].height != in->height) return 1;
  for (uint32_t y = 0; y < in->height; ++y) {
    const uint8_t* px = Pixel(in, 0, y);
    uint8_t* luma = At(out[0], 0, y);
    uint8_t* u = At(out[1], 0, y);
    uint8_t* v = At(out[2], 0, y);
    for (uint32_t x = 0; x < in->width; ++x, px += 4) {
      const int r = px[0], g = px[1], b = px[2];
      luma[x] = Clip(LumaIndex(r, g, b));
      u[x] = Clip(UIndex(r, g, b));
      v[x] = Clip(VIndex(r, g, b));
    }
  }
  return 0;
}

int Rgba8888ToYuv420(const M_ImagePlane* in, M_ImagePlane* out) {
  if (!in) {
    ZLOGE(ServiceLog(), "No valid input plane");
    return 1;
  }
  if (out[0].width != in->width || out[0].height != in->height) return 1;
  // The halves round down: an input 5 pixels wide needs chroma planes 2 wide, and its last column
  // reaches Y only.
  for (int p = 1; p < 3; ++p)
    if (out[p].width != in->width / 2 || out[p].height != in->height / 2) return 1;
  for (uint32_t y = 0; y < in->height; ++y)
    for (uint32_t x = 0; x < in->width; ++x) {
      const uint8_t* px = Pixel(in, x, y);
      *At(out[0], x, y) = Clip(LumaIndex(px[0], px[1], px[2]));
    }
  for (uint32_t y = 0; y < in->height / 2; ++y)
    for (uint32_t x = 0; x < in->width / 2; ++x) {
      // The sums take chroma values that are already clipped. Samples 100, 100, 101, 101 add up to
      // 402, and (402 + 2) >> 2 gives 101.
      int u = 0, v = 0;
      for (uint32_t dy = 0; dy < 2; ++dy)
        for (uint32_t dx = 0; dx < 2; ++dx) {
          const uint8_t* px = Pixel(in, 2 * x + dx, 2 * y + dy);
          u += Clip(UIndex(px[0], px[1], px[2]));
          v += Clip(VIndex(px[0], px[1], px[2]));
        }
      *At(out[1], x, y) = uint8_t((u + 2) >> 2);
      *At(out[2], x, y) = uint8_t((v + 2) >> 2);
    }
  return 0;
}

}  // namespace depthmap
