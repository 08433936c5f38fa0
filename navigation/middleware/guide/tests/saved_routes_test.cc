// The guided route written to a file and read back (whole files only, a
// damaged one refused, nothing written through a planted link), the route's
// information and cities, and the guidance screen's small answers over the
// writer's city.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midguide_services.h"
#include "navi/mek_route_records.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "guidemid/midview_car.h"
#include "mapengine/mapengine.h"
#include "mapwriter/gbk_table.h"

// The car the view reports: scripted here (the tests run without a view).
namespace {
MidCarPosition* g_car = nullptr;
}  // namespace
extern "C" void __real_MidView_GetCarPosition(tagMEKMAPOBJECT* mapObject, MidCarPosition* record);
extern "C" void __wrap_MidView_GetCarPosition(tagMEKMAPOBJECT* mapObject, MidCarPosition* record) {
  if (g_car == nullptr || record == nullptr) return __real_MidView_GetCarPosition(mapObject, record);
  *record = *g_car;
}

namespace {

using SavedRouteTest = GuideCity;
using ScreenAnswerTest = GuideCity;

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Overwrite(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Gbk(const std::u16string& text) {
  const std::vector<uint8_t> bytes = mapwriter::ToGbk(text);
  return {bytes.begin(), bytes.end()};
}

TEST_F(SavedRouteTest, WrittenWholeAndReadBackAsTheJourney) {
  const int route = PlanCityRoute(true);
  const std::string path = root_ / "user/route.sav";
  EXPECT_EQ(QZMID_SaveGuideRoute(route, path.c_str(), 1), 0);
  EXPECT_EQ(QZMID_SaveGuideRoute(route, nullptr, 1), kMidEngineNoData);
  int stray = 0;  // no temporary left beside it
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "user")) {
    stray += entry.path().filename().string().find(".~") != std::string::npos;
  }
  EXPECT_EQ(stray, 0);
  struct stat info{};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  tagQGUIDEROUTEINFO planned{};
  ASSERT_EQ(QZMID_GetGuideRouteInfo(route, &planned), 0);
  int loaded = 0;
  ASSERT_EQ(QZMID_LoadGuideRoute(path.c_str(), &loaded), 0);
  EXPECT_NE(loaded, route) << "a route object of its own";
  ASSERT_EQ(QZMID_AddGuideRoute(loaded), 0) << "the engine's slots own it";
  tagQGUIDEROUTEINFO read{};
  ASSERT_EQ(QZMID_GetGuideRouteInfo(loaded, &read), 0);
  EXPECT_EQ(read.value1, planned.value1);
  for (int i : {kMidJourneyStart, kMidJourneyDestination}) {
    EXPECT_EQ(read.journeyPoints[i].x, planned.journeyPoints[i].x) << i;
    EXPECT_EQ(read.journeyPoints[i].y, planned.journeyPoints[i].y) << i;
  }

  // Guided from the file alone: the journey comes back from the route.
  QZMID_StopGuidance();
  QZMID_ClearJourneyPoint();
  ASSERT_EQ(QZMID_LoadGuideRoute(path.c_str(), nullptr), 0);
  EXPECT_NE(MEK_GetCurrentGuideRoute(), 0);
  tagQPOI* journey = nullptr;
  ASSERT_EQ(QZMID_GetJourneyPoint(&journey), 0);
  EXPECT_NEAR(journey[kMidJourneyDestination].x, Deg(116.33), 50);
  EXPECT_NEAR(journey[kMidJourneyDestination].y, Deg(39.962), 50);
}

TEST_F(SavedRouteTest, RefusesDamagedMissingAndLinkedFiles) {
  const int route = PlanCityRoute(true);
  const std::string path = root_ / "user/route.sav";
  ASSERT_EQ(QZMID_SaveGuideRoute(route, path.c_str(), 0), 0);
  std::vector<char> bytes = Bytes(path);
  ASSERT_GT(bytes.size(), 200u);
  bytes[bytes.size() / 2] ^= 0x5a;
  Overwrite(path, bytes);
  int loaded = 0;
  EXPECT_EQ(QZMID_LoadGuideRoute(path.c_str(), &loaded), kMidRouteFileFailed) << "a changed byte";
  bytes.resize(100);
  Overwrite(path, bytes);
  EXPECT_EQ(QZMID_LoadGuideRoute(path.c_str(), &loaded), kMidRouteFileFailed) << "cut short";
  EXPECT_EQ(QZMID_LoadGuideRoute((root_ / "user/none.sav").c_str(), &loaded), kMidRouteFileFailed);
  EXPECT_EQ(QZMID_LoadGuideRoute(path.c_str(), nullptr), kMidRouteFileFailed);
  EXPECT_EQ(QZMID_LoadGuideRoute(nullptr, &loaded), kMidRouteFileFailed);

  // A link planted where the route goes: replaced, never followed.
  const std::string outside = root_ / "outside.txt";
  Overwrite(outside, {'k', 'e', 'e', 'p'});
  const std::string linked = root_ / "user/linked.sav";
  ASSERT_EQ(symlink(outside.c_str(), linked.c_str()), 0);
  QZMID_SaveGuideRoute(route, linked.c_str(), 1);
  EXPECT_EQ(Bytes(outside), (std::vector<char>{'k', 'e', 'e', 'p'}));
}

