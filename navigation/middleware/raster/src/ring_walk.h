// The two-pixel midpoint ring every circle routine of the raster library
// draws: each point of the circle comes with its neighbour one column toward
// the centre column, so the ring is two pixels wide on its steep flanks and
// at its four axis points. Pixels are handed to `plot` in drawing order (a
// pixel may come several times, which matters to the blended forms).
#pragma once

#include <stdint.h>

#include <algorithm>
#include <array>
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

// The midpoint octant of radius r > 0 that the rings and discs walk: from
// (0, r) x rises by one a step and y falls by one whenever the midpoint
// (x + 1, y - 1/2) lies outside the circle, while y > x. A step's y is, but
// at the last step (where the walk may lag a pixel), the largest y with
// y^2 - y < r^2 - x^2, so the walk can start at any column: a ring or disc
// far larger than its target is walked only over the columns whose pixels
// can land on the target, not over its whole radius.
class Octant {
 public:
  struct Span {
    int64_t first = 1;
    int64_t last = 0;  // empty when last < first
  };

  explicit Octant(int64_t r) : r_(r) {
    // The last column lies at about r / sqrt 2: walk the final few steps.
    int64_t x = std::max<int64_t>(0, static_cast<int64_t>(static_cast<double>(r) * 0.70710678118654752) - 4);
    while (x > 0 && YAt(x) <= x) x = x / 2;
    State s = At(x);
    do {
      Step(s);
    } while (s.y > s.x);
    last_ = s.x;
  }

  int64_t LastColumn() const { return last_; }

  // Columns whose y lies within [low, high], a column more at each end.
  Span ColumnsWithY(int64_t low, int64_t high) const {
    if (high < low) return {};
    return {LastColumnWithYAtLeast(high + 1), LastColumnWithYAtLeast(low) + 1};
  }

  // Visits (x, y) of each step whose column lies in one of the spans, in
  // walking order, each step once.
  template <typename Visit, size_t N>
  void Walk(std::array<Span, N> spans, Visit visit) const {
    for (Span& span : spans) {
      span.first = std::max<int64_t>(span.first, 1);
      span.last = std::min(span.last, last_);
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    int64_t done = 0;  // the last column visited
    for (const Span& span : spans) {
      const int64_t first = std::max(span.first, done + 1);
      if (span.last < first) continue;
      State s = At(first - 1);
      while (s.x < span.last) {
        Step(s);
        visit(s.x, s.y);
      }
      done = span.last;
    }
  }

 private:
  struct State {
    int64_t x, y, d;  // d: the decision for the next step
  };

  // The step rule of the walk.
  static void Step(State& s) {
    s.x += 1;
    if (s.d < 0) {
      s.d += 2 * s.x + 1;
    } else {
      s.y -= 1;
      s.d += 2 * (s.x - s.y) + 1;
    }
  }

  // The largest y >= 0 with y^2 - y < r^2 - x^2.
  int64_t YAt(int64_t x) const {
    const __int128 room = static_cast<__int128>(r_) * r_ - static_cast<__int128>(x) * x;
    if (room <= 0) return 0;
    auto y = static_cast<int64_t>((1 + std::sqrt(1 + 4 * static_cast<long double>(room))) / 2);
    while (y > 0 && static_cast<__int128>(y) * y - y >= room) --y;
    while (static_cast<__int128>(y + 1) * (y + 1) - (y + 1) < room) ++y;
    return y;
  }

  // The walk's state after column x (x before the last column).
  State At(int64_t x) const {
    const int64_t y = x == 0 ? r_ : YAt(x);
    const __int128 d = static_cast<__int128>(x + 1) * (x + 1) + static_cast<__int128>(y) * y - y -
                       static_cast<__int128>(r_) * r_;
    return {x, y, static_cast<int64_t>(d)};
  }

  // The last column whose y is at least a: x^2 < r^2 - a^2 + a.
  int64_t LastColumnWithYAtLeast(int64_t a) const {
    if (a <= 0) return last_;
    const __int128 room = static_cast<__int128>(r_) * r_ - static_cast<__int128>(a) * a + a;
    if (room <= 0) return -1;
    auto x = static_cast<int64_t>(std::sqrt(static_cast<long double>(room)));
    while (x > 0 && static_cast<__int128>(x) * x >= room) --x;
    while (static_cast<__int128>(x + 1) * (x + 1) < room) ++x;
    return x;
  }

  int64_t r_;
  int64_t last_ = 0;
};

// Columns x of the octant that put a pixel (c + x or c - x, give or take
// one) within [0, size): the two spans, one each side of c.
inline std::array<Octant::Span, 2> ColumnsReaching(int64_t c, int64_t size) {
  return {Octant::Span{-c - 1, size - c}, Octant::Span{c - size, c + 1}};
}

// The ring's pixels that can land on a width x height target, handed to
// `plot` in drawing order.
template <typename Plot>
void ForEachRingPixel(int64_t cx, int64_t cy, int64_t r, int32_t width, int32_t height, Plot plot) {
  if (r > 0) {
    // Each step puts pixels in the columns cx +- x and the rows cy +- x:
    // only the steps whose x reaches the target either way are walked.
    const auto columns = ColumnsReaching(cx, width), rows = ColumnsReaching(cy, height);
    Octant(r).Walk(std::array<Octant::Span, 4>{columns[0], columns[1], rows[0], rows[1]}, [&](int64_t x, int64_t y) {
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
    });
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
