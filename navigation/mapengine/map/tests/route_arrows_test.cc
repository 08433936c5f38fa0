// Direction arrows along the current route: a route planned over the
// synthetic city between two bound points and started, its guidance points'
// shapes handed over as route lines; the arrows lie on the route, point the
// way of travel, follow the spacing, and carry the lines' value bytes.
#include <string>
#include <vector>

#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_route.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "guide/route_object.h"
#include "modules/guide.h"
#include "modules/route.h"
#include "view_objects_fixture.h"

namespace {

constexpr uint16_t kDataBias = 6;
constexpr int kPlanKindParam = 21, kShortestKind = 3;
constexpr uint32_t kLineValue = 0x00AB00CD;

int32_t Deg(double d) { return static_cast<int32_t>(std::lround(d * 1000000)); }

class RouteArrowsTest : public ViewObjectsTest {
 protected:
  void SetUp() override {
    ViewObjectsTest::SetUp();
    // The route network is the plain city's (the view objects' extra roads
    // are not in it), so the maps are the plain city's too.
    MAP_Release();
    const mapwriter::CityMaps plain = mapwriter::MakeCityMaps(city_);
    mapwriter::WriteCityRoot(root_, city_, plain);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(plain, city_.areaFolder);
    mapwriter::WriteRouteNetwork(root_, plan, kDataBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, mapwriter::NetworkGuideRoads(plain, plan, &names));
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), kDataBias), 1);
    ASSERT_EQ(GUIDE_Init(root_.path().c_str()), 1);
    // North from the south-west corner, east at 39.88, north again.
    tagMEKBINDROAD journey[2];
    ASSERT_TRUE(Bind(116.29, 39.852, &journey[0]));
    ASSERT_TRUE(Bind(116.33, 39.90, &journey[1]));
    ROUTE_SetParam(kPlanKindParam, kShortestKind);
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey;
    route_ = reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
    ASSERT_NE(route_, nullptr);
    ASSERT_EQ(MEK_StartGuide(route_), 1);
  }
  void TearDown() override {
    MEK_StopGuide();
    if (route_ != nullptr) GUIDE_FreeRoute(route_);
    GUIDE_Release();
    ROUTE_Release();
    ViewObjectsTest::TearDown();
  }
  static bool Bind(double x, double y, tagMEKBINDROAD* out) {
    tagMEKBINDROAD* roads = nullptr;
    if (MEK_GetBindRoad(&roads, Deg(x), Deg(y), -1) <= 0 || roads == nullptr) return false;
    *out = roads[0];
    return true;
  }
  // The current route's guidance points as route lines, shapes in travel order.
  void CurrentRouteLines() {
    tagMEKGUIDEPOINT* table = nullptr;
    int32_t count = 0;
    ASSERT_EQ(GUIDE_GetSimulateRoute(&table, &count), 1);
    shapes_.clear();
    for (int32_t i = 0; i < count; ++i) {
      const tagMEKGUIDEPOINT& p = table[i];
      std::vector<int32_t> shape;
      for (int k = 0; k < p.shapeCount; ++k) {
        const int j = p.reverse == 1 ? p.shapeCount - 1 - k : k;
        shape.insert(shape.end(), {p.shape[2 * j], p.shape[2 * j + 1]});
      }
      shapes_.push_back(std::move(shape));
    }
    lines_.clear();
    for (const std::vector<int32_t>& s : shapes_) {
      lines_.push_back({s.data(), static_cast<int32_t>(s.size() / 2), kLineValue});
    }
  }
  std::vector<tagMEKARROWOBJECT> Arrows(const tagMEKMAPOBJECT& o, int32_t spacing) {
    tagMEKARROWOBJECT* arrows = nullptr;
    const int n = MAP_GetPathArrowPoints(&arrows, lines_.data(), static_cast<int32_t>(lines_.size()), spacing, &o);
    std::vector<tagMEKARROWOBJECT> out(arrows, arrows + n);
    MAP_FreeBuffer(arrows);
    return out;
  }

  tagMEKROUTE* route_ = nullptr;
  std::vector<std::vector<int32_t>> shapes_;
  std::vector<tagMEKROUTELINE> lines_;
};

