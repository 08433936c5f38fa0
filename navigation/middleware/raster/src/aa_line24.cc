// The 24-bit anti-aliased line: both ends blended with 127/256, then every
// major step strictly between them split over two pixels (1000 sub-steps
// per pixel). The step is the quotient of the two deltas in single
// precision, times 1000 in double precision, truncated.
#include <algorithm>
#include <utility>

#include "guidemid/midraster.h"
#include "line_walk.h"
#include "raster_surfaces.h"

namespace {

constexpr int32_t kAAEndWeight24 = 127;  // of 256

}  // namespace

extern "C" {

int32_t MidRaster_DrawAALine24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  if (pixels == nullptr || size == nullptr) return 0;
  const midraster::Surface24 s(pixels, size, stride, rowFlip, channelOrder);
  const int64_t adx = x1 >= x0 ? int64_t{x1} - x0 : int64_t{x0} - x1;
  const int64_t ady = y1 >= y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
  const bool xMajor = ady <= adx;
  if (xMajor ? x1 < x0 : y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  s.Blend(x0, y0, colour, kAAEndWeight24);
  s.Blend(x1, y1, colour, kAAEndWeight24);
  const int64_t majorStart = xMajor ? x0 : y0;
  const int64_t majorEnd = xMajor ? x1 : y1;
  if (majorEnd - majorStart < 2) return 1;
  const int64_t minorStart = xMajor ? y0 : x0;
  const int64_t minorDiff = (xMajor ? int64_t{y1} : int64_t{x1}) - minorStart;
  const float ratio = static_cast<float>(minorDiff) / static_cast<float>(majorEnd - majorStart);
  const int64_t step = static_cast<int64_t>(midraster::kSubSteps * static_cast<double>(ratio));
  midraster::WalkInterior(majorStart, majorEnd, minorStart, step, xMajor ? s.width() : s.height(),
                          [&](int64_t u, int64_t v, int32_t k) {
                            const int32_t far = midraster::kWeightByte - k;
                            if (xMajor) {
                              s.Blend(u, v, colour, k);
                              s.Blend(u, v + 1, colour, far);
                            } else {
                              s.Blend(v, u, colour, k);
                              s.Blend(v + 1, u, colour, far);
                            }
                          });
  return 1;
}

}  // extern "C"
