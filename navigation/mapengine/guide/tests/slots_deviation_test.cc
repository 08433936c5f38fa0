// Route slots, the guidance parameters, and a drive that leaves its route:
// the deviation level rises, the deviation is confirmed against the car's
// road, the route is planned again from the car and a detour keeps the next
// roads out of a new plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "comm/geometry.h"
#include "comm/last_error.h"
#include "guide/guidance.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_route.h"
#include "route_fixture.h"
#include "route_points.h"
#include "sim/simulator.h"

namespace slots_deviation_test {

using guidetest::CityRoutes;
using guidetest::Deg;
using guidetest::RoutePtr;

class Guided : public CityRoutes {
 protected:
  void SetUp() override {
    CityRoutes::SetUp();
    ASSERT_TRUE(guide::CreateState());
  }
  void TearDown() override {
    guide::DropState();
    CityRoutes::TearDown();
  }
  guide::Guidance& G() { return *guide::State(); }
  tagMEKBINDROAD Destination() { return On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7); }
  // A route for the slots to own (they free what they hold).
  tagMEKROUTE* Owned(int kind) {
    return Plan(kind, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), Destination()}).release();
  }
  // A plan from a journey with the request's option and avoid records.
  RoutePtr PlanWith(std::vector<tagMEKBINDROAD> journey, int32_t option, std::vector<tagMEKAVOIDINFO> avoid) {
    ROUTE_SetParam(guidetest::kPlanKindParam, 3);
    tagMEKROUTEREQUEST request{};
    request.journeyCount = static_cast<int32_t>(journey.size());
    request.journey = journey.data();
    request.option = option;
    request.avoid = avoid.data();
    request.avoidCount = static_cast<int32_t>(avoid.size());
    const intptr_t r = MEK_GetRoutePlan(&request);
    return RoutePtr(r > 0 ? reinterpret_cast<tagMEKROUTE*>(r) : nullptr);
  }
  const mapwriter::CityRoad& FirstStreet() { return Road(116.29, 39.85, 116.29, 39.88); }
  static tagMEKGPSPOINT At50KmH() {
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    return gps;
  }
  // Guides `route`, planned up the first street, and matches a first fix on
  // the street a fifth of the way up with the given heading: that fix.
  tagMEKLOCINFO StartUpTheFirstStreet(RoutePtr* route, int32_t heading) {
    *route = Plan(3, {On(FirstStreet(), 0, 0.05), Destination()});
    tagMEKLOCINFO loc{};
    if (*route == nullptr || MEK_StartGuide(route->get()) != 1) {
      ADD_FAILURE() << "not guiding";
      return loc;
    }
    const tagMEKBINDROAD start = On(FirstStreet(), 0, 0.2);
    loc.x = start.x;
    loc.y = start.y;
    loc.heading = heading;
    const tagMEKGPSPOINT gps = At50KmH();
    EXPECT_EQ(MEK_GUIDE_SetLocInfo(&loc, &gps), 1);
    return loc;
  }
  // The fix 40 m further north, `metres` east of the street.
  static void NorthThenEast(tagMEKLOCINFO* loc, int32_t streetX, int32_t metres) {
    loc->y += 360;
    loc->x = streetX + static_cast<int32_t>(metres / 0.0852077);
  }
  static std::set<int32_t> RoadsOf(const tagMEKROUTE& r) {
    std::set<int32_t> roads;
    for (int32_t i = 0; i < r.pointCount; ++i) roads.insert(r.points[i].guideRoadNo);
    return roads;
  }
};

