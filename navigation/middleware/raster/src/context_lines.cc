// Aliased lines of the raster context: the outside test of polylines and
// outlines, the line clip and the one-pixel Bresenham line. Clip products
// are exact (two 33-bit differences can pass 64 bits),
// and the line is walked only over the steps whose major coordinate lies on
// the bitmap: an end point that the clip leaves outside costs nothing.
#include <stdint.h>

#include <algorithm>
#include <cstring>

#include "clamp/clamp.h"
#include "context_bitmap.h"
#include "guidemid/midraster_draw.h"
#include "wide_arith.h"

namespace {

using midraster::AddSaturated;
using midraster::ContextBitmap;
using midraster::MulDivTrunc;

struct ClipPoint {
  int64_t x;
  int64_t y;
};

// x of the line through a and b at row y (a.y != b.y).
int64_t XAtRow(ClipPoint a, ClipPoint b, int64_t y) { return AddSaturated(a.x, MulDivTrunc(b.x - a.x, a.y - y, a.y - b.y)); }

// Clips a slanted line's left end A and right end B; B's crossings use the
// unclipped A.
void ClipSlanted(int64_t width, int64_t height, ClipPoint a, ClipPoint b, ClipPoint* outA, ClipPoint* outB) {
  *outA = a;
  if (!(a.x >= 0 && a.y >= 0 && a.y < height)) {
    outA->x = 0;
    outA->y = AddSaturated(a.y, MulDivTrunc(a.x, b.y - a.y, a.x - b.x));
    if (outA->y < 0) {
      *outA = {XAtRow(a, b, 0), 0};
    } else if (outA->y >= height) {
      *outA = {XAtRow(a, b, height - 1), height - 1};
    }
  }
  *outB = b;
  if (!(b.y >= 0 && b.x < width && b.y < height)) {
    outB->x = width - 1;
    outB->y = AddSaturated(a.y, MulDivTrunc(width - 1 - a.x, a.y - b.y, a.x - b.x));
    if (outB->y < 0) {
      *outB = {XAtRow(a, b, 0), 0};
    } else if (outB->y >= height) {
      *outB = {XAtRow(a, b, height - 1), height - 1};
    }
  }
}

// The Bresenham line from (x0, y0) to (x1, y1) with the decision term
// d = 2 minor - major, the minor coordinate stepping after a pixel when
// d > 0. After k pixels it has stepped floor((2 k minor + major - 1) /
// (2 major)) times, so the walk can start at any step.
class BresenhamLine {
 public:
  BresenhamLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : x0_(x0), y0_(y0) {
    const int64_t n = x1 >= x0 ? int64_t{x1} - x0 : int64_t{x0} - x1;
    const int64_t m = y1 >= y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
    steep_ = n < m;
    major_ = static_cast<uint64_t>(steep_ ? m : n);
    minor_ = static_cast<uint64_t>(steep_ ? n : m);
    sx_ = x1 < x0 ? -1 : 1;
    sy_ = y1 < y0 ? -1 : 1;
  }

  template <typename Plot>
  void Walk(int64_t majorLimit, Plot plot) const {
    const int64_t start = steep_ ? y0_ : x0_;
    const int32_t majorStep = steep_ ? sy_ : sx_;
    // Steps whose major coordinate lies in [0, majorLimit).
    int64_t first = majorStep > 0 ? -start : start - (majorLimit - 1);
    int64_t last = majorStep > 0 ? majorLimit - 1 - start : start;
    first = first < 0 ? 0 : first;
    last = last > static_cast<int64_t>(major_) ? static_cast<int64_t>(major_) : last;
    if (first > last) return;
    // Minor moves and decision term after `first` pixels.
    const uint64_t product = static_cast<uint64_t>(first) * minor_;  // both below 2^32
    uint64_t moves = 0;
    int64_t rest = 0;  // product - moves x major
    if (major_ > 0) {
      const uint64_t whole = product / major_;
      const uint64_t remainder = product % major_;
      const uint64_t extra = (2 * remainder + major_ - 1) / (2 * major_);
      moves = whole + extra;
      rest = static_cast<int64_t>(remainder) - static_cast<int64_t>(extra * major_);
    }
    const int64_t twoMinor = 2 * static_cast<int64_t>(minor_);
    const int64_t twoMajor = 2 * static_cast<int64_t>(major_);
    int64_t d = twoMinor - static_cast<int64_t>(major_) + 2 * rest;
    int64_t major = start + majorStep * first;
    int64_t minor = (steep_ ? x0_ : y0_) + (steep_ ? sx_ : sy_) * static_cast<int64_t>(moves);
    const int32_t minorStep = steep_ ? sx_ : sy_;
    for (int64_t k = first; k <= last; ++k) {
      plot(steep_ ? minor : major, steep_ ? major : minor);
      major += majorStep;
      if (d > 0) {
        minor += minorStep;
        d += twoMinor - twoMajor;
      } else {
        d += twoMinor;
      }
    }
  }
  bool steep() const { return steep_; }

