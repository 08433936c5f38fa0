// Mode 0 lookups at link-map levels 1 and 2, built with route parameter 46
// from the route data's level-1 and level-2 links of the city's roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_road_ids.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/traffic_data.h"
#include "failalloc/failalloc.h"
#include "modules/route.h"
#include "modules/rtic.h"

namespace {

constexpr uint16_t kBias = 6;

class LevelLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every road on a level-1 link, the level-1 links from position 16 on a
    // level-2 link, so that level-2 positions differ from level-1 ones (no
    // road map file: the route data answers from its up positions). The
    // roads lie in a mesh whose list-B lines sit between its roads, so that
    // road numbers are not list positions + 1.
    mapwriter::PutListBLinesBetween(maps_);
    int32_t mesh = 0;
    for (const mapwriter::CityRoad& road : maps_.roads) mesh = !road.listA && mesh == 0 ? road.mesh : mesh;
    ASSERT_NE(mesh, 0);
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder, {});
    mapwriter::AddUpperLevel(plan_, 1, [](const mapwriter::RouteLink&) { return true; });
    mapwriter::AddUpperLevel(plan_, 2, [](const mapwriter::RouteLink& link) { return link.position >= 16; });
    mapwriter::WriteRouteNetwork(root_, plan_, kBias);
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), kBias), 1);
    // Roads of one mesh that lie on level-1 route links, one location each.
    for (const mapwriter::CityRoad& road : maps_.roads) {
      if (!road.listA || road.roadId == 0 || PlannedUp(0, road.mesh, road.roadId) == 0) continue;
      if (road.mesh != mesh) continue;
      roads_.push_back({road.mesh, road.roadId});
      if (roads_.size() == 6) break;
    }
    ASSERT_GE(roads_.size(), 3u) << "the route data maps too few roads to level-1 links";
    traffic_ = mapwriter::MakeTrafficCity(roads_);
    mapwriter::WriteTrafficLocationMode(root_, traffic_, 0);
    RTIC_Init(root_.path().c_str());
  }
  void TearDown() override {
    RTIC_TrafficFinal();
    ROUTE_Release();
  }
  static void Jam(uint16_t code, uint32_t state) {
    tagMEKTRAFFICEVENT m{};
    m.kind = state;
    m.location = code;
    m.direction = 1;  // the roads' table entries are their locations' negative directions
    m.extent = 1;
    ASSERT_EQ(MEK_SetTrafficEvent(&m, 1), 1);
  }
  // The up position the plan gives the link at a position of a mesh of a
  // level (0 when none).
  uint16_t PlannedUp(int level, int32_t mesh, uint16_t position) const {
    for (const mapwriter::RouteMeshPlan& m : plan_.levels[level]) {
      if (m.mesh != mesh) continue;
      for (const mapwriter::RouteLink& link : m.links) {
        if (link.position == position) return link.up;
      }
    }
    return 0;
  }
  // The upper-level link of each road as the plan files it: a road's level-0
  // link sits at the road's number in its mesh; its up position is its
  // level-1 link, whose own up position is the level-2 link.
  std::vector<int32_t> UpperLinks(int level) const {
    std::vector<int32_t> links;
    for (const mapwriter::TrafficRoadRef& r : roads_) {
      const uint16_t up1 = PlannedUp(0, r.mesh, r.road);
      links.push_back(level == 1 ? up1 : PlannedUp(1, mapwriter::LevelOneMesh(r.mesh, plan_.columns), up1));
    }
    return links;
  }
  static int32_t UpperMesh(int32_t mesh, int level) {
    constexpr int32_t kColumns = 576;
    const int divisor = level == 1 ? 2 : 18;
    return (mesh - 1) % kColumns / divisor + kColumns / divisor * ((mesh - 1) / kColumns / divisor) + 1;
  }
  int32_t Lookup(int level, int32_t link, int* result) const {
    int32_t state = 0;
    *result = RTIC_GetLinkTrafficState(level, UpperMesh(roads_[0].mesh, level), link, &state);
    return state;
  }

  mapwriter::DataRoot root_;
  mapwriter::RouteNetworkPlan plan_;
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  std::vector<mapwriter::TrafficRoadRef> roads_;
  mapwriter::TrafficCity traffic_;
};

