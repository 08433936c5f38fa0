// The two-pixel ring, one pixel pattern for all five ring routines: the
// radius tables, blends counted per plot, row flip and channel order.
#include <set>

#include "gtest/gtest.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas24;
using rastertest::Canvas565;

using Pixels = std::set<std::pair<int32_t, int32_t>>;

typedef int32_t (*Ring565Fn)(uint8_t*, const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             uint32_t);

Pixels Touched565(const Canvas565& canvas) {
  Pixels touched;
  for (int32_t y = 0; y < canvas.height(); ++y) {
    for (int32_t x = 0; x < canvas.width(); ++x) {
      if (canvas.At(x, y) != 0) touched.insert({x, y});
    }
  }
  return touched;
}

Pixels Touched24(const Canvas24& canvas) {
  Pixels touched;
  for (int32_t y = 0; y < canvas.height(); ++y) {
    for (int32_t x = 0; x < canvas.width(); ++x) {
      if (canvas.Bytes(x, y) != 0) touched.insert({x, y});
    }
  }
  return touched;
}

// Radius 5 around (10, 10), row by row.
Pixels RadiusFive() {
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> rows = {
      {5, {8, 9, 10, 11, 12}}, {6, {7, 8, 10, 12, 13}}, {7, {6, 7, 13, 14}}, {8, {5, 6, 14, 15}},
      {9, {5, 6, 14, 15}},     {10, {5, 6, 14, 15}},    {11, {5, 6, 14, 15}}, {12, {5, 6, 14, 15}},
      {13, {6, 7, 13, 14}},    {14, {7, 8, 10, 12, 13}}, {15, {8, 9, 10, 11, 12}}};
  Pixels pixels;
  for (const auto& row : rows) {
    for (int32_t x : row.second) pixels.insert({x, row.first});
  }
  return pixels;
}

Pixels Block(int32_t cx, int32_t cy, int32_t r) {
  Pixels pixels;
  for (int32_t y = cy - r; y <= cy + r; ++y) {
    for (int32_t x = cx - r; x <= cx + r; ++x) pixels.insert({x, y});
  }
  return pixels;
}

struct RingCase {
  int32_t radius;
  Pixels expected;
};

std::vector<RingCase> RingCases() {
  Pixels two = Block(10, 10, 2);
  for (const auto& corner : Pixels{{8, 8}, {12, 8}, {8, 12}, {12, 12}, {10, 10}}) two.erase(corner);
  return {
      {0, {{10, 10}, {11, 10}, {10, 11}, {9, 10}, {10, 9}}},
      {1, Block(10, 10, 1)},
      {2, two},
      {5, RadiusFive()},
      {-2, {{12, 10}, {13, 10}, {10, 12}, {10, 13}, {8, 10}, {7, 10}, {10, 8}, {10, 7}}},
  };
}

TEST(RasterRings, EveryRingRoutineDrawsThePattern) {
  const Ring565Fn solid565[] = {MidRaster_DrawCircle565, MidRaster_DrawCircle565Words, MidRaster_BlendCircle565};
  for (const RingCase& c : RingCases()) {
    EXPECT_EQ(c.expected.size(), c.radius == 5 ? 48u : c.expected.size());
    for (Ring565Fn ring : solid565) {
      Canvas565 canvas(21, 21);
      EXPECT_EQ(ring(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 10, 10, c.radius, 0xFFFFFF), 1);
      EXPECT_EQ(Touched565(canvas), c.expected) << "radius " << c.radius;
    }
    for (auto ring : {MidRaster_DrawCircle24, MidRaster_BlendCircle24}) {
      Canvas24 canvas(21, 21);
      EXPECT_EQ(ring(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 10, 10, c.radius, 0xFFFFFF), 1);
      EXPECT_EQ(Touched24(canvas), c.expected) << "radius " << c.radius;
      if (c.radius == 5) canvas.SavePng(rastertest::FrameName());
    }
  }
}

