// GL text on a Mesa pbuffer: a text box and a label drawn from DejaVu Sans,
// read back and saved as a PNG; the ink lies inside the boxes it was given.
#include <cstring>
#include <filesystem>

#include "draw3d/gl.h"
#include "draw3d/gl_text.h"
#include "draw3d/params.h"
#include "draw3d/text_layout.h"
#include "draw3d_testing/gles_frame.h"
#include "engine_fixture.h"
#include "mapwriter/gbk_table.h"

namespace draw3d {
namespace {

using draw3d_testing::kFrameHeight;
using draw3d_testing::kFrameWidth;
using draw3d_testing::Picture;

constexpr uint16_t kBlue565 = 0x001F;
constexpr uint16_t kRed565 = 0xF800;

class GlesText : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
    ResetGlTable();
    root.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "fonts/font.ttf");
    DrawInitInfo info{};
    SetPath(info.ResPackPath, root / "RESPACK.DAT");
    SetPath(info.FontPath, root / "fonts/font.ttf");
    info.GLEnable = 1;
    ASSERT_EQ(QRE_InitAQRE(&info), 1);
    ASSERT_EQ(QRE_InitFont(), 1);
    QRE_InitGLES(0, kFrameWidth, kFrameHeight);
  }
  void TearDown() override {
    QRE_SetParam(kParamTextOutline, 0);
    QRE_SetFontColor(0, 0xFFFF);
    QRE_ClearGLES();
    QRE_CleanFont();
    QRE_CleanAQRE();
  }
  // Pixels of a rectangle that are clearly not white.
  static int Ink(const Picture& p, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) ink += p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2] < 600 ? 1 : 0;
    }
    return ink;
  }

  mapwriter::DataRoot root;
};

TEST_F(GlesText, TextBoxAndLabelInkStaysInTheirBoxes) {
  QRE_BeginGLESRend(nullptr);
  // Text box: 30-pixel "Map" centred in (20, 20)-(220, 80).
  EXPECT_EQ(QRE_Draw2DTextES("Map", 3, 20, 20, 220, 80, kAlignCentre | kAlignMiddle, 1, 30, 30, kBlue565), 1);
  // Label: red "Lake Road" with a white outline, centred on x 160 from y 150.
  DisplayRecord record{};
  record.Kind = 2;
  record.ScreenX = 160;
  record.LabelStartY = 150;
  std::strcpy(record.Text, "Lake Road");
  DrawLabelFont fonts[3] = {};
  fonts[2] = {0, 20, 20, 24, 0, 0};
  const int32_t index = 0;
  QRE_SetFontColor(kRed565, 0xFFFF);
  QRE_SetParam(kParamTextOutline, 1);
  EXPECT_EQ(QRE_Draw2DStringES2(&record, &index, 1, fonts, 20), 1);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "gl_text");

  const int boxInk = Ink(frame, 20, 20, 220, 80);
  EXPECT_GT(boxInk, 150);
  const int labelInk = Ink(frame, 100, 150, 220, 180);
  EXPECT_GT(labelInk, 150);
  EXPECT_EQ(Ink(frame, 0, 0, kFrameWidth, kFrameHeight), boxInk + labelInk);
  // The box text is blue, the label red: sample the darkest pixel of each.
  auto darkest = [&](int x0, int y0, int x1, int y1) {
    const uint8_t* best = frame.At(x0, y0);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint8_t* px = frame.At(x, y);
        if (px[0] + px[1] + px[2] < best[0] + best[1] + best[2]) best = px;
      }
    }
    return best;
  };
  const uint8_t* blue = darkest(20, 20, 220, 80);
  EXPECT_LT(blue[0], 40);
  EXPECT_LT(blue[1], 40);
  EXPECT_GT(blue[2], 200);
  const uint8_t* red = darkest(100, 150, 220, 180);
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[2], 40);
}

}  // namespace
}  // namespace draw3d
