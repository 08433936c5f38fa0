// Engine B's use of GPS fixes, each rule shown on a small hand-made drive:
// the jump to a far fix, the corrections, the free-driving reset test and
// the re-join on the road left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "loc/engine_b.h"
#include "loc/positioning.h"
#include "packet_fixture.h"

namespace {

using loc::Point;
using loc::Pose;
using loc::Positioning;
using loctest::LocAt;

constexpr int32_t kGyroMode = 15;
constexpr int32_t kHeadEast = 0, kHeadNorth = 9000;
constexpr int32_t kRoadKey = 7;

struct GpsFixSample {
  Point at;
  int32_t heading;  // module convention; -1 none
  int32_t speed;    // 1/100 km/h
  int32_t time;
  char status = 'A';
  int32_t dop = -1;  // x 100; -1 sends none
};

// The test road: two-way, through the fixture origin, rising 1 m every 100 m
// east (on a road along one latitude the foot of the car shares its x, and a
// point sharing a coordinate lies in no sector).
double RoadNorth(double east) { return (east + 100) / 100 - 1; }
Point Beside(double east, double north) { return LocAt(east, RoadNorth(east) + north); }

// A car in the gyro mode at a point with no gyro bias; with the test road
// from 100 m west to 2 km east handed over as the packet.
class GpsDrive {
 public:
  // A road of one segment every segmentMetres (0: 1100 m and 1000 m).
  GpsDrive(Point at, int32_t heading, bool road, double segmentMetres = 0, uint8_t roadClass = 8)
      : module_(std::make_unique<Positioning>()) {
    const tagMEKLOCCONFIG config{kGyroMode, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, at.x, at.y, heading};
    module_->Init(&config, &storage);
    if (road) {
      std::vector<mapwriter::Point> points;
      if (segmentMetres > 0) {
        for (double east = -100; east <= 2000; east += segmentMetres) points.push_back(loctest::At(east, RoadNorth(east)));
      } else {
        for (const double east : {-100, 1000, 2000}) points.push_back(loctest::At(east, RoadNorth(east)));
      }
      packet_ = std::make_unique<mapwriter::RoadPacket>(
          std::vector<mapwriter::PacketRoad>{loctest::Road(kRoadKey, 1, std::move(points), 0, roadClass)});
      module_->PacketDataFromMap(at.x, at.y, packet_->packet());
    }
  }

  Positioning& m() { return *module_; }

  // Speed, azimuth, position and (last, so that every rule sees a complete
  // fix) the status.
  void Fix(const GpsFixSample& f) {
    tagMEKSIGNDATA s{};
    s.value = tagMEKSIGNVALUE{f.speed, f.time};
    module_->SetSignInfo(MEK_SIGN_SPEED, &s);
    if (f.dop >= 0) {
      s.triple = tagMEKSIGNTRIPLE{{f.dop, f.dop, f.dop}, f.time};
      module_->SetSignInfo(MEK_SIGN_DOP, &s);
    }
    if (f.heading >= 0) {
      const int32_t azimuth = (9000 - f.heading + 36000) % 36000;
      s.value = tagMEKSIGNVALUE{azimuth == 0 ? 36000 : azimuth, f.time};
      module_->SetSignInfo(MEK_SIGN_AZIMUTH, &s);
    }
    s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, f.at.x, f.at.y, f.at.x, f.at.y, f.time};
    module_->SetSignInfo(MEK_SIGN_POSITION, &s);
    s.letter = tagMEKSIGNCHAR{f.status, {}, f.time};
    module_->SetSignInfo(MEK_SIGN_STATUS, &s);
  }

  void Pulses(int32_t pulses, int32_t time) {
    tagMEKSIGNDATA s{};
    s.pulse = tagMEKSIGNPULSE{pulses, 100, time};
    module_->SetSignInfo(MEK_SIGN_ODOMETER, &s);
  }

