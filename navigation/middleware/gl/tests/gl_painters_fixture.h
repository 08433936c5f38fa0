// Hand-made area records (the roads are frametest/road_records.h's) and the
// real drawing engine ready on an 800 x 480 Mesa pbuffer with the writer's
// theme (a class's colour carries the class in its red bits, its width is
// class + 3 x level); frames are read back, saved under
// <build>/frames/draw3d/ and sampled as RGB565.
#pragma once

#include <string>
#include <vector>

#include "draw3d/gl.h"
#include "draw3d_testing/gles_frame.h"
#include "frametest/road_records.h"
#include "gl_fixture.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midview_settings.h"

namespace gltest {

inline constexpr int32_t kWidth = 800;
inline constexpr int32_t kHeight = 480;
inline constexpr uint16_t kWhite = 0xFFFF;

using frametest::MakeRoad;
using frametest::Records;
using frametest::Road;

// A rectangle as the engine hands an area: four corners, two triangles.
struct Area {
  tagMEKAREAOBJECT record{};
  std::vector<int32_t> points;
  std::vector<uint16_t> triangles{0, 1, 2, 2, 1, 3};
};
inline Area MakeArea(int32_t areaClass, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Area area;
  area.points = {x0, y0, x1, y0, x0, y1, x1, y1};
  area.record.areaClass = uint8_t(areaClass);
  area.record.triangleCount = 2;
  area.record.pointCount = 4;
  return area;
}

inline std::vector<tagMEKAREAOBJECT> Records(std::vector<Area>& areas) {
  std::vector<tagMEKAREAOBJECT> records;
  for (Area& area : areas) {
    area.record.points = area.points.data();
    area.record.triangles = area.triangles.data();
    records.push_back(area.record);
  }
  return records;
}

class MidGlPaintersTest : public MidGlEngineTest {
 protected:
  // The engine ready on the pbuffer at the scale level, cleared to white.
  bool Start(int32_t level) {
    if (!StartFrame(level)) return false;
    EXPECT_GT(Create(), 0);
    MidGL_ApplyStyles();
    MidGL_InitGLES();
    EXPECT_EQ(MidGL_State()->engineReady, 1);
    QRE_BeginGLESRend(nullptr);
    return true;
  }
  // The pbuffer and the view's frame bitmap of its size at the scale level,
  // the view's settings made, day.
  bool StartFrame(int32_t level) {
    if (!draw3d_testing::SharedGlesFrame(kWidth, kHeight)) return false;
    draw3d::ResetGlTable();
    pixels_.assign(size_t(kWidth) * kHeight * 2, 0);
    frame_ = MidBitmap{0, kWidth, kHeight, 2, kWidth * 2, 16, 0, pixels_.data(), 0};
    MidView_Current()->frameBitmap = &frame_;
    MidView_Current()->scaleLevel = level;
    level_ = level;
    EXPECT_EQ(MidView_InitSettings(), 0);
    SetNight(0);
    return true;
  }
  void TearDown() override {
    MidView_FreeSettings();
    MidGlEngineTest::TearDown();
  }
  static void Set(int32_t setting, int32_t value) {
    MidView_SetSetting(setting, value);
    ASSERT_EQ(MidView_GetSetting(setting), value);
  }
  void Read(const std::string& name) {
    picture_ = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture_, name);
  }
  uint16_t Colour(int32_t themeClass) const { return ThemeColour(themeClass, 0, 0, level_); }
  // The pixel as RGB 5-6-5.
  uint16_t At(int x, int y) const {
    const uint8_t* p = picture_.At(x, y);
    return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
  }
  // One-pixel strokes may fall on either side of their line.
  bool Near(int x, int y, uint16_t colour) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (At(x + dx, y + dy) == colour) return true;
      }
    }
    return false;
  }
  int32_t level_ = 0;
  std::vector<uint8_t> pixels_;
  MidBitmap frame_{};
  draw3d_testing::Picture picture_;
};

}  // namespace gltest
