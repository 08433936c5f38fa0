// Wide lines: results, width classes, and the Parts' worked examples as the
// primitive calls they must equal (rings, edge lines, caps in their order),
// the 24-bit anti-aliased line's weights, and lines reaching out of the
// target or past the point region.
#include "gtest/gtest.h"
#include "line_buffer.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas24;
using rastertest::Canvas565;

constexpr uint32_t kRoad = 0xF0A030;

using WideLines = rastertest::LineBufferTest;

int32_t Wide(Canvas565& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width) {
  return MidRaster_DrawWideLine(c.pixels(), c.size(), c.stride(), 0, 1, x0, y0, x1, y1, width, kRoad);
}

void AALine(Canvas565& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  MidRaster_DrawAALine565(c.pixels(), c.size(), c.stride(), 0, 0, x0, y0, x1, y1, kRoad);
}

void Caps(Canvas565& c, MidRasterPoint p, MidRasterPoint q, int32_t half) {
  for (const MidRasterPoint end : {p, q}) {
    for (int32_t r = half; r >= 1; --r) {
      MidRaster_DrawCircle565Words(c.pixels(), c.size(), c.stride(), 0, 0, end.x, end.y, r, kRoad);
    }
  }
}

TEST_F(WideLines, Results) {
  Canvas565 canvas(40, 30);
  EXPECT_EQ(MidRaster_DrawWideLine(nullptr, canvas.size(), canvas.stride(), 0, 0, 0, 0, 5, 5, 0, kRoad), 0);
  EXPECT_EQ(Wide(canvas, 0, 0, 5, 5, 0), -5);
  EXPECT_EQ(Wide(canvas, 0, 0, 5, 5, -3), -5);
  EXPECT_EQ(Wide(canvas, -20, 3, -1, 9, 5), -1);
  EXPECT_EQ(Wide(canvas, 42, 3, 60, 9, 5), -1);  // beyond the column after the last
  EXPECT_EQ(canvas.CountNot(0), 0);
  EXPECT_EQ(MidRaster_DrawWideLine24(nullptr, canvas.size(), 120, 0, 0, 0, 0, 5, 5, 3, kRoad), 0);
  // The widest width: rings that cannot reach the target are left out, so
  // it ends at once with every pixel drawn.
  EXPECT_EQ(Wide(canvas, 5, 5, 30, 20, INT32_MAX), 1);
  EXPECT_EQ(canvas.CountNot(0), 40 * 30);
  canvas = Canvas565(40, 30);
  MidRaster_FreeLineBuffer();
  EXPECT_EQ(Wide(canvas, 0, 0, 5, 5, 5), -1);  // no line point buffer: nothing drawn
  EXPECT_EQ(canvas.CountNot(0), 0);
}

TEST_F(WideLines, WidthsOfOneClassDrawTheSame) {
  const std::vector<std::vector<int32_t>> classes = {{3, 4}, {5, 6, 7, 8}, {9, 10}, {11, 12, 13, 14},
                                                     {15, 16, 17, 18, 19, 20, 21, 22}};
  const MidRasterPoint lines[][2] = {{{8, 10}, {50, 22}}, {{10, 10}, {40, 40}}, {{30, 5}, {26, 50}}};
  for (const auto& widths : classes) {
    for (const auto& line : lines) {
      Canvas565 first(60, 60);
      Wide(first, line[0].x, line[0].y, line[1].x, line[1].y, widths[0]);
      for (int32_t w : widths) {
        Canvas565 other(60, 60);
        Wide(other, line[0].x, line[0].y, line[1].x, line[1].y, w);
        EXPECT_EQ(other.bytes(), first.bytes()) << "width " << w;
      }
    }
  }
}

// Width 2, (10, 10) -> (20, 10): the solid two-pixel line, anti-aliased
// lines on rows 9 and 11 (no near-diagonal pair), four pixels around P.
TEST_F(WideLines, WidthTwoExample) {
  Canvas565 line(32, 20);
  EXPECT_EQ(Wide(line, 10, 10, 20, 10, 2), 1);
  Canvas565 expected(32, 20);
  MidRaster_DrawDoubleLine565(expected.pixels(), expected.size(), expected.stride(), 0, 0, 10, 10, 20, 10, kRoad);
  AALine(expected, 10, 9, 20, 9);
  AALine(expected, 10, 11, 20, 11);
  for (const MidRasterPoint p : {MidRasterPoint{11, 10}, {9, 10}, {10, 11}, {10, 9}}) expected.Set(p.x, p.y, rastertest::Rgb565(kRoad));
  EXPECT_EQ(line.bytes(), expected.bytes());
  line.SavePng(rastertest::FrameName());
}

