/*
 * Checks the plane and globe arithmetic that works on integer coordinates in millionths of a
 * degree, with angles in hundredths of a degree counted counter-clockwise from east and distances
 * in metres. Exact expectations cover the axes, coincident points and zero-length segments, where
 * a rounding tolerance would hide a changed convention. Elsewhere the functions check one another:
 * a move is measured back by distance and bearing, and a segment distance is compared with the
 * distance to the expected foot.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "loc/geometry.h"

namespace {

using loc::Point;

// At latitude 39.9 a unit north is about 0.111 m and a unit east about 0.085 m, so a calculation
// that treated both alike would show up here, though not at the equator.
constexpr Point kBeijing{116400000, 39900000};

TEST(LocGeometry, BearingsOnTheAxesAndTheirQuadrants) {
  EXPECT_EQ(loc::Bearing({0, 0}, {0, 1}), 9000);
  EXPECT_EQ(loc::Bearing({0, 0}, {0, -1}), 27000);
  EXPECT_EQ(loc::Bearing({0, 0}, {1, 0}), 0);
  EXPECT_EQ(loc::Bearing({1, 0}, {0, 0}), 18000);
  EXPECT_EQ(loc::Bearing(kBeijing, kBeijing), 9000);
  // Away from the equator a unit east is shorter than a unit north: the table
  // ratio turns the flat 45 degrees of equal steps towards north.
  const int32_t diagonal = loc::Bearing(kBeijing, {kBeijing.x + 1000, kBeijing.y + 1000});
  // cos(39.9 degrees) is about 0.767 and atan(1 / 0.767) about 52.5 degrees, so roughly 5250 is
  // expected.
  EXPECT_GT(diagonal, 5000);
  EXPECT_LT(diagonal, 5800);
  EXPECT_GT(loc::Bearing(kBeijing, {kBeijing.x - 1000, kBeijing.y - 1000}), 18000 + 5000);
  EXPECT_GT(loc::Bearing(kBeijing, {kBeijing.x + 1000, kBeijing.y - 1000}), 27000);
}

// A turn runs from a to b, positive counter-clockwise, above -18000 and up to 18000 inclusive. For
// 100 to 35900 the plain difference 35800 loses a full turn and becomes -200; inputs outside one
// turn are reduced too.
TEST(LocGeometry, TurnsTakeTheShortWayAndAHalfTurnIsPositive) {
  struct Case {
    int32_t a, b, turn;
  };
  for (const Case& c : {Case{0, 18000, 18000}, Case{18000, 0, 18000}, Case{100, 35900, -200}, Case{35900, 100, 200},
                        Case{500, 500, 0}, Case{-36000, 36000, 0}, Case{9000, -27000, 0}, Case{0, 17999, 17999},
                        Case{0, 18001, -17999}}) {
    EXPECT_EQ(loc::Turn(c.a, c.b), c.turn) << c.a << " -> " << c.b;
  }
  EXPECT_EQ(loc::Normalise(-1), 35999);
  EXPECT_EQ(loc::Normalise(72001), 1);
  EXPECT_EQ(loc::Normalise(-36000), 0);
  // The sign is opposite to Turn's: a counter-clockwise change gives -1, also across zero, as from
  // 35950 to 50.
  EXPECT_EQ(loc::TurnSide(0, 100), -1);
  EXPECT_EQ(loc::TurnSide(100, 0), 1);
  EXPECT_EQ(loc::TurnSide(35950, 50), -1);
  EXPECT_EQ(loc::TurnSide(700, 700), 0);
}

TEST(LocGeometry, DistancesAlongAMeridianAndAParallel) {
  EXPECT_NEAR(loc::Distance({0, 0}, {0, 1000000}), 111195, 1);
  // On one latitude the rhumb formula takes cos(latitude).
  EXPECT_NEAR(loc::Distance({116000000, 40000000}, {117000000, 40000000}), 85180, 2);
  EXPECT_EQ(loc::Distance(kBeijing, kBeijing), 0);
  // Nine units are about 1.0007 m; the real-valued form keeps the fraction that whole metres drop.
  EXPECT_NEAR(loc::DistanceReal({0, 0}, {0, 9}), 1.0007, 0.001);
}

TEST(LocGeometry, MoveGoesTheDistanceInTheDirection) {
  for (int32_t angle : {0, 4500, 9000, 13500, 18000, 22500, 27000, 31500}) {
    const Point to = loc::Move(kBeijing, 100, angle);
    EXPECT_NEAR(loc::Distance(kBeijing, to), 100, 1) << angle;
    EXPECT_LE(std::abs(loc::Turn(loc::Bearing(kBeijing, to), angle)), 100) << angle;
  }
}

// A car the host put past the map's edge (any int) moves from the edge: a
// move to the north-east ends on the edge it was past.
TEST(LocGeometry, MovesFromFarOffTheMapEndOnItsEdge) {
  const int32_t far = std::numeric_limits<int32_t>::max();
  for (const Point from : {Point{far, 39900000}, Point{116400000, far}, Point{far, far}}) {
    double fractionX = 0, fractionY = 0;
    const Point to = loc::MoveCarrying(from, 100, 4500, &fractionX, &fractionY);
    if (from.x == far) {
      EXPECT_EQ(to.x, loc::kMaxLongitude);
    }
    if (from.y == far) {
      EXPECT_EQ(to.y, loc::kMaxLatitude);
    }
    // The axis that started on the map must not have wrapped to a negative value either.
    EXPECT_GE(to.x, 0);
    EXPECT_GE(to.y, 0);
  }
}

TEST(LocGeometry, ProjectionCodesAndFeet) {
  const Point a{1000, 1000}, b{2000, 1000};
  loc::Projection p = loc::Project(a, b, {1500, 1300});
  EXPECT_EQ(p.code, loc::kOnSegment);
  EXPECT_EQ(p.foot, (Point{1500, 1000}));
  p = loc::Project(a, b, {500, 1300});
  EXPECT_EQ(p.code, loc::kBeforeStart);
  EXPECT_EQ(p.foot, (Point{500, 1000}));  // the unclamped foot
  p = loc::Project(a, b, {2600, 900});
  EXPECT_EQ(p.code, loc::kBeyondEnd);
  EXPECT_EQ(p.foot, (Point{2600, 1000}));
  // A segment of no length has no direction to project on, so its start is the foot, whatever the
  // point.
  p = loc::Project(a, a, {1500, 1300});
  EXPECT_EQ(p.code, loc::kBeforeStart);
  EXPECT_EQ(p.foot, a);
}

TEST(LocGeometry, SegmentDistanceClampsUnlessAskedNotTo) {
  const Point a = kBeijing, b{kBeijing.x + 1000, kBeijing.y};
  const Point behind{kBeijing.x - 500, kBeijing.y + 100};
  EXPECT_EQ(loc::SegmentDistance(behind, a, b, false), loc::Distance(behind, a));
  // Unclamped, the foot lies on the line's extension straight below the point, leaving only the
  // 100 units north, about 11 m; clamped to a it is about 44 m.
  EXPECT_EQ(loc::SegmentDistance(behind, a, b, true), loc::Distance(behind, {behind.x, a.y}));
  const Point past{kBeijing.x + 1500, kBeijing.y + 100};
  EXPECT_EQ(loc::SegmentDistance(past, a, b, false), loc::Distance(past, b));
  EXPECT_EQ(loc::SegmentDistance(past, a, a, true), loc::Distance(past, a));

  const loc::Foot inside = loc::SegmentFoot(a, b, {kBeijing.x + 300, kBeijing.y + 90});
  EXPECT_EQ(inside.point, (Point{kBeijing.x + 300, kBeijing.y}));
  // 90 units north x 0.1112 m = 10.0 m.
  EXPECT_EQ(inside.distance, 10);
  EXPECT_EQ(loc::SegmentFoot(a, b, behind).point, a);
  EXPECT_EQ(loc::SegmentFoot(a, b, past).point, b);
}

TEST(LocGeometry, PointAlongStopsAtTheEnd) {
  const Point a = kBeijing, b{kBeijing.x, kBeijing.y + 900};  // about 100 m north
  Point out{};
  EXPECT_EQ(loc::PointAlong(a, b, 0, &out), 0);
  EXPECT_EQ(out, a);
  // The return value is the distance asked for, not the 100 m covered; only the point stops at b.
  EXPECT_EQ(loc::PointAlong(a, b, 500, &out), 500);
  EXPECT_EQ(out, b);
  EXPECT_EQ(loc::PointAlong(a, b, 50, &out), 50);
  EXPECT_EQ(out.x, a.x);  // an equal coordinate stays
  EXPECT_NEAR(out.y - a.y, 450, 5);
}

TEST(LocGeometry, CrossTrackAndSector) {
  const Point a = kBeijing, b{kBeijing.x + 700, kBeijing.y + 700};
  const int32_t bearing = loc::Bearing(a, b);
  const int32_t d = loc::Distance(a, b);
  EXPECT_EQ(loc::CrossTrack(a, bearing - 9000, b), d);  // exactly abeam
  EXPECT_EQ(loc::CrossTrack(a, bearing, b), d);         // exactly ahead counts as full
  // A hundredth of a degree off the line, the plain cross-track value returns: 98 m x sin(0.01
  // degrees) is about 0.02 m. The full distance belongs to the exact bearing alone.
  EXPECT_LE(std::abs(loc::CrossTrack(a, bearing - 1, b)), 1);
  EXPECT_EQ(loc::CrossTrack(a, bearing, {a.x, a.y + 700}), 0);

  // Sectors depend on the bearing relative to the heading. East and north steps of 1000 give about
  // 52 degrees, sector 3; the mirrored step south gives sector 1. A dx of 1 beside 1000 north is
  // just short of 90 degrees and gives 4, while a dx of 0 gives -1.
  struct Case {
    int dx, dy, sector;
  };
  // Seen from a car heading east.
  for (const Case& c : {Case{1000, 1, 2}, Case{1000, 1000, 3}, Case{1, 1000, 4}, Case{-1000, 1, 6},
                        Case{1000, -1000, 1}, Case{1, -1000, 0}, Case{-200, -1000, 0},
                        Case{-1000, 700, 5}, Case{0, 1000, -1}}) {
    EXPECT_EQ(loc::Sector(a, 0, {a.x + c.dx, a.y + c.dy}), c.sector) << c.dx << "," << c.dy;
  }
}

}  // namespace
