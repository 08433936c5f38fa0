// Anti-aliased wide lines as the Parts' examples give them: edge lines
// and rings (as the primitive calls they must equal), the hairline pair of
// width 1, the width rule, and the two-colour polylines' colour and caps.
#include "gtest/gtest.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas24;
using rastertest::Canvas565;

constexpr uint32_t kEdge = 0x30C0F0;

using AAWideLines = rastertest::LineBufferTest;

struct Expected565 {
  Canvas565 canvas;
  explicit Expected565(int32_t w, int32_t h) : canvas(w, h) {}
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MidRaster_DrawAALine565(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, x0, y0, x1, y1, kEdge);
  }
  void Ring(int32_t cx, int32_t cy, int32_t r) {
    MidRaster_BlendCircle565(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, cx, cy, r, kEdge);
  }
  void Solid(int32_t x, int32_t y) { canvas.Set(x, y, rastertest::Rgb565(kEdge)); }
};

int32_t DrawAA(Canvas565& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, int32_t caps) {
  return MidRaster_DrawAAWideLine(c.pixels(), c.size(), c.stride(), 0, 0, x0, y0, x1, y1, width, kEdge, caps);
}

TEST_F(AAWideLines, Results) {
  Canvas565 canvas(40, 30);
  EXPECT_EQ(MidRaster_DrawAAWideLine(nullptr, canvas.size(), canvas.stride(), 0, 0, 1, 1, 9, 9, 4, kEdge, 3), 0);
  EXPECT_EQ(DrawAA(canvas, 1, 1, 9, 9, 0, 3), -5);
  EXPECT_EQ(DrawAA(canvas, 42, 1, 60, 9, 4, 3), -1);  // more than one column beyond the right edge
  EXPECT_EQ(canvas.CountNot(0), 0);
  EXPECT_EQ(DrawAA(canvas, 40, 1, 60, 9, 4, 0), 1);  // the column after the last still counts
}

TEST_F(AAWideLines, EdgeLinesAndRingsOfTheExamples) {
  struct Case {
    const char* name;
    MidRasterPoint from, to;
    int32_t width, caps;
    std::vector<std::array<int32_t, 4>> lines;
    std::vector<std::array<int32_t, 3>> rings;
    std::vector<MidRasterPoint> solid;
  };
  const Case cases[] = {
      {"slanted", {10, 10}, {30, 15}, 4, 3, {{11, 7, 31, 12}, {9, 13, 29, 18}}, {{30, 15, 3}, {10, 10, 3}}, {}},
      {"reversed", {30, 15}, {10, 10}, 4, 1, {{11, 7, 31, 12}, {9, 13, 29, 18}}, {{10, 10, 3}}, {}},
      {"level", {10, 10}, {30, 10}, 4, 0, {{9, 7, 29, 7}, {11, 13, 31, 13}}, {}, {}},
      {"clipped", {-10, 5}, {50, 5}, 4, 3, {{-1, 2, 39, 2}, {1, 8, 41, 8}}, {{40, 5, 3}, {0, 5, 3}}, {}},
      {"wide", {10, 15}, {30, 15}, 23, 0, {{10, 2, 30, 2}, {10, 28, 30, 28}}, {}, {}},
      {"hair", {10, 10}, {30, 15}, 1, 3, {{10, 9, 30, 14}, {10, 11, 30, 16}}, {}, {{10, 10}, {30, 15}}},
      {"hair clipped", {5, -100}, {6, 5}, 1, 3, {{6, 0, 6, 5}, {6, 0, 6, 5}}, {}, {{6, 0}, {6, 5}}},
      {"hair point", {5, 5}, {5, 5}, 1, 3, {{5, 4, 5, 4}, {5, 6, 5, 6}}, {}, {{5, 5}, {5, 5}}},
      {"hair upright", {10, 5}, {10, 20}, 1, 3, {{9, 5, 9, 20}, {11, 5, 11, 20}}, {}, {{10, 5}, {10, 20}}},
  };
  for (const Case& c : cases) {
    Canvas565 canvas(40, 30);
    EXPECT_EQ(DrawAA(canvas, c.from.x, c.from.y, c.to.x, c.to.y, c.width, c.caps), 1) << c.name;
    Expected565 expected(40, 30);
    for (const auto& l : c.lines) expected.Line(l[0], l[1], l[2], l[3]);
    for (const auto& r : c.rings) expected.Ring(r[0], r[1], r[2]);
    for (const auto& p : c.solid) expected.Solid(p.x, p.y);
    EXPECT_EQ(canvas.bytes(), expected.canvas.bytes()) << c.name;
    if (c.caps == 3 && c.width == 4) canvas.SavePng(rastertest::FrameName("_" + std::string(c.name)));
  }
}

// Widths 15 to 22 share half width 10 and shift 4.
TEST_F(AAWideLines, WidthRule) {
  Canvas565 first(60, 60);
  DrawAA(first, 8, 12, 50, 40, 15, 3);
  for (int32_t width : {16, 19, 20, 21, 22}) {
    Canvas565 other(60, 60);
    DrawAA(other, 8, 12, 50, 40, width, 3);
    EXPECT_EQ(other.bytes(), first.bytes()) << width;
  }
  Canvas565 narrower(60, 60);
  DrawAA(narrower, 8, 12, 50, 40, 14, 3);  // half width 8, shift 3
  EXPECT_NE(narrower.bytes(), first.bytes());
}

