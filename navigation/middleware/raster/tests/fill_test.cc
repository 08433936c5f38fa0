// Span writers and the scanline polygon fill: the Parts' rectangles and
// triangle as tables of filled columns per row, a self-intersecting star,
// the edge region's limit and outlines far outside the target.
#include <cmath>

#include "gtest/gtest.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas24;
using rastertest::Canvas565;

constexpr uint32_t kArea = 0x40C080;

using Fill = rastertest::LineBufferTest;

std::vector<std::pair<int32_t, int32_t>> RowExtents(const Canvas24& c) {
  return rastertest::RowExtents(c.width(), c.height(), [&](int32_t x, int32_t y) { return c.Bytes(x, y) != 0; });
}

void Fill24(Canvas24& c, const std::vector<MidRasterPoint>& points, int32_t format = kMidRasterFormat24) {
  MidRaster_ScanFillPolygon(c.pixels(), c.size(), c.stride(), 0, 1, format, points.data(),
                            static_cast<int32_t>(points.size()), kArea);
}

TEST(RasterSpans, RunsAreClampedAndFlagged) {
  struct Case {
    int32_t x0, y0, x1, y1, rowFlip, channelOrder;
    int32_t row, first, last;  // stored row and columns painted; row -1: nothing
    uint16_t value;
  };
  const Case cases[] = {
      {7, 5, 3, 5, 0, 1, 5, 3, 7, 0xF800},      {2, 5, 9, 6, 0, 1, -1, 0, 0, 0},
      {-4, 5, -1, 5, 0, 1, 5, 0, 0, 0xF800},    {12, 5, 30, 5, 0, 1, 5, 12, 19, 0xF800},
      {1, 2, 4, 2, 1, 1, 7, 1, 4, 0xF800},      {1, 2, 4, 2, 0, 0, 2, 1, 4, 0x001F},
      {1, 10, 4, 10, 0, 1, -1, 0, 0, 0},        {1, -1, 4, -1, 0, 1, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Canvas565 canvas(20, 10);
    MidRaster_FillSpan565(canvas.pixels(), canvas.size(), canvas.stride(), c.rowFlip, c.channelOrder, c.x0, c.y0,
                          c.x1, c.y1, 0xFF0000);
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        const bool painted = y == c.row && x >= c.first && x <= c.last;
        ASSERT_EQ(canvas.At(x, y), painted ? c.value : 0) << c.x0 << "," << c.y0 << " at " << x << "," << y;
      }
    }
  }
  Canvas24 canvas(20, 10);
  MidRaster_FillSpan24(canvas.pixels(), canvas.size(), canvas.stride(), 1, 1, 3, 2, 5, 2, 0xFF0000);
  EXPECT_EQ(canvas.Bytes(4, 7), 0x0000FFu);  // blue, green, red on stored row 7
  MidRaster_FillSpan24(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 3, 2, 5, 2, 0xFF0000);
  EXPECT_EQ(canvas.Bytes(4, 2), 0xFF0000u);
}

// (2, 2), (12, 2), (12, 8), (2, 8): rows 2-7, columns 3-12 (the left
// edge's own column is not filled); from x = 0 the run starts at 0.
TEST_F(Fill, RectanglesAndTriangle) {
  struct Case {
    std::vector<MidRasterPoint> outline;
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> rows;  // row: first, last
  };
  const Case cases[] = {
      {{{2, 2}, {12, 2}, {12, 8}, {2, 8}}, {{1, {-1, -1}}, {2, {3, 12}}, {7, {3, 12}}, {8, {-1, -1}}}},
      {{{0, 2}, {12, 2}, {12, 8}, {0, 8}}, {{2, {0, 12}}, {5, {0, 12}}, {7, {0, 12}}, {8, {-1, -1}}}},
      {{{5, 1}, {15, 10}, {1, 12}}, {{1, {-1, -1}}, {11, {2, 8}}, {12, {-1, -1}}}},
  };
  for (const Case& c : cases) {
    Canvas24 canvas(20, 16);
    Fill24(canvas, c.outline);
    const auto extents = RowExtents(canvas);
    for (const auto& row : c.rows) EXPECT_EQ(extents[row.first], row.second) << "row " << row.first;
    if (c.outline.size() == 2 + 1) canvas.SavePng(rastertest::FrameName(), true);
  }
  Canvas24 rectangle(20, 16);
  Fill24(rectangle, {{2, 2}, {12, 2}, {12, 8}, {2, 8}});
  EXPECT_EQ(rectangle.CountNot(0), 6 * 10);
}

