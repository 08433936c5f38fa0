// The discs and rings of the rounded polylines: the midpoint disc and halo
// ring at a vertex, the table disc and the polyline of stamped table discs.
//
// Disc width table: row k holds the run widths of the disc of odd diameter
// d = 2k + 1, one per pixel row i = 0 .. d - 1. A run is as wide as the
// circle of radius k + 1/2 around the centre row's middle is at the row's
// middle: w = 2 floor(sqrt((k + 1/2)^2 - (i - k)^2)) + 1. Where that square
// exceeds n^2 by exactly 1/4 (k(k + 1) = (i - k)^2 + n^2, n the run's half
// width) the circle only grazes the run's end pixels; on the small discs (n
// up to kGrazedHalfWidthLimit) those runs are made one pixel shorter at each
// end, which keeps them round (diameter 3: 1, 3, 1; diameter 9: 3, 7, 7, 9,
// 9, 9, 7, 7, 3). That narrows 40 runs of the table.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "guidemid/midraster_round.h"
#include "ring_walk.h"
#include "round_state.h"

namespace {

constexpr int32_t kDiscTableRows = (kMidRasterRoundMaxWidth + 1) / 2;
constexpr int32_t kDiscTableColumns = kMidRasterRoundMaxWidth + 1;
constexpr int64_t kGrazedHalfWidthLimit = 20;

using DiscTable = std::array<std::array<uint8_t, kDiscTableColumns>, kDiscTableRows>;

int64_t DiscIntegerSqrt(int64_t v) {
  int64_t root = 0;
  while ((root + 1) * (root + 1) <= v) ++root;
  return root;
}

DiscTable BuildDiscTable() {
  DiscTable table{};
  for (int64_t k = 0; k < kDiscTableRows; ++k) {
    for (int64_t i = 0; i <= 2 * k; ++i) {
      const int64_t j = i - k;
      const int64_t fourSquares = (2 * k + 1) * (2 * k + 1) - 4 * j * j;  // 4 ((k + 1/2)^2 - j^2)
      const int64_t half = DiscIntegerSqrt(fourSquares) / 2;
      const bool grazed = k > 0 && half <= kGrazedHalfWidthLimit && fourSquares - 4 * half * half == 1;
      table[k][i] = static_cast<uint8_t>(2 * half + 1 - (grazed ? 2 : 0));
    }
  }
  return table;
}

const DiscTable& DiscWidths() {
  static const DiscTable table = BuildDiscTable();
  return table;
}

int32_t OddDiameter(int32_t diameter) {
  const int32_t d = std::clamp(diameter, 1, kMidRasterRoundMaxWidth);
  return d % 2 == 0 ? d + 1 : d;
}

bool BoxMissesTarget(const midraster::StateTarget& target, int64_t cx, int64_t cy, int64_t reach) {
  return cx + reach < 0 || cx - reach >= target.width() || cy + reach < 0 || cy - reach >= target.height();
}

// Every pixel of the target lies strictly nearer the centre than `distance`.
bool TargetInsideCircle(const midraster::StateTarget& target, int64_t cx, int64_t cy, int64_t distance) {
  if (distance <= 0) return false;
  const double farX = std::max<double>(double(cx), double(target.width() - 1) - double(cx));
  const double farY = std::max<double>(double(cy), double(target.height() - 1) - double(cy));
  return farX * farX + farY * farY < double(distance) * double(distance);
}

void StampTableDisc(const midraster::StateTarget& target, int64_t cx, int64_t cy, int32_t diameter) {
  const int32_t d = OddDiameter(diameter);
  const int32_t k = (d - 1) / 2;
  if (BoxMissesTarget(target, cx, cy, k)) return;
  const auto& widths = DiscWidths()[k];
  for (int32_t i = 0; i < d && widths[i] != 0; ++i) {
    const int64_t left = cx - k + (d - widths[i]) / 2;
    target.PutRow(cy - k + i, left, left + widths[i] - 1);
  }
}

// Stamps a disc at every point of the segment's walk along its major axis
// from the end with the smaller major coordinate, the minor coordinate
// moving one step towards the other end whenever the error term turns
// positive. Only the steps whose disc can reach the target are walked: the
// walk's state at the first of them follows from the step count.
void StampSegment(const midraster::StateTarget& target, MidRasterPoint a, MidRasterPoint b, int32_t diameter) {
  const bool xMajor = std::llabs(int64_t{b.x} - a.x) >= std::llabs(int64_t{b.y} - a.y);
  int64_t startMajor = xMajor ? a.x : a.y, endMajor = xMajor ? b.x : b.y;
  int64_t startMinor = xMajor ? a.y : a.x, endMinor = xMajor ? b.y : b.x;
  if (endMajor < startMajor) {
    std::swap(startMajor, endMajor);
    std::swap(startMinor, endMinor);
  }
  const int64_t major = endMajor - startMajor;
  const int64_t minor = std::llabs(endMinor - startMinor);
  const int64_t minorStep = endMinor > startMinor ? 1 : -1;
  const int64_t reach = (OddDiameter(diameter) - 1) / 2;
  const int64_t limit = xMajor ? target.width() : target.height();
  const int64_t first = std::max<int64_t>(0, -reach - startMajor);
  const int64_t last = std::min<int64_t>(major, limit - 1 + reach - startMajor);
  if (first > last) return;
  // Steps taken before `first`: the error has gained first x minor and lost
  // major per minor move, each move made as soon as the error turned positive.
  const __int128 gained = static_cast<__int128>(first) * minor - major;
  const int64_t moves = gained > 0 ? static_cast<int64_t>((gained + major - 1) / major) : 0;
  int64_t error = static_cast<int64_t>(static_cast<__int128>(first) * minor - major - static_cast<__int128>(moves) * major);
  int64_t at = startMinor + minorStep * moves;
  for (int64_t step = first; step <= last; ++step) {
    error += minor;
    if (error > 0) {
      error -= major;
      at += minorStep;
    }
    const int64_t along = startMajor + step;
    if (xMajor) {
      StampTableDisc(target, along, at, diameter);
    } else {
      StampTableDisc(target, at, along, diameter);
    }
  }
}

}  // namespace