// Width 5, (10, 10) -> (20, 20), diagonal: eleven rings of radius 4, edges
// (12, 6)-(22, 16) and (8, 14)-(18, 24) twice each, no outer edges, caps of
// radii 4..1 around both ends.
TEST_F(WideLines, WidthFiveDiagonalExample) {
  Canvas565 line(40, 40);
  EXPECT_EQ(Wide(line, 10, 10, 20, 20, 5), 1);
  Canvas565 expected(40, 40);
  for (int32_t i = 0; i <= 10; ++i) {
    MidRaster_DrawCircle565(expected.pixels(), expected.size(), expected.stride(), 0, 0, 10 + i, 10 + i, 4, kRoad);
  }
  for (int pass = 0; pass < 2; ++pass) {
    AALine(expected, 12, 6, 22, 16);
    AALine(expected, 8, 14, 18, 24);
  }
  Caps(expected, {10, 10}, {20, 20}, 4);
  EXPECT_EQ(line.bytes(), expected.bytes());
  line.SavePng(rastertest::FrameName());
}

// Width 5, (10, 10) -> (30, 10): 21 rings of radius 3; inner edges
// (9, 7)-(29, 7) and (11, 13)-(31, 13), outer edges (8, 6)-(28, 6) and
// (12, 14)-(32, 14), each twice; caps of radii 4..1.
TEST_F(WideLines, WidthFiveLevelExample) {
  Canvas565 line(44, 24);
  EXPECT_EQ(Wide(line, 10, 10, 30, 10, 5), 1);
  Canvas565 expected(44, 24);
  for (int32_t x = 10; x <= 30; ++x) {
    MidRaster_DrawCircle565(expected.pixels(), expected.size(), expected.stride(), 0, 0, x, 10, 3, kRoad);
  }
  for (int pass = 0; pass < 2; ++pass) {
    AALine(expected, 9, 7, 29, 7);
    AALine(expected, 11, 13, 31, 13);
  }
  for (int pass = 0; pass < 2; ++pass) {
    AALine(expected, 8, 6, 28, 6);
    AALine(expected, 12, 14, 32, 14);
  }
  Caps(expected, {10, 10}, {30, 10}, 4);
  EXPECT_EQ(line.bytes(), expected.bytes());
  line.SavePng(rastertest::FrameName());
}

// A line that runs far out is drawn, and capped, up to its last visible
// centre point (one column right of the last still counts); width 1 is the
// anti-aliased line between the visible ends.
TEST_F(WideLines, LinesReachingOutOfTheTarget) {
  Canvas565 far(40, 30);
  Canvas565 near(40, 30);
  Wide(far, 10, 10, 5000, 10, 7);
  Wide(near, 10, 10, 40, 10, 7);
  EXPECT_EQ(far.bytes(), near.bytes());
  far.SavePng(rastertest::FrameName());

  Canvas565 hair(40, 30);
  Canvas565 expected(40, 30);
  EXPECT_EQ(MidRaster_DrawWideLine(hair.pixels(), hair.size(), hair.stride(), 0, 0, -20, 0, 20, 10, 1, kRoad), 1);
  AALine(expected, 0, 5, 20, 10);  // the first visible centre point is (0, 5)
  EXPECT_EQ(hair.bytes(), expected.bytes());
}

// A target wider than the point region: the line is drawn up to its
// 4000th visible point, and nothing behind the region is touched.
TEST_F(WideLines, PointRegionLimit) {
  Canvas565 canvas(4500, 9);
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  buffer->edges[0].top = 77;
  EXPECT_EQ(Wide(canvas, 0, 4, 4499, 4, 3), 1);
  EXPECT_EQ(buffer->edges[0].top, 77);
  EXPECT_NE(canvas.At(3999, 4), 0);
  EXPECT_EQ(canvas.At(4100, 4), 0);
}

