// The GL ES frame over the painters' city world through the view's frame
// exports: the layout over the whole 800 x 480 frame, the engine's areas
// with their triangles (as the GL ES frame draws them) and the GL flag on
// (GlComposeTest); with the car pictures in the icon pack and the car mark
// shown (GlComposeCityTest). Frames read back from the pbuffer.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frametest/city_route.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midgl_compose.h"
#include "frametest/compose_layout.h"
#include "frametest/compose_pack.h"
#include "gl_city_fixture.h"
#include "guidemid/midcfg.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"

namespace gltest {

class GlComposeTest : public GlCityTest {
 protected:
  void SetUp() override {
    GlCityTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
    MEK_SetParam(kEngineTriangles, 1);
    SetParam(kParamGlFlag, 1);
    MidView_ChooseGlPath();
    ASSERT_EQ(MidView_IsGlPath(), 1);
  }
  void TearDown() override {
    if (guiding_) {
      MEK_StopGuide();
      MEK_ClearGuideRoute();
    }
    for (size_t offset : liveFlags_) WriteLiveFlag(offset, 0);
    MidFrame_ResetComposeState();
    MidGL_ResetComposeState();
    GlCityTest::TearDown();
  }
  // A 32-bit flag of the configuration's live block (put back to 0 at the end).
  void SetLiveFlag(size_t offset, int32_t on) {
    ASSERT_NO_FATAL_FAILURE(WriteLiveFlag(offset, on));
    liveFlags_.push_back(offset);
  }
  static void WriteLiveFlag(size_t offset, int32_t on) {
    uint8_t* live = MidCfg_LiveBlock();
    ASSERT_NE(live, nullptr);
    std::memcpy(live + offset, &on, sizeof on);
  }
  // The city route the guided tests drive, planned by the engine and guided.
  void GuideCityRoute() {
    tagMEKROUTE* route = frametest::PlanCityRoute(maps_, 0.2);
    ASSERT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    guiding_ = true;
    ASSERT_EQ(MEK_StartGuide(route), 1);
  }
  void DrawMain(const std::string& name) {
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Read(name);
  }
  static bool OnScreen(MidRasterPoint p) {
    return p.x > 20 && p.y > 20 && p.x < painttest::kWidth - 20 && p.y < painttest::kHeight - 20;
  }
  // The read-back pixel as RGB565 (each channel's high bits): pictures
  // reach the frame as RGB565 textures, widened by the GL.
  uint16_t Gl565(int32_t x, int32_t y) const {
    const uint32_t rgb = GlRgb(x, y);
    return uint16_t((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F));
  }
  // Pixels of the RGB565 colour in the box of half-size r round the point.
  int32_t Box(MidRasterPoint p, int32_t r, uint16_t colour) const {
    int32_t n = 0;
    for (int32_t y = std::max(0, p.y - r); y <= std::min(painttest::kHeight - 1, p.y + r); ++y)
      for (int32_t x = std::max(0, p.x - r); x <= std::min(painttest::kWidth - 1, p.x + r); ++x)
        n += Gl565(x, y) == colour;
    return n;
  }
  // Pixels of the colour on the column of half-height r through the point.
  int32_t Column(MidRasterPoint p, int32_t r, uint32_t rgb) const {
    int32_t n = 0;
    for (int32_t d = -r; d <= r; ++d) n += GlRgb(p.x, p.y + d) == rgb;
    return n;
  }

 private:
  static constexpr MidParamId kParamGlFlag = 0x1109;
  static constexpr int32_t kEngineTriangles = 78;
  bool guiding_ = false;
  std::vector<size_t> liveFlags_;
};

class GlComposeCityTest : public GlComposeTest {
 protected:
  static constexpr uint32_t kCarSteps = 36;
  static constexpr int32_t kCarSide = 8;
  static constexpr uint16_t kCarColour = 0x07E0;

  void SetUp() override {
    GlComposeTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, Pictures()));
    packOpen_ = true;
    ASSERT_EQ(MidView_AllocImages(), 1);  // the car mark's picture records
    MidIcon_ResetState();                  // nothing loaded into them yet
    MEK_SetParam(kEngineCarSteps, kCarSteps);
    SetSetting(11, 1);  // the car mark
  }
  void TearDown() override {
    if (packOpen_) {
      MidView_FreeImages();
      frametest::ClosePack();
    }
    GlComposeTest::TearDown();
  }
  // The pack's pictures: the car's, one colour, every heading step.
  virtual std::vector<mapwriter::PackPicture> Pictures() const {
    return frametest::CarPictures(kCarSteps, kCarSide, kCarColour);
  }
  // The car where the view keeps it, heading east.
  void StoreCar(int32_t x, int32_t y) {
    car_ = tagMEKLOCINFO{};
    car_.x = x;
    car_.y = y;
    car_.heading = 0;  // whole degrees, counter-clockwise from east
    MidView_StoreCarPosition(&car_);
  }
  // The car mark: its whole picture round the car's point and nothing of its
  // colour farther off.
  void ExpectCarOn(MidRasterPoint car) const {
    EXPECT_EQ(Box(car, kCarSide / 2 - 1, kCarColour), (kCarSide - 1) * (kCarSide - 1)) << car.x << "," << car.y;
    EXPECT_EQ(Box(car, 40, kCarColour), Box(car, kCarSide, kCarColour)) << car.x << "," << car.y;
  }

  tagMEKLOCINFO car_{};

 private:
  static constexpr int32_t kEngineCarSteps = 39;
  bool packOpen_ = false;
};

}  // namespace gltest