TEST_F(SavedRouteTest, InformationAndCitiesOfTheRoute) {
  tagQGUIDEROUTEINFO info{};
  EXPECT_EQ(QZMID_GetGuideRouteInfo(1, nullptr), kMidBadArgument);
  EXPECT_EQ(QZMID_GetGuideRouteInfo(0, &info), kMidBadArgument) << "no route";
  EXPECT_EQ(QZMID_GetGuideRouteInfo(99, &info), kMidEngineFailed) << "no such handle";
  EXPECT_EQ(QZMID_GetGuideRouteCityInfo(0, nullptr), kMidBadArgument);
  tagQINTLIST* cities = nullptr;
  ASSERT_EQ(QZMID_GetGuideRouteCityInfo(0, &cities), 0);
  EXPECT_EQ(cities->count, 0) << "nothing guided";

  const int route = PlanCityRoute(true);
  ASSERT_EQ(QZMID_GetGuideRouteInfo(route, &info), 0);
  EXPECT_NEAR(info.journeyPoints[kMidJourneyStart].x, Deg(116.29), 50);
  EXPECT_EQ(info.journeyPoints[3].x, 0) << "no waypoints";
  for (int which : {0, 1}) {
    ASSERT_EQ(QZMID_GetGuideRouteCityInfo(which, &cities), 0);
    ASSERT_GE(cities->count, 1) << which;
    EXPECT_EQ(cities->values[0] / 100, MEK_GetAdmincodeEx(Deg(116.29), Deg(39.955), root_.path().c_str()) / 100);
  }
}

// A route kept but not yet guided answers with the journey it was planned
// through, for the single plan and for the first alternative (the host keeps
// every alternative: the engine's slots own them).
TEST_F(SavedRouteTest, AKeptRouteAnswersWithItsJourney) {
  for (int multi : {0, 1}) {
    const tagQPOI start = Poi(116.29, 39.955, "\xc6\xf0"), end = Poi(116.33, 39.962);
    ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyStart, &start), 0);
    ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &end), 0);
    int route = 0, count = 0;
    ASSERT_EQ(QZMID_StartRouteCalculation(multi, &route, &count, 0), 0) << multi;
    for (int kept = route; kept < route + count; ++kept) ASSERT_EQ(QZMID_AddGuideRoute(kept), 0) << multi;
    tagQGUIDEROUTEINFO info{};
    ASSERT_EQ(QZMID_GetGuideRouteInfo(route, &info), 0) << multi;
    EXPECT_EQ(info.journeyPoints[kMidJourneyStart].x, start.x) << multi;
    EXPECT_EQ(info.journeyPoints[kMidJourneyStart].y, start.y) << multi;
    EXPECT_STREQ(info.journeyPoints[kMidJourneyStart].firstText, "\xc6\xf0") << multi;
    EXPECT_EQ(info.journeyPoints[kMidJourneyDestination].x, end.x) << multi;
    EXPECT_EQ(info.journeyPoints[kMidJourneyDestination].y, end.y) << multi;
    EXPECT_EQ(info.journeyPoints[3].x, 0) << "no waypoints";
    EXPECT_EQ(QZMID_ClearGuideRoute(), 0);
  }
}

// The journey changed after the calculation becomes the route's journey.
TEST_F(SavedRouteTest, TheJourneyBecomesTheRoutes) {
  EXPECT_EQ(QZMID_SetGuideRouteJNYPoints(99), kMidBadArgument) << "no such handle";
  const int route = PlanCityRoute();
  const tagQPOI waypoint = Poi(116.31, 39.97, "\xd6\xd0");  // GBK name
  ASSERT_EQ(QZMID_AddJourneyPoint(1, &waypoint), 0);
  tagQGUIDEROUTEINFO info{};
  ASSERT_EQ(QZMID_GetGuideRouteInfo(route, &info), 0);
  EXPECT_EQ(info.journeyPoints[1].x, 0) << "the route keeps its own journey until asked";

  ASSERT_EQ(QZMID_SetGuideRouteJNYPoints(route), 0);
  ASSERT_EQ(QZMID_GetGuideRouteInfo(route, &info), 0);
  EXPECT_EQ(info.journeyPoints[1].x, waypoint.x);
  EXPECT_EQ(info.journeyPoints[1].y, waypoint.y);
  EXPECT_STREQ(info.journeyPoints[1].firstText, "\xd6\xd0");
  EXPECT_NEAR(info.journeyPoints[kMidJourneyStart].x, Deg(116.29), 50) << "the start stays";
}

