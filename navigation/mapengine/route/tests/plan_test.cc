// The plan entry on the synthetic city: journey points through the legs,
// the plan handed to guidance, the result codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comm/geometry.h"
#include "comm/last_error.h"
#include "mapengine/mapengine_route.h"
#include "guide/route_object.h"
#include "mapwriter/guide_data.h"
#include "failalloc/failalloc.h"
#include "mektest/recorder.h"
#include "modules/route.h"
#include "route/errors.h"
#include "route/plan.h"
#include "route/road_services.h"
#include "mapengine/mapengine_map.h"
#include "modules/map.h"
#include "route_fixture.h"

namespace plan_test {

using mapwriter::CityRoad;
using mapwriter::Point;
using routetest::Deg;
using routetest::RoadBetween;

Point At(double x, double y) { return {Deg(x), Deg(y)}; }

using routetest::Bound;

// A set point the search never sees (kind 5 and the checks before it).
tagMEKBINDROAD Unbound(int32_t x, int32_t y) {
  tagMEKBINDROAD b{};
  b.x = x;
  b.y = y;
  return b;
}

struct RouteFree {
  void operator()(tagMEKROUTE* r) const { GUIDE_FreeRoute(r); }
};
using RoutePtr = std::unique_ptr<tagMEKROUTE, RouteFree>;

class PlanEntry : public ::testing::Test {
 protected:
  void SetUp() override { mektest::Reset(); }
  void TearDown() override { ROUTE_Release(); }
  void Write(const mapwriter::RouteLinkAdjust& adjust = {}) {
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder, adjust);
    mapwriter::WriteRouteNetwork(root_, plan_, routetest::kBias);
    mapwriter::WriteNetworkGuideData(root_, maps_, plan_);
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
  }
  intptr_t Plan(int kind, std::vector<tagMEKBINDROAD> journey, uint8_t option = 0) {
    ROUTE_SetParam(route::kParamPlanKind, kind);
    tagMEKROUTEREQUEST request{};
    request.journeyCount = static_cast<int32_t>(journey.size());
    request.journey = journey.data();
    request.option = option;
    return MEK_GetRoutePlan(&request);
  }
  // A plan that must give a route object.
  RoutePtr PlanOk(int kind, const std::vector<tagMEKBINDROAD>& journey) {
    const intptr_t r = Plan(kind, journey);
    EXPECT_GT(r, 0) << "kind " << kind << ", last error " << std::hex << COMM_GetLastError();
    return RoutePtr(r > 0 ? reinterpret_cast<tagMEKROUTE*>(r) : nullptr);
  }
  static std::vector<routetest::DrivenLink> Driven(const tagMEKROUTE& route) { return routetest::RouteDriven(route); }
  static std::set<uint32_t> Ids(const tagMEKROUTE& route) {
    std::set<uint32_t> ids;
    for (const routetest::DrivenLink& d : Driven(route)) ids.insert(d.id);
    return ids;
  }
  const CityRoad& Road(double x1, double y1, double x2, double y2) const {
    return RoadBetween(maps_, At(x1, y1), At(x2, y2));
  }
  // A journey record bound to the node where `road` ends (kind 1, its node
  // position read from the written route block), placed at the first point
  // of `next`, the road that leaves the node.
  tagMEKBINDROAD BoundToNodeAfter(const CityRoad& road, const CityRoad& next) const {
    route::RouteFiles files;
    EXPECT_TRUE(files.Open(root_.path(), routetest::kBias));
    std::vector<route::RouteMesh> meshes;
    size_t found = 0;
    if (files.LoadBlock(0, road.mesh, false, &meshes, &found) == 0) {
      ADD_FAILURE() << "no route block for mesh " << road.mesh;
      return {};
    }
    tagMEKBINDROAD atNode = Bound(road, 0, 100);
    atNode.bindKind = 1;
    atNode.nodePosition = static_cast<int32_t>(meshes[found].LinkAt(road.roadId).toNode);
    atNode.x = next.points.front().x;
    atNode.y = next.points.front().y;
    return atNode;
  }

  // The corner at 116.29 E, 39.88 N: the street from the south ends there,
  // one leaves north and one east; atNode is bound to that node.
  struct NodeCorner {
    const CityRoad& north;
    const CityRoad& east;
    tagMEKBINDROAD atNode;
  };
  NodeCorner CornerAtNode() const {
    const CityRoad& south = Road(116.29, 39.85, 116.29, 39.88);
    const CityRoad& north = Road(116.29, 39.88, 116.29, 39.91);
    return {north, Road(116.29, 39.88, 116.33, 39.88), BoundToNodeAfter(south, north)};
  }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::DataRoot root_;
  mapwriter::RouteNetworkPlan plan_;
};

// Each plan kind over the scenario the writer's roads are laid out for: the
// highway (class 0) taken by kinds 0-2 and left by 3 and 4; the flag-T
// diagonal left by kind 2.
TEST_F(PlanEntry, EachKindDrivesTheLinksItsScenarioExpects) {
  std::set<uint32_t> highway, flagT;
  Write([&](const CityRoad& road, mapwriter::RouteLink& link) {
    if (road.roadClass == 0) highway.insert(link.id);
    if (road.flagByte & 0x80) {
      link.flags |= 0x04;
      flagT.insert(link.id);
    }
  });
  auto meets = [&](const tagMEKROUTE& route, const std::set<uint32_t>& ids) {
    for (uint32_t id : Ids(route)) {
      if (ids.count(id)) return true;
    }
    return false;
  };
  const routetest::DrivableCheck drivable(plan_);
  const CityRoad& east = Road(116.45, 39.85, 116.45, 39.88);
  const CityRoad& west = Road(116.29, 39.85, 116.29, 39.88);
  for (int kind : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    RoutePtr route = PlanOk(kind, {Bound(east, 1, 1500), Bound(west, 0, 1500)});
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->planKind, kind);
    const std::vector<routetest::DrivenLink> driven = Driven(*route);
    ASSERT_FALSE(driven.empty());
    EXPECT_EQ(driven.front().id, static_cast<uint32_t>(east.countryId));
    EXPECT_EQ(driven.back().id, static_cast<uint32_t>(west.countryId));
    EXPECT_EQ(meets(*route, highway), kind <= 2);
    drivable.Expect(driven);
    // The destination slot says what was driven onto it.
    const tagMEKBINDROAD& end = route->journey[6];
    EXPECT_EQ(end.chinaRoadId, west.countryId);
    EXPECT_EQ(end.roadId, west.roadId);
    EXPECT_EQ(end.sideFlag, static_cast<int32_t>(driven.back().travel));
  }
  const CityRoad& south = Road(116.33, 39.85, 116.33, 39.88);
  const CityRoad& north = Road(116.37, 39.91, 116.37, 39.916667);
  for (int kind : {0, 2}) {
    SCOPED_TRACE("flag T, kind " + std::to_string(kind));
    RoutePtr route = PlanOk(kind, {Bound(south, 0, 1500), Bound(north, 0, 200)});
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(meets(*route, flagT), kind == 0);
  }
}

