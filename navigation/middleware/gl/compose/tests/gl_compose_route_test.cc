// The GL ES frame through the view's frame exports with the GL flag set and
// a route the real engine plans and guides over the writer's city: the
// route in its colour on its links, its route arrows, and every frame kind
// once, read back from the 800 x 480 pbuffer (PNGs under
// <build>/frames/draw3d/guidemid_gl_compose_*).
#include <functional>
#include <string>
#include <vector>

#include "frametest/city_route.h"
#include "frametest/compose_pack.h"
#include "frametest/compose_traffic.h"
#include "gl_compose_city_fixture.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midview.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_zoom.h"

namespace gltest {
namespace {

using frametest::Deg;
using painttest::kBackground;
using painttest::kHeight;
using painttest::kOneWay;
using painttest::kRouteMain;
using painttest::kWidth;

class GlComposeRouteTest : public GlComposeCityTest {
 protected:
  // Middles of the guided route's on-screen segments at least 30 pixels long.
  std::vector<frametest::SegmentMiddle> RouteMiddles() const {
    constexpr int32_t kMargin = 20;
    constexpr double kShortest = 30;
    std::vector<frametest::SegmentMiddle> middles;
    for (const frametest::SegmentMiddle& m :
         frametest::PathSegmentMiddles(view_->routeEventPath, kWidth, kHeight, kMargin)) {
      if (m.length >= kShortest) middles.push_back(m);
    }
    return middles;
  }
};

TEST_F(GlComposeRouteTest, GuidedRouteInItsColourOnTheMainMap) {
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  Look(Deg(116.31), Deg(39.88), 8);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_GT(view_->routeEventPath.lineCount, 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Read("compose_main_route");
  const std::vector<frametest::SegmentMiddle> middles = RouteMiddles();
  ASSERT_FALSE(middles.empty());
  int32_t inColour = 0;
  for (const frametest::SegmentMiddle& m : middles) inColour += GlRgb(m.x, m.y) == kRouteMain;
  EXPECT_EQ(inColour, int32_t(middles.size()));
}

// The route arrows of a guided route, drawn by the line pass of the flat
// map and by the world order (the first fetched line marked as the engine
// marks a world object): the route-arrow icon (0x04070002 by day) at every
// arrow on the screen, the direction marks in colour (42, 0) when the pack
// has no such icon. The engine places route arrows from scale level 10.
TEST_F(GlComposeRouteTest, RouteArrowsAsIconsOrMarks) {
  constexpr uint32_t kRouteArrowIcon = 0x04070002;
  constexpr uint16_t kIconColour = 0x07E0;
  // The icon's pure green however the texture's 6 bits are widened.
  auto green = [this](int32_t x, int32_t y) {
    const uint32_t rgb = GlRgb(x, y);
    return (rgb >> 16 & 0xFF) < 0x10 && (rgb >> 8 & 0xFF) > 0xF0 && (rgb & 0xFF) < 0x10;
  };
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  Look(Deg(116.31), Deg(39.88), 10);
  SetParam(0x403, 10);
  for (int32_t form = 0; form < 4; ++form) {
    const bool worldOrder = form >= 2, iconInPack = form % 2 == 0;
    SCOPED_TRACE(testing::Message() << (worldOrder ? "world order, " : "flat map, ") << (iconInPack ? "icon" : "no icon"));
    MidGL_ResetArrowIcons();
    // The fixture's pack again, with or without the icon (the fixture closes it).
    std::vector<mapwriter::PackPicture> pictures = frametest::CarPictures(kCarSteps, kCarSide, kCarColour);
    if (iconInPack) pictures.push_back(frametest::Plain(kRouteArrowIcon, 12, 12, kIconColour));
    frametest::ClosePack();
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    const tagMEKPATHOBJECT* path = view_->frame.mainPath;
    ASSERT_NE(path, nullptr);
    if (worldOrder) {
      ASSERT_GT(view_->lineCount, 0);
      view_->lineObjects[0].worldValue = 1;
    }
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Read(std::string("compose_route_arrow_") + (worldOrder ? "world_" : "flat_") + (iconInPack ? "icons" : "marks"));
    int32_t onScreen = 0, marked = 0;
    for (int32_t i = 0; i < path->routeArrowCount; ++i) {
      const tagMEKARROWOBJECT& a = path->routeArrows[i];
      if (a.x < 12 || a.y < 12 || a.x >= kWidth - 12 || a.y >= kHeight - 12) continue;
      ++onScreen;
      marked += iconInPack ? green(a.x, a.y) : Across(a.x, a.y, 4, kOneWay) > 0;
    }
    ASSERT_GT(onScreen, 0);
    EXPECT_EQ(marked, onScreen);
  }
}

// Every frame kind 0-12 once through the frame exports, the city route
// guided and its traffic jammed, a maneuver, a traffic stretch and a bus
// scheme chosen, the overview kinds on the whole frame: each kind's pre-draw
// and draw results and a sampled pixel of what it shows (kinds 1 and 4 leave
// the frame as it was).
TEST_F(GlComposeRouteTest, EveryFrameKindOnce) {
  constexpr uint8_t kEarlier[4] = {0x30, 0x20, 0x10, 0xFF};  // blue, green, red, alpha
  constexpr uint32_t kEarlierRgb = 0x102030;
  ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(1002));
  SetSetting(35, 1);  // traffic shown
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  ASSERT_EQ(MEK_GUIDE_UpdateTrafficInfo(0), 1);
  Look(Deg(116.31), Deg(39.88), 8);
  SetParam(0x403, 8);
  const int32_t whole[4] = {0, 0, kWidth - 1, kHeight - 1};
  int32_t savedOverviewRect[4] = {};
  MidParam_Get(0x107, savedOverviewRect);
  ASSERT_EQ(MidParam_Set(0x107, whole), kMidParamDone);
  EXPECT_EQ(QZMID_ViewCross(1), 0);
  tagQGUIDETMCLIST stretches{};
  EXPECT_EQ(QZMID_GetGuideRoadTMCList(&stretches), 0);
  EXPECT_GT(stretches.stretchCount, 0);
  EXPECT_EQ(QZMID_ViewTmc(0), 0);
  const mapwriter::Point centre = maps_.roads.front().points.front();
  struct HostScheme {
    const char* text;
    int32_t words[4];
  } scheme{"bus", {centre.x - 4000, centre.y + 4000, centre.x + 4000, centre.y - 4000}};
  ASSERT_EQ(MidView_SetBusSchemeOverview(&scheme, kWidth, kHeight), 1);
  auto colourCount = [this](uint32_t rgb) {
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += GlRgb(x, y) == rgb;
    return n;
  };
  struct Case {
    int32_t kind, preDraw, draw;
    uint32_t sampled;  // a colour of the kind's frame
    int64_t least;     // that many pixels of it at least
  };
  const Case cases[] = {
      {0, 0, 0, kRouteMain, 500},   {1, 0, 3, kEarlierRgb, kWidth * kHeight},
      {2, 0, 0, kRouteMain, 500},   {3, 0, 0, kRouteMain, 100},
      {4, 0, 1, kEarlierRgb, kWidth * kHeight},
      {5, 0, 0, kBackground, 1000}, {6, 0, 0, kRouteMain, 500},
      {7, 0, 0, kRouteMain, 500},   {8, 0, 0, kBackground, 1000},
      {9, 0, 0, painttest::kJammed, 50}, {10, 0, -1, kRouteMain, 500},
      {11, 0, 0, kRouteMain, 500},  {12, 0, 0, kBackground, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    QRE_BeginGLESRend(kEarlier);
    EXPECT_EQ(QZMID_PreDrawMap(c.kind), c.preDraw);
    EXPECT_EQ(QZMID_DrawMap(c.kind), c.draw);
    Read("compose_kind_" + std::to_string(c.kind));
    EXPECT_GE(colourCount(c.sampled), c.least);
    EXPECT_EQ(view_->drawBusy, 0);
    EXPECT_EQ(view_->preDrawBusy, 0);
  }
  MidView_SetBusSchemeOverview(nullptr, 0, 0);
  QZMID_ViewTmc(-1);
  QZMID_ViewCross(-1);
  MidParam_Set(0x107, savedOverviewRect);
}

}  // namespace
}  // namespace gltest
