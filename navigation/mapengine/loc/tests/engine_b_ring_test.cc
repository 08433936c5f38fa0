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
using loctest::kPi;
using loctest::kRingQuarter;

std::vector<loctest::DriveLeg> RoundaboutLegs() {
  std::vector<loctest::DriveLeg> legs = MainRoadThen({600, 400, mapwriter::kDriveNorth});
  legs.push_back({590, 420, mapwriter::kDriveNorthbound});
  legs.push_back({590, 820, mapwriter::kDriveNorthbound});
  legs.push_back({600, 840, mapwriter::kDriveNorthbound});
  for (int k = 1; k <= 16; ++k) {  // once round, the ring's own points
    const double a = k * kPi / 8 - kPi / 2;
    legs.push_back({mapwriter::kDriveRingEast + mapwriter::kDriveRingRadius * std::cos(a),
                    mapwriter::kDriveRingNorth + mapwriter::kDriveRingRadius * std::sin(a),
                    mapwriter::kDriveRingFirst + (k - 1) / 4});
  }
  legs.push_back({610, 820, mapwriter::kDriveSouthbound});
  legs.push_back({610, 600, mapwriter::kDriveSouthbound});
  return legs;
}

// North up the one-way pair, once round the roundabout and out onto the
// southbound road.
TEST(EngineBRingTest, RoundTheRoundaboutAndOut) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    auto m = GyroModule(true);
    loctest::DriveOptions o;
    o.seed = seed;
    o.legs = RoundaboutLegs();
    std::vector<Step> steps;
    const loctest::DriveResult r = Watch(*m, o, &steps);
    std::vector<int32_t> states;
    for (const Step& s : steps) {
      if (states.empty() || states.back() != s.state) states.push_back(s.state);
    }
    const auto entered = std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.state == loc::kBRing; });
    const auto left = std::find_if(entered, steps.end(), [](const Step& s) { return s.state == loc::kBOnRoad; });
    int ringSteps = 0, ringShownOnRing = 0, parallels = 0;
    for (const Step& s : steps) {
      if (s.trueKey >= mapwriter::kDriveNorthbound) parallels += s.parallels;
      if (s.trueKey < mapwriter::kDriveRingFirst || s.trueKey > mapwriter::kDriveRingFirst + 3) continue;
      ++ringSteps;
      if (s.shownKey >= mapwriter::kDriveRingFirst && s.shownKey <= mapwriter::kDriveRingFirst + 3) ++ringShownOnRing;
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": acquisition " << r.acquisitionMs << " ms, matched "
                                    << r.matchedAfterAcquisition << " of " << r.fixesAfterAcquisition
                                    << ", cross-track p95 " << loctest::Percentile(r.crossTrack, 95) << " max "
                                    << loctest::Percentile(r.crossTrack, 100) << ", ring steps shown on the ring "
                                    << ringShownOnRing << " of " << ringSteps);
    // Free at first, on the road, in the ring and out of it, nothing else.
    EXPECT_EQ(states, (std::vector<int32_t>{loc::kBFree, loc::kBOnRoad, loc::kBRing, loc::kBOnRoad}));
    ASSERT_NE(entered, steps.end());
    ASSERT_NE(left, steps.end());
    // The ring is entered from the northbound road, within 30 m of the
    // ring's end segments as the car reckons it (up to 15 m ahead of the
    // truth by then: the odometer's 2%).
    EXPECT_EQ(entered->trueKey, mapwriter::kDriveNorthbound);
    EXPECT_EQ(m->engineB().ring().radius, 39);  // half the 79 m between the nearest and farthest feet
    // Left once out on the exit: the southbound road shown, and the reckoned
    // car put onto it at once (it was off by the ring's pull).
    EXPECT_EQ(left->trueKey, mapwriter::kDriveSouthbound);
    EXPECT_EQ(left->shownKey, mapwriter::kDriveSouthbound);
    EXPECT_EQ(left->correction, loc::kAfterRingSnap);
    EXPECT_LT(left->reckonedOff, 1.0);
    EXPECT_EQ(r.last.roadKey, mapwriter::kDriveSouthbound);
    // The ring's 251 m: the display on a ring road nearly all the way.
    EXPECT_GE(ringShownOnRing, ringSteps * 9 / 10);
    EXPECT_LE(r.acquisitionMs, 5000);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition * 95 / 100);
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 1.0);
    // From the one-way pair on no road runs beside the car the same way: the
    // list stays empty (the southbound road points the other way; in the
    // ring none is made).
    EXPECT_EQ(parallels, 0);
  }
}