TEST_F(RouteArrowsTest, ArrowsFollowTheRouteTheWayOfTravel) {
  CurrentRouteLines();
  ASSERT_GT(lines_.size(), 1u);
  tagMEKMAPOBJECT o = View(Deg(116.29), Deg(39.88), 10);
  const std::vector<tagMEKARROWOBJECT> arrows = Arrows(o, 40);
  ASSERT_GT(arrows.size(), 4u);
  ASSERT_LE(arrows.size(), 200u);
  Drawing picture(480, 272);
  for (const std::vector<int32_t>& s : shapes_) {
    std::vector<int32_t> screen;
    for (size_t k = 0; k + 1 < s.size(); k += 2) {
      int32_t p[2];
      Screen(o, {s[k], s[k + 1]}, p);
      screen.insert(screen.end(), {p[0], p[1]});
    }
    picture.Polyline(screen.data(), int(screen.size() / 2), 0x808080);
  }
  int north = 0, east = 0;
  for (const tagMEKARROWOBJECT& a : arrows) {
    // The nearest projected route segment, and its heading in the way of
    // travel (counter-clockwise from east, screen y down).
    double nearest = 1e9;
    int heading = -1;
    for (const std::vector<int32_t>& s : shapes_) {
      for (size_t k = 0; k + 3 < s.size(); k += 2) {
        int32_t p[2], q[2];
        Screen(o, {s[k], s[k + 1]}, p);
        Screen(o, {s[k + 2], s[k + 3]}, q);
        const double dx = q[0] - p[0], dy = q[1] - p[1], len = dx * dx + dy * dy;
        const double t = len == 0 ? 0 : std::clamp(((a.x - p[0]) * dx + (a.y - p[1]) * dy) / len, 0.0, 1.0);
        const double d = std::hypot(a.x - p[0] - t * dx, a.y - p[1] - t * dy);
        if (d < nearest && len > 0) {
          nearest = d;
          heading = mapdata::ScreenHeading(float(p[0]), float(p[1]), float(q[0]), float(q[1]));
        }
      }
    }
    EXPECT_LT(nearest, 1.5) << a.x << "," << a.y;
    const int spread = std::abs(a.heading - heading) % 360;
    EXPECT_LE(std::min(spread, 360 - spread), 3) << a.heading << " on a segment of " << heading;
    north += std::abs(a.heading - 90) <= 3;
    east += a.heading <= 3 || a.heading >= 357;
    EXPECT_EQ(a.value[0], 0xCD);
    EXPECT_EQ(a.value[1], 0xAB);
    // A barb on either side of the tip, pointing back.
    const double r = 8, tip = a.heading * 3.14159265358979 / 180;
    const int32_t tx = a.x + int32_t(r * std::cos(tip)), ty = a.y - int32_t(r * std::sin(tip));
    for (const double side : {2.6, -2.6}) {
      picture.Line(tx, ty, tx + int32_t(5 * std::cos(tip + side)), ty - int32_t(5 * std::sin(tip + side)), 0xd02020);
    }
    picture.Line(a.x, a.y, tx, ty, 0xd02020);
  }
  EXPECT_GT(north, 0);
  EXPECT_GT(east, 0);
  picture.Save("route_arrows");

  // Twice the spacing, about half the arrows.
  const size_t wider = Arrows(o, 80).size();
  EXPECT_NEAR(double(wider), arrows.size() / 2.0, 2.0);
  EXPECT_EQ(Arrows(o, 10).size(), arrows.size());  // never closer than 40 m
}

TEST_F(RouteArrowsTest, NoneIn3DOrAtWideScales) {
  CurrentRouteLines();
  tagMEKARROWOBJECT* arrows = nullptr;
  const tagMEKMAPOBJECT wide = View(Deg(116.29), Deg(39.88), 9);
  EXPECT_EQ(MAP_GetPathArrowPoints(&arrows, lines_.data(), int32_t(lines_.size()), 40, &wide), 0);
  const tagMEKMAPOBJECT perspective = View(Deg(116.29), Deg(39.88), 11, kMekView3D);
  EXPECT_EQ(MAP_GetPathArrowPoints(&arrows, lines_.data(), int32_t(lines_.size()), 40, &perspective), 0);
  EXPECT_EQ(arrows, nullptr);
}

// Lines continue one run only where one begins within 20 units of the
// other's end: two 30 m pieces end to end give an arrow at 40 m, the same
// pieces 25 units apart give none.
TEST_F(RouteArrowsTest, LinesJoinIntoRunsAtTheirEnds) {
  const int32_t y = Deg(39.88), x0 = Deg(116.30);
  const int32_t metres30 = 352;  // 30 m of longitude at this latitude, in 1e-6 degree
  for (const int32_t apart : {0, 20, 25}) {
    const int32_t first[4] = {x0, y, x0 + metres30, y};
    const int32_t second[4] = {x0 + metres30 + apart, y, x0 + 2 * metres30 + apart, y};
    const tagMEKROUTELINE lines[2] = {{first, 2, 0}, {second, 2, 0}};
    tagMEKARROWOBJECT* arrows = nullptr;
    const tagMEKMAPOBJECT o = View(x0, y, 11);
    const int n = MAP_GetPathArrowPoints(&arrows, lines, 2, 40, &o);
    EXPECT_EQ(n, apart <= 20 ? 1 : 0) << apart;
    MAP_FreeBuffer(arrows);
  }
  // Lines at opposite ends of the 32-bit range are measured apart without
  // overflow, and neither joins the other.
  const int32_t east[4] = {INT32_MAX - 1000, y, INT32_MAX, y};
  const int32_t west[4] = {INT32_MIN, y, INT32_MIN + 1000, y};
  const tagMEKROUTELINE far[3] = {{east, 2, 0}, {west, 2, 0}, {east, 2, 0}};
  tagMEKARROWOBJECT* arrows = nullptr;
  const tagMEKMAPOBJECT o = View(x0, y, 11);
  EXPECT_EQ(MAP_GetPathArrowPoints(&arrows, far, 3, 40, &o), 0);
  MAP_FreeBuffer(arrows);
}

}  // namespace
