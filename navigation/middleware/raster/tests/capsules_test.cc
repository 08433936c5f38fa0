// Capsule, rectangle and dashed polylines of the raster context: the
// worked capsule as a vertex table, the chain tracing against a step by
// step walk of every octant, the column fill's limits, the exact pixels of
// a wide segment and of dashes, and the capsule polyline against cairo's
// round-capped stroke.
#include <algorithm>
#include <cmath>
#include <random>

#include "cairo_reference.h"
#include "gtest/gtest.h"
#include "guidemid/midraster_draw.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;
using Capsules = rastertest::ContextTest;

constexpr uint16_t kInk = 0xFFFF;

std::vector<std::pair<int32_t, int32_t>> Vertices(const MidRasterPoint* v, int32_t n) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < n; ++i) out.push_back({v[i].x, v[i].y});
  return out;
}

TEST_F(Capsules, WorkedCapsule) {
  MidRasterPoint out[kMidRasterCapsuleVertices];
  EXPECT_EQ(MidRaster_BuildCapsule(nullptr, 10, 50, 30, 50, out, 5), 13);
  // Vertices 2 and 3 share the smallest x: the first wins.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 51},  {5, 48},  {7, 45},  {10, 45}, {30, 45},
                                                             {32, 45}, {34, 48}, {34, 51}, {32, 54}, {30, 55},
                                                             {10, 55}, {7, 54},  {5, 51}};
  EXPECT_EQ(Vertices(out, 13), expected);
  MidRasterPoint reversed[kMidRasterCapsuleVertices];
  MidRaster_BuildCapsule(nullptr, 30, 50, 10, 50, reversed, 5);
  EXPECT_EQ(Vertices(reversed, 13), expected);

  Canvas565 canvas(40, 64);
  Bind(canvas);
  MidRaster_FillConvexColumns(context, out, 13, kInk);
  for (int32_t x = 0; x < 40; ++x) {
    int32_t column = 0;
    for (int32_t y = 0; y < 64; ++y) column += canvas.At(x, y) != 0;
    EXPECT_EQ(column > 0, x >= 5 && x <= 34) << x;
  }
  canvas.SavePng(rastertest::FrameName());
}

// The chains written step by step, as the tracing rules read.
void PlainTrace(const MidRasterContext& c, bool upper, int16_t* edge, int32_t firstX) {
  const int32_t o = c.octant;
  int64_t err = 0;
  int64_t x = c.x0;
  int64_t y = c.y0;
  auto put = [&](int64_t px, int64_t row) {
    const int64_t index = px - firstX;
    if (index >= 0 && index < kMidRasterColumns) edge[index] = int16_t(row);
  };
  if (o < 4) {
    static const int kUpperShift[4] = {1, 0, 99, 99};  // 99: nothing
    static const int kLowerShift[4] = {0, -1, 0, -1};
    const int shift = upper ? kUpperShift[o] : kLowerShift[o];
    if (shift == 99) return;
    const int xs = o < 2 ? 1 : -1;
    const int ys = o % 2 == 0 ? 1 : -1;
    for (;;) {
      put(x, y + shift);
      err += c.absDy;
      if (err >= c.absDx) {
        err -= c.absDx;
        y += ys;
      }
      if (x == c.x1) break;
      x += xs;
    }
    return;
  }
  // 0 nothing, 1 after the y step, 2 before it.
  static const int kUpper[4] = {1, 0, 2, 0};
  static const int kLower[4] = {1, 2, 1, 1};
  const int rule = upper ? kUpper[o - 4] : kLower[o - 4];
  if (rule == 0) return;
  const int xs = o % 2 == 0 ? 1 : -1;
  const int ys = o < 6 ? 1 : -1;
  put(x, y);
  for (int64_t step = 0; step <= c.absDy; ++step) {
    const int64_t before = y;
    y += ys;
    err += c.absDx;
    if (err >= c.absDy) {
      err -= c.absDy;
      x += xs;
      put(x, rule == 1 ? y : before);
    }
  }
}