  // One reading over 100 ms; the heading turns by minus the reading.
  void Gyro(int32_t reading, int32_t time) {
    tagMEKSIGNDATA s{};
    s.gyro.count = 1;
    s.gyro.readings[0] = reading;
    s.gyro.interval = 100;
    s.gyro.time = time;
    module_->SetSignInfo(MEK_SIGN_GYRO, &s);
  }

  // The dead-reckoned car.
  Pose Car() {
    int32_t a = 0, b[3] = {};
    module_->ExtendedData(1, &a, b);
    return {b[0], b[1], b[2]};
  }
  Point CarAt() {
    const Pose p = Car();
    return {p.x, p.y};
  }
  Point Shown() const {
    tagMEKLOCINFO info;
    module_->GetLocInfo(&info);
    return {info.x, info.y};
  }
  int32_t State() const { return module_->engineB().state(); }

 private:
  std::unique_ptr<Positioning> module_;
  std::unique_ptr<mapwriter::RoadPacket> packet_;
};

// Metres north of the test road.
double NorthOf(Point p) {
  const Point origin = LocAt(0, 0);
  const double east = (p.x > origin.x ? 1 : -1) * loc::DistanceReal({origin.x, p.y}, p);
  const double north = (p.y > origin.y ? 1 : -1) * loc::DistanceReal({p.x, origin.y}, p);
  return north - RoadNorth(east);
}

TEST(EngineBGpsTest, JumpToAFarFixAndTheJumpPhase) {
  // A fix 5 km away, valid, with heading and speed: the car is there at once.
  GpsDrive d(LocAt(0, 0), kHeadEast, false);
  const Point far = LocAt(5000, 0);
  d.Fix({far, kHeadNorth, 3600, 1000});
  EXPECT_EQ(d.CarAt(), far);
  EXPECT_EQ(d.Car().heading, kHeadNorth);
  EXPECT_EQ(d.Shown(), far);
  EXPECT_EQ(d.State(), loc::kBFree);
  EXPECT_TRUE(d.m().engineB().gps().jumpPhase);

  // Not when the fix is invalid, 2.9 km away, or 1.5 s older than the newest
  // odometer sample.
  struct Refused {
    const char* what;
    GpsFixSample fix;
    int32_t odometerTime;
  };
  const Refused refused[] = {
      {"invalid", {far, kHeadNorth, 3600, 1000, 'V'}, 0},
      {"2.9 km", {LocAt(2900, 0), kHeadNorth, 3600, 1000}, 0},
      {"stale", {far, kHeadNorth, 3600, 1000}, 2500},
      {"no speed", {far, kHeadNorth, 0, 1000}, 0},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    GpsDrive e(LocAt(0, 0), kHeadEast, false);
    if (r.odometerTime > 0) e.Pulses(0, r.odometerTime);
    e.Fix(r.fix);
    EXPECT_EQ(e.CarAt(), LocAt(0, 0));
    EXPECT_FALSE(e.m().engineB().gps().jumpPhase);
  }
}

// After the jump the car drives on its odometer until more than three fixes
// are held and the newest three agree in heading (turns below 10 degrees,
// compared signed); then it takes the newest fix.
TEST(EngineBGpsTest, JumpPhaseEndsOnFixesThatAgree) {
  struct Case {
    int32_t headings[3];  // of the three fixes after the jump, oldest first
    bool ends;
  };
  const Case cases[] = {
      {{kHeadNorth, kHeadNorth, kHeadNorth}, true},
      {{kHeadNorth, kHeadNorth + 3000, kHeadNorth + 6000}, true},  // counter-clockwise: the signed turns pass
      {{kHeadNorth, kHeadNorth - 400, kHeadNorth - 800}, true},
      {{kHeadNorth, kHeadNorth - 900, kHeadNorth - 1800}, false},  // 18 degrees between fix 2 and fix 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.headings[0] << " " << c.headings[1] << " " << c.headings[2]);
    GpsDrive d(LocAt(0, 0), kHeadEast, false);
    d.Fix({LocAt(5000, 0), kHeadNorth, 3600, 1000});
    int32_t t = 1000;
    Point last{};
    for (int i = 0; i < 3; ++i) {
      for (int k = 1; k <= 10; ++k) d.Pulses(10, t + 100 * k);  // 1 m each
      t += 1000;
      last = LocAt(5000 + 3.0 * (i + 1), 8.0 * (i + 1));
      d.Fix({last, c.headings[i], 3600, t});
      if (i < 2) {
        EXPECT_NE(d.CarAt(), last) << "fix " << i;
      }
    }
    EXPECT_EQ(d.CarAt() == last, c.ends);
    EXPECT_EQ(d.m().engineB().gps().jumpPhase, !c.ends);
  }
}

