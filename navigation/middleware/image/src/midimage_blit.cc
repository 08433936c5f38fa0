// Blits of a picture into the blit target: a straight row copy for plain
// pictures without alpha, otherwise a walk over the picture in row order that
// decodes runs where the data are run-length coded.
#include <algorithm>
#include <cstring>

#include "guidemid/midimage.h"
#include "guidemid/midrgb565.h"
#include "value_stream.h"

namespace {

struct BlitTarget {
  uint16_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};
BlitTarget g_target;

bool InsideTarget(int32_t x, int32_t y) { return x >= 0 && x < g_target.width && y >= 0 && y < g_target.height; }

void Put(int32_t x, int32_t y, uint16_t colour, bool hasAlpha, uint16_t alpha) {
  if (hasAlpha && !InsideTarget(x, y)) return;
  uint16_t& target = g_target.pixels[static_cast<size_t>(y) * static_cast<size_t>(g_target.width) + static_cast<size_t>(x)];
  if (!hasAlpha || alpha >= kMidAlphaOpaque) {
    target = colour;
  } else if (alpha > 0) {
    target = MidRgb565_Blend(colour, target, alpha);
  }
}

}  // namespace

extern "C" {

int32_t MidImg_SetBlitTarget(int32_t width, int32_t height, uint16_t* pixels) {
  g_target.pixels = pixels;
  g_target.width = width;
  g_target.height = height;
  return 1;
}

void MidImg_BlitImage(const MidImage* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                      int32_t sourceY, int32_t mode) {
  if (image == nullptr || image->pixels == nullptr || g_target.pixels == nullptr || mode != kMidBlitModeDraw) return;
  const int32_t W = image->width;
  const int32_t H = image->height;
  if (W <= 0 || H <= 0 || W > kMidImageMaxSide || H > kMidImageMaxSide) return;
  // The window is clipped in 64 bits: the caller's numbers may lie anywhere,
  // and only what is left after clipping lies within the picture and the
  // target.
  int64_t wx = x, wy = y, sx = sourceX, sy = sourceY;
  int64_t ww = width == 0 ? W : width, wh = height == 0 ? H : height;
  // A window that starts left of or above the picture starts at its edge.
  if (sx < 0) {
    wx -= sx;
    ww += sx;
    sx = 0;
  }
  if (sy < 0) {
    wy -= sy;
    wh += sy;
    sy = 0;
  }
  const int64_t TW = g_target.width;
  const int64_t TH = g_target.height;
  if (!(sx + ww > 0 && sx < W && sy + wh >= 0 && sy < H && wx + ww > 0 && wx < TW && wy + wh > 0 && wy < TH)) {
    return;
  }
  if (wx < 0) {
    sx -= wx;
    ww += wx;
    wx = 0;
  }
  if (wy < 0) {
    sy -= wy;
    wh += wy;
    wy = 0;
  }
  width = static_cast<int32_t>(std::min<int64_t>({ww, W - sx, TW - wx}));
  height = static_cast<int32_t>(std::min<int64_t>({wh, H - sy, TH - wy}));
  x = static_cast<int32_t>(wx);
  y = static_cast<int32_t>(wy);
  sourceX = static_cast<int32_t>(sx);
  sourceY = static_cast<int32_t>(sy);
  if (width <= 0 || height <= 0) return;

  const int64_t count = static_cast<int64_t>(W) * H;
  const bool plainPixels = image->pixelSize == 2 * count;
  if (image->alpha == nullptr && plainPixels) {
    for (int32_t r = 0; r < height; ++r) {
      std::memcpy(g_target.pixels + static_cast<int64_t>(y + r) * TW + x,
                  image->pixels + static_cast<int64_t>(sourceY + r) * W + sourceX, sizeof(uint16_t) * static_cast<size_t>(width));
    }
    return;
  }

  midimage::ValueStream colours(image->pixels, image->pixelSize, 2, count);
  const bool hasAlpha = image->alpha != nullptr;
  midimage::ValueStream alphas(image->alpha, hasAlpha ? image->alphaSize : 0, 1, count);
  const int64_t end = static_cast<int64_t>(sourceY + height) * W;
  for (int64_t k = 0; k < end; ++k) {
    uint16_t colour = 0;
    uint16_t alpha = 0;
    if (!colours.Next(&colour) || (hasAlpha && !alphas.Next(&alpha))) return;
    const auto c = static_cast<int32_t>(k % W);
    const auto r = static_cast<int32_t>(k / W);
    if (c < sourceX || c >= sourceX + width || r < sourceY) continue;
    Put(x + c - sourceX, y + r - sourceY, colour, hasAlpha, alpha);
  }
}

}  // extern "C"
