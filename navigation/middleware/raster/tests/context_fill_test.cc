// Spans and polygon fills of the raster context: runs ordered and clamped,
// pattern phase of vertical and horizontal runs, the worked triangle,
// rectangles and bow tie as tables of filled columns per row, the edge
// limit of the context, and the solid fill against cairo.
#include <random>

#include "cairo_reference.h"
#include "gtest/gtest.h"
#include "guidemid/midraster_draw.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas24;
using rastertest::Canvas565;
using ContextSpans = rastertest::ContextTest;
using ContextFill = rastertest::ContextTest;

constexpr uint16_t kInk = 0xFFFF;

// 3 x 2 pattern, every value different: row r, column c holds 0x100 r + c + 1.
constexpr int32_t kPatternW = 3;
constexpr int32_t kPatternH = 2;
constexpr uint16_t kPattern[kPatternW * kPatternH] = {0x0001, 0x0002, 0x0003, 0x0101, 0x0102, 0x0103};
uint16_t PatternAt(int32_t column, int32_t row) { return kPattern[row * kPatternW + column]; }

using RowTable = std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>>;  // row: first, last

void ExpectRows(const Canvas565& canvas, const RowTable& rows, const char* what) {
  const auto extents =
      rastertest::RowExtents(canvas.width(), canvas.height(), [&](int32_t x, int32_t y) { return canvas.At(x, y) != 0; });
  for (const auto& row : rows) EXPECT_EQ(extents[row.first], row.second) << what << ", row " << row.first;
}

TEST_F(ContextSpans, SolidRunsAreOrderedAndClamped) {
  struct Case {
    bool vertical;
    int32_t a0, b0, a1, b1;      // x, ya, x', yb or xa, y, xb, y'
    int32_t line, first, last;  // painted column (or row) and range; line -1: nothing
  };
  const Case cases[] = {
      {true, 4, 5, 4, 2, 4, 2, 5},     {true, 4, -1, 4, -1, -1, 0, 0},  {true, 4, -3, 4, 30, 4, 0, 9},
      {true, 4, 2, 5, 6, -1, 0, 0},    {true, 20, 2, 20, 6, -1, 0, 0},  {true, -1, 2, -1, 6, -1, 0, 0},
      {true, 4, 10, 4, 12, -1, 0, 0},  {false, 7, 3, 2, 3, 3, 2, 7},    {false, -9, 3, 40, 3, 3, 0, 19},
      {false, 2, 3, 7, 4, -1, 0, 0},   {false, -9, 3, -2, 3, -1, 0, 0}, {false, 2, 10, 7, 10, -1, 0, 0},
  };
  for (const Case& c : cases) {
    Canvas565 canvas(20, 10);
    Bind(canvas);
    if (c.vertical) {
      EXPECT_EQ(MidRaster_FillVSpan(context, c.a0, c.b0, c.a1, c.b1, kInk), 1);
    } else {
      EXPECT_EQ(MidRaster_FillHSpan(context, c.a0, c.b0, c.a1, c.b1, kInk), 1);
    }
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        const int32_t across = c.vertical ? x : y;
        const int32_t along = c.vertical ? y : x;
        const bool painted = across == c.line && along >= c.first && along <= c.last;
        ASSERT_EQ(canvas.At(x, y), painted ? kInk : 0) << c.a0 << "," << c.b0 << " at " << x << "," << y;
      }
    }
  }
}