TEST_F(Guided, SlotsHoldSixRoutesMoveUpAndSwitchByKind) {
  guide::Guidance& g = G();
  std::vector<tagMEKROUTE*> routes;
  for (int kind : {0, 1, 2, 3, 3, 3}) routes.push_back(Owned(kind));
  for (tagMEKROUTE* r : routes) ASSERT_EQ(g.AddRoute(r), 1);
  EXPECT_EQ(g.AddRoute(routes[0]), 1);  // held already
  RoutePtr seventh(Owned(4));
  EXPECT_EQ(g.AddRoute(seventh.get()), 0);
  tagMEKROUTE* list[8] = {};
  ASSERT_EQ(g.RouteList(list, 8), 6);
  EXPECT_TRUE(std::equal(routes.begin(), routes.end(), list));
  EXPECT_EQ(g.RouteList(list, 0), 0);

  // Removing slot 2 moves the later ones up; deleting frees.
  EXPECT_EQ(g.RemoveRoute(routes[2], false), 1);
  ASSERT_EQ(g.RouteList(list, 8), 5);
  EXPECT_EQ(list[2], routes[3]);
  EXPECT_EQ(list[4], routes[5]);
  GUIDE_FreeRoute(routes[2]);
  EXPECT_EQ(g.RemoveRoute(routes[2], true), 0);  // no longer held
  EXPECT_EQ(g.RemoveRoute(routes[5], true), 1);

  // Guiding the kind-1 route; switching (through the export) to its own kind
  // changes nothing, to kind 3 guides the first kind-3 route; kind 2 is gone.
  ASSERT_EQ(g.StartGuide(routes[1]), 1);
  EXPECT_EQ(g.RemoveRoute(routes[1], false), 0);  // current
  EXPECT_EQ(g.ClearRoutes(), 0);                  // while guiding
  EXPECT_EQ(g.RouteList(list, 8), 4);
  EXPECT_EQ(MEK_ChangeSelRoute(1), 1);
  EXPECT_EQ(g.Current(), routes[1]);
  EXPECT_EQ(MEK_ChangeSelRoute(3), 1);
  EXPECT_EQ(g.Current(), routes[3]);
  EXPECT_EQ(MEK_ChangeSelRoute(2), 0);
  EXPECT_EQ(MEK_ChangeSelRoute(4), 0);
  // Confirming keeps the current route alone, in slot 0.
  EXPECT_EQ(g.ConfirmCurrent(), 1);
  ASSERT_EQ(g.RouteList(list, 8), 1);
  EXPECT_EQ(list[0], routes[3]);
  EXPECT_EQ(g.StopGuide(), routes[3]);
  EXPECT_EQ(g.ClearRoutes(), 1);
  EXPECT_EQ(g.RouteList(list, 8), 0);
  // Without the guidance module there is nothing to switch.
  guide::DropState();
  EXPECT_EQ(MEK_ChangeSelRoute(3), 0);
  ASSERT_TRUE(guide::CreateState());
}

// Guiding switched off through its parameter (id 20, value 0) stops
// guidance and frees every slot route, the guided one among them (the
// leak check would tell a route left behind).
// A host hands a route without points while guiding another: refused, and
// nothing reads the old route's progress against it.
TEST_F(Guided, ARouteWithoutPointsLeavesNoProgressBehind) {
  RoutePtr route;
  tagMEKLOCINFO loc = StartUpTheFirstStreet(&route, 0);
  int32_t distance = 0, angle = 0;
  ASSERT_EQ(MEK_GetStartDirection(&distance, &angle), 1) << "the planned route has its progress";
  tagMEKROUTE empty{};
  EXPECT_EQ(MEK_StartGuide(&empty), 0);
  EXPECT_EQ(MEK_GetStartDirection(&distance, &angle), 0);
  empty.pointCount = 3;  // a count without points
  EXPECT_EQ(MEK_StartGuide(&empty), 0);
  EXPECT_EQ(MEK_GetStartDirection(&distance, &angle), 0);
  tagMEKSIGNPOST posts[8];
  EXPECT_EQ(MEK_GetSignPost(posts, 8, 0), 0);
  NorthThenEast(&loc, loc.x, 0);
  const tagMEKGPSPOINT gps = At50KmH();
  MEK_GUIDE_SetLocInfo(&loc, &gps);
  EXPECT_EQ(MEK_GetStartDirection(&distance, &angle), 0);
  MEK_StopGuide();
}

TEST_F(Guided, GuidingSwitchedOffFreesTheSlotRoutes) {
  guide::Guidance& g = G();
  std::vector<tagMEKROUTE*> routes;
  for (int kind : {0, 3}) routes.push_back(Owned(kind));
  for (tagMEKROUTE* r : routes) ASSERT_EQ(g.AddRoute(r), 1);
  ASSERT_EQ(g.StartGuide(routes[1]), 1);
  EXPECT_EQ(g.GetParam(guide::kParamGuiding), 1);
  // A non-zero value changes nothing: still guiding, both routes kept.
  tagMEKROUTE* kept[8] = {};
  EXPECT_EQ(g.SetParam(guide::kParamGuiding, 5), 1);
  EXPECT_EQ(g.GetParam(guide::kParamGuiding), 1);
  EXPECT_EQ(g.Current(), routes[1]);
  EXPECT_EQ(g.RouteList(kept, 8), 2);
  EXPECT_EQ(g.SetParam(guide::kParamGuiding, 0), 1);
  EXPECT_EQ(g.GetParam(guide::kParamGuiding), 0);
  EXPECT_EQ(g.Current(), nullptr);
  tagMEKROUTE* list[8] = {};
  EXPECT_EQ(g.RouteList(list, 8), 0);
}

