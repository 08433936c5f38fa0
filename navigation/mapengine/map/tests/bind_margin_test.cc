// The margin passes of road binding at their edges: a road whose index box,
// widened by a pass's margin, reaches exactly to the point does not hold it
// (the box test is strict on every side), so it waits for the next pass; a
// road one index unit nearer is taken in that pass.
//
// The point lies on the mesh's index grid at its centre, with a short road
// through it that is bound in the first pass. Binding without a heading stops
// after the 10,000-unit pass once a candidate is in; a second road placed
// beside the point at a gap of 10,000 units (west, east, north or south) is
// then never examined, while one at 9,999 units is bound as the second
// candidate.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "mapengine/mapengine_map.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/mesh_block.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/synthetic_city.h"
#include "mektest/recorder.h"
#include "modules/map.h"

namespace {

using mapwriter::CityRoad;
using mapwriter::Point;

// Index units: u = (x - origin x) / 4 eastwards, v = (origin y - y) / 3
// southwards.
constexpr int32_t kUnitX = 4, kUnitY = 3;
constexpr int32_t kCentreU = 15625, kCentreV = 13889;  // of a 31,250 x 27,778 unit mesh
constexpr int32_t kHalfLength = 50;                    // units either side of a road's middle
constexpr int32_t kWidestFineMargin = 10000;

enum class Side { kWest, kEast, kNorth, kSouth };

struct EdgeCase {
  const char* name;
  Side side;
  int32_t gap;  // index units from the point to the nearest edge of the road's box
  bool bound;
};

std::ostream& operator<<(std::ostream& out, const EdgeCase& c) { return out << c.name << " (gap " << c.gap << ")"; }

class BindMarginTest : public ::testing::TestWithParam<EdgeCase> {
 protected:
  void SetUp() override { mektest::Reset(); }
  void TearDown() override { MAP_Release(); }

  Point At(int32_t u, int32_t v) const { return {origin_.x + kUnitX * u, origin_.y - kUnitY * v}; }

  // An east-west road (along u) or a north-south road (along v) centred on
  // (u, v), given the next country-wide id.
  void AddRoad(mapwriter::CityMaps& maps, int32_t u, int32_t v, bool alongU) {
    CityRoad road;
    road.countryId = ++lastCountryId_;
    road.points = alongU ? std::vector<Point>{At(u - kHalfLength, v), At(u + kHalfLength, v)}
                         : std::vector<Point>{At(u, v - kHalfLength), At(u, v + kHalfLength)};
    mapwriter::AddCityRoad(maps, road, false, mapwriter::PoiDictionary());
  }

  // One mesh holding the road through the centre (country-wide id 1) and the
  // road beside it (id 2), opened by the map module.
  void WriteMesh(Side side, int32_t gap) {
    mapwriter::GeneratedNetwork net = mapwriter::MakeMeshGridNetwork(mapwriter::MakeSyntheticCity().meshes[0][0], 1, 1, 0);
    mapwriter::CityMeshBlock& mesh = net.maps.meshes[0];
    origin_ = {mesh.originX, mesh.originY};
    AddRoad(net.maps, kCentreU, kCentreV, true);
    switch (side) {
      case Side::kWest: AddRoad(net.maps, kCentreU - gap, kCentreV, false); break;
      case Side::kEast: AddRoad(net.maps, kCentreU + gap, kCentreV, false); break;
      case Side::kNorth: AddRoad(net.maps, kCentreU, kCentreV - gap, true); break;
      case Side::kSouth: AddRoad(net.maps, kCentreU, kCentreV + gap, true); break;
    }
    mesh.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), mesh.originX, mesh.originY, mesh.content);
    mapwriter::WriteGeneratedNetwork(root_, net);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  }

  mapwriter::DataRoot root_;
  Point origin_{0, 0};
  int32_t lastCountryId_ = 0;
};

TEST_P(BindMarginTest, ARoadOnTheWidenedBoxEdgeWaitsForTheNextPass) {
  const EdgeCase& c = GetParam();
  WriteMesh(c.side, c.gap);
  const Point p = At(kCentreU, kCentreV);
  tagMEKBINDROAD* out = nullptr;
  const int n = MEK_GetBindRoad(&out, p.x, p.y, -1);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(n, c.bound ? 2 : 1);
  EXPECT_EQ(out[0].chinaRoadId, 1);
  EXPECT_EQ(out[0].distance, 0);
  if (c.bound) {
    EXPECT_EQ(out[1].chinaRoadId, 2);
    EXPECT_GT(out[1].distance, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, BindMarginTest,
    ::testing::Values(EdgeCase{"WestOnTheEdge", Side::kWest, kWidestFineMargin, false},
                      EdgeCase{"WestInside", Side::kWest, kWidestFineMargin - 1, true},
                      EdgeCase{"EastOnTheEdge", Side::kEast, kWidestFineMargin, false},
                      EdgeCase{"EastInside", Side::kEast, kWidestFineMargin - 1, true},
                      EdgeCase{"NorthOnTheEdge", Side::kNorth, kWidestFineMargin, false},
                      EdgeCase{"NorthInside", Side::kNorth, kWidestFineMargin - 1, true},
                      EdgeCase{"SouthOnTheEdge", Side::kSouth, kWidestFineMargin, false},
                      EdgeCase{"SouthInside", Side::kSouth, kWidestFineMargin - 1, true}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

}  // namespace
