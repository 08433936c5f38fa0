// The pixel operations of the rounded polylines on their state: the put, the
// blend, the anti-aliased edge line and the quadrilateral fill. The edge
// line's interior walk covers only the columns (rows when steep) of the
// target; its weights come from a fixed-point position with 1000 sub-steps
// per pixel, formed in 64 bits so that no far-off coordinate can wrap it.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "guidemid/midraster.h"
#include "guidemid/midraster_round.h"
#include "guidemid/midrgb565.h"
#include "round_state.h"
#include "scan_fill.h"

namespace {

constexpr int64_t kEdgeSubSteps = 1000;
constexpr int32_t kEdgeEndWeight = 15;
constexpr int32_t kEdgeSteepStartWeight = 1;

// The interior of an edge line along its major axis: for each major
// coordinate m in [first, last] the position acc / 1000 on the minor axis,
// split over two pixels. `plot` takes (major, minor, weight).
template <typename Plot>
void WalkEdgeInterior(int64_t start, int64_t end, int64_t startMinor, int64_t slope, int64_t limit, Plot plot) {
  const int64_t first = std::max<int64_t>(start + 1, 0);
  const int64_t last = std::min<int64_t>(end - 1, limit - 1);
  int64_t acc = startMinor * kEdgeSubSteps + slope * (first - start - 1);
  for (int64_t m = first; m <= last; ++m) {
    acc += slope;
    const int64_t rest = acc % kEdgeSubSteps;
    const int32_t v = static_cast<int32_t>(((kEdgeSubSteps - rest) >> 2) & 255);
    const int64_t minor = acc / kEdgeSubSteps;
    plot(m, minor, v >> 3);
    plot(m, minor + 1, (255 - v) >> 3);
  }
}

int64_t EdgeSlope(int64_t minorDelta, int64_t majorDelta) {
  const float ratio = static_cast<float>(minorDelta) / static_cast<float>(majorDelta);
  return static_cast<int64_t>(static_cast<double>(ratio) * 1000.0);
}

}  // namespace

extern "C" {

void MidRaster_StatePutPixel(const MidRasterState* state, int32_t x, int32_t y) {
  const midraster::StateTarget target(state);
  if (target.Usable()) target.Put(x, y);
}

void MidRaster_StateBlendPixel(const MidRasterState* state, int32_t x, int32_t y, uint16_t colour, int32_t alpha) {
  const midraster::StateTarget target(state);
  if (target.Usable()) target.Blend(x, y, colour, alpha);
}

void MidRaster_StateAALine(const MidRasterState* state, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           uint16_t colour) {
  const midraster::StateTarget target(state);
  if (!target.Usable()) return;
  int64_t ax = x0, ay = y0, bx = x1, by = y1;
  const int64_t dx = bx - ax;
  const int64_t dy = by - ay;
  if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
    if (bx < ax) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    target.Blend(ax, ay, colour, kEdgeEndWeight);
    target.Blend(bx, by, colour, kEdgeEndWeight);
    if (bx - ax < 2) return;
    WalkEdgeInterior(ax, bx, ay, EdgeSlope(by - ay, bx - ax), target.width(),
                     [&](int64_t x, int64_t y, int32_t alpha) { target.Blend(x, y, colour, alpha); });
    return;
  }
  if (by < ay) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  target.Blend(ax, ay, colour, kEdgeSteepStartWeight);
  target.Blend(bx, by, colour, kEdgeEndWeight);
  if (by - ay < 2) return;
  WalkEdgeInterior(ay, by, ax, EdgeSlope(bx - ax, by - ay), target.height(),
                   [&](int64_t y, int64_t x, int32_t alpha) { target.Blend(x, y, colour, alpha); });
}

// The fill's size pair is the state's bitmap size held to the target's own,
// so that a caller's larger size cannot send rows past the pixels. The body
// keeps its one-column rows: a tapering road leaves no hole of land.
void MidRaster_StateFillQuad(const MidRasterState* state, const MidRasterPoint* corners, uint16_t colour) {
  const midraster::StateTarget target(state);
  if (!target.Usable() || corners == nullptr) return;
  const int32_t size[2] = {std::min(state->bitmapWidth, target.width()), std::min(state->bitmapHeight, target.height())};
  if (size[0] <= 0 || size[1] <= 0) return;
  midraster::ScanFillSolid565(state->target->pixels, size, state->target->stride, corners, kMidRasterQuadPoints,
                              MidRgb565_Unpack(colour));
}

}  // extern "C"