// Kind 1 seeks classes 12-15: with the diagonal and the street south from
// its far end made wide class-12 roads, eastwards along 39.88 N kind 1 goes
// up the diagonal and back down (8.1 km) rather than on through the one
// class-8 block (3.4 km); every other kind keeps to the street.
TEST_F(PlanEntry, KindOneSeeksClassesTwelveToFifteen) {
  const CityRoad& diagonal = Road(116.33, 39.88, 116.37, 39.91);
  const CityRoad& down = Road(116.37, 39.88, 116.37, 39.91);
  const CityRoad& block = Road(116.33, 39.88, 116.37, 39.88);
  constexpr uint8_t kWide = 15;
  Write([&](const CityRoad& road, mapwriter::RouteLink& link) {
    if (road.countryId == diagonal.countryId || road.countryId == down.countryId) {
      link.roadClass = 12;
      link.width = kWide;
    }
  });
  const tagMEKBINDROAD from = Bound(Road(116.29, 39.88, 116.33, 39.88), 0, 1500);
  const tagMEKBINDROAD to = Bound(Road(116.37, 39.88, 116.375, 39.88), 0, 200);  // up to the mesh border
  const std::set<uint32_t> detour = {static_cast<uint32_t>(diagonal.countryId), static_cast<uint32_t>(down.countryId)};
  const routetest::DrivableCheck drivable(plan_);
  for (int kind : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    RoutePtr route = PlanOk(kind, {from, to});
    ASSERT_NE(route, nullptr);
    const std::set<uint32_t> ids = Ids(*route);
    drivable.Expect(Driven(*route));
    if (kind == 1) {
      EXPECT_EQ(Driven(*route).size(), 4u);
      EXPECT_TRUE(std::includes(ids.begin(), ids.end(), detour.begin(), detour.end()));
      EXPECT_EQ(ids.count(static_cast<uint32_t>(block.countryId)), 0u);
    } else {
      EXPECT_EQ(Driven(*route).size(), 3u);
      EXPECT_EQ(ids.count(static_cast<uint32_t>(block.countryId)), 1u);
    }
  }
}

// Seven journey points in every searched kind: six legs chained into one
// route, each waypoint joining it once on the road its leg starts from, and
// the whole route drivable. Kind 5 goes straight through the same points.
TEST_F(PlanEntry, SevenJourneyPointsChainSixLegs) {
  Write();
  const std::vector<tagMEKBINDROAD> journey = {
      Bound(Road(116.29, 39.85, 116.29, 39.88), 0, 500),   Bound(Road(116.29, 39.88, 116.33, 39.88), 0, 1000),
      Bound(Road(116.33, 39.88, 116.33, 39.91), 0, 1000),  Bound(Road(116.33, 39.91, 116.33, 39.916667), 0, 300),
      Bound(Road(116.37, 39.91, 116.37, 39.916667), 0, 300), Bound(Road(116.41, 39.91, 116.45, 39.91), 0, 1000),
      Bound(Road(116.45, 39.94, 116.45, 39.97), 0, 1000)};
  // Bound without their country-wide ids, as a client may send them.
  std::vector<tagMEKBINDROAD> sent = journey;
  for (tagMEKBINDROAD& b : sent) b.chinaRoadId = 0;
  for (int kind : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    RoutePtr route = PlanOk(kind, sent);
    ASSERT_NE(route, nullptr);
    int waypointCodes = 0;
    for (int32_t i = 0; i < route->pointCount; ++i) waypointCodes += route->points[i].maneuver >= 86;
    EXPECT_EQ(waypointCodes, 5);
    for (size_t i = 1; i + 1 < journey.size(); ++i) {
      const int32_t join = route->joinPoint[i];
      ASSERT_GE(join, 0) << "waypoint " << i;
      ASSERT_LT(join, route->pointCount) << "waypoint " << i;
      EXPECT_EQ(route->points[join].guideRoadNo, journey[i].chinaRoadId) << "waypoint " << i;
      EXPECT_EQ(route->points[join].maneuver, static_cast<int8_t>(85 + i)) << "waypoint " << i;
    }
    const std::vector<routetest::DrivenLink> driven = Driven(*route);
    routetest::DrivableCheck(plan_).Expect(driven);
    // Every leg's end slot now names the road its leg reached, bound on the
    // road; the start keeps its record but takes the travel driven.
    const tagMEKBINDROAD* slots = route->journey;
    for (size_t i = 1; i < 7; ++i) {
      EXPECT_EQ(slots[i].chinaRoadId, journey[i].chinaRoadId) << "slot " << i;
      EXPECT_EQ(slots[i].roadId, journey[i].roadId) << "slot " << i;
      EXPECT_EQ(slots[i].bindKind, 0) << "slot " << i;
    }
    EXPECT_EQ(slots[0].roadId, journey[0].roadId);
    EXPECT_EQ(slots[0].sideFlag, static_cast<int32_t>(driven.front().travel));
  }
  RoutePtr straight = PlanOk(5, sent);
  ASSERT_NE(straight, nullptr);
  ASSERT_EQ(straight->pointCount, 6);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(straight->points[i].maneuver, 86 + i) << "point " << i;
  EXPECT_EQ(straight->points[5].maneuver, guide::kCodeDestination);
}

// A leg that cannot be searched fails the plan as a whole: the search's code
// and no route object (nothing left allocated).
TEST_F(PlanEntry, AnUnreachablePointLeavesNoRoute) {
  Write();
  const CityRoad* ring = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (r.form == 4) ring = &r;
  }
  ASSERT_NE(ring, nullptr);
  const CityRoad& a = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& b = Road(116.33, 39.85, 116.33, 39.88);
  EXPECT_EQ(Plan(3, {Bound(a, 0, 100), Bound(b, 0, 100), Bound(*ring, 0, 100)}), 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);

  // The same start and end: closer than 20 m along the road.
  EXPECT_EQ(Plan(3, {Bound(a, 0, 100), Bound(a, 0, 100)}), route::kTooClose);
  EXPECT_EQ(COMM_GetLastError(), route::kErrTooClose);

  // No guidance data to build the route object from.
  root_.Write("dbdata/idx/guideidx0.dat", {});
  EXPECT_EQ(Plan(3, {Bound(a, 0, 100), Bound(b, 0, 100)}), route::kNeighbourLoad);
  EXPECT_EQ(COMM_GetLastError(), route::kErrRouteObject);
}