// The 24-bit anti-aliased line from (0, 0) to (10, 5): ends with 127, then
// step 500: column 1 on rows 0/1 with 125/130, column 2 on rows 1/2 with
// 250/5.
TEST_F(WideLines, AntiAliasedLine24Weights) {
  Canvas24 canvas(12, 8);
  EXPECT_EQ(MidRaster_DrawAALine24(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 0, 0, 10, 5, 0xFFFFFF), 1);
  struct Pixel {
    int32_t x, y, weight;
  };
  const Pixel expected[] = {{0, 0, 127}, {10, 5, 127}, {1, 0, 125}, {1, 1, 130}, {2, 1, 250}, {2, 2, 5}};
  for (const Pixel& p : expected) EXPECT_EQ(canvas.Byte(p.x, p.y, 0), (255 * p.weight) >> 8) << p.x << "," << p.y;
  EXPECT_EQ(MidRaster_DrawAALine24(nullptr, canvas.size(), canvas.stride(), 0, 0, 0, 0, 10, 5, 0xFFFFFF), 0);
}

// Lines drawn right to left or bottom to top: the end with the smaller
// major coordinate starts the walk, so each equals its twin drawn the other
// way; the falling line from (10, 0) to (0, 5) walks from (0, 5) with step
// -500: column 1 on rows 4/5 with 125/130, column 2 on rows 4/5 with 250/5.
TEST_F(WideLines, AntiAliasedLine24BackwardsEqualsForwards) {
  struct Case {
    int32_t x0, y0, x1, y1;
  };
  const Case cases[] = {{10, 5, 0, 0}, {10, 0, 0, 5}, {3, 10, 0, 0}, {0, 10, 4, 1}, {7, 7, 1, 7}, {2, 9, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    Canvas24 backwards(12, 12), forwards(12, 12);
    ASSERT_EQ(MidRaster_DrawAALine24(backwards.pixels(), backwards.size(), backwards.stride(), 0, 0, c.x0, c.y0, c.x1,
                                     c.y1, 0xFFFFFF), 1);
    ASSERT_EQ(MidRaster_DrawAALine24(forwards.pixels(), forwards.size(), forwards.stride(), 0, 0, c.x1, c.y1, c.x0,
                                     c.y0, 0xFFFFFF), 1);
    EXPECT_EQ(backwards.bytes(), forwards.bytes());
  }
  Canvas24 falling(12, 8);
  ASSERT_EQ(MidRaster_DrawAALine24(falling.pixels(), falling.size(), falling.stride(), 0, 0, 10, 0, 0, 5, 0xFFFFFF), 1);
  struct Pixel {
    int32_t x, y, weight;
  };
  const Pixel expected[] = {{10, 0, 127}, {0, 5, 127}, {1, 4, 125}, {1, 5, 130}, {2, 4, 250}, {2, 5, 5}};
  for (const Pixel& p : expected) EXPECT_EQ(falling.Byte(p.x, p.y, 0), (255 * p.weight) >> 8) << p.x << "," << p.y;
}

TEST_F(WideLines, RowFlipMirrorsThe24BitLine) {
  for (int32_t width : {1, 2, 5, 12}) {
    Canvas24 up(48, 36);
    Canvas24 flipped(48, 36);
    MidRaster_DrawWideLine24(up.pixels(), up.size(), up.stride(), 0, 0, 6, 5, 40, 22, width, kRoad);
    MidRaster_DrawWideLine24(flipped.pixels(), flipped.size(), flipped.stride(), 1, 0, 6, 5, 40, 22, width, kRoad);
    for (int32_t y = 0; y < 36; ++y) {
      for (int32_t x = 0; x < 48; ++x) ASSERT_EQ(flipped.Bytes(x, 35 - y), up.Bytes(x, y)) << width;
    }
    if (width == 12) up.SavePng(rastertest::FrameName());
  }
}

// Width 2 on 24-bit pixels: a solid one-pixel line, the anti-aliased centre
// line and the two side lines; no pixels around P.
TEST_F(WideLines, WidthTwo24) {
  Canvas24 line(32, 20);
  EXPECT_EQ(MidRaster_DrawWideLine24(line.pixels(), line.size(), line.stride(), 0, 1, 10, 10, 20, 10, 2, kRoad), 1);
  Canvas24 expected(32, 20);
  for (int32_t x = 10; x <= 20; ++x) {
    for (int i = 0; i < 3; ++i) expected.bytes()[size_t(10) * expected.stride() + 3 * x + i] = uint8_t(kRoad >> (8 * i));
  }
  for (const int32_t y : {10, 9, 11}) {
    MidRaster_DrawAALine24(expected.pixels(), expected.size(), expected.stride(), 0, 1, 10, y, 20, y, kRoad);
  }
  EXPECT_EQ(line.bytes(), expected.bytes());
}

}  // namespace
