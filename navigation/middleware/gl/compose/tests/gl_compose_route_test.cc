// The GL ES main map through the view's frame exports with the GL flag set
// and a route the real engine plans and guides over the writer's city: the
// route in its colour on its links, read back from the 800 x 480 pbuffer
// (PNGs under <build>/frames/draw3d/guidemid_gl_compose_*).
#include <string>
#include <vector>

#include "frametest/city_route.h"
#include "frametest/compose_pack.h"
#include "gl_compose_city_fixture.h"

namespace gltest {
namespace {

using frametest::Deg;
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

}  // namespace
}  // namespace gltest
