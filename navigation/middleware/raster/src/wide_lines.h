// Shared by the wide lines and the polylines built on them.
#pragma once

#include <stdint.h>

#include <algorithm>

#include "guidemid/midraster_types.h"
#include "line_buffer.h"
#include "line_walk.h"
#include "raster_surfaces.h"

namespace midraster {

inline constexpr int32_t kResultDrawn = 1;
inline constexpr int32_t kResultNoPixels = 0;
inline constexpr int32_t kResultOutside = -1;
inline constexpr int32_t kResultWidthTooLarge = -2;
inline constexpr int32_t kResultWidthZero = -5;

inline bool XMajor(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int64_t dx = int64_t{x1} - x0;
  const int64_t dy = int64_t{y1} - y0;
  return (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
}

// The centre line of a wide line, walked from the end with the smaller
// major coordinate, and its run of points within the inclusive bounds.
struct CentreLine {
  bool xMajor;
  LineWalk walk;
  InclusiveRun run;

  CentreLine(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool reverse = false)
      : xMajor(XMajor(x0, y0, x1, y1)),
        walk(StartsAtFirst(x0, y0, x1, y1, reverse) ? LineWalk(x0, y0, x1, y1, xMajor)
                                                    : LineWalk(x1, y1, x0, y0, xMajor)),
        run(InclusiveRunOf(walk, xMajor, t.width(), t.height())) {}

  // The visible points, at most kMidRasterLinePoints of them (a wider
  // target than the point region holds is drawn up to its last kept point).
  int64_t KeptCount() const { return run.Empty() ? 0 : std::min<int64_t>(run.Count(), kMidRasterLinePoints); }
  MidRasterPoint Kept(int64_t i) const { return walk.At(run.first + i); }

  // Copies the kept points into the buffer's point region.
  void Store(MidRasterLineBuffer* buffer) const {
    for (int64_t i = 0; i < KeptCount(); ++i) buffer->points[i] = Kept(i);
  }

 private:
  // Forward walks start at the smaller major coordinate, reverse ones at
  // the larger.
  bool StartsAtFirst(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool reverse) const {
    const bool firstSmaller = xMajor ? x0 <= x1 : y0 <= y1;
    return reverse ? !firstSmaller || (xMajor ? x0 == x1 : y0 == y1) : firstSmaller;
  }
};

// What every wide line starts with: 0 for null pixels, -5 for a width that
// is not positive, -1 without the line point buffer or without a visible
// centre point; else 1 with the visible centre points (at most
// kMidRasterLinePoints) in the buffer's point region and their number.
inline int32_t CollectCentrePoints(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                   int64_t* count) {
  if (!t.Valid()) return kResultNoPixels;
  if (width <= 0) return kResultWidthZero;  // a negative width has no drawing
  MidRasterLineBuffer* buffer = LineBuffer();
  if (buffer == nullptr) return kResultOutside;
  const CentreLine centre(t, x0, y0, x1, y1);
  *count = centre.KeptCount();
  if (*count == 0) return kResultOutside;
  centre.Store(buffer);
  return kResultDrawn;
}

// Channel-wise c - 50, at least 0; bits 24-31 kept.
inline uint32_t ShadowColour(uint32_t colour) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = (colour >> shift) & 0xFFu;
    out |= (c >= 50 ? c - 50 : 0) << shift;
  }
  return out;
}

}  // namespace midraster
