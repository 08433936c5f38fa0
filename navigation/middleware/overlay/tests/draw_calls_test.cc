// The two-path calls: on the software frame a picture is blitted by its
// top-left corner and a line drawn by the raster library; on the GL path
// (parameter 0x1109 set) the drawing engine, on a Mesa GL ES 1.1 pbuffer,
// places the picture by its centre and draws the line as a textured polygon
// line. Both frames are saved as PNGs and checked at sampled pixels.
#include <vector>

#include "draw3d/qre.h"
#include "draw3d_testing/gles_frame.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midraster.h"
#include "guidemid/midview.h"
#include "mapengine/mapengine.h"
#include "navi/view_record.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// A 12 x 10 red picture, opaque but for a transparent first column.
struct RedPicture {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(120, 0xF800);
  std::vector<uint8_t> alpha = std::vector<uint8_t>(120, 31);
  MidImage image{};
  RedPicture() {
    for (int y = 0; y < 10; ++y) alpha[size_t(y) * 12] = 0;
    image.bytesPerPixel = 2;
    image.stride = 24;
    image.width = 12;
    image.height = 10;
    image.bitsPerPixel = 16;
    image.pixelSize = 240;
    image.alphaSize = 120;
    image.pixels = pixels.data();
    image.alpha = alpha.data();
  }
};

const MidRasterPoint kLine[] = {{20, 120}, {300, 120}};

using DrawCalls = OverlayTest;

TEST_F(DrawCalls, SoftwarePathBlitsByTheCornerAndDrawsRasterLines) {
  ASSERT_EQ(MidRaster_AllocLineBuffer(), 1);
  RedPicture red;
  MidIcon_Draw(&red.image, 40, 40, 0, 0, 0, 0);
  MidIcon_DrawCached(&red.image, 80, 40, 0, 0, 0, 0, 7, 12, 10);  // the texture id is the GL path's
  MidIcon_Draw(nullptr, 100, 100, 0, 0, 0, 0);
  EXPECT_EQ(frame_.At(40, 40), kBackground);  // transparent column
  EXPECT_EQ(frame_.At(41, 40), 0xF800);
  EXPECT_EQ(frame_.At(51, 49), 0xF800);
  EXPECT_EQ(frame_.At(52, 45), kBackground);
  EXPECT_EQ(frame_.At(85, 45), 0xF800);
  EXPECT_EQ(frame_.At(85, 39), kBackground);

  MidIcon_DrawLine(&bitmap_, kLine, 2, 6, 0x0000FF, 0);  // solid
  const MidRasterPoint dashed[] = {{20, 180}, {300, 180}};
  MidIcon_DrawLine(&bitmap_, dashed, 2, 4, 0x00FF00, 1);
  MidIcon_DrawLine(&bitmap_, dashed, 1, 4, 0xFF0000, 0);  // one point: nothing
  MidIcon_DrawLine(nullptr, kLine, 2, 4, 0xFF0000, 0);
  frame_.SavePng(rastertest::FrameName());
  EXPECT_EQ(frame_.At(160, 120), 0x001F);
  int32_t green = 0, white = 0;
  for (int32_t x = 30; x < 290; ++x) {
    green += frame_.At(x, 180) == 0x07E0;
    white += frame_.At(x, 180) == kBackground;
  }
  EXPECT_GT(green, 80);  // dashes, with gaps between them
  EXPECT_GT(white, 60);

  // The same lines straight from the raster library.
  rastertest::Canvas565 reference(kFrameWidth, kFrameHeight, 0, kBackground);
  MidRaster_DrawWidePolyline(reference.pixels(), reference.size(), reference.stride(), 0, 1, kLine, 2, 6, 0x0000FF);
  MidRaster_DrawThickPolyline(reference.pixels(), reference.size(), reference.stride(), 0, 1, dashed, 2, 4, 0x00FF00);
  for (int32_t y = 100; y < 200; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) ASSERT_EQ(frame_.At(x, y), reference.At(x, y)) << x << "," << y;
  }
  MidRaster_FreeLineBuffer();
}

