// The current route: a route the network sent becomes current (held by a
// slot), its traffic is refreshed, and its roads are found in a rectangle.
#include "guide/current_route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "guide/guidance.h"
#include "guide/guide_queries.h"
#include "guide/route_object.h"
#include "mapengine/mapengine_guide.h"
#include "modules/guide.h"
#include "failalloc/failalloc.h"
#include "mapwriter/formats.h"
#include "mektest/traffic.h"
#include "route_fixture.h"

namespace current_route_test {

using guidetest::CityRoutes;
using guidetest::RoutePtr;

constexpr int kShortest = 3;

class CurrentRoute : public CityRoutes {
 protected:
  void SetUp() override {
    CityRoutes::SetUp();
    ASSERT_EQ(GUIDE_Init(root_.path().c_str()), 1);
  }
  void TearDown() override {
    GUIDE_Release();  // frees the network routes the slots hold
    CityRoutes::TearDown();
  }
  // The shortest route from the north road to the road beyond the junction.
  RoutePtr ThreeRoads() {
    const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
    const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
    return Plan(kShortest, {On(north, 0, 0.5), On(onward, 0, 0.5)});
  }
  static tagMEKMAPOBJECT Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    tagMEKMAPOBJECT view{};
    view.worldLeft = left;
    view.worldTop = top;
    view.worldRight = right;
    view.worldBottom = bottom;
    return view;
  }
};

// Each allocation of a network route's object refused in turn: no route
// with the memory code, or the whole route (the sanitized build reports
// anything left allocated).
TEST_F(CurrentRoute, EachAllocationOfANetworkRouteFailsInTurn) {
  RoutePtr planned = ThreeRoads();
  ASSERT_NE(planned, nullptr);
  std::vector<tagMEKNETROUTEPOINT> roads;
  const tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  bool failed = true;
  for (long n = 0; failed; ++n) {
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    tagMEKROUTE* made = guide::NewRouteFromNet(&net, false);
    failed = failalloc::Stop();
    RoutePtr route(made);
    if (route == nullptr) {
      EXPECT_TRUE(failed) << "allocation " << n;
      EXPECT_EQ(COMM_GetLastError(), guide::kErrGuideMemory) << "allocation " << n;
    } else {
      EXPECT_EQ(route->pointCount, planned->pointCount) << "allocation " << n;
    }
  }
}

TEST_F(CurrentRoute, ANetworkRouteBecomesCurrentOnceGuidingStarts) {
  RoutePtr planned = ThreeRoads();
  ASSERT_NE(planned, nullptr);
  std::vector<tagMEKNETROUTEPOINT> roads;
  const tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  EXPECT_EQ(guide::CurrentRoute(), nullptr);
  tagMEKBINDROAD* destinations = planned->journey;
  EXPECT_EQ(GUIDE_GetDestinations(&destinations), 0) << "not guiding";
  EXPECT_EQ(destinations, nullptr);
  ASSERT_EQ(GUIDE_LoadNetGuideRoad(&net), 1);
  tagMEKROUTE* current = guide::CurrentRoute();
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(guide::Guiding());
  EXPECT_EQ(current->pointCount, planned->pointCount);
  EXPECT_EQ(GUIDE_GetDestinations(&destinations), 2);
  EXPECT_EQ(destinations, current->journey);
  EXPECT_EQ(destinations[1].x, planned->journey[6].x);

  // While guiding another network route is refused and the current one stays.
  COMM_SetLastError(0);
  EXPECT_EQ(GUIDE_LoadNetGuideRoad(&net), 0);
  EXPECT_EQ(COMM_GetLastError(), guide::kErrNetRoute);
  EXPECT_EQ(guide::CurrentRoute(), current);
  tagMEKROUTE* held = nullptr;
  EXPECT_EQ(guide::State()->RouteList(&held, 1), 1);
  EXPECT_EQ(held, current);
  EXPECT_EQ(guide::State()->StopGuide(), current);
  EXPECT_FALSE(guide::Guiding());
  EXPECT_EQ(GUIDE_LoadNetGuideRoad(nullptr), 0);
  EXPECT_EQ(guide::CurrentRoute(), nullptr);
}

