// The highway record of a route guided along the writer's highway (39.838 N,
// cut at the mesh border at 116.375 E, where the writer puts a service area
// each way, and a toll station at its exit ramp's end): the service areas
// ahead of the car, with their distance, time and name, and the toll
// station's; none on a stretch without one. Journey points lie where the city
// has area codes: on the highway only between 116.375 and 116.4375 E, so the
// route across the border leaves the highway by the exit at 116.29 E.
#include <cmath>
#include <string>
#include <vector>

#include "guide_city.h"
#include "highway_city.h"
#include "guidemid/midguide_routes.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/gbk_table.h"

namespace {

constexpr double kServiceAreaX = 116.375;
constexpr double kEntranceX = 116.45;
constexpr double kExitX = 116.29, kRampEndY = 39.85;
constexpr int32_t kHighwayClass = 10;
constexpr uint8_t kExitForm = 9;

struct HighwayCase {
  double fromX, toX, toY;
  int expectedResult;
  int areas;
};

class HighwayInfoTest : public WithHighwayFacilities<GuideCity>, public ::testing::WithParamInterface<HighwayCase> {};

std::string Gbk(const std::u16string& text) {
  const std::vector<uint8_t> bytes = mapwriter::ToGbk(text);
  return {bytes.begin(), bytes.end()};
}

// The names the writer gives its service areas, in GBK as guidance hands them on.
bool IsWrittenName(const char* name) {
  for (const std::u16string written : {u"新区", u"黄浦区"}) {
    if (Gbk(written) == name) return true;
  }
  return false;
}

TEST_P(HighwayInfoTest, ServiceAreasAheadOfTheCar) {
  const HighwayCase& c = GetParam();
  PlanRoute(Poi(c.fromX, kHighwayY), Poi(c.toX, c.toY), true);
  tagQHIGHWAYMANEUVERINFO* info = nullptr;
  ASSERT_EQ(QZMID_GetHighwayManeuverInfo(&info), c.expectedResult);
  if (c.areas == 0) {
    EXPECT_EQ(info, nullptr) << "out not set without a service area";
    return;
  }
  ASSERT_NE(info, nullptr);
  // The guidance values as the engine gives them, word for word.
  tagMEKGUIDEINFO guide{};
  ASSERT_EQ(MEK_GetNavigateInfo(&guide, nullptr, nullptr, 0, 0), 1);
  tagMEKPATHSTATISTIC statistic{};
  ASSERT_NE(MEK_GetPathStatisticInfo(nullptr, &statistic, 1), 0);
  EXPECT_EQ(info->key, guide.maneuverPoint + 1);
  EXPECT_EQ(info->type, guide.maneuver);
  EXPECT_EQ(info->roadLength, guide.maneuverDistance);
  EXPECT_EQ(info->time, guide.minutes);
  EXPECT_NE(guide.maneuverDistance, guide.minutes);
  EXPECT_EQ(info->statistic21, statistic.minutesAhead);
  EXPECT_STREQ(info->roadName, guide.currentRoadName != nullptr ? guide.currentRoadName : "");
  EXPECT_STREQ(info->nextRoadName, guide.nextRoadName != nullptr ? guide.nextRoadName : "");
  ASSERT_EQ(info->serviceAreaCount, c.areas);
  const tagQSERVICEAREA& area = info->serviceAreas[0];
  // The start binds in the highway's drawn direction (east): the route turns
  // at the entrance's node and passes the border going west.
  const int32_t expected = MetresAlongHighway(c.fromX, kEntranceX) + MetresAlongHighway(kEntranceX, kServiceAreaX);
  EXPECT_NEAR(area.field16, expected, 60) << "metres from the car";
  EXPECT_GT(area.field17, 0) << "minutes to it";
  EXPECT_TRUE(IsWrittenName(area.name)) << area.name;
  EXPECT_EQ(info->startDistance, 0) << "the car at the route's start";
  // The toll station at the exit ramp's end, 39.85 N: past the border and on
  // to the exit at 116.29 E, then up the ramp.
  const int32_t toll = expected + MetresAlongHighway(kServiceAreaX, kExitX) + MetresNorth(kHighwayY, kRampEndY);
  EXPECT_NEAR(info->tollField16, toll, 60) << "metres to the toll station";
  EXPECT_GT(info->tollField17, area.field17) << "minutes to it";
}

INSTANTIATE_TEST_SUITE_P(AlongTheHighway, HighwayInfoTest,
                         ::testing::Values(HighwayCase{116.40, 116.33, 39.962, 0, 1},  // west across the border, then north
                                           HighwayCase{116.42, 116.33, 39.962, 0, 1},
                                           HighwayCase{116.38, 116.43, kHighwayY, kMidNoResult, 0}));  // east of it: none

TEST(HighwayFacilityRecords, ServiceAreasWhereTheHighwayOnlyGoesOnTollsAtTheExitsEnd) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps, city.areaFolder);
  const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  std::vector<mapwriter::GuideRoadRecord> roads = mapwriter::NetworkGuideRoads(maps, plan, &names);
  EXPECT_EQ(mapwriter::AddHighwayServiceAreas(&roads, names), 4) << "the border each way, the entrance's node each way";
  int coded = 0;
  for (const mapwriter::GuideRoadRecord& r : roads) {
    for (const mapwriter::GuideLinkRecord& link : r.links) {
      if (link.code != mapwriter::kServiceAreaCode) continue;
      ++coded;
      EXPECT_EQ(r.roadClass, kHighwayClass);
      ASSERT_TRUE(link.extra.has_value());
      EXPECT_EQ(link.extra->first, mapwriter::kServiceAreaExtraKind);
      EXPECT_FALSE(link.extra->second.empty());
    }
  }
  EXPECT_EQ(coded, 4);
  EXPECT_EQ(mapwriter::AddExitTollStations(&roads), 2) << "the exit ramp's end, north and east";
  for (const mapwriter::GuideRoadRecord& r : roads) {
    for (const mapwriter::GuideLinkRecord& link : r.links) {
      if (link.code == mapwriter::kTollStationCode) {
        EXPECT_EQ(r.kind, kExitForm);
      }
    }
  }
}

}  // namespace
