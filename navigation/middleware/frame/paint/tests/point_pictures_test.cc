// The point pictures: BMPs made by the writer and handed out through a link
// seam on the engine's picture call, decoded and blitted on the frame (PNG
// under <build>/frames/guidemid_frame_paint/); the switches that hide them,
// the mark picture first with setting 30, and setting 31 ending the pictures
// (the names are still written, seen through the text call's seam).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "frametest/engine_pictures.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midview_services.h"
#include "mapwriter/icon_data.h"
#include "lodepng.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

using frametest::EnginePictures;

constexpr uint32_t kLogoRed = 0xF80000;
constexpr uint32_t kMarkBlue = 0x0000F8;
constexpr uint32_t kKey = 0x99FFBB;  // the key colour, transparent

// An 8 x 6 picture in one colour whose top-left pixel is the key colour.
std::vector<uint8_t> Solid(uint32_t colour) {
  std::vector<uint8_t> pixels(8 * 6, 0);
  pixels[0] = 1;
  return mapwriter::Bmp8(8, 6, pixels, {colour, kKey});
}

class PointPicturesTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    ASSERT_EQ(MidImg_Init(), 1);
    EnginePictures().clear();
    EnginePictures()[{10, 30}] = Solid(kLogoRed);
    EnginePictures()[{10, 40}] = Solid(kLogoRed);
    EnginePictures()[{9, 7}] = Solid(kMarkBlue);
  }
  void TearDown() override {
    MidImg_Cleanup();
    PaintTest::TearDown();
  }
  static tagMEKLABELOBJECT Point(int32_t type, int32_t x, int32_t y, int16_t mark = 0) {
    tagMEKLABELOBJECT point{};
    point.type = type;
    point.picture = mark;
    point.anchorX = x;
    point.anchorY = y;
    point.textY = y + 20;
    return point;
  }
};

TEST_F(PointPicturesTest, LogoCentredOnThePointOrStandingOnItInThreeD) {
  const tagMEKLABELOBJECT points[] = {Point(30, 300, 200)};
  MidPaint_Points(&bitmap_, points, 1);
  Save("point_picture");
  EXPECT_EQ(Rgb(300, 200), kLogoRed);
  EXPECT_EQ(Rgb(297, 198), kLogoRed);     // left 296, top 197
  EXPECT_EQ(Rgb(296, 197), kBackground);  // the key colour's pixel
  EXPECT_EQ(Rgb(304, 200), kBackground);
  SetParam(0x400, 2);
  const tagMEKLABELOBJECT standing[] = {Point(30, 500, 200)};
  MidPaint_Points(&bitmap_, standing, 1);
  EXPECT_EQ(Rgb(500, 199), kLogoRed);
  EXPECT_EQ(Rgb(500, 200), kBackground);
}

TEST_F(PointPicturesTest, MarkPictureFirstOnlyWithSetting30) {
  const tagMEKLABELOBJECT points[] = {Point(30, 300, 200, 7)};
  SetSetting(30, 0);
  MidPaint_Points(&bitmap_, points, 1);
  EXPECT_EQ(Rgb(300, 200), kLogoRed);
  SetSetting(30, 1);
  MidPaint_Points(&bitmap_, points, 1);
  EXPECT_EQ(Rgb(300, 200), kMarkBlue);
}

// A picture the decoder refuses (a BMP cut inside its header) draws nothing,
// not even the picture decoded before it, and keeps its point's name; the
// point after it still draws its own.
TEST_F(PointPicturesTest, APictureThatDoesNotDecodeIsLeftOutAndTheNextDraws) {
  std::vector<uint8_t> cut = Solid(kLogoRed);
  cut.resize(20);
  EnginePictures()[{10, 40}] = cut;
  tagMEKLABELOBJECT points[] = {Point(30, 100, 200), Point(40, 300, 200), Point(30, 500, 200)};
  std::snprintf(points[1].text, sizeof points[1].text, "%s", "Cut");
  MidPaint_Points(&bitmap_, points, 3);
  EXPECT_EQ(Rgb(100, 200), kLogoRed);
  for (int32_t y = 190; y < 210; ++y) {
    for (int32_t x = 290; x < 310; ++x) EXPECT_EQ(Rgb(x, y), kBackground) << x << "," << y;
  }
  EXPECT_EQ(Rgb(500, 200), kLogoRed);
  EXPECT_EQ(TextCalls().size(), 1u);
}

// Parameter 0x420 at 1 hides the pictures of types 26-60, not the names.
TEST_F(PointPicturesTest, HiddenPictureKeepsItsName) {
  SetParam(0x420, 1);
  tagMEKLABELOBJECT points[] = {Point(30, 300, 200)};
  std::snprintf(points[0].text, sizeof points[0].text, "%s", "Hall");
  MidPaint_Points(&bitmap_, points, 1);
  EXPECT_EQ(Rgb(300, 200), kBackground);
  EXPECT_EQ(TextCalls().size(), 1u);
}

// Setting 31 off: the first point of type 40 ends the pictures, so the point
// after it has none; its name is still written. Setting 38 goes back to 0.
TEST_F(PointPicturesTest, Setting31OffEndsThePicturesAtTypes37To53) {
  SetSetting(31, 0);
  SetSetting(38, 5);
  tagMEKLABELOBJECT points[] = {Point(30, 100, 200), Point(40, 300, 200), Point(30, 500, 200)};
  std::snprintf(points[2].text, sizeof points[2].text, "%s", "Last");
  MidPaint_Points(&bitmap_, points, 3);
  EXPECT_EQ(Rgb(100, 200), kLogoRed);
  EXPECT_EQ(Rgb(300, 200), kBackground);
  EXPECT_EQ(Rgb(500, 200), kBackground);
  EXPECT_EQ(TextCalls().size(), 1u);
  EXPECT_EQ(MidView_GetSetting(38), 0);
}

// A point of type 61 shows the engine's road sign picture (kind 11, its mark
// number) through the overlay's road sign, only while parameter 0x4001 is
// on, and never a logo picture of its type.
TEST_F(PointPicturesTest, TypeSixtyOneShowsTheRoadSignPicture) {
  constexpr uint32_t kSignGreen = 0x00F800;
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 8 * 6; ++i) rgba.insert(rgba.end(), {0x00, 0xF8, 0x00, 0xFF});
  const std::string file = root_ / "sign.png";
  ASSERT_EQ(lodepng_encode32_file(file.c_str(), rgba.data(), 8, 6), 0u);
  std::ifstream in(file, std::ios::binary);
  EnginePictures()[{11, 5}] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  EnginePictures()[{10, 61}] = Solid(kLogoRed);
  tagMEKLABELOBJECT points[] = {Point(61, 300, 200, 5)};
  std::snprintf(points[0].text, sizeof points[0].text, "%s", "S1");
  MidPaint_Points(&bitmap_, points, 1);
  EXPECT_EQ(frame_.CountNot(rastertest::Rgb565(kBackground)), 0);
  SetParam(0x4001, 1);
  MidPaint_Points(&bitmap_, points, 1);
  Save("point_picture_road_sign");
  EXPECT_EQ(Rgb(300, 198), kSignGreen);  // centred on the point, two pixels up
  EXPECT_EQ(MidView_GetLastRoadSign(), 5);
  for (int32_t y = 190; y < 210; ++y) {
    for (int32_t x = 290; x < 310; ++x) EXPECT_NE(Rgb(x, y), kLogoRed);
  }
}

}  // namespace
}  // namespace painttest
