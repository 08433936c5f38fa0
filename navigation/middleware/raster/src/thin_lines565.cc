// The thin RGB565 lines of the raster library: the one-pixel anti-aliased
// line, the two-pixel solid line that steps the same way, and the
// one-pixel Bresenham line that leaves its points in the line point buffer.
#include <algorithm>

#include "guidemid/midraster.h"
#include "guidemid/midrgb565.h"
#include "line_buffer.h"
#include "line_walk.h"
#include "raster_surfaces.h"

namespace {

using midraster::Surface565;

using midraster::kSubSteps;
using midraster::kWeightByte;
using midraster::WalkInterior;

constexpr uint32_t kEndWeight = 15;  // of 32, on both end points

// Both lines of this file: ends, then interior steps of two pixels, written
// by `end` and `pair` (near weight v >> 3, far weight (255 - v) >> 3, so
// the two add up to 31).
template <typename End, typename Pair>
void StepThinLine(const Surface565& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, End end, Pair pair) {
  int64_t dx = int64_t{x1} - x0;
  int64_t dy = int64_t{y1} - y0;
  if ((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy)) {
    if (y1 < y0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dx = -dx;
      dy = -dy;
    }
    const int64_t slope = dx * kSubSteps / dy;
    end(x0, y0);
    end(x1, y1);
    WalkInterior(y0, y1, x0, slope, s.height(), [&](int64_t y, int64_t q, int32_t v) {
      pair(q, y, q + 1, y, v);
    });
  } else {
    if (x1 < x0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dx = -dx;
      dy = -dy;
    }
    const int64_t slope = dx != 0 ? dy * kSubSteps / dx : 0;
    end(x0, y0);
    end(x1, y1);
    WalkInterior(x0, x1, y0, slope, s.width(), [&](int64_t x, int64_t q, int32_t v) {
      pair(x, q, x, q + 1, v);
    });
  }
}

}  // namespace

extern "C" {

int32_t MidRaster_DrawAALine565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t, int32_t, int32_t x0,
                                int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  if (pixels == nullptr || size == nullptr) return 0;
  const Surface565 s(pixels, size, stride);
  const uint16_t c = MidRgb565_Pack(colour);
  StepThinLine(
      s, x0, y0, x1, y1, [&](int64_t x, int64_t y) { s.Blend(x, y, c, kEndWeight); },
      [&](int64_t xa, int64_t ya, int64_t xb, int64_t yb, int32_t v) {
        s.Blend(xa, ya, c, static_cast<uint32_t>(v >> 3));
        s.Blend(xb, yb, c, static_cast<uint32_t>((kWeightByte - v) >> 3));
      });
  return 1;
}

int32_t MidRaster_DrawDoubleLine565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t, int32_t,
                                    int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  if (pixels == nullptr || size == nullptr) return 0;
  const Surface565 s(pixels, size, stride);
  const uint16_t c = MidRgb565_Pack(colour);
  StepThinLine(
      s, x0, y0, x1, y1, [&](int64_t x, int64_t y) { s.Store(x, y, c); },
      [&](int64_t xa, int64_t ya, int64_t xb, int64_t yb, int32_t) {
        s.Store(xa, ya, c);
        s.Store(xb, yb, c);
      });
  return 1;
}

// The first kMidRasterLinePoints points are kept (a longer line is still
// drawn whole); the caller's target is trusted to hold height rows of stride
// bytes.
MidRasterTarget* MidRaster_DrawLinePoints(MidRasterTarget* target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                          uint32_t colour) {
  if (target == nullptr) return nullptr;
  const int64_t dx = int64_t{x1} - x0;
  const int64_t dy = int64_t{y1} - y0;
  const bool xMajor = !((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy));
  const bool swap = xMajor ? x1 < x0 : y1 < y0;
  const midraster::LineWalk walk(swap ? x1 : x0, swap ? y1 : y0, swap ? x0 : x1, swap ? y0 : y1, xMajor);
  if (MidRasterLineBuffer* buffer = midraster::LineBuffer()) {
    const int64_t kept = std::min<int64_t>(walk.Count(), kMidRasterLinePoints);
    for (int64_t k = 0; k < kept; ++k) buffer->points[k] = walk.At(k);
  }
  if (target->pixels == nullptr) return target;
  const int32_t size[2] = {target->width, target->height};
  const Surface565 s(target->pixels, size, target->stride);
  const uint16_t c = MidRgb565_Pack(colour);
  int64_t first = 0;
  int64_t last = -1;
  walk.MajorWindow(0, (xMajor ? target->width : target->height) - 1, &first, &last);
  for (int64_t k = first; k <= last; ++k) {
    const MidRasterPoint p = walk.At(k);
    s.Store(p.x, p.y, c);
  }
  return target;
}

}  // extern "C"
