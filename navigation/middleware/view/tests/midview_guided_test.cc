// The host's path and zoom views of a route guided by the real engine over
// the writer's synthetic city: north up a street, right at the corner, east,
// left at the next corner. The copies are checked against the engine's own
// records read at the same fix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frametest/city_route.h"
#include "guidemid/midengine.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_hostviews.h"
#include "guidemid/midview_overview.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_sim.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "view_fixture.h"

namespace {

constexpr int32_t kDataVersionBias = 6;  // the written data version's first number
constexpr int32_t kFixLimit = 20000;

using frametest::Deg;

// The host's handles of the guided route and of a map view (the seams at the
// end of the file answer them as guidance and the view's handle table do).
constexpr int32_t kGuidedRouteHandle = 1;
constexpr int32_t kMapViewHandle = 1;
tagMEKROUTE* g_guidedRoute = nullptr;
tagMEKMAPOBJECT* g_mapView = nullptr;

// The synthetic city written as one data root, the engine started over it and
// a view open beside it.
class ViewGuidedCity : public viewtest::OpenView {
 protected:
  void SetUp() override {
    OpenView::SetUp();
    mapwriter::WriteRouteNetwork(root_, plan_, kDataVersionBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, mapwriter::NetworkGuideRoads(maps_, plan_, &names));
    mapwriter::WriteCityRoot(root_, city_, maps_);
    const std::string data = root_.path();
    const std::string user = root_ / "user/";
    ASSERT_EQ(MEK_Initialize(data.c_str(), data.c_str(), user.c_str()), 1);
  }
  void TearDown() override {
    MEK_EndSimulate();
    MEK_StopGuide();
    MEK_ClearGuideRoute();  // frees the planned route
    g_guidedRoute = nullptr;
    g_mapView = nullptr;
    MEK_Release();
    OpenView::TearDown();
  }

  // Plans and guides the three-leg route and simulates the drive.
  void StartThreeLegs() {
    route_ = frametest::PlanCityRoute(maps_, 0.05);
    ASSERT_NE(route_, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route_), 1);
    ASSERT_EQ(MEK_StartGuide(route_), 1);
    g_guidedRoute = route_;
    ASSERT_EQ(MEK_StartSimulate(), 1);
  }
  // The next simulated fix handed to guidance; false when the drive is over.
  bool NextFix() {
    tagMEKLOCINFO location{};
    if (MEK_Simulating(&location, 0) != 1) return false;
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    MEK_GUIDE_SetLocInfo(&location, &gps);
    return true;
  }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::RouteNetworkPlan plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  mapwriter::DataRoot root_;
  tagMEKROUTE* route_ = nullptr;
};

using Points = std::vector<int32_t>;

Points PointsOf(const int32_t* points, int32_t count) {
  return count > 0 ? Points(points, points + 2 * count) : Points();
}

template <typename Line>
std::vector<Points> LinePoints(const Line* lines, int32_t count) {
  std::vector<Points> all;
  for (int32_t i = 0; i < count; ++i) all.push_back(PointsOf(lines[i].points, lines[i].pointCount));
  return all;
}

// What the engine's zoom object held, kept before the export asks again (a
// new answer frees the engine's previous lines).
struct ZoomSeen {
  tagMEKZOOMOBJECT object{};
  std::vector<tagMEKLABELOBJECT> exits;
  std::vector<Points> routeLines, arrowParts;
};

ZoomSeen Keep(const tagMEKZOOMOBJECT& z) {
  ZoomSeen seen;
  seen.object = z;
  seen.exits.assign(z.labels, z.labels + z.labelCount);
  seen.routeLines = LinePoints(z.path.lines, z.path.lineCount);
  seen.arrowParts = LinePoints(z.path.arrow.parts, z.path.arrow.partCount);
  return seen;
}

