// The canvas calls of the software frame: each raster forwarder draws what
// the raster routine draws on the frame's rows (row-flip 0, channel order 1:
// RGB565 red-high), the polygon fill through the scanline fill, and the
// dashed stroke on the cairo canvas, whose dash, join and cap end with it.
#include <functional>
#include <string>

#include "gtest/gtest.h"
#include "guidemid/midcanvas.h"
#include "guidemid/midcanvas_dash.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midraster.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;

constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

// The path has three slanted legs, so two joins, one at (20, 8) and one at (36, 40). All its
// points lie inside the 64 x 48 canvas.
const MidRasterPoint kZigzag[] = {{4, 40}, {20, 8}, {36, 40}, {58, 10}};

using CanvasCalls = rastertest::LineBufferTest;

// One table row: both callables make the same drawing, each on a canvas handed to it, and return
// the routine's result code so that it can be compared too.
struct Forwarder {
  std::string name;
  std::function<int32_t(Canvas565&)> ours;
  std::function<int32_t(Canvas565&)> raster;
};

TEST_F(CanvasCalls, ForwardersDrawWhatTheRasterRoutinesDrawRedHigh) {
  const Forwarder forwarders[] = {
      {"thick",
       [](Canvas565& c) { return MidCanvas_DrawThickPolyline(c.pixels(), c.size(), c.stride(), kZigzag, 4, 5, 0xFF0000); },
       [](Canvas565& c) {
         return MidRaster_DrawThickPolyline(c.pixels(), c.size(), c.stride(), 0, 1, kZigzag, 4, 5, 0xFF0000);
       }},
      {"two-tone",
       [](Canvas565& c) {
         return MidCanvas_DrawThickPolylineEx(c.pixels(), c.size(), c.stride(), 0, kZigzag, 4, 5, 0xFF0000, 0x0000FF);
       },
       [](Canvas565& c) {
         // The raster call takes three numbers after the stride: the 0 and 1 that the forwarder
         // has no arguments for, then the 0 that the forwarder is passed itself.
         return MidRaster_DrawThickPolylineEx(c.pixels(), c.size(), c.stride(), 0, 1, 0, kZigzag, 4, 5, 0xFF0000,
                                              0x0000FF);
       }},
      {"anti-aliased",
       [](Canvas565& c) { return MidCanvas_DrawAAPolyline(c.pixels(), c.size(), c.stride(), kZigzag, 4, 7, 0xFF0000); },
       [](Canvas565& c) {
         return MidRaster_DrawAAWidePolyline(c.pixels(), c.size(), c.stride(), 0, 1, kZigzag, 4, 7, 0xFF0000);
       }},
      {"blend",
       [](Canvas565& c) {
         return MidCanvas_DrawAAPolylineBlend(c.pixels(), c.size(), c.stride(), kZigzag, 4, 7, 0xFF0000, 0x00FF00, 0);
       },
       [](Canvas565& c) {
         return MidRaster_DrawAAWidePolylineBlend(c.pixels(), c.size(), c.stride(), 0, 1, kZigzag, 4, 7, 0xFF0000,
                                                  0x00FF00, 0);
       }},
      {"shadow",
       [](Canvas565& c) { return MidCanvas_DrawPolylineShadow(c.pixels(), c.size(), c.stride(), kZigzag, 4, 5, 0xFF8040); },
       [](Canvas565& c) {
         // The three channels of 0xFF8040 all differ, so a red and blue swap would change the
         // pixels.
         return MidRaster_DrawPolylineShadow(c.pixels(), c.size(), c.stride(), 0, 1, kZigzag, 4, 5, 0xFF8040);
       }},
      {"wide",
       [](Canvas565& c) { return MidCanvas_DrawWidePolyline(c.pixels(), c.size(), c.stride(), kZigzag, 4, 6, 0xFF0000); },
       [](Canvas565& c) {
         return MidRaster_DrawWidePolyline(c.pixels(), c.size(), c.stride(), 0, 1, kZigzag, 4, 6, 0xFF0000);
       }},
      {"wide rgb",
       [](Canvas565& c) {
         return MidCanvas_DrawWidePolylineRgb(c.pixels(), c.width(), c.height(), c.stride(), kZigzag, 4, 6, 255, 0, 0);
       },
       [](Canvas565& c) {
         // There is no raster twin taking separate channels, so the packed colour stands in: 255,
         // 0, 0 is 0xFF0000.
         return MidRaster_DrawWidePolyline(c.pixels(), c.size(), c.stride(), 0, 1, kZigzag, 4, 6, 0xFF0000);
       }},
  };
  for (const Forwarder& f : forwarders) {
    // Fresh canvases for each row keep one routine's pixels out of the next comparison.
    Canvas565 ours(kW, kH), theirs(kW, kH);
    EXPECT_EQ(f.ours(ours), f.raster(theirs)) << f.name;
    // Two blank canvases would also compare equal, so this makes sure that something was drawn.
    EXPECT_GT(ours.CountNot(0), 50) << f.name;
    EXPECT_EQ(ours.bytes(), theirs.bytes()) << f.name;
    ours.SavePng(rastertest::FrameName("_" + f.name));
  }
  // Red lands in the high bits: a full red line holds 0xF800 pixels.
  Canvas565 red(kW, kH);
  MidCanvas_DrawWidePolylineRgb(red.pixels(), kW, kH, red.stride(), kZigzag, 4, 6, 255, 0, 0);
  // Row 10 is just under the peak at (20, 8), where the centres of the two legs are at x 19 and
  // 21, well inside a width of 6.
  EXPECT_EQ(red.At(20, 10), 0xF800);
  // Results pass through: fewer than two points, no pixels.
  EXPECT_EQ(MidCanvas_DrawWidePolyline(red.pixels(), red.size(), red.stride(), kZigzag, 1, 6, 0xFF0000), 0);
  // This has enough points, unlike the call above. It differs from the two-tone row in its width,
  // 10 instead of 5, and its colours, and the negative code must come back unchanged.
  EXPECT_EQ(MidCanvas_DrawThickPolylineEx(red.pixels(), red.size(), red.stride(), 0, kZigzag, 4, 10, 1, 2), -2);
}

