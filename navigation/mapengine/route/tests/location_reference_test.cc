// The location-reference route over the synthetic city: the links between a
// first and a last link, across a mesh border, both ways; neighbours and
// unreachable targets give none.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "comm/last_error.h"
#include "mapengine/mapengine_route.h"
#include "failalloc/failalloc.h"
#include "modules/route.h"
#include "route/errors.h"
#include "route_fixture.h"

namespace location_reference_test {

using mapwriter::CityRoad;
using routetest::Deg;

class LocationReference : public ::testing::Test {
 protected:
  void SetUp() override { Write(); }
  // The city's network, `change` applied to it, behind a fresh start.
  void Write(const std::function<void(mapwriter::RouteNetworkPlan&)>& change = {}) {
    mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
    if (change) change(plan);
    mapwriter::WriteRouteNetwork(root_, plan, routetest::kBias);
    ROUTE_Release();
    ASSERT_EQ(ROUTE_Init(root_.path().c_str(), routetest::kBias), 1);
    ASSERT_EQ(MEK_OLR_RouteStart(), 1);
  }
  void TearDown() override {
    EXPECT_EQ(MEK_OLR_RouteEnd(), 1);
    ROUTE_Release();
  }
  const CityRoad& Street(double x1, double x2) const {
    return routetest::RoadBetween(maps_, {Deg(x1), Deg(39.88)}, {Deg(x2), Deg(39.88)});
  }
  static int32_t Word(const CityRoad& r, int travel) { return r.roadId | travel << 16; }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  mapwriter::DataRoot root_;
};

TEST_F(LocationReference, LinksBetweenAcrossTheBorderBothWays) {
  // The street along 39.88 N, cut at 116.375 E by the mesh border.
  const std::vector<const CityRoad*> street = {&Street(116.29, 116.33), &Street(116.33, 116.37),
                                               &Street(116.37, 116.375), &Street(116.375, 116.41),
                                               &Street(116.41, 116.45)};
  ASSERT_NE(street[2]->mesh, street[3]->mesh);
  const tagMEKOLRLINK* links = nullptr;
  ASSERT_EQ(MEK_OLR_RouteRun(street[0]->mesh, Word(*street[0], 0), street[4]->mesh, Word(*street[4], 0), &links), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(links[i].meshNo, static_cast<uint32_t>(street[i + 1]->mesh)) << i;
    EXPECT_EQ(links[i].linkPosition, street[i + 1]->roadId) << i;
    EXPECT_EQ(links[i].travel, 0) << i;
  }
  ASSERT_EQ(MEK_OLR_RouteRun(street[4]->mesh, Word(*street[4], 1), street[0]->mesh, Word(*street[0], 1), &links), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(links[i].linkPosition, street[3 - i]->roadId) << i;
    EXPECT_EQ(links[i].travel, 1) << i;
  }
  // Neighbours: nothing between them.
  EXPECT_EQ(MEK_OLR_RouteRun(street[0]->mesh, Word(*street[0], 0), street[1]->mesh, Word(*street[1], 0), &links), 0);
  EXPECT_EQ(links, nullptr);
}

// From the street along 39.88 N north onto 116.33 E: one link between (the
// street up to 39.91 N). With the left turn barred the search goes up the
// diagonal and back west along 39.91 N. With the diagonal's far end and the
// target's first node made one junction, the diagonal leads across it
// straight into the target; a dear value on that pair sends the search along
// 39.88 N and up 116.37 E into the same junction instead.
TEST_F(LocationReference, BarredTurnsAndJunctionPairs) {
  const CityRoad& from = Street(116.29, 116.33);
  const CityRoad& up = routetest::RoadBetween(maps_, {Deg(116.33), Deg(39.88)}, {Deg(116.33), Deg(39.91)});
  const CityRoad& target = routetest::RoadBetween(maps_, {Deg(116.33), Deg(39.91)}, {Deg(116.33), Deg(39.916667)});
  const CityRoad& diagonal = routetest::RoadBetween(maps_, {Deg(116.33), Deg(39.88)}, {Deg(116.37), Deg(39.91)});
  const CityRoad& west = routetest::RoadBetween(maps_, {Deg(116.33), Deg(39.91)}, {Deg(116.37), Deg(39.91)});
  const CityRoad& block = Street(116.33, 116.37);
  const CityRoad& side = routetest::RoadBetween(maps_, {Deg(116.37), Deg(39.88)}, {Deg(116.37), Deg(39.91)});
  ASSERT_EQ(from.mesh, target.mesh);
  using Chain = std::vector<std::pair<uint16_t, uint16_t>>;  // position, travel
  auto run = [&] {
    const tagMEKOLRLINK* links = nullptr;
    const int n = MEK_OLR_RouteRun(from.mesh, Word(from, 0), target.mesh, Word(target, 0), &links);
    Chain out;
    for (int i = 0; i < n; ++i) out.emplace_back(links[i].linkPosition, links[i].travel);
    return out;
  };
  EXPECT_EQ(run(), (Chain{{up.roadId, 0}}));

  auto barUp = [&](mapwriter::RouteNetworkPlan& plan) {
    mapwriter::AddTurnBan(plan, from.mesh, {from.roadId, up.roadId, {}});
  };
  Write(barUp);
  EXPECT_EQ(run(), (Chain{{diagonal.roadId, 0}, {west.roadId, 1}}));
  // A conditional ban without a window bars the turn here too, having no
  // time to hold it against; one with a window does not.
  for (const bool windowed : {false, true}) {
    Write([&](mapwriter::RouteNetworkPlan& plan) {
      mapwriter::RouteTurnBan ban{from.roadId, up.roadId, {}, true};
      if (windowed) ban.windows = {{14, 4}};
      mapwriter::AddTurnBan(plan, from.mesh, ban);
    });
    const Chain expected = windowed ? Chain{{up.roadId, 0}} : Chain{{diagonal.roadId, 0}, {west.roadId, 1}};
    EXPECT_EQ(run(), expected) << windowed;
  }

  for (uint16_t value : {0, 5000}) {  // 5000: 5 km dearer
    SCOPED_TRACE("pair value " + std::to_string(value));
    Write([&](mapwriter::RouteNetworkPlan& plan) {
      barUp(plan);
      for (mapwriter::RouteMeshPlan& m : plan.levels[0]) {
        if (m.mesh != from.mesh) continue;
        mapwriter::RouteJunction both;
        both.nodes = {diagonal.points.back(), target.points.front()};
        both.pairValues = {{diagonal.roadId, target.roadId, value}};
        m.junctions.push_back(both);
      }
    });
    EXPECT_EQ(run(), (value == 0 ? Chain{{diagonal.roadId, 0}} : Chain{{block.roadId, 0}, {side.roadId, 0}}));
  }
}

TEST_F(LocationReference, UnreachableTargetsAndNoStart) {
  const CityRoad* ring = nullptr;
  for (const CityRoad& r : maps_.roads) {
    if (r.form == 4) ring = &r;
  }
  ASSERT_NE(ring, nullptr);
  const CityRoad& from = Street(116.29, 116.33);
  const tagMEKOLRLINK* links = nullptr;
  EXPECT_EQ(MEK_OLR_RouteRun(from.mesh, Word(from, 0), ring->mesh, Word(*ring, 0), &links), 0);
  EXPECT_EQ(links, nullptr);
  EXPECT_EQ(MEK_OLR_RouteRun(from.mesh, 5000, ring->mesh, Word(*ring, 0), &links), 0);
  EXPECT_EQ(MEK_OLR_RouteEnd(), 1);
  EXPECT_EQ(MEK_OLR_RouteRun(from.mesh, Word(from, 0), from.mesh, Word(from, 0), &links), 0);
  ASSERT_EQ(MEK_OLR_RouteStart(), 1);

  // A neighbour mesh whose block cannot be read is not crossed into.
  const CityRoad& across = Street(116.41, 116.45);
  ASSERT_NE(across.mesh, from.mesh);
  mapwriter::DamageRouteBlock(root_, 0, across.mesh, routetest::kBias, mapwriter::RouteBlockDamage::kGarbled);
  EXPECT_EQ(MEK_OLR_RouteEnd(), 1);
  ASSERT_EQ(MEK_OLR_RouteStart(), 1);
  EXPECT_EQ(MEK_OLR_RouteRun(from.mesh, Word(from, 0), across.mesh, Word(across, 0), &links), 0);
  EXPECT_EQ(links, nullptr);
  // No start without rouidx.dat.
  EXPECT_EQ(MEK_OLR_RouteEnd(), 1);
  std::filesystem::remove(root_ / "dbdata/idx/rouidx.dat");
  EXPECT_EQ(MEK_OLR_RouteStart(), 0);
  EXPECT_EQ(MEK_OLR_RouteRun(from.mesh, Word(from, 0), across.mesh, Word(across, 0), &links), 0);
}

// Each allocation of a start and of a run across the mesh border fails once
// in turn: the start answers 0, the run no links with the memory code; the
// searches after them, with nothing failing, find the links as before.
TEST_F(LocationReference, EachAllocationFailsInTurn) {
  const CityRoad& first = Street(116.29, 116.33);
  const CityRoad& last = Street(116.41, 116.45);
  const std::vector<const CityRoad*> between = {&Street(116.33, 116.37), &Street(116.37, 116.375),
                                                &Street(116.375, 116.41)};
  bool failed = true;
  for (long n = 0; failed; ++n) {
    EXPECT_EQ(MEK_OLR_RouteEnd(), 1);
    failalloc::Refuse(n);
    const int started = MEK_OLR_RouteStart();
    failed = failalloc::Stop();
    EXPECT_EQ(started, failed ? 0 : 1) << "allocation " << n;
  }
  failed = true;
  for (long n = 0; failed; ++n) {
    const tagMEKOLRLINK* links = nullptr;
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    const int32_t count = MEK_OLR_RouteRun(first.mesh, Word(first, 0), last.mesh, Word(last, 0), &links);
    failed = failalloc::Stop();
    if (failed) {
      EXPECT_EQ(count, 0) << "allocation " << n;
      EXPECT_EQ(links, nullptr) << "allocation " << n;
      EXPECT_EQ(COMM_GetLastError(), route::kErrMemory) << "allocation " << n;
      continue;
    }
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(links[i].linkPosition, between[size_t(i)]->roadId) << i;
  }
}

}  // namespace location_reference_test
