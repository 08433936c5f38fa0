// The margin passes of road binding at their edges: a road whose index box,
// widened by a pass's margin, reaches exactly to the point does not hold it
// (the box test is strict on every side), so it waits for the next pass; a
// road one index unit nearer is taken in that pass. The pass then decides
// whether the road is bound at all, as the passes stop early:
// - after the 10,000-unit pass once a candidate is in (without a heading): a
//   short road through the point is bound in the first pass;
// - after any pass that inserted four candidates: four long diagonal roads
//   whose boxes hold the point, each nearly 1 km from it, fill the list in the
//   first (1,000-unit) pass.
// The road beside the point (west, east, north or south) lies at a gap of the
// margin (never examined) or one unit less (bound, the nearest of the far
// roads' case).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "comm/last_error.h"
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
constexpr int32_t kFirstMargin = 1000, kWidestFineMargin = 10000;
constexpr int32_t kBesideId = 100;  // country-wide id of the road beside the point

enum class Side { kWest, kEast, kNorth, kSouth };

struct EdgeCase {
  const char* name;
  int32_t margin;  // of the pass after which the binding stops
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

  static void AddRoad(mapwriter::CityMaps& maps, int32_t countryId, std::vector<Point> points) {
    CityRoad road;
    road.countryId = countryId;
    road.points = std::move(points);
    mapwriter::AddCityRoad(maps, road, false, mapwriter::PoiDictionary());
  }
  // An east-west road (along u) or a north-south road (along v) centred on
  // (u, v).
  void AddShortRoad(mapwriter::CityMaps& maps, int32_t countryId, int32_t u, int32_t v, bool alongU) {
    AddRoad(maps, countryId,
            alongU ? std::vector<Point>{At(u - kHalfLength, v), At(u + kHalfLength, v)}
                   : std::vector<Point>{At(u, v - kHalfLength), At(u, v + kHalfLength)});
  }

  // One mesh holding the roads that stop the binding after the margin's pass
  // (country-wide ids from 1) and the road beside the point, opened by the
  // map module.
  void WriteMesh(int32_t margin, Side side, int32_t gap) {
    mapwriter::GeneratedNetwork net = mapwriter::MakeMeshGridNetwork(mapwriter::MakeSyntheticCity().meshes[0][0], 1, 1, 0);
    mapwriter::CityMeshBlock& mesh = net.maps.meshes[0];
    origin_ = {mesh.originX, mesh.originY};
    if (margin == kWidestFineMargin) {
      AddShortRoad(net.maps, 1, kCentreU, kCentreV, true);
    } else {
      // Each 4,000 / sqrt(2) units from the point, its box a quarter turn
      // from the last one's.
      constexpr int32_t kEnds[4][4] = {
          {-5000, 1000, 1000, -5000}, {-1000, -5000, 5000, 1000}, {5000, -1000, -1000, 5000}, {1000, 5000, -5000, -1000}};
      for (int32_t id = 1; id <= 4; ++id) {
        const int32_t* e = kEnds[id - 1];
        AddRoad(net.maps, id, {At(kCentreU + e[0], kCentreV + e[1]), At(kCentreU + e[2], kCentreV + e[3])});
      }
    }
    switch (side) {
      case Side::kWest: AddShortRoad(net.maps, kBesideId, kCentreU - gap, kCentreV, false); break;
      case Side::kEast: AddShortRoad(net.maps, kBesideId, kCentreU + gap, kCentreV, false); break;
      case Side::kNorth: AddShortRoad(net.maps, kBesideId, kCentreU, kCentreV - gap, true); break;
      case Side::kSouth: AddShortRoad(net.maps, kBesideId, kCentreU, kCentreV + gap, true); break;
    }
    mesh.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), mesh.originX, mesh.originY, mesh.content);
    mapwriter::WriteGeneratedNetwork(root_, net);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  }

  mapwriter::DataRoot root_;
  Point origin_{0, 0};
};

