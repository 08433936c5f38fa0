// A detour road added through the export reaches the engine's avoid list,
// and the next route calculation drives around it.
#include <cstring>
#include <string>

#include "guide_city.h"
#include "guidemid/middetour.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_user.h"
#include "navi/mek_route_records.h"

namespace {

using DetourTest = GuideCity;

constexpr int32_t kOnce = 0;    // for the next calculation only
constexpr int32_t kAlways = 5;  // until the host deletes it

// Whether the route runs on the road (mesh, road number).
bool RunsOn(const tagMEKROUTE& route, int32_t mesh, int32_t road) {
  for (int32_t i = 0; i < route.pointCount; ++i) {
    if (static_cast<int32_t>(route.points[i].meshNo) == mesh && route.points[i].roadNo == road) return true;
  }
  return false;
}

// The route the export calculates for the journey, as the engine holds it.
tagMEKROUTE* Planned() {
  int handle = 0, count = 0;
  EXPECT_EQ(QZMID_StartRouteCalculation(0, &handle, &count, 0), 0);
  EXPECT_EQ(QZMID_AddGuideRoute(handle), 0);
  tagMEKROUTE* routes[6] = {};
  const int listed = MEK_GetGuideRouteList(routes, 6);
  return listed > 0 ? routes[listed - 1] : nullptr;  // the newest
}

tagQDETOURROAD Detour(int32_t mesh, int32_t road, int32_t type) {
  tagQDETOURROAD detour{};
  detour.roadId = mesh;
  detour.roadValue = road;
  detour.type = type;
  detour.firstYear = 2025;
  std::snprintf(detour.name, sizeof detour.name, "%s", "\xb1\xb1\xbb\xb7");  // GBK name
  return detour;
}

// From the road along 39.94 N (at 116.31 E, driven east) to the road along
// 39.97 N east of 116.375 E: two ways of the same length around the block
// 116.33-116.37 E, so a named road on the one taken leaves the other.
TEST_F(DetourTest, TheNextCalculationDrivesAroundTheNamedRoad) {
  struct Case {
    int32_t type;
    bool avoidedAgain;  // by the calculation after the detour's
  };
  for (const Case c : {Case{kOnce, false}, Case{kAlways, true}}) {
    SCOPED_TRACE(c.type);
    QZMID_ClearJourneyPoint();
    MEK_DelAllAvoidInfo();
    const tagQPOI start = Poi(116.31, 39.94), end = Poi(116.385, 39.97);
    ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
    ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
    const tagMEKROUTE* before = Planned();
    ASSERT_NE(before, nullptr);
    ASSERT_GE(before->pointCount, 3);
    const tagMEKGUIDEPOINT named = before->points[1];  // the road after the start's
    const tagMEKGUIDEPOINT arrival = before->points[before->pointCount - 1];

    const tagQDETOURROAD detour = Detour(static_cast<int32_t>(named.meshNo), named.roadNo, c.type);
    ASSERT_EQ(QZMID_AddDetourRoad(&detour), 0);
    EXPECT_EQ(MEK_CheckAvoidRoad(static_cast<int32_t>(named.meshNo), named.roadNo), 1);
    tagMEKAVOIDINFO* held = nullptr;  // read as the map does: mode 0 hands nothing out
    ASSERT_EQ(MEK_GetAllAvoidInfo(&held, 0), 1);
    EXPECT_STREQ(held[0].name, "\xb1\xb1\xbb\xb7");

    const tagMEKROUTE* after = Planned();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(RunsOn(*after, static_cast<int32_t>(named.meshNo), named.roadNo));
    const tagMEKGUIDEPOINT& last = after->points[after->pointCount - 1];
    EXPECT_EQ(last.meshNo, arrival.meshNo) << "still arrives";
    EXPECT_EQ(last.roadNo, arrival.roadNo);

    const tagMEKROUTE* later = Planned();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(RunsOn(*later, static_cast<int32_t>(named.meshNo), named.roadNo), !c.avoidedAgain);
  }
}

// The list, an edit, deletes by list index and the clear, as the engine keeps
// them; the engine's answers read back through the list.
TEST_F(DetourTest, ListEditDeleteAndClear) {
  MEK_DelAllAvoidInfo();
  MidDetourRoadList* list = nullptr;
  EXPECT_EQ(QZMID_GetDetourRoadList(nullptr), kMidBadArgument);
  ASSERT_EQ(QZMID_GetDetourRoadList(&list), kMidNoResult);
  ASSERT_NE(list, nullptr) << "the record is handed out even when empty";
  EXPECT_EQ(list->count, 0);

  tagQDETOURROAD first = Detour(11, 21, kAlways), second = Detour(12, 22, kAlways);
  first.x = 116310000;
  first.secondYear = 2026;
  first.secondMonth = 12;
  first.secondSecond = 59;
  ASSERT_EQ(QZMID_AddDetourRoad(&first), 0);
  ASSERT_EQ(QZMID_AddDetourRoad(&second), 0);
  ASSERT_EQ(QZMID_GetDetourRoadList(&list), 0);
  ASSERT_EQ(list->count, 2);
  const tagQDETOURROAD& read = list->roads[0];
  EXPECT_EQ(read.index, 0);
  EXPECT_EQ(list->roads[1].index, 1);
  EXPECT_EQ(read.roadId, 11);
  EXPECT_EQ(read.roadValue, 21);
  EXPECT_EQ(read.x, 116310000);
  EXPECT_EQ(read.type, kAlways);
  EXPECT_EQ(read.firstYear, 2025) << "2000 + the engine's year byte";
  EXPECT_EQ(read.secondYear, 2026);
  EXPECT_EQ(read.secondMonth, 12);
  EXPECT_EQ(read.secondSecond, 59);
  EXPECT_STREQ(read.name, "\xb1\xb1\xbb\xb7");

  tagQDETOURROAD renamed = second;
  std::snprintf(renamed.name, sizeof renamed.name, "%s", "\xc4\xcf");
  ASSERT_EQ(QZMID_EditDetourRoad(&renamed), 0);
  ASSERT_EQ(QZMID_GetDetourRoadList(&list), 0);
  ASSERT_EQ(list->count, 2) << "the same road replaced, not added";
  EXPECT_TRUE(std::strcmp(list->roads[0].name, "\xc4\xcf") == 0 || std::strcmp(list->roads[1].name, "\xc4\xcf") == 0);

  int detoured = -1;
  EXPECT_EQ(QZMID_IsDetoured(11, 21, nullptr), kMidBadArgument);
  ASSERT_EQ(QZMID_IsDetoured(11, 21, &detoured), 0);
  EXPECT_EQ(detoured, 1);
  const int indexes[] = {2, 0};  // the one at the list's count skipped
  ASSERT_EQ(QZMID_DelDetourRoad(indexes, 2), 0);
  ASSERT_EQ(QZMID_IsDetoured(11, 21, &detoured), 0);
  EXPECT_EQ(detoured, 0);
  ASSERT_EQ(QZMID_IsDetoured(12, 22, &detoured), 0);
  EXPECT_EQ(detoured, 1) << "the other kept";
  EXPECT_EQ(QZMID_DelDetourRoad(indexes, 2), kMidEngineFailed) << "deleted already";
  EXPECT_EQ(QZMID_DelDetourRoad(nullptr, 1), kMidBadArgument);

  EXPECT_EQ(QZMID_ClearDetourRoad(0, 0, 0, 0), 0);
  EXPECT_EQ(QZMID_GetDetourRoadList(&list), kMidNoResult);
  EXPECT_EQ(list->count, 0);
}

// The roads ahead on the guided route go to the engine's list for the next
// calculation only; without guidance the engine refuses.
TEST_F(DetourTest, DetourDistanceNeedsGuidance) {
  MEK_DelAllAvoidInfo();
  EXPECT_EQ(QZMID_SetDetourDistance(500, 0, 0, 0), kMidEngineFailed);
  PlanCityRoute(true);
  ASSERT_EQ(QZMID_SetDetourDistance(500, 0, 0, 0), 0);
  tagMEKAVOIDINFO* ahead = nullptr;
  EXPECT_GT(MEK_GetAllAvoidInfo(&ahead, 1), 0) << "roads to avoid now";
  EXPECT_EQ(MEK_GetAllAvoidInfo(&ahead, 0), 0) << "nothing saved";
}

TEST_F(DetourTest, RecordsAndRefusals) {
  EXPECT_EQ(QZMID_AddDetourRoad(nullptr), kMidBadArgument);
  EXPECT_EQ(MidDetour_ToAvoidInfo(Detour(1, 2, kOnce)).validFrom[0], (2025 + 48) & 0xFF) << "the engine's year byte";
  const tagQDETOURROAD noSuchType = Detour(1, 2, 7);
  EXPECT_EQ(QZMID_AddDetourRoad(&noSuchType), kMidNoResult) << "the engine knows no type 7";
  // The host's 203 bytes of name go into the engine's 199, cut where a GBK
  // character ends.
  std::string wide;
  for (int i = 0; i < 101; ++i) wide += "\xc4\xcf";
  tagQDETOURROAD named = Detour(1, 2, kOnce);
  std::snprintf(named.name, sizeof named.name, "%s", wide.c_str());
  EXPECT_EQ(std::string(MidDetour_ToAvoidInfo(named).name), wide.substr(0, 198));
}

}  // namespace
