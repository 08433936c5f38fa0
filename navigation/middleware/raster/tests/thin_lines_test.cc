// The thin RGB565 lines: the anti-aliased line's end and step weights, the
// two-pixel line on the same pixels, and the Bresenham line with the points
// it leaves in the line point buffer.
#include <set>

#include "gtest/gtest.h"
#include "line_buffer.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;
using rastertest::ReferenceBlend;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint16_t kWhite565 = 0xFFFF;

using ThinLines = rastertest::LineBufferTest;

// Horizontal from (0, 3) to (5, 3): ends with 15, the interior with 31 and
// its lower neighbours with 0 (unchanged).
TEST_F(ThinLines, AntiAliasedLineWeights) {
  Canvas565 canvas(8, 6);
  EXPECT_EQ(MidRaster_DrawAALine565(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 0, 3, 5, 3, kWhite), 1);
  struct Pixel {
    int32_t x, y, alpha;
  };
  const Pixel expected[] = {{0, 3, 15}, {1, 3, 31}, {2, 3, 31}, {3, 3, 31}, {4, 3, 31}, {5, 3, 15},
                            {1, 4, 0},  {4, 4, 0},  {0, 4, 0},  {6, 3, 0}};
  for (const Pixel& p : expected) {
    EXPECT_EQ(canvas.At(p.x, p.y), ReferenceBlend(kWhite565, 0, p.alpha)) << p.x << "," << p.y;
  }
  EXPECT_EQ(canvas.CountNot(0), 6);
  canvas.SavePng(rastertest::FrameName());
}

TEST_F(ThinLines, AntiAliasedLineEdgeCases) {
  // A zero-length line blends its pixel twice with 15.
  Canvas565 dot(4, 4);
  MidRaster_DrawAALine565(dot.pixels(), dot.size(), dot.stride(), 0, 0, 2, 2, 2, 2, kWhite);
  EXPECT_EQ(dot.At(2, 2), ReferenceBlend(kWhite565, ReferenceBlend(kWhite565, 0, 15), 15));
  EXPECT_EQ(dot.CountNot(0), 1);

  // Steep, reaching negative x: at y = 1 acc = -1500 gives column -1 and
  // v = ((1000 + 500) >> 2) & 255 = 119, so column 0 takes (255 - 119) >> 3.
  Canvas565 left(4, 4);
  MidRaster_DrawAALine565(left.pixels(), left.size(), left.stride(), 0, 0, -2, 0, -1, 2, kWhite);
  EXPECT_EQ(left.At(0, 1), ReferenceBlend(kWhite565, 0, 17));
  EXPECT_EQ(left.CountNot(0), 1);

  // A steep line given bottom up draws what the top-down one draws; the
  // two flag words change nothing.
  Canvas565 down(12, 12);
  Canvas565 up(12, 12);
  MidRaster_DrawAALine565(down.pixels(), down.size(), down.stride(), 0, 0, 2, 1, 7, 10, kWhite);
  MidRaster_DrawAALine565(up.pixels(), up.size(), up.stride(), 1, 1, 7, 10, 2, 1, kWhite);
  EXPECT_EQ(down.bytes(), up.bytes());
  EXPECT_EQ(MidRaster_DrawAALine565(nullptr, down.size(), down.stride(), 0, 0, 0, 0, 5, 5, kWhite), 0);
}

