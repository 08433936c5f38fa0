// Traffic events as road closures of the plan and as events of the route's
// points: an event message placed by its position on its nearest road, the
// plan leaving that road while parameter 46 is set, and guidance's traffic
// refresh putting the event on the route point of the road.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "comm/common_context.h"
#include "guide/route_object.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_road_ids.h"
#include "mapwriter/route_network.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/traffic_data.h"
#include "mektest/recorder.h"
#include "modules/guide.h"
#include "modules/map.h"
#include "modules/route.h"
#include "modules/rtic.h"
#include "route/route_module.h"
#include "route/search.h"
#include "route/traffic_closures.h"
#include "route_fixture.h"

namespace {

using mapwriter::CityRoad;

struct RouteFree {
  void operator()(tagMEKROUTE* r) const { GUIDE_FreeRoute(r); }
};
using RoutePtr = std::unique_ptr<tagMEKROUTE, RouteFree>;

using routetest::Bound;

class TrafficClosures : public ::testing::Test {
 protected:
  void SetUp() override {
    mektest::Reset();
    mapwriter::WriteCityRoot(root_, city_, maps_);
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder, {});
    ExtendPlan(plan_);
    const mapwriter::RouteNetworkPlan& plan = plan_;
    mapwriter::WriteRouteNetwork(root_, plan, routetest::kBias);
    mapwriter::WriteNetworkGuideData(root_, maps_, plan);
    mapwriter::WriteTrafficLocationMode(root_, mapwriter::MakeTrafficCity(maps_), 0);
    COMM_Init(root_.path().c_str(), root_.path().c_str());
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
    RTIC_Init(root_.path().c_str());
    ASSERT_EQ(MEK_TmcSelectCityDir(110100), 1);
    RTIC_SetParam(19, 1);
  }
  // What a test adds to the network before it is written.
  virtual void ExtendPlan(mapwriter::RouteNetworkPlan&) {}
  void TearDown() override {
    RTIC_TrafficFinal();
    ROUTE_Release();
    MAP_Release();
    COMM_Release();
  }
  RoutePtr PlanOk() {
    std::vector<tagMEKBINDROAD> journey = {Bound(from_, 1, 1500), Bound(to_, 0, 1500)};
    ROUTE_SetParam(route::kParamPlanKind, 0);
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey.data();
    const intptr_t r = MEK_GetRoutePlan(&request);
    EXPECT_GT(r, 0);
    return RoutePtr(r > 0 ? reinterpret_cast<tagMEKROUTE*>(r) : nullptr);
  }
  static std::set<uint32_t> Ids(const tagMEKROUTE& route) {
    std::set<uint32_t> ids;
    for (const routetest::DrivenLink& d : routetest::RouteDriven(route)) ids.insert(d.id);
    return ids;
  }
  // An event message at the middle of a road's first segment.
  static void SendEvent(const CityRoad& road, uint32_t id, uint32_t action, TrafficEventDetail* detail) {
    *detail = TrafficEventDetail{};
    detail->messageId = id;
    detail->generalFlag = action;
    detail->x = uint32_t((road.points[0].x + road.points[1].x) / 2);
    detail->y = uint32_t((road.points[0].y + road.points[1].y) / 2);
    tagMEKTRAFFICEVENT message{};
    message.kind = 0x2A00;
    message.location = 1001;
    message.extent = 1;
    message.detail = detail;
    ASSERT_EQ(RTIC_SetTrafficEvent(&message, 1), 1);
  }

  mapwriter::DataRoot root_;
  mapwriter::RouteNetworkPlan plan_;
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  const CityRoad& from_ = routetest::RoadBetween(maps_, {routetest::Deg(116.29), routetest::Deg(39.85)},
                                                 {routetest::Deg(116.29), routetest::Deg(39.88)});
  const CityRoad& to_ = routetest::RoadBetween(maps_, {routetest::Deg(116.37), routetest::Deg(39.91)},
                                               {routetest::Deg(116.37), routetest::Deg(39.916667)});
};

