// A detour road added through the export reaches the engine's avoid list,
// which the next route calculation hands to the planner with its request.
#include "guide_city.h"
#include "guidemid/middetour.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_user.h"
#include "navi/mek_route_records.h"

namespace {

using DetourTest = GuideCity;

// Whether the route runs on the road (mesh, road number).
bool RunsOn(const tagMEKROUTE& route, int32_t mesh, int32_t road) {
  for (int32_t i = 0; i < route.pointCount; ++i) {
    if (static_cast<int32_t>(route.points[i].meshNo) == mesh && route.points[i].roadNo == road) return true;
  }
  return false;
}

tagMEKROUTE* Planned() {
  int handle = 0, count = 0;
  EXPECT_EQ(QZMID_StartRouteCalculation(0, &handle, &count, 0), 0);
  EXPECT_EQ(QZMID_AddGuideRoute(handle), 0);
  tagMEKROUTE* routes[6] = {};
  const int listed = MEK_GetGuideRouteList(routes, 6);
  return listed > 0 ? routes[listed - 1] : nullptr;
}

TEST_F(DetourTest, TheDetourRoadReachesTheAvoidList) {
  const tagQPOI start = Poi(116.29, 39.955), end = Poi(116.33, 39.962);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
  tagMEKBINDROAD* roads = nullptr;
  ASSERT_GT(MEK_GetBindRoad(&roads, Deg(116.31), Deg(39.97), -1), 0);
  const tagMEKBINDROAD east = roads[0];
  const tagMEKROUTE* before = Planned();
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(RunsOn(*before, east.meshNo, east.roadId)) << "the shortest way runs along 39.97 N";

  tagQDETOURROAD detour{};
  detour.roadId = east.meshNo;
  detour.roadValue = east.roadId;
  detour.x = Deg(116.31);
  detour.y = Deg(39.97);
  detour.type = 0;
  detour.firstYear = 2025;
  std::snprintf(detour.name, sizeof detour.name, "%s", "\xb1\xb1\xbb\xb7");  // GBK name
  ASSERT_EQ(QZMID_AddDetourRoad(&detour), 0);
  EXPECT_EQ(QZMID_AddDetourRoad(nullptr), kMidBadArgument);
  EXPECT_EQ(MidDetour_ToAvoidInfo(detour).validFrom[0], (2025 + 48) & 0xFF) << "the engine's year byte";

  EXPECT_EQ(MEK_CheckAvoidRoad(east.meshNo, east.roadId), 1);
  tagMEKAVOIDINFO* avoided = nullptr;
  ASSERT_EQ(MEK_GetAllAvoidInfo(&avoided, 1), 1) << "what the next request carries";
  EXPECT_EQ(avoided[0].meshNo, east.meshNo);
  EXPECT_EQ(avoided[0].roadNo, east.roadId);
  EXPECT_STREQ(avoided[0].name, "\xb1\xb1\xbb\xb7");
  EXPECT_NE(Planned(), nullptr);
}

}  // namespace
