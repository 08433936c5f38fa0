// Anti-aliased wide lines: only the two anti-aliased edges either side of
// the centre line, with blended rings at the ends the cap flags ask for (the
// inside is not filled), and the polylines made of them.
#include <cmath>
#include <utility>

#include "clamp/clamp.h"
#include "guidemid/midraster.h"
#include "guidemid/midrgb565.h"
#include "ring_walk.h"
#include "wide_lines.h"

namespace {

using midraster::Target;

// Both values are 64-bit so that adding them to any 32-bit end point cannot overflow; the clamp to
// 32 bits waits until a plotter is called.
struct EdgeOffsets {
  int64_t half;   // F, across the major axis and the ring radius
  int64_t shift;  // M, along it
};

// Works on the width rounded up to even, so widths 5 and 6 share one result. Width 5 gives even 6,
// then 8, raised to 10: half 5, shift 2. Width 12 gives 14, raised to 16: half 8, shift 3. Widths
// 15 to 22 all end at 20, half 10 and shift 4, because 24 is folded back to 20.
EdgeOffsets EdgeOffsetsOf(int32_t width) {
  const int64_t even = int64_t{width} + (width % 2 != 0 ? 1 : 0);
  int64_t result = even + 2;
  if (even == 6 || even == 12 || even == 16 || even == 20) result += 2;
  if (result == 24) result = 20;
  // Stays 0 once the result passes 22: width 24 gives 26, so the edges are then moved straight
  // across the major axis with no slide along it.
  int64_t shift = 0;
  if (result <= 8) {
    shift = 1;
  } else if (result <= 14) {
    shift = 2;
  } else if (result <= 18) {
    shift = 3;
  } else if (result <= 22) {
    shift = 4;
  }
  return EdgeOffsets{result / 2, shift};
}

// Chosen at compile time as the Format argument of the templates below; Format24 must offer the
// same three functions with the same parameters.
struct Format565 {
  static void AALine(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) {
    // The offset coordinates arrive in 64 bits and are clamped rather than wrapped, so an end just
    // past the 32-bit range stays on its own side.
    MidRaster_DrawAALine565(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, clamp::Saturate<int32_t>(x0),
                            clamp::Saturate<int32_t>(y0), clamp::Saturate<int32_t>(x1), clamp::Saturate<int32_t>(y1),
                            colour);
  }
  static void Ring(const Target& t, MidRasterPoint c, int64_t r, uint32_t colour) {
    MidRaster_BlendCircle565(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, c.x, c.y,
                             clamp::Saturate<int32_t>(r), colour);
  }
  // At 16-bit index (stride / 2) x y + x, red in the high bits whatever the
  // flags say.
  static void EndPixel(const Target& t, MidRasterPoint p, uint32_t colour) {
    midraster::Surface565(t.pixels, t.size, t.stride).StoreWords(p.x, p.y, MidRgb565_Pack(colour));
  }
};

struct Format24 {
  static void AALine(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) {
    MidRaster_DrawAALine24(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, clamp::Saturate<int32_t>(x0),
                           clamp::Saturate<int32_t>(y0), clamp::Saturate<int32_t>(x1), clamp::Saturate<int32_t>(y1),
                           colour);
  }
  static void Ring(const Target& t, MidRasterPoint c, int64_t r, uint32_t colour) {
    MidRaster_BlendCircle24(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder, c.x, c.y,
                            clamp::Saturate<int32_t>(r), colour);
  }
  // Unlike the 16-bit counterpart, this passes the row flip and channel order on, so the end
  // pixels follow the same flags as the lines.
  static void EndPixel(const Target& t, MidRasterPoint p, uint32_t colour) {
    midraster::Surface24(t.pixels, t.size, t.stride, t.rowFlip, t.channelOrder).Store(p.x, p.y, colour);
  }
};

// Width 1: two anti-aliased lines one pixel either side of the centre
// (the offset from the slope, which is 1 for every finite slope), then both
// end pixels solid.
template <typename Format>
void DrawHairPair(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, MidRasterPoint s,
                  MidRasterPoint e, uint32_t colour) {
  // The level and upright tests use the requested ends, while the slope further down uses the
  // collected ones. A request whose two ends coincide is caught by the first test and is offset in
  // y.
  bool offsetInY = true;
  int64_t d = 1;
  if (y0 == y1) {
    offsetInY = true;
  } else if (x0 == x1) {
    offsetInY = false;
  } else if (s.x == e.x) {
    offsetInY = false;  // a stored part that does not change x: both on the centre line
    d = 0;
  } else {
    // The test on s.x and e.x above keeps the divisor from being zero, and the 64-bit differences
    // keep far apart ends from overflowing.
    const double m = std::fabs(static_cast<double>(int64_t{e.y} - s.y) / static_cast<double>(int64_t{e.x} - s.x));
    offsetInY = m <= 1.0;
    // The reach lies between 2 and about 2.83: slope 1 gives 2.83, cut to 2 and halved to 1; slope
    // 2 gives 2.24 and again 1. Dividing by m is reached only for m above 1, so never for zero.
    const double reach = offsetInY ? 2.0 * std::sqrt(1.0 + m * m) : 2.0 * std::sqrt(1.0 + m * m) / m;
    d = static_cast<int64_t>(std::trunc(reach)) >> 1;
  }
  const int64_t ox = offsetInY ? 0 : d;
  const int64_t oy = offsetInY ? d : 0;
  Format::AALine(t, s.x - ox, s.y - oy, e.x - ox, e.y - oy, colour);
  Format::AALine(t, s.x + ox, s.y + oy, e.x + ox, e.y + oy, colour);
  // Stored after both lines, so the end pixels hold the plain colour whatever the lines blended
  // there.
  Format::EndPixel(t, s, colour);
  Format::EndPixel(t, e, colour);
}

template <typename Format>
int32_t DrawAAWideLineIn(const Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                         uint32_t colour, int32_t caps) {
  int64_t count = 0;
  // Any result other than drawn is handed back before the buffer is read, as points[count - 1]
  // below needs at least one collected point.
  const int32_t collected = midraster::CollectCentrePoints(t, x0, y0, x1, y1, width, &count);
  if (collected != midraster::kResultDrawn) return collected;
  const bool xMajor = midraster::XMajor(x0, y0, x1, y1);
  // A line running backwards along its major axis has its ends exchanged in s and e. From (10, 0)
  // to (0, 0) with only the second cap asked for, the bit moves to the first, and the ring lands
  // on s. The shifts by one need the two flags to be neighbouring bits, with the second end's the
  // lower; other bits pass through.
  if (xMajor ? x1 < x0 : y1 < y0) {  // the cap bits keep naming the same ends
    caps = (caps & ~(kMidRasterCapAtSecond | kMidRasterCapAtFirst)) | ((caps & kMidRasterCapAtSecond) << 1) |
           ((caps & kMidRasterCapAtFirst) >> 1);
  }
  const MidRasterLineBuffer* buffer = midraster::LineBuffer();
  const MidRasterPoint s = buffer->points[0];
  const MidRasterPoint e = buffer->points[count - 1];
  // Leaves before the cap tests, so width 1 ignores the cap flags.
  if (width == 1) {
    DrawHairPair<Format>(t, x0, y0, x1, y1, s, e, colour);
    return midraster::kResultDrawn;
  }
  const EdgeOffsets o = EdgeOffsetsOf(width);
  // The slide along the major axis leans the offset towards the line's normal. For width 5 from
  // (0, 0) to (20, 10) it is (2, -5), giving edges (2, -5) to (22, 5) and (-2, 5) to (18, 15).
  // Equal minor coordinates take the negative branch, so a level line's two edges are still slid
  // by the shift in opposite directions.
  int64_t ax = 0;
  int64_t ay = 0;
  if (xMajor) {
    ax = s.y < e.y ? o.shift : -o.shift;
    ay = -o.half;
  } else {
    ax = -o.half;
    ay = s.x < e.x ? o.shift : -o.shift;
  }
  Format::AALine(t, s.x + ax, s.y + ay, e.x + ax, e.y + ay, colour);
  Format::AALine(t, s.x - ax, s.y - ay, e.x - ax, e.y - ay, colour);
  // The ring radius equals the edge offset, so both come from one EdgeOffsets and must change
  // together.
  if (caps & kMidRasterCapAtSecond) Format::Ring(t, e, o.half, colour);
  if (caps & kMidRasterCapAtFirst) Format::Ring(t, s, o.half, colour);
  return midraster::kResultDrawn;
}

// c1 + floor((c2 - c1) / 2) per channel; bits 24-31 from the second colour.
uint32_t AverageColour(uint32_t first, uint32_t second) {
  uint32_t out = second & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t a = static_cast<int32_t>((first >> shift) & 0xFFu);
    const int32_t b = static_cast<int32_t>((second >> shift) & 0xFFu);
    const int32_t diff = b - a;
    // The negative branch rounds down, not toward zero, so the order of the colours does not alter
    // the channel: 16 and 19 give 16 + 1 = 17, and 19 and 16 give 19 - 2 = 17. The result stays
    // between a and b and cannot spill into the next channel.
    out |= static_cast<uint32_t>(a + (diff >= 0 ? diff / 2 : -((-diff + 1) / 2))) << shift;
  }
  return out;
}

