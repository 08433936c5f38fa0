// The two passes of a rounded perspective polyline and the perspective width
// rule. Per segment, A is the end lower on the screen (larger y; on equal y
// the second point) and B the other; the corners lie half the local width
// off the centre line at each end, across the segment's direction (the angle
// taken from the absolute deltas, the side chosen by whether B lies left of
// A). Corners are formed in 64 bits and held to 32.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "clamp/clamp.h"
#include "guidemid/midraster_round.h"
#include "context_bitmap.h"
#include "round_state.h"

namespace {

constexpr int32_t kPerspectiveMargin = 20;  // rows at top and bottom that keep the edge rows' width

struct RoundSegment {
  MidRasterPoint a;  // the lower end on the screen
  MidRasterPoint b;
  int32_t widthA;
  int32_t widthB;
  int64_t sinA, cosA, sinB, cosB;  // half-width offsets across the segment
};

int32_t OddNominalWidth(int32_t width) {
  const int32_t w = std::clamp(width, 1, kMidRasterRoundMaxWidth);
  return w % 2 == 0 ? std::min(w + 1, kMidRasterRoundMaxWidth) : w;
}

// The factor of the view type's profile at row y' of a bitmap of height h:
// q = y'^2 / h^2 and l = y' / 2h.
double ProfileFactor(int32_t viewType, double q, double l) {
  switch (viewType) {
    case 0: return q + 0.5 + l - 0.9;
    case 1: case 10: return q + 0.5 + l - 0.7;
    case 2: case 20: return q + 0.5 + l - 0.5;
    case 3: case 30: return q + 0.5 + l - 0.4;
    case 4: case 40: return q + 0.5 + l - 0.1;
    case 6: case 60: return q + 0.5 + l + 0.1;
    case 7: case 70: return q + 0.5 + l + 0.3;
    case 8: case 80: return q + 0.5 + l + 0.5;
    case 9: case 90: return q + 1.3 - l;
    default: return q + 0.5 + l;
  }
}

RoundSegment MakeSegment(const MidRasterState* state, MidRasterPoint p, MidRasterPoint q, int32_t width, int32_t viewType) {
  RoundSegment s{};
  s.a = p.y > q.y ? p : q;
  s.b = p.y > q.y ? q : p;
  s.widthA = MidRaster_PerspectiveWidth(state, s.a.y, width, viewType);
  s.widthB = MidRaster_PerspectiveWidth(state, s.b.y, width, viewType);
  const double theta = std::atan2(std::fabs(double(s.b.y) - s.a.y), std::fabs(double(s.b.x) - s.a.x));
  const double sine = std::sin(theta);
  const double cosine = std::cos(theta);
  s.sinA = static_cast<int64_t>(s.widthA * sine * 0.5);
  s.cosA = static_cast<int64_t>(s.widthA * cosine * 0.5);
  s.sinB = static_cast<int64_t>(s.widthB * sine * 0.5);
  s.cosB = static_cast<int64_t>(s.widthB * cosine * 0.5);
  return s;
}

MidRasterPoint RoundCorner(int64_t x, int64_t y) { return {clamp::Saturate<int32_t>(x), clamp::Saturate<int32_t>(y)}; }

// P0-P1 and P3-P2 are the long sides; `outX` and `outY` push them further out
// (the border pass's extra pixel).
void RoundCorners(const RoundSegment& s, int64_t outX, int64_t outY, MidRasterPoint* c) {
  const int64_t ax = s.a.x, ay = s.a.y, bx = s.b.x, by = s.b.y;
  const int64_t sa = s.sinA + outX, sb = s.sinB + outX, ca = s.cosA + outY, cb = s.cosB + outY;
  if (s.b.x < s.a.x) {
    c[0] = RoundCorner(ax - sa, ay + ca);
    c[1] = RoundCorner(bx - sb, by + cb);
    c[2] = RoundCorner(bx + sb, by - cb);
    c[3] = RoundCorner(ax + sa, ay - ca);
  } else {
    c[0] = RoundCorner(ax - sa, ay - ca);
    c[1] = RoundCorner(bx - sb, by - cb);
    c[2] = RoundCorner(bx + sb, by + cb);
    c[3] = RoundCorner(ax + sa, ay + ca);
  }
  c[4] = c[0];
}

void StoreRoundCall(MidRasterState* state, uint16_t colour, int32_t bitmapWidth, int32_t bitmapHeight) {
  state->colour = colour;
  state->bitmapWidth = bitmapWidth;
  state->bitmapHeight = bitmapHeight;
}

// Stores the call's colour and bitmap size in the state and hands each
// segment of two or more points to `draw`; 1.
template <typename Draw>
int32_t EachRoundSegment(MidRasterState* state, const MidRasterPoint* points, int32_t count, uint16_t colour,
                         int32_t width, int32_t bitmapWidth, int32_t bitmapHeight, int32_t viewType, Draw draw) {
  if (state == nullptr) return 1;
  StoreRoundCall(state, colour, bitmapWidth, bitmapHeight);
  if (points == nullptr || count < 2 || !midraster::StateTarget(state).Usable()) return 1;
  const int32_t nominal = OddNominalWidth(width);
  for (int32_t i = 0; i + 1 < count; ++i) draw(MakeSegment(state, points[i], points[i + 1], nominal, viewType));
  return 1;
}

}  // namespace

