// The canvas through its exports: strokes and fills at sampled pixels of an
// RGB565 bitmap (geometry worked by hand), binding rules, refused bitmaps and
// turns taken with direct pixel writes. Every picture goes to
// <build>/frames/guidemid_frame/.
#include "guidemid/midcanvas.h"

#include <vector>

#include "guidemid/midraster.h"
#include "gtest/gtest.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;
using rastertest::FrameName;

constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kWhite = 0xFFFF;

class MidCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MidCanvas_Create(), 1); }
  void TearDown() override { MidCanvas_Destroy(); }

  static int32_t Bind(Canvas565& canvas) {
    return MidCanvas_Bind(canvas.width(), canvas.height(), canvas.stride(), canvas.pixels());
  }
  static void Stroke(std::vector<MidRasterPoint> points) {
    MidCanvas_StrokePolyline(points.data(), int32_t(points.size()));
  }
};

TEST_F(MidCanvasTest, StrokeAndFillCoverTheirPixels) {
  Canvas565 canvas(80, 60);
  ASSERT_EQ(Bind(canvas), 1);
  MidCanvas_SetRgb(1.0f, 0.0f, 0.0f);
  MidCanvas_SetLineWidth(6);
  // Rows 12-17 lie wholly inside the 6-pixel band around y = 15; the round
  // cap reaches 3 pixels left of x = 10.
  Stroke({{10, 15}, {70, 15}});
  const MidRasterPoint square[] = {{20, 30}, {50, 30}, {50, 50}, {20, 50}};
  MidCanvas_SetRgb(0.0f, 0.0f, 1.0f);
  MidCanvas_FillPath(square, 4);
  canvas.SavePng(FrameName());

  for (int32_t x : {10, 40, 69}) {
    for (int32_t y : {12, 15, 17}) EXPECT_EQ(canvas.At(x, y), kRed) << x << "," << y;
  }
  EXPECT_EQ(canvas.At(8, 15), kRed);    // inside the cap
  EXPECT_EQ(canvas.At(5, 15), kBlack);  // past it
  EXPECT_EQ(canvas.At(40, 10), kBlack);
  EXPECT_EQ(canvas.At(40, 20), kBlack);
  for (int32_t x : {20, 35, 49}) {
    for (int32_t y : {30, 40, 49}) EXPECT_EQ(canvas.At(x, y), kBlue) << x << "," << y;
  }
  EXPECT_EQ(canvas.At(19, 40), kBlack);
  EXPECT_EQ(canvas.At(50, 40), kBlack);
  EXPECT_EQ(canvas.At(35, 50), kBlack);
  EXPECT_EQ(canvas.At(35, 29), kBlack);
}

TEST_F(MidCanvasTest, CairoDrawsOverPixelsWrittenBetweenItsCalls) {
  Canvas565 canvas(40, 40);
  ASSERT_EQ(Bind(canvas), 1);
  MidCanvas_SetRgb(0.0f, 0.0f, 1.0f);
  MidCanvas_FillPath(std::vector<MidRasterPoint>{{0, 0}, {40, 0}, {40, 20}, {0, 20}}.data(), 4);
  // The raster code's turn: white rows 10-29 straight into the bitmap.
  for (int32_t y = 10; y < 30; ++y) {
    for (int32_t x = 0; x < 40; ++x) canvas.Set(x, y, kWhite);
  }
  MidCanvas_SetRgba(0.0f, 0.0f, 0.0f, 0.5f);
  MidCanvas_FillPath(std::vector<MidRasterPoint>{{0, 0}, {40, 0}, {40, 40}, {0, 40}}.data(), 4);
  canvas.SavePng(FrameName());
  // Half black over white is mid grey; over the blue left above row 10, half blue.
  const uint16_t grey = canvas.At(20, 20);
  EXPECT_NEAR((grey >> 11) & 31, 16, 1);
  EXPECT_NEAR((grey >> 5) & 63, 32, 1);
  EXPECT_NEAR(grey & 31, 16, 1);
  EXPECT_EQ(canvas.At(20, 5) >> 5, 0);
  EXPECT_NEAR(canvas.At(20, 5) & 31, 16, 1);
  EXPECT_EQ(canvas.At(20, 35), kBlack);
}

