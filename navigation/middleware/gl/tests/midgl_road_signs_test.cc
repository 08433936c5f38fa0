// Road sign pictures of type 61 on the GL frame: the engine's kind-11
// picture of the point's mark number under the point's name, drawn by the
// real drawing engine on the 800 x 480 Mesa pbuffer while parameter 0x4001
// is on (PNGs under <build>/frames/draw3d/guidemid_gl_road_sign_*).
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frametest/engine_pictures.h"
#include "gl_pbuffer_fixture.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "lodepng.h"
#include "mapwriter/icon_data.h"

namespace {

using frametest::EnginePictures;
using gltest::Point;

constexpr uint16_t kSignGreen = 0x07C0;  // the sign picture
constexpr uint16_t kIconRed = 0xF800;    // the point's single icon, never drawn for type 61
constexpr int16_t kSignNumber = 5;

// An 8 x 6 PNG in the sign's colour, as the engine hands road signs.
std::vector<uint8_t> SignPng(const std::string& file) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 8 * 6; ++i) rgba.insert(rgba.end(), {0x00, 0xF8, 0x00, 0xFF});
  EXPECT_EQ(lodepng_encode32_file(file.c_str(), rgba.data(), 8, 6), 0u);
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MidGlRoadSignsTest : public gltest::MidGlPbufferTest {
 protected:
  void SetUp() override {
    MidGlPbufferTest::SetUp();
    EnginePictures().clear();
    EnginePictures()[{11, kSignNumber}] = SignPng(Path("sign.png"));
    std::vector<uint8_t> red(8 * 6, 0);
    EnginePictures()[{9, kSignNumber}] = mapwriter::Bmp8(8, 6, red, {0xF80000});
  }
  void TearDown() override {
    const int32_t off = 0;
    MidParam_Set(0x4001, &off);
    EnginePictures().clear();
    MidGlPbufferTest::TearDown();
  }
  void DrawOnGlPath(const tagMEKLABELOBJECT* points, int32_t count) {
    SetRegistry(0x1109, 1);
    MidView_ChooseGlPath();
    ASSERT_EQ(MidView_IsGlPath(), 1);
    MidView_SetSetting(30, 1);  // the engine's single icons drawn
    MidGL_DrawPoints(&frame_, points, count);
  }
};

// Parameter 0x4001 off: nothing at the point. On: the sign's picture at the
// point (and its name), remembered as the last sign; never the point's
// single icon.
TEST_F(MidGlRoadSignsTest, TypeSixtyOneShowsTheEngineRoadSignWhileSignsAreOn) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  const tagMEKLABELOBJECT points[] = {Point(61, "S1", 300, 200, kSignNumber)};
  ASSERT_NO_FATAL_FAILURE(DrawOnGlPath(points, 1));
  Read("guidemid_gl_road_sign_off");
  EXPECT_EQ(Inked(270, 170, 330, 230), 0);

  QRE_BeginGLESRend(nullptr);
  QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
  SetRegistry(0x4001, 1);
  ASSERT_NO_FATAL_FAILURE(DrawOnGlPath(points, 1));
  Read("guidemid_gl_road_sign");
  EXPECT_EQ(Count(290, 190, 312, 212, kSignGreen), 8 * 6);
  EXPECT_EQ(Count(270, 170, 330, 230, kIconRed), 0);
  EXPECT_EQ(MidView_GetLastRoadSign(), kSignNumber);
}

// Setting 31 off ends the signs with the icons and shields at the first
// point of stored type 37-53; on, every sign is drawn.
TEST_F(MidGlRoadSignsTest, SettingThirtyOneOffEndsTheSignsAtTypesThirtySevenToFiftyThree) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  SetRegistry(0x4001, 1);
  const tagMEKLABELOBJECT points[] = {Point(61, "S1", 200, 200, kSignNumber), Point(40, "", 400, 100),
                                      Point(61, "S2", 600, 200, kSignNumber)};
  for (int32_t largePoints : {0, 1}) {
    QRE_BeginGLESRend(nullptr);
    QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
    MidView_SetSetting(31, largePoints);
    ASSERT_NO_FATAL_FAILURE(DrawOnGlPath(points, 3));
    Read("guidemid_gl_road_sign_setting_31_" + std::to_string(largePoints));
    EXPECT_EQ(Count(190, 190, 212, 212, kSignGreen), 8 * 6) << largePoints;
    EXPECT_EQ(Count(590, 190, 612, 212, kSignGreen), largePoints == 1 ? 8 * 6 : 0) << largePoints;
  }
}

// A road point of type 95 without pictures: the shield of kind '_' centred
// on the point, its number in the label grey (240, 240, 240), not in the
// colour of the shield's class 148.
TEST_F(MidGlRoadSignsTest, ShieldNumberInTheLabelGrey) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  OpenPack({Solid(0x6040001, 48, 24, 0x001F)});  // the '_' shield of two characters
  constexpr uint16_t kLabelGrey = (240 >> 3) << 11 | (240 >> 2) << 5 | 240 >> 3;
  ASSERT_NE(Colour(148), kLabelGrey);
  const tagMEKLABELOBJECT points[] = {Point(95, "G4", 300, 200)};
  ASSERT_NO_FATAL_FAILURE(DrawOnGlPath(points, 1));
  Read("guidemid_gl_road_shield");
  EXPECT_GT(Count(276, 188, 324, 212, kLabelGrey), 5);
  EXPECT_EQ(Count(276, 188, 324, 212, Colour(148)), 0);
}

}  // namespace
