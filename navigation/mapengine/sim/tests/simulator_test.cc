// The pretend car on hand-made routes: the move per call by the speed
// setting, the slow-down near a maneuver, the heading turned in steps, long
// stretches cut into 3,999 steps, the end of the route and the module's
// parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "comm/geometry.h"
#include "mapengine/mapengine_sim.h"
#include "modules/sim.h"
#include "sim/simulator.h"

namespace simulator_test {

constexpr int32_t kX0 = 116000000, kY0 = 40000000;

// A route of straight points, each from where the one before ended.
class HandRoute {
 public:
  HandRoute() = default;
  HandRoute(HandRoute&&) = default;  // the points keep pointing into the moved shapes
  HandRoute(const HandRoute&) = delete;
  // Adds a point from the current end to (x, y) with a maneuver code.
  void To(int32_t x, int32_t y, int8_t code = 0) {
    const int32_t fx = shapes_.empty() ? kX0 : shapes_.back()[2];
    const int32_t fy = shapes_.empty() ? kY0 : shapes_.back()[3];
    shapes_.push_back({fx, fy, x, y});
    tagMEKGUIDEPOINT p{};
    p.index = static_cast<int32_t>(points_.size());
    p.shapeCount = 2;
    p.lastShape = 1;
    p.maneuver = code;
    p.startDistance = start_;
    p.length = static_cast<uint16_t>(std::min(COMM_CalcDistance(fx, fy, x, y), 65535));
    start_ += COMM_CalcDistance(fx, fy, x, y);
    points_.push_back(p);
    for (size_t i = 0; i < points_.size(); ++i) points_[i].shape = shapes_[i].data();
  }
  tagMEKGUIDEPOINT* points() { return points_.data(); }
  int32_t count() const { return static_cast<int32_t>(points_.size()); }

 private:
  std::vector<std::array<int32_t, 4>> shapes_;
  std::vector<tagMEKGUIDEPOINT> points_;
  int32_t start_ = 0;
};

// 3.3 km north, then a right turn onto 3.4 km east.
HandRoute NorthThenRight() {
  HandRoute route;
  route.To(kX0, kY0 + 30000, 74);
  route.To(kX0 + 30000, kY0 + 30000);
  return route;
}

// Metres between two steps' positions.
double Moved(const tagMEKLOCINFO& a, const tagMEKLOCINFO& b) { return COMM_CalcSphereDistance(a.x, a.y, b.x, b.y); }

TEST(Simulator, SpeedTwoMovesFortyMetresAndTenNearAManeuver) {
  HandRoute route = NorthThenRight();
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 2);
  car.Start(route.points(), route.count());
  tagMEKLOCINFO previous, now;
  ASSERT_EQ(car.Step(&previous), 1);
  EXPECT_EQ(previous.x, kX0);
  EXPECT_EQ(previous.y, kY0);
  EXPECT_EQ(previous.heading, 90);  // north, in whole degrees
  std::vector<double> moves;
  std::vector<int32_t> northOf;  // before each call's move
  for (int i = 0; i < 120; ++i) {
    ASSERT_EQ(car.Step(&now), 1);
    moves.push_back(Moved(previous, now));
    northOf.push_back(previous.y - kY0);
    previous = now;
  }
  EXPECT_NEAR(moves[0], 40, 0.5);
  EXPECT_NEAR(moves[40], 40, 0.5);
  // Starting within 200 m of the corner the car moves 10 m a call, then 40 m
  // again once it is 39 m past it.
  int slow = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    const double toCorner = (30000 - northOf[i]) * kMetresPerUnitY;
    if (toCorner > 10 && toCorner < 195) {
      EXPECT_NEAR(moves[i], 10, 0.5) << "call " << i;
      ++slow;
    }
  }
  EXPECT_GE(slow, 15);
  EXPECT_NEAR(moves.back(), 40, 0.5);
}

// Speed setting 3 jumps to 200 m before the next maneuver, then drives on.
TEST(Simulator, TheAdaptiveJumpLandsBeforeTheNextManeuver) {
  HandRoute route = NorthThenRight();
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 3);
  car.Start(route.points(), route.count());
  tagMEKLOCINFO start, jumped, on;
  ASSERT_EQ(car.Step(&start), 1);
  ASSERT_EQ(car.Step(&jumped), 1);
  EXPECT_NEAR(COMM_CalcSphereDistance(jumped.x, jumped.y, kX0, kY0 + 30000), 200, 3);
  ASSERT_EQ(car.Step(&on), 1);
  EXPECT_GT(on.y, jumped.y);
  EXPECT_LE(on.y, kY0 + 30000);
}

