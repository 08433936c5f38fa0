// The safety search along the guided route over the writer's city. The
// city's route runs north on road 2, east on road 10 and turns south onto
// road 4 where road 11 goes on east; writer-made safety data puts a camera
// on road 10 before that corner and one on road 11 just past it. The car the
// searches take comes through a link seam on MidView_CarSlot, and the roads
// handed to the engine are watched on their way in.
#include <string>
#include <utility>
#include <vector>

#include "guide_city.h"
#include "guidemid/midloc.h"
#include "guidemid/midsafe.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_wrn.h"
#include "mapwriter/safety_data.h"
#include "modules/m3d_grid.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"

namespace {

tagMEKLOCINFO g_car{};
std::vector<std::vector<std::pair<int32_t, int32_t>>> g_searchedRoads;

}  // namespace

extern "C" const tagMEKLOCINFO* __wrap_MidView_CarSlot(void) { return &g_car; }

extern "C" int32_t __real_MEK_WRN_SearchInDataWithString(uint32_t, int32_t, int32_t, int32_t, const int32_t*, char*,
                                                         tagMEKSAFEALERT*, int32_t*, tagMEKSAFEALERT**);
extern "C" int32_t __wrap_MEK_WRN_SearchInDataWithString(uint32_t word, int32_t x, int32_t y, int32_t linkCount,
                                                         const int32_t* links, char* text, tagMEKSAFEALERT* alert,
                                                         int32_t* count, tagMEKSAFEALERT** results) {
  std::vector<std::pair<int32_t, int32_t>> roads;
  for (int32_t i = 0; links != nullptr && i < linkCount; ++i) roads.emplace_back(links[2 * i], links[2 * i + 1]);
  g_searchedRoads.push_back(roads);
  return __real_MEK_WRN_SearchInDataWithString(word, x, y, linkCount, links, text, alert, count, results);
}

namespace {

constexpr int32_t kCornerX = 116330000, kCornerY = 39970000;  // road 10 meets roads 4 and 11
constexpr int32_t kMesh = m3dgrid::MeshAt(kCornerX, kCornerY);
constexpr int32_t kOnRouteKind = 5, kOffRouteKind = 4;
constexpr int32_t kEast = 0;  // degrees counter-clockwise from east

void SetParam(MidParamId id, int32_t value) { ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone) << std::hex << id; }

class RouteAheadTest : public GuideCity {
 protected:
  void SetUp() override {
    root_.MakeFolder("user");
    mapwriter::SafetyMesh mesh;
    mesh.mesh = kMesh;
    mesh.originX = kCornerX;
    mesh.originY = kCornerY;
    // A camera 60 m before the corner on road 10 (on the route), and one
    // 17 m past it on road 11 (off the route, straight on for a car coming
    // east along road 10).
    mesh.points = {{kOnRouteKind, 60, 360, 10, -175, 0}, {kOffRouteKind, 60, 360, 11, 50, 0}};
    mapwriter::WriteSafetyData(root_, {mesh});
    GuideCity::SetUp();
    ASSERT_EQ(MidSafe_Init(), 1);
    SetParam(0xf00, 1);
    SetParam(0xf03, 1);
    SetParam(0xf07, 0x3f);
    tagQGPSDATA gps{};
    gps.speed = 50.4;
    QZMID_SetGpsInfo(&gps);
    g_searchedRoads.clear();
  }
  void TearDown() override {
    MidSafe_Cleanup();
    GuideCity::TearDown();
  }

  // The car where guidance and the searches see it.
  static void PlaceCar(int32_t x, int32_t y, int32_t heading) {
    g_car = tagMEKLOCINFO{};
    g_car.x = x;
    g_car.y = y;
    g_car.heading = heading;
    const tagMEKGPSPOINT gps{};
    MEK_GUIDE_SetLocInfo(&g_car, &gps);
  }

  // Runs a search per fix; the kinds of the alerts the sound prompt took.
  template <typename Search>
  static std::vector<int32_t> SpokenKinds(Search search) {
    std::vector<int32_t> kinds;
    for (int i = 0; i < 12; ++i) {
      search();
      char text[kMidSafeTextSize];
      MidSafeAlert alert{};
      if (MidSafe_GetCameraAlert(text, &alert) == kMidSafeTaken && text[0] != '\0') kinds.push_back(alert.currentKind);
    }
    return kinds;
  }
};

TEST_F(RouteAheadTest, OnlyTheCameraOnTheRouteAheadIsSpoken) {
  PlanCityRoute(true);
  PlaceCar(kCornerX - 1500, kCornerY, kEast);  // 128 m before the corner
  EXPECT_EQ(SpokenKinds([] { EXPECT_EQ(MidSafe_CheckRouteAhead(500), 1); }), std::vector<int32_t>{kOnRouteKind});
  const std::vector<std::pair<int32_t, int32_t>> roadsAhead = {{kMesh, 10}};  // road 4 ends 1 km on
  EXPECT_EQ(g_searchedRoads.back(), roadsAhead);
}

TEST_F(RouteAheadTest, EveryRoadSearchAlsoSpeaksTheCameraOffTheRoute) {
  PlanCityRoute(true);
  PlaceCar(kCornerX - 1500, kCornerY, kEast);
  const std::vector<int32_t> kinds = SpokenKinds([] { MidSafe_SearchAhead(0, nullptr); });
  EXPECT_EQ(kinds, (std::vector<int32_t>{kOnRouteKind, kOffRouteKind})) << "what the route search keeps quiet about";
}

// East along 39.94 N: road 8 to 116.37 E, road 9 of 427 m to the mesh
// border at 116.375 E, then road 2 of the next mesh; a road joins the search
// when its end lies within the range.
TEST_F(RouteAheadTest, RoadsFollowTheCarAlongTheRoute) {
  const tagQPOI start = Poi(116.34, 39.94), end = Poi(116.40, 39.94);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
  int route = 0, count = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  ASSERT_EQ(QZMID_AddGuideRoute(route), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
  ASSERT_EQ(QZMID_StartGuidance(), 0);
  constexpr int32_t kNextMesh = m3dgrid::MeshAt(116400000, 39940000);
  struct Case {
    int32_t x;
    std::vector<std::pair<int32_t, int32_t>> roads;
  };
  const Case cases[] = {
      {116345000, {{kMesh, 8}}},               // 2.1 km of road 8 ahead: the car's road alone
      {116369500, {{kMesh, 8}, {kMesh, 9}}},   // 43 m before road 9, whose end is 470 m on
      {116372000, {{kMesh, 9}}},               // road 2 of the next mesh ends 2 km on
      {116380000, {{kNextMesh, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    PlaceCar(c.x, 39940000, kEast);
    MidSafe_CheckRouteAhead(500);
    ASSERT_FALSE(g_searchedRoads.empty());
    EXPECT_EQ(g_searchedRoads.back(), c.roads);
  }
}

TEST_F(RouteAheadTest, WithoutAGuidedRouteEveryRoadIsSearched) {
  PlaceCar(kCornerX - 1500, kCornerY, kEast);
  EXPECT_EQ(MidGuide_HasRouteRoads(), 0);
  EXPECT_EQ(MidSafe_CheckRouteAhead(500), 1);
  ASSERT_EQ(g_searchedRoads.size(), 1u);
  EXPECT_TRUE(g_searchedRoads[0].empty());
}

}  // namespace