// The segment colour is the channel average rounded down; bits 24-31 of
// the second colour pass. Width 1 writes the end pixels in that colour.
TEST_F(AAWideLines, TwoColourPolylineAverages) {
  struct Case {
    uint32_t first, second, average;
  };
  const Case cases[] = {{0x102030, 0x405060, 0x283848}, {0xFF00FF, 0x00FF00, 0x7F7F7F}, {0x000000, 0xFFFFFF, 0x7F7F7F}};
  for (const Case& c : cases) {
    Canvas24 canvas(20, 10);
    const MidRasterPoint points[] = {{3, 4}, {15, 4}};
    EXPECT_EQ(MidRaster_DrawAAWidePolylineBlend24(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, points, 2, 1,
                                                  c.first, c.second),
              1);
    EXPECT_EQ(canvas.Bytes(3, 4), c.average);
    EXPECT_EQ(canvas.Bytes(15, 4), c.average);
  }
}

// Cap mode 2 or more: the first segment ringed at its far end only, the
// last at its near end only, those between at both, a single one at none.
TEST_F(AAWideLines, CapModes) {
  const MidRasterPoint five[] = {{5, 5}, {30, 8}, {50, 30}, {30, 50}, {8, 40}};
  struct Case {
    uint32_t count;
    int32_t mode;
    std::vector<int32_t> caps;
  };
  const Case cases[] = {{5, 2, {1, 3, 3, 2}}, {5, 7, {1, 3, 3, 2}}, {5, 0, {3, 3, 3, 3}}, {2, 2, {0}}, {2, 1, {3}}};
  const uint32_t first = 0x102030;
  const uint32_t second = 0x405060;
  for (const Case& c : cases) {
    Canvas565 canvas(60, 60);
    EXPECT_EQ(MidRaster_DrawAAWidePolylineBlend(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, five, c.count,
                                                6, first, second, c.mode),
              1);
    Canvas565 expected(60, 60);
    for (uint32_t i = 0; i + 1 < c.count; ++i) {
      MidRaster_DrawAAWideLine(expected.pixels(), expected.size(), expected.stride(), 0, 0, five[i].x, five[i].y,
                               five[i + 1].x, five[i + 1].y, 6, 0x283848, c.caps[i]);
    }
    EXPECT_EQ(canvas.bytes(), expected.bytes()) << c.count << " points, mode " << c.mode;
    if (c.mode == 2 && c.count == 5) canvas.SavePng(rastertest::FrameName());
  }
  Canvas565 canvas(60, 60);
  EXPECT_EQ(MidRaster_DrawAAWidePolyline(nullptr, canvas.size(), canvas.stride(), 0, 0, five, 5, 3, 0), -1);
  EXPECT_EQ(MidRaster_DrawAAWidePolyline(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, five, 1, 3, 0), 0);
}

// The width-1 end pixels: 24-bit ones under both flags, RGB565 ones always
// red-high.
TEST_F(AAWideLines, HairlineEndPixelsAndFlags) {
  Canvas24 canvas(20, 10);
  MidRaster_DrawAAWideLine24(canvas.pixels(), canvas.size(), canvas.stride(), 1, 1, 3, 2, 15, 2, 1, 0xFF0000, 3);
  EXPECT_EQ(canvas.Bytes(3, 7), 0x0000FFu);
  Canvas565 c565(20, 10);
  MidRaster_DrawAAWideLine(c565.pixels(), c565.size(), c565.stride(), 1, 0, 3, 2, 15, 2, 1, 0xFF0000, 3);
  EXPECT_EQ(c565.At(3, 2), 0xF800);
}

// The 24-bit polyline is its segments' anti-aliased wide lines with both
// rings, one after the other, in the colour unchanged.
TEST_F(AAWideLines, Polyline24IsItsSegmentsWithRings) {
  const MidRasterPoint points[] = {{4, 5}, {30, 9}, {22, 26}, {6, 18}};
  for (int32_t width : {1, 4, 7}) {
    SCOPED_TRACE(width);
    Canvas24 polyline(40, 30);
    Canvas24 segments(40, 30);
    EXPECT_EQ(MidRaster_DrawAAWidePolyline24(polyline.pixels(), polyline.size(), polyline.stride(), 0, 0, points, 4,
                                             width, kEdge),
              1);
    for (int i = 0; i < 3; ++i) {
      MidRaster_DrawAAWideLine24(segments.pixels(), segments.size(), segments.stride(), 0, 0, points[i].x,
                                 points[i].y, points[i + 1].x, points[i + 1].y, width, kEdge, 3);
    }
    EXPECT_GT(polyline.CountNot(0), 0);
    EXPECT_EQ(polyline.bytes(), segments.bytes());
  }
  Canvas24 canvas(40, 30);
  EXPECT_EQ(MidRaster_DrawAAWidePolyline24(nullptr, canvas.size(), canvas.stride(), 0, 0, points, 4, 3, kEdge), -1);
  EXPECT_EQ(MidRaster_DrawAAWidePolyline24(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, points, 1, 3, kEdge),
            0);
  EXPECT_EQ(canvas.CountNot(0), 0);
}

}  // namespace
