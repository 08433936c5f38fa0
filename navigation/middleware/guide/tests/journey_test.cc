// Journey points bound to the city's roads through the exports: the
// entrance offsets, the host's choice among candidates, points outside
// every area, the compaction of waypoints, and the route calculation with
// its route handles and the engine's refusals.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "guide_city.h"
#include "guidemid/midparam.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_route.h"
#include "mapwriter/route_network.h"
#include "route_plan_seam.h"

// The engine's answer to a route request: scripted while set, else the
// engine's own.
extern "C" intptr_t __real_MEK_GetRoutePlan(const tagMEKROUTEREQUEST* request);
namespace guidetest {
PlanStep g_nextPlanStep = nullptr;
bool g_scriptPlan = false;
intptr_t g_planAnswer = 0;
int g_planCalls = 0;
}  // namespace guidetest
extern "C" intptr_t __wrap_MEK_GetRoutePlan(const tagMEKROUTEREQUEST* request) {
  using namespace guidetest;
  ++g_planCalls;
  if (PlanStep step = std::exchange(g_nextPlanStep, nullptr)) step();
  return g_scriptPlan ? g_planAnswer : __real_MEK_GetRoutePlan(request);
}

namespace {

using JourneyTest = GuideCity;

// On the north-south roads at 116.29 E and at 116.33 E between 39.94 and
// 39.97 N (writer-made, unnamed), in the north-west mesh, which the admin
// code grid covers.
constexpr double kStartX = 116.29, kStartY = 39.955;
constexpr double kEndX = 116.33, kEndY = 39.962;

TEST_F(JourneyTest, APointIsBoundAtItsEntranceAndNamesItsRoad) {
  tagQPOI poi = Poi(kStartX, kStartY, "\xce\xf7\xb5\xa5");  // GBK bytes of a shop name
  poi.field9 = 10;
  poi.field10 = -20;
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &poi), 0);
  MidJourneyStore* store = nullptr;
  MidJourneyRoadInfo* infos = nullptr;
  ASSERT_EQ(QZMID_GetJourneyBindRoadInfo(&store, &infos), 0);
  EXPECT_EQ(store->roads[0].x, poi.x + 10);
  EXPECT_EQ(store->roads[0].y, poi.y - 20);
  EXPECT_GT(store->roads[0].meshNo, 0);
  EXPECT_STREQ(store->roads[0].name, "\xce\xf7\xb5\xa5") << "a named point names its road";
  EXPECT_STREQ(infos[0].name, "\xce\xf7\xb5\xa5");
  EXPECT_EQ(infos[0].words[7], poi.x + 10) << "the road info holds the bound road's words";
  tagQPOI* points = nullptr;
  ASSERT_EQ(QZMID_GetJourneyPoint(&points), 0);
  EXPECT_EQ(points[0].x, poi.x);

  EXPECT_EQ(QZMID_DelJourneyPoint(0), 0);
  EXPECT_EQ(points[0].x, 0);
  EXPECT_EQ(store->roads[0].meshNo, 0);
  EXPECT_EQ(QZMID_DelJourneyPoint(7), kMidBadArgument);
  EXPECT_EQ(QZMID_AddJourneyPoint(7, &poi), kMidBadArgument);
  EXPECT_EQ(QZMID_AddJourneyPoint(1, nullptr), kMidBadArgument);
}

