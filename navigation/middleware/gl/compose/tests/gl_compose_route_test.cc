// The GL ES main map through the view's frame exports with the GL flag set
// and a route the real engine plans and guides over the writer's city: the
// route in its colour on its links, read back from the 800 x 480 pbuffer
// (PNGs under <build>/frames/draw3d/guidemid_gl_compose_*).
#include <vector>

#include "gl_compose_route_fixture.h"
#include "guidemid/midview_frames.h"

namespace gltest {
namespace {

using namespace painttest;

using frametest::Deg;

TEST_F(GlComposeRouteTest, GuidedRouteInItsColourOnTheMainMap) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  Look(Deg(116.31), Deg(39.88), 8);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_GT(view_->routeEventPath.lineCount, 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Read("compose_main_route");
  const std::vector<MidRasterPoint> middles = RouteMiddles();
  ASSERT_FALSE(middles.empty());
  int32_t inColour = 0;
  for (const MidRasterPoint& m : middles) inColour += GlRgb(m.x, m.y) == kRouteMain;
  EXPECT_EQ(inColour, int32_t(middles.size()));
}

}  // namespace
}  // namespace gltest