// A vertical run at x = 0 takes pattern column 0; a horizontal run takes
// the column after its first pixel's, wrapping, also when its start was
// clamped to 0.
TEST_F(ContextSpans, PatternPhase) {
  Canvas565 canvas(12, 6);
  Bind(canvas);
  MidRaster_PatternVSpan(context, 0, 0, 0, 3, kPatternW, kPatternH, kPattern);
  MidRaster_PatternVSpan(context, 4, 5, 4, 1, kPatternW, kPatternH, kPattern);
  MidRaster_PatternHSpan(context, -2, 4, 2, 4, kPattern, kPatternW, kPatternH);
  MidRaster_PatternHSpan(context, 4, 5, 8, 5, kPattern, kPatternW, kPatternH);
  MidRaster_PatternHSpan16(context, 8, 1, 10, 1, kPattern, kPatternW, kPatternH);
  struct Pixel {
    int32_t x, y;
    uint16_t value;
  };
  const Pixel expected[] = {
      {0, 0, PatternAt(0, 0)}, {0, 1, PatternAt(0, 1)}, {0, 3, PatternAt(0, 1)},  // vertical at x = 0
      {4, 1, PatternAt(1, 1)}, {4, 2, PatternAt(1, 0)}, {4, 4, PatternAt(1, 0)},  // vertical at x = 4
      {0, 4, PatternAt(1, 0)}, {1, 4, PatternAt(2, 0)}, {2, 4, PatternAt(0, 0)},  // from -2, clamped
      {4, 5, PatternAt(2, 1)}, {5, 5, PatternAt(0, 1)}, {8, 5, PatternAt(0, 1)},  // from x = 4
      {8, 1, PatternAt(0, 1)}, {9, 1, PatternAt(1, 1)}, {10, 1, PatternAt(2, 1)},
  };
  for (const Pixel& p : expected) EXPECT_EQ(canvas.At(p.x, p.y), p.value) << p.x << "," << p.y;
  EXPECT_EQ(canvas.At(3, 4), 0);
  EXPECT_EQ(canvas.At(11, 1), 0);
  canvas.SavePng(rastertest::FrameName());
}

TEST_F(ContextSpans, ClippedPatternRunKeepsToTheClipBox) {
  Canvas565 canvas(12, 10);
  Bind(canvas);
  MidRaster_SetTargetParams(context, &bitmap, 2, 3, 8, 7);  // taken inclusive here
  MidRaster_ClipPatternVSpan(context, 5, 0, 3, 0, kPatternW, kPatternH, kPattern);  // ends on row 2
  EXPECT_EQ(canvas.CountNot(0), 0);
  MidRaster_ClipPatternVSpan(context, 1, 4, 3, 0, kPatternW, kPatternH, kPattern);  // left of the box
  MidRaster_ClipPatternVSpan(context, 5, 4, 0, 0, kPatternW, kPatternH, kPattern);  // no length
  EXPECT_EQ(canvas.CountNot(0), 0);
  MidRaster_ClipPatternVSpan(context, 8, 0, 20, 0, kPatternW, kPatternH, kPattern);
  for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(canvas.At(8, y), y >= 3 && y <= 7 ? PatternAt(2, y % 2) : 0) << y;
}

// Null pixels, a null or empty pattern and other pixel sizes write nothing;
// 3-byte pixels are copied as stored, and the 16-bit addressed run takes a
// 3-byte pixel's third byte from the next value, 0 past the pattern's end.
TEST_F(ContextSpans, PixelSizesAndWhatIsRefused) {
  Canvas565 canvas(8, 4);
  Bind(canvas);
  MidRaster_PatternHSpan(context, 0, 0, 7, 0, nullptr, kPatternW, kPatternH);
  MidRaster_PatternHSpan(context, 0, 0, 7, 0, kPattern, 0, kPatternH);
  MidRaster_PatternVSpan(context, 0, 0, 0, 3, -3, kPatternH, kPattern);
  bitmap.bytesPerPixel = 1;
  MidRaster_FillHSpan(context, 0, 0, 7, 0, kInk);
  bitmap.bytesPerPixel = 2;
  bitmap.pixels = nullptr;
  MidRaster_FillHSpan(context, 0, 0, 7, 0, kInk);
  MidRaster_FillVSpan(context, 0, 0, 0, 3, kInk);
  MidRaster_PatternHSpan16(context, 0, 0, 7, 0, kPattern, kPatternW, kPatternH);
  bitmap.pixels = canvas.pixels();
  EXPECT_EQ(canvas.CountNot(0), 0);

  Canvas24 rgb(4, 2);
  Bind(rgb);
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2 pixels of 3 bytes
  MidRaster_PatternHSpan(context, 0, 1, 3, 1, bytes, 2, 2);
  EXPECT_EQ(rgb.Bytes(0, 1), 0x0A0B0Cu);  // row 1, column 1
  EXPECT_EQ(rgb.Bytes(1, 1), 0x070809u);
  Canvas24 wide(4, 2);
  Bind(wide);
  MidRaster_PatternHSpan16(context, 0, 1, 2, 1, kPattern, kPatternW, kPatternH);
  EXPECT_EQ(wide.Bytes(0, 1), 0x020103u);  // value 0x0102, then the low byte of 0x0103
  EXPECT_EQ(wide.Bytes(1, 1), 0x030100u);  // the last value: nothing read past it
}

