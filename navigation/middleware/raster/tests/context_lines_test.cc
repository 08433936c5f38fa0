// Clipped lines of the raster context: the outside test, the clip against
// every edge and corner of a 20 x 10 bitmap as a table of clipped ends, the
// Bresenham pixels of a worked example, every drawn line against a plain
// walk of all its pixels (also for ends far outside), and the clip of lines
// between the ends of the 32-bit range against exact 128-bit arithmetic.
#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include "gtest/gtest.h"
#include "guidemid/midraster_draw.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;
using ContextLines = rastertest::ContextTest;

constexpr int32_t kW = 20;
constexpr int32_t kH = 10;
constexpr uint16_t kInk = 0xFFE0;

// Every pixel of the clipped line, plotted one by one with the decision
// term as the line routine describes it.
std::set<std::pair<int32_t, int32_t>> PlainLine(MidRasterContext* context, int32_t x0, int32_t y0, int32_t x1,
                                               int32_t y1, int32_t w, int32_t h) {
  std::set<std::pair<int32_t, int32_t>> pixels;
  if (std::min(x0, x1) >= w || std::max(x0, x1) < 0 || std::min(y0, y1) >= h || std::max(y0, y1) < 0) return pixels;
  MidRaster_ClipLine(context, &x0, &y0, &x1, &y1);
  const int64_t n = std::abs(int64_t{x1} - x0);
  const int64_t m = std::abs(int64_t{y1} - y0);
  const int64_t sx = x1 < x0 ? -1 : 1;
  const int64_t sy = y1 < y0 ? -1 : 1;
  int64_t x = x0;
  int64_t y = y0;
  auto plot = [&] {
    if (x >= 0 && x < w && y >= 0 && y < h) pixels.insert({int32_t(x), int32_t(y)});
  };
  if (n < m) {
    int64_t d = 2 * n - m;
    for (int64_t i = 0; i <= m; ++i, y += sy) {
      plot();
      if (d > 0) {
        x += sx;
        d += 2 * n - 2 * m;
      } else {
        d += 2 * n;
      }
    }
  } else {
    int64_t d = 2 * m - n;
    for (int64_t i = 0; i <= n; ++i, x += sx) {
      plot();
      if (d > 0) {
        y += sy;
        d += 2 * m - 2 * n;
      } else {
        d += 2 * m;
      }
    }
  }
  return pixels;
}

std::set<std::pair<int32_t, int32_t>> Painted(const Canvas565& c) {
  std::set<std::pair<int32_t, int32_t>> pixels;
  for (int32_t y = 0; y < c.height(); ++y) {
    for (int32_t x = 0; x < c.width(); ++x) {
      if (c.At(x, y) != 0) pixels.insert({x, y});
    }
  }
  return pixels;
}

TEST_F(ContextLines, OutsideTest) {
  Canvas565 canvas(kW, kH);
  Bind(canvas);
  struct Case {
    std::vector<MidRasterPoint> points;
    int32_t outside;
  };
  const Case cases[] = {
      {{{-5, -5}, {kW, kH}, {40, 40}}, 0},      // W and H themselves count as inside
      {{{-5, 3}, {-1, 8}, {-9, 2}}, 1},         // open, wholly left
      {{{-5, 3}, {-1, 8}, {-9, 2}, {-5, 3}}, 0},  // closed: may cover the bitmap
      {{{kW + 1, 0}, {kW + 3, kH}}, 1},         // one column right
      {{{3, kH + 1}, {4, kH + 2}}, 1},
      {{{3, kH + 1}}, 0},  // one point: first and last are equal
      {{{3, kH}}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MidRaster_PolylineOutside(context, c.points.data(), int32_t(c.points.size())), c.outside)
        << c.points[0].x << "," << c.points[0].y;
  }
  const MidRasterPoint inside{3, 3};
  EXPECT_EQ(MidRaster_PolylineOutside(context, &inside, 0), 1);  // no point read
  EXPECT_EQ(MidRaster_PolylineOutside(context, nullptr, 3), 1);
}

