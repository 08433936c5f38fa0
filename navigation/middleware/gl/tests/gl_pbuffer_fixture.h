// The GL frame's point and junction painters on an 800 x 480 Mesa pbuffer:
// a started map engine, the real view over the writer's theme at scale
// level 5, the drawing engine with a Chinese font and the GBK table, the
// image state, registry words put back after each test; frames read back
// and saved under <build>/frames/draw3d/.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "draw3d/gl.h"
#include "draw3d_testing/gles_frame.h"
#include "gl_fixture.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midicon.h"
#include "guidemid/midview_startup.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/icon_pack.h"

namespace gltest {

inline constexpr int32_t kWidth = 800;
inline constexpr int32_t kHeight = 480;
inline constexpr uint16_t kWhite = 0xFFFF;
inline constexpr char kChineseFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

inline tagMEKLABELOBJECT Point(int32_t type, const std::string& gbkName, int32_t x, int32_t y, int16_t picture = 0) {
  tagMEKLABELOBJECT point{};
  point.type = type;
  point.picture = picture;
  point.anchorX = x;
  point.anchorY = y;
  point.textY = y + 12;
  std::snprintf(point.text, sizeof point.text, "%s", gbkName.c_str());
  return point;
}

class MidGlPbufferTest : public MidGlEngineTest {
 protected:
  void SetUp() override {
    MidGlEngineTest::SetUp();
    for (MidParamId id : kParams) MidParam_Get(id, &saved_[id]);
  }
  void TearDown() override {
    MidView_FreeImages();
    MidImg_ClosePack();
    for (const auto& [id, value] : saved_) MidParam_Set(id, &value);
    MidGL_ResetState();
    MidImg_Cleanup();
    MidView_FreeSettings();
    MidGlEngineTest::TearDown();
  }
  static void SetRegistry(MidParamId id, int32_t value) {
    ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone);
  }
  static void Set(int32_t setting, int32_t value) {
    MidView_SetSetting(setting, value);
    ASSERT_EQ(MidView_GetSetting(setting), value);
  }
  // The engine ready on the pbuffer at scale level 5, cleared to white.
  bool Start() {
    if (!draw3d_testing::SharedGlesFrame(kWidth, kHeight)) return false;
    draw3d::ResetGlTable();
    pixels_.assign(size_t(kWidth) * kHeight * 2, 0);
    frame_ = MidBitmap{0, kWidth, kHeight, 2, kWidth * 2, 16, 0, pixels_.data(), 0};
    MidView_Current()->frameBitmap = &frame_;
    MidView_Current()->scaleLevel = 5;
    EXPECT_EQ(MidView_InitSettings(), 0);
    EXPECT_EQ(MidImg_Init(), 1);
    SetNight(0);
    // Chinese names need a font that has them and the GBK table beside it.
    std::filesystem::create_directories(data_ / "fonts");
    data_.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink(kChineseFont, data_ / "fonts/font.ttf");
    EXPECT_GT(MidGL_CreateEngine(Path("RESPACK.DAT").c_str(), Path("fonts/font.ttf").c_str(),
                                 Path("debug3d.log").c_str(), 1, 1, 0),
              0);
    MidGL_ApplyStyles();
    MidGL_InitGLES();
    QRE_BeginGLESRend(nullptr);
    QRE_BeginDraw2D(0, 0, kWidth, kHeight);
    return true;
  }
  // A writer-made icon pack of the pictures, open, and the view's picture
  // records made.
  void OpenPack(const std::vector<mapwriter::PackPicture>& pictures) {
    mapwriter::IconPack pack;
    pack.pictures = pictures;
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    data_.Write("QResource.dat", bytes);
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    EXPECT_EQ(MidImg_OpenPack(Path("QResource.dat").c_str()), 1);
    EXPECT_EQ(MidView_AllocImages(), 1);
  }
  static mapwriter::PackPicture Solid(uint32_t id, int32_t width, int32_t height, uint16_t colour) {
    mapwriter::PackPicture picture;
    picture.id = id;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(size_t(width) * height, colour);
    return picture;
  }
  void Read(const std::string& name) {
    QRE_EndDraw2D();
    picture_ = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture_, name);
  }
  uint16_t At(int x, int y) const {
    const uint8_t* p = picture_.At(x, y);
    return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
  }
  // Pixels of the colour in the box (x0, y0)-(x1, y1).
  int32_t Count(int x0, int y0, int x1, int y1, uint16_t colour) const {
    int32_t n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += At(x, y) == colour ? 1 : 0;
    }
    return n;
  }
  // Pixels in the box that are not white.
  int32_t Inked(int x0, int y0, int x1, int y1) const {
    return (x1 - x0) * (y1 - y0) - Count(x0, y0, x1, y1, kWhite);
  }

  static constexpr MidParamId kParams[] = {0x419, 0x420, 0x400, 0x403, 0x405, 1, 0x1109};
  std::map<MidParamId, int32_t> saved_;
  std::vector<uint8_t> pixels_;
  MidBitmap frame_{};
  draw3d_testing::Picture picture_;
};

}  // namespace gltest
