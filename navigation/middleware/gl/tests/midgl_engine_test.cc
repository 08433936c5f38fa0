// The drawing engine's life cycle through the real engine objects: what the
// start-up record carries, the advance widths the map engine gets, the GL ES
// set-up for the view's frame, the tear-down, and one frame drawn with the
// sent 2D styles on a Mesa pbuffer.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "draw3d/gl.h"
#include "draw3d_testing/gles_frame.h"
#include "gl_fixture.h"
#include "guidemid/midbitmap.h"
#include "mapengine/mapengine.h"

namespace {

TEST_F(MidGlEngineTest, TheStartRecordCarriesThePathsAndTheMapEngineGetsTheAdvanceWidths) {
  draw3d_testing::GlRecorder gl;
  ASSERT_GT(Create(), 0);
  EXPECT_EQ(MidGL_GetEngineHandle(), 1);
  const DrawInitInfo& info = draw3d::InitInfo();
  EXPECT_STREQ(info.ResPackPath, Path("RESPACK.DAT").c_str());
  EXPECT_STREQ(info.FontPath, kFont);
  EXPECT_STREQ(info.LogPath, Path("debug3d.log").c_str());
  EXPECT_EQ(info.GLEnable, 1);
  EXPECT_EQ(info.Use3DRes, 1);
  EXPECT_EQ(info.Reserved, 0);
  // The widths the font gave, by the address engine parameter 89 holds.
  int32_t widths[128] = {};
  ASSERT_EQ(QRE_GetParam(13, widths), 1);
  EXPECT_GT(widths[int('W')], widths[int('i')]);
  const auto* handed = reinterpret_cast<const int32_t*>(MEK_GetParam(89));
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(std::memcmp(handed, widths, sizeof widths), 0);
}

TEST_F(MidGlEngineTest, PathsMustFitTheirFieldsWithTheTerminator) {
  const std::string fits(255, 'a');
  const std::string cut(256, 'a');
  struct Case {
    const char* pack;
    const char* font;
    const char* log;
    bool starts;
  };
  for (const Case& c : {Case{fits.c_str(), fits.c_str(), fits.c_str(), true}, Case{cut.c_str(), "f", "l", false},
                        Case{"p", cut.c_str(), "l", false}, Case{"p", "f", cut.c_str(), false},
                        Case{nullptr, "f", "l", false}}) {
    midtest::Reset();
    const int32_t handle = MidGL_CreateEngine(c.pack, c.font, c.log, 0, 1, 0);
    EXPECT_EQ(handle > 0, c.starts);
    EXPECT_EQ(MidGL_GetEngineHandle(), handle);
    // Nothing reaches either engine for a path that does not fit.
    EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(89,").size(), c.starts ? 1u : 0u);
    if (c.starts) {
      EXPECT_EQ(std::string(draw3d::InitInfo().ResPackPath), fits);
    }
    MidGL_DestroyEngine();
    QRE_CleanAQRE();
  }
}

TEST_F(MidGlEngineTest, DestroyTearsDownOnlyAReadyEngineAndAlwaysCleansTheFont) {
  draw3d_testing::GlRecorder gl;
  std::vector<uint8_t> pixels(64 * 32 * 2);
  MidBitmap frame{0, 64, 32, 2, 128, 16, 0, pixels.data(), 0};
  // No frame bitmap: the engine stays, the font is cleaned.
  ASSERT_GT(Create(), 0);
  MidGL_InitGLES();
  EXPECT_EQ(MidGL_State()->engineReady, 0);
  EXPECT_EQ(MidGL_DestroyEngine(), 1);
  EXPECT_STREQ(draw3d::InitInfo().ResPackPath, Path("RESPACK.DAT").c_str());
  // A view and a ready engine: torn down (the engine's record is cleared).
  MidView_Current()->frameBitmap = &frame;
  ASSERT_GT(Create(), 0);
  MidGL_InitGLES();
  const MidGlState& state = *MidGL_State();
  EXPECT_EQ(state.engineReady, 1);
  EXPECT_EQ(state.framePixels, pixels.data());
  EXPECT_EQ(state.frameWidth, 64);
  EXPECT_EQ(state.frameHeight, 32);
  EXPECT_EQ(state.frameStride, 128);
  EXPECT_EQ((std::array<int32_t, 3>{state.stateWords[0], state.stateWords[1], state.stateWords[2]}),
            (std::array<int32_t, 3>{2, 0, 1}));
  // The decompression routine as a pointer-wide word, and the day flag.
  intptr_t routine = 0;
  ASSERT_EQ(QRE_GetParam(1, &routine), 1);
  EXPECT_EQ(routine, reinterpret_cast<intptr_t>(&MEK_Uncompress));
  int32_t day = -1;
  QRE_GetParam(0, &day);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(MidGL_DestroyEngine(), 1);
  EXPECT_EQ(MidGL_State()->engineReady, 0);
  EXPECT_STREQ(draw3d::InitInfo().ResPackPath, "");
  EXPECT_EQ(MidGL_GetEngineHandle(), 0);
}

TEST_F(MidGlEngineTest, OneFrameOnAPbufferDrawsWithTheSentTwoDStyles) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  draw3d::ResetGlTable();
  using draw3d_testing::kFrameHeight;
  using draw3d_testing::kFrameWidth;
  std::vector<uint8_t> pixels(size_t(kFrameWidth) * kFrameHeight * 2);
  MidBitmap frame{0, kFrameWidth, kFrameHeight, 2, kFrameWidth * 2, 16, 0, pixels.data(), 0};
  MidView_Current()->frameBitmap = &frame;
  // At scale level 11 the street's class has a positive width.
  constexpr int32_t kLevel = 11;
  MidView_Current()->scaleLevel = kLevel;
  ASSERT_GT(ThemeWidth(211, 2, kLevel), 0);
  ASSERT_GT(Create(), 0);
  MidGL_ApplyStyles();
  MidGL_Send2DAreaStyles();
  MidGL_Send2DLineStyles();
  MidGL_InitGLES();
  ASSERT_EQ(MidGL_State()->engineReady, 1);

  QRE_BeginGLESRend(nullptr);  // white
  // An area of element class 30 and a one-pixel street of class 60.
  const std::vector<MapPoint2D> square = {{20, 20}, {140, 20}, {20, 120}, {140, 120}};
  const std::vector<uint16_t> triangles = {0, 1, 2, 2, 1, 3};
  const MapArea2D area{30, 1, 2, 4, square.data(), triangles.data()};
  ASSERT_EQ(QRE_DrawStrArea2D(&area, 1), 1);
  const std::vector<MapPoint2D> street = {{20, 180}, {300, 180}};
  MapLine2D line{};
  line.Class = 60;
  line.OnePixel = 1;
  line.PointCount = 2;
  line.Points = street.data();
  ASSERT_EQ(QRE_DrawOnePixelStrLine2D(&line, 1), 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_gl_two_d_styles");

  // The colours the theme gave (slot 0 of theme classes 181 and 211), each
  // 5- or 6-bit channel widened by a shift.
  auto expectRgb565 = [&](int x, int y, uint16_t c) {
    const uint8_t* px = picture.At(x, y);
    EXPECT_NEAR(px[0], (c >> 11) << 3, 2) << x << "," << y;
    EXPECT_NEAR(px[1], ((c >> 5) & 0x3F) << 2, 2) << x << "," << y;
    EXPECT_NEAR(px[2], (c & 0x1F) << 3, 2) << x << "," << y;
  };
  expectRgb565(80, 70, ThemeColour(181, 0, 0, kLevel));
  expectRgb565(160, 180, ThemeColour(211, 0, 0, kLevel));
  const uint8_t* background = picture.At(160, 150);
  EXPECT_EQ((std::array<int, 3>{background[0], background[1], background[2]}), (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
