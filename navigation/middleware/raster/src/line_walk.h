// The Bresenham walk the raster library steps its lines and centre lines by:
// one point per unit of the major axis from a start point toward an end
// point; the error starts at -major, grows by 2 x minor after each point, and
// when it reaches 0 the minor coordinate moves one unit toward the end and
// the error drops by 2 x major. Any point is reached in constant time, so a
// line far outside a target is walked only where it can be seen.
#pragma once

#include <stdint.h>

#include <algorithm>

#include "guidemid/midraster_types.h"

namespace midraster {

class LineWalk {
 public:
  // xMajor chooses the axis; the walk runs from start toward end along it.
  LineWalk(int32_t startX, int32_t startY, int32_t endX, int32_t endY, bool xMajor)
      : xMajor_(xMajor), startX_(startX), startY_(startY) {
    const int64_t dx = int64_t{endX} - startX;
    const int64_t dy = int64_t{endY} - startY;
    const int64_t dMajor = xMajor ? dx : dy;
    const int64_t dMinor = xMajor ? dy : dx;
    majorStep_ = dMajor < 0 ? -1 : 1;
    minorStep_ = dMinor < 0 ? -1 : 1;
    major_ = static_cast<uint64_t>(dMajor < 0 ? -dMajor : dMajor);
    minor_ = static_cast<uint64_t>(dMinor < 0 ? -dMinor : dMinor);
  }

  // Number of points, both ends included.
  int64_t Count() const { return static_cast<int64_t>(major_) + 1; }

  // Point k (0 <= k < Count()). The minor coordinate has moved
  // floor((2 k minor + major) / (2 major)) times, as long as minor <= major.
  MidRasterPoint At(int64_t k) const {
    int64_t moves = 0;
    if (major_ > 0) {
      const uint64_t product = static_cast<uint64_t>(k) * minor_;  // < 2^64: both below 2^32
      const uint64_t whole = product / major_;
      moves = static_cast<int64_t>(whole + (2 * (product % major_) >= major_ ? 1 : 0));
    }
    const int64_t majorOffset = k * majorStep_;
    const int64_t minorOffset = moves * minorStep_;
    const int64_t x = startX_ + (xMajor_ ? majorOffset : minorOffset);
    const int64_t y = startY_ + (xMajor_ ? minorOffset : majorOffset);
    return MidRasterPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }

  // The steps k whose major coordinate lies in [low, high]; empty when
  // first > last.
  void MajorWindow(int64_t low, int64_t high, int64_t* first, int64_t* last) const {
    const int64_t start = xMajor_ ? startX_ : startY_;
    int64_t a = majorStep_ > 0 ? low - start : start - high;
    int64_t b = majorStep_ > 0 ? high - start : start - low;
    *first = std::max<int64_t>(a, 0);
    *last = std::min<int64_t>(b, Count() - 1);
  }

 private:
  bool xMajor_;
  int32_t startX_;
  int32_t startY_;
  int32_t majorStep_ = 1;
  int32_t minorStep_ = 1;
  uint64_t major_ = 0;
  uint64_t minor_ = 0;
};

// The points of a walk within 0..width x 0..height, both bounds inclusive
// (one column right of the last and one row below the last still count), as
// the wide lines keep their centre points: they form one unbroken run.
struct InclusiveRun {
  int64_t first = 0;
  int64_t last = -1;
  bool Empty() const { return last < first; }
  int64_t Count() const { return last - first + 1; }
};

// The interior of the anti-aliased lines, whose ends the caller has ordered
// by the major coordinate: for each major u strictly between them that lies
// in [0, majorLimit), acc grows by slope (1000 sub-steps per pixel) and
// step(u, q, v) gets q = acc / 1000 and the near pixel's weight byte
// v = ((1000 - acc rem 1000) >> 2) & 255. acc is linear in u, so steps
// outside the target are skipped at once.
inline constexpr int64_t kSubSteps = 1000;
inline constexpr int32_t kWeightByte = 255;

template <typename Step>
void WalkInterior(int64_t majorStart, int64_t majorEnd, int64_t minorStart, int64_t slope, int64_t majorLimit,
                  Step step) {
  const int64_t first = std::max<int64_t>(majorStart + 1, 0);
  const int64_t last = std::min<int64_t>(majorEnd - 1, majorLimit - 1);
  int64_t acc = minorStart * kSubSteps + (first - majorStart - 1) * slope;
  for (int64_t u = first; u <= last; ++u) {
    acc += slope;
    step(u, acc / kSubSteps, static_cast<int32_t>((kSubSteps - acc % kSubSteps) >> 2) & kWeightByte);
  }
}

inline InclusiveRun InclusiveRunOf(const LineWalk& walk, bool xMajor, int32_t width, int32_t height) {
  InclusiveRun run;
  int64_t first = 0;
  int64_t last = -1;
  walk.MajorWindow(0, xMajor ? width : height, &first, &last);
  if (first > last) return run;
  const int32_t limit = xMajor ? height : width;
  auto minorAt = [&](int64_t k) {
    const MidRasterPoint p = walk.At(k);
    return xMajor ? p.y : p.x;
  };
  auto inside = [&](int64_t k) { return minorAt(k) >= 0 && minorAt(k) <= limit; };
  // The minor coordinate moves one way only, so the inside steps form one
  // interval: bisect for its first step, then for its last.
  const bool startsBelow = minorAt(first) < 0;
  const bool startsAbove = minorAt(first) > limit;
  int64_t a = first;
  int64_t b = last;
  while ((startsBelow || startsAbove) && a < b) {
    const int64_t mid = a + (b - a) / 2;
    const int32_t m = minorAt(mid);
    if (startsBelow ? m < 0 : m > limit) {
      a = mid + 1;
    } else {
      b = mid;
    }
  }
  if (!inside(a)) return run;
  run.first = a;
  b = last;
  while (a < b) {
    const int64_t mid = a + (b - a + 1) / 2;
    if (inside(mid)) {
      a = mid;
    } else {
      b = mid - 1;
    }
  }
  run.last = a;
  return run;
}

}  // namespace midraster