TEST_F(Capsules, ChainsEqualTheStepByStepWalk) {
  std::mt19937 random(4);
  std::uniform_int_distribution<int32_t> coordinate(-60, 260);
  int32_t written = 0;
  for (int i = 0; i < 4000; ++i) {
    const int32_t x0 = coordinate(random);
    const int32_t y0 = coordinate(random);
    const int32_t x1 = i % 7 == 0 ? x0 : coordinate(random);  // vertical ones too
    const int32_t y1 = i % 11 == 0 ? y0 : coordinate(random);
    const int32_t firstX = coordinate(random) - 100;
    if (MidRaster_SetupLine(context, x0, y0, x1, y1) == 0) continue;
    for (const bool upper : {true, false}) {
      std::vector<int16_t> ours(kMidRasterColumns, -7);
      std::vector<int16_t> plain(kMidRasterColumns, -7);
      const int32_t result = upper ? MidRaster_TraceUpperEdge(context, ours.data(), firstX)
                                   : MidRaster_TraceLowerEdge(context, ours.data(), firstX);
      EXPECT_EQ(result, x0 < firstX ? 0 : 1);
      if (x0 >= firstX) PlainTrace(*context, upper, plain.data(), firstX);
      ASSERT_EQ(ours, plain) << (upper ? "upper " : "lower ") << x0 << "," << y0 << " -> " << x1 << "," << y1
                             << " octant " << context->octant << " from " << firstX;
      for (int16_t v : ours) written += v != -7;
    }
  }
  EXPECT_GT(written, 100000);
}

// A far-reaching segment writes only the columns the array holds, at once.
TEST_F(Capsules, ChainsOfFarSegments) {
  std::vector<int16_t> edge(kMidRasterColumns, -7);
  ASSERT_EQ(MidRaster_SetupLine(context, 10, -2000000000, 12, 2000000000), 1);
  EXPECT_EQ(MidRaster_TraceUpperEdge(context, edge.data(), 0), 1);
  EXPECT_EQ(edge[10], -32768);  // rows saturate to 16 bits
  EXPECT_EQ(edge[11], 0);       // halfway down: step 2 x 10^9
  EXPECT_EQ(edge[12], 32767);
  ASSERT_EQ(MidRaster_SetupLine(context, 5, 3, 2000000000, 3), 1);
  EXPECT_EQ(MidRaster_TraceLowerEdge(context, edge.data(), 0), 1);
  EXPECT_EQ(edge[kMidRasterColumns - 1], 3);
}

TEST_F(Capsules, ColumnFillLimits) {
  // A column whose lower row lies above its upper row is not drawn.
  Canvas565 canvas(20, 20);
  Bind(canvas);
  const MidRasterPoint inverted[] = {{0, 10}, {4, 10}, {8, 10}, {0, 2}};
  MidRaster_FillConvexColumns(context, inverted, 4, kInk);
  EXPECT_EQ(canvas.CountNot(0), 0);
  // The row arrays hold 2,000 columns: an outline of 2,000 is filled, one
  // of 2,001 is not.
  for (const int32_t right : {kMidRasterColumns - 1, kMidRasterColumns}) {
    Canvas565 wide(kMidRasterColumns + 10, 12);
    Bind(wide);
    const MidRasterPoint box[] = {{0, 8}, {0, 2}, {right, 2}, {right, 8}, {0, 8}};
    MidRaster_FillConvexColumns(context, box, 5, kInk);
    EXPECT_EQ(wide.CountNot(0), right < kMidRasterColumns ? (right + 1) * 6 : 0) << right;
  }
  // A capsule whose left half lies at x >= 1000 starts at vertex 0, not at
  // its leftmost vertex: the columns left of vertex 0 are left out, nothing
  // is written outside the arrays.
  Canvas565 far(1100, 64);
  Bind(far);
  MidRasterPoint capsule[kMidRasterCapsuleVertices];
  MidRaster_BuildCapsule(nullptr, 1010, 50, 1030, 50, capsule, 5);
  EXPECT_EQ(capsule[0].x, 1010);
  MidRaster_FillConvexColumns(context, capsule, 13, kInk);
  EXPECT_EQ(far.At(1006, 50), 0);
  EXPECT_NE(far.At(1020, 50), 0);
}

// The rectangle of (10, 50) - (30, 50) with radius 5 is exactly columns
// 10-30 and rows 45-55: the fill covers rows 46-55, the traced outline the
// rest, and its neighbours get weight 0.
TEST_F(Capsules, WideSegmentIsARectangle) {
  for (const bool reversed : {false, true}) {
    Canvas565 canvas(40, 64);
    Bind(canvas);
    const MidRasterPoint segment[] = {{reversed ? 30 : 10, 50}, {reversed ? 10 : 30, 50}};
    MidRaster_DrawWideSegments(context, segment, 2, kInk, 5, 0, 0);
    for (int32_t y = 0; y < 64; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        ASSERT_EQ(canvas.At(x, y), x >= 10 && x <= 30 && y >= 45 && y <= 55 ? kInk : 0) << x << "," << y;
      }
    }
    // The origin moves it.
    Canvas565 moved(40, 64);
    Bind(moved);
    MidRaster_DrawWideSegments(context, segment, 2, kInk, 5, 3, -4);
    EXPECT_EQ(moved.At(13, 41), kInk);
    EXPECT_EQ(moved.At(12, 41), 0);
    EXPECT_EQ(moved.CountNot(0), 21 * 11);
  }
}

