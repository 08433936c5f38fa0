// A started map engine, the drawing engine's objects over the recording GL
// table, and the real view (closed after each test) over the writer's theme
// file, its first set applied by day at scale level 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw3d/engine.h"
#include "draw3d/qre.h"
#include "draw3d/styles.h"
#include "draw3d_testing/gl_recorder.h"
#include "guidemid/midgl.h"
#include "guidemid/midtheme_state.h"
#include "guidemid/midview.h"
#include "mapwriter/theme_file.h"
#include "registry_fixture.h"

// The writer's colour of slot s of theme class t (set 0) as RGB565: each
// channel's high bits.
inline uint16_t ThemeColour(int32_t themeClass, int32_t slot, int32_t night = 0, int32_t level = 0) {
  const uint32_t rgb = mapwriter::ThemeColour(0, night, themeClass, level, slot);
  return static_cast<uint16_t>((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F));
}
inline int32_t ThemeWidth(int32_t themeClass, int32_t slot, int32_t level = 0) {
  return mapwriter::ThemeClassByte(themeClass, level, slot);
}

inline constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class MidGlEngineTest : public StartedEngine {
 protected:
  void SetUp() override {
    StartedEngine::SetUp();
    const std::vector<uint8_t> theme = mapwriter::ThemeFileBytes(mapwriter::ThemeFile{});
    std::ofstream(Path(kThemeName), std::ios::binary)
        .write(reinterpret_cast<const char*>(theme.data()), static_cast<std::streamsize>(theme.size()));
    MidView_Open();
    ASSERT_EQ(MidTheme_Create(), 1);
    ASSERT_EQ(MidTheme_Load((data_.path() + "/").c_str(), kThemeName), 1);
    SetNight(0);
  }
  void TearDown() override {
    MidGL_DestroyEngine();
    MidTheme_Free();
    MidView_Close();
    draw3d::ResetStyleTables();
    midtest::Reset();
    StartedEngine::TearDown();
  }
  static constexpr const char* kThemeName = "Theme50.dat";
  std::string Path(const std::string& name) const { return data_ / name; }
  // The view's theme set 0 by day (0) or by night (1).
  static void SetNight(int32_t night) { ASSERT_EQ(MidView_ApplyDayNightMode(0, night != 0 ? kMidNight : kMidDay), 1); }
  int32_t Create(int32_t glFlag = 1) {
    return MidGL_CreateEngine(Path("RESPACK.DAT").c_str(), kFont, Path("debug3d.log").c_str(), glFlag, 1, 0);
  }
};