// Round the large ring with a gyro drifting 0.2 per ms (2 degrees a second,
// left uncorrected): the ring GPS rule pulls the
// car to the fixes, counts the pulses up or down while the fixes lie ahead or
// behind, and turns the heading towards the matched segment when the fix
// heading agrees. Measured over the three seeds: all three rules p95 9.4 m;
// without the heading turn 12.0 m, without the pulse correction 14.2 m,
// without the pulls 42 m.
TEST(EngineBRingTest, LargeRingWithAPoorGyro) {
  const Course course = TestCourse();
  std::vector<double> ringError;
  for (const uint32_t seed : {1u, 2u, 3u}) {
    auto m = GyroModule(false);
    loctest::DriveOptions o = CourseDrive(course, seed);
    o.gyroDrift = 20;
    std::vector<Step> steps;
    Watch(*m, o, &steps);
    for (const Step& s : steps) {
      if (s.trueKey >= kRingQuarter && s.trueKey <= kRingQuarter + 3 && s.state == loc::kBRing) {
        ringError.push_back(s.shownError);
      }
    }
  }
  SCOPED_TRACE(testing::Message() << "ring: display error p50 " << loctest::Percentile(ringError, 50) << " p95 "
                                  << loctest::Percentile(ringError, 95));
  EXPECT_LE(loctest::Percentile(ringError, 95), 10.5);
}

// A ring road of radius 40 m round (0, north), 16 segments one way
// anticlockwise, from the point at angle from (radians, anticlockwise from
// east) once round.
mapwriter::PacketRoad RingRoad(double north, double from) {
  std::vector<mapwriter::Point> circle;
  for (int k = 0; k <= 16; ++k) {
    const double a = from + k * kPi / 8;
    circle.push_back(loctest::At(40 * std::cos(a), north + 40 * std::sin(a)));
  }
  return loctest::Road(3, 2, circle, 4);
}

