// The location-reference route over the synthetic city: the links between a
// first and a last link, across a mesh border, both ways; neighbours and
// unreachable targets give none.
#include <gtest/gtest.h>

#include <vector>

#include "mapengine/mapengine_route.h"
#include "modules/route.h"
#include "route_fixture.h"

namespace location_reference_test {

using mapwriter::CityRoad;
using routetest::Deg;

class LocationReference : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WriteRouteNetwork(root_, mapwriter::MakeRouteNetwork(maps_, city_.areaFolder), routetest::kBias);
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
}

}  // namespace location_reference_test