// A road POI (key 190200) is bound to the road of its name near it, not to
// the nearest road; a name no road near it bears binds it to the nearest.
// The point lies 17 m east of the street along 116.29 E and 170 m south of
// Xintianlu (39.97 N).
TEST_F(JourneyTest, ARoadPoiIsBoundToTheRoadOfItsName) {
  const int32_t english = 1;  // the writer's road names in English
  ASSERT_EQ(MidParam_Set(1, &english), kMidParamDone);
  struct Case {
    const char* name;
    int32_t key;
    double roadX, roadY;  // a point of the road it is bound to
  };
  for (const Case& c : {Case{"Xintianlu", 190200, 116.2902, 39.97}, Case{"Xintianlu", 0, 116.29, 39.9683},
                        Case{"Nowhere", 190200, 116.29, 39.9683}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.key));
    tagQPOI poi = Poi(116.2902, 39.9683, c.name);
    poi.field3 = c.key;
    ASSERT_EQ(QZMID_AddJourneyPoint(6, &poi), 0);
    MidJourneyStore* store = nullptr;
    ASSERT_EQ(QZMID_GetJourneyBindRoadInfo(&store, nullptr), 0);
    const tagMEKBINDROAD& road = store->roads[6];
    EXPECT_NEAR(road.nearestX, Deg(c.roadX), 30);
    EXPECT_NEAR(road.nearestY, Deg(c.roadY), 30);
  }
}

TEST_F(JourneyTest, OutsideEveryAreaNothingIsStored) {
  // The grid has no code at the first point; the others' entrance offsets
  // lead past the ends of the int32 range, where no place lies either.
  struct Case {
    int32_t x, y;
    int16_t dx, dy;
  };
  const tagQPOI far = Poi(116.30, 39.85);
  const Case cases[] = {{far.x, far.y, 0, 0},
                        {INT32_MAX, far.y, 1, 0},
                        {far.x, INT32_MAX, 0, INT16_MAX},
                        {INT32_MIN, INT32_MIN, INT16_MIN, -1}};
  for (const Case& c : cases) {
    tagQPOI poi = far;
    poi.x = c.x;
    poi.y = c.y;
    poi.field9 = c.dx;
    poi.field10 = c.dy;
    EXPECT_EQ(QZMID_AddJourneyPoint(6, &poi), kMidJourneyOutsideAreas) << c.x << ", " << c.y;
    tagQPOI* points = nullptr;
    QZMID_GetJourneyPoint(&points);
    EXPECT_EQ(points[6].x, 0);
  }
}

struct Choice {
  static int32_t answer;
  static std::vector<int32_t> counts;
  static int32_t Choose(const MidJourneyCandidate*, int32_t count, int32_t user) {
    counts.push_back(count);
    EXPECT_EQ(user, 77);
    return answer;
  }
};
int32_t Choice::answer = 0;
std::vector<int32_t> Choice::counts;

TEST_F(JourneyTest, TheHostChoosesAmongTheCandidatesOfAWaypoint) {
  Choice::counts.clear();
  EXPECT_EQ(QZMID_SetAddJourneyPointCB(nullptr, 77), kMidBadArgument);
  ASSERT_EQ(QZMID_SetAddJourneyPointCB(Choice::Choose, 77), 0);
  const tagQPOI start = Poi(kStartX, kStartY);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  EXPECT_TRUE(Choice::counts.empty()) << "the start takes the first candidate";

  const tagQPOI waypoint = Poi(kEndX, kEndY);
  Choice::answer = 4;
  EXPECT_EQ(QZMID_AddJourneyPoint(3, &waypoint), kMidJourneyNoChoice);
  ASSERT_EQ(Choice::counts.size(), 1u);
  EXPECT_GE(Choice::counts[0], 1);
  EXPECT_LE(Choice::counts[0], 4);
  Choice::answer = Choice::counts[0];  // one past the last
  EXPECT_EQ(QZMID_AddJourneyPoint(3, &waypoint), kMidJourneyNoChoice);
  tagQPOI* points = nullptr;
  QZMID_GetJourneyPoint(&points);
  EXPECT_EQ(points[3].x, 0) << "a refused choice changes nothing";
  Choice::answer = 0;
  EXPECT_EQ(QZMID_AddJourneyPoint(3, &waypoint), 0);
  EXPECT_EQ(points[3].x, waypoint.x);
}