// A road running east past a ring that touches it at (0, 0), north of the
// road: within 30 m of the ring's end segments the car enters the ring
// state, and having turned no more than 10 degrees it is back on the road
// once it has driven the ring's radius and 30 m more.
TEST(EngineBRingTest, PassingByARingReturnsToTheRoad) {
  using loctest::At;
  const mapwriter::RoadPacket packet({loctest::Road(1, 1, {At(-200, 0), At(0, 0)}),
                                      loctest::Road(2, 1, {At(0, 0), At(200, 0)}), RingRoad(40, -kPi / 2)});
  auto m = CarOnRoadOne(packet);
  double entered = -1000, left = -1000;
  int32_t time = 1000;
  std::vector<int32_t> shown;  // per metre east of (0, 0)
  for (int metre = 1; metre <= 200 && left < -999; ++metre) {
    Roll(*m, &time, 0);
    const double east = metre - 100;
    if (entered < -999 && m->engineB().state() == loc::kBRing) entered = east;
    if (entered > -999 && m->engineB().state() == loc::kBOnRoad) left = east;
    tagMEKLOCINFO info;
    m->GetLocInfo(&info);
    if (east >= 0) shown.push_back(info.roadKey);
  }
  SCOPED_TRACE(testing::Message() << "entered at " << entered << " m, left at " << left << " m, radius "
                                  << m->engineB().ring().radius);
  // The ring's last segment reaches back west to (-15.3, 3.0): 30 m from it.
  EXPECT_GE(entered, -46);
  EXPECT_LE(entered, -44);
  // The circle through the nearest foot and the farthest one.
  EXPECT_NEAR(m->engineB().ring().radius, 40, 2);
  EXPECT_EQ(m->engineB().ring().members, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_NEAR(left - entered, m->engineB().ring().radius + 30, 1.5);
  // Meanwhile the nearest member road is shown, the ring counted 10 m
  // nearer: 20 m east the ring lies 5 m aside and is still shown (the road
  // scores better); after leaving the road is.
  ASSERT_GT(shown.size(), 21u);
  EXPECT_EQ(shown[20], 3);
  EXPECT_EQ(shown.back(), 2);
}

// A ring whose ends lie far off (at its north point) with its south side
// beside a road running east: driving straight on passes it by; turning
// left towards it (the heading more than 10 degrees off the road) with a ring
// segment ahead within 29 m enters the ring state.
TEST(EngineBRingTest, TurningTowardsARingSegmentEntersTheRing) {
  using loctest::At;
  const mapwriter::RoadPacket packet({loctest::Road(1, 1, {At(-200, 0), At(100, 0)}), RingRoad(42, kPi / 2)});
  for (const bool turnLeft : {false, true}) {
    auto m = CarOnRoadOne(packet);
    double entered = -1000;
    int32_t time = 1000;
    for (int step = 1; step <= 150 && entered < -999; ++step) {
      Roll(*m, &time, turnLeft && step > 80 ? -300 : 0);  // 3 degrees anticlockwise
      if (m->engineB().state() == loc::kBRing) entered = step;
    }
    SCOPED_TRACE(testing::Message() << (turnLeft ? "turning left" : "straight on") << ": entered at step " << entered);
    if (turnLeft) {
      // Four bursts turn the heading 12 degrees off the road.
      EXPECT_GE(entered, 84);
      EXPECT_LE(entered, 86);
    } else {
      EXPECT_EQ(entered, -1000);
    }
  }
}

// Into the ring state from a one-way road east, then a U-turn and away
// west: the one-way road points the other way and the ring falls behind, so
// once no road has been found for more than 5 steps over more than 15 m the
// car leaves the ring state.
TEST(EngineBRingTest, NoRoadFoundAfterTheTurnLeavesTheRing) {
  using loctest::At;
  const mapwriter::RoadPacket packet({loctest::Road(1, 2, {At(-200, 0), At(0, 0)}), RingRoad(40, -kPi / 2)});
  auto m = CarOnRoadOne(packet);
  int32_t time = 1000;
  double east = -100;
  auto drive = [&](int32_t gyro) {
    Roll(*m, &time, gyro);
    east += loc::Turn(0, m->engineB().track(0).reckoned.heading) == 0 ? 1 : -1;
  };
  while (east < -42) drive(0);
  ASSERT_EQ(m->engineB().state(), loc::kBRing);
  drive(18000);  // about
  double left = 0;
  for (int step = 0; step < 150 && left == 0; ++step) {
    drive(0);
    if (m->engineB().state() == loc::kBOnRoad) left = east;
  }
  tagMEKLOCINFO info;
  m->GetLocInfo(&info);
  SCOPED_TRACE(testing::Message() << "left at " << left << " m east");
  // Beyond 115 m west every ring segment running within 100 degrees of west
  // lies more than 85 m off; then more than 15 m (and 5 steps) more.
  EXPECT_LE(left, -130);
  EXPECT_GE(left, -133);
  EXPECT_EQ(info.roadKey, 0);
}

// A one-way road east ending at the south point of a one-way ring of radius
// 80 m, whose end segment comes within 30 m of the car 59 m west of it. One
// step before, the car turns round and backs that last metre: heading west,
// neither the road nor any ring segment near it runs within 100 degrees of
// its heading, so no candidate is found, yet the end segment enters the ring
// state, with the car's own position as the track's newest match.
TEST(EngineBRingTest, EnteringTheRingWithNoCandidateFound) {
  using loctest::At;
  std::vector<mapwriter::Point> circle;
  for (int k = 0; k <= 16; ++k) {
    const double a = -kPi / 2 + k * kPi / 8;
    circle.push_back(At(80 * std::cos(a), 80 + 80 * std::sin(a)));
  }
  const mapwriter::RoadPacket packet({loctest::Road(1, 2, {At(-200, 0), At(0, 0)}), loctest::Road(3, 2, circle, 4)});
  auto m = CarOnRoadOne(packet);
  int32_t time = 1000;
  auto step = [&](int32_t gyro, int32_t pulses) {
    tagMEKSIGNDATA s{};
    s.gyro.count = 1;
    s.gyro.interval = 100;
    s.gyro.time = time;
    s.gyro.readings[0] = gyro;
    m->SetSignInfo(MEK_SIGN_GYRO, &s);
    s = tagMEKSIGNDATA{};
    s.pulse = tagMEKSIGNPULSE{pulses, 100, time + 50};
    m->SetSignInfo(MEK_SIGN_ODOMETER, &s);
    time += 100;
  };
  for (int i = 0; i < 40; ++i) step(0, 10);  // 1 m east a step, to 60 m west of the ring
  ASSERT_EQ(m->engineB().state(), loc::kBOnRoad);
  step(18000, -10);
  EXPECT_EQ(m->engineB().state(), loc::kBRing);
  const loc::TrackRecord& t = m->engineB().track(0);
  EXPECT_EQ(t.roadKey, 0);
  EXPECT_EQ(t.carried, 1);
  EXPECT_EQ((loc::Point{t.matched.x, t.matched.y}), (loc::Point{t.reckoned.x, t.reckoned.y}));
  EXPECT_NEAR(loc::DistanceReal({t.reckoned.x, t.reckoned.y}, loctest::LocAt(-59, 0)), 0, 0.2);
}

// Straight north from a road ending at a ring's south point into the ring's
// middle (no turn): settled in the ring state, the car is pulled back to
// two thirds of the radius each time it comes within a third of it of the
// centre, so the reckoned car never crosses the middle.
TEST(EngineBRingTest, TheMiddleOfTheRingPushesTheCarOut) {
  using loctest::At;
  const mapwriter::RoadPacket packet({loctest::Road(1, 1, {At(0, -200), At(0, 0)}), RingRoad(40, -kPi / 2)});
  auto m = CarOnRoadOne(packet);  // at (-100, 0): put it on the road north
  const loc::Point start = loctest::LocAt(0, -100);
  const tagMEKCARPOS car{start.x, start.y, 9000, 0};
  ASSERT_EQ(m->SetCarPos(&car), 1);
  const tagMEKCARPOS onRoad{start.x, start.y, 9000, 1};
  ASSERT_EQ(m->SetCarPos(&onRoad), 1);
  const loc::Point centre = loctest::LocAt(0, 40);
  int32_t time = 1000, nearest = 1000, ringSteps = 0;
  for (int step = 0; step < 150; ++step) {
    Roll(*m, &time, 0);
    if (m->engineB().state() != loc::kBRing) continue;
    ++ringSteps;
    int32_t count = 0, reckoned[3] = {};
    m->ExtendedData(1, &count, reckoned);
    nearest = std::min(nearest, loc::Distance(centre, {reckoned[0], reckoned[1]}));
  }
  SCOPED_TRACE(testing::Message() << ringSteps << " steps in the ring state, nearest " << nearest
                                  << " m from the centre");
  EXPECT_GT(ringSteps, 30);
  EXPECT_GE(nearest, 40 / 3);
}

}  // namespace