// Cap flags of segment i of n by the cap mode: below 2 rings at both ends
// of every segment; from 2 on, the polyline's own two ends stay flat.
int32_t CapsFor(uint32_t i, uint32_t segments, int32_t capMode) {
  // With mode 2 and three segments the caps are second, both, first: inner joints are ringed from
  // both sides and the outer ends are left bare. A single segment has no joint and gets none.
  const int32_t both = kMidRasterCapAtSecond | kMidRasterCapAtFirst;
  if (capMode < 2) return both;
  if (segments == 1) return 0;
  if (i == 0) return kMidRasterCapAtSecond;
  if (i + 1 == segments) return kMidRasterCapAtFirst;
  return both;
}

// With fixedCaps set, every segment takes caps as given and capMode is not read; otherwise CapsFor
// decides for each segment.
template <typename Format>
int32_t DrawAAWidePolylineIn(const Target& t, const MidRasterPoint* points, uint32_t count, int32_t width,
                             uint32_t colour, int32_t capMode, bool fixedCaps, int32_t caps) {
  if (!t.Valid()) return midraster::kResultOutside;
  if (points == nullptr || count < 2) return midraster::kResultNoPixels;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    // The segment's result is dropped on purpose of the loop: one that yields no pixels does not
    // stop the rest, and the polyline still reports drawn.
    DrawAAWideLineIn<Format>(t, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, width, colour,
                             fixedCaps ? caps : CapsFor(i, count - 1, capMode));
  }
  return midraster::kResultDrawn;
}