extern "C" {

void MidRaster_StateFillDisc(const MidRasterState* state, int32_t cx, int32_t cy, int32_t radius) {
  const midraster::StateTarget target(state);
  if (!target.Usable() || radius < 0 || BoxMissesTarget(target, cx, cy, radius)) return;
  const int64_t r = radius;
  if (r > 0) {
    // Runs stand in the columns cx +- x and cx +- y: only the steps that put
    // one on the target are walked.
    const midraster::Octant octant(r);
    const int64_t w = target.width();
    const auto columns = midraster::ColumnsReaching(cx, w);
    octant.Walk(std::array<midraster::Octant::Span, 4>{columns[0], columns[1],
                                                        octant.ColumnsWithY(-int64_t{cx} - 1, w - cx),
                                                        octant.ColumnsWithY(int64_t{cx} - w, int64_t{cx} + 1)},
                [&](int64_t x, int64_t y) {
                  target.PutRun(int64_t{cx} + x, int64_t{cy} - y, int64_t{cy} + y);
                  target.PutRun(int64_t{cx} - x, int64_t{cy} - y, int64_t{cy} + y);
                  target.PutRun(int64_t{cx} + y, int64_t{cy} - x, int64_t{cy} + x);
                  target.PutRun(int64_t{cx} - y, int64_t{cy} - x, int64_t{cy} + x);
                });
  }
  target.PutRun(cx, int64_t{cy} - r, int64_t{cy} + r);
}

void MidRaster_StateHaloRing(const MidRasterState* state, int32_t cx, int32_t cy, int32_t radius, uint16_t colour) {
  const midraster::StateTarget target(state);
  if (!target.Usable()) return;
  constexpr int32_t kHaloWeight = 6;
  const int64_t r = radius;
  // The ring's pixels lie within a pixel of the circle, their inner
  // neighbours within two.
  if (r > 0 && !BoxMissesTarget(target, cx, cy, r + 1) && !TargetInsideCircle(target, cx, cy, r - 2)) {
    // As the ring routines: only the steps whose columns or rows reach the
    // target are walked.
    const auto columns = midraster::ColumnsReaching(cx, target.width());
    const auto rows = midraster::ColumnsReaching(cy, target.height());
    midraster::Octant(r).Walk(std::array<midraster::Octant::Span, 4>{columns[0], columns[1], rows[0], rows[1]},
                              [&](int64_t x, int64_t y) {
      for (const auto& [u, v] : {std::pair{x, y}, std::pair{y, x}}) {
        for (const int64_t row : {int64_t{cy} + v, int64_t{cy} - v}) {
          target.Blend(int64_t{cx} + u, row, colour, kHaloWeight);
          target.Blend(int64_t{cx} + u - 1, row, colour, kHaloWeight);
          target.Blend(int64_t{cx} - u, row, colour, kHaloWeight);
          target.Blend(int64_t{cx} - u + 1, row, colour, kHaloWeight);
        }
      }
    });
  }
  target.Blend(int64_t{cx} - r, cy, colour, kHaloWeight);
  target.Blend(cx, int64_t{cy} - r, colour, kHaloWeight);
  target.Blend(int64_t{cx} + r, cy, colour, kHaloWeight);
  target.Blend(cx, int64_t{cy} + r, colour, kHaloWeight);
}

void MidRaster_StateFillTableDisc(const MidRasterState* state, int32_t cx, int32_t cy, int32_t diameter) {
  const midraster::StateTarget target(state);
  if (target.Usable()) StampTableDisc(target, cx, cy, diameter);
}

int32_t MidRaster_DrawDiscPolyline(MidRasterState* state, uint8_t* pixels, const MidRasterPoint* points,
                                   int32_t count, uint16_t colour, int32_t width, int32_t bitmapWidth,
                                   int32_t bitmapHeight) {
  if (state == nullptr) return 1;
  state->colour = colour;
  state->bitmapWidth = bitmapWidth;
  state->bitmapHeight = bitmapHeight;
  const midraster::StateTarget target(state);
  if (!target.Usable() || points == nullptr || count < 2) return 1;
  for (int32_t i = 0; i + 1 < count; ++i) StampSegment(target, points[i], points[i + 1], width);
  return 1;
}

}  // extern "C"
