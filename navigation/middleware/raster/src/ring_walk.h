// The two-pixel midpoint ring every circle routine of the raster library
// draws: each point of the circle comes with its neighbour one column toward
// the centre column, so the ring is two pixels wide on its steep flanks and
// at its four axis points. Pixels are handed to `plot` in drawing order (a
// pixel may come several times, which matters to the blended forms).
#pragma once

#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace midraster {

inline constexpr int64_t kRingHoleMargin = 3;

// Distance from (cx, cy) to the farthest pixel of a width x height target.
inline double FarthestCorner(int64_t cx, int64_t cy, int32_t width, int32_t height) {
  const double dx = static_cast<double>(std::max(cx < 0 ? -cx : cx, std::abs(cx - (width - 1))));
  const double dy = static_cast<double>(std::max(cy < 0 ? -cy : cy, std::abs(cy - (height - 1))));
  return std::sqrt(dx * dx + dy * dy);
}

template <typename Plot>
void ForEachRingPixel(int64_t cx, int64_t cy, int64_t r, Plot plot) {
  if (r > 0) {
    int64_t x = 0;
    int64_t y = r;
    int64_t d = 1 - r;
    do {
      ++x;
      if (d < 0) {
        d += 2 * x + 1;
      } else {
        --y;
        d += 2 * (x - y) + 1;
      }
      for (const int64_t sy : {y, -y}) {
        plot(cx + x, cy + sy);
        plot(cx + x - 1, cy + sy);
        plot(cx - x, cy + sy);
        plot(cx - x + 1, cy + sy);
      }
      for (const int64_t sx : {x, -x}) {
        plot(cx + y, cy + sx);
        plot(cx + y - 1, cy + sx);
        plot(cx - y, cy + sx);
        plot(cx - y + 1, cy + sx);
      }
    } while (y > x);
  }
  plot(cx - r, cy);
  plot(cx - r + 1, cy);
  plot(cx, cy - r);
  plot(cx, cy - r + 1);
  plot(cx + r, cy);
  plot(cx + r - 1, cy);
  plot(cx, cy + r);
  plot(cx, cy + r - 1);
}

// Whether a ring around (cx, cy) of radius r can touch a width x height
// target at all: its pixels lie within |r| + 1 of the centre and, for a
// positive radius, no nearer than r - 3 (the ring hugs the circle within a
// pixel, its partners one more toward the centre).
inline bool RingMayTouch(int64_t cx, int64_t cy, int64_t r, int32_t width, int32_t height) {
  const int64_t reach = (r < 0 ? -r : r) + 1;
  if (cx + reach < 0 || cx - reach >= width || cy + reach < 0 || cy - reach >= height) return false;
  return r <= kRingHoleMargin || static_cast<double>(r - kRingHoleMargin) <= FarthestCorner(cx, cy, width, height);
}

}  // namespace midraster