// Fixes that agree with one another far from the car reset it 1 m ahead of
// the newest along its heading, free: three fixes 1000 m away (of at least
// five held), or eight 100 m away at 20 km/h or more turning at most 2
// degrees a fix. Their speeds (72 km/h) do not fit their 10 m steps, so the
// steady-fix rule stays out of the way. After a reset the next one waits 8 s.
TEST(EngineBGpsTest, FarFixesResetTheCar) {
  struct Case {
    const char* what;
    double east;       // of the fixes, metres from the car
    int32_t turn;      // heading change per fix
    int fixes;
    int resetAt;       // 1-based fix that resets; 0 none
  };
  const Case cases[] = {
      {"1000 m", 1500, 0, 6, 5},
      {"950 m", 950, 0, 8, 0},
      {"100 m", 200, 0, 10, 9},
      {"100 m turning 3 degrees a fix", 200, 300, 10, 0},
      {"90 m", 90, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpsDrive d(LocAt(0, 0), kHeadEast, false);
    int reset = 0;
    for (int i = 1; i <= c.fixes && reset == 0; ++i) {
      const int32_t heading = kHeadNorth + c.turn * i;
      const Point at = LocAt(c.east, 10.0 * (i - 9));  // fix 9 lies east of the car
      d.Fix({at, heading, 7200, 1000 * i});
      if (d.CarAt() != LocAt(0, 0)) {
        reset = i;
        EXPECT_EQ(d.CarAt(), loc::Move(at, 1, heading));
        EXPECT_EQ(d.Car().heading, heading);
        EXPECT_EQ(d.Shown(), d.CarAt());
        EXPECT_EQ(d.State(), loc::kBFree);
      }
    }
    EXPECT_EQ(reset, c.resetAt);
  }

  // Once reset, fixes 200 m off again reset the car only 8 s later.
  GpsDrive d(LocAt(0, 0), kHeadEast, false);
  for (int i = 1; i <= 9; ++i) d.Fix({LocAt(200, 10.0 * i), kHeadNorth, 7200, 1000 * i});
  const Point after = d.CarAt();
  ASSERT_EQ(after, loc::Move(LocAt(200, 90), 1, kHeadNorth));
  for (int i = 10; i <= 16; ++i) d.Fix({LocAt(400, 10.0 * i), kHeadNorth, 7200, 1000 * i});
  EXPECT_EQ(d.CarAt(), after);
  d.Fix({LocAt(400, 170), kHeadNorth, 7200, 17000});
  EXPECT_EQ(d.CarAt(), loc::Move(LocAt(400, 170), 1, kHeadNorth));
}

// Fixes 20 m north of a free car, one a second, each a speed's step (speed
// / 360 m) after the one before along its heading: from the seventh fix the
// car stands a step ahead of the newest, heading its way, still free. Steps
// (whole metres) off their speed by more than a fifth, a fix heading 5 degrees or more off
// its step, a turn of more than 5 degrees between fixes or fixes below
// 10 km/h leave the car where it was.
TEST(EngineBGpsTest, SteadyFixesPutTheCarAStepAheadOfTheNewest) {
  struct Case {
    const char* what;
    double step;       // metres between fixes
    int32_t speed;     // 1/100 km/h
    int32_t off;       // fix headings against their steps
    int32_t turn;      // heading change per fix (the steps still run east)
    int movedAt;       // 1-based fix that moves the car; 0 none
  };
  const Case cases[] = {
      {"steps of their speed", 10, 3600, 0, 0, 7},
      {"steps a seventh long", 11.4, 3600, 0, 0, 7},
      {"steps 13 m", 13, 3600, 0, 0, 0},
      {"steps a quarter short", 7.5, 3600, 0, 0, 0},
      {"headings 4 degrees off", 10, 3600, 400, 0, 7},
      {"headings 6 degrees off", 10, 3600, 600, 0, 0},
      {"turning 6 degrees a fix", 10, 3600, 0, 600, 0},
      {"9 km/h", 2.5, 900, 0, 0, 0},
      {"10 km/h", 3.2, 1000, 0, 0, 7},  // steps counted in whole metres
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpsDrive d(LocAt(0, 0), kHeadEast, false);
    int moved = 0;
    for (int i = 1; i <= 8 && moved == 0; ++i) {
      const Point at = LocAt(c.step * i, 20);
      const int32_t heading = (c.off + (i % 2 == 0 ? c.turn : 0) + 36000) % 36000;
      d.Fix({at, heading, c.speed, 1000 * i});
      if (d.CarAt() == LocAt(0, 0)) continue;
      moved = i;
      EXPECT_EQ(d.CarAt(), loc::Move(at, c.speed / 360.0, heading));
      EXPECT_EQ(d.Car().heading, heading);
      EXPECT_EQ(d.State(), loc::kBFree);
    }
    EXPECT_EQ(moved, c.movedAt);
  }
}

// Nine fixes held, fix 0 seen in one sector from the car eight times in a
// row, 10 m or more away, the car at 10 km/h or more: ahead, the next
// odometer sample counts double; behind and more than two seconds of its own
// speed away, half.
TEST(EngineBGpsTest, FixSeenOnOneSideCorrectsThePulses) {
  struct Case {
    double east;  // of the fixes from the car's start
    double metres;  // driven by the 10 pulses after eight sightings
  };
  const Case cases[] = {
      {31, 2},     // 30 m ahead
      {-29, 0.5},  // 30 m behind, beyond 2 s at 36 km/h (20 m)
      {-14, 1},    // 15 m behind: within 2 s of its speed
      {9, 1},      // 8 m ahead: too near
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fix at " << c.east << " m");
    GpsDrive d(LocAt(0, 0), kHeadEast, false);
    // Nine fixes at one spot (their steps do not fit their speed: no other rule).
    // (2 m north: on the car's own latitude a fix has no sector.)
    for (int i = 1; i <= 9; ++i) d.Fix({LocAt(c.east, 2), kHeadEast, 3600, 1000 * i});
    d.Pulses(10, 9100);  // 1 m: the car moves at 36 km/h
    for (int i = 1; i <= 8; ++i) d.Gyro(0, 9100 + 10 * i);
    const Point before = d.CarAt();
    d.Pulses(10, 9200);
    EXPECT_NEAR(loc::DistanceReal(before, d.CarAt()), c.metres, 0.1);
    // The sightings end with a fix beside the car: the correction already
    // pending counts once more, then the pulses count as they are.
    d.Fix({loc::Move(d.CarAt(), 2, kHeadNorth), kHeadEast, 3600, 10000});
    for (const double metres : {c.metres, 1.0}) {
      const Point from = d.CarAt();
      d.Pulses(10, d.m().store().NewestTime(MEK_SIGN_ODOMETER) + 100);
      EXPECT_NEAR(loc::DistanceReal(from, d.CarAt()), metres, 0.1);  // one unit of x is 0.085 m
    }
  }
}

// The car on the road, driven east at 10 m/s by its odometer while its gyro
// turns it slowly to the left (driftPerSample 1/100 degree every 100 ms) for
// driftSamples samples; a fix every second on the truth, fixNorth metres
// north of the road, at 9 km/h (a speed its steps do not fit). Returns the
// farthest the dead-reckoned car came from the road.
double DriftingDrive(GpsDrive& d, int32_t driftPerSample, int driftSamples, double fixNorth, int seconds) {
  tagMEKCARPOS on{LocAt(0, 0).x, LocAt(0, 0).y, kHeadEast, kRoadKey};
  d.m().SetCarPos(&on);
  double farthest = 0;
  int sample = 0;
  for (int s = 1; s <= seconds; ++s) {
    for (int k = 1; k <= 10; ++k, ++sample) {
      const int32_t t = 1000 * s + 100 * k - 1000;
      d.Gyro(sample < driftSamples ? -driftPerSample : 0, t);
      d.Pulses(10, t + 50);
      farthest = std::max(farthest, std::fabs(NorthOf(d.CarAt())));
    }
    d.Fix({Beside(10.0 * s, fixNorth), kHeadEast, 2500, 1000 * s});
  }
  return farthest;
}

// The reckoned heading drifts 1 degree a second off the road; the road's
// segments are 25 m long, so the straight snap puts the reckoned car back on
// the road but leaves its heading. Once that lies more than 20 degrees from
// the matched heading (the shown heading stays on the road) while fix 0 runs
// along the road and lies nearer the match, the car takes fix 0 and its
// heading.
TEST(EngineBGpsTest, ReckonedHeadingTurnedAwayFromTheRoadTakesTheFix) {
  GpsDrive d(LocAt(0, 0), kHeadEast, true, 25);
  DriftingDrive(d, 10, 210, 0, 25);
  EXPECT_EQ(d.State(), loc::kBOnRoad);
  // Taken at 20.1 s; the last 0.9 s of drift turned it 0.9 degrees.
  EXPECT_LE(std::abs(loc::Turn(kHeadEast, d.Car().heading)), 100);
  EXPECT_LT(std::fabs(NorthOf(d.CarAt())), 3);
}

// The reckoned heading drifts 4 degrees a second for 10 s: a turn to the
// motion classes, so neither the heading rule nor the straight snap steps
// in. Once the reckoned car lies more than 16 m left of the road while fix 1
// lies on its right (8 m off the road), the car moves half the way back.
// Fix 1 on the car's side, or on the road itself (a second behind the match:
// straight behind it, on neither side), moves nothing.
TEST(EngineBGpsTest, ReckonedCarDriftedAcrossTheRoadMovesHalfWayBack) {
  struct Case {
    const char* what;
    double fixNorth;
    bool movedBack;
  };
  for (const Case& c : {Case{"fix 1 on the other side", -8, true}, Case{"fix 1 on the car's side", 8, false},
                        Case{"fix 1 on the road", 0, false}}) {
    SCOPED_TRACE(c.what);
    GpsDrive d(LocAt(0, 0), kHeadEast, true);
    const double farthest = DriftingDrive(d, 40, 100, c.fixNorth, 10);
    if (c.movedBack) {
      EXPECT_LT(farthest, 18.5);  // 16 m in whole metres, and a step
    } else {
      EXPECT_GT(farthest, 20);
    }
  }
}

struct PullCase {
  const char* what;
  double north;        // of fix 0 from the car
  int32_t dop = -1;
  int32_t speed = 900;  // of the fixes: 2.5 m/s fits their steps
  int32_t heading = kHeadEast;
  double pulled = 0;    // metres towards fix 0
  int32_t turned = 0;   // heading change
};

// Free driving, no roads: seven fixes 2.5 m apart eastwards at 9 km/h held,
// fix 0 north of where one odometer sample of 0.3 m takes the car (which
// starts at base). Returns the metres the car came nearer to fix 0 and its
// heading after that sample.
std::pair<double, int32_t> PullOnce(Point base, const PullCase& c) {
  const Point start = loc::Move(base, 0.3, 18000);
  GpsDrive d(start, kHeadEast, false);
  const auto fixAt = [&](int i) {
    const Point east = loc::Move(base, 2.5 * i, 18000);
    return loc::Move(east, c.north, kHeadNorth);
  };
  for (int i = 6; i >= 0; --i) d.Fix({fixAt(i), c.heading, c.speed, 1000 * (7 - i), 'A', c.dop});
  const double before = loc::DistanceReal(base, fixAt(0));
  d.Pulses(3, 7100);
  return {before - loc::DistanceReal(d.CarAt(), fixAt(0)), d.Car().heading};
}

// Free driving with fixes whose steps fit their speeds: every odometer sample
// pulls the car towards fix 0 (1 m from 6 m, 4 m from 11 m, a third from
// 41 m) and turns it towards fix 0's heading (5 degrees, or 1 degree from
// a difference of 1 to 5 degrees).
TEST(EngineBGpsTest, FreeDrivingIsPulledTowardsFixesThatFitTheirSpeeds) {
  const PullCase cases[] = {
      {"5 m away", 5, -1, 900, kHeadEast, 0},
      {"8 m away", 8, -1, 900, kHeadEast, 1},
      {"20 m away", 20, -1, 900, kHeadEast, 4},
      {"61 m away", 61, -1, 900, kHeadEast, 20},
      {"imprecise fixes", 20, 300, 900, kHeadEast, 0},
      {"speeds that do not fit", 20, -1, 1200, kHeadEast, 0},
      {"heading 7 degrees off", 8, -1, 900, 700, 1, 500},
      {"heading 3 degrees off", 8, -1, 900, 300, 1, 100},
      {"heading 1 degree off", 8, -1, 900, 100, 1, 0},
  };
  for (const PullCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [pulled, heading] = PullOnce(LocAt(0, 0), c);
    EXPECT_NEAR(pulled, c.pulled, 0.3);  // the odometer step runs across
    EXPECT_EQ(heading, c.turned);
  }
}

// From the second odometer sample of free driving on, the pull is measured
// from the newest track position (not from the car, which the sample has
// moved on), and that position takes its result.
TEST(EngineBGpsTest, FreeDrivingPullsFromTheNewestTrackPosition) {
  const Point base = LocAt(0, 0);
  GpsDrive d(loc::Move(base, 0.3, 18000), kHeadEast, false);
  const auto fixAt = [&](int i) { return loc::Move(loc::Move(base, 2.5 * i, 18000), 20, kHeadNorth); };
  for (int i = 6; i >= 0; --i) d.Fix({fixAt(i), kHeadEast, 900, 1000 * (7 - i)});
  d.Pulses(3, 7100);
  const Pose newest = d.m().engineB().track(0).matched;
  const Point from{newest.x, newest.y};
  const double before = loc::DistanceReal(from, fixAt(0));
  d.Pulses(30, 7200);  // 3 m on before the pull: the car is no longer there
  // 16 m from fix 0: 4 m nearer.
  const Point to = loc::Move(from, 4, loc::Bearing(from, fixAt(0)));
  const Pose moved = d.m().engineB().track(1).matched;
  EXPECT_LT(loc::DistanceReal({moved.x, moved.y}, to), 0.5);  // whole units on the way
  EXPECT_EQ(moved.x, d.m().engineB().track(1).reckoned.x);
  EXPECT_EQ(moved.y, d.m().engineB().track(1).reckoned.y);
  EXPECT_NEAR(before - loc::DistanceReal(d.CarAt(), fixAt(0)), 4, 0.3);
}

// Two places keep the pull away from fixes 1 to 99 m from them.
TEST(EngineBGpsTest, NoPullNearTheTwoExcludedPlaces) {
  const Point place{125237664, 43840880};
  PullCase near{"50 m from the place", 20};
  EXPECT_NEAR(PullOnce(loc::Move(place, 30, kHeadNorth), near).first, 0, 0.2);
  EXPECT_NEAR(PullOnce(loc::Move(place, 130, kHeadNorth), near).first, 4, 0.2);
}

struct ResetCase {
  const char* what;
  double carNorth = 35;       // where the free car drives, metres north of the road
  int32_t fixHeading = kHeadEast;
  int32_t fixEveryMs = 1000;
  int takenAt = 9;            // 1-based fix after which the car stands on fix 0; 0 never
};

// A free car driving east 35 m north of the road at 5 m/s (too far to
// re-join within 200 m), fixes on the road at 10.8 km/h (their steps do not
// fit it: no other rule pulls). From the fifth fix on, each fix 0.5 to 2 s
// after the one before and more than 14 m from the car whose nearest
// candidate runs its way is recorded; five of one road in a row put the car
// on fix 0.
TEST(EngineBGpsTest, FreeDrivingResetsOntoFixesOfOneRoad) {
  ResetCase cases[5];
  cases[0].what = "five fixes of one road";
  cases[1] = {"fixes 20 degrees off the road", 35, 2000, 1000, 0};
  cases[2] = {"fixes 2.5 s apart", 35, kHeadEast, 2500, 0};
  cases[3] = {"car within 14 m", 12, kHeadEast, 1000, 0};
  cases[4] = {"fixes running west on the two-way road", 35, 18000, 1000, 9};
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.what);
    GpsDrive d(Beside(0, c.carNorth), kHeadEast, true);
    int taken = 0;
    int32_t t = 1000;
    for (int i = 1; i <= 10 && taken == 0; ++i) {
      const Point fix = Beside(5.0 * t / 1000, 0);
      d.Fix({fix, c.fixHeading, 3000, t});
      for (int k = 1; k * 100 <= c.fixEveryMs && taken == 0; ++k) {
        d.Pulses(5, t + 100 * k);
        if (d.CarAt() == fix) taken = i;
      }
      t += c.fixEveryMs;
    }
    EXPECT_EQ(taken, c.takenAt);
  }
}