// Avoid records reach the search as marks on their links; the used-avoid
// word of the kind tells that a marked link was used, until the next plan.
TEST_F(PlanEntry, AvoidRecordsMarkTheirLinks) {
  Write();
  const CityRoad& a = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& b = Road(116.33, 39.85, 116.33, 39.88);
  std::vector<tagMEKBINDROAD> journey = {Bound(a, 0, 100), Bound(b, 0, 100)};
  tagMEKAVOIDINFO avoid{};
  avoid.meshNo = a.mesh;
  avoid.roadNo = a.roadId;
  ROUTE_SetParam(route::kParamPlanKind, 3);
  tagMEKROUTEREQUEST request{};
  request.journeyCount = 2;
  request.journey = journey.data();
  request.avoid = &avoid;
  request.avoidCount = 1;
  RoutePtr avoided(reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request)));
  ASSERT_NE(avoided, nullptr);
  EXPECT_NE(MEK_HasAvoidRoad(3) & route::kUsedMarkedLink, 0);
  EXPECT_EQ(MEK_HasAvoidRoad(4), -1);
  EXPECT_EQ(MEK_HasAvoidRoad(-1), -1);
  RoutePtr plain = PlanOk(3, journey);
  EXPECT_EQ(MEK_HasAvoidRoad(3), 0);
}

// A path the set-up finds on its own (both ends on one road, or a road and
// the node it reaches) drives an avoided road all the same: the used-avoid
// word tells it, as for any searched path.
TEST_F(PlanEntry, ADirectPathOnAnAvoidedRoadReportsIt) {
  Write();
  const NodeCorner corner = CornerAtNode();
  const CityRoad& south = Road(116.29, 39.85, 116.29, 39.88);
  struct Case {
    const char* name;
    const CityRoad& avoided;
    std::vector<tagMEKBINDROAD> journey;
  };
  const Case cases[] = {
      {"along one road", south, {Bound(south, 0, 100), Bound(south, 0, 2000)}},
      {"road to the node it reaches", south, {Bound(south, 0, 100), corner.atNode}},
      {"node to the road leaving it", corner.north, {corner.atNode, Bound(corner.north, 0, 1000)}},
  };
  for (const Case& c : cases) {
    tagMEKAVOIDINFO avoid{};
    avoid.meshNo = c.avoided.mesh;
    avoid.roadNo = c.avoided.roadId;
    ROUTE_SetParam(route::kParamPlanKind, 3);
    std::vector<tagMEKBINDROAD> journey = c.journey;
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey.data();
    request.avoid = &avoid;
    request.avoidCount = 1;
    RoutePtr route(reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request)));
    ASSERT_NE(route, nullptr) << c.name;
    EXPECT_EQ(Ids(*route), std::set<uint32_t>{uint32_t(c.avoided.countryId)}) << c.name;
    EXPECT_EQ(MEK_HasAvoidRoad(3) & route::kUsedMarkedLink, route::kUsedMarkedLink) << c.name;
  }
}

// Ends the set-up cannot use: the plan's result code and the reason left in
// the last error. The one-way street at 116.31 runs south to north.
TEST_F(PlanEntry, EndsTheSetUpRefuses) {
  Write();
  const CityRoad& a = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& b = Road(116.33, 39.85, 116.33, 39.88);
  const CityRoad* oneWay = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (r.listA && r.direction == 2 && oneWay == nullptr) oneWay = &r;
  }
  ASSERT_NE(oneWay, nullptr);
  const int32_t noBlock = a.mesh + 5;  // inside the grid, outside the city's network
  struct Case {
    const char* name;
    tagMEKBINDROAD start, end;
    intptr_t result;
    uint32_t error;
  };
  auto with = [](tagMEKBINDROAD r, void (*change)(tagMEKBINDROAD*, int32_t), int32_t v) {
    change(&r, v);
    return r;
  };
  auto mesh = [](tagMEKBINDROAD* r, int32_t v) { r->meshNo = v; };
  auto road = [](tagMEKBINDROAD* r, int32_t v) { r->roadId = v; };
  auto travel = [](tagMEKBINDROAD* r, int32_t v) { r->sideFlag = v; };
  auto node = [](tagMEKBINDROAD* r, int32_t v) {
    r->bindKind = 1;
    r->nodePosition = v;
  };
  const Case cases[] = {
      {"start mesh without a block", with(Bound(a, 0, 100), mesh, noBlock), Bound(b, 0, 100), route::kCannotStart,
       route::kErrStartMesh},
      {"start against its one way", with(Bound(*oneWay, 0, 100), travel, 1), Bound(b, 0, 100), 0, route::kErrStartMesh},
      {"start node beyond the mesh's", with(Bound(a, 0, 100), node, 999), Bound(b, 0, 100), 0, route::kErrStartMesh},
      {"end mesh without a block", Bound(a, 0, 100), with(Bound(b, 0, 100), mesh, noBlock), 0, route::kErrEndMesh},
      {"end road beyond the mesh's", Bound(a, 0, 100), with(Bound(b, 0, 100), road, 999), 0, route::kErrEndPosition},
      {"end node beyond the mesh's", Bound(a, 0, 100), with(Bound(b, 0, 100), node, 999), 0, route::kErrEndPosition},
      {"end against its one way", Bound(a, 0, 100), with(Bound(*oneWay, 0, 100), travel, 1), 0, route::kErrEndSeed},
  };
  for (const Case& c : cases) {
    COMM_SetLastError(0);
    EXPECT_EQ(Plan(3, {c.start, c.end}), c.result) << c.name;
    EXPECT_EQ(COMM_GetLastError(), c.error) << c.name;
  }
}

// A journey point bound to a node: the route leaves (or reaches) that node,
// on whichever of its links is best.
TEST_F(PlanEntry, NodeEndsStartAndEndAtTheirNode) {
  Write();
  const CityRoad& a = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& b = Road(116.33, 39.85, 116.33, 39.88);
  std::vector<route::RouteMesh> meshes;
  size_t found = 0;
  route::RouteFiles files;
  ASSERT_TRUE(files.Open(root_.path(), routetest::kBias));
  ASSERT_GT(files.LoadBlock(0, a.mesh, false, &meshes, &found), 0u);
  const route::RouteMesh& m = meshes[found];
  const uint32_t north = m.LinkAt(a.roadId).toNode;  // the street's end at 39.88
  tagMEKBINDROAD atNode = Bound(a, 0, 100);
  atNode.bindKind = 1;
  atNode.nodePosition = static_cast<int32_t>(north);
  const routetest::DrivableCheck drivable(plan_);
  for (bool nodeFirst : {true, false}) {
    const std::vector<tagMEKBINDROAD> journey =
        nodeFirst ? std::vector<tagMEKBINDROAD>{atNode, Bound(b, 0, 100)} : std::vector<tagMEKBINDROAD>{Bound(b, 0, 100), atNode};
    RoutePtr route = PlanOk(3, journey);
    ASSERT_NE(route, nullptr) << nodeFirst;
    const std::vector<routetest::DrivenLink> driven = Driven(*route);
    ASSERT_FALSE(driven.empty());
    drivable.Expect(driven);
    // No part of the street south of the node is driven.
    for (const routetest::DrivenLink& d : driven) EXPECT_NE(d.id, static_cast<uint32_t>(a.countryId)) << nodeFirst;
  }
}