TEST_F(ContextFill, WorkedExamples) {
  struct Case {
    const char* what;
    std::vector<MidRasterPoint> outline;
    bool pattern;
    RowTable rows;
  };
  const Case cases[] = {
      {"triangle", {{10, 10}, {20, 30}, {0, 30}}, false,
       {{9, {-1, -1}}, {10, {10, 10}}, {11, {9, 10}}, {12, {9, 11}}, {20, {5, 15}}, {29, {0, 19}}, {30, {-1, -1}}}},
      {"rectangle", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, false, {{0, {0, 10}}, {4, {0, 10}}, {5, {-1, -1}}}},
      {"rectangle, pattern", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true, {{0, {0, 10}}, {4, {0, 10}}, {5, {-1, -1}}}},
      {"rectangle moved right, pattern", {{1, 0}, {11, 0}, {11, 5}, {1, 5}}, true, {{0, {2, 11}}, {4, {2, 11}}}},
      {"narrow, pattern", {{4, 0}, {5, 0}, {5, 5}, {4, 5}}, true, {{0, {-1, -1}}, {4, {-1, -1}}}},
      {"one row of points", {{2, 3}, {12, 3}, {6, 3}}, false, {{3, {-1, -1}}}},
  };
  for (const Case& c : cases) {
    Canvas565 canvas(24, 32);
    Bind(canvas);
    const int32_t n = int32_t(c.outline.size());
    const int32_t result = c.pattern ? MidRaster_FillPolygonPattern(context, nullptr, c.outline.data(), n, kPatternW,
                                                                    kPatternH, kPattern)
                                     : MidRaster_FillPolygon(context, c.outline.data(), n, kInk);
    EXPECT_EQ(result, 1) << c.what;
    ExpectRows(canvas, c.rows, c.what);
    canvas.SavePng(rastertest::FrameName(std::string("_") + c.what));
  }
}

// The bow tie's edges pair as inserted, (left side, falling diagonal) and
// (rising diagonal, right side), and keep those pairs after they cross at
// row 5: row 3 is (0..3) and (7..10), row 7 is (0..7) and (3..10), so the
// middle stays filled where a re-sorted list would leave 4..6 open.
TEST_F(ContextFill, BowTieKeepsItsPairsWhenTheEdgesCross) {
  Canvas565 canvas(12, 12);
  Bind(canvas);
  const MidRasterPoint bowTie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  MidRaster_FillPolygon(context, bowTie, 4, kInk);
  for (int32_t x = 0; x < 12; ++x) {
    EXPECT_EQ(canvas.At(x, 3) != 0, x <= 3 || (x >= 7 && x <= 10)) << x;
    EXPECT_EQ(canvas.At(x, 7) != 0, x <= 10) << x;
    EXPECT_EQ(canvas.At(x, 10), 0) << x;
  }
  canvas.SavePng(rastertest::FrameName());
}

TEST_F(ContextFill, PatternFillTakesThePatternAtEachPixel) {
  Canvas565 canvas(16, 8);
  Bind(canvas);
  const MidRasterPoint box[] = {{2, 1}, {12, 1}, {12, 6}, {2, 6}};
  EXPECT_EQ(MidRaster_FillPolygonPattern(context, nullptr, box, 4, kPatternW, kPatternH, kPattern), 1);
  // Row 1 from column 3: the run's first pixel takes column (3 rem 3) + 1.
  EXPECT_EQ(canvas.At(3, 1), PatternAt(1, 1));
  EXPECT_EQ(canvas.At(12, 2), PatternAt(1, 0));
  EXPECT_EQ(canvas.At(2, 1), 0);
  Canvas565 sixteen(16, 8);
  Bind(sixteen);
  EXPECT_EQ(MidRaster_FillPolygonEdgesPattern16(context, nullptr, box, 4, kPattern, kPatternW, kPatternH), 1);
  EXPECT_EQ(sixteen.bytes(), canvas.bytes());
  EXPECT_EQ(MidRaster_FillPolygonPattern(context, nullptr, box, 4, 0, kPatternH, kPattern), 0);
  EXPECT_EQ(MidRaster_FillPolygonPattern(context, nullptr, box, 4, kPatternW, kPatternH, nullptr), 0);
  EXPECT_EQ(MidRaster_FillPolygonPattern(context, nullptr, nullptr, 4, kPatternW, kPatternH, kPattern), 0);
  canvas.SavePng(rastertest::FrameName());
}