extern "C" {

int32_t MidRaster_PerspectiveWidth(const MidRasterState* state, int32_t y, int32_t width, int32_t viewType) {
  const int32_t height = state != nullptr ? state->bitmapHeight : 0;
  if (height <= 0) return OddNominalWidth(width);
  const int64_t row = std::min<int64_t>(std::max(y, kPerspectiveMargin), int64_t{height} - kPerspectiveMargin);
  const double h = height;
  const double q = double(row) * double(row) / ((h * 0.5) * (h * 0.5 * 4));
  const double l = double(row) / (h + h);
  const double local = width * ProfileFactor(viewType, q, l);
  int64_t w = static_cast<int64_t>(std::clamp(local, -1e9, 1e9));
  if (w % 2 == 0) w += 1;
  return static_cast<int32_t>(std::min<int64_t>(w, kMidRasterRoundMaxWidth));
}

int32_t MidRaster_DrawRoundPolylineFilled(MidRasterState* state, uint8_t* pixels, const MidRasterPoint* points,
                                          int32_t count, uint16_t colour, int32_t width, int32_t bitmapWidth,
                                          int32_t bitmapHeight, int32_t viewType) {
  return EachRoundSegment(state, points, count, colour, width, bitmapWidth, bitmapHeight, viewType,
                          [&](const RoundSegment& s) {
                            MidRasterPoint c[kMidRasterQuadPoints];
                            RoundCorners(s, 0, 0, c);
                            MidRaster_StateFillQuad(state, c, colour);
                            MidRaster_StateFillDisc(state, s.a.x, s.a.y, s.widthA / 2);
                            MidRaster_StateFillDisc(state, s.b.x, s.b.y, s.widthB / 2);
                            MidRaster_StateAALine(state, c[0].x, c[0].y, c[1].x, c[1].y, colour);
                            MidRaster_StateAALine(state, c[3].x, c[3].y, c[2].x, c[2].y, colour);
                          });
}

int32_t MidRaster_DrawRoundPolyline(MidRasterState* state, uint8_t* pixels, const MidRasterPoint* points,
                                    int32_t count, uint16_t colour, int32_t width, int32_t bitmapWidth,
                                    int32_t bitmapHeight, int32_t viewType) {
  return EachRoundSegment(state, points, count, colour, width, bitmapWidth, bitmapHeight, viewType,
                          [&](const RoundSegment& s) {
                            const bool steep = std::llabs(int64_t{s.b.x} - s.a.x) < std::llabs(int64_t{s.b.y} - s.a.y);
                            MidRasterPoint c[kMidRasterQuadPoints];
                            RoundCorners(s, steep ? 1 : 0, steep ? 0 : 1, c);
                            MidRaster_StateHaloRing(state, s.a.x, s.a.y, s.widthA / 2 + 1, colour);
                            MidRaster_StateHaloRing(state, s.b.x, s.b.y, s.widthB / 2 + 1, colour);
                            MidRaster_StateAALine(state, c[0].x, c[0].y, c[1].x, c[1].y, colour);
                            MidRaster_StateAALine(state, c[3].x, c[3].y, c[2].x, c[2].y, colour);
                          });
}

int32_t MidRaster_DrawRoundPolylineFilledCtx(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                             uint16_t colour, int32_t width, int32_t viewType) {
  if (context == nullptr || context->state == nullptr || context->target == nullptr) return 0;
  MidBitmap* target = context->target;
  MidRaster_InitContext(context->state, target, context, 0, 0, target->width, target->height);
  return MidRaster_DrawRoundPolylineFilled(context->state, target->pixels, points, count, colour, width,
                                           target->width, target->height, viewType);
}

}  // extern "C"