// A waypoint bound to a node: the leg to it ends on a road that reaches the
// node and the leg from it starts on a road that leaves it, so the waypoint
// joins the route on the road it leaves by.
TEST_F(PlanEntry, ANodeWaypointJoinsOnTheRoadItsNextLegLeavesBy) {
  Write();
  const auto [north, east, atNode] = CornerAtNode();
  ASSERT_EQ(atNode.bindKind, 1);
  const std::vector<tagMEKBINDROAD> journey = {Bound(east, 1, 3000), atNode, Bound(north, 0, 2000)};
  RoutePtr route = PlanOk(3, journey);
  ASSERT_NE(route, nullptr);
  const std::vector<routetest::DrivenLink> driven = Driven(*route);
  routetest::DrivableCheck(plan_).Expect(driven);
  std::vector<uint32_t> ids;
  for (const routetest::DrivenLink& d : driven) ids.push_back(d.id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{static_cast<uint32_t>(east.countryId), static_cast<uint32_t>(north.countryId)}));
  const int32_t join = route->joinPoint[1];
  ASSERT_GE(join, 1);
  ASSERT_LT(join, route->pointCount);
  EXPECT_EQ(route->points[join].guideRoadNo, north.countryId);
  EXPECT_EQ(route->points[join - 1].guideRoadNo, east.countryId);
}

// A journey record bound alongMetres from a road's first point, its x and y
// where that lies on the straight two-point road.
tagMEKBINDROAD BoundAlong(const CityRoad& road, int travel, int alongMetres) {
  tagMEKBINDROAD b = Bound(road, travel, alongMetres);
  const Point a = road.points.front(), z = road.points.back();
  const double share = alongMetres / static_cast<double>(COMM_CalcDistance(a.x, a.y, z.x, z.y));
  b.x = a.x + static_cast<int32_t>((z.x - a.x) * share);
  b.y = a.y + static_cast<int32_t>((z.y - a.y) * share);
  return b;
}

// The same node waypoint with the start and the destination away from it
// (the route west along 116.29-116.33 E and north from 39.88 N): the
// waypoint splits the road its next leg leaves by at its first vertex, and
// that zero-length piece carries the waypoint's code 86 (journey record 1),
// its connector line is the node twice, and the destination point keeps 22.
// Had the destination lain on the node too, the destination piece would be
// 4 m or shorter and would clear the code before it, as at any waypoint.
TEST_F(PlanEntry, ANodeWaypointAwayFromTheEndsCarriesItsCode) {
  Write();
  const auto [north, east, atNode] = CornerAtNode();
  ASSERT_EQ(atNode.bindKind, 1);
  RoutePtr route = PlanOk(3, {BoundAlong(east, 1, 1500), atNode, BoundAlong(north, 0, 1500)});
  ASSERT_NE(route, nullptr);
  const int32_t join = route->joinPoint[1];
  ASSERT_GE(join, 1);
  ASSERT_LT(join + 1, route->pointCount);
  const tagMEKGUIDEPOINT& at = route->points[join];
  EXPECT_EQ(at.guideRoadNo, north.countryId);
  EXPECT_EQ(at.maneuver, 86);
  EXPECT_EQ(at.length, 0);
  EXPECT_EQ(route->points[join - 1].guideRoadNo, east.countryId);
  EXPECT_EQ(route->points[route->pointCount - 1].maneuver, 22);
  EXPECT_GT(route->points[route->pointCount - 1].length, 1000);
  EXPECT_EQ(std::vector<int32_t>(std::begin(route->connectors[1]), std::end(route->connectors[1])),
            (std::vector<int32_t>{atNode.x, atNode.y, atNode.x, atNode.y}));
}

// A record with x at 0 but y above 0 is no set point: the walk skips it, and
// the legs' end slots are those of the points they reach. Each set slot
// takes the country-wide id of the road its leg ends on; the record between
// keeps what it was given.
TEST_F(PlanEntry, ARecordWithOnlyYSetShiftsNoLegsEndSlot) {
  Write();
  const CityRoad& south = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  const CityRoad& last = Road(116.33, 39.88, 116.33, 39.91);
  std::vector<tagMEKBINDROAD> journey = {BoundAlong(south, 0, 1000), tagMEKBINDROAD{}, BoundAlong(east, 0, 1500),
                                         BoundAlong(last, 0, 1500)};
  journey[1].y = Deg(39.9);
  for (tagMEKBINDROAD& r : journey) r.chinaRoadId = 0;
  RoutePtr route = PlanOk(3, journey);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->journey[0].chinaRoadId, 0) << "the start slot keeps its id";
  EXPECT_EQ(route->journey[1].chinaRoadId, 0);
  EXPECT_EQ(route->journey[1].roadId, 0);
  EXPECT_EQ(route->journey[1].y, Deg(39.9));
  EXPECT_EQ(route->journey[2].chinaRoadId, east.countryId);
  EXPECT_EQ(route->journey[2].roadId, east.roadId);
  EXPECT_EQ(route->journey[6].chinaRoadId, last.countryId);
  EXPECT_EQ(route->journey[6].roadId, last.roadId);
  EXPECT_EQ(route->points[route->joinPoint[2]].maneuver, 87);
}

// A journey point bound to a junction (the crossings at 39.88 N on 116.29
// and 116.33 E made one junction record): a route from it starts at
// whichever of its crossings serves best, and one to it ends at the first of
// them reached, so each of these routes drives one street and never the
// link between the crossings.
TEST_F(PlanEntry, JunctionEndsStartAndEndAtTheNearerCrossing) {
  const CityRoad& west = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& between = Road(116.29, 39.88, 116.33, 39.88);
  const CityRoad& eastNorth = Road(116.33, 39.88, 116.33, 39.91);
  const CityRoad& eastSouth = Road(116.33, 39.85, 116.33, 39.88);
  ASSERT_EQ(west.mesh, eastNorth.mesh);
  plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  mapwriter::RouteJunction crossings;
  auto northEnd = [](const CityRoad& street) {
    return street.points.front().y > street.points.back().y ? street.points.front() : street.points.back();
  };
  crossings.nodes = {northEnd(west), northEnd(eastSouth)};
  for (mapwriter::RouteMeshPlan& m : plan_.levels[0]) {
    if (m.mesh == west.mesh) m.junctions.push_back(crossings);
  }
  mapwriter::WriteRouteNetwork(root_, plan_, routetest::kBias);
  mapwriter::WriteNetworkGuideData(root_, maps_, plan_);
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
  tagMEKBINDROAD junction{};
  junction.meshNo = west.mesh;
  junction.bindKind = 2;
  junction.nodePosition = 1;  // the mesh's first junction record
  junction.x = crossings.nodes[0].x;
  junction.y = crossings.nodes[0].y;
  constexpr int kEither = 2;
  auto middle = [](const CityRoad& road, int travel) { return Bound(road, travel, 1500); };
  struct Case {
    const char* name;
    std::vector<tagMEKBINDROAD> journey;
    const CityRoad* driven;
  };
  const Case cases[] = {
      {"from the junction north on 116.33", {junction, middle(eastNorth, kEither)}, &eastNorth},
      {"from 116.29 to the junction", {middle(west, kEither), junction}, &west},
      {"from 116.33 south of it to the junction", {middle(eastSouth, kEither), junction}, &eastSouth},
  };
  const routetest::DrivableCheck drivable(plan_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutePtr route = PlanOk(3, c.journey);
    ASSERT_NE(route, nullptr);
    drivable.Expect(Driven(*route));
    EXPECT_EQ(Ids(*route), std::set<uint32_t>{static_cast<uint32_t>(c.driven->countryId)});
    EXPECT_EQ(Ids(*route).count(static_cast<uint32_t>(between.countryId)), 0u);
  }
}

