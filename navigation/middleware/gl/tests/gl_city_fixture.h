// The painters' city world of the software frame tests (the real engine over
// the writer's city, the real view and registry, their palette) drawn by the
// real drawing engine on the 800 x 480 Mesa pbuffer instead: cleared to the
// palette's background, read back, saved under <build>/frames/draw3d/.
#pragma once

#include <filesystem>
#include <string>

#include "draw3d/qre.h"
#include "draw3d/styles.h"
#include "draw3d_testing/gles_frame.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_painters.h"
#include "mapwriter/gbk_table.h"
#include "paint_fixture.h"

namespace gltest {

// The map's names are Chinese: a CJK label font.
inline constexpr const char* kCityLabelFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class GlCityTest : public painttest::PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    if (!draw3d_testing::SharedGlesFrame(painttest::kWidth, painttest::kHeight)) GTEST_SKIP() << "no EGL GL ES 1.1";
    // The label font where the drawing engine looks for it: in the root, with
    // the code table it reads the map's names through beside it.
    root_.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    const std::string font = root_ / "fonts/label.ttf";
    std::filesystem::create_symlink(kCityLabelFont, font);
    const std::string pack = root_ / "RESPACK.DAT", log = root_ / "debug3d.log";
    ASSERT_GT(MidGL_CreateEngine(pack.c_str(), font.c_str(), log.c_str(), 1, 1, 0), 0);
    MidGL_InitGLES();
    ASSERT_EQ(MidGL_State()->engineReady, 1);
    Clear();
  }
  void TearDown() override {
    MidGL_ResetArrowIcons();
    *MidGL_FrameObjects() = MidGlFrameObjects{};
    MidGL_ResetState();  // the overlay's pictures and buffers, as destroying the view lets them go
    MidGL_DestroyEngine();
    draw3d::ResetStyleTables();
    PaintTest::TearDown();
  }
  static void Clear() {
    constexpr uint8_t kBgra[4] = {painttest::kBackground & 0xFF, painttest::kBackground >> 8 & 0xFF,
                                  painttest::kBackground >> 16 & 0xFF, 0xFF};
    QRE_BeginGLESRend(kBgra);
  }
  void Read(const std::string& name) {
    picture_ = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture_, "guidemid_gl_" + name);
  }
  // The read-back pixel as 0x00RRGGBB.
  uint32_t GlRgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return 0xFFFFFFFF;
    const uint8_t* p = picture_.At(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  // How many pixels of the colour lie on the cross of half-size r round (x, y).
  int Across(int x, int y, int r, uint32_t colour) const {
    int n = 0;
    for (int d = -r; d <= r; ++d) n += (GlRgb(x + d, y) == colour) + (GlRgb(x, y + d) == colour);
    return n;
  }

  draw3d_testing::Picture picture_;
};

}  // namespace gltest