// A network route holds two journey records, the second its destination:
// the arrival sentence and prompt name it, and the statistic from the car
// runs to it (answered as record 2 of 2).
TEST_F(CurrentRoute, ANetworkRoutesSecondRecordIsItsDestination) {
  RoutePtr planned = ThreeRoads();
  ASSERT_NE(planned, nullptr);
  const std::string name = mapwriter::Gbk("西单商场");
  std::snprintf(planned->journey[6].name, sizeof planned->journey[6].name, "%s", name.c_str());
  std::vector<tagMEKNETROUTEPOINT> roads;
  const tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  ASSERT_EQ(GUIDE_LoadNetGuideRoad(&net), 1);
  guide::Guidance& g = *guide::State();
  g.SetSimulating(true);
  ASSERT_EQ(g.SetParam(guide::kParamArrival, 1000000), 1);  // arrived anywhere on the route
  const tagMEKGUIDEPOINT& first = guide::CurrentRoute()->points[0];
  tagMEKLOCINFO loc{};
  loc.x = first.shape[2];
  loc.y = first.shape[3];
  loc.heading = 90;  // north, along the first road
  tagMEKGPSPOINT gps{};
  gps.speedKmh = 50;
  tagMEKGUIDEINFO info{};
  tagMEKVOICEPROMPT prompt{};
  char text[400] = {};
  for (int fix = 0; fix < 3 && prompt.code != guide::kCodeArrived; ++fix) {
    ASSERT_EQ(g.SetLocInfo(&loc, &gps), 1);
    ASSERT_EQ(MEK_GetNavigateInfo(&info, &prompt, text, sizeof text, 0), 1);
  }
  ASSERT_EQ(prompt.code, guide::kCodeArrived);
  EXPECT_EQ(std::string(text),
            "[n1]" + mapwriter::Gbk("接近*目的地*") + name + "," + mapwriter::Gbk("本次*导航*结束") + "[n0]");
  ASSERT_NE(prompt.nextRoadName, nullptr);
  EXPECT_EQ(std::string(prompt.nextRoadName), name);
  tagMEKPATHSTATISTIC ahead{};
  EXPECT_EQ(MEK_GetPathStatisticInfo(nullptr, &ahead, 0), 2);
  EXPECT_EQ(ahead.length, guide::CurrentRoute()->statistic.length);
  g.StopGuide();
}

TEST_F(CurrentRoute, TrafficIsRefreshedOnTheGivenOrTheCurrentRoute) {
  EXPECT_EQ(GUIDE_UpdateTrafficInfo(nullptr), 0) << "no current route";
  RoutePtr planned = ThreeRoads();
  ASSERT_NE(planned, nullptr);
  const tagMEKGUIDEPOINT& last = planned->points[planned->pointCount - 1];
  const mektest::TrafficStates traffic({{static_cast<int32_t>(last.meshNo), last.roadNo, 3}});
  EXPECT_EQ(GUIDE_UpdateTrafficInfo(planned.get()), 1);
  EXPECT_EQ(last.trafficState, 3);

  // A network route carries no mesh or road numbers: its roads are asked for
  // as mesh 0, road 0.
  std::vector<tagMEKNETROUTEPOINT> roads;
  const tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  ASSERT_EQ(GUIDE_LoadNetGuideRoad(&net), 1);
  const mektest::TrafficStates network({{0, 0, 5}});
  EXPECT_NE(guide::CurrentRoute()->points[0].trafficState, 5);
  EXPECT_EQ(GUIDE_UpdateTrafficInfo(nullptr), 1);
  EXPECT_EQ(guide::CurrentRoute()->points[0].trafficState, 5);
}

// Asked with no route, the journey points and a road's first shape point
// are the current route's; with no current route there are none.
TEST_F(CurrentRoute, JourneyPointsAndEventPositionsOfTheCurrentRouteWhenNoneIsGiven) {
  tagMEKPOI* pois = nullptr;
  int32_t xy[2] = {-1, -1};
  EXPECT_EQ(MEK_GetGuideRouteJourneyPoints(nullptr, &pois), 0) << "no current route";
  EXPECT_EQ(pois, nullptr);
  EXPECT_EQ(MEK_GetTrafficStreamEventPos(nullptr, 0, xy), 0) << "no current route";
  RoutePtr planned = ThreeRoads();
  ASSERT_NE(planned, nullptr);
  std::vector<tagMEKNETROUTEPOINT> roads;
  const tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  ASSERT_EQ(GUIDE_LoadNetGuideRoad(&net), 1);
  EXPECT_EQ(MEK_GetGuideRouteJourneyPoints(nullptr, &pois), 2);
  EXPECT_EQ(pois, guide::CurrentRoute()->journeyPois);
  ASSERT_EQ(MEK_GetTrafficStreamEventPos(nullptr, 1, xy), 1);
  EXPECT_EQ(xy[0], roads[1].shape[0]);
  EXPECT_EQ(xy[1], roads[1].shape[1]);
  EXPECT_EQ(MEK_GetTrafficStreamEventPos(nullptr, 3, xy), 0) << "beyond the table";
}