// At each corner the zoom view is the engine's drawn close-up: the exits as
// group A points with their texts, the junction map's lines, the route's
// lines and the arrow's parts, the junction and the car's place. Before
// guidance there is none.
TEST_F(ViewGuidedCity, ZoomViewOfEachCorner) {
  tagQZOOMVIEW* zoom = nullptr;
  EXPECT_EQ(QZMID_GetZoomViewObject(&zoom), 3) << "nothing guided";
  EXPECT_EQ(zoom, nullptr);
  StartThreeLegs();
  int views = 0;
  std::vector<int32_t> corners;
  for (int fix = 0; fix < kFixLimit && NextFix(); ++fix) {
    tagMEKZOOMOBJECT engine{};
    if (MEK_GetZoomObject(&engine) != 1) continue;
    const ZoomSeen seen = Keep(engine);
    ASSERT_EQ(engine.kind, kMekZoomDrawn);
    ASSERT_GT(engine.labelCount, 0) << "the exits";
    ASSERT_GT(engine.path.arrow.partCount, 0);
    ASSERT_EQ(QZMID_GetZoomViewObject(&zoom), 0);
    ASSERT_NE(zoom, nullptr);
    ++views;
    if (corners.empty() || corners.back() != engine.pointIndex) corners.push_back(engine.pointIndex);
    EXPECT_EQ(zoom->value, engine.distance);
    EXPECT_EQ(zoom->x, engine.screenX);
    EXPECT_EQ(zoom->y, engine.screenY);
    ASSERT_EQ(zoom->pointCount, int32_t(seen.exits.size()));
    for (size_t i = 0; i < seen.exits.size(); ++i) {
      EXPECT_EQ(zoom->points[i].value, seen.exits[i].type);
      EXPECT_EQ(zoom->points[i].firstX, seen.exits[i].anchorX);
      EXPECT_EQ(zoom->points[i].secondY, seen.exits[i].textY);
      EXPECT_STREQ(zoom->points[i].label, seen.exits[i].text);
    }
    EXPECT_EQ(zoom->lineCount, engine.lineCount) << "the junction map's lines";
    EXPECT_EQ(LinePoints(zoom->path.lines, zoom->path.lineCount), seen.routeLines);
    EXPECT_EQ(LinePoints(zoom->path.secondLines, zoom->path.secondLineCount), seen.arrowParts);
    EXPECT_EQ(zoom->path.x, engine.junctionX);
    EXPECT_EQ(zoom->path.y, engine.junctionY);
  }
  EXPECT_GT(views, 10);
  EXPECT_EQ(corners.size(), 2u) << "right at the first corner, left at the second";
}

// The path view of the guided route mid-drive, at every scale level: one
// path whose lines own copies of the engine's points, the car where the
// engine puts it; a second call replaces the copy.
TEST_F(ViewGuidedCity, PathViewOfTheGuidedRoute) {
  StartThreeLegs();
  for (int fix = 0; fix < 150 && NextFix(); ++fix) {
  }
  tagMEKMAPOBJECT source{};
  source.screenRight = 400;
  source.screenBottom = 300;
  source.mode = kMekViewNorthUp;
  g_mapView = &source;
  int withLines = 0;
  for (int kind = 0; kind <= 11; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    tagQPATHVIEW* copy = nullptr;
    ASSERT_EQ(QZMID_GetPathView(kGuidedRouteHandle, kMapViewHandle, kind, 0, &copy), 0);
    ASSERT_NE(copy, nullptr);
    tagMEKOVERVIEWDATA* engine = nullptr;
    ASSERT_EQ(MEK_GetPathView(route_, &source, kind, 0, &engine), 1);
    ASSERT_EQ(copy->pathCount, engine->pathCount);
    ASSERT_EQ(copy->pathCount, 1);
    EXPECT_EQ(copy->car.x, engine->car.worldX);
    EXPECT_EQ(copy->car.y, engine->car.worldY);
    const tagQPATHOBJECT& path = copy->paths[0];
    const tagMEKPATHOBJECT& want = engine->paths[0];
    ASSERT_EQ(path.lineCount, want.lineCount);
    withLines += path.lineCount > 0 ? 1 : 0;
    EXPECT_EQ(LinePoints(path.lines, path.lineCount), LinePoints(want.lines, want.lineCount));
    for (int32_t i = 0; i < want.lineCount; ++i) {
      if (want.lines[i].pointCount > 0) {
        EXPECT_NE(path.lines[i].points, want.lines[i].points) << "copied";
      }
    }
    EXPECT_EQ(path.pointCount, want.iconCount);
    EXPECT_EQ(path.lines == nullptr, want.lineCount == 0);
  }
  EXPECT_GE(withLines, 9) << "the route drawn at all but the farthest levels";
}