// The adaptive jump by what lies ahead. A turn within 200 m is approached
// without a jump: the look-ahead (codes 23-92) marks it near first, so the
// car moves 10 m a call. A point of code 22 is not looked ahead for but is
// jumped to: within 200 m it becomes the look-ahead and the car moves 20 m,
// then 10 m a call near it. With no maneuver ahead the car is set 51 samples
// (2 m apart) before the end of the last point.
TEST(Simulator, TheAdaptiveJumpByWhatLiesAhead) {
  constexpr int32_t kNearCorner = 1350;  // 150 m north
  struct Case {
    const char* what;
    int32_t cornerNorth;  // units north of the start where the turn is; 0 for none
    int8_t code;          // of the point ending at the turn
    double minMoved, maxMoved;  // metres the second call moves
    double thirdMoved;          // metres the third call moves (0: not checked)
    double toEnd;               // metres from the second call's position to the route's end (0: not checked)
  };
  for (const Case& c : {Case{"a turn within 200 m", kNearCorner, 74, 9.5, 10.5, 10, 0},
                        Case{"a point of code 22 within 200 m", kNearCorner, 22, 19.5, 20.5, 10, 0},
                        Case{"no maneuver ahead", 0, 0, 3000, 3400, 0, 51 * 2.0}}) {
    SCOPED_TRACE(c.what);
    HandRoute route;
    if (c.cornerNorth != 0) {
      route.To(kX0, kY0 + c.cornerNorth, c.code);
      route.To(kX0 + 30000, kY0 + c.cornerNorth);
    } else {
      route.To(kX0, kY0 + 30000);
    }
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, 3);
    car.Start(route.points(), route.count());
    tagMEKLOCINFO start, second, third;
    ASSERT_EQ(car.Step(&start), 1);
    ASSERT_EQ(car.Step(&second), 1);
    const double moved = Moved(start, second);
    EXPECT_GE(moved, c.minMoved);
    EXPECT_LE(moved, c.maxMoved);
    if (c.thirdMoved > 0) {
      ASSERT_EQ(car.Step(&third), 1);
      EXPECT_NEAR(Moved(second, third), c.thirdMoved, 0.5);
    }
    if (c.toEnd > 0) {
      const tagMEKGUIDEPOINT& last = route.points()[route.count() - 1];
      EXPECT_NEAR(COMM_CalcSphereDistance(second.x, second.y, last.shape[2], last.shape[3]), c.toEnd, 2.0);
    } else {
      EXPECT_LT(second.y, kY0 + c.cornerNorth) << "still before the turn";
    }
  }
}

// A maneuver at the end of a point shorter than 200 m: the jump walks back
// into the point before, unless the maneuver's point is flagged (bit 3) to
// be driven from its start.
TEST(Simulator, TheAdaptiveJumpWalksBackOverEarlierPoints) {
  constexpr int32_t kCornerNorth = 3900;  // 333 m, then 100 m to the corner
  struct Case {
    const char* what;
    uint8_t flags;      // of the maneuver's point
    double beforeTurn;  // metres from the landing to the corner
  };
  for (const Case& c : {Case{"into the point before", 0, 200}, Case{"a flagged point stops the walk", 0x08, 100}}) {
    SCOPED_TRACE(c.what);
    HandRoute route;
    route.To(kX0, kY0 + 3000);
    route.To(kX0, kY0 + kCornerNorth, 74);
    route.To(kX0 + 30000, kY0 + kCornerNorth);
    route.points()[1].flags = c.flags;
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, 3);
    car.Start(route.points(), route.count());
    tagMEKLOCINFO start, jumped;
    ASSERT_EQ(car.Step(&start), 1);
    ASSERT_EQ(car.Step(&jumped), 1);
    EXPECT_EQ(jumped.x, kX0);
    EXPECT_NEAR(COMM_CalcSphereDistance(jumped.x, jumped.y, kX0, kY0 + kCornerNorth), c.beforeTurn, 3);
  }
}