TEST_F(Guided, ParametersKeepTheirRules) {
  guide::Guidance& g = G();
  struct Case {
    uint32_t id;
    intptr_t set, read;
  };
  const Case cases[] = {
      {80, 0, 510}, {80, 1, 1},          // 80 to 84 keep their value unless above 0
      {84, -3, 80}, {22, 100, 100},      // speed limits are 16-bit
      {34, 1, 0},   {39, 16, 0},         // no reading
      {20, 1, 0},                        // a non-zero value changes nothing
      {45, 0x1FF, 0xFF},                 // a byte
      {1, 640 | 480 << 16, 640 | 480 << 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.SetParam(c.id, c.set), 1) << c.id;
    EXPECT_EQ(g.GetParam(c.id), c.read) << c.id;
  }
  EXPECT_EQ(g.SetParam(35, 1), 0);
  EXPECT_STREQ(g.Texts().Text(guide::kTextDestination), "Destination");  // language 1 took effect

  tagMEKDEVIATEPARAM p{5, 30, 40, 15, 5, 200};  // word 1 below word 2
  EXPECT_EQ(g.SetDeviateParam(&p), 0);
  EXPECT_EQ(g.Params().deviate.wideMatchScore, 300);
  p.wideMatchScore = 40;
  EXPECT_EQ(g.SetDeviateParam(&p), 1);
  EXPECT_EQ(g.Params().deviate.dueLevel, 5);
  EXPECT_EQ(g.SetDeviateParam(nullptr), 0);
}

// Statistics from the car: to the waypoint still to come, then to the
// destination; the route's own words ahead refreshed on request; the slots'
// records side by side.
TEST_F(Guided, StatisticsFromTheCarToTheNextWaypointAndOn) {
  guide::Guidance& g = G();
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  RoutePtr r = Plan(3, {On(north, 0, 0.5), On(east, 0, 0.5, 0, 300), Destination()});
  ASSERT_NE(r, nullptr);
  const int32_t join = r->joinPoint[1];
  ASSERT_GE(join, 1);
  int32_t toWaypoint = 0;
  for (int32_t i = 0; i <= join; ++i) toWaypoint += r->points[i].length;

  tagMEKPATHSTATISTIC s{};
  EXPECT_EQ(g.GetPathStatisticInfo(nullptr, &s, 0), 0);  // nothing guided
  EXPECT_EQ(g.GetPathStatisticInfo(r.get(), &s, 0), 2);   // from the start: journey record 1 is next
  EXPECT_EQ(s.length, toWaypoint);
  EXPECT_EQ(s.ahead[0], toWaypoint);

  ASSERT_EQ(g.StartGuide(r.get()), 1);
  // The car 500 m up the first road.
  const tagMEKGUIDEPOINT& first = r->points[0];
  tagMEKLOCINFO loc{};
  loc.x = first.shape[0];
  loc.y = first.shape[1] + 4500;
  loc.heading = 90;
  ASSERT_EQ(g.SetLocInfo(&loc, nullptr), 1);
  const int32_t driven = g.Progress().driven;
  EXPECT_NEAR(driven, 500, 3);
  EXPECT_EQ(g.GetPathStatisticInfo(nullptr, &s, 0), 2);
  EXPECT_EQ(s.length, toWaypoint);
  EXPECT_EQ(s.ahead[0], toWaypoint - driven);
  EXPECT_EQ(s.ahead[6], s.classLength[4] - driven);  // class 18 roads
  EXPECT_EQ(g.GetPathStatisticInfo(nullptr, &s, 1), 1);
  EXPECT_EQ(s.ahead[0], r->statistic.length - driven);
  EXPECT_EQ(r->statistic.ahead[0], s.ahead[0]);

  // Past the waypoint the destination is next.
  const tagMEKGUIDEPOINT& after = r->points[join + 1];
  loc.x = after.shape[0] + 1000;
  loc.y = after.shape[1];
  loc.heading = 0;
  ASSERT_EQ(g.SetLocInfo(&loc, nullptr), 1);
  ASSERT_GT(g.Progress().currentPoint, join);
  EXPECT_EQ(g.GetPathStatisticInfo(nullptr, &s, 0), r->journeyCount);
  EXPECT_EQ(s.length, r->statistic.length);
  g.StopGuide();
  // A passed waypoint's record is cleared; with the destination's cleared too
  // no record is left to measure to.
  r->journey[1].x = 0;
  EXPECT_EQ(g.GetPathStatisticInfo(r.get(), &s, 0), r->journeyCount);
  r->journey[r->journeyCount - 1].x = 0;
  EXPECT_EQ(g.GetPathStatisticInfo(r.get(), &s, 0), 0);

  tagMEKPATHSTATISTIC six[6];
  EXPECT_EQ(g.GetMultPathStatisticInfo(six), 0);
  tagMEKROUTE* held = Owned(3);
  ASSERT_EQ(g.AddRoute(held), 1);
  EXPECT_EQ(g.GetMultPathStatisticInfo(six), 1);
  EXPECT_EQ(six[0].length, held->statistic.length);
  EXPECT_EQ(six[1].length, 0);
}