// Each road's upper link answers the worst state in 1-5 of the roads it
// covers (roads still in their load state 6 count as none), 7 when none has
// one.
TEST_F(LevelLinksTest, UpperLinksTakeTheWorstStateOfTheirRoads) {
  ROUTE_SetParam(46, 1);
  ASSERT_EQ(MEK_TmcSelectCityDir(traffic_.codes[0] * 100), 1);
  int result = -1;
  for (int level : {1, 2}) {
    const std::vector<int32_t> links = UpperLinks(level);
    ASSERT_GT(*std::max_element(links.begin(), links.end()), 0) << "level " << level << " names no link";
    for (int32_t link : links) {
      if (link <= 0) continue;
      EXPECT_EQ(Lookup(level, link, &result), 7) << "loaded states (6) answer 7";
      EXPECT_EQ(result, 1);
    }
  }
  std::vector<int> states(roads_.size(), 7);
  states[0] = 3;
  states[1] = 4;
  Jam(1, 3);
  Jam(2, 4);
  for (int level : {1, 2}) {
    const std::vector<int32_t> links = UpperLinks(level);
    std::map<int32_t, int> expected;
    for (size_t i = 0; i < links.size(); ++i) {
      int& e = expected.emplace(links[i], 7).first->second;
      if (states[i] <= 5 && (e == 7 || states[i] > e)) e = states[i];
    }
    for (const auto& [link, want] : expected) {
      if (link <= 0) continue;
      EXPECT_EQ(Lookup(level, link, &result), want) << "level " << level << " link " << link;
      EXPECT_EQ(result, 1);
    }
  }
  int32_t state = 0;
  EXPECT_EQ(RTIC_GetLinkTrafficState(1, UpperMesh(roads_[0].mesh, 1) + 1000, UpperLinks(1)[0], &state), 0)
      << "unknown mesh";
  EXPECT_EQ(state, 7);
}

TEST_F(LevelLinksTest, WithoutParameter46NoUpperLists) {
  ROUTE_SetParam(46, 0);
  ASSERT_EQ(MEK_TmcSelectCityDir(traffic_.codes[0] * 100), 1);
  Jam(2, 4);
  int result = -1;
  EXPECT_EQ(Lookup(1, UpperLinks(1)[1], &result), 7);
  EXPECT_EQ(result, 0);
  int32_t state = 0;
  EXPECT_EQ(RTIC_GetLinkTrafficState(0, roads_[1].mesh, roads_[1].road, &state), 1);
  EXPECT_EQ(state, 4);
}

// Each allocation of a city selection with parameter 46 fails once in turn.
// Running out while the level-1 and level-2 lists are built selects the city
// without them (level-0 lookups answer); running out before selects nothing.
TEST_F(LevelLinksTest, UpperListsThatRunOutOfMemoryAreLeftOut) {
  ROUTE_SetParam(46, 0);
  ASSERT_EQ(MEK_TmcSelectCityDir(traffic_.codes[0] * 100), 1);  // the city index, read once
  const long before = failalloc::AllocationCount();
  ASSERT_EQ(MEK_TmcSelectCityDir(traffic_.codes[0] * 100), 1);
  const long tables = failalloc::AllocationCount() - before;  // the allocations ahead of the lists
  ROUTE_SetParam(46, 1);
  bool failed = true;
  for (long n = 0; failed; ++n) {
    failalloc::Refuse(n);
    const int selected = MEK_TmcSelectCityDir(traffic_.codes[0] * 100);
    failed = failalloc::Stop();
    int32_t state = 0;
    const int found = RTIC_GetLinkTrafficState(0, roads_[1].mesh, roads_[1].road, &state);
    if (failed && n < tables) {
      EXPECT_EQ(selected, 0) << "allocation " << n;
      EXPECT_EQ(found, 0) << "allocation " << n;
    } else {
      EXPECT_EQ(selected, 1) << "allocation " << n;
      EXPECT_EQ(found, 1) << "allocation " << n;
    }
  }
}

}  // namespace