// Start and end in diagonal meshes of the city, both meshes between them
// unreadable: the search cannot cross and answers that a neighbour could
// not be loaded (-4), with no path at any level.
TEST_F(PlanEntry, UnreadableNeighboursLeaveTheLegUnsearched) {
  plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
  mapwriter::WriteRouteNetwork(root_, plan_, routetest::kBias);
  mapwriter::WriteNetworkGuideData(root_, maps_, plan_);
  int32_t northWest = INT32_MAX;
  for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) northWest = std::min(northWest, m.mesh);
  constexpr int32_t kColumns = 576;
  constexpr size_t kMeshTables = 160, kEntryBytes = 16;
  for (int32_t unreadable : {northWest + 1, northWest + kColumns}) {
    const uint8_t belowBias = routetest::kBias - 1;
    root_.Patch("dbdata/idx/rouidx.dat", kMeshTables + kEntryBytes * static_cast<size_t>(unreadable - 1),
                {belowBias, 0, 0, 0});
  }
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
  const CityRoad* from = nullptr;
  const CityRoad* to = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (!r.listA || r.form == 4) continue;
    if (r.mesh == northWest && from == nullptr) from = &r;
    if (r.mesh == northWest + kColumns + 1 && to == nullptr) to = &r;
  }
  ASSERT_TRUE(from != nullptr && to != nullptr);
  EXPECT_EQ(Plan(3, {Bound(*from, 0, 10), Bound(*to, 0, 10)}), route::kNeighbourLoad);
  EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
}

// A route that would hand guidance a link without an id is refused (-5).
TEST_F(PlanEntry, ALinkWithoutAnIdIsRefused) {
  const CityRoad& a = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& b = Road(116.33, 39.85, 116.33, 39.88);
  // Refused before guidance sees it: no guidance data is needed.
  plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder, [&](const CityRoad& road, mapwriter::RouteLink& link) {
    if (road.countryId == a.countryId) link.id = 0;
  });
  mapwriter::WriteRouteNetwork(root_, plan_, routetest::kBias);
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
  EXPECT_EQ(Plan(3, {Bound(a, 0, 100), Bound(b, 0, 100)}), route::kZeroLink);
}

// The walk over the set points stops at the first unusable one.
TEST_F(PlanEntry, UnusablePointsStopTheWalk) {
  Write();
  const CityRoad& a = Road(116.29, 39.85, 116.29, 39.88);
  const CityRoad& b = Road(116.33, 39.85, 116.33, 39.88);
  struct Case {
    const char* name;
    void (*spoil)(tagMEKBINDROAD*);
    size_t at;
    uint32_t error;
  };
  const Case cases[] = {
      {"third east of the box", [](tagMEKBINDROAD* p) { p->x = 140000001; }, 2, route::kErrUnusablePoint + 2},
      {"third without a mesh", [](tagMEKBINDROAD* p) { p->meshNo = 0; }, 2, route::kErrUnusablePoint + 2},
      {"third on road 0", [](tagMEKBINDROAD* p) { p->roadId = 0; }, 2, route::kErrUnusablePoint + 2},
      {"third on node 0", [](tagMEKBINDROAD* p) { p->bindKind = 1; }, 2, route::kErrUnusablePoint + 2},
      {"second without a mesh", [](tagMEKBINDROAD* p) { p->meshNo = -1; }, 1, route::kErrNoLeg},
  };
  for (const Case& c : cases) {
    std::vector<tagMEKBINDROAD> journey = {Bound(a, 0, 100), Bound(b, 0, 100), Bound(a, 0, 900)};
    c.spoil(&journey[c.at]);
    COMM_SetLastError(0);
    EXPECT_EQ(Plan(3, journey), 0) << c.name;
    EXPECT_EQ(COMM_GetLastError(), c.error) << c.name;
  }
  tagMEKBINDROAD edge = Bound(a, 0, 100);
  edge.x = 140000000;
  EXPECT_TRUE(route::UsableJourneyPoint(edge));
}

// The checks before any search, with kind 5, which goes straight between
// the points whatever they are.
TEST_F(PlanEntry, RequestChecksAndStraightPlans) {
  Write();
  const int32_t y = 30000000;
  // The straight-line limit: the farthest point still planned, found on the
  // engine's own distance, and one step beyond it.
  int32_t lo = 70000000, hi = 120000000;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    (COMM_CalcDistance(70000000, y, mid, y) <= route::kMaxStraightMetres ? lo : hi) = mid;
  }
  ASSERT_LE(COMM_CalcDistance(70000000, y, lo, y), route::kMaxStraightMetres);
  ASSERT_GT(COMM_CalcDistance(70000000, y, hi, y), route::kMaxStraightMetres);
  RoutePtr straight = PlanOk(5, {Unbound(70000000, y), Unbound(lo, y)});
  EXPECT_NE(straight, nullptr);
  EXPECT_EQ(Plan(5, {Unbound(70000000, y), Unbound(hi, y)}), route::kTooFar);
  EXPECT_EQ(COMM_GetLastError(), route::kErrTooFar);

  // Outside the box, kind 5 still goes straight; slot 0 takes the first set
  // record, slot 6 the last, also for three records.
  const tagMEKBINDROAD p = Unbound(50000000, y), q = Unbound(50001000, y + 1000);
  RoutePtr moved = PlanOk(5, {Unbound(0, 0), p, q});
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->planKind, 5);
  EXPECT_EQ(moved->pointCount, 1);
  EXPECT_EQ(moved->journeyCount, 7);
  EXPECT_EQ(moved->journey[0].x, p.x);
  EXPECT_EQ(moved->journey[6].x, q.x);
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(moved->journey[i].x, 0) << "slot " << i;

  // Refused before planning: no route, no error of their own.
  tagMEKBINDROAD one[7] = {};
  one[3] = p;
  struct Case {
    const char* name;
    int32_t count;
    tagMEKBINDROAD* records;
  };
  const Case refused[] = {{"one set record among seven", 7, one},
                          {"one record", 1, one + 3},
                          {"eight records", 8, one},
                          {"no records", 2, nullptr}};
  for (const Case& c : refused) {
    COMM_SetLastError(0);
    ROUTE_SetParam(route::kParamPlanKind, 5);
    tagMEKROUTEREQUEST request{};
    request.journeyCount = c.count;
    request.journey = c.records;
    EXPECT_EQ(MEK_GetRoutePlan(&request), 0) << c.name;
    EXPECT_EQ(COMM_GetLastError(), 0u) << c.name;
  }
  EXPECT_EQ(MEK_GetRoutePlan(nullptr), 0);
  EXPECT_EQ(Plan(6, {p, q}), 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrPlanKind);
}