TEST_F(JourneyTest, BindRoadCompactsTheWaypoints) {
  const tagQPOI start = Poi(kStartX, kStartY), a = Poi(116.30, 39.94), b = Poi(116.32, 39.94);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(2, &a), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(4, &b), 0);
  MidJourneyStore* store = nullptr;
  QZMID_GetJourneyBindRoadInfo(&store, nullptr);
  const tagMEKBINDROAD roadA = store->roads[2], roadB = store->roads[4];
  ASSERT_EQ(QZMID_BindRoad(), 0);
  EXPECT_EQ(store->points[1].x, a.x);
  EXPECT_EQ(store->points[2].x, b.x);
  EXPECT_EQ(store->points[3].x, 0);
  EXPECT_EQ(store->points[4].x, 0);
  EXPECT_EQ(store->roads[1].roadId, roadA.roadId);
  EXPECT_EQ(store->roads[2].roadId, roadB.roadId);
  EXPECT_EQ(store->roads[4].meshNo, 0);
}

TEST_F(JourneyTest, RoutesArePlannedAndHeldByTheSlots) {
  const tagQPOI start = Poi(kStartX, kStartY), end = Poi(kEndX, kEndY);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
  int route = 0, count = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  EXPECT_GT(route, 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(QZMID_AddGuideRoute(route), 0) << "the slots own the route";

  int again = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &again, &count, 0), 0);
  EXPECT_EQ(QZMID_AddGuideRoute(again), 0);
  EXPECT_NE(again, route);

  int listed[6] = {};
  int listedCount = 0;
  ASSERT_EQ(QZMID_GetGuideRouteList(listed, 6, &listedCount), 0);
  EXPECT_EQ(listedCount, 2);
  EXPECT_EQ(listed[0], route);
  EXPECT_EQ(listed[1], again);
  EXPECT_EQ(QZMID_GetGuideRouteList(listed, 0, &listedCount), kMidBadArgument);
  EXPECT_EQ(QZMID_SelectRoute(4), kMidBadArgument);
}

// Guidance started from a kept route's handle, the route kept for the
// screen, the junction view closed, and no waypoint missed; unknown handles
// and missing arguments refused.
TEST_F(JourneyTest, StartGuideRunsOnAKeptRoute) {
  const int route = PlanCityRoute();  // kept in a slot
  ASSERT_GT(route, 0);
  EXPECT_EQ(QZMID_StartGuide(route + 1), kMidEngineFailed) << "a handle naming nothing";
  EXPECT_EQ(QZMID_GetManeuverInfo(nullptr), kMidEngineFailed) << "not guiding";
  EXPECT_EQ(QZMID_SelectGuideRoute(route), 0);
  ASSERT_EQ(QZMID_StartGuide(route), 0);
  EXPECT_EQ(QZMID_GetManeuverInfo(nullptr), 0) << "guiding";
  tagQPOI* journey = nullptr;
  ASSERT_EQ(QZMID_GetCurrentJourneyPoint(&journey), 0);
  EXPECT_EQ(journey[kMidJourneyDestination].x, Deg(kEndX)) << "the route's own journey";
  EXPECT_EQ(QZMID_CloseZoomView(), 0);
  int missed = -7;
  EXPECT_EQ(QZMID_GetLastMissedWaypoint(&missed), kMidEngineFailed) << "no waypoint missed";
  EXPECT_EQ(missed, -7);
  EXPECT_EQ(QZMID_GetLastMissedWaypoint(nullptr), kMidBadArgument);
}

