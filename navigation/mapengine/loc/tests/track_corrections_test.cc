#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "drive_sim.h"
#include "engine_b_watch.h"
#include "loc/engine_b.h"
#include "packet_fixture.h"

namespace {

using loc::Positioning;
using loctest::CarOnRoadOne;
using loctest::Course;
using loctest::CourseDrive;
using loctest::GyroModule;
using loctest::MainRoadThen;
using loctest::Roll;
using loctest::Step;
using loctest::TestCourse;
using loctest::Watch;
using loctest::kBend;
using loctest::kCurvedTunnel;
using loctest::kExitWest;
using loctest::kPi;
using loctest::kRingQuarter;

// East along the main road and north at its end, the gyro's drift left to
// turn the reckoned heading (0.3 degrees a second) and the odometer counting
// 2% long: the straight snaps hold the reckoned car on the road, and the
// corner snap takes it back onto the street north, which the 2% carried it
// past at the corner.
TEST(TrackCorrectionsTest, CornerAndStraightSnapsHoldTheReckonedCarOnTheRoad) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    auto m = GyroModule(false);
    loctest::DriveOptions o;
    o.seed = seed;
    o.legs = MainRoadThen({600, 380, mapwriter::kDriveNorth});
    std::vector<Step> steps;
    const loctest::DriveResult r = Watch(*m, o, &steps);
    std::vector<double> offMain, offNorth;
    int straightSnaps = 0;
    std::vector<size_t> corners;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      if (s.correction == loc::kStraightSnap) ++straightSnaps;
      if (s.correction == loc::kCornerSnap) corners.push_back(i);
      if (s.state != loc::kBOnRoad) continue;
      if (s.trueKey != mapwriter::kDriveNorth) offMain.push_back(s.reckonedOff);
      if (s.trueKey == mapwriter::kDriveNorth && !corners.empty()) offNorth.push_back(s.reckonedOff);
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": matched " << r.matchedAfterAcquisition << " of "
                                    << r.fixesAfterAcquisition << ", reckoned off the main road p95 "
                                    << loctest::Percentile(offMain, 95) << " max " << loctest::Percentile(offMain, 100)
                                    << ", off the street north after the corner max "
                                    << loctest::Percentile(offNorth, 100) << ", " << straightSnaps
                                    << " straight snaps");
    // Every 20 m a straight snap: between two of them the drift turns the
    // reckoned car by 0.6 degrees at most, a few tenths of a metre aside.
    EXPECT_GE(straightSnaps, 2 * 600 / 20 / 2);
    EXPECT_LE(loctest::Percentile(offMain, 100), 1.0);
    EXPECT_LE(loctest::Percentile(offNorth, 100), 1.0);
    // One corner, judged 10 m after the turn's end (the motion class keeps
    // turning for 5 s after it): the reckoned car, 11 to 13 m east of the
    // street (2% of 600 m), is put back onto it.
    ASSERT_EQ(corners.size(), 1u);
    const size_t corner = corners[0];
    EXPECT_EQ(steps[corner].trueKey, mapwriter::kDriveNorth);
    EXPECT_GE(steps[corner - 1].reckonedOff, 8.0);
    EXPECT_LT(steps[corner].reckonedOff, 1.0);
    EXPECT_EQ(r.last.roadKey, mapwriter::kDriveNorth);
  }
}

// The test course in mode 15, the gyro's drift left to turn the reckoned
// heading (0.3 degrees a second) and the GPS out in the curved tunnel.
TEST(TrackCorrectionsTest, CurvedTunnelBendAndLargeRing) {
  const Course course = TestCourse();
  std::vector<double> ringError;  // all seeds
  for (const uint32_t seed : {1u, 2u, 3u}) {
    auto m = GyroModule(false);
    loctest::DriveOptions o = CourseDrive(course, seed);
    std::vector<Step> steps;
    const loctest::DriveResult r = Watch(*m, o, &steps);
    std::vector<double> tunnelOff, bendOff;
    int shieldedSnaps = 0, turningSnaps = 0, tunnelShown = 0, tunnelSteps = 0;
    for (const Step& s : steps) {
      if (s.trueKey == kCurvedTunnel) {
        ++tunnelSteps;
        if (s.shownKey == kCurvedTunnel) ++tunnelShown;
        tunnelOff.push_back(s.reckonedOff);
        if (s.correction == loc::kShieldedSnap) ++shieldedSnaps;
      }
      if (s.trueKey == kBend) {
        bendOff.push_back(s.reckonedOff);
        if (s.correction == loc::kTurningSnap) ++turningSnaps;
      }
      if (s.trueKey >= kRingQuarter && s.trueKey <= kRingQuarter + 3 && s.state == loc::kBRing) {
        ringError.push_back(s.shownError);
      }
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": matched " << r.matchedAfterAcquisition << " of "
                                    << r.fixesAfterAcquisition << "; tunnel: shown " << tunnelShown << " of "
                                    << tunnelSteps << " steps, reckoned off max " << loctest::Percentile(tunnelOff, 100)
                                    << ", " << shieldedSnaps << " shielded snaps; bend: reckoned off max "
                                    << loctest::Percentile(bendOff, 100) << ", " << turningSnaps << " turning snaps");
    // The tunnel bends every 50 m, so the car counts as turning and no
    // straight snap comes: 60 m into it the shielded snap puts the reckoned
    // car onto the matched segment at every step. Without it the drift and
    // the 2% carry it off at each bend.
    EXPECT_GE(tunnelShown, tunnelSteps - 2);
    EXPECT_GT(shieldedSnaps, tunnelSteps / 2);
    EXPECT_LE(loctest::Percentile(tunnelOff, 100), 1.5);
    // The bend of 10 m segments: after 10 m of turning the turning snap holds
    // the reckoned car on them.
    EXPECT_GT(turningSnaps, 20);
    EXPECT_LE(loctest::Percentile(bendOff, 100), 3.5);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 4);
    EXPECT_EQ(r.last.roadKey, kExitWest);
  }
  // Round the ring (radius 60 m) the ring GPS rule moves the car to each
  // fix: the display stays within the fixes' noise of the truth. Left to
  // the odometer alone it keeps the 2% of the way there (p50 2.7 m, p95
  // 7.3 m over the three seeds).
  SCOPED_TRACE(testing::Message() << "ring: display error p50 " << loctest::Percentile(ringError, 50) << " p95 "
                                  << loctest::Percentile(ringError, 95));
  EXPECT_LE(loctest::Percentile(ringError, 50), 2.0);
  EXPECT_LE(loctest::Percentile(ringError, 95), 6.0);
}

