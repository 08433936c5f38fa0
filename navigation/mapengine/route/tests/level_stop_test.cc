// Long legs over level 1 stop once no meeting still to come can beat the
// best (the two sides' reach together beyond it by the dearest steps, and by
// a numbered road's amount unless what each side has queued on numbered
// roads shows that no meeting there can): each route costs what the search
// gives when each side searches on to the best itself (a re-route with no
// re-route amount keeps the joint stop off), and without numbered roads the
// level-1 legs pop fewer elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mapwriter/generated_network.h"
#include "mektest/recorder.h"
#include "route/search.h"
#include "route_fixture.h"

namespace level_stop_test {

using mapwriter::CityRoad;
using route::SearchEnd;
using route::SearchRequest;
using route::SearchResult;

struct Grid {
  unsigned seed;
  bool numbered;  // main streets carry route numbers (one per street)
  // Only those east of this share of the grid's width: meetings on them
  // come late on legs that run far from them.
  double eastOf = 0;
};

class LevelOneStop : public ::testing::TestWithParam<Grid> {
 protected:
  void SetUp() override {
    mektest::Reset();
    grid_ = mapwriter::MakeMeshGridNetwork(110947, 8, 8, 8, GetParam().seed);
    const bool numbered = GetParam().numbered;
    int32_t west = INT32_MAX, east = INT32_MIN;
    for (const CityRoad& r : grid_.maps.roads) {
      west = std::min(west, r.points.front().x);
      east = std::max(east, r.points.front().x);
    }
    const int32_t from = west + static_cast<int32_t>(GetParam().eastOf * (east - west));
    net_.plan = mapwriter::MakeRouteNetwork(grid_.maps, grid_.area.areaFolder,
                                            [numbered, from](const CityRoad& road, mapwriter::RouteLink& l) {
                                              if (numbered && l.roadClass == 2 && road.points.front().x >= from) {
                                                l.routeNumber = static_cast<uint16_t>(1 + road.countryId % 7);
                                              }
                                            });
    mapwriter::AddUpperLevel(net_.plan, 1);
    net_.Write();
  }

  SearchResult Plan(int kind, const CityRoad& a, const CityRoad& b, bool jointStop, int* found) {
    SearchRequest request;
    request.costs.kind = kind;
    request.legTenths = routetest::LegTenths(a.points.front(), b.points.front());
    if (!jointStop) {
      request.option = 1;
      request.costs.rerouteUnit = 0;
    }
    SearchResult r;
    *found = search_.Search(request, routetest::OnRoad(a, 0, 100), routetest::OnRoad(b, 0, 100), &r);
    return r;
  }

  mapwriter::GeneratedNetwork grid_;
  routetest::WrittenNetwork net_;
  route::RouteSearch search_{&net_.files};
};

TEST_P(LevelOneStop, LongLegsCostWhatEachSideAloneFindsWithFewerPops) {
  std::vector<const CityRoad*> roads;
  for (const CityRoad& r : grid_.maps.roads) {
    if (r.direction == 1) roads.push_back(&r);
  }
  std::mt19937 rng(GetParam().seed);
  int raised = 0;
  uint64_t jointPops = 0, ownPops = 0;
  for (int attempt = 0; attempt < 2000 && raised < 16; ++attempt) {
    const CityRoad& a = *roads[rng() % roads.size()];
    const CityRoad& b = *roads[rng() % roads.size()];
    if (routetest::LegTenths(a.points.front(), b.points.front()) < 700000) continue;
    const int kind = raised % 2 == 0 ? 3 : 0;
    const std::string what = std::to_string(a.countryId) + " -> " + std::to_string(b.countryId) + " kind " +
                             std::to_string(kind);
    int foundJoint = 0, foundOwn = 0;
    const SearchResult joint = Plan(kind, a, b, true, &foundJoint);
    const SearchResult own = Plan(kind, a, b, false, &foundOwn);
    ASSERT_EQ(foundJoint, foundOwn) << what;
    if (GetParam().eastOf == 0) {
      EXPECT_EQ(joint.cost, own.cost) << what;
    } else {
      // A meeting on a numbered road counts the road's amount off and a side
      // stops at the best, so the first such meeting ends the level; which
      // one comes first follows the order of the turns, which the joint stop
      // changes (it leaves out dearer elements once the sides met). Where one
      // search finds such a meeting, the other must too.
      EXPECT_LT(std::max(joint.cost, own.cost) - std::min(joint.cost, own.cost), route::kNumberedRoad / 2) << what;
    }
    EXPECT_EQ(joint.level, own.level) << what;
    if (foundJoint == 0 || joint.level == 0) continue;
    ++raised;
    jointPops += joint.pops[0] + joint.pops[1];
    ownPops += own.pops[0] + own.pops[1];
  }
  EXPECT_EQ(raised, 16);
  // With numbered roads the stop waits for a numbered road's amount more.
  if (!GetParam().numbered) {
    EXPECT_LT(jointPops, ownPops);
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, LevelOneStop,
                         ::testing::Values(Grid{5, false}, Grid{19, false}, Grid{5, true}, Grid{19, true},
                                           Grid{5, true, 0.75}, Grid{19, true, 0.75}, Grid{5, true, 0.9},
                                           Grid{19, true, 0.9}));

}  // namespace level_stop_test