// The guided route's journey as the engine holds it: each slot it holds is
// shown (display flag 0) with the road its point was bound to, the others
// hidden and empty; nothing is handed out while nothing is guided.
TEST_F(JourneyTest, TheGuidedJourneyShowsTheEnginesDestinations) {
  tagQPOI* points = nullptr;
  MidJourneyRoadInfo* infos = nullptr;
  EXPECT_EQ(QZMID_GetCurJourneyRoadInfo(&points, &infos), kMidNoResult) << "not guiding";
  EXPECT_EQ(points, nullptr);
  EXPECT_EQ(infos, nullptr);

  constexpr int32_t kWaypoint = 2;
  const tagQPOI waypoint = Poi(116.31, 39.97);
  ASSERT_EQ(QZMID_AddJourneyPoint(kWaypoint, &waypoint), 0);
  PlanCityRoute(true);
  MidJourneyStore* store = nullptr;
  MidJourneyRoadInfo* bound = nullptr;
  ASSERT_EQ(QZMID_GetJourneyBindRoadInfo(&store, &bound), 0);
  ASSERT_EQ(QZMID_GetCurJourneyRoadInfo(&points, &infos), 0);
  ASSERT_NE(points, nullptr);
  ASSERT_NE(infos, nullptr);
  const std::vector<double> heldX = {kStartX, 116.31, kEndX};
  std::vector<double> shownX;
  for (int32_t slot = 0; slot < kMidJourneySlots; ++slot) {
    SCOPED_TRACE(slot);
    const bool held = slot == kMidJourneyStart || slot == kWaypoint || slot == kMidJourneyDestination;
    EXPECT_EQ(MidJourney_DisplayFlag(points[slot]), held ? 0 : 1);
    // The road the point was bound to: its mesh, road, point and name (the
    // engine marks its own copy's side flag).
    const MidJourneyRoadInfo expected = held ? bound[slot] : MidJourneyRoadInfo{};
    for (const int word : {0, 1, 7, 8}) EXPECT_EQ(infos[slot].words[word], expected.words[word]) << word;
    EXPECT_STREQ(infos[slot].name, expected.name);
    if (held) {
      shownX.push_back(points[slot].x / 1e6);
    } else {
      EXPECT_EQ(std::memcmp(&infos[slot], &expected, sizeof expected), 0) << "an empty entry";
    }
  }
  ASSERT_EQ(shownX.size(), heldX.size());
  for (size_t i = 0; i < heldX.size(); ++i) EXPECT_NEAR(shownX[i], heldX[i], 1e-6) << i;
  EXPECT_EQ(QZMID_GetCurJourneyRoadInfo(nullptr, nullptr), 0) << "the lists are refreshed without being handed out";
}

// The engine's refusals as the exports answer them, for a first calculation
// and a recalculation; no route is handed out.
TEST_F(JourneyTest, EngineRefusalsMapToTheExportsAnswers) {
  struct Case {
    intptr_t engine;
    int start, again;
  };
  const Case cases[] = {{-1, 15, 15}, {-2, 17, 17}, {-3, 18, 18}, {-4, 3, 3},
                        {-5, 0, 0},   {-6, 3, 0},   {0, 6, 6},    {-7, -1, -1}};
  guidetest::g_scriptPlan = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    guidetest::g_planAnswer = c.engine;
    int route = -1, count = -1;
    EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), c.start);
    EXPECT_EQ(route, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(MidJourney_IsRecalculated(), 0);
    route = -1;
    EXPECT_EQ(QZMID_RouteRecalculate(&route), c.again);
    EXPECT_EQ(route, 0);
    EXPECT_EQ(MidJourney_IsRecalculated(), 1);
  }
  guidetest::g_scriptPlan = false;
}