TEST_F(CurrentRoute, RoadsInARectangle) {
  RoutePtr planned = ThreeRoads();
  ASSERT_NE(planned, nullptr);
  ASSERT_EQ(planned->pointCount, 3);
  std::vector<tagMEKNETROUTEPOINT> roads;
  const tagMEKNETROUTE net = NetRouteOf(*planned, &roads);
  uint32_t meshes[4] = {};
  uint16_t numbers[4] = {};
  tagMEKMAPOBJECT all = Rect(planned->bound[0], planned->bound[1], planned->bound[2], planned->bound[3]);
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 4, &all), 0) << "no current route";
  ASSERT_EQ(GUIDE_LoadNetGuideRoad(&net), 1);
  tagMEKROUTE* current = guide::CurrentRoute();
  // Give the points numbers to tell them apart.
  for (int32_t i = 0; i < 3; ++i) {
    current->points[i].meshNo = 100u + static_cast<uint32_t>(i);
    current->points[i].roadNo = static_cast<uint16_t>(200 + i);
  }
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 4, &all), 3);
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 2, &all), 2) << "up to max";
  EXPECT_EQ(meshes[1], 101u);
  EXPECT_EQ(numbers[1], 201);

  // Around the middle of the second road (which runs east): only that road.
  const tagMEKGUIDEPOINT& middle = current->points[1];
  const int32_t x = (middle.bound[0] + middle.bound[2]) / 2, y = middle.bound[1];
  tagMEKMAPOBJECT small = Rect(x - 10, y + 10, x + 10, y - 10);
  std::fill(std::begin(meshes), std::end(meshes), 0u);
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 4, &small), 1);
  EXPECT_EQ(meshes[0], 101u);
  EXPECT_EQ(numbers[0], 201);
  // A rectangle just beside it, north and west of the route's box.
  tagMEKMAPOBJECT beside = Rect(all.worldLeft - 100, all.worldTop + 100, all.worldLeft - 1, all.worldTop + 1);
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 4, &beside), 0);
  tagMEKMAPOBJECT north = Rect(x - 10, all.worldTop + 100, x + 10, all.worldTop + 1);
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 4, &north), 0);
  tagMEKMAPOBJECT south = Rect(x - 10, all.worldBottom - 1, x + 10, all.worldBottom - 100);
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 4, &south), 0);

  current->planKind = guide::kStraightKind;
  EXPECT_EQ(GUIDE_GetRouteRoadsInRect(meshes, numbers, 4, &all), 0) << "a straight route";
}

}  // namespace current_route_test

namespace current_route_test {

// The junction picture set asked for by a road's level-0 route link (mesh
// and position) is the set of that link's guide road; a chain of plan nodes
// gives one shape per road.
TEST_F(CurrentRoute, QueriesByRouteLinkAndByChain) {
  const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
  tagMEKROADPICINFO* direct = nullptr;
  const int32_t n = guide::ReadRoadPicInfo(root_.path(), static_cast<uint32_t>(north.countryId), &direct);
  ASSERT_GT(n, 2);
  tagMEKROADPICINFO* byLink = nullptr;
  ASSERT_EQ(MEK_GetRoadPicInfo(&byLink, north.mesh, north.roadId), n);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(byLink[i].roadNo, direct[i].roadNo);
    EXPECT_EQ(byLink[i].code, direct[i].code);
    EXPECT_EQ(byLink[i].shapeCount, direct[i].shapeCount);
  }
  MEK_FreeRoadPicInfo(&byLink, n);
  EXPECT_EQ(byLink, nullptr);
  guide::FreeRoadPicInfo(&direct, n);
  EXPECT_EQ(MEK_GetRoadPicInfo(&byLink, north.mesh, 30000), 0);  // no such link
  EXPECT_EQ(byLink, nullptr);

  tagMEKPATHNODE chain{static_cast<uint32_t>(north.countryId) << 4, 0, 0, nullptr};
  tagMEKSHAPENODE* shapes = nullptr;
  ASSERT_EQ(MEK_GetShapNodeInfo(&shapes, 1, &chain), 1);
  EXPECT_GE(shapes[0].shapeCount, 2);
  MEK_FreeShapNodeInfo(&shapes, 1);
  EXPECT_EQ(shapes, nullptr);
}

}  // namespace current_route_test