// Once the car is past the jump's maneuver, the next call jumps again: the
// maneuver behind is passed over, the car lands 200 m before the next one.
TEST(Simulator, TheAdaptiveJumpPassesOverAManeuverBehind) {
  HandRoute route;
  route.To(kX0, kY0 + 30000, 74);          // 3.3 km north, turn right
  route.To(kX0 + 30000, kY0 + 30000, 78);  // 2.6 km east, turn left
  route.To(kX0 + 30000, kY0 + 60000);
  const tagMEKGUIDEPOINT& second = route.points()[1];
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 3);
  car.Start(route.points(), route.count());
  tagMEKLOCINFO loc{};
  ASSERT_EQ(car.Step(&loc), 1);
  bool pastFirst = false, landed = false;
  for (int i = 0; i < 200 && !landed; ++i) {
    tagMEKLOCINFO next{};
    ASSERT_EQ(car.Step(&next), 1);
    if (pastFirst && Moved(loc, next) > 100) {
      landed = true;
      EXPECT_EQ(next.y, kY0 + 30000);
      EXPECT_NEAR(COMM_CalcSphereDistance(next.x, next.y, second.shape[2], second.shape[3]), 200, 3);
    }
    pastFirst = pastFirst || next.x > kX0 + 100;  // on the east leg, past the first turn
    loc = next;
  }
  EXPECT_TRUE(landed);
}

// A last point of one shape point leaves the jump to the end nothing to
// build from: the car drives on 40 m a call and ends at the last point.
// A route whose shape points all coincide gives no position at all.
TEST(Simulator, TheAdaptiveJumpWithoutRoomAtTheEnd) {
  HandRoute route;
  route.To(kX0, kY0 + 30000);
  route.To(kX0, kY0 + 30000);
  route.points()[1].shapeCount = 1;
  route.points()[1].lastShape = 0;
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 3);
  car.Start(route.points(), route.count());
  tagMEKLOCINFO previous{}, loc{};
  ASSERT_EQ(car.Step(&previous), 1);
  ASSERT_EQ(car.Step(&loc), 1);
  EXPECT_EQ(loc.y, previous.y) << "no jump";
  previous = loc;
  int fast = 0;
  bool ended = false;
  for (int i = 0; i < 120 && !ended; ++i) {
    ASSERT_EQ(car.Step(&loc), 1);
    fast += std::abs(Moved(previous, loc) - 40) < 1;
    ended = loc.y == kY0 + 30000;
    previous = loc;
  }
  EXPECT_GT(fast, 50);
  EXPECT_TRUE(ended);

  HandRoute still;
  still.To(kX0, kY0);
  sim::Simulator stuck;
  stuck.Start(still.points(), still.count());
  EXPECT_EQ(stuck.Step(&loc), 0);
}

// A speed setting outside 0-3 leaves the car on its sample.
TEST(Simulator, OtherSpeedSettingsStandStill) {
  HandRoute route = NorthThenRight();
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 7);
  car.Start(route.points(), route.count());
  tagMEKLOCINFO first, later;
  ASSERT_EQ(car.Step(&first), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(car.Step(&later), 1);
    EXPECT_EQ(later.x, first.x) << i;
    EXPECT_EQ(later.y, first.y) << i;
  }
}

TEST(Simulator, ARightAngleTurnsInStepsOfAboutTenDegrees) {
  HandRoute route;
  route.To(kX0 + 5000, kY0);  // east
  route.To(kX0 + 5000, kY0 + 5000);  // then north
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 0);
  car.Start(route.points(), route.count());
  tagMEKLOCINFO loc;
  ASSERT_EQ(car.Step(&loc), 1);
  EXPECT_EQ(loc.heading, 0);
  int previous = 0, turning = 0, largest = 0;
  for (int i = 0; i < 400 && previous != 90; ++i) {
    ASSERT_EQ(car.Step(&loc), 1);
    const int change = loc.heading - previous;
    largest = std::max(largest, std::abs(change));
    turning += change != 0;
    previous = loc.heading;
  }
  EXPECT_EQ(previous, 90);
  EXPECT_GE(turning, 8);
  EXPECT_LE(largest, 12);
}

TEST(Simulator, ALongStretchIsCutIntoEqualSteps) {
  HandRoute route;
  route.To(kX0, kY0 + 90000);  // 10 km north in one piece
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 0);  // one sample a call
  car.Start(route.points(), route.count());
  tagMEKLOCINFO a, b;
  ASSERT_EQ(car.Step(&a), 1);
  ASSERT_EQ(car.Step(&b), 1);
  const double length = COMM_CalcSphereDistance(kX0, kY0, kX0, kY0 + 90000);
  EXPECT_NEAR(Moved(a, b), length / 3999, 0.2);
}