// The car leaves the road at 45 degrees (off-road: the road it left is
// remembered), turns back east and drives on 33 m north of it, with fixes
// on the car (steady GPS). It re-joins the road left after 70 m of driving
// with that road as the best candidate, long before the 200 m of the
// distance rules.
TEST(EngineBGpsTest, RejoinsTheRoadLeftAfter70Metres) {
  GpsDrive d(LocAt(0, 0), kHeadEast, true);
  tagMEKCARPOS on{LocAt(0, 0).x, LocAt(0, 0).y, kHeadEast, kRoadKey};
  ASSERT_EQ(d.m().SetCarPos(&on), 1);
  ASSERT_EQ(d.State(), loc::kBOnRoad);
  double leftAt = -1, rejoinedAt = -1, driven = 0;
  int32_t t = 0;
  for (int i = 0; i < 600 && rejoinedAt < 0; ++i, t += 100) {
    const double north = NorthOf(d.CarAt());
    int32_t reading = 0;
    if (i == 10) reading = -4500;                  // 45 degrees left
    if (north > 33 && d.Car().heading == 4500) reading = 4500;  // east again
    d.Gyro(reading, t);
    d.Pulses(5, t + 50);
    driven += 0.5;
    if (leftAt < 0 && d.State() == loc::kBFree) leftAt = driven;
    if (leftAt >= 0 && d.State() == loc::kBOnRoad) rejoinedAt = driven;
    if (i % 10 == 0) d.Fix({d.CarAt(), d.Car().heading, 3000, t + 60});
  }
  ASSERT_GE(leftAt, 0);
  EXPECT_EQ(d.m().engineB().gps().roadLeftKey, kRoadKey);
  EXPECT_NEAR(rejoinedAt - leftAt, 70, 1);
  tagMEKLOCINFO info;
  d.m().GetLocInfo(&info);
  EXPECT_EQ(info.roadKey, kRoadKey);
}