 private:
  int32_t x0_;
  int32_t y0_;
  bool steep_;
  uint64_t major_;
  uint64_t minor_;
  int32_t sx_;
  int32_t sy_;
};

}  // namespace

extern "C" {

int32_t MidRaster_PolylineOutside(const MidRasterContext* context, const MidRasterPoint* points, int32_t count) {
  if (context == nullptr || context->target == nullptr || points == nullptr || count < 1) return 1;
  const int32_t width = context->target->width;
  const int32_t height = context->target->height;
  for (int32_t i = 0; i < count; ++i) {
    if (points[i].x >= 0 && points[i].x <= width && points[i].y >= 0 && points[i].y <= height) return 0;
  }
  const MidRasterPoint& first = points[0];
  const MidRasterPoint& last = points[count - 1];
  return first.x != last.x || first.y != last.y ? 1 : 0;
}

void MidRaster_ClipLine(const MidRasterContext* context, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
  if (context == nullptr || context->target == nullptr || x0 == nullptr || y0 == nullptr || x1 == nullptr ||
      y1 == nullptr) {
    return;
  }
  const int64_t width = context->target->width;
  const int64_t height = context->target->height;
  auto inside = [](int32_t v, int64_t limit) {
    return clamp::Saturate<int32_t>(v < 0 ? 0 : (v > limit - 1 ? limit - 1 : v));
  };
  if (*x0 == *x1) {
    *y0 = inside(*y0, height);
    *y1 = inside(*y1, height);
    return;
  }
  if (*y0 == *y1) {
    *x0 = inside(*x0, width);
    *x1 = inside(*x1, width);
    return;
  }
  const bool firstIsLeft = *x0 < *x1;
  const ClipPoint a = firstIsLeft ? ClipPoint{*x0, *y0} : ClipPoint{*x1, *y1};
  const ClipPoint b = firstIsLeft ? ClipPoint{*x1, *y1} : ClipPoint{*x0, *y0};
  ClipPoint clippedA;
  ClipPoint clippedB;
  ClipSlanted(width, height, a, b, &clippedA, &clippedB);
  *x0 = clamp::Saturate<int32_t>(clippedA.x);
  *y0 = clamp::Saturate<int32_t>(clippedA.y);
  *x1 = clamp::Saturate<int32_t>(clippedB.x);
  *y1 = clamp::Saturate<int32_t>(clippedB.y);
}

int32_t MidRaster_PutPixelAt(MidRasterContext* context, uint8_t* pixel, int32_t x, int32_t y, uint16_t colour) {
  const ContextBitmap bitmap(context);
  if (pixel == nullptr || !bitmap.Usable() || !bitmap.Inside(x, y)) return 1;
  std::memcpy(pixel, &colour, sizeof colour);
  return 1;
}

int32_t MidRaster_DrawLine(MidRasterContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           uint16_t colour) {
  const ContextBitmap bitmap(context);
  if (!bitmap.Usable()) return 1;
  const int32_t width = bitmap.width();
  const int32_t height = bitmap.height();
  if (std::min(x0, x1) >= width || std::max(x0, x1) < 0 || std::min(y0, y1) >= height || std::max(y0, y1) < 0) {
    return 1;
  }
  MidRaster_ClipLine(context, &x0, &y0, &x1, &y1);
  const BresenhamLine line(x0, y0, x1, y1);
  line.Walk(line.steep() ? height : width, [&](int64_t x, int64_t y) {
    if (bitmap.Inside(x, y)) MidRaster_PutPixelAt(context, bitmap.At(x, y), int32_t(x), int32_t(y), colour);
  });
  return 1;
}

int32_t MidRaster_DrawLineBlack(MidRasterContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return MidRaster_DrawLine(context, x0, y0, x1, y1, kMidRasterBlack);
}

int32_t MidRaster_DrawPolyline(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                               uint16_t colour) {
  if (points == nullptr) return 0;
  if (MidRaster_PolylineOutside(context, points, count) == 1) return 1;
  for (int32_t i = 0; i + 1 < count; ++i) {
    MidRaster_DrawLine(context, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, colour);
  }
  return 1;
}

int32_t MidRaster_DrawPolylineBlack(MidRasterContext* context, const MidRasterPoint* points, int32_t count) {
  return MidRaster_DrawPolyline(context, points, count, kMidRasterBlack);
}

}  // extern "C"