constexpr int32_t kBothCaps = kMidRasterCapAtSecond | kMidRasterCapAtFirst;

}  // namespace

extern "C" {

// Picks up the parameters of the enclosing function by name and fills Target by position, so each
// entry point must keep these five names.
#define MID_TARGET Target{pixels, size, stride, rowFlip, channelOrder}

int32_t MidRaster_DrawAAWideLine(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                 int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                 uint32_t colour, int32_t capFlags) {
  return DrawAAWideLineIn<Format565>(MID_TARGET, x0, y0, x1, y1, width, colour, capFlags);
}

int32_t MidRaster_DrawAAWideLine24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                   int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                   int32_t width, uint32_t colour, int32_t capFlags) {
  return DrawAAWideLineIn<Format24>(MID_TARGET, x0, y0, x1, y1, width, colour, capFlags);
}

int32_t MidRaster_DrawAAWidePolyline(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                     int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                     int32_t width, uint32_t colour) {
  return DrawAAWidePolylineIn<Format565>(MID_TARGET, points, count, width, colour, 0, true, kBothCaps);
}

int32_t MidRaster_DrawAAWidePolyline24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                       int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                       int32_t width, uint32_t colour) {
  return DrawAAWidePolylineIn<Format24>(MID_TARGET, points, count, width, colour, 0, true, kBothCaps);
}

int32_t MidRaster_DrawAAWidePolylineBlend(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                          int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                          int32_t width, uint32_t firstColour, uint32_t secondColour,
                                          int32_t capMode) {
  return DrawAAWidePolylineIn<Format565>(MID_TARGET, points, count, width, AverageColour(firstColour, secondColour),
                                         capMode, false, 0);
}

// Takes no cap mode: the fixed caps are 0, so no segment gets a ring, whereas the 16-bit
// counterpart with a mode below 2 rings every segment end.
int32_t MidRaster_DrawAAWidePolylineBlend24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                                            int32_t channelOrder, const MidRasterPoint* points, uint32_t count,
                                            int32_t width, uint32_t firstColour, uint32_t secondColour) {
  return DrawAAWidePolylineIn<Format24>(MID_TARGET, points, count, width, AverageColour(firstColour, secondColour),
                                        0, true, 0);
}

#undef MID_TARGET

}  // extern "C"