TEST_P(BindMarginTest, ARoadOnTheWidenedBoxEdgeWaitsForTheNextPass) {
  const EdgeCase& c = GetParam();
  WriteMesh(c.margin, c.side, c.gap);
  const Point p = At(kCentreU, kCentreV);
  tagMEKBINDROAD* out = nullptr;
  const int n = MEK_GetBindRoad(&out, p.x, p.y, -1);
  ASSERT_NE(out, nullptr);
  if (c.margin == kWidestFineMargin) {
    ASSERT_EQ(n, c.bound ? 2 : 1);
    EXPECT_EQ(out[0].chinaRoadId, 1);
    EXPECT_EQ(out[0].distance, 0);
    if (c.bound) {
      EXPECT_EQ(out[1].chinaRoadId, kBesideId);
    }
  } else {
    ASSERT_EQ(n, 4);
    // The road beside is the nearest when it is examined at all.
    EXPECT_EQ(out[0].chinaRoadId == kBesideId, c.bound);
    for (int i = 1; i < n; ++i) EXPECT_NE(out[i].chinaRoadId, kBesideId);
  }
}

#define EDGE_CASES(MARGIN, NAME)                                                     \
  EdgeCase{#NAME "WestOnTheEdge", MARGIN, Side::kWest, MARGIN, false},               \
      EdgeCase{#NAME "WestInside", MARGIN, Side::kWest, MARGIN - 1, true},           \
      EdgeCase{#NAME "EastOnTheEdge", MARGIN, Side::kEast, MARGIN, false},           \
      EdgeCase{#NAME "EastInside", MARGIN, Side::kEast, MARGIN - 1, true},           \
      EdgeCase{#NAME "NorthOnTheEdge", MARGIN, Side::kNorth, MARGIN, false},         \
      EdgeCase{#NAME "NorthInside", MARGIN, Side::kNorth, MARGIN - 1, true},         \
      EdgeCase{#NAME "SouthOnTheEdge", MARGIN, Side::kSouth, MARGIN, false},         \
      EdgeCase{#NAME "SouthInside", MARGIN, Side::kSouth, MARGIN - 1, true}

INSTANTIATE_TEST_SUITE_P(Sides, BindMarginTest,
                         ::testing::Values(EDGE_CASES(kFirstMargin, FourFilled), EDGE_CASES(kWidestFineMargin, OneIn)),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// A point list over more than 200 meshes: the points of the first 200
// meshes (in order of first appearance) bind, those of the others stay
// unbound and the overflow is reported. One street a mesh on a 16 x 15 grid;
// a point's mesh is known where the mesh south-east of it has data, so each
// of the 15 x 14 inner meshes gets the start of its street.
TEST(PointListMeshes, BeyondTwoHundredMeshesPointsStayUnbound) {
  mapwriter::DataRoot root;
  const mapwriter::GeneratedNetwork net =
      mapwriter::MakeMeshGridNetwork(mapwriter::MakeSyntheticCity().meshes[0][0], 16, 15, 1);
  mapwriter::WriteGeneratedNetwork(root, net);
  ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
  const int32_t northWest = mapwriter::MakeSyntheticCity().meshes[0][0];
  std::vector<tagMEKBINDPOINT> points;
  std::vector<int32_t> meshOf;
  // A street start well inside its mesh, so that the point's mesh is the
  // street's.
  auto inside = [&](const mapwriter::CityRoad& r) {
    for (const mapwriter::CityMeshBlock& m : net.maps.meshes) {
      if (m.mesh != r.mesh) continue;
      const Point p = r.points.front();
      return p.x - m.originX > 300 && m.originX + 125000 - p.x > 300 && m.originY - p.y > 300 &&
             p.y - (m.originY - 83333) > 300;
    }
    return false;
  };
  for (int row = 0; row < 14; ++row) {
    for (int column = 0; column < 15; ++column) {
      const int32_t mesh = northWest + column + row * 576;
      for (const mapwriter::CityRoad& r : net.maps.roads) {
        if (r.mesh != mesh || !r.listA || (r.direction != 1 && r.direction != 2) || r.points.empty() || !inside(r)) {
          continue;
        }
        points.push_back({r.points.front().x, r.points.front().y, int16_t(r.roadClass), int16_t(r.form), 0, 0});
        meshOf.push_back(mesh);
        break;
      }
    }
  }
  ASSERT_GT(points.size(), 200u);
  std::vector<tagMEKBINDROAD> out(points.size());
  COMM_SetLastError(0);
  const int bound = MAP_BindRoadsForPoints(out.data(), points.data(), static_cast<int32_t>(points.size()));
  EXPECT_EQ(bound, 200);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kMapPointListOverflow);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(out[i].meshNo, i < 200 ? meshOf[i] : 0) << i;
    EXPECT_EQ(out[i].roadId != 0, i < 200) << i;
  }
  MAP_Release();
}

}  // namespace