TEST_F(CanvasCalls, FillPolygonFillsRedHighAndSkipsANullOutline) {
  Canvas565 canvas(kW, kH);
  const MidRasterPoint square[] = {{8, 8}, {40, 8}, {40, 30}, {8, 30}};
  // The null outline goes first, while the canvas is still blank, so that a single stray pixel
  // would show. The count of 4 is deliberately not zero.
  MidCanvas_FillPolygon(canvas.pixels(), canvas.size(), canvas.stride(), nullptr, 4, 0xFF0000);
  EXPECT_EQ(canvas.CountNot(0), 0);
  MidCanvas_FillPolygon(canvas.pixels(), canvas.size(), canvas.stride(), square, 4, 0xFF0000);
  EXPECT_EQ(canvas.At(20, 20), 0xF800);
  // Right of the square in a row it covers; the next check is below it in a column it covers.
  EXPECT_EQ(canvas.At(50, 20), 0);
  EXPECT_EQ(canvas.At(20, 40), 0);
}

TEST(CanvasStroke, DashedStrokeIsSixOnFourOffAndLeavesNoDashBehind) {
  Canvas565 canvas(120, 20, 240);
  ASSERT_EQ(MidCanvas_Create(), 1);
  // The stroke calls take no pixel pointer: they draw into the buffer bound here, with the colour
  // and width set afterwards, so the order matters and the buffer must live until the canvas is
  // destroyed.
  ASSERT_EQ(MidCanvas_Bind(120, 20, canvas.stride(), canvas.pixels()), 1);
  MidCanvas_SetRgb(1, 1, 1);
  // Width 4 around y 6 covers rows 4 to 7 in full, so the sampled row 6 holds pure colour with no
  // blended edge.
  MidCanvas_SetLineWidth(4);
  const MidRasterPoint line[] = {{0, 6}, {100, 6}};
  MidCanvas_StrokeDashed(nullptr, 2, 6.0, 4.0);
  EXPECT_EQ(canvas.CountNot(0), 0);
  MidCanvas_StrokeDashed(line, 2, 6.0, 4.0);
  // Butt caps: dashes cover x 0-6, 10-16, 20-26 ... of row 6.
  for (int32_t x : {2, 12, 22, 92}) EXPECT_EQ(canvas.At(x, 6), 0xFFFF) << x;
  // The pattern repeats every 10 pixels, and 8 falls in the gap from 6 to 10. Round caps of radius
  // 2 would reach back from the dash at 10 into pixel 8, so this also checks the butt caps.
  for (int32_t x : {8, 18, 28, 98}) EXPECT_EQ(canvas.At(x, 6), 0) << x;
  EXPECT_EQ(canvas.At(104, 6), 0);  // no cap past the end
  // The next stroke is solid and round-capped again, in the same colour and width.
  const MidRasterPoint below[] = {{0, 14}, {100, 14}};
  // Around y 14 this stroke covers rows 12 to 15, clear of the dashed one. It samples the same x
  // values that were gaps before, so a dash left set would show.
  MidCanvas_StrokePolyline(below, 2);
  for (int32_t x : {8, 18, 28, 98}) EXPECT_EQ(canvas.At(x, 14), 0xFFFF) << x;
  // The line ends at x 100 and its round cap reaches 102. Pixel 101 is only partly covered, hence
  // the test for non-zero rather than full white.
  EXPECT_NE(canvas.At(101, 14), 0);
  canvas.SavePng("CanvasStroke.Dashed");
  MidCanvas_Destroy();
}

}  // namespace