// The notice the car hears of is the one its point links to: a notice ahead
// of the next maneuver, never one beyond it.
TEST_F(Guided, TheNoticeAheadIsTheOneBeforeTheNextManeuver) {
  guide::Guidance& g = G();
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  RoutePtr r = Plan(3, {On(north, 0, 0.5), On(east, 0, 0.5), Destination()});
  ASSERT_NE(r, nullptr);
  const int32_t turn = r->points[0].nextManeuver;
  ASSERT_GE(turn, 0);
  ASSERT_LT(turn + 1, r->pointCount);
  constexpr int8_t kNoticeCode = 10;
  r->points[turn + 1].maneuver = kNoticeCode;  // a notice past the turn
  guide::LinkManeuvers(r.get(), false);
  ASSERT_TRUE(g.IsNoticePoint(r->points[turn + 1]));

  ASSERT_EQ(g.StartGuide(r.get()), 1);
  tagMEKLOCINFO loc{};
  loc.x = r->points[0].shape[0];
  loc.y = r->points[0].shape[1] + 900;
  loc.heading = 90;
  ASSERT_EQ(g.SetLocInfo(&loc, nullptr), 1);
  ASSERT_EQ(g.Progress().currentPoint, 0);
  EXPECT_EQ(g.Progress().noticePoint, -1);
  EXPECT_EQ(g.Progress().noticeDistance, 0);
  g.StopGuide();

  // Once past the turn, the car's own road ends in that notice.
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  const tagMEKGUIDEPOINT& past = r->points[turn + 1];
  loc.x = past.shape[0] + 900;
  loc.y = past.shape[1];
  loc.heading = 0;
  ASSERT_EQ(g.SetLocInfo(&loc, nullptr), 1);
  ASSERT_EQ(g.Progress().currentPoint, turn + 1);
  EXPECT_EQ(g.Progress().noticePoint, turn + 1);
  EXPECT_GT(g.Progress().noticeDistance, 0);
  g.StopGuide();
}

// Maneuver, prompt and notice points by code; the highway lane rule
// (parameter 71) turns lane codes on classes 10 and 11 into maneuvers.
TEST_F(Guided, PointKindsAndTheHighwayLaneRule) {
  guide::Guidance& g = G();
  struct Case {
    int8_t code, roadClass;
    bool laneRule, maneuver, prompt, notice;
  };
  const Case cases[] = {
      {21, 12, false, true, false, false}, {22, 12, false, true, true, false},  {92, 12, false, true, true, false},
      {93, 12, false, false, false, false}, {5, 12, false, false, false, true},  {20, 12, false, false, false, true},
      {7, 10, false, false, false, true},   {7, 10, true, true, true, false},    {16, 11, true, true, true, false},
      {7, 12, true, false, false, true},    {9, 10, true, false, false, true},
  };
  for (const Case& c : cases) {
    tagMEKGUIDEPOINT p{};
    p.maneuver = c.code;
    p.roadClass = c.roadClass;
    g.SetParam(guide::kParamHighwayLanes, c.laneRule ? 1 : 0);
    EXPECT_EQ(g.IsManeuverPoint(p), c.maneuver) << int(c.code) << " class " << int(c.roadClass);
    EXPECT_EQ(g.IsPromptPoint(p), c.prompt) << int(c.code) << " class " << int(c.roadClass);
    EXPECT_EQ(g.IsNoticePoint(p), c.notice) << int(c.code) << " class " << int(c.roadClass);
  }
}