// A round cap reaches past the end of a line; a butt cap does not.
bool CapReachesPastTheEnd(Canvas565& canvas, int32_t row) {
  MidRasterPoint line[] = {{10, row}, {30, row}};
  MidCanvas_SetRgb(1.0f, 1.0f, 1.0f);
  MidCanvas_StrokePolyline(line, 2);
  return canvas.At(9, row) == kWhite;  // wholly inside a cap of radius 2 or more
}

TEST_F(MidCanvasTest, RebindingKeepsTheContextOnlyForTheSameBitmap) {
  Canvas565 first(40, 40);
  Canvas565 second(48, 40);
  ASSERT_EQ(Bind(first), 1);
  MidCanvas_SetLineWidth(8);
  MidCanvas_SetLineCap(0);
  ASSERT_EQ(Bind(first), 1);
  EXPECT_FALSE(CapReachesPastTheEnd(first, 10));  // same context: still butt
  EXPECT_EQ(first.At(20, 13), kWhite);            // and 8 wide

  ASSERT_EQ(Bind(second), 1);
  MidCanvas_SetLineWidth(8);
  EXPECT_TRUE(CapReachesPastTheEnd(second, 10));  // a new context: round
  const int32_t firstDrawn = first.CountNot(kBlack);
  MidCanvas_SetLineCap(7);  // no such cap: ignored
  EXPECT_TRUE(CapReachesPastTheEnd(second, 30));
  EXPECT_EQ(first.CountNot(kBlack), firstDrawn);  // nothing went to the old bitmap
  second.SavePng(FrameName());
}

TEST_F(MidCanvasTest, DashedSequenceRestoresRoundCapsAndJoins) {
  Canvas565 canvas(60, 40);
  ASSERT_EQ(Bind(canvas), 1);
  MidCanvas_SetRgb(1.0f, 1.0f, 1.0f);
  MidCanvas_SetLineWidth(4);
  const double dash[] = {6.0, 6.0};
  MidCanvas_Save();
  MidCanvas_SetDash(dash, 2, 0.0);
  MidCanvas_SetLineJoin(2);
  MidCanvas_SetLineCap(0);
  const MidRasterPoint dashed[] = {{0, 5}, {60, 5}};
  MidCanvas_StrokePolyline(dashed, 2);
  MidCanvas_Restore();
  EXPECT_EQ(canvas.At(3, 5), kWhite);  // first dash: x 0-5
  EXPECT_EQ(canvas.At(9, 5), kBlack);  // first gap: x 6-11
  EXPECT_EQ(canvas.At(15, 5), kWhite);
  EXPECT_TRUE(CapReachesPastTheEnd(canvas, 25));  // round again, undashed
  EXPECT_EQ(canvas.At(20, 25), kWhite);
  canvas.SavePng(FrameName());
}

TEST_F(MidCanvasTest, PolylinesNeedTwoPoints) {
  Canvas565 canvas(40, 40);
  ASSERT_EQ(Bind(canvas), 1);
  MidCanvas_SetRgb(1.0f, 1.0f, 1.0f);
  MidCanvas_SetLineWidth(10);
  const MidRasterPoint points[] = {{20, 20}, {30, 20}};
  MidCanvas_StrokePolyline(points, 1);
  MidCanvas_StrokePolyline(nullptr, 2);
  MidCanvas_FillPath(points, 1);
  MidCanvas_FillPath(nullptr, 5);
  EXPECT_EQ(canvas.CountNot(kBlack), 0);
  MidCanvas_StrokePolyline(points, 2);
  EXPECT_EQ(canvas.At(25, 20), kWhite);
  EXPECT_GT(canvas.CountNot(kBlack), 100);
}