// Alternative routes: one per kind left in, packed in kind order, each the
// route its kind plans alone; parameter 48 leaves kinds out; one kind that
// cannot be searched, or whose route object cannot be built, fails the whole
// plan.
TEST_F(PlanEntry, AlternativeRoutesOnePerKind) {
  std::set<uint32_t> highway;
  Write([&](const CityRoad& road, mapwriter::RouteLink& link) {
    if (road.roadClass == 0) highway.insert(link.id);
  });
  const std::vector<tagMEKBINDROAD> journey = {Bound(Road(116.45, 39.85, 116.45, 39.88), 1, 1500),
                                               Bound(Road(116.29, 39.85, 116.29, 39.88), 0, 1500)};
  auto multi = [&](std::vector<tagMEKBINDROAD> j, tagMEKROUTE* out[4]) {
    tagMEKROUTEREQUEST request{};
    request.journeyCount = static_cast<int32_t>(j.size());
    request.journey = j.data();
    return MEK_GetMultiRoutePlan(&request, out);
  };
  auto usesHighway = [&](const tagMEKROUTE& r) {
    for (uint32_t id : Ids(r)) {
      if (highway.count(id)) return true;
    }
    return false;
  };
  tagMEKROUTE* out[4] = {};
  ASSERT_EQ(multi(journey, out), 4);
  std::vector<RoutePtr> routes;
  for (tagMEKROUTE* r : out) routes.emplace_back(r);
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    ASSERT_NE(routes[kind], nullptr);
    EXPECT_EQ(routes[kind]->planKind, kind);
    EXPECT_EQ(usesHighway(*routes[kind]), kind <= 2);
    const std::vector<routetest::DrivenLink> driven = Driven(*routes[kind]);
    // The destination record names what this kind drove onto it.
    EXPECT_EQ(routes[kind]->journey[6].chinaRoadId, static_cast<int32_t>(driven.back().id));
    EXPECT_EQ(routes[kind]->journey[6].sideFlag, static_cast<int32_t>(driven.back().travel));
    RoutePtr alone = PlanOk(kind, journey);
    ASSERT_NE(alone, nullptr);
    const std::vector<routetest::DrivenLink> single = Driven(*alone);
    ASSERT_EQ(driven.size(), single.size());
    for (size_t i = 0; i < driven.size(); ++i) {
      EXPECT_EQ(driven[i].id, single[i].id);
      EXPECT_EQ(driven[i].travel, single[i].travel);
    }
  }
  EXPECT_NE(Ids(*routes[0]), Ids(*routes[3]));

  // Kinds 0 and 2 left out: kinds 1 and 3 land in slots 0 and 1.
  ROUTE_SetParam(route::kParamExclusion, 0);
  ROUTE_SetParam(route::kParamExclusion, 2);
  tagMEKROUTE* packed[4] = {};
  ASSERT_EQ(multi(journey, packed), 2);
  RoutePtr first(packed[0]), second(packed[1]);
  EXPECT_EQ(first->planKind, 1);
  EXPECT_EQ(second->planKind, 3);
  EXPECT_EQ(packed[2], nullptr);
  EXPECT_EQ(packed[3], nullptr);

  // All four left out: no route object.
  ROUTE_SetParam(route::kParamExclusion, 1);
  ROUTE_SetParam(route::kParamExclusion, 3);
  tagMEKROUTE* none[4] = {};
  EXPECT_EQ(multi(journey, none), route::kNeighbourLoad);
  EXPECT_EQ(COMM_GetLastError(), route::kErrRouteObject);

  // Back in, with a destination no kind can reach.
  for (int value : {4, 5, 6, 7}) ROUTE_SetParam(route::kParamExclusion, value);
  const CityRoad* ring = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (r.form == 4) ring = &r;
  }
  ASSERT_NE(ring, nullptr);
  tagMEKROUTE* failed[4] = {};
  EXPECT_EQ(multi({journey[0], Bound(*ring, 0, 100)}, failed), 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrNoPath);
  for (tagMEKROUTE* r : failed) EXPECT_EQ(r, nullptr);

  // Kind 3's route object cannot be built (a road only it drives has lost its
  // guidance record): the objects of kinds 0-2 made before it are freed.
  std::set<uint32_t> onlyShortest = Ids(*routes[3]);
  for (int kind = 0; kind < 3; ++kind) {
    for (uint32_t id : Ids(*routes[kind])) onlyShortest.erase(id);
  }
  ASSERT_FALSE(onlyShortest.empty());
  std::vector<mapwriter::GuideRoadRecord> guide = mapwriter::NetworkGuideRoads(maps_, plan_);
  guide.erase(std::remove_if(guide.begin(), guide.end(),
                             [&](const mapwriter::GuideRoadRecord& g) { return g.guideRoad == *onlyShortest.begin(); }),
              guide.end());
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide);
  tagMEKROUTE* unbuilt[4] = {};
  EXPECT_EQ(multi(journey, unbuilt), route::kNeighbourLoad);
  EXPECT_EQ(COMM_GetLastError(), route::kErrRouteObject);
  for (tagMEKROUTE* r : unbuilt) EXPECT_EQ(r, nullptr);
}

// Alternative routes through a waypoint halfway along a two-way street, for
// every such street of the city: each kind goes on from the waypoint in the
// direction its own first leg arrived in, as its single plan does, also
// where the kinds reach the waypoint different ways.
TEST_F(PlanEntry, AlternativeRoutesLeaveAWaypointAsTheirOwnLegReachedIt) {
  Write();
  const tagMEKBINDROAD start = Bound(Road(116.45, 39.85, 116.45, 39.88), 1, 1500);
  const tagMEKBINDROAD destination = Bound(Road(116.29, 39.85, 116.29, 39.88), 0, 1500);
  constexpr int kKinds = 4;
  int compared = 0, arrivalsDiffer = 0;
  for (const CityRoad& road : maps_.roads) {
    if (!road.listA || road.direction != 1 || road.countryId == start.chinaRoadId ||
        road.countryId == destination.chinaRoadId) {
      continue;
    }
    const int32_t half = COMM_CalcDistance(road.points.front().x, road.points.front().y, road.points.back().x,
                                           road.points.back().y) / 2;
    std::vector<tagMEKBINDROAD> journey = {start, Bound(road, 0, half), destination};
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 3;
    request.journey = journey.data();
    tagMEKROUTE* out[kKinds] = {};
    if (MEK_GetMultiRoutePlan(&request, out) != kKinds) {
      for (tagMEKROUTE* r : out) GUIDE_FreeRoute(r);
      continue;
    }
    const std::vector<RoutePtr> routes(std::begin(out), std::end(out));
    std::set<int32_t> arrivals;
    for (int kind = 0; kind < kKinds; ++kind) {
      SCOPED_TRACE("road " + std::to_string(road.countryId) + ", kind " + std::to_string(kind));
      RoutePtr alone = PlanOk(kind, journey);
      ASSERT_NE(alone, nullptr);
      const std::vector<routetest::DrivenLink> single = Driven(*alone), driven = Driven(*routes[kind]);
      ASSERT_EQ(driven.size(), single.size());
      for (size_t k = 0; k < driven.size(); ++k) {
        EXPECT_EQ(driven[k].id, single[k].id) << "link " << k;
        EXPECT_EQ(driven[k].travel, single[k].travel) << "link " << k;
      }
      arrivals.insert(routes[kind]->journey[1].sideFlag);
    }
    arrivalsDiffer += arrivals.size() > 1;
    ++compared;
  }
  EXPECT_GE(compared, 10);
  EXPECT_GE(arrivalsDiffer, 1) << "streets the kinds reach different ways";
}

