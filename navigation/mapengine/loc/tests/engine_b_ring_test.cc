#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "drive_sim.h"
#include "packet_fixture.h"
#include "loc/engine_b.h"

namespace {

using loc::Positioning;
using mapwriter::kDriveOrigin;

constexpr double kPi = 3.141592653589793;

// Mode 15 at the drive origin facing east. The simulated gyro drifts 0.03
// per ms; a stored bias of -0.03 cancels it, 0 leaves it to turn the
// reckoned heading by 0.3 degrees a second.
std::unique_ptr<Positioning> GyroModule(bool biasKnown) {
  auto module = std::make_unique<Positioning>();
  const tagMEKLOCCONFIG config{15, 4};
  const tagMEKLOCSTORAGE storage{1, 0, static_cast<int8_t>(biasKnown ? 3 : 0), 0, kDriveOrigin.x, kDriveOrigin.y, 0};
  module->Init(&config, &storage);
  return module;
}

// Metres from p across a road of the module's table: to the line of its
// segment nearest to p, so that running ahead along the road does not count;
// -1 for an unknown key.
double OffRoad(const Positioning& m, int32_t key, loc::Point p) {
  const int32_t i = m.table().IndexOfKey(key);
  if (i < 0) return -1;
  const loc::Road& r = m.table().road(i);
  int32_t nearest = 0, best = INT32_MAX;
  for (int32_t s = 0; s + 1 < r.pointCount; ++s) {
    const int32_t d = loc::SegmentDistance(p, r.points[s], r.points[s + 1], false);
    if (d < best) {
      best = d;
      nearest = s;
    }
  }
  return loc::SegmentDistance(p, r.points[nearest], r.points[nearest + 1], true);
}

// What the engine did at each 100 ms step of a drive.
struct Step {
  int32_t elapsed;
  int32_t trueKey;
  int32_t state;
  int32_t shownKey;
  loc::TrackCorrection correction;
  double reckonedOff;  // the dead-reckoned position's metres from the true road
  double shownError;   // metres from the displayed position to the truth
  int parallels;
};

loctest::DriveResult Watch(Positioning& m, loctest::DriveOptions o, std::vector<Step>* steps) {
  o.sensors = true;
  o.observe = [&m, steps](int32_t elapsed, loc::Point truth, int32_t key) {
    tagMEKLOCINFO info;
    m.GetLocInfo(&info);
    int32_t count = 0, reckoned[3] = {};
    m.ExtendedData(1, &count, reckoned);
    tagMEKPARALLELROAD roads[10];
    steps->push_back({elapsed, key, m.engineB().state(), info.roadKey, m.engineB().lastCorrection(),
                      OffRoad(m, key, {reckoned[0], reckoned[1]}), loc::DistanceReal({info.x, info.y}, truth),
                      m.GetParallelRoad(roads, 10)});
  };
  return loctest::Drive(m, o);
}

// East along the main road from the drive origin, then one leg more.
std::vector<loctest::DriveLeg> MainRoadThen(loctest::DriveLeg last) {
  return {{200, 0, mapwriter::kDriveMainWest},
          {400, 0, mapwriter::kDriveMainMiddle},
          {600, 0, mapwriter::kDriveMainEast},
          last};
}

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

// A course of its own from the drive origin, east first: an approach road, a
// shielded road of 50 m segments bending 15 degrees at each point (an S), a
// road with a 90 degree bend left of 10 m segments, then north into a ring
// road of radius 60 m (four quarters, anticlockwise from its south point)
// and out west from its west point.
enum CourseRoad : int32_t {
  kApproach = 1,
  kCurvedTunnel = 2,
  kBend = 3,
  kRingQuarter = 10,  // 10 to 13 from the south point
  kExitWest = 20,
};
constexpr double kCourseRingRadius = 60;

struct Course {
  std::vector<mapwriter::PacketRoad> roads;
  std::vector<loctest::DriveLeg> legs;
};

class CourseBuilder {
 public:
  // A road from where the last one ended: each step turns by the given
  // degrees (anticlockwise) and then runs the given metres.
  void Road(int32_t key, const std::vector<std::pair<double, double>>& steps, uint8_t structure = 0) {
    mapwriter::PacketRoad r;
    r.key = key;
    r.roadId = key;
    r.meshNo = 700000;
    r.structure = structure;
    r.points.push_back(mapwriter::MetresFrom(kDriveOrigin, east_, north_));
    for (const auto& [turn, metres] : steps) {
      heading_ += turn * kPi / 180;
      east_ += metres * std::cos(heading_);
      north_ += metres * std::sin(heading_);
      r.points.push_back(mapwriter::MetresFrom(kDriveOrigin, east_, north_));
      course_.legs.push_back({east_, north_, key});
    }
    course_.roads.push_back(r);
  }
  // The ring around a centre north of where the last road ended; the car
  // drives the first three quarters.
  void Ring() {
    const double centreEast = east_, centreNorth = north_ + kCourseRingRadius;
    for (int quarter = 0; quarter < 4; ++quarter) {
      mapwriter::PacketRoad r;
      r.key = kRingQuarter + quarter;
      r.roadId = r.key;
      r.meshNo = 700000;
      r.direction = 2;
      r.form = 4;
      for (int k = 0; k <= 4; ++k) {
        const double a = (quarter * 4 + k) * kPi / 8 - kPi / 2;
        east_ = centreEast + kCourseRingRadius * std::cos(a);
        north_ = centreNorth + kCourseRingRadius * std::sin(a);
        r.points.push_back(mapwriter::MetresFrom(kDriveOrigin, east_, north_));
        if (k > 0 && quarter < 3) course_.legs.push_back({east_, north_, r.key});
      }
      course_.roads.push_back(r);
      if (quarter == 2) {
        exitEast_ = east_;
        exitNorth_ = north_;
      }
    }
    east_ = exitEast_;
    north_ = exitNorth_;
    heading_ = kPi;
  }
  Course Take() { return std::move(course_); }

