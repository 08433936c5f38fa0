/*
 * Walks the output row by row, fixing the two source rows and their vertical fraction once per
 * row, then blends channel by channel and stores each byte through one advancing pointer.
 */
#include "BilinearResize.h"

#include <cstddef>

#include <zellog/zellog.h>

namespace jointengine {
namespace {

zellog::Gate g_log("JointEngineJNI");

constexpr int kChannels = 4;

}  // namespace

std::vector<uint8_t> BilinearResize(const uint8_t* source, int width, int height, int newWidth, int newHeight) {
  std::vector<uint8_t> out;
  if (!source || width < 1 || height < 1 || newWidth < 1 || newHeight < 1) return out;
  ZLOGD(g_log, "bilinear_interpolation++");
  out.resize(static_cast<size_t>(newWidth) * newHeight * kChannels);
  // Shrinking 8 rows to 4 gives a step of 1.75, so source rows 0, 1.75, 3.5 and 5.25 are sampled.
  const float stepY = static_cast<float>(height - 1) / newHeight;
  const float stepX = static_cast<float>(width - 1) / newWidth;
  const size_t rowBytes = static_cast<size_t>(width) * kChannels;
  uint8_t* target = out.data();
  for (int i = 0; i < newHeight; ++i) {
    const float y = stepY * i;
    const int y0 = static_cast<int>(y);
    const float fy = y - y0;
    // A one-row source has step 0 and y0 = 0; without this clamp, bottom would point past its end.
    const int y1 = y0 + 1 < height ? y0 + 1 : y0;
    const uint8_t* top = source + rowBytes * y0;
    const uint8_t* bottom = source + rowBytes * y1;
    for (int j = 0; j < newWidth; ++j) {
      const float x = stepX * j;
      const int x0 = static_cast<int>(x);
      const float fx = x - x0;
      const int x1 = x0 + 1 < width ? x0 + 1 : x0;
      for (int c = 0; c < kChannels; ++c) {
        // The four weights sum to 1. Neighbours 10 and 20 at fx = 0.25, fy = 0 give 12.5, stored
        // as 12.
        const float value = top[x0 * kChannels + c] * (1 - fx) * (1 - fy) + top[x1 * kChannels + c] * fx * (1 - fy) +
                            bottom[x0 * kChannels + c] * (1 - fx) * fy + bottom[x1 * kChannels + c] * fx * fy;
        *target++ = static_cast<uint8_t>(value);
      }
    }
  }
  ZLOGD(g_log, "bilinear_interpolation--");
  return out;
}

}  // namespace jointengine
