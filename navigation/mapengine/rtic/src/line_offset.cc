// Right-hand offset of traffic lines.
#include "rtic/line_offset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace rtic {
namespace {

// Moves a polyline sideways by a fixed distance, to the right of its direction of travel for a
// positive offset, with y growing upwards. OffsetPolyline takes the shift of each segment from
// SegmentShift, which turns the segment into one of 256 directions and scales the offset by that
// direction's sine and cosine. The trigonometry is fixed point with 14 fraction bits, read from
// tables that are filled on first use.
constexpr int kQuarter = 64, kHalf = 128, kTurn = 256;
constexpr int kOctantSteps = 32;
constexpr int32_t kUnit = 16384;
constexpr int kUnitShift = 14;
constexpr double kDegreesPerRadian = 57.29577951308232;

// sin(k x 90 / 64 degrees) x 16384, k = 0 to 64.
const std::array<int32_t, kQuarter + 1>& SineTable() {
  static const std::array<int32_t, kQuarter + 1> table = [] {
    std::array<int32_t, kQuarter + 1> t{};
    for (int k = 0; k <= kQuarter; ++k) t[size_t(k)] = int32_t(std::lround(std::sin(k * 90.0 / kQuarter / kDegreesPerRadian) * kUnit));
    return t;
  }();
  return table;
}

// tan(k x 45 / 32 degrees) x 16384, k = 0 to 31.
const std::array<int32_t, kOctantSteps>& TangentTable() {
  static const std::array<int32_t, kOctantSteps> table = [] {
    std::array<int32_t, kOctantSteps> t{};
    for (int k = 0; k < kOctantSteps; ++k)
      t[size_t(k)] = int32_t(std::lround(std::tan(k * 45.0 / kOctantSteps / kDegreesPerRadian) * kUnit));
    return t;
  }();
  return table;
}

// Adds half a unit before the shift to round to nearest, in 64 bits so the product cannot
// overflow: offset 10 with factor 11585 (45 degrees) gives 124042 >> 14 = 7.
int32_t Scaled(int32_t offset, int32_t factor) { return int32_t((int64_t(offset) * factor + kUnit / 2) >> kUnitShift); }

// The move of a segment P -> Q to its right.
void SegmentShift(const int32_t* p, const int32_t* q, int32_t offset, int32_t* sx, int32_t* sy) {
  const int64_t dx = int64_t(q[0]) - p[0], dy = int64_t(q[1]) - p[1];
  // Axis-parallel segments take the exact offset without the tables. A segment of zero length also
  // lands here and moves by +offset in x.
  if (dx == 0) {
    *sx = dy >= 0 ? offset : -offset;
    *sy = 0;
  } else if (dy == 0) {
    *sx = 0;
    *sy = dx >= 0 ? -offset : offset;
  } else {
    // For a heading (cos a, sin a) the right-hand normal is (sin a, -cos a).
    const int a = Direction256(dx, dy);
    *sx = Scaled(offset, Sine256(a));
    *sy = -Scaled(offset, Cosine256(a));
  }
}

}  // namespace

int32_t Sine256(int direction) {
  // The double remainder brings negative directions into 0 to 255; Cosine256 produces them for
  // directions above 64.
  const int a = ((direction % kTurn) + kTurn) % kTurn;
  const auto& s = SineTable();
  if (a <= kQuarter) return s[size_t(a)];
  if (a <= kHalf) return s[size_t(kHalf - a)];
  // The table covers one quarter, and the other three are mirrored from it: direction 200 reads
  // -s[56].
  if (a <= kHalf + kQuarter) return -s[size_t(a - kHalf)];
  return -s[size_t(kTurn - a)];
}

int32_t Cosine256(int direction) { return Sine256(kQuarter - direction); }

// Finds the angle within the octant from the ratio of the shorter to the longer side, then mirrors
// it into the right quadrant. (3, 1) has ratio 5461, which lies between table steps 13 and 14, so
// the result is 13; (1, 3) gives 64 - 13 = 51. A slight downward slope such as (1000, -1) gives
// 256 rather than 0, which Sine256 wraps.
int Direction256(int64_t dx, int64_t dy) {
  if (dy == 0) return dx >= 0 ? 0 : kHalf;
  if (dx == 0) return dy > 0 ? kQuarter : kHalf + kQuarter;
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  const int64_t r = std::min(ax, ay) * kUnit / std::max(ax, ay);
  int f = kOctantSteps;
  // A ratio of exactly kUnit is the diagonal; it keeps step 32, for which the tangent table has no
  // entry.
  if (r <= kUnit - 1) {
    int k = kOctantSteps - 1;
    while (k > 0 && TangentTable()[size_t(k)] > r) --k;
    f = ax >= ay ? k : kQuarter - k;
  }
  if (dx > 0 && dy > 0) return f;
  if (dx <= 0 && dy > 0) return kHalf - f;
  if (dx < 0 && dy <= 0) return kHalf + f;
  return kTurn - f;
}

// Each point moves with the segment that ends at it. With offset 2, (0,0) (0,10) (10,10) becomes
// (2,0) (2,10) (10,8). Fewer than two points have no direction and stay as they are.
void OffsetPolyline(int32_t* points, int count, int32_t offset) {
  if (count < 2) return;
  int32_t previous[2] = {points[0], points[1]};  // the segment's start before it moved
  for (int i = 1; i < count; ++i) {
    int32_t* q = points + 2 * i;
    int32_t sx, sy;
    SegmentShift(previous, q, offset, &sx, &sy);
    // No segment ends at the first point, so it takes the shift of the one that starts there.
    if (i == 1) {
      points[0] += sx;
      points[1] += sy;
    }
    // Saves the unmoved end before it is shifted; otherwise the next segment's direction would be
    // computed from a displaced start.
    previous[0] = q[0];
    previous[1] = q[1];
    q[0] += sx;
    q[1] += sy;
  }
}

}  // namespace rtic
