// The GL frame's point and junction painters on the painters' 800 x 480
// Mesa pbuffer: a started map engine, the real view over the writer's theme
// at scale level 5, the drawing engine with a Chinese font and the GBK
// table, the image state, registry words put back after each test; frames
// read back and saved under <build>/frames/draw3d/.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gl_painters_fixture.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_services.h"
#include "guidemid/midicon.h"
#include "guidemid/midview_startup.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/icon_pack.h"

namespace gltest {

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

class MidGlPbufferTest : public MidGlPaintersTest {
 protected:
  void SetUp() override {
    MidGlPaintersTest::SetUp();
    for (MidParamId id : kParams) MidParam_Get(id, &saved_[id]);
  }
  void TearDown() override {
    MidView_FreeImages();
    MidImg_ClosePack();
    for (const auto& [id, value] : saved_) MidParam_Set(id, &value);
    MidGL_ResetState();
    MidImg_Cleanup();
    MidGlPaintersTest::TearDown();
  }
  static void SetRegistry(MidParamId id, int32_t value) {
    ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone);
  }
  // The engine ready on the pbuffer at scale level 5, cleared to white.
  bool Start() {
    if (!StartFrame(5)) return false;
    EXPECT_EQ(MidImg_Init(), 1);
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
  // The 2D pass ended, then the frame read back and saved.
  void Read(const std::string& name) {
    QRE_EndDraw2D();
    MidGlPaintersTest::Read(name);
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
};

}  // namespace gltest