// Each plot blends once: the centre of radius 0 is plotted four times, the
// top of a ring of radius 3 or more three times.
TEST(RasterRings, BlendsCountPlots) {
  Canvas24 black(21, 21);
  MidRaster_BlendCircle24(black.pixels(), black.size(), black.stride(), 0, 0, 10, 10, 0, 0xFFFFFF);
  EXPECT_EQ(black.Byte(10, 10, 0), 156);  // four plots: 54, 97, 130, 156
  EXPECT_EQ(black.Byte(11, 10, 0), 54);
  Canvas24 top(21, 21);
  MidRaster_BlendCircle24(top.pixels(), top.size(), top.stride(), 0, 0, 10, 10, 5, 0xFFFFFF);
  EXPECT_EQ(top.Byte(10, 5, 1), 130);
  Canvas24 white(21, 21, 255);
  MidRaster_BlendCircle24(white.pixels(), white.size(), white.stride(), 0, 0, 10, 10, 3, 0x000000);
  EXPECT_EQ(white.Byte(13, 11, 2), 200);  // one plot toward black

  Canvas565 canvas(21, 21);
  MidRaster_BlendCircle565(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 10, 10, 0, 0xFFFFFF);
  uint16_t four = 0;
  for (int i = 0; i < 4; ++i) four = rastertest::ReferenceBlend(0xFFFF, four, 6);
  EXPECT_EQ(canvas.At(10, 10), four);
  EXPECT_EQ(canvas.At(9, 10), rastertest::ReferenceBlend(0xFFFF, 0, 6));
}

TEST(RasterRings, FlagsOrderChannelsAndFlipRows) {
  Canvas24 plain(9, 9);
  MidRaster_DrawCircle24(plain.pixels(), plain.size(), plain.stride(), 0, 0, 4, 4, 1, 0xFF0000);
  EXPECT_EQ(plain.Bytes(4, 4), 0xFF0000u);  // red, green, blue
  Canvas24 blueFirst(9, 9);
  MidRaster_DrawCircle24(blueFirst.pixels(), blueFirst.size(), blueFirst.stride(), 0, 1, 4, 4, 1, 0xFF0000);
  EXPECT_EQ(blueFirst.Bytes(4, 4), 0x0000FFu);
  Canvas24 two(9, 9);
  MidRaster_DrawCircle24(two.pixels(), two.size(), two.stride(), 2, 2, 4, 4, 1, 0xFF0000);
  EXPECT_EQ(two.bytes(), plain.bytes());  // only exactly 1 switches a flag on

  // Flip with centre row height - 1 - k stores what no flip stores at row k.
  Canvas24 up(15, 12);
  Canvas24 flipped(15, 12);
  MidRaster_DrawCircle24(up.pixels(), up.size(), up.stride(), 0, 0, 7, 3, 4, 0x123456);
  MidRaster_DrawCircle24(flipped.pixels(), flipped.size(), flipped.stride(), 1, 0, 7, 12 - 1 - 3, 4, 0x123456);
  EXPECT_EQ(flipped.bytes(), up.bytes());
}

TEST(RasterRings, PartlyOutsideAndNullPixels) {
  Canvas565 canvas(6, 6);
  EXPECT_EQ(MidRaster_DrawCircle565(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 0, 0, 3, 0xFFFFFF), 1);
  EXPECT_GT(canvas.CountNot(0), 0);
  EXPECT_EQ(MidRaster_DrawCircle565(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, -50, 3, 3, 0xFFFFFF), 1);
  EXPECT_EQ(MidRaster_DrawCircle565(nullptr, canvas.size(), canvas.stride(), 0, 0, 3, 3, 2, 0xFFFFFF), 0);
  EXPECT_EQ(MidRaster_BlendCircle24(nullptr, canvas.size(), 18, 0, 0, 3, 3, 2, 0xFFFFFF), 0);
  // A ring far larger than the target passes around it.
  Canvas24 small(4, 4);
  EXPECT_EQ(MidRaster_DrawCircle24(small.pixels(), small.size(), small.stride(), 0, 0, 2, 2, 1 << 30, 0xFFFFFF), 1);
  EXPECT_EQ(small.CountNot(0), 0);
}

