// A started map engine, the drawing engine's objects over the recording GL
// table, the real view (closed after each test), and a scripted theme: colour slot s of theme class t is
// t x 97 + s x 4099 (as RGB565), its width byte (t + s) mod 9 - 2.
#pragma once

#include <cstdint>
#include <string>

#include "draw3d/engine.h"
#include "draw3d/qre.h"
#include "draw3d/styles.h"
#include "draw3d_testing/gl_recorder.h"
#include "guidemid/midgl.h"
#include "guidemid/midview.h"
#include "registry_fixture.h"

inline uint16_t ThemeColour(int32_t themeClass, int32_t slot) {
  return static_cast<uint16_t>(themeClass * 97 + slot * 4099);
}
inline int32_t ThemeWidth(int32_t themeClass, int32_t slot) { return (themeClass + slot) % 9 - 2; }

inline constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class MidGlEngineTest : public StartedEngine {
 protected:
  void SetUp() override {
    StartedEngine::SetUp();
    midtest::ThemeColours() = ThemeColour;
    midtest::ThemeWidths() = ThemeWidth;
  }
  void TearDown() override {
    MidGL_DestroyEngine();
    MidView_Close();
    draw3d::ResetStyleTables();
    midtest::Reset();
    StartedEngine::TearDown();
  }
  std::string Path(const std::string& name) const { return data_ / name; }
  int32_t Create(int32_t glFlag = 1) {
    return MidGL_CreateEngine(Path("RESPACK.DAT").c_str(), kFont, Path("debug3d.log").c_str(), glFlag, 1, 0);
  }
};
