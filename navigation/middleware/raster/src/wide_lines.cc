// Wide lines in RGB565 and 24-bit: a ring of about half the width at every
// visible centre point fills the body, anti-aliased lines along both sides
// smooth the long edges, and rings of every radius from the half width down
// to 1 round both ends. Width 1 is one anti-aliased line, width 2 a solid
// two-pixel line with anti-aliased sides.
#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "guidemid/midraster.h"
#include "guidemid/midrgb565.h"
#include "ring_walk.h"
#include "wide_lines.h"

namespace {

using midraster::Target;

// Shift of the edge lines along the major axis, by width class - 2.
constexpr int32_t kEdgeShift[] = {1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2, 0, 3, 0, 3, 0, 4, 0, 4};
constexpr int64_t kEdgeShiftCount = sizeof kEdgeShift / sizeof kEdgeShift[0];

int32_t EdgeShift(int64_t index) { return index >= 0 && index < kEdgeShiftCount ? kEdgeShift[index] : 0; }

struct WidthClass {
  int64_t cls;   // the even class width
  int64_t half;  // radius of the caps
  int32_t d1;
  int32_t d2;
};

WidthClass WidthClassOf(int32_t width) {
  int64_t w = int64_t{width} + (width % 2 != 0 ? 1 : 0);
  if (w == 6 || w == 12 || w == 16 || w == 20) w += 2;
  int64_t index = w - 2;
  if (w == 22) {
    w = 18;
    index = 16;
  }
  return WidthClass{w, w / 2, EdgeShift(index), EdgeShift(index - 2)};
}

struct SlopeClass {
  bool diagonal;
  bool nearDiagonal;
};

// Thresholds on |dy| x 10^6 / |dx| (the product in 64 bits: tall lines
// overflow 32).
SlopeClass SlopeClassInteger(MidRasterPoint p, MidRasterPoint q) {
  const int64_t ax = std::abs(int64_t{q.x} - p.x);
  const int64_t ay = std::abs(int64_t{q.y} - p.y);
  const int64_t s = ax != 0 ? ay * 1000000 / ax : 0;
  return SlopeClass{s >= 268601 && s <= 3399999, s >= 232760 && s <= 3553190};
}

// The same in double precision; a vertical line and a single point are
// neither.
SlopeClass SlopeClassDouble(MidRasterPoint p, MidRasterPoint q) {
  if (q.x == p.x) return SlopeClass{false, false};
  const double m = std::fabs(static_cast<double>(int64_t{q.y} - p.y) / static_cast<double>(int64_t{q.x} - p.x));
  return SlopeClass{m > 0.2686 && m < 3.4, m > 0.232759 && m < 3.553191};
}

struct Format565 {
  static void AALine(const Target& t, MidRasterPoint a, MidRasterPoint b, uint32_t colour) {
    MidRaster_DrawAALine565(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, a.x, a.y, b.x, b.y, colour);
  }
  static void Ring(const Target& t, MidRasterPoint c, int64_t r, uint32_t colour) {
    MidRaster_DrawCircle565(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, c.x, c.y,
                            clamp::Saturate<int32_t>(r), colour);
  }
  static void CapRing(const Target& t, MidRasterPoint c, int64_t r, uint32_t colour) {
    MidRaster_DrawCircle565Words(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, c.x, c.y,
                                 clamp::Saturate<int32_t>(r), colour);
  }
  static SlopeClass Slope(MidRasterPoint p, MidRasterPoint q) { return SlopeClassInteger(p, q); }
  static void WidthTwoBody(const Target& t, MidRasterPoint p, MidRasterPoint q, uint32_t colour) {
    MidRaster_DrawDoubleLine565(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, p.x, p.y, q.x, q.y, colour);
  }
  // Four solid pixels around the start.
  static void WidthTwoFinish(const Target& t, MidRasterPoint p, uint32_t colour) {
    const midraster::Surface565 s(t.pixels, t.size, t.stride);
    const uint16_t c = MidRgb565_Pack(colour);
    s.Store(int64_t{p.x} + 1, p.y, c);
    s.Store(int64_t{p.x} - 1, p.y, c);
    s.Store(p.x, int64_t{p.y} + 1, c);
    s.Store(p.x, int64_t{p.y} - 1, c);
  }
};

struct Format24 {
  static void AALine(const Target& t, MidRasterPoint a, MidRasterPoint b, uint32_t colour) {
    MidRaster_DrawAALine24(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, a.x, a.y, b.x, b.y, colour);
  }
  static void Ring(const Target& t, MidRasterPoint c, int64_t r, uint32_t colour) {
    MidRaster_DrawCircle24(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, c.x, c.y, clamp::Saturate<int32_t>(r),
                           colour);
  }
  static void CapRing(const Target& t, MidRasterPoint c, int64_t r, uint32_t colour) { Ring(t, c, r, colour); }
  static SlopeClass Slope(MidRasterPoint p, MidRasterPoint q) { return SlopeClassDouble(p, q); }
  // A solid one-pixel line stepped from P, then the anti-aliased centre line.
  static void WidthTwoBody(const Target& t, MidRasterPoint p, MidRasterPoint q, uint32_t colour) {
    const midraster::Surface24 s(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder);
    const bool xMajor = midraster::XMajor(p.x, p.y, q.x, q.y);
    const midraster::LineWalk walk(p.x, p.y, q.x, q.y, xMajor);
    int64_t first = 0;
    int64_t last = -1;
    walk.MajorWindow(0, (xMajor ? s.width() : s.height()) - 1, &first, &last);
    for (int64_t k = first; k <= last; ++k) {
      const MidRasterPoint point = walk.At(k);
      s.Store(point.x, point.y, colour);
    }
    AALine(t, p, q, colour);
  }
  static void WidthTwoFinish(const Target&, MidRasterPoint, uint32_t) {}
};

// Edge A or B: P and Q moved by a across the major axis and b along it.
template <typename Format>
void DrawEdge(const Target& t, bool xMajor, MidRasterPoint p, MidRasterPoint q, int64_t a, int64_t b, bool edgeA,
              uint32_t colour) {
  const int64_t sign = edgeA ? 1 : -1;
  int64_t mx = 0;
  int64_t my = 0;
  if (xMajor) {
    mx = (q.y > p.y ? b : -b) * sign;
    my = -a * sign;
  } else {
    mx = -a * sign;
    my = (q.x > p.x ? b : -b) * sign;
  }
  const MidRasterPoint from{clamp::Saturate<int32_t>(p.x + mx), clamp::Saturate<int32_t>(p.y + my)};
  const MidRasterPoint to{clamp::Saturate<int32_t>(q.x + mx), clamp::Saturate<int32_t>(q.y + my)};
  Format::AALine(t, from, to, colour);
}

template <typename Format>
void DrawEdgePair(const Target& t, bool xMajor, MidRasterPoint p, MidRasterPoint q, int64_t a, int64_t b,
                  uint32_t colour) {
  DrawEdge<Format>(t, xMajor, p, q, a, b, true, colour);
  DrawEdge<Format>(t, xMajor, p, q, a, b, false, colour);
}

// Rings of every radius from half down to 1 around the point; rings too
// large to reach the target are left out.
template <typename Format>
void DrawCap(const Target& t, MidRasterPoint c, int64_t half, uint32_t colour) {
  const double reach = midraster::FarthestCorner(c.x, c.y, t.width(), t.height());
  const int64_t largest = std::min<int64_t>(half, static_cast<int64_t>(reach) + midraster::kRingHoleMargin + 1);
  for (int64_t r = largest; r >= 1; --r) Format::CapRing(t, c, r, colour);
}

template <typename Format>
int32_t DrawWideLineIn(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                       uint32_t colour) {
  int64_t count = 0;
  const int32_t collected = midraster::CollectCentrePoints(t, x0, y0, x1, y1, width, &count);
  if (collected != midraster::kResultDrawn) return collected;
  const MidRasterLineBuffer* buffer = midraster::LineBuffer();
  const MidRasterPoint p = buffer->points[0];
  const MidRasterPoint q = buffer->points[count - 1];
  if (width == 1) {
    Format::AALine(t, p, q, colour);
    return midraster::kResultDrawn;
  }
  const WidthClass wc = WidthClassOf(width);
  const SlopeClass slope = Format::Slope(p, q);
  const bool xMajor = midraster::XMajor(x0, y0, x1, y1);
  if (wc.cls == 2) {
    Format::WidthTwoBody(t, p, q, colour);
    DrawEdgePair<Format>(t, xMajor, p, q, 1, 0, colour);
    if (slope.nearDiagonal) DrawEdgePair<Format>(t, xMajor, p, q, 1, wc.d1, colour);
    Format::WidthTwoFinish(t, p, colour);
    return midraster::kResultDrawn;
  }
  const int64_t radius = slope.diagonal ? wc.half : wc.half - 1;
  const int64_t innerShift = slope.diagonal ? wc.d1 : wc.d2;
  for (int64_t i = 0; i < count; ++i) Format::Ring(t, buffer->points[i], radius, colour);
  for (int pass = 0; pass < 2; ++pass) DrawEdgePair<Format>(t, xMajor, p, q, radius, innerShift, colour);
  if (!slope.diagonal) {
    for (int pass = 0; pass < 2; ++pass) DrawEdgePair<Format>(t, xMajor, p, q, wc.half, wc.d1, colour);
  }
  DrawCap<Format>(t, p, wc.half, colour);
  DrawCap<Format>(t, q, wc.half, colour);
  return midraster::kResultDrawn;
}

}  // namespace

extern "C" {

int32_t MidRaster_DrawWideLine(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                               int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                               uint32_t colour) {
  return DrawWideLineIn<Format565>(Target{pixels, size, stride, rowFlip, channelOrder}, x0, y0, x1, y1, width,
                                   colour);
}

int32_t MidRaster_DrawWideLine24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                 int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                 uint32_t colour) {
  return DrawWideLineIn<Format24>(Target{pixels, size, stride, rowFlip, channelOrder}, x0, y0, x1, y1, width,
                                  colour);
}

}  // extern "C"