TEST_F(DrawCalls, TextCallsNeedATextAndAFrameAndTheGlStringDrawsNothing) {
  MidTextBox box{10, 10, 200, 40, 9, 16, 16, 0x0000, 0, 0};
  MidText_DrawInBox(nullptr, "999m", 4, box);
  MidText_DrawInBox(&bitmap_, nullptr, 4, box);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  EXPECT_EQ(MidText_DrawStringGles("1.5km", -1, 0, 0, 100, 20, 0.0f), 5);
  EXPECT_EQ(MidText_DrawStringGles("1.5km", 3, 0, 0, 100, 20, 0.0f), 3);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

TEST_F(DrawCalls, GlPathCentresPicturesAndDrawsLinesOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  SetParam(0x1109, 1);

  QRE_BeginGLESRend(nullptr);  // white
  RedPicture red;
  MidIcon_Draw(&red.image, 60, 60, 0, 0, 0, 0);  // centred on (60, 60)
  MidIcon_DrawLine(&bitmap_, kLine, 2, 6, 0x0000FF, 0);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_draw_calls");
  auto expect = [&](int x, int y, int r, int g, int b) { ExpectRgb(picture, x, y, r, g, b); };
  expect(58, 58, 255, 0, 0);   // inside the picture around its centre
  expect(63, 63, 255, 0, 0);
  expect(70, 60, 255, 255, 255);  // right of it
  expect(60, 69, 255, 255, 255);  // below it
  expect(160, 120, 0, 0, 255);    // the line
  expect(160, 130, 255, 255, 255);
  // Nothing is drawn into the software frame on this path.
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

// The car circle around the car's screen point, outline and fill from the
// two colour words (bytes 2, 1, 0, 3 as blue, green, red, alpha).
TEST_F(DrawCalls, CarCircleOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  view_->mainMapObject = main_;
  view_->mapMode = 1;
  tagMEKLOCINFO car{};
  car.x = kCenterX;
  car.y = kCenterY;
  MidView_StoreCarPosition(&car);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  // The engine turns a circle's radius into pixels by the scale of the last
  // 3D camera it was given (radius x 100 / scale): a camera of scale 100
  // keeps 30 map units at 30 pixels, whatever an earlier test drew.
  ViewRecord camera{};
  ASSERT_EQ(MEK_GetMatrixInfo(&camera, main_), 1);
  camera.viewScale = 100;
  QRE_BeginGLESRend(nullptr);  // white
  ASSERT_EQ(QRE_BeginDraw3D(&camera, 0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight), 1);
  QRE_EndDraw3D();
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  EXPECT_EQ(MidView_DrawCarCircle(0xFF0000FF, 0xFF00FF00, 0.0f), 0);  // nothing, and done
  EXPECT_EQ(MidView_DrawCarCircle(0xFF0000FF, 0xFF00FF00, 30.0f), 0);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_car_circle");
  ExpectRgb(picture, at.x, at.y, 0, 255, 0);       // green fill
  ExpectRgb(picture, at.x + 40, at.y, 255, 255, 255);
  int32_t red = 0;  // the outline, in the first colour
  for (int x = at.x + 24; x < at.x + 36; ++x) red += picture.At(x, at.y)[0] > 200 && picture.At(x, at.y)[1] < 80;
  EXPECT_GT(red, 0);
  StopDrawingEngine();
}

// On the 3D map the circle lies on the ground around the car's world point,
// drawn in the frame's 3D pass: its fill covers the car's screen point as
// the engine converts it on the tilted map, and a car the engine cannot
// place on the screen of a flat map gets no circle.
TEST_F(DrawCalls, CarCircleOnTheTiltedGround) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  view_->mainMapObject = main_;
  ASSERT_EQ(MEK_ZoomMap(main_, 11), 1);
  ASSERT_EQ(MEK_SetMapMovieAngle(1, 10, 0, 1.0, main_), 1);  // a street view tilted towards the horizon
  view_->mapMode = 2;
  tagMEKLOCINFO car{};
  car.x = kCenterX + 400;  // right of the centre and nearer the horizon
  car.y = kCenterY + 600;
  MidView_StoreCarPosition(&car);
  const MidRasterPoint at = Screen(car.x, car.y);
  ASSERT_GT(at.x, kFrameWidth / 2 + 20);
  ASSERT_LT(at.y, kFrameHeight / 2 - 10);
  ViewRecord matrix{};
  ASSERT_EQ(MEK_GetMatrixInfo(&matrix, main_), 1);
  QRE_BeginGLESRend(nullptr);  // white
  ASSERT_EQ(QRE_BeginDraw3D(&matrix, 0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight), 1);
  EXPECT_EQ(MidView_DrawCarCircle(0xFF0000FF, 0xFF00FF00, 20.0f), 0);
  QRE_EndDraw3D();
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_car_circle_3d");
  ExpectRgb(picture, at.x, at.y, 0, 255, 0);
  ExpectRgb(picture, at.x, 5, 255, 255, 255);  // far above it, towards the horizon
  int32_t green = 0, wide = 0;
  for (int x = 0; x < kFrameWidth; ++x) wide += picture.At(x, at.y)[1] > 200 && picture.At(x, at.y)[0] < 80;
  for (int y = 0; y < kFrameHeight; ++y) green += picture.At(at.x, y)[1] > 200 && picture.At(at.x, y)[0] < 80;
  EXPECT_GT(wide, green) << "a ground circle seen from the side is wider than high";

  view_->mapMode = 1;
  car.x = kCenterX - 2000000;  // far off the screen
  MidView_StoreCarPosition(&car);
  QRE_BeginGLESRend(nullptr);
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  EXPECT_EQ(MidView_DrawCarCircle(0xFF0000FF, 0xFF00FF00, 30.0f), -1);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