// A negative width strokes nothing: it becomes 0, not the width set before.
TEST_F(MidCanvasTest, NegativeLineWidthStrokesNothing) {
  Canvas565 canvas(40, 40);
  ASSERT_EQ(Bind(canvas), 1);
  MidCanvas_SetRgb(1.0f, 1.0f, 1.0f);
  MidCanvas_SetLineWidth(10);
  MidCanvas_SetLineWidth(-4);
  const MidRasterPoint points[] = {{5, 20}, {35, 20}};
  MidCanvas_StrokePolyline(points, 2);
  EXPECT_EQ(canvas.CountNot(kBlack), 0);
}

TEST_F(MidCanvasTest, RefusedBitmapsLeaveTheCanvasUnbound) {
  Canvas565 target(32, 20);
  struct Case {
    int32_t width, height, stride;
    bool pixels;
  };
  const Case refused[] = {
      {32, 20, 62, true},      // stride below a row
      {30, 20, 61, true},      // rows off 2-byte pixels
      {0, 20, 64, true},       {32, 0, 64, true}, {-4, 20, 64, true},
      {32, 20, 64, false},     // no pixels
      {40000, 1, 80000, true},  // wider than cairo draws
  };
  for (const Case& c : refused) {
    // The view frees its old frame after a resize, failed or not: nothing
    // may reach the old bitmap any more (cairo's writes are not watched by
    // the address sanitizer, so the old pixels are kept and checked).
    Canvas565 old(16, 16);
    ASSERT_EQ(Bind(old), 1);
    EXPECT_EQ(MidCanvas_Bind(c.width, c.height, c.stride, c.pixels ? target.pixels() : nullptr), 0)
        << c.width << "x" << c.height << " stride " << c.stride;
    MidCanvas_SetRgb(1.0f, 1.0f, 1.0f);
    MidCanvas_SetLineWidth(4);
    const MidRasterPoint line[] = {{0, 5}, {30, 5}};
    MidCanvas_StrokePolyline(line, 2);
    MidCanvas_Stroke();
    MidCanvas_Fill();
    MidCanvas_Save();
    MidCanvas_Restore();
    EXPECT_EQ(old.CountNot(kBlack), 0) << c.width << "x" << c.height << " stride " << c.stride;
  }
  EXPECT_EQ(target.CountNot(kBlack), 0);

  // An odd width with rows padded to 4 bytes is what cairo takes.
  Canvas565 padded(33, 20, 68);
  EXPECT_EQ(Bind(padded), 1);
  MidCanvas_Destroy();
  EXPECT_EQ(Bind(padded), 0);  // no state
}

// A frame of any width takes the canvas's strokes, at rows of 2 x width
// bytes (which cairo cannot wrap in place for odd widths) and padded: a
// 4-pixel line along y = 4 covers every column of rows 2-5 and nothing
// else, the pixels past each row untouched.
TEST_F(MidCanvasTest, StrokesReachFramesOfEveryWidth) {
  constexpr int32_t kRows = 9;
  std::vector<int32_t> widths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 481};
  for (const int32_t width : widths) {
    for (const int32_t pad : {0, 2}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " pad " << pad);
      const int32_t stride = 2 * width + pad;
      std::vector<uint16_t> pixels(size_t(stride / 2) * kRows, 0x0000);
      for (int32_t y = 0; y < kRows; ++y) {
        for (int32_t x = width; x < stride / 2; ++x) pixels[size_t(y) * size_t(stride / 2) + size_t(x)] = 0x1234;
      }
      ASSERT_EQ(MidCanvas_Bind(width, kRows, stride, reinterpret_cast<uint8_t*>(pixels.data())), 1);
      MidCanvas_SetRgb(1.0f, 1.0f, 1.0f);
      MidCanvas_SetLineWidth(4);
      MidCanvas_SetLineCap(2);  // square: the ends reach past the sides
      const MidRasterPoint line[] = {{0, 4}, {width, 4}};
      MidCanvas_StrokePolyline(line, 2);
      for (int32_t y = 0; y < kRows; ++y) {
        for (int32_t x = 0; x < stride / 2; ++x) {
          const uint16_t want = x >= width ? 0x1234 : (y >= 2 && y <= 5 ? 0xFFFF : 0x0000);
          ASSERT_EQ(pixels[size_t(y) * size_t(stride / 2) + size_t(x)], want) << x << "," << y;
        }
      }
    }
  }
}