// The cities between the journey's points (the route tables' "roucity.dat")
// whose map data is missing: a city the POI index does not know is
// collected, the journey's own city, whose data is there, is not.
TEST_F(JourneyTest, CitiesMissingTheirDataAlongTheJourney) {
  constexpr uint32_t kNoData = 450100;
  const tagQPOI start = Poi(kStartX, kStartY), end = Poi(kEndX, kEndY);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyStart, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &end), 0);
  const uint32_t here = static_cast<uint32_t>(MEK_GetAdmincodeEx(Deg(kStartX), Deg(kStartY), nullptr));
  ASSERT_EQ(static_cast<uint32_t>(MEK_GetAdmincodeEx(Deg(kEndX), Deg(kEndY), nullptr)), here);
  int32_t status = 0;
  ASSERT_NE(MEK_GetAdareaDataStatus(static_cast<int32_t>(here), &status), 0) << "the city has its data";
  tagQINTLIST* missing = nullptr;
  struct Case {
    std::vector<size_t> between;  // cities between the city and itself, by index
    int result;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {{{}, kMidEngineFailed, {}}, {{1}, 0, {kNoData}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    mapwriter::RouteCities cities;
    cities.codes = {here, kNoData};
    cities.between[{0, 0}] = c.between;
    mapwriter::WriteRouteCities(root_, cities);
    EXPECT_EQ(QZMID_GetRouteErrorInfo(&missing), c.result);
    if (c.result != 0) continue;
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(std::vector<int32_t>(missing->values, missing->values + missing->count), c.codes);
  }
  EXPECT_EQ(QZMID_GetRouteErrorInfo(nullptr), kMidBadArgument);
}

TEST_F(JourneyTest, AJourneyWithoutADestinationIsNoPlan) {
  const tagQPOI start = Poi(kStartX, kStartY);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  int route = 0, count = 0;
  EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), kMidEngineNoData);
  EXPECT_EQ(route, 0);
  tagQINTLIST* errors = nullptr;
  EXPECT_EQ(QZMID_GetRouteErrorInfo(&errors), kMidEngineFailed) << "no city misses its data";
  EXPECT_EQ(errors, nullptr);
}

}  // namespace

namespace {

// The direction towards a target has its true bearing in every quadrant
// (counter-clockwise from east), not only when both differences are positive.
TEST_F(JourneyTest, TheDirectionToATargetInEveryQuadrant) {
  const int32_t northUpOff = 0;
  ASSERT_EQ(MidParam_Set(kMidParamNorthUp, &northUpOff), kMidParamDone);
  const int32_t x = Deg(116.3), y = Deg(39.95), d = Deg(1.0);
  struct Case {
    int32_t dx, dy, least, most;
  };
  for (const Case& c : {Case{d, 0, 0, 0}, Case{d, d, 1, 89}, Case{0, d, 90, 90}, Case{-d, d, 91, 179},
                        Case{-d, 0, 180, 180}, Case{-d, -d, 181, 269}, Case{0, -d, 270, 270}, Case{d, -d, 271, 359}}) {
    const int32_t direction = MidGuide_CalcDirection(x, y, x + c.dx, y + c.dy);
    EXPECT_GE(direction, c.least) << c.dx << "," << c.dy;
    EXPECT_LE(direction, c.most) << c.dx << "," << c.dy;
  }
  EXPECT_EQ(MidGuide_CalcDirection(x, y, x, y), 0);

  // With the map turned (map mode not 0) at a scale level above 1, the map's
  // angle is added, the sum taken round the circle (the engine keeps levels
  // 0-2 unturned).
  constexpr int32_t kAngle = 100;
  const int32_t turned = 1;
  ASSERT_EQ(MidParam_Set(kMidParamNorthUp, &turned), kMidParamDone);
  struct Turned {
    int32_t level, dx, dy, direction;
  };
  for (const Turned& c : {Turned{5, d, 0, kAngle}, Turned{5, 0, -d, (270 + kAngle) % 360}, Turned{9, 0, d, 90 + kAngle}}) {
    ASSERT_EQ(MidParam_Set(kMidParamScaleLevel, &c.level), kMidParamDone);
    ASSERT_EQ(MEK_SetParam(4, kAngle), 1);  // after the level, whose change turns the map back
    EXPECT_EQ(MidGuide_CalcDirection(x, y, x + c.dx, y + c.dy), c.direction) << c.level << ": " << c.dx << "," << c.dy;
  }
}

}  // namespace