// Each edge and corner: the clipped ends as the clip formulas give them
// (truncating division); a line given right to left comes back left to
// right.
TEST_F(ContextLines, ClipAgainstEveryEdgeAndCorner) {
  Canvas565 canvas(kW, kH);
  Bind(canvas);
  struct Case {
    const char* what;
    int32_t in[4];
    int32_t out[4];
  };
  const Case cases[] = {
      {"vertical", {3, -4, 3, 20}, {3, 0, 3, 9}},
      {"horizontal", {-10, 5, 30, 5}, {0, 5, 19, 5}},
      {"left edge", {-5, 2, 10, 7}, {0, 3, 10, 7}},
      {"right edge", {5, 2, 30, 8}, {5, 2, 19, 5}},
      {"right edge, given right to left", {30, 8, 5, 2}, {5, 2, 19, 5}},
      {"top edge", {4, -6, 10, 6}, {7, 0, 10, 6}},
      {"bottom edge", {2, 4, 8, 16}, {2, 4, 4, 9}},
      {"top-left corner", {-6, -3, 6, 3}, {0, 0, 6, 3}},
      {"top-right corner", {15, 4, 23, -4}, {15, 4, 19, 0}},
      {"bottom-left corner", {-3, 12, 5, 4}, {0, 9, 5, 4}},
      {"bottom-right corner", {15, 5, 25, 15}, {15, 5, 19, 9}},
      {"across, both ends out", {-10, -5, 30, 15}, {0, 0, 19, 9}},
      {"past the top-left corner", {-5, 3, 3, -5}, {-2, 0, -2, 0}},
  };
  for (const Case& c : cases) {
    int32_t v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    MidRaster_ClipLine(context, &v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), std::vector<int32_t>(c.out, c.out + 4)) << c.what;
  }
}

TEST_F(ContextLines, WorkedExamplePixels) {
  Canvas565 canvas(kW, kH);
  Bind(canvas);
  EXPECT_EQ(MidRaster_DrawLine(context, 0, 0, 5, 2, kInk), 1);
  const std::set<std::pair<int32_t, int32_t>> expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
  EXPECT_EQ(Painted(canvas), expected);
  // Steep, right to left: d = 2n - m = 2 x 2 - 5 < 0 at first.
  Canvas565 steep(kW, kH);
  Bind(steep);
  MidRaster_DrawLine(context, 9, 1, 7, 6, kInk);
  const std::set<std::pair<int32_t, int32_t>> expectedSteep = {{9, 1}, {9, 2}, {8, 3}, {8, 4}, {7, 5}, {7, 6}};
  EXPECT_EQ(Painted(steep), expectedSteep);
  // Across the bitmap: the full row, clamped.
  Canvas565 row(kW, kH);
  Bind(row);
  MidRaster_DrawLineBlack(context, -10, 5, kW + 10, 5);  // black on black: draw in white below
  EXPECT_EQ(row.CountNot(0), 0);
  MidRaster_DrawLine(context, -10, 5, kW + 10, 5, kInk);
  EXPECT_EQ(row.CountNot(0), kW);
  row.SavePng(rastertest::FrameName());
}

// Lines through every edge and corner and lines far outside draw exactly
// the pixels of the plain walk of their clipped ends.
TEST_F(ContextLines, DrawnLinesEqualThePlainWalk) {
  std::mt19937 random(21);
  std::uniform_int_distribution<int32_t> nearX(-3 * kW, 4 * kW);
  std::uniform_int_distribution<int32_t> nearY(-3 * kH, 4 * kH);
  std::uniform_int_distribution<int32_t> far(-2000000000, 2000000000);
  Canvas565 all(kW, kH);
  for (int i = 0; i < 3000; ++i) {
    int32_t v[4] = {nearX(random), nearY(random), nearX(random), nearY(random)};
    if (i % 10 == 0) v[random() % 4] = far(random);
    Canvas565 canvas(kW, kH);
    Bind(canvas);
    const auto expected = PlainLine(context, v[0], v[1], v[2], v[3], kW, kH);
    MidRaster_DrawLine(context, v[0], v[1], v[2], v[3], kInk);
    ASSERT_EQ(Painted(canvas), expected) << v[0] << "," << v[1] << " -> " << v[2] << "," << v[3];
    Bind(all);
    MidRaster_DrawLine(context, v[0], v[1], v[2], v[3], uint16_t(0x0841 * (1 + i % 30)));
  }
  all.SavePng(rastertest::FrameName());
}

// Far ends: the clip products pass 64 bits and stay exact.
TEST_F(ContextLines, ClipOfFarEndsIsExact) {
  Canvas565 canvas(kW, kH);
  Bind(canvas);
  int32_t v[4] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  MidRaster_ClipLine(context, &v[0], &v[1], &v[2], &v[3]);
  // y at x = 0: MIN + MIN x (MAX - MIN) / (MIN - MAX) = 0; at x = 19 it is
  // 19, below the bitmap, so the row is 9 and x = MIN + (9 - MIN) = 9.
  EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t>{0, 0, 9, 9}));
  MidRaster_DrawLine(context, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kInk);
  for (int32_t i = 0; i < kH; ++i) EXPECT_EQ(canvas.At(i, i), kInk) << i;
  EXPECT_EQ(canvas.CountNot(0), kH);
}