// Fixes 40 m apart up the first street, each the given distance east of
// it, heading north. A fix farther off than its level's radius raises the
// level (the radius becoming 5 m beyond it); one nearer again, but still
// 40 m or more off, lowers a level above 2 by one. So drifting away asks
// for the deviation check at level 4; coming nearer once on the way puts
// it off until the car has drifted two levels up again.
TEST_F(Guided, ADriftingCarReachesTheDeviationCheckLaterWhenItComesNearer) {
  struct Case {
    const char* name;
    std::vector<int32_t> east;  // metres
    int due;
  };
  const Case cases[] = {{"drifting away", {100, 150, 200, 250}, 1},
                        {"nearer once on the way", {100, 150, 200, 60, 250}, 0},
                        {"nearer once, then away twice", {100, 150, 200, 60, 150, 200}, 1}};
  const tagMEKGPSPOINT gps = At50KmH();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutePtr route;
    tagMEKLOCINFO loc = StartUpTheFirstStreet(&route, 90);  // north, in the whole degrees guidance reads
    const int32_t streetX = loc.x;
    EXPECT_EQ(MEK_IsNeedToCheckDeviate(), 0);
    for (const int32_t metres : c.east) {
      NorthThenEast(&loc, streetX, metres);
      MEK_GUIDE_SetLocInfo(&loc, &gps);
    }
    EXPECT_EQ(MEK_IsNeedToCheckDeviate(), c.due);
    MEK_StopGuide();
  }
}

// Fixes that match nothing: 40 m apart up the first street, each the given
// distance east of it, heading north. With the on-route and wide-match
// scores at 11 none of them is taken, and each moves the level by its score
// d (the metres to the street + 1, the penalty of driving along it): farther than the far score raises the level to 3
// (one more from above 1) with a 100 m radius; farther than the level's
// radius, or one miss more than allowed, raises it by one with a radius of
// the margin + d; nearer than the radius by more than the margin lowers a
// level above 2 by one, that level's radius becoming the margin + d.
TEST_F(Guided, UnmatchedFixesMoveTheDeviationLevel) {
  struct Case {
    const char* name;
    int32_t misses, far;  // deviation words 3 and 5
    std::vector<int32_t> east;
    int32_t level, radius;  // radius 0: the margin + the last fix's score
  };
  const Case cases[] = {
      {"far off", 15, 30, {40}, 3, 100},
      {"far off again", 15, 30, {40, 40}, 4, 100},
      {"far off at the highest level", 15, 30, {40, 40, 40, 40}, 5, 100},
      {"beyond the level 0 radius", 15, 1000, {40}, 1, 0},
      {"beyond the raised radius", 15, 1000, {40, 60}, 2, 0},
      {"within the radius by the margin or less", 15, 1000, {40, 60, 60}, 2, 0},
      {"third miss within the radius, two allowed", 2, 1000, {20, 20, 20}, 1, 0},
      {"second miss within the radius, two allowed", 2, 1000, {20, 20}, 0, 25},
      {"nearer after far off: lowered", 15, 30, {40, 25}, 2, 0},
      {"nearer at level 2: kept, radius narrowed", 15, 1000, {40, 60, 30}, 2, 0},
  };
  const tagMEKGPSPOINT gps = At50KmH();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tagMEKDEVIATEPARAM dev{5, 11, 11, c.misses, 5, c.far};
    ASSERT_EQ(MEK_SetDeviateParam(&dev), 1);
    RoutePtr route;
    tagMEKLOCINFO loc = StartUpTheFirstStreet(&route, 90);  // north, in the whole degrees guidance reads
    const int32_t streetX = loc.x;
    ASSERT_EQ(G().Progress().level, 0);
    for (const int32_t metres : c.east) {
      NorthThenEast(&loc, streetX, metres);
      EXPECT_EQ(MEK_GUIDE_SetLocInfo(&loc, &gps), 0);
    }
    const int32_t lastScore = COMM_CalcDistance(loc.x, loc.y, streetX, loc.y) + 1;
    EXPECT_EQ(G().Progress().level, c.level);
    EXPECT_EQ(G().Progress().radius[static_cast<size_t>(c.level)], c.radius != 0 ? c.radius : dev.radiusMargin + lastScore);
    EXPECT_EQ(MEK_IsNeedToCheckDeviate(), c.level >= 5 ? 1 : 0);
    MEK_StopGuide();
  }
}