TEST(Simulator, TheEndGivesTheLastPointOnceAndDrivesAgain) {
  HandRoute route;
  route.To(kX0 + 1000, kY0);  // about 85 m
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 1);
  car.Start(route.points(), route.count());
  tagMEKLOCINFO loc;
  std::vector<tagMEKLOCINFO> drive;
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(car.Step(&loc), 1);
    drive.push_back(loc);
  }
  size_t end = 0;
  while (end < drive.size() && !(drive[end].x == kX0 + 1000 && drive[end].y == kY0)) ++end;
  ASSERT_LT(end + 1, drive.size());
  EXPECT_LT(drive[end + 1].x, kX0 + 1000);  // back near the start
  EXPECT_NE(drive[end + 1].x, drive[end].x);
}

// A stretch stops before a point flagged to stop it; when the next stretch,
// from the end of the point before, meets that point's route distance more
// than 8 km on (a table whose distances disagree with its shapes) at its
// first, repeated, shape point, it has one point only: the stretch is built
// again from there and the car drives over every point, one sample a call
// (two near the end), to the end.
TEST(Simulator, AStretchCutAtARepeatedPointGoesOnWithTheNextPoint) {
  HandRoute route;
  route.To(kX0 + 1000, kY0);
  route.To(kX0 + 2000, kY0);
  route.To(kX0 + 3000, kY0);
  route.points()[1].flags = 0x08;
  for (int32_t i = 1; i < route.count(); ++i) route.points()[i].startDistance += 9000;
  sim::Simulator car;
  car.SetParam(sim::kParamSpeed, 0);  // one sample a call
  car.Start(route.points(), route.count());
  tagMEKLOCINFO previous, loc;
  ASSERT_EQ(car.Step(&previous), 1);
  bool ended = false;
  for (int i = 0; i < 400 && !ended; ++i) {
    ASSERT_EQ(car.Step(&loc), 1);
    EXPECT_GE(loc.x, previous.x) << "call " << i;
    EXPECT_LE(Moved(previous, loc), 4.1) << "call " << i << " at " << loc.x - kX0;  // two samples near the end
    EXPECT_EQ(loc.y, kY0) << "call " << i;
    ended = loc.x == kX0 + 3000;
    previous = loc;
  }
  EXPECT_TRUE(ended);
}

TEST(SimulationModule, ParametersAndTheSimulatingFlag) {
  ASSERT_EQ(SIM_Init(), 1);
  EXPECT_EQ(SIM_GetParam(sim::kParamSpeed), 1);
  EXPECT_EQ(SIM_SetParam(sim::kParamSpeed, 0x103), 1);
  EXPECT_EQ(SIM_GetParam(sim::kParamSpeed), 3);  // the low byte
  EXPECT_EQ(SIM_SetParam(sim::kParamSimulating, 1), 1);
  EXPECT_EQ(SIM_GetParam(sim::kParamSimulating), 0);  // read-only
  EXPECT_EQ(SIM_SetParam(7, 1), 0);
  EXPECT_EQ(SIM_GetParam(7), 0);
  tagMEKLOCINFO loc{};
  EXPECT_EQ(MEK_Simulating(&loc, 0), 0);
  EXPECT_EQ(SIM_EndSimulate(), 0);
  HandRoute route;
  route.To(kX0 + 1000, kY0);
  EXPECT_EQ(SIM_StartSimulate(route.points(), route.count()), 1);
  EXPECT_EQ(SIM_GetParam(sim::kParamSimulating), 1);
  EXPECT_EQ(MEK_ContinueSimulate(), 1);
  EXPECT_EQ(SIM_EndSimulate(), 1);
  EXPECT_EQ(MEK_Simulating(&loc, 0), 0);
  // A table that is not the guided route's (no guidance runs here) is never
  // read: the drive ends at the first step.
  EXPECT_EQ(SIM_StartSimulate(route.points(), route.count()), 1);
  EXPECT_EQ(MEK_Simulating(&loc, 0), 0);
  EXPECT_EQ(SIM_GetParam(sim::kParamSimulating), 0);
  SIM_Release();
  EXPECT_EQ(SIM_SetParam(7, 1), 1);  // without a state every id is taken
  EXPECT_EQ(SIM_GetParam(sim::kParamSpeed), 0);

  sim::Simulator car;
  car.Start(route.points(), route.count());
  loc.reserved8 = 5;
  EXPECT_EQ(car.Step(&loc), 1);
  EXPECT_EQ(loc.x, kX0);
  EXPECT_EQ(loc.reserved8, 0);  // cleared
}

}  // namespace simulator_test