// The clip of a slanted line in exact 128-bit arithmetic, step by step from
// the clip's formulas (truncating division), the ends then held to 32 bits.
std::vector<int32_t> ExactClip(int64_t w, int64_t h, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  using Wide = __int128;
  const bool firstIsLeft = x0 < x1;
  const Wide ax = firstIsLeft ? x0 : x1, ay = firstIsLeft ? y0 : y1;
  const Wide bx = firstIsLeft ? x1 : x0, by = firstIsLeft ? y1 : y0;
  auto xAtRow = [&](Wide y) { return ax + (bx - ax) * (ay - y) / (ay - by); };
  auto onRows = [&](Wide x, Wide y, Wide* outX, Wide* outY) {
    *outX = x;
    *outY = y;
    if (y < 0) {
      *outX = xAtRow(0);
      *outY = 0;
    } else if (y >= h) {
      *outX = xAtRow(h - 1);
      *outY = h - 1;
    }
  };
  Wide cax = ax, cay = ay, cbx = bx, cby = by;
  if (!(ax >= 0 && ay >= 0 && ay < h)) onRows(0, ay + ax * (by - ay) / (ax - bx), &cax, &cay);
  if (!(by >= 0 && bx < w && by < h)) onRows(w - 1, ay + (w - 1 - ax) * (ay - by) / (ax - bx), &cbx, &cby);
  auto held = [](Wide v) {
    return int32_t(std::clamp<Wide>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  };
  return {held(cax), held(cay), held(cbx), held(cby)};
}

// Slanted lines between the ends of the 32-bit range on an ordinary bitmap
// and on target records of negative width (the crossing at x = W - 1 then
// lies beyond 64 bits): the same ends as the exact clip.
TEST_F(ContextLines, ClipOfExtremeLinesMatchesExactArithmetic) {
  Canvas565 canvas(kW, kH);
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  const int32_t values[] = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
  for (const int32_t width : {kW, -2, kMin}) {
    Bind(canvas);
    bitmap.width = width;
    for (const int32_t x0 : values)
      for (const int32_t y0 : values)
        for (const int32_t x1 : values)
          for (const int32_t y1 : values) {
            if (x0 == x1 || y0 == y1) continue;
            int32_t v[4] = {x0, y0, x1, y1};
            MidRaster_ClipLine(context, &v[0], &v[1], &v[2], &v[3]);
            ASSERT_EQ(std::vector<int32_t>(v, v + 4), ExactClip(width, kH, x0, y0, x1, y1))
                << "width " << width << ": " << x0 << "," << y0 << " -> " << x1 << "," << y1;
          }
  }
}

TEST_F(ContextLines, PolylinesSkipWhatLiesOffTheBitmap) {
  Canvas565 canvas(kW, kH);
  Bind(canvas);
  EXPECT_EQ(MidRaster_DrawPolyline(context, nullptr, 3, kInk), 0);
  EXPECT_EQ(MidRaster_DrawPolylineBlack(context, nullptr, 3), 0);
  // A diamond around the bitmap: every corner off it, every edge across it.
  const MidRasterPoint diamond[] = {{-4, 5}, {10, -4}, {24, 5}, {10, 14}, {-4, 5}};
  EXPECT_EQ(MidRaster_DrawPolyline(context, diamond, 4, kInk), 1);  // open: skipped
  EXPECT_EQ(canvas.CountNot(0), 0);
  EXPECT_EQ(MidRaster_DrawPolyline(context, diamond, 5, kInk), 1);  // closed: drawn and clipped
  EXPECT_GT(canvas.CountNot(0), 10);
  canvas.SavePng(rastertest::FrameName());
  // Without a target or pixels nothing is written.
  MidBitmap empty = bitmap;
  empty.pixels = nullptr;
  MidRaster_SetTargetParams(context, &empty, 0, 0, kW, kH);
  EXPECT_EQ(MidRaster_DrawLine(context, 0, 0, 5, 5, kInk), 1);
  MidRaster_SetTargetParams(context, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(MidRaster_DrawPolyline(context, diamond, 5, kInk), 1);
}

}  // namespace