TEST_F(Fill, NothingForAnUnknownFormatOrNoPoints) {
  Canvas24 canvas(20, 16);
  Fill24(canvas, {{2, 2}, {12, 2}, {12, 8}, {2, 8}}, 3);
  Fill24(canvas, {});
  Fill24(canvas, {{2, 2}, {12, 2}, {4, 2}});  // horizontal edges only
  MidRaster_ScanFillPolygon(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, kMidRasterFormat24, nullptr, 4,
                            kArea);
  EXPECT_EQ(canvas.CountNot(0), 0);
  MidRaster_FreeLineBuffer();
  Fill24(canvas, {{2, 2}, {12, 2}, {12, 8}, {2, 8}});  // no line point buffer
  EXPECT_EQ(canvas.CountNot(0), 0);
}

// A five-pointed star drawn through every second corner: even-odd pairs
// leave the centre pentagon empty, the points filled.
TEST_F(Fill, SelfIntersectingStar) {
  Canvas565 canvas(101, 101);
  std::vector<MidRasterPoint> star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back({int32_t(50 + 45 * std::cos(a)), int32_t(52 + 45 * std::sin(a))});
  }
  MidRaster_ScanFillPolygon(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, kMidRasterFormat565, star.data(),
                            5, kArea);
  EXPECT_EQ(canvas.At(50, 52), 0);              // the centre
  EXPECT_NE(canvas.At(50, 15), 0);              // the top point
  EXPECT_NE(canvas.At(20, 40), 0);              // the left point
  canvas.SavePng(rastertest::FrameName());
}

// An outline of more edges than the edge region holds is not drawn; one of
// exactly that many is.
TEST_F(Fill, EdgeRegionLimit) {
  for (const int32_t edges : {kMidRasterFillEdges, kMidRasterFillEdges + 2}) {
    const auto points = rastertest::ZigzagOutline(edges);
    Canvas565 canvas(40, 48);
    MidRaster_ScanFillPolygon(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, kMidRasterFormat565,
                              points.data(), int32_t(points.size()), kArea);
    EXPECT_EQ(canvas.CountNot(0) > 0, edges <= kMidRasterFillEdges) << edges;
  }
}

// Outlines wholly left or right of the target write nothing (the span
// writers alone would clamp their runs onto the edge column); outlines
// across an edge write their columns inside.
TEST_F(Fill, NothingOnTheEdgeColumnForOutlinesBesideTheTarget) {
  struct Case {
    const char* what;
    std::vector<MidRasterPoint> outline;
    int32_t painted;
  };
  const Case cases[] = {
      {"left", {{-30, 2}, {-10, 2}, {-10, 8}, {-30, 8}}, 0},
      {"right", {{25, 2}, {40, 2}, {40, 8}, {25, 8}}, 0},
      {"thin, left", {{-6, 1}, {-5, 1}, {-5, 9}, {-6, 9}}, 0},
      {"across the left edge", {{-10, 2}, {4, 2}, {4, 8}, {-10, 8}}, 5 * 6},  // columns 0-4, rows 2-7
      {"across the right edge", {{15, 2}, {30, 2}, {30, 8}, {15, 8}}, 4 * 6},  // columns 16-19, rows 2-7
  };
  for (const Case& c : cases) {
    Canvas565 canvas(20, 12);
    MidRaster_ScanFillPolygon(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, kMidRasterFormat565,
                              c.outline.data(), static_cast<int32_t>(c.outline.size()), kArea);
    EXPECT_EQ(canvas.CountNot(0), c.painted) << c.what;
  }
}

// Corners far outside: every product is formed in 64 bits and the rows
// above the target are stepped in jumps, so a map area reaching a billion
// pixels out is filled at once and exactly.
TEST_F(Fill, OutlineFarOutsideTheTarget) {
  Canvas565 canvas(64, 48);
  const MidRasterPoint triangle[] = {{-1000000000, -1000000000}, {1000000000, -1000000000}, {0, 1000000000}};
  MidRaster_ScanFillPolygon(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, kMidRasterFormat565, triangle, 3,
                            kArea);
  EXPECT_EQ(canvas.CountNot(0), 64 * 48);

  // The same outline shifted up by 1000 rows equals drawing it row by row
  // from its top: compare a shape whose top lies above the target with its
  // copy moved down into a tall target.
  const MidRasterPoint shape[] = {{-600, -900}, {900, -900}, {50, 47}, {10, 40}, {30, -300}};
  Canvas565 cut(64, 48);
  MidRaster_ScanFillPolygon(cut.pixels(), cut.size(), cut.stride(), 0, 1, kMidRasterFormat565, shape, 5, kArea);
  Canvas565 tall(64, 1000);
  MidRasterPoint moved[5];
  for (int i = 0; i < 5; ++i) moved[i] = {shape[i].x, shape[i].y + 950};
  MidRaster_ScanFillPolygon(tall.pixels(), tall.size(), tall.stride(), 0, 1, kMidRasterFormat565, moved, 5, kArea);
  EXPECT_GT(cut.CountNot(0), 200);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(cut.At(x, y), tall.At(x, y + 950)) << x << "," << y;
  }
}

}  // namespace