// Through the tunnel of the drive network with the GPS out: every step
// shows the tunnel, and the straight snaps hold the reckoned car on it
// although the gyro's drift is left to turn it.
TEST(TrackCorrectionsTest, StraightTunnelWithTheGpsOut) {
  auto m = GyroModule(false);
  loctest::DriveOptions o;
  o.legs = MainRoadThen({950, 0, mapwriter::kDriveTunnel});
  o.outageRoad = mapwriter::kDriveTunnel;
  std::vector<Step> steps;
  const loctest::DriveResult r = Watch(*m, o, &steps);
  std::vector<double> off;
  int shown = 0, tunnelSteps = 0;
  for (const Step& s : steps) {
    if (s.trueKey != mapwriter::kDriveTunnel) continue;
    ++tunnelSteps;
    if (s.shownKey == mapwriter::kDriveTunnel) ++shown;
    off.push_back(s.reckonedOff);
  }
  SCOPED_TRACE(testing::Message() << "tunnel: shown " << shown << " of " << tunnelSteps
                                  << " steps, reckoned off max " << loctest::Percentile(off, 100));
  EXPECT_GE(shown, tunnelSteps - 2);
  EXPECT_LE(loctest::Percentile(off, 100), 1.0);
  EXPECT_EQ(r.last.roadKey, mapwriter::kDriveTunnel);
}

// On-road trust: near is trusted outright; otherwise aligned and near
// enough, with the limits set by the segment's length and the turning.
TEST(TrackCorrectionsTest, OnRoadTrust) {
  using loctest::At;
  const mapwriter::RoadPacket packet({loctest::Road(1, 1, {At(0, 0), At(100, 0), At(120, 0)})});
  loc::RoadTable table;
  table.Build(packet.packet());
  struct Case {
    int32_t segment;  // 0: 100 m long, 1: 20 m
    int32_t distance, angle;
    bool turning;
    int32_t trusted;
  };
  const Case cases[] = {
      {0, 5, 17000, false, 1},  // within 5 m, whatever the angle
      {0, 24, 1999, false, 1},  {0, 24, 2000, false, 0}, {0, 25, 100, false, 0},
      {0, 11, 1999, true, 1},   {0, 12, 100, true, 0},     // turning on a long segment
      {1, 24, 2999, false, 1},  {1, 24, 3000, false, 0},   // short segment
      {1, 19, 3999, true, 1},   {1, 19, 4000, true, 0},  {1, 20, 100, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << c.segment << " distance " << c.distance << " angle " << c.angle
                                    << (c.turning ? " turning" : ""));
    const loc::Candidate candidate{0, c.segment, c.distance, c.angle, 0, 0, 0, {0, 0}};
    EXPECT_EQ(loc::OnRoadTrust(table, candidate, c.turning), c.trusted);
  }
}

// A road east meeting a second one at (0, 0) at an angle, the car turning
// onto it in one gyro burst: 10 m of straight driving after the turn (the
// motion class counts the turn for 5 s) the corner snap is judged, and it
// takes a quarter turn (70 to 110 degrees) or nearly a half one (more than
// 160).
TEST(TrackCorrectionsTest, CornerSnapTakesQuarterAndNearHalfTurns) {
  using loctest::At;
  struct Case {
    int32_t degrees;
    bool snaps;
  };
  for (const Case c : {Case{45, false}, Case{90, true}, Case{135, false}, Case{170, true}}) {
    const double a = c.degrees * kPi / 180;
    const mapwriter::RoadPacket packet({loctest::Road(1, 1, {At(-200, 0), At(0, 0)}),
                                        loctest::Road(2, 1, {At(0, 0), At(150 * std::cos(a), 150 * std::sin(a))})});
    auto m = CarOnRoadOne(packet);
    int32_t time = 1000;
    for (int step = 0; step < 100; ++step) Roll(*m, &time, 0);
    Roll(*m, &time, -100 * c.degrees);
    int corners = 0, metres = 0;
    for (int step = 0; step < 100; ++step) {
      Roll(*m, &time, 0);
      if (m->engineB().lastCorrection() == loc::kCornerSnap) {
        ++corners;
        metres = step;
      }
    }
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees: " << corners << " corner snaps, " << metres
                                    << " m after the turn");
    EXPECT_EQ(corners, c.snaps ? 1 : 0);
  }
}

}  // namespace