// cairo keeps path coordinates in 24.8 fixed point, which wraps past about
// 8.4 million pixels, and drops slanted edges that run far above the
// surface: a far point must still draw what a near point on the same line
// draws (the same direction, both well beyond the bitmap).
TEST_F(MidCanvasTest, FarPointsDrawWhatNearOnesOnTheSameLineDraw) {
  constexpr int32_t kFar = 1000000000;
  constexpr int32_t kWrap = 1 << 24;
  struct Case {
    const char* name;
    bool fill;
    std::vector<MidRasterPoint> far, near;
  };
  const Case cases[] = {
      {"to the right", false, {{30, 10}, {30 + kFar, 10}}, {{30, 10}, {330, 10}}},
      {"to the left", false, {{30, 10}, {30 - kFar, 10}}, {{30, 10}, {-270, 10}}},
      {"down right", false, {{10, 4}, {10 + kFar, 4 + kFar}}, {{10, 4}, {310, 304}}},
      {"from far above", false, {{40, -kFar}, {40, 20}}, {{40, -300}, {40, 20}}},
      {"up right, 200,000 pixels", false, {{25, 25}, {200025, -199975}}, {{25, 25}, {325, -275}}},
      {"out and on", false, {{5, 25}, {25, 25}, {25 + kFar, 25 - kFar}}, {{5, 25}, {25, 25}, {325, -275}}},
      // The far leg lies 2^24 pixels right of x = 30, where cairo's fixed
      // point would put it back on the bitmap.
      {"out, a leg wholly beyond, back", false, {{5, 10}, {kWrap + 30, 10}, {kWrap + 30, 20}, {5, 20}},
       {{5, 10}, {305, 10}, {305, 20}, {5, 20}}},
      {"far triangle", true, {{10, 5}, {10 + kFar, 5}, {10 + kFar, 5 + kFar}}, {{10, 5}, {310, 5}, {310, 305}}},
  };
  for (const Case& c : cases) {
    Canvas565 withFar(64, 32), withNear(64, 32);
    for (Canvas565* canvas : {&withFar, &withNear}) {
      ASSERT_EQ(Bind(*canvas), 1);
      MidCanvas_SetRgb(1.0f, 1.0f, 1.0f);
      MidCanvas_SetLineWidth(3);
      const std::vector<MidRasterPoint>& points = canvas == &withFar ? c.far : c.near;
      if (c.fill) {
        MidCanvas_FillPath(points.data(), int32_t(points.size()));
      } else {
        Stroke(points);
      }
    }
    EXPECT_GT(withNear.CountNot(kBlack), 0) << c.name;
    EXPECT_EQ(withFar.bytes(), withNear.bytes()) << c.name;
  }
}

TEST_F(MidCanvasTest, JointFlagIsTheLineBufferWord) {
  EXPECT_EQ(MidCanvas_GetJointFlag(), 0);
  EXPECT_EQ(MidCanvas_SetJointFlag(5), 5);
  EXPECT_EQ(MidCanvas_GetJointFlag(), 0);  // no buffer: nothing kept
  ASSERT_EQ(MidRaster_AllocLineBuffer(), 1);
  EXPECT_EQ(MidCanvas_SetJointFlag(1), 1);
  EXPECT_EQ(MidCanvas_GetJointFlag(), 1);
  EXPECT_EQ(MidRaster_GetLineBufferValue(), 1);
  MidRaster_FreeLineBuffer();
}

}  // namespace