// The cities between the journey points' admin codes, from roucity.dat; a
// route link's road id; a route mesh's link list.
TEST_F(PlanEntry, RouteFileServices) {
  Write();
  mapwriter::WriteSyntheticCity(root_, city_, mapwriter::MapDatInfo{});
  mapwriter::WriteCityMaps(root_, city_, maps_, 0);
  ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  const CityRoad& west = Road(116.29, 39.94, 116.29, 39.97);
  const CityRoad& east = Road(116.45, 39.85, 116.45, 39.88);
  const std::vector<tagMEKBINDROAD> journey = {Bound(west, 0, 100), Bound(east, 0, 100)};
  const auto a = static_cast<uint32_t>(MEK_GetAdmincodeEx(journey[0].x, journey[0].y, nullptr));
  const auto b = static_cast<uint32_t>(MEK_GetAdmincodeEx(journey[1].x, journey[1].y, nullptr));
  ASSERT_NE(a, 0u);
  ASSERT_NE(a, b);
  const uint32_t between = 999999, aside = 888888;
  mapwriter::RouteCities cities;
  cities.codes = {between, b, aside, a};
  cities.between[{3, 1}] = {0};
  mapwriter::WriteRouteCities(root_, cities);
  const uint32_t* list = nullptr;
  ASSERT_EQ(MEK_GetRoutePathCityList(journey.data(), 2, &list), 3);
  EXPECT_EQ(std::vector<uint32_t>(list, list + 3), (std::vector<uint32_t>{between, b, a}));
  EXPECT_EQ(MEK_GetRoutePathCityList(journey.data(), 1, &list), 0);
  EXPECT_EQ(list, nullptr);
  // Each allocation refused in turn (the map module's admin code lookup
  // included): no list with the memory code, or the whole list.
  bool failed = true;
  for (long n = 0; failed; ++n) {
    failalloc::Refuse(n);
    const int32_t listed = MEK_GetRoutePathCityList(journey.data(), 2, &list);
    failed = failalloc::Stop();
    if (listed == 0) {
      EXPECT_TRUE(failed) << "allocation " << n;
      EXPECT_EQ(list, nullptr) << "allocation " << n;
      EXPECT_EQ(COMM_GetLastError(), route::kErrMemory) << "allocation " << n;
    } else {
      ASSERT_EQ(listed, 3) << "allocation " << n;
      EXPECT_EQ(std::vector<uint32_t>(list, list + 3), (std::vector<uint32_t>{between, b, a})) << "allocation " << n;
    }
  }
  MAP_Release();

  for (const CityRoad* road : {&west, &east}) {
    EXPECT_EQ(ROUTE_ReadLinkRecordWrap(road->mesh, road->roadId), static_cast<uint32_t>(road->countryId));
  }
  EXPECT_EQ(ROUTE_ReadLinkRecordWrap(west.mesh, 0), 0u);
  EXPECT_EQ(ROUTE_ReadLinkRecordWrap(west.mesh, 5000), 0u);
  int32_t links = 0, second = 0;
  const uint16_t* values = nullptr;
  for (int level : {-1, 3}) EXPECT_EQ(ROUTE_GetLinkRoadList(level, west.mesh, &links, &second, &values), 0) << level;
  EXPECT_EQ(ROUTE_GetLinkRoadList(0, west.mesh, nullptr, &second, &values), 0);
  EXPECT_EQ(ROUTE_GetLinkRoadList(0, west.mesh, &links, &second, nullptr), 0);
  ASSERT_EQ(ROUTE_GetLinkRoadList(0, west.mesh, &links, &second, &values), 1);
  size_t expected = 0;
  for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) {
    if (m.mesh == west.mesh) expected = m.links.size();
  }
  EXPECT_EQ(links, static_cast<int32_t>(expected));
  EXPECT_EQ(second, 1);
  for (int32_t i = 0; i < links; ++i) EXPECT_EQ(values[i], 1) << "link " << i;
  EXPECT_EQ(ROUTE_GetLinkRoadList(0, 12345, &links, &second, &values), 0);
  EXPECT_EQ(values, nullptr);
}

// The map's mapidx0.dat names the level-0 grid; the route index only lists
// the meshes it holds. An index whose level-0 mesh count is not columns x
// rows (here it ends at the city's last mesh) plans every searching kind as
// the whole-grid index does, whatever grid words the map keeps.
TEST_F(PlanEntry, AnIndexListingOnlyItsOwnMeshesPlans) {
  const std::vector<tagMEKBINDROAD> journey = {Bound(Road(116.29, 39.85, 116.29, 39.88), 0, 100),
                                               Bound(Road(116.45, 39.85, 116.45, 39.88), 0, 100)};
  std::set<uint32_t> whole[5];
  for (bool trimmed : {false, true}) {
    SCOPED_TRACE(trimmed ? "index up to the last mesh" : "index over the whole grid");
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
    plan_.levelZeroToLastMesh = trimmed;
    mapwriter::WriteRouteNetwork(root_, plan_, routetest::kBias);
    mapwriter::WriteNetworkGuideData(root_, maps_, plan_);
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
    uint32_t meshes = 0;
    ASSERT_TRUE(route::Module()->files.LevelMeshCount(0, &meshes));
    int32_t last = 0;
    for (const mapwriter::CityMeshBlock& m : maps_.meshes) last = std::max(last, m.mesh);
    EXPECT_EQ(meshes, trimmed ? uint32_t(last) : 576u * 576u);
    mapwriter::WriteSyntheticCity(root_, city_, mapwriter::MapDatInfo{});
    mapwriter::WriteCityMaps(root_, city_, maps_, 0);
    for (uint16_t columns : {uint16_t(0), uint16_t(576)}) {
      root_.Patch("dbdata/idx/mapidx0.dat", 112, {uint8_t(columns), uint8_t(columns >> 8), uint8_t(columns), uint8_t(columns >> 8)});
      ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
      for (int kind = 0; kind < 5; ++kind) {
        RoutePtr r = PlanOk(kind, journey);
        ASSERT_NE(r, nullptr) << "kind " << kind << ", grid words " << columns;
        if (!trimmed) {
          whole[kind] = Ids(*r);
        } else {
          EXPECT_EQ(Ids(*r), whole[kind]) << "kind " << kind;
        }
      }
      MAP_Release();
    }
    ROUTE_Release();
  }
}

