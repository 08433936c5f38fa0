// The GL ES main map through the view's frame exports with the GL flag set
// and a route the real engine plans and guides over the writer's city: the
// route in its colour on its links, read back from the 800 x 480 pbuffer
// (PNGs under <build>/frames/draw3d/guidemid_gl_compose_*).
#include <vector>

#include "frametest/city_route.h"
#include "gl_compose_city_fixture.h"

namespace gltest {
namespace {

using frametest::Deg;
using painttest::kHeight;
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

}  // namespace
}  // namespace gltest