// A capsule polyline drawn left to right equals the one drawn right to left.
TEST_F(Capsules, DirectionDoesNotMatter) {
  const MidRasterPoint forward[] = {{20, 30}, {90, 60}, {150, 20}};
  const MidRasterPoint backward[] = {{150, 20}, {90, 60}, {20, 30}};
  Canvas565 a(180, 90);
  Bind(a);
  MidRaster_DrawWidePolylineQuads(context, forward, 3, 0xF800, 7, 0, 0);
  Canvas565 b(180, 90);
  Bind(b);
  MidRaster_DrawWidePolylineQuads(context, backward, 3, 0xF800, 7, 0, 0);
  EXPECT_EQ(a.bytes(), b.bytes());
  EXPECT_GT(a.CountNot(0), 1500);
  a.SavePng(rastertest::FrameName());
}

// A segment is drawn only when its first point lies on the bitmap.
TEST_F(Capsules, PatternCapsulesStartOnTheBitmap) {
  const uint16_t pattern[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  Canvas565 canvas(60, 40);
  MidBitmap target{0, 60, 40, 2, canvas.stride(), 16, 0, canvas.pixels(), 0};
  const MidRasterPoint offLeft[] = {{-1, 20}, {40, 20}};
  MidRaster_DrawPatternPolyline(context, &target, offLeft, 2, 6, 0, 0, 2, 2, pattern);
  EXPECT_EQ(canvas.CountNot(0), 0);
  EXPECT_EQ(context->target, &target);
  const MidRasterPoint onLeft[] = {{0, 20}, {40, 20}};
  MidRaster_DrawPatternPolyline(context, &target, onLeft, 2, 6, 0, 0, 2, 2, pattern);
  EXPECT_GT(canvas.CountNot(0), 300);
  EXPECT_EQ(canvas.At(21, 21), pattern[3]);  // each pixel from the pattern at its own place
  EXPECT_EQ(canvas.At(20, 18), pattern[0]);
  MidBitmap empty = target;
  empty.pixels = nullptr;
  MidRaster_DrawPatternPolyline(context, &empty, onLeft, 2, 6, 0, 0, 2, 2, pattern);
  EXPECT_EQ(context->target, &target);  // nothing happens without pixels
  canvas.SavePng(rastertest::FrameName());
}

// Which columns of the centre row the marks cover.
std::vector<bool> CentreRow(const Canvas565& c, int32_t y) {
  std::vector<bool> row;
  for (int32_t x = 0; x < c.width(); ++x) row.push_back(c.At(x, y) != 0);
  return row;
}

std::vector<bool> Covered(int32_t width, const std::vector<std::pair<int32_t, int32_t>>& runs) {
  std::vector<bool> row(width, false);
  for (const auto& r : runs) {
    for (int32_t x = r.first; x <= r.second; ++x) row[x] = true;
  }
  return row;
}

TEST_F(Capsules, DashedMarks) {
  struct Case {
    const char* what;
    std::vector<MidRasterPoint> points;
    int32_t dash, gap;
    std::vector<std::pair<int32_t, int32_t>> runs;  // covered columns of row 10
  };
  const Case cases[] = {
      // The walk records x = 0..37; the final partial dash 30-37 has 8 points.
      {"dash 10 gap 5", {{0, 10}, {38, 10}}, 10, 5, {{0, 9}, {15, 24}, {30, 37}}},
      // Across a vertex the count goes on: 8 + 2 walked points make a dash.
      {"across a vertex", {{0, 10}, {8, 10}, {38, 10}}, 10, 5, {{0, 9}, {15, 24}, {30, 37}}},
      // Gap 0: the pen goes down at once; the last two points make no dash.
      {"gap 0", {{0, 10}, {20, 10}}, 3, 0, {{0, 17}}},
      // A gap of more than 500 points fills the run: the walk ends there.
      {"run limit", {{0, 10}, {400, 10}, {700, 10}}, 5, 520, {{0, 4}}},
  };
  for (const Case& c : cases) {
    Canvas565 canvas(720, 20);
    Bind(canvas);
    MidRaster_DrawPolylineMarks(context, nullptr, c.points.data(), int32_t(c.points.size()), c.dash, c.gap, 2, kInk);
    EXPECT_EQ(CentreRow(canvas, 10), Covered(720, c.runs)) << c.what;
    EXPECT_EQ(canvas.At(c.runs[0].first, 8), kInk) << c.what;  // radius 2 around the centre row
    EXPECT_EQ(canvas.At(c.runs[0].first, 13), 0) << c.what;
  }
  Canvas565 canvas(720, 20);
  Bind(canvas);
  const MidRasterPoint one[] = {{3, 10}};
  MidRaster_DrawPolylineMarks(context, nullptr, one, 1, 10, 5, 2, kInk);
  MidRaster_DrawPolylineMarks(context, nullptr, nullptr, 4, 10, 5, 2, kInk);
  EXPECT_EQ(canvas.CountNot(0), 0);
}

TEST_F(Capsules, PictureOfEveryKind) {
  Canvas565 canvas(240, 180);
  Bind(canvas);
  MidRaster_FillBitmap16(context, 0x2104);
  const MidRasterPoint road[] = {{10, 20}, {80, 40}, {120, 20}, {200, 70}, {230, 60}};
  MidRaster_DrawWidePolylineQuads(context, road, 5, 0xFD20, 6, 0, 0);
  const MidRasterPoint outlined[] = {{10, 90}, {100, 110}, {200, 95}};
  MidRaster_DrawWidePolylineOutlined(context, outlined, 3, 0xFFE0, 0x0000, 8);
  const MidRasterPoint segments[] = {{20, 140}, {90, 125}, {140, 160}};
  MidRaster_DrawWideSegments(context, segments, 3, 0x07FF, 4, 0, 0);
  const MidRasterPoint marks[] = {{150, 140}, {230, 170}, {230, 120}};
  MidRaster_DrawPolylineMarks(context, nullptr, marks, 3, 12, 6, 2, 0xF81F);
  canvas.SavePng(rastertest::FrameName());
}

// The capsule polyline against cairo's aliased round-capped, round-joined
// stroke of width 2 x radius: the solid body agrees by interior and area
// (one pixel wider),
// and the anti-aliased fringe adds about a pixel along the line.
TEST_F(Capsules, AgainstCairoStroke) {
  constexpr int32_t kWidth = 240;
  constexpr int32_t kHeight = 180;
  std::mt19937 random(8);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int32_t radius : {3, 6, 11}) {
    std::vector<MidRasterPoint> road;
    double x = 30;
    double y = 30 + unit(random) * 120;
    double heading = 0;
    for (int k = 0; k < 6; ++k) {
      road.push_back({int32_t(x), int32_t(y)});
      heading += (unit(random) - 0.5) * 1.5;
      x += std::cos(heading) * 35;
      y = std::clamp(y + std::sin(heading) * 35, 20.0, 160.0);
    }
    Canvas565 ours(kWidth, kHeight, rastertest::CairoStride(kWidth));
    Bind(ours);
    MidRaster_DrawWidePolylineQuads(context, road.data(), int32_t(road.size()), kInk, radius, 0, 0);
    const Canvas565 theirs = rastertest::CairoDraw(kWidth, kHeight, [&](cairo_t* cr) {
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 2 * radius);
      cairo_move_to(cr, road[0].x + 0.5, road[0].y + 0.5);
      for (const MidRasterPoint& p : road) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
      cairo_stroke(cr);
    });
    // The body: the pixels drawn in the full colour (the traced outline
    // blends a fringe of one pixel into its neighbours on one side).
    Canvas565 body(kWidth, kHeight, rastertest::CairoStride(kWidth));
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) body.Set(x, y, ours.At(x, y) == kInk ? kInk : 0);
    }
    const rastertest::FillDifference d = rastertest::CompareFills(body, theirs);
    EXPECT_EQ(d.interiorMissed, 0) << radius;
    EXPECT_EQ(d.exteriorFilled, 0) << radius;
    // A capsule spans 2 x radius + 1 rows across, cairo's stroke 2 x radius:
    // at most a pixel more along the line.
    EXPECT_NEAR(d.ourArea, d.theirArea, d.theirArea / (2 * radius) + 20) << radius;
    const rastertest::FillDifference withFringe = rastertest::CompareFills(ours, theirs);
    EXPECT_LE(withFringe.ourArea - d.ourArea, 2 * kWidth) << radius;  // about one pixel along the line
    rastertest::SaveDifference(body, theirs, rastertest::FrameName("_" + std::to_string(radius)));
  }
}

}  // namespace