// A straight-line plan reads no route file: with no rouidx.dat at all it is
// made from the journey points, while a searching kind answers 0 with the
// index-closed code.
TEST_F(PlanEntry, AStraightPlanNeedsNoRouteIndex) {
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 0);
  const int32_t y = Deg(39.88);
  const std::vector<tagMEKBINDROAD> journey = {Unbound(Deg(116.30), y), Unbound(Deg(116.32), y), Unbound(Deg(116.34), y)};
  COMM_SetLastError(0);
  RoutePtr straight = PlanOk(5, journey);
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(straight->planKind, 5);
  ASSERT_EQ(straight->pointCount, 2);
  EXPECT_EQ(straight->points[1].shape[2], journey[2].x);
  COMM_SetLastError(0);
  EXPECT_EQ(Plan(3, journey), 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrIndexClosed);
}

// Avoid records become entries on every level's mesh of the road; a re-route
// marks them apart.
TEST(AvoidEntries, UpperMeshesAndMarks) {
  constexpr int kColumns = 576;
  tagMEKAVOIDINFO records[2] = {};
  records[0].meshNo = 3 * kColumns + 40 + 1;  // row 3, column 40
  records[0].roadNo = 0x10007;
  records[0].routeLinkId[0] = 12;
  records[0].routeLinkId[1] = 3;
  records[1].meshNo = 0;  // names no mesh
  const auto entries = route::MakeAvoidEntries(records, 2, false, kColumns);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].mesh[0], records[0].meshNo);
  EXPECT_EQ(entries[0].mesh[1], 1 * (kColumns / 2) + 20 + 1);
  EXPECT_EQ(entries[0].mesh[2], 0 * (kColumns / 18) + 2 + 1);
  EXPECT_EQ(entries[0].link[0], 7u);
  EXPECT_EQ(entries[0].link[1], 12u);
  EXPECT_EQ(entries[0].link[2], 3u);
  EXPECT_EQ(entries[0].mark, route::AvoidEntry::kAvoid);
  EXPECT_EQ(route::MakeAvoidEntries(records, 1, true, kColumns)[0].mark, route::AvoidEntry::kAvoidInReroute);
  EXPECT_TRUE(route::MakeAvoidEntries(nullptr, 3, false, kColumns).empty());
}

TEST(RouteRoot, AnOverLongRootIsRefused) {
  mapwriter::DataRoot root;
  std::string longRoot = root.path() + std::string(route::kMaxRootLength, 'a');
  COMM_SetLastError(0);
  EXPECT_EQ(ROUTE_Init(longRoot.c_str(), routetest::kBias), 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrIndexClosed);
  ROUTE_Release();
}

// Each allocation of a plan, an alternative plan and the route file
// services fails once in turn. The call answers no route (0 with the memory
// code, or -4 with the route object's code when guidance could not build it)
// and hands out nothing, or, where a refusal only costs speed (a queue
// bucket the ring does without), the route it plans without one; never
// another route, a code of damaged data, or a module that fails afterwards.
// The sanitized build reports anything left allocated.
TEST_F(PlanEntry, EachAllocationOfAPlanFailsInTurn) {
  Write();
  const std::vector<tagMEKBINDROAD> journey = {Bound(Road(116.45, 39.85, 116.45, 39.88), 1, 1500),
                                               Bound(Road(116.29, 39.85, 116.29, 39.88), 0, 1500)};
  auto noRoute = [](intptr_t r) {
    const uint32_t error = COMM_GetLastError();
    return (r == 0 && error == route::kErrMemory) || (r == route::kNeighbourLoad && error == route::kErrRouteObject);
  };
  std::vector<std::set<uint32_t>> alone(4);
  for (int kind = 0; kind < 4; ++kind) alone[size_t(kind)] = Ids(*PlanOk(kind, journey));
  ROUTE_Release();
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);  // nothing cached
  ROUTE_SetParam(route::kParamPlanKind, 3);
  bool failed = true;
  for (long n = 0; failed; ++n) {
    std::vector<tagMEKBINDROAD> j = journey;
    tagMEKROUTEREQUEST request{};
    request.journeyCount = static_cast<int32_t>(j.size());
    request.journey = j.data();
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    const intptr_t r = MEK_GetRoutePlan(&request);
    failed = failalloc::Stop();
    RoutePtr route(r > 0 ? reinterpret_cast<tagMEKROUTE*>(r) : nullptr);
    if (route != nullptr) {
      EXPECT_EQ(Ids(*route), alone[3]) << "allocation " << n;
    } else {
      EXPECT_TRUE(failed && noRoute(r)) << "allocation " << n << ": " << r << ", last error " << std::hex
                                        << COMM_GetLastError();
    }
  }
  ROUTE_Release();
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
  failed = true;
  for (long n = 0; failed; ++n) {
    std::vector<tagMEKBINDROAD> j = journey;
    tagMEKROUTEREQUEST request{};
    request.journeyCount = static_cast<int32_t>(j.size());
    request.journey = j.data();
    tagMEKROUTE* out[4] = {};
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    const intptr_t made = MEK_GetMultiRoutePlan(&request, out);
    failed = failalloc::Stop();
    std::vector<RoutePtr> routes;
    for (tagMEKROUTE* r : out) routes.emplace_back(r);
    if (made == 4) {
      for (int k = 0; k < 4; ++k) {
        ASSERT_NE(out[k], nullptr) << "allocation " << n;
        EXPECT_EQ(Ids(*out[k]), alone[size_t(k)]) << "allocation " << n << ", kind " << k;
      }
      continue;
    }
    EXPECT_TRUE(failed && noRoute(made)) << "allocation " << n << ": " << made << ", last error " << std::hex
                                         << COMM_GetLastError();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], nullptr) << "allocation " << n << ", kind " << k;
  }
  ROUTE_Release();
  ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
  const CityRoad& west = Road(116.29, 39.94, 116.29, 39.97);
  failed = true;
  for (long n = 0; failed; ++n) {
    int32_t links = -1, second = -1;
    const uint16_t* values = nullptr;
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    const int listed = ROUTE_GetLinkRoadList(0, west.mesh, &links, &second, &values);
    const uint32_t id = ROUTE_ReadLinkRecordWrap(west.mesh, west.roadId);
    int32_t level1 = -1, level2 = -1;
    const int positions = ROUTE_GetRouteRoadId(west.mesh, west.roadId - 1, &level1, &level2);
    failed = failalloc::Stop();
    if (failed) {
      EXPECT_TRUE((listed == 0 && links == 0 && values == nullptr) || id == 0 ||
                  (positions == 0 && level1 == 0 && level2 == 0))
          << "allocation " << n;
      EXPECT_EQ(COMM_GetLastError(), route::kErrMemory) << "allocation " << n;
    } else {
      EXPECT_EQ(listed, 1);
      EXPECT_EQ(id, static_cast<uint32_t>(west.countryId));
      EXPECT_EQ(positions, 1);
    }
  }
}

}  // namespace plan_test