 private:
  Course course_;
  double east_ = 0, north_ = 0, heading_ = 0;
  double exitEast_ = 0, exitNorth_ = 0;
};

// A drive round the course, the GPS out in the curved tunnel.
loctest::DriveOptions CourseDrive(const Course& course, uint32_t seed) {
  loctest::DriveOptions o;
  o.seed = seed;
  o.legs = course.legs;
  o.network = course.roads;
  o.outageRoad = kCurvedTunnel;
  return o;
}

Course TestCourse() {
  CourseBuilder b;
  b.Road(kApproach, {{0, 200}});
  b.Road(kCurvedTunnel, {{0, 50}, {15, 50}, {15, 50}, {-15, 50}, {-15, 50}, {-15, 50}, {-15, 50}, {15, 50},
                         {15, 50}}, 2);
  std::vector<std::pair<double, double>> bend = {{0, 100}};
  for (int i = 0; i < 9; ++i) bend.push_back({10, 10});
  bend.push_back({0, 150});
  b.Road(kBend, bend);
  b.Ring();
  b.Road(kExitWest, {{0, 150}});
  return b.Take();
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

// Mode 15, no gyro bias, the car set onto road 1 at 100 m west of the
// origin, heading east.
std::unique_ptr<Positioning> CarOnRoadOne(const mapwriter::RoadPacket& packet) {
  auto m = std::make_unique<Positioning>();
  const tagMEKLOCCONFIG config{15, 4};
  const loc::Point start = loctest::LocAt(-100, 0);
  const tagMEKLOCSTORAGE storage{1, 0, 0, 0, start.x, start.y, 0};
  m->Init(&config, &storage);
  m->PacketDataFromMap(start.x, start.y, packet.packet());
  const tagMEKCARPOS car{start.x, start.y, 0, 1};
  EXPECT_EQ(m->SetCarPos(&car), 1);
  return m;
}

// 100 ms: a gyro burst of one reading (1/100 degree, clockwise) and 1 m of
// pulses.
void Roll(Positioning& m, int32_t* time, int32_t gyro) {
  tagMEKSIGNDATA s{};
  s.gyro.count = 1;
  s.gyro.interval = 100;
  s.gyro.time = *time;
  s.gyro.readings[0] = gyro;
  m.SetSignInfo(MEK_SIGN_GYRO, &s);
  s = tagMEKSIGNDATA{};
  s.pulse = tagMEKSIGNPULSE{10, 100, *time + 50};
  m.SetSignInfo(MEK_SIGN_ODOMETER, &s);
  *time += 100;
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

}  // namespace