TEST_F(Guided, LeavingTheRouteIsConfirmedAndPlannedAgainAroundADetour) {
  guide::Guidance& g = G();
  RoutePtr route = Plan(3, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), Destination()});
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(g.StartGuide(route.get()), 1);
  // Drive to 60 m before the right turn at (116.29, 39.88).
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 2);
  car.Start(route->points, route->pointCount);
  tagMEKLOCINFO loc{};
  for (int i = 0; i < 500 && loc.y < Deg(39.88) - 540; ++i) {
    ASSERT_EQ(car.Step(&loc), 1);
    EXPECT_EQ(g.SetLocInfo(&loc, nullptr), 1);
  }
  EXPECT_EQ(g.IsNeedToCheckDeviate(), 0);
  // Straight on past the corner: the fixes stop matching and the level rises.
  int fixes = 0;
  while (g.IsNeedToCheckDeviate() == 0 && fixes < 40) {
    loc.y += 360;  // 40 m north
    loc.heading = 90;
    g.SetLocInfo(&loc, nullptr);
    ++fixes;
  }
  EXPECT_EQ(g.IsNeedToCheckDeviate(), 1);
  EXPECT_GE(fixes, 3);

  // Confirmed against the road the car is on; a far binding is refused.
  const mapwriter::CityRoad& onward = Road(116.29, 39.88, 116.29, 39.91);
  tagMEKBINDROAD car_on = On(onward, 0, double(loc.y - Deg(39.88)) / Deg(0.03));
  car_on.distance = 5;
  tagMEKBINDROAD far = car_on;
  far.distance = 90;
  COMM_SetLastError(0);
  EXPECT_EQ(g.CheckDeviate(&far), 0);
  EXPECT_EQ(COMM_GetLastError(), 0x400001Fu);
  EXPECT_EQ(g.CheckDeviate(nullptr), 0);
  EXPECT_EQ(g.CheckDeviate(&car_on), 1);
  EXPECT_EQ(g.Info().maneuver, guide::kCodeDeviating);

  // Planned again from the car (the re-route bit), guided as a re-route.
  RoutePtr again = PlanWith({car_on, Destination()}, 1, {});
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->points[0].guideRoadNo, onward.countryId);
  ASSERT_EQ(g.StartGuide(again.get()), 1);
  EXPECT_EQ(g.Progress().reRoutes, 1);
  EXPECT_EQ(g.Progress().level, 0);

  // A detour over the next roads: a new plan that avoids them takes others.
  const std::vector<tagMEKAVOIDINFO> detour = g.DetourRecords(1);
  ASSERT_EQ(detour.size(), 1u);
  const int32_t avoided = detour[0].guideRoadNo;
  EXPECT_EQ(avoided, again->points[1].guideRoadNo);
  EXPECT_EQ(g.SetDetour(1), 1);
  RoutePtr around = PlanWith({car_on, Destination()}, 1, detour);
  ASSERT_NE(around, nullptr);
  EXPECT_EQ(RoadsOf(*around).count(avoided), 0u);
  EXPECT_EQ(RoadsOf(*again).count(avoided), 1u);

  // Re-route avoidances: more than 5 km left after a re-route keep the roads
  // of the next 2 km.
  ASSERT_GT(again->statistic.ahead[0], 5000);
  EXPECT_EQ(g.PrepareRecalculate(), 1);
  ASSERT_GT(g.DetourCount(), 0);
  EXPECT_EQ(g.Detours()[0].guideRoadNo, again->points[1].guideRoadNo);
  g.StopGuide();
}