// A shallow line given right to left is drawn from its left end: the same
// pixels as the left-to-right one, with the weights the slope gives
// (5000 / 9 = 555 per column: at x = 2 the remainder 555 gives v = 111,
// alpha 111 >> 3 = 13 on row 2 and (255 - 111) >> 3 = 18 on row 3; at x = 3
// the remainder 110 gives v = 222, alphas 27 and 4).
TEST_F(ThinLines, AntiAliasedLineRightToLeft) {
  Canvas565 leftward(12, 10);
  Canvas565 rightward(12, 10);
  ASSERT_EQ(MidRaster_DrawAALine565(leftward.pixels(), leftward.size(), leftward.stride(), 0, 0, 10, 7, 1, 2, kWhite), 1);
  MidRaster_DrawAALine565(rightward.pixels(), rightward.size(), rightward.stride(), 0, 0, 1, 2, 10, 7, kWhite);
  EXPECT_EQ(leftward.bytes(), rightward.bytes());
  struct Pixel {
    int32_t x, y, alpha;
  };
  const Pixel expected[] = {{1, 2, 15}, {10, 7, 15}, {2, 2, 13}, {2, 3, 18}, {3, 3, 27}, {3, 4, 4}};
  for (const Pixel& p : expected) {
    EXPECT_EQ(leftward.At(p.x, p.y), ReferenceBlend(kWhite565, 0, p.alpha)) << p.x << "," << p.y;
  }
}

TEST_F(ThinLines, DoubleLineWritesBothPixelsOfEveryStep) {
  Canvas565 canvas(8, 6);
  EXPECT_EQ(MidRaster_DrawDoubleLine565(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 0, 3, 5, 3, 0xFF0000),
            1);
  EXPECT_EQ(canvas.CountNot(0), 10);  // both ends, then rows 3 and 4 of columns 1-4
  for (int32_t x = 1; x <= 4; ++x) {
    EXPECT_EQ(canvas.At(x, 3), 0xF800);
    EXPECT_EQ(canvas.At(x, 4), 0xF800);
  }
  EXPECT_EQ(canvas.At(0, 4), 0);
  EXPECT_EQ(MidRaster_DrawDoubleLine565(nullptr, canvas.size(), canvas.stride(), 0, 0, 0, 3, 5, 3, 0xFF0000), 0);
}

TEST_F(ThinLines, LinePointsFollowBresenhamAndStayInTheBuffer) {
  struct Case {
    MidRasterPoint from, to;
    std::vector<MidRasterPoint> points;
  };
  const Case cases[] = {
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{0, 0}, {2, -5}, {{2, -5}, {2, -4}, {1, -3}, {1, -2}, {0, -1}, {0, 0}}},
      {{3, 3}, {3, 3}, {{3, 3}}},
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},  // the error reaching exactly 0 moves
  };
  for (const Case& c : cases) {
    Canvas565 canvas(8, 8);
    MidRasterTarget target{canvas.pixels(), canvas.width(), canvas.height(), canvas.stride()};
    EXPECT_EQ(MidRaster_DrawLinePoints(&target, c.from.x, c.from.y, c.to.x, c.to.y, kWhite), &target);
    const MidRasterLineBuffer* buffer = midraster::LineBuffer();
    std::set<std::pair<int32_t, int32_t>> inside;
    for (size_t k = 0; k < c.points.size(); ++k) {
      EXPECT_EQ(buffer->points[k].x, c.points[k].x) << k;
      EXPECT_EQ(buffer->points[k].y, c.points[k].y) << k;
      if (c.points[k].x >= 0 && c.points[k].y >= 0) inside.insert({c.points[k].x, c.points[k].y});
    }
    for (const auto& p : inside) EXPECT_EQ(canvas.At(p.first, p.second), kWhite565);
    EXPECT_EQ(canvas.CountNot(0), int32_t(inside.size()));
  }
  EXPECT_EQ(MidRaster_DrawLinePoints(nullptr, 0, 0, 1, 1, kWhite), nullptr);
}

// A line of more points than the region holds is drawn whole; only its
// first 4000 points are kept, and nothing behind the region is written.
TEST_F(ThinLines, LinePointsLongerThanTheRegion) {
  Canvas565 canvas(5000, 1);
  MidRasterTarget target{canvas.pixels(), canvas.width(), canvas.height(), canvas.stride()};
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  buffer->edges[0].top = 77;
  MidRaster_DrawLinePoints(&target, 0, 0, 4999, 0, kWhite);
  EXPECT_EQ(canvas.CountNot(0), 5000);
  EXPECT_EQ(buffer->points[kMidRasterLinePoints - 1].x, kMidRasterLinePoints - 1);
  EXPECT_EQ(buffer->edges[0].top, 77);
}

}  // namespace
