// A fix as near to two stretches of the guided route as to each other: a
// serpentine of five roads added to the city (north on A, east, south on B,
// east, north on C, the three long roads 300 units apart) is the only way
// from A to C. A fix on B's line heading north is 25 m from A and from C and
// faces against B, so neither the roads around the car nor B can take it:
// of the two equal candidates the first one at or after the car's place
// wins, and the first one on the route when none is. A fix just outside one
// of the serpentine's corners matches the corner itself.
#include <gtest/gtest.h>

#include <vector>

#include "guided_city.h"
#include "mapengine/mapengine_guide.h"
#include "mapwriter/route_network.h"

namespace equal_match_test {

using guidetest::Deg;
using guidetest::RoutePtr;

constexpr int kShortestKind = 3;
constexpr int32_t kFirstSerpentineId = 7001;
constexpr int32_t kSpacing = 300;  // units between the long roads (about 25.6 m)
constexpr int32_t kNorth = 90, kEast = 0;

class EqualMatch : public guidetest::GuidedCity {
 protected:
  void SetUp() override {
    // In the empty block between 116.29 E and 116.33 E, 39.88 N and 39.91 N.
    const int32_t x0 = Deg(116.305), y0 = Deg(39.89), y1 = Deg(39.899);
    const std::vector<std::vector<mapwriter::Point>> lines = {
        {{x0, y0}, {x0, y1}},                                  // A, north
        {{x0, y1}, {x0 + kSpacing, y1}},                       // east
        {{x0 + kSpacing, y1}, {x0 + kSpacing, y0}},            // B, south
        {{x0 + kSpacing, y0}, {x0 + 2 * kSpacing, y0}},        // east
        {{x0 + 2 * kSpacing, y0}, {x0 + 2 * kSpacing, y1}}};  // C, north
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    for (size_t i = 0; i < lines.size(); ++i) {
      mapwriter::CityRoad road;
      road.countryId = kFirstSerpentineId + static_cast<int32_t>(i);
      road.points = lines[i];
      mapwriter::AddCityRoad(maps_, road, false, names);
      roads_.push_back(maps_.roads.back());  // as written: on the mesh's grid
    }
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
    GuidedCity::SetUp();
  }
  // Guides the serpentine from A to C.
  RoutePtr StartSerpentine() {
    RoutePtr r = Plan(kShortestKind, {On(roads_[0], 0, 0.1), On(roads_[4], 0, 0.9)});
    if (r != nullptr) {
      EXPECT_EQ(MEK_StartGuide(r.get()), 1);
    }
    return r;
  }
  // The index of the route point on a road of the serpentine (-1: none).
  static int32_t PointOn(const tagMEKROUTE& r, const mapwriter::CityRoad& road) {
    for (int32_t i = 0; i < r.pointCount; ++i) {
      if (int32_t(r.points[i].meshNo) == road.mesh && r.points[i].roadNo == road.roadId) return i;
    }
    return -1;
  }
  static int Fix(int32_t x, int32_t y, int32_t heading) {
    tagMEKLOCINFO loc{};
    loc.x = x;
    loc.y = y;
    loc.heading = heading;
    tagMEKGPSPOINT gps{};
    return MEK_GUIDE_SetLocInfo(&loc, &gps);
  }
  // The car's point on the guided route.
  static int32_t CarPoint() {
    int32_t count = 0;
    const int32_t points = MEK_GetRoadShapePoint(nullptr, nullptr, &count, 1, 0);
    if (points <= 0) return -1;
    std::vector<int32_t*> shapes(static_cast<size_t>(points));
    std::vector<int32_t> counts(static_cast<size_t>(points));
    return MEK_GetRoadShapePoint(shapes.data(), counts.data(), &count, 1, 0);
  }
  // The fix between A and C, on B's line, heading north.
  int Between() const {
    const mapwriter::CityRoad& b = roads_[2];
    return Fix(b.points[0].x, (b.points[0].y + b.points[1].y) / 2, kNorth);
  }

  std::vector<mapwriter::CityRoad> roads_;  // A, east, B, east, C
};

TEST_F(EqualMatch, TheFirstCandidateAtOrAfterTheCarWins) {
  RoutePtr r = StartSerpentine();
  ASSERT_NE(r, nullptr);
  const int32_t a = PointOn(*r, roads_[0]), top = PointOn(*r, roads_[1]), c = PointOn(*r, roads_[4]);
  ASSERT_EQ(a, 0);
  ASSERT_GT(top, a);
  ASSERT_GT(c, top);
  ASSERT_EQ(roads_[2].points[0].x - roads_[0].points[0].x, roads_[4].points[0].x - roads_[2].points[0].x)
      << "A and C equally far from B";

  // On the first road both candidates lie at or after the car: the first.
  ASSERT_EQ(CarPoint(), a);
  EXPECT_EQ(Between(), 1);
  EXPECT_EQ(CarPoint(), a) << "A, found first";

  // On the top road A lies behind the car: C, the first one ahead.
  const mapwriter::CityRoad& east = roads_[1];
  ASSERT_EQ(Fix((east.points[0].x + east.points[1].x) / 2, east.points[0].y, kEast), 1);
  ASSERT_EQ(CarPoint(), top);
  EXPECT_EQ(Between(), 1);
  EXPECT_EQ(CarPoint(), c) << "C, the first candidate ahead of the car";
}

// A fix just outside a corner of the route lies beyond the ends of both of
// its segments: no foot, but the corner is within the close score (metres
// plus the heading penalty), so the fix matches the vertex. Near: the corner
// of the next point while simulating (the wide search then starts two
// points on and cannot reach it); wide: the corner where C starts, past the
// points the near search covers.
TEST_F(EqualMatch, AFixOutsideACornerMatchesItsVertex) {
  constexpr int32_t kNorthEast = 45;
  constexpr int32_t kThreeMetresX = 35, kThreeMetresY = 27;  // units at 39.9 N
  struct Case {
    const char* name;
    bool simulating;
    int road;          // the road whose first point is the corner
    int32_t dx, dy;    // from the corner, outside it
  };
  const Case cases[] = {
      {"near, the top road's corner", true, 1, -kThreeMetresX, kThreeMetresY},
      {"wide, C's corner", false, 4, kThreeMetresX, -kThreeMetresY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutePtr r = StartSerpentine();
    ASSERT_NE(r, nullptr);
    const int32_t point = PointOn(*r, roads_[c.road]);
    ASSERT_GT(point, 0);
    guide::State()->SetSimulating(c.simulating);
    const mapwriter::Point corner = roads_[c.road].points[0];
    ASSERT_EQ(CarPoint(), 0);
    // Straight to guidance: the export takes the simulation flag from the
    // simulator.
    tagMEKLOCINFO loc{};
    loc.x = corner.x + c.dx;
    loc.y = corner.y + c.dy;
    loc.heading = kNorthEast;
    tagMEKGPSPOINT gps{};
    EXPECT_EQ(guide::State()->SetLocInfo(&loc, &gps), 1);
    EXPECT_EQ(CarPoint(), point);
    guide::State()->SetSimulating(false);
    MEK_StopGuide();
  }
}

}  // namespace equal_match_test
