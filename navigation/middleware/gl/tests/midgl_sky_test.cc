// The sky picture on the GL frame: the lower part of the day or night
// picture down to the map object's horizon, loaded into the drawing engine
// as a screen texture at its first frame and drawn from it afterwards, and
// loaded again when night brings the other picture.
#include <algorithm>
#include <string>

#include "gl_pbuffer_fixture.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"

namespace {

using gltest::kHeight;
using gltest::kWhite;
using gltest::kWidth;

constexpr uint16_t kDayTop = 0x001F, kDayBottom = 0x07E0, kNightBottom = 0xF800;
constexpr int32_t kSkyHeight = 100, kTopRows = 40, kHorizon = 60;

class MidGlSkyTest : public gltest::MidGlPbufferTest {
 protected:
  void TearDown() override {
    MidIcon_ResetSky();
    if (main_ != nullptr) main_->horizonY = savedHorizon_;
    SetRegistry(0x1109, 0);
    MidView_ChooseGlPath();
    MidGlPbufferTest::TearDown();
  }
  // A picture of the frame's width: its top rows one colour, the rest another.
  static mapwriter::PackPicture Sky(uint32_t id, uint16_t top, uint16_t bottom) {
    mapwriter::PackPicture picture = Solid(id, kWidth, kSkyHeight, bottom);
    std::fill(picture.pixels.begin(), picture.pixels.begin() + kWidth * kTopRows, top);
    return picture;
  }
  void DrawFrame(const std::string& name) {
    QRE_BeginGLESRend(nullptr);
    QRE_BeginDraw2D(0, 0, kWidth, kHeight);
    MidIcon_DrawSky(main_, &frame_);
    Read(name);
  }
  tagMEKMAPOBJECT* main_ = nullptr;
  int32_t savedHorizon_ = 0;
};

TEST_F(MidGlSkyTest, PictureDownToTheHorizonByDayAndNight) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  OpenPack({Sky(0x7010001, kDayTop, kDayBottom), Sky(0x7020001, kDayTop, kNightBottom)});
  SetRegistry(0x1109, 1);
  MidView_ChooseGlPath();
  ASSERT_EQ(MidView_IsGlPath(), 1);
  main_ = MEK_GetMainMapObject();
  ASSERT_NE(main_, nullptr);
  savedHorizon_ = main_->horizonY;
  main_->horizonY = kHorizon;
  struct Case {
    const char* name;
    int32_t night;
    uint16_t sky;
  };
  // The second day frame draws from the texture the first loaded; night
  // loads its own picture, and day again the day one.
  for (const Case& c : {Case{"day", 0, kDayBottom}, Case{"day_again", 0, kDayBottom},
                        Case{"night", 1, kNightBottom}, Case{"day_after_night", 0, kDayBottom}}) {
    SCOPED_TRACE(c.name);
    MidView_Current()->nightMode = c.night;
    DrawFrame(std::string("guidemid_gl_sky_") + c.name);
    // The picture's lower 60 rows above the horizon, the frame below it as cleared.
    EXPECT_EQ(Count(0, 0, kWidth, kHorizon, c.sky), kWidth * kHorizon);
    EXPECT_EQ(Count(0, kHorizon, kWidth, kHeight, kWhite), kWidth * (kHeight - kHorizon));
  }
  // No horizon: no sky.
  main_->horizonY = 0;
  DrawFrame("guidemid_gl_sky_no_horizon");
  EXPECT_EQ(Count(0, 0, kWidth, kHeight, kWhite), kWidth * kHeight);
}

}  // namespace