TEST_F(SavedRouteTest, HighwayViewOnlyOnAHighway) {
  tagQHIGHWAYMANEUVERINFO* info = nullptr;
  EXPECT_EQ(QZMID_GetHighwayManeuverInfo(nullptr), kMidBadArgument);
  EXPECT_EQ(QZMID_GetHighwayManeuverInfo(&info), kMidEngineFailed) << "not guiding";
  PlanCityRoute(true);
  EXPECT_EQ(QZMID_GetHighwayManeuverInfo(&info), kMidEngineFailed) << "a city street";
  EXPECT_EQ(info, nullptr);
}

TEST_F(ScreenAnswerTest, RoadAtAPoint) {
  MidRoadAtPoint road{};
  ASSERT_EQ(QZMID_GetRoadInfoByCoord(Deg(116.31), Deg(39.9702), &road), 0);
  EXPECT_EQ(road.name, Gbk(u"新天路"));
  EXPECT_NEAR(road.y, Deg(39.97), 5);
  EXPECT_LT(road.distance, 30);
  EXPECT_GT(road.meshNo, 0);
  // Outside the city's areas (every point inside lies within 5 km of a road).
  EXPECT_EQ(QZMID_GetRoadInfoByCoord(Deg(116.7), Deg(40.1), &road), kMidJourneyOutsideAreas);
  EXPECT_EQ(QZMID_GetRoadInfoByCoord(Deg(116.31), Deg(39.97), nullptr), kMidBadArgument);
}

// Directions from the car counter-clockwise from east: the destination to the
// north-west, the waypoint to the south-east.
TEST_F(ScreenAnswerTest, AngleToTheNextWaypointOrTheDestination) {
  MidCarPosition car{};
  car.x = Deg(116.37);
  car.y = Deg(39.94);
  g_car = &car;
  int angle = -1;
  EXPECT_EQ(QZMID_GetDestinationAngle(0, &angle), kMidEngineNoData) << "no destination";
  EXPECT_EQ(angle, -1);
  EXPECT_EQ(QZMID_GetDestinationAngle(0, nullptr), kMidBadArgument);
  const tagQPOI start = Poi(116.29, 39.955), waypoint = Poi(116.41, 39.91), end = Poi(116.33, 39.962);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
  int toDestination = -1, toNext = -1;
  ASSERT_EQ(QZMID_GetDestinationAngle(0, &toDestination), 0);
  ASSERT_EQ(QZMID_GetDestinationAngle(1, &toNext), 0);
  EXPECT_EQ(toNext, toDestination) << "no waypoint: the destination";
  ASSERT_EQ(QZMID_AddJourneyPoint(2, &waypoint), 0);
  ASSERT_EQ(QZMID_GetDestinationAngle(1, &toNext), 0);
  EXPECT_GT(toDestination, 90);
  EXPECT_LT(toDestination, 180);
  EXPECT_GT(toNext, 270);
  EXPECT_LT(toNext, 360);
  g_car = nullptr;
}

// The country-wide id of the road nearest to a point.
int32_t RoadIdNear(double x, double y) {
  tagMEKBINDROAD* roads = nullptr;
  if (MEK_GetNearestRoadEx(200, &roads, static_cast<int32_t>(std::lround(x * 1e6)),
                           static_cast<int32_t>(std::lround(y * 1e6)), 1) < 1 || roads == nullptr) {
    return 0;
  }
  return roads[0].chinaRoadId;
}