// A car on the road weaving away from it, its heading swinging between 15
// and 35 degrees left of the road (25 degrees a second, so it counts as
// turning, never 40 degrees off): it leaves the road once it lies more than
// twice its class's tolerance away (a few metres more: only while it counts
// as turning), with as much driven turning.
TEST(EngineBGpsTest, WeavingAwayLeavesTheRoadByItsClass) {
  struct Case {
    uint8_t roadClass;
    double leavesAt;  // metres north of the road
  };
  for (const Case& c : {Case{10, 50}, Case{11, 40}, Case{12, 20}, Case{13, 30}, Case{8, 20}}) {
    SCOPED_TRACE(testing::Message() << "class " << int{c.roadClass});
    GpsDrive d(LocAt(0, 0), kHeadEast, true, 0, c.roadClass);
    tagMEKCARPOS on{LocAt(0, 0).x, LocAt(0, 0).y, kHeadEast, kRoadKey};
    ASSERT_EQ(d.m().SetCarPos(&on), 1);
    double leftAt = -1;
    int32_t t = 0, step = 250;
    for (int i = 0; i < 1000 && leftAt < 0; ++i, t += 100) {
      const int32_t heading = d.Car().heading;
      if (heading >= 3500) step = -250;
      if (heading <= 1500 && i > 10) step = 250;
      d.Gyro(-step, t);
      d.Pulses(2, t + 50);  // 0.486 m
      if (d.State() == loc::kBFree) leftAt = NorthOf(d.CarAt());
      ASSERT_NE(d.State(), loc::kBRing);
    }
    EXPECT_GT(leftAt, c.leavesAt);
    EXPECT_LT(leftAt, c.leavesAt + 4);
  }
}