TEST_F(TrafficClosures, AnEventClosesItsRoadAndReachesTheRoutePoints) {
  ROUTE_SetParam(route::kParamTraffic, 1);
  const RoutePtr free = PlanOk();
  ASSERT_NE(free, nullptr);
  const std::vector<routetest::DrivenLink> driven = routetest::RouteDriven(*free);
  ASSERT_GE(driven.size(), 3u);
  const uint32_t closedId = driven[driven.size() / 2].id;
  const CityRoad* closed = nullptr;
  for (const CityRoad& r : maps_.roads)
    if (r.listA && static_cast<uint32_t>(r.countryId) == closedId) closed = &r;
  ASSERT_NE(closed, nullptr);

  TrafficEventDetail detail;
  SendEvent(*closed, 77, 0, &detail);
  tagMEKTMCEVENT* events = nullptr;
  int32_t count = 0;
  ASSERT_EQ(RTIC_GetEventList(&events, &count), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(events[0].mesh, closed->mesh) << "bound to the road it lies on";
  EXPECT_EQ(events[0].road, closed->roadId);

  // Guidance's refresh puts the event on the points of the road.
  ASSERT_EQ(GUIDE_UpdateTrafficInfo(free.get()), 1);
  int marked = 0;
  for (int32_t i = 0; i < free->pointCount; ++i) {
    const tagMEKGUIDEPOINT& p = free->points[i];
    const bool onClosed = int32_t(p.meshNo) == closed->mesh && p.roadNo == closed->roadId;
    if (!onClosed) continue;
    ++marked;
    EXPECT_EQ(p.trafficEvent, 0x2A00);
    EXPECT_EQ(p.eventX, int32_t(detail.x));
    EXPECT_EQ(p.eventY, int32_t(detail.y));
  }
  EXPECT_GE(marked, 1);

  // The plan leaves the closed road, and keeps it with parameter 46 clear.
  const RoutePtr detour = PlanOk();
  ASSERT_NE(detour, nullptr);
  EXPECT_EQ(Ids(*detour).count(closedId), 0u);
  ROUTE_SetParam(route::kParamTraffic, 0);
  EXPECT_EQ(Ids(*PlanOk()), Ids(*free));

  // The event removed: the refresh clears the points, the plan may use the road.
  ROUTE_SetParam(route::kParamTraffic, 1);
  SendEvent(*closed, 77, 1, &detail);
  ASSERT_EQ(GUIDE_UpdateTrafficInfo(free.get()), 1);
  for (int32_t i = 0; i < free->pointCount; ++i) EXPECT_EQ(free->points[i].trafficEvent, 0) << i;
  EXPECT_EQ(Ids(*PlanOk()), Ids(*free));
}

// An event far from every road stays unbound and closes nothing.
TEST_F(TrafficClosures, AnUnboundEventClosesNothing) {
  ROUTE_SetParam(route::kParamTraffic, 1);
  const RoutePtr free = PlanOk();
  ASSERT_NE(free, nullptr);
  CityRoad nowhere;
  nowhere.points = {{100000000, 30000000}, {100000010, 30000000}};
  TrafficEventDetail detail;
  SendEvent(nowhere, 5, 0, &detail);
  tagMEKTMCEVENT* events = nullptr;
  int32_t count = 0;
  ASSERT_EQ(RTIC_GetEventList(&events, &count), 1);
  EXPECT_EQ(events[0].mesh, 0);
  EXPECT_EQ(Ids(*PlanOk()), Ids(*free));
}

// With both upper levels, a closure names the level-1 link holding its
// road's link and the level-2 link holding that one (the writer's up
// positions), not those of the next link: the event holds the road's number.
// List-B lines between the mesh's roads keep that number apart from the
// road's list position + 1.
class UpperLevelClosures : public TrafficClosures {
 protected:
  void SetUp() override {
    mapwriter::PutListBLinesBetween(maps_);
    TrafficClosures::SetUp();
  }
  void ExtendPlan(mapwriter::RouteNetworkPlan& plan) override {
    // The ramps too, so that they cut the highway's level-1 links.
    mapwriter::AddUpperLevel(plan, 1, [](const mapwriter::RouteLink& l) { return l.roadClass <= 2 || l.roadClass == 6; });
    mapwriter::AddUpperLevel(plan, 2);
  }
};

TEST_F(UpperLevelClosures, EntriesNameTheUpperLinksOfTheirRoad) {
  ROUTE_SetParam(route::kParamTraffic, 1);
  // The highway's last link, in the mesh with a river line: the highway link
  // numbered before it and the ramp numbered next on other level-1 links.
  const CityRoad& highway = routetest::RoadBetween(maps_, {routetest::Deg(116.45), routetest::Deg(39.838)},
                                                   {routetest::Deg(116.49), routetest::Deg(39.838)});
  int listPosition = 0;
  for (const CityRoad& r : maps_.roads) listPosition += r.listA && r.mesh == highway.mesh && r.roadId < highway.roadId;
  ASSERT_NE(highway.roadId, listPosition + 1);
  const mapwriter::RouteLink* link = nullptr;
  const mapwriter::RouteLink* next = nullptr;
  const mapwriter::RouteLink* previous = nullptr;
  for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) {
    for (const mapwriter::RouteLink& l : m.links) {
      if (m.mesh == highway.mesh && l.position == highway.roadId) link = &l;
      if (m.mesh == highway.mesh && l.position == highway.roadId + 1) next = &l;
      if (m.mesh == highway.mesh && l.position + 1 == highway.roadId) previous = &l;
    }
  }
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->up, 0);
  ASSERT_TRUE(next == nullptr || next->up != link->up);
  ASSERT_TRUE(previous == nullptr || previous->up != link->up);
  uint16_t level2 = 0;
  for (const mapwriter::RouteMeshPlan& m : plan_.levels[1]) {
    for (const mapwriter::RouteLink& l : m.links) {
      if (m.mesh == mapwriter::LevelOneMesh(highway.mesh, plan_.columns) && l.position == link->up) level2 = l.up;
    }
  }
  ASSERT_NE(level2, 0);

  TrafficEventDetail detail;
  SendEvent(highway, 78, 0, &detail);
  const std::vector<route::AvoidEntry> entries = route::TrafficClosureEntries(route::kDefaultGridColumns);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].mesh[0], highway.mesh);
  EXPECT_EQ(entries[0].link[0], highway.roadId);
  EXPECT_EQ(entries[0].link[1], link->up);
  EXPECT_EQ(entries[0].link[2], level2);
}

}  // namespace
