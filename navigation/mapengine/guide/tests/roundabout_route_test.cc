// Route objects through the city's roundabout: the road entering it carries
// the code the writer stored for the road that leaves it, the ring's roads
// carry none and point back at the entering road, and a waypoint on the ring
// hands its code to the entering road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "route_fixture.h"

namespace roundabout_route_test {

using guidetest::CityRoutes;
using guidetest::RoutePtr;

constexpr int kShortestKind = 3;
constexpr int kEast = 0, kNorth = 1, kWest = 2, kSouth = 3;

// Entering at one ring point and leaving at another: the code the entering
// road gets and the ring arcs driven in between.
struct Passage {
  int from, to;
  int code;
  std::vector<int> arcs;
};

class Roundabout : public CityRoutes {
 protected:
  // The route enters from spoke `p.from`, drives the ring and leaves by spoke
  // `p.to`: one point per road; the entering road has the code, the ring's
  // roads have none, are marked as roundabout roads and lead back to the
  // entering road as their maneuver; the road left by ends the route.
  void CheckPassage(const Passage& p) {
    SCOPED_TRACE("from ring point " + std::to_string(p.from) + " to " + std::to_string(p.to));
    const mapwriter::CityRoad& in = Spoke(p.from);
    const mapwriter::CityRoad& out = Spoke(p.to);
    RoutePtr r = Plan(kShortestKind, {Towards(in, 0.6), Away(out, 0.5)});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->pointCount, static_cast<int32_t>(p.arcs.size() + 2));
    const tagMEKGUIDEPOINT& entering = r->points[0];
    EXPECT_EQ(entering.guideRoadNo, in.countryId);
    EXPECT_EQ(entering.roundabout, 0);
    EXPECT_EQ(entering.maneuver, p.code);
    EXPECT_EQ(WriterCode(in.countryId, 1, out.countryId), p.code);
    for (size_t k = 0; k < p.arcs.size(); ++k) {
      const tagMEKGUIDEPOINT& ring = r->points[k + 1];
      EXPECT_EQ(ring.guideRoadNo, Arc(p.arcs[k]).countryId) << "arc " << k;
      EXPECT_EQ(ring.roundabout, 1);
      EXPECT_EQ(ring.roadKind, 4);
      EXPECT_EQ(ring.maneuver, 0);
      EXPECT_EQ(ring.nextManeuver, 0);
      EXPECT_EQ(ring.nextNotice, -1);
      EXPECT_EQ(ring.nextCode6, -1);
      EXPECT_EQ(ring.lastManeuver, 0);
    }
    const tagMEKGUIDEPOINT& leaving = r->points[r->pointCount - 1];
    EXPECT_EQ(leaving.guideRoadNo, out.countryId);
    EXPECT_EQ(leaving.roundabout, 0);
    EXPECT_EQ(leaving.maneuver, guide::kCodeDestination);
    EXPECT_EQ(leaving.lastManeuver, 0);
    EXPECT_EQ(entering.nextManeuver, 0);
  }
};
class ThreeSpokes : public Roundabout {
 protected:
  ThreeSpokes() { spokes_ = Spokes::kThree; }
};
class FourSpokes : public Roundabout {
 protected:
  FourSpokes() { spokes_ = Spokes::kFour; }
};

// Three spokes at right angles: from every entry each exit turns another
// way, so the angle names it (47 right, 48 straight, 49 left).
TEST_F(ThreeSpokes, EachExitHasItsAngleCode) {
  const Passage passages[] = {
      {kEast, kNorth, 47, {0}},       {kEast, kWest, 48, {0, 1}},    {kNorth, kWest, 47, {1}},
      {kNorth, kEast, 49, {1, 2, 3}}, {kWest, kEast, 48, {2, 3}},    {kWest, kNorth, 49, {2, 3, 0}},
  };
  for (const Passage& p : passages) CheckPassage(p);
}

// A fourth spoke leaves the south point to the south-east: entering from the
// north, it and the east spoke are both left turns, so every exit of that
// entry is numbered (the south-east spoke is the second, the east spoke the
// third); from the south-east spoke the east and north spokes are both right
// turns. From the east every exit still turns its own way.
TEST_F(FourSpokes, ExitsAreNumberedWhereTwoTurnTheSameWay) {
  const Passage passages[] = {
      {kNorth, kWest, 51, {1}},       {kNorth, kSouth, 52, {1, 2}},  {kNorth, kEast, 53, {1, 2, 3}},
      {kSouth, kEast, 51, {3}},       {kSouth, kNorth, 52, {3, 0}},  {kSouth, kWest, 53, {3, 0, 1}},
      {kEast, kSouth, 49, {0, 1, 2}}, {kWest, kSouth, 47, {2}},
  };
  for (const Passage& p : passages) CheckPassage(p);
}

// A waypoint on the ring: the arc it lies on is split there; the waypoint's
// code moves to the road entering the ring, which keeps its own roundabout
// code in byte 39.
TEST_F(ThreeSpokes, AWaypointOnTheRingHandsItsCodeToTheEnteringRoad) {
  const mapwriter::CityRoad& arc = Arc(1);
  RoutePtr r = Plan(kShortestKind, {Towards(Spoke(kEast), 0.6), On(arc, 0, 0.5), Away(Spoke(kWest), 0.5)});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->pointCount, 5);
  const tagMEKGUIDEPOINT& entering = r->points[0];
  EXPECT_EQ(entering.maneuver, 86);
  EXPECT_EQ(entering.journeySlot, 48);  // straight across, as the writer coded it
  EXPECT_EQ(r->joinPoint[1], 2);
  for (int32_t k = 1; k <= 3; ++k) {
    SCOPED_TRACE("point " + std::to_string(k));
    EXPECT_EQ(r->points[k].roundabout, 1);
    EXPECT_EQ(r->points[k].maneuver, 0);
  }
  EXPECT_EQ(r->points[2].guideRoadNo, arc.countryId);
  EXPECT_EQ(r->points[3].guideRoadNo, arc.countryId);
  EXPECT_EQ(r->points[4].maneuver, guide::kCodeDestination);
}

}  // namespace roundabout_route_test