// A free car 35 m north of the road (too far for the distance rules before
// 200 m) with fixes on the car: at 36 km/h, once five valid fixes are held,
// the ninth step in a row re-joins the road; at 9 km/h it drives on free.
TEST(EngineBGpsTest, FastWithSteadyFixesRejoinsOnTheNinthStep) {
  struct Case {
    int32_t pulses;  // per 100 ms
    int rejoinStep;  // 1-based odometer step; 0 none within 15 s
  };
  for (const Case& c : {Case{10, 49}, Case{3, 0}}) {
    SCOPED_TRACE(testing::Message() << c.pulses << " pulses per 100 ms");
    GpsDrive d(Beside(0, 35), kHeadEast, true);
    int rejoined = 0;
    for (int step = 1; step <= 150 && rejoined == 0; ++step) {
      const int32_t t = 100 * step;
      if (step % 10 == 1) d.Fix({d.CarAt(), kHeadEast, 2000, t - 10});  // from 0.09 s, every second
      d.Pulses(c.pulses, t);
      if (d.State() == loc::kBOnRoad) rejoined = step;
    }
    EXPECT_EQ(rejoined, c.rejoinStep);
  }
}

// Gyro readings, pulse counts, speeds and dilutions at the ends of their
// ranges (a sensor gone wild) for twelve seconds: the car ends on the globe
// with a heading within one turn, and nothing overflows on the way.
TEST(EngineBGpsTest, ReadingsAtTheEndsOfTheirRangesKeepTheCarOnTheGlobe) {
  for (const int32_t v : {INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(v);
    GpsDrive d(LocAt(0, 0), kHeadEast, true, 25);
    for (int s = 1; s <= 12; ++s) {
      d.Gyro(v, 1000 * s);
      d.Pulses(v, 1000 * s + 50);
      d.Fix({Beside(10.0 * s, 0), kHeadEast, v, 1000 * s + 100, 'A', v});
    }
    const Pose car = d.Car();
    EXPECT_GE(car.x, 0);
    EXPECT_LE(car.x, loc::kMaxLongitude);
    EXPECT_GE(car.y, 0);
    EXPECT_LE(car.y, loc::kMaxLatitude);
    EXPECT_GE(car.heading, 0);
    EXPECT_LT(car.heading, 36000);
  }
}

}  // namespace