// Without a start, BindRoad binds the main view's car. With a fix it takes
// the road the main map keeps for the car (or the one before), even when
// another road is nearer; without a fix, or when no kept road is found, the
// nearest road. Outside the map data there is nothing to bind and no
// start.
TEST_F(ScreenAnswerTest, BindRoadStartsAtTheCar) {
  // 8 m west of the street at 116.33 E, 33 m south of the one at 39.97 N.
  constexpr double kNearJunctionX = 116.3299, kNearJunctionY = 39.9697;
  const int32_t northSouth = RoadIdNear(116.33, 39.965), eastWest = RoadIdNear(116.3295, 39.97);
  constexpr int32_t kNoSuchRoad = 999999;
  ASSERT_NE(northSouth, 0);
  ASSERT_NE(eastWest, 0);
  ASSERT_NE(northSouth, eastWest);
  enum Bound { kNorthSouth, kEastWest, kNone };
  struct Case {
    double x, y;
    char status;
    double speedKmh;
    int32_t roadId, previousRoadId;
    Bound bound;
  };
  const Case cases[] = {{116.33, 39.95, 'A', 50, 0, 0, kNorthSouth},
                        {116.33, 39.95, 'A', 5, 0, 0, kNorthSouth},
                        {116.33, 39.95, 'V', 0, 0, 0, kNorthSouth},
                        {kNearJunctionX, kNearJunctionY, 'A', 50, 0, 0, kNorthSouth},
                        {kNearJunctionX, kNearJunctionY, 'A', 50, eastWest, northSouth, kEastWest},
                        {kNearJunctionX, kNearJunctionY, 'A', 5, eastWest, 0, kEastWest},
                        {kNearJunctionX, kNearJunctionY, 'A', 50, kNoSuchRoad, eastWest, kEastWest},
                        {kNearJunctionX, kNearJunctionY, 'A', 50, kNoSuchRoad, 0, kNorthSouth},
                        {kNearJunctionX, kNearJunctionY, 'V', 0, eastWest, 0, kNorthSouth},  // no fix
                        {116.2, 39.95, 'A', 50, 0, 0, kNone}};  // west of the map data
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " " << c.status << " " << c.speedKmh << " roads "
                                    << c.roadId << ", " << c.previousRoadId);
    ASSERT_EQ(QZMID_ClearJourneyPoint(), 0);
    MidCarPosition car{};
    car.x = Deg(c.x);
    car.y = Deg(c.y);
    car.heading = 90;  // north
    g_car = &car;
    tagMEKLOCINFO location{};
    location.x = car.x;
    location.y = car.y;
    location.roadKey = c.roadId;
    location.matched = c.roadId != 0 ? 1 : 0;
    location.previousRoadKey = c.previousRoadId;
    MEK_MAP_SetLocInfo(&location, MEK_GetMainMapObject());
    tagQGPSDATA gps{};
    gps.status = c.status;
    gps.speed = c.speedKmh;
    ASSERT_EQ(QZMID_SetGpsInfo(&gps), 0);
    EXPECT_EQ(QZMID_BindRoad(), c.bound == kNone ? kMidEngineFailed : 0);
    const MidJourneyStore& store = *MidJourney_Store();
    EXPECT_EQ(store.points[kMidJourneyStart].x, c.bound == kNone ? 0 : car.x);
    if (c.bound == kNone) continue;
    const tagMEKBINDROAD& start = store.roads[kMidJourneyStart];
    EXPECT_EQ(start.chinaRoadId, c.bound == kEastWest ? eastWest : northSouth);
    EXPECT_NEAR(start.nearestX, c.bound == kEastWest ? car.x : Deg(116.33), 100) << "bound on the street";
    EXPECT_NEAR(start.nearestY, c.bound == kEastWest ? Deg(39.97) : car.y, 100);
  }
  g_car = nullptr;
}

TEST_F(ScreenAnswerTest, StartDirection) {
  int distance = 0, angle = 0;
  EXPECT_EQ(QZMID_GetStartDirection(nullptr, &angle), kMidBadArgument);
  EXPECT_EQ(QZMID_GetStartDirection(&distance, &angle), kMidNoResult) << "not guiding";
  PlanCityRoute(true);
  EXPECT_EQ(QZMID_GetStartDirection(&distance, &angle), 0);
}

// A recalculation sets off from the main view's car: the journey's start
// and the new route's first point move there; without a car the start stays.
TEST_F(ScreenAnswerTest, ARecalculationStartsFromTheCar) {
  MidCarPosition car{};
  car.x = Deg(116.30);
  car.y = Deg(39.97);  // on Xintianlu
  struct Case {
    MidCarPosition* car;
    int32_t startX, startY;
  };
  const Case cases[] = {{nullptr, Deg(116.29), Deg(39.955)}, {&car, Deg(116.30), Deg(39.97)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.car != nullptr);
    const int planned = PlanCityRoute(true);
    ASSERT_GT(planned, 0);
    g_car = c.car;
    int route = 0;
    const int answer = QZMID_RouteRecalculate(&route);
    g_car = nullptr;
    ASSERT_EQ(answer, 0);
    EXPECT_EQ(MidJourney_Store()->points[kMidJourneyStart].x, c.startX);
    EXPECT_EQ(MidJourney_Store()->points[kMidJourneyStart].y, c.startY);
    tagQGUIDEROUTEINFO info{};
    ASSERT_EQ(QZMID_GetGuideRouteInfo(route, &info), 0);
    EXPECT_EQ(info.journeyPoints[kMidJourneyStart].x, c.startX);
    EXPECT_EQ(info.journeyPoints[kMidJourneyStart].y, c.startY);
    const tagMEKROUTE* made = MidGuide_RouteOfHandle(route);
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->journey[0].x, c.startX, 10) << "the route sets off there";
    EXPECT_NEAR(made->journey[0].y, c.startY, 10);
    ASSERT_EQ(QZMID_StopGuidance(), 0);
  }
}

}  // namespace