// All points off the bitmap: skipped when open, filled and clipped when
// the first point is repeated at the end.
TEST_F(ContextFill, OutlinesOffTheBitmap) {
  Canvas565 canvas(20, 10);
  Bind(canvas);
  const MidRasterPoint around[] = {{-5, -5}, {30, -5}, {30, 20}, {-5, 20}, {-5, -5}};
  EXPECT_EQ(MidRaster_FillPolygon(context, around, 4, kInk), 1);
  EXPECT_EQ(canvas.CountNot(0), 0);
  EXPECT_EQ(MidRaster_FillPolygon(context, around, 5, kInk), 1);
  EXPECT_EQ(canvas.CountNot(0), 20 * 10);
  Canvas565 left(20, 10);
  Bind(left);
  const MidRasterPoint whollyLeft[] = {{-30, 2}, {-10, 2}, {-10, 8}, {-30, 8}, {-30, 2}};
  EXPECT_EQ(MidRaster_FillPolygon(context, whollyLeft, 5, kInk), 1);
  EXPECT_EQ(left.CountNot(0), 0);
  EXPECT_EQ(MidRaster_FillPolygon(context, nullptr, 5, kInk), 0);
  EXPECT_EQ(MidRaster_FillPolygon(context, whollyLeft, -3, kInk), 1);
  MidRaster_SetTargetParams(context, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(MidRaster_FillPolygon(context, around, 5, kInk), 1);
}

// The context holds 3,000 edges: an outline of exactly that many
// non-horizontal edges is filled, one more is refused whole (0, nothing
// drawn, the context unchanged and usable).
TEST_F(ContextFill, MoreEdgesThanTheContextHoldsAreRefused) {
  for (const int32_t edges : {kMidRasterContextEdges, kMidRasterContextEdges + 2}) {
    const auto points = rastertest::ZigzagOutline(edges);
    Canvas565 canvas(40, 48);
    Bind(canvas);
    const int32_t result = MidRaster_FillPolygon(context, points.data(), int32_t(points.size()), kInk);
    EXPECT_EQ(result, edges <= kMidRasterContextEdges ? 1 : 0) << edges;
    EXPECT_EQ(canvas.CountNot(0) > 0, edges <= kMidRasterContextEdges) << edges;
  }
  Canvas565 after(20, 10);
  Bind(after);
  const MidRasterPoint box[] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  MidRaster_FillPolygon(context, box, 4, kInk);
  EXPECT_EQ(after.CountNot(0), 11 * 5);
}

// The solid fill against cairo's aliased even-odd fill: interiors agree,
// and per row the two differ by about a column at each crossing (this fill
// takes both crossing columns, cairo the pixel centres between them).
TEST_F(ContextFill, AgainstCairo) {
  constexpr int32_t kWidth = 240;
  constexpr int32_t kHeight = 180;
  std::mt19937 random(17);
  std::vector<std::vector<MidRasterPoint>> outlines = {
      {{20, 20}, {200, 30}, {220, 160}, {10, 150}},
      {{120, 5}, {230, 170}, {5, 170}},
      {{-40, -30}, {300, 20}, {90, 250}, {-40, -30}},  // cut by every side, closed: no corner on the bitmap
  };
  for (int32_t n : {5, 12, 40, 120}) outlines.push_back(rastertest::StarShape(random, n));
  for (size_t k = 0; k < outlines.size(); ++k) {
    const auto& outline = outlines[k];
    Canvas565 ours(kWidth, kHeight, rastertest::CairoStride(kWidth));
    Bind(ours);
    MidRaster_FillPolygon(context, outline.data(), int32_t(outline.size()), kInk);
    const Canvas565 theirs = rastertest::CairoFill(kWidth, kHeight, outline);
    const rastertest::FillDifference d = rastertest::CompareFills(ours, theirs);
    EXPECT_LE(d.interiorMissed, d.theirArea / 200) << "outline " << k;
    EXPECT_LE(d.exteriorFilled, d.theirArea / 200) << "outline " << k;
    EXPECT_NEAR(d.ourArea, d.theirArea, 2 * kHeight + d.theirArea / 50) << "outline " << k;
    rastertest::SaveDifference(ours, theirs, rastertest::FrameName("_" + std::to_string(k)));
  }
}

}  // namespace