// The overview of the guided route from the view's request (the main
// rectangle of parameter 0x101) into the view's class 2 object, its car the
// class's position; a second fetch replaces the first. The zoom object's car
// is class 1's.
TEST_F(ViewGuidedCity, OverviewOfTheGuidedRouteAndItsCar) {
  MidCarPosition car{};
  EXPECT_EQ(MidView_GetPositionOf(nullptr, 2, &car), 0) << "no overview fetched";
  EXPECT_EQ(MidView_GetOverview(nullptr, nullptr), 0);
  StartThreeLegs();
  for (int fix = 0; fix < 150 && NextFix(); ++fix) {
  }
  viewtest::SetRect(0x101, 0, 0, 399, 299);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(MidView_GetOverview(&view_->routeOverview, nullptr), 1);
    ASSERT_NE(view_->routeOverview, nullptr);
  }
  const tagMEKOVERVIEWCAR& engineCar = view_->routeOverview->car;
  EXPECT_GE(view_->routeOverview->pathCount, 1);
  ASSERT_EQ(MidView_GetPositionOf(nullptr, 2, &car), 1);
  EXPECT_EQ(car.screenX, uint16_t(engineCar.screenX));
  EXPECT_EQ(car.screenY, uint16_t(engineCar.screenY));
  EXPECT_TRUE(engineCar.screenX > 0 && engineCar.screenX < 400 && engineCar.screenY > 0 && engineCar.screenY < 300)
      << "the car inside the overview";
  EXPECT_EQ(car.x, engineCar.worldX);
  EXPECT_EQ(car.y, engineCar.worldY);
  EXPECT_EQ(car.heading, engineCar.angle);
  EXPECT_EQ(car.carPicture, engineCar.sector);
  ASSERT_EQ(MidView_GetOverviewGles(&view_->routeOverview6, nullptr), 1);
  EXPECT_EQ(MidView_GetPositionOf(nullptr, 6, &car), 1);
  EXPECT_EQ(MidView_GetPositionOf(nullptr, 3, &car), 0);
  view_->zoomObject.screenX = 12;
  view_->zoomObject.junctionY = 39880000;
  view_->zoomObject.carAngle = 270;
  ASSERT_EQ(MidView_GetPositionOf(nullptr, 1, &car), 1);
  EXPECT_EQ(car.screenX, 12);
  EXPECT_EQ(car.y, 39880000);
  EXPECT_EQ(car.heading, 270);
  EXPECT_EQ(MidView_GetPositionOf(nullptr, 1, nullptr), 0);
}

// Camera groups 2 and 3 wait while the view's demo word is set and the
// engine guides a route (its parameter 20 is 1); group 1 does not wait.
TEST_F(ViewGuidedCity, CameraGroupsTwoAndThreeWaitWhileTheEngineGuidesADemo) {
  constexpr uint32_t kCameraParam = 10;
  constexpr uint32_t kGuidingParam = 20;
  ASSERT_EQ(MidView_InitSettings(), 0);
  for (int32_t channel = 0; channel < kMidViewCameraPresets; ++channel) {
    ASSERT_EQ(MidView_SetSettingPair(channel, 40 + 2 * channel, 3 + channel), 1);
  }
  auto slot = [](int32_t channel) { return intptr_t((40 + 2 * channel) | (3 + channel) << 16); };
  auto sentAfter = [](void (*apply)(int32_t), int32_t mode) {
    MidEngine_SetParam(kCameraParam, 1);
    apply(mode);
    intptr_t now = 0;
    MidEngine_GetParam(kCameraParam, &now);
    return now;
  };
  view_->demoActive = 1;
  ASSERT_EQ(MEK_GetParam(kGuidingParam), 0);
  EXPECT_EQ(sentAfter(MidView_ApplyCameraPresetGroup2, 0), slot(6)) << "not guiding";
  StartThreeLegs();
  ASSERT_EQ(MEK_GetParam(kGuidingParam), 1);
  EXPECT_EQ(sentAfter(MidView_ApplyCameraPresetGroup1, 0), slot(3));
  EXPECT_EQ(sentAfter(MidView_ApplyCameraPresetGroup2, 0), 1);
  EXPECT_EQ(sentAfter(MidView_ApplyCameraPresetGroup3, 2), 1);
  view_->demoActive = 0;
  EXPECT_EQ(sentAfter(MidView_ApplyCameraPresetGroup2, 0), slot(6)) << "no demo";
  EXPECT_EQ(sentAfter(MidView_ApplyCameraPresetGroup3, 2), slot(11));
  MidView_FreeSettings();
}

}  // namespace

// What the view's area announcement links and these drives never reach.
extern "C" int QZMID_GetGpsInfo(tagQGPSINFO*) { return -1; }
extern "C" const char* MidText_GetPhrase(int32_t) { return nullptr; }
// The host's cross-area callback lives in guidance, which these drives do not link.
extern "C" void __wrap_MidLoc_CallCrossArea(int32_t) {}
extern "C" tagMEKROUTE* __wrap_MidGuide_RouteOfHandle(int32_t handle) {
  return handle == kGuidedRouteHandle ? g_guidedRoute : nullptr;
}
extern "C" tagMEKMAPOBJECT* __wrap_MidView_MapObjectOf(int32_t handle) {
  return handle == kMapViewHandle ? g_mapView : nullptr;
}