// Right after the start, a binding on the start's own road and side is no
// deviation (the car has not yet got away from the start: 0x400001D), while
// the other side of that road, or any road once confirmed, is.
TEST_F(Guided, TheStartsOwnRoadIsNoDeviationNearTheStart) {
  guide::Guidance& g = G();
  RoutePtr route = Plan(3, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), Destination()});
  ASSERT_NE(route, nullptr);
  struct Case {
    const char* what;
    bool otherSide;
    int32_t distance;
    int result;
    uint32_t error;
  };
  const Case cases[] = {
      {"the start's road and side", false, 5, 0, 0x400001Du},
      {"the start's road, the other side", true, 5, 1, 0},
      {"the start's road, bound too far", false, 90, 0, 0x400001Fu},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(g.StartGuide(route.get()), 1) << c.what;
    // One fix where the route starts.
    sim::Simulator car;
    car.Start(route->points, route->pointCount);
    tagMEKLOCINFO loc{};
    ASSERT_EQ(car.Step(&loc), 1);
    g.SetLocInfo(&loc, nullptr);
    tagMEKBINDROAD bound = route->journey[0];
    if (c.otherSide) bound.sideFlag = bound.sideFlag == 0 ? 1 : 0;
    bound.distance = c.distance;
    COMM_SetLastError(0);
    EXPECT_EQ(g.CheckDeviate(&bound), c.result) << c.what;
    EXPECT_EQ(COMM_GetLastError(), c.error) << c.what;
    EXPECT_EQ(g.Info().maneuver == guide::kCodeDeviating, c.result == 1) << c.what;
    g.StopGuide();
  }
}

// Planned again from the car with more than 5 km left, guidance keeps the
// roads just ahead as detours; planned again with 5 km or less left, it
// forgets them.
// The re-route counts and kept detours outlive a re-route, but not more
// than 10 minutes of GPS time after it (the re-route's start notes the
// time of the last fix): a fix 10 minutes on keeps them, 11 minutes on
// forgets them.
TEST_F(Guided, ReRoutesAreForgottenAfterTenMinutesOfGpsTime) {
  guide::Guidance& g = G();
  const tagMEKBINDROAD start = On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.5);
  RoutePtr route = Plan(3, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), Destination()});
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(g.StartGuide(route.get()), 1);
  tagMEKLOCINFO loc{};
  loc.x = start.x;
  loc.y = start.y;
  loc.heading = 90;  // north, in whole degrees
  auto fixAt = [&](uint8_t hour, uint8_t minute) {
    tagMEKGPSPOINT gps{};
    gps.hour = hour;
    gps.minute = minute;
    gps.speedKmh = 50;
    EXPECT_EQ(MEK_GUIDE_SetLocInfo(&loc, &gps), 1);
  };
  fixAt(9, 55);
  RoutePtr again = PlanWith({start, Destination()}, 1, {});
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(g.StartGuide(again.get()), 1);
  EXPECT_EQ(g.PrepareRecalculate(), 1);
  ASSERT_EQ(g.Progress().reRoutes, 1);
  ASSERT_GT(g.DetourCount(), 0);
  fixAt(10, 5);
  EXPECT_EQ(g.Progress().reRoutes, 1) << "10 minutes on";
  EXPECT_GT(g.DetourCount(), 0);
  fixAt(10, 6);
  EXPECT_EQ(g.Progress().reRoutes, 0) << "11 minutes on";
  EXPECT_EQ(g.DetourCount(), 0);
  g.StopGuide();
}

TEST_F(Guided, AReRouteWithinFiveKilometresForgetsItsDetours) {
  guide::Guidance& g = G();
  RoutePtr route = Plan(3, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), Destination()});
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(g.StartGuide(route.get()), 1);
  RoutePtr far = PlanWith({On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.5), Destination()}, 1, {});
  ASSERT_NE(far, nullptr);
  ASSERT_GT(far->statistic.ahead[0], 5000);
  ASSERT_EQ(g.StartGuide(far.get()), 1);
  EXPECT_EQ(g.PrepareRecalculate(), 1);
  EXPECT_GT(g.DetourCount(), 0);
  RoutePtr near = PlanWith({On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.2), Destination()}, 1, {});
  ASSERT_NE(near, nullptr);
  ASSERT_LE(near->statistic.ahead[0], 5000);
  ASSERT_EQ(g.StartGuide(near.get()), 1);
  EXPECT_EQ(g.Progress().reRoutes, 2);
  EXPECT_GT(g.DetourCount(), 0);  // kept until the next plan is prepared
  EXPECT_EQ(g.PrepareRecalculate(), 1);
  EXPECT_EQ(g.DetourCount(), 0);
  g.StopGuide();
}

}  // namespace slots_deviation_test
