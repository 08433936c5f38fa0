// The main map frame through the view's frame exports with a route the real
// engine plans and guides over the writer's city:
// the route in its colour on its links (PNG under
// <build>/frames/guidemid_frame_compose/).
#include <cmath>

#include "guidemid/midview_frames.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_route.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

int32_t Deg(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1000000)); }

class ComposeRouteTest : public PaintTest {
 protected:
  void TearDown() override {
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    PaintTest::TearDown();
  }
  // The engine's nearest road at the point.
  static tagMEKBINDROAD Bound(double x, double y) {
    tagMEKBINDROAD* roads = nullptr;
    EXPECT_GT(MEK_GetBindRoad(&roads, Deg(x), Deg(y), -1), 0);
    return roads != nullptr ? roads[0] : tagMEKBINDROAD{};
  }
  // A route north and east across the city, guided.
  void GuideRoute() {
    tagMEKBINDROAD journey[2] = {Bound(116.2901, 39.86), Bound(116.3301, 39.90)};
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey;
    const intptr_t planned = MEK_GetRoutePlan(&request);
    ASSERT_GT(planned, 0) << "last error " << std::hex << MEK_GetLastError();
    auto* route = reinterpret_cast<tagMEKROUTE*>(planned);
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    ASSERT_EQ(MEK_StartGuide(route), 1);
  }
  // The middle of the longest on-screen segment of the guided route's pieces
  // the pre-draw fetched.
  MidRasterPoint RouteMiddle() const {
    const tagMEKPATHOBJECT& path = view_->routeEventPath;
    MidRasterPoint best{-1, -1};
    double longest = 0;
    for (int32_t i = 0; i < path.lineCount; ++i) {
      for (int32_t k = 1; k < path.lines[i].pointCount; ++k) {
        const int32_t* a = path.lines[i].points + 2 * (k - 1);
        const MidRasterPoint m{(a[0] + a[2]) / 2, (a[1] + a[3]) / 2};
        const double length = std::hypot(a[2] - a[0], a[3] - a[1]);
        if (length > longest && m.x > 20 && m.x < kWidth - 20 && m.y > 20 && m.y < kHeight - 20) {
          longest = length;
          best = m;
        }
      }
    }
    return best;
  }
};

TEST_F(ComposeRouteTest, GuidedRouteInItsColourOnTheMainMap) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  Look(Deg(116.31), Deg(39.88), 8);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_GT(view_->routeEventPath.lineCount, 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_route");
  const MidRasterPoint middle = RouteMiddle();
  ASSERT_GE(middle.x, 0);
  EXPECT_EQ(Rgb(middle.x, middle.y), kRouteMain) << middle.x << "," << middle.y;
}

}  // namespace
}  // namespace painttest