// Rows addressed in 16-bit units of stride / 2: on an odd stride every row
// starts one byte early of the plain form's row.
TEST(RasterRings, WordAddressingOnOddStride) {
  Canvas565 words(10, 10, 21);
  Canvas565 plain(10, 10, 20);
  MidRaster_DrawCircle565Words(words.pixels(), words.size(), words.stride(), 0, 0, 5, 5, 3, 0xFFFFFF);
  MidRaster_DrawCircle565(plain.pixels(), plain.size(), plain.stride(), 0, 0, 5, 5, 3, 0xFFFFFF);
  // Row 5's left axis pixel (2, 5) lies at byte 10 x 5 x 2 + 4 in both.
  EXPECT_EQ(words.bytes()[size_t(10) * 5 * 2 + 4], 0xFF);
  EXPECT_EQ(plain.bytes()[size_t(20) * 5 + 4], 0xFF);
  EXPECT_NE(words.bytes()[size_t(21) * 5 + 4], 0xFF);
}

// A ring far larger than its target is walked only where it can be seen.
// Near its bottom a ring of radius 2^31 - 1 sags less than a millionth of a
// pixel over 32 columns: on a 32 x 32 target it is the straight row at the
// centre row + r, with the axis point's partner one row above at the centre
// column. On its side, where every point comes with its neighbour toward the
// centre column, it is two columns wide. Walking the whole radius would take
// minutes here.
TEST(RasterRings, AHugeRingDrawsWhatItsNearArcShows) {
  constexpr int32_t kHuge = 2147483647;
  Pixels bottom, side, top;
  for (int32_t i = 0; i < 32; ++i) {
    bottom.insert({i, 10});
    side.insert({10, i});
    side.insert({9, i});
    top.insert({i, 10});
  }
  bottom.insert({16, 9});
  top.insert({16, 11});
  struct HugeCase {
    int32_t cx, cy, r;
    const Pixels& expected;
  };
  const HugeCase cases[] = {
      {16, 10 - kHuge, kHuge, bottom},
      {10 - kHuge, 16, kHuge, side},
      {16, 10 + 100000000, 100000000, top},
  };
  const Ring565Fn solid565[] = {MidRaster_DrawCircle565, MidRaster_DrawCircle565Words, MidRaster_BlendCircle565};
  for (const HugeCase& c : cases) {
    for (Ring565Fn ring : solid565) {
      Canvas565 canvas(32, 32);
      EXPECT_EQ(ring(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, c.cx, c.cy, c.r, 0xFFFFFF), 1);
      EXPECT_EQ(Touched565(canvas), c.expected) << c.cx << "," << c.cy << " radius " << c.r;
    }
    for (auto ring : {MidRaster_DrawCircle24, MidRaster_BlendCircle24}) {
      Canvas24 canvas(32, 32);
      EXPECT_EQ(ring(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, c.cx, c.cy, c.r, 0xFFFFFF), 1);
      EXPECT_EQ(Touched24(canvas), c.expected) << c.cx << "," << c.cy << " radius " << c.r;
    }
  }
}

// A ring seen through a small target draws what the same ring on a target
// holding all of it shows there, blends counted: windows on its flat top,
// its steep flank, its 45-degree stretch and its middle.
TEST(RasterRings, AWindowOnARingShowsWhatTheWholeRingShows) {
  constexpr int32_t kSide = 241, kCentre = 120, kRadius = 110, kWindow = 24;
  Canvas565 whole(kSide, kSide);
  MidRaster_BlendCircle565(whole.pixels(), whole.size(), whole.stride(), 0, 0, kCentre, kCentre, kRadius, 0xFFFFFF);
  const std::pair<int32_t, int32_t> corners[] = {{110, 2}, {222, 100}, {190, 190}, {20, 30}, {108, 108}, {0, 0}};
  for (const auto& [left, topRow] : corners) {
    Canvas565 window(kWindow, kWindow);
    MidRaster_BlendCircle565(window.pixels(), window.size(), window.stride(), 0, 0, kCentre - left,
                             kCentre - topRow, kRadius, 0xFFFFFF);
    for (int32_t y = 0; y < kWindow; ++y) {
      for (int32_t x = 0; x < kWindow; ++x) {
        const uint16_t seen = left + x < kSide && topRow + y < kSide ? whole.At(left + x, topRow + y) : 0;
        ASSERT_EQ(window.At(x, y), seen) << "window " << left << "," << topRow << " pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
