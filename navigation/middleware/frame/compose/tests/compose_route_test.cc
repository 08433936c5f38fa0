// The main map frame through the view's frame exports with a route the real
// engine plans and guides over the writer's city: the route in its colour on
// its links, the junction close-up guidance shows on the way copied into the
// frame (PNGs under <build>/frames/guidemid_frame_compose/).
#include <cmath>

#include "guidemid/midsys.h"
#include "guidemid/midview_frames.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_sim.h"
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
  // Drives the guided route under the engine's simulation until guidance
  // shows a drawn junction close-up; false when the drive ends first.
  static bool DriveToDrawnJunction() {
    if (MEK_StartSimulate() != 1) return false;
    constexpr int kFixLimit = 400;
    for (int fix = 0; fix < kFixLimit; ++fix) {
      tagMEKLOCINFO location{};
      if (MEK_Simulating(&location, 0) != 1) return false;
      tagMEKGPSPOINT gps{};
      gps.speedKmh = 50;
      MEK_GUIDE_SetLocInfo(&location, &gps);
      tagMEKZOOMOBJECT zoom{};
      if (MEK_GetZoomObject(&zoom) == 1 && zoom.kind == kMekZoomDrawn) return true;
    }
    return false;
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

// The route overview (kind 2): the guided route framed in the rectangle of
// parameter 0x107, which the draw then moves to the frame origin.
TEST_F(ComposeRouteTest, RouteOverviewMovedToTheFrameOrigin) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  const int32_t whole[4] = {0, 0, kWidth - 1, kHeight - 1};
  const int32_t rect[4] = {200, 100, 599, 339};
  ASSERT_EQ(MidParam_Set(0x101, whole), kMidParamDone);
  ASSERT_EQ(MidParam_Set(0x107, rect), kMidParamDone);
  ASSERT_EQ(QZMID_PreDrawMap(2), 0);
  ASSERT_NE(view_->routeOverview, nullptr);
  ASSERT_EQ(QZMID_DrawMap(2), 0);
  Save("route_overview");
  // The route lies in the moved block; the rest of the frame is as drawn.
  int64_t inBlock = 0;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 400; ++x) inBlock += Rgb(x, y) == kRouteMain;
  EXPECT_GT(inBlock, 100);
  // The valid flag is the pre-draw's: a second draw has nothing to show.
  view_->frame.routeOverviewValid = 0;
  EXPECT_EQ(QZMID_DrawMap(2), 3);
  const int32_t none[4] = {};
  MidParam_Set(0x101, none);
  MidParam_Set(0x107, none);
}

// The junction close-up of kind 0: the zoom layer (the view's second bitmap)
// sized to the rectangle of parameter 0x102, drawn on the background of
// class 91 and copied into the main frame at the rectangle's origin; the map
// around it keeps its own colours.
TEST_F(ComposeRouteTest, DrawnJunctionOfTheRouteCopiedIntoTheMainFrame) {
  constexpr uint32_t kZoomGround = 0x30C030;  // class 91
  palette_.SetColour(91, 0, kZoomGround);
  ASSERT_EQ(palette_.Fill(view_, 0), 1);
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  ASSERT_TRUE(DriveToDrawnJunction());
  const int32_t rect[4] = {500, 20, 779, 259};
  ASSERT_EQ(MidParam_Set(0x102, rect), kMidParamDone);
  MidBitmap zoomLayer{0, 0, 0, 2, 0, 16, 0, nullptr, 0};
  view_->secondBitmap = &zoomLayer;
  SetSetting(9, 3);
  MEK_SetParam(0x24, 1);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_junction_zoom");
  EXPECT_EQ(zoomLayer.width, 280);
  EXPECT_EQ(zoomLayer.height, 240);
  int64_t ground = 0, outside = 0, route = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool inside = x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3];
      (inside ? ground : outside) += Rgb(x, y) == kZoomGround;
      route += inside && Rgb(x, y) == kRouteMain;
    }
  }
  EXPECT_GT(ground, 280 * 240 / 4);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(route, 100);  // the route through the junction
  view_->secondBitmap = nullptr;
  MidSys_Free(zoomLayer.pixels);
  const int32_t none[4] = {};
  MidParam_Set(0x102, none);
}

}  // namespace
}  // namespace painttest
