// Engine A's ring state, shifted matching beside shielded roads, the compass,
// the step ahead of mode 0 and the hand-over to an unconnected road beside
// the matched one, on simulated drives and small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "drive_sim.h"
#include "engine_a_states_fixture.h"
#include "mapwriter/shielded_fork.h"

namespace {

using loctest::DriveLeg;
using loctest::DriveOptions;
using loctest::DriveResult;
using mapwriter::kDriveOrigin;

constexpr double kHalfCircle = 3.141592653589793;

DriveResult DriveIn(int32_t mode, DriveOptions options, std::vector<DriveLeg> legs) {
  const tagMEKLOCCONFIG config{mode, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, 0};
  options.legs = std::move(legs);
  return loctest::DriveOverMap(config, storage, options);
}

mapwriter::Point DriveAt(double east, double north) { return mapwriter::MetresFrom(kDriveOrigin, east, north); }
loc::Point DriveLocAt(double east, double north) {
  const mapwriter::Point p = DriveAt(east, north);
  return {p.x, p.y};
}

int CountOf(const std::map<int32_t, int>& counts, int32_t key) { return counts.count(key) ? counts.at(key) : 0; }

int StatesOn(const DriveResult& r, int32_t road, int32_t state) {
  if (!r.engineAStatesByRoad.count(road)) return 0;
  const auto& states = r.engineAStatesByRoad.at(road);
  return static_cast<int>(std::count(states.begin(), states.end(), state));
}

// North onto the one-way pair, once round the roundabout anticlockwise and
// out onto the southbound road.
std::vector<DriveLeg> RoundTheRing() {
  std::vector<DriveLeg> legs = {{200, 0, mapwriter::kDriveMainWest},   {400, 0, mapwriter::kDriveMainMiddle},
                                {600, 0, mapwriter::kDriveMainEast},   {600, 400, mapwriter::kDriveNorth},
                                {590, 420, mapwriter::kDriveNorthbound}, {590, 820, mapwriter::kDriveNorthbound},
                                {600, 840, mapwriter::kDriveNorthbound}};
  for (int k = 1; k <= 16; ++k) {
    const double a = k * kHalfCircle / 8 - kHalfCircle / 2;
    legs.push_back({mapwriter::kDriveRingEast + mapwriter::kDriveRingRadius * std::cos(a),
                    mapwriter::kDriveRingNorth + mapwriter::kDriveRingRadius * std::sin(a),
                    mapwriter::kDriveRingFirst + (k - 1) / 4});
  }
  legs.push_back({610, 820, mapwriter::kDriveSouthbound});
  legs.push_back({610, 620, mapwriter::kDriveSouthbound});
  return legs;
}

TEST(EngineARingTest, RoundTheRoundaboutAndOut) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    DriveOptions options;
    options.seed = seed;
    const DriveResult r = DriveIn(loc::kModeGps, options, RoundTheRing());
    int onRing = 0, ringFixes = 0;
    for (int32_t key = mapwriter::kDriveRingFirst; key < mapwriter::kDriveRingFirst + 4; ++key) {
      onRing += CountOf(r.matchedKeys, key);
      ringFixes += static_cast<int>(r.engineAStatesByRoad.count(key) ? r.engineAStatesByRoad.at(key).size() : 0);
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << onRing << " fixes on ring roads of " << ringFixes
                                    << ", matched " << r.matchedAfterAcquisition << " of " << r.fixesAfterAcquisition
                                    << ", display p95 " << loctest::Percentile(r.crossTrack, 95) << " m");
    // Acquiring (0), following (1), the ring (2) and following again once
    // out on the southbound road.
    EXPECT_EQ(r.engineAStates, (std::vector<int32_t>{loc::kAcquiring, loc::kOnRoad, loc::kRingRoad, loc::kOnRoad}));
    // 25 fixes round the ring (251 m): on ring roads but for a fix at the
    // way in and one at the way out.
    EXPECT_GE(onRing, ringFixes - 2);
    EXPECT_EQ(r.last.roadKey, mapwriter::kDriveSouthbound);
    // Of 12 junctions (six on the way in, five between the ring's quarters,
    // the way out) 1 to 3 show a fix still on the road just left, or already
    // on the next: 186 to 188 of 189.
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 4);
    // The display is snapped onto the matched road and glides between
    // matches: on the ring its chords lie up to 0.8 m inside the circle the
    // truth drives, so 2 m for nearly every frame.
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 2.0);
    // No parallel road anywhere: on the pair the other road runs the other
    // way, on the ring none is made.
    for (const auto& [road, keys] : r.parallelKeysByRoad) {
      if (road >= mapwriter::kDriveMainWest && road <= mapwriter::kDriveMainEast) continue;
      EXPECT_TRUE(keys.empty()) << "road " << road << " lists " << keys.size();
    }
  }
}

// At the roundabout's way out: a fix 10 m outside the ring on the exit road
// scores better on the exit, but within 16 m of the ring the ring is kept;
// 30 m out the exit wins and the engine follows roads again.
TEST(EngineARingTest, FixesNearTheRingStayOnIt) {
  loctest::EngineAFixture f(loc::kModeGps, mapwriter::DriveNetwork(), DriveLocAt(600, 840));
  const loc::Point bottom = DriveLocAt(600, 840);
  const tagMEKCARPOS car{bottom.x, bottom.y, 0, mapwriter::kDriveRingFirst};
  ASSERT_EQ(f.module().SetCarPos(&car), 1);
  const double a = -80 * kHalfCircle / 180;
  f.Fix(DriveLocAt(600 + 40 * std::cos(a), 880 + 40 * std::sin(a)), 1000);
  ASSERT_EQ(f.module().engineAState(), loc::kRingRoad);
  const int32_t exitBearing = loc::Bearing(DriveLocAt(600, 840), DriveLocAt(610, 820));
  f.Fix(DriveLocAt(605, 830), exitBearing);
  EXPECT_EQ(f.Info().roadKey, mapwriter::kDriveRingFirst);
  EXPECT_EQ(f.module().engineAState(), loc::kRingRoad);
  f.Fix(DriveLocAt(610, 810), 27000);
  EXPECT_EQ(f.Info().roadKey, mapwriter::kDriveSouthbound);
  EXPECT_EQ(f.module().engineAState(), loc::kOnRoad);
}

// In the ring state, from the ring's way in.
std::unique_ptr<loctest::EngineAFixture> OnTheRing() {
  auto f = std::make_unique<loctest::EngineAFixture>(loc::kModeGps, mapwriter::DriveNetwork(), DriveLocAt(600, 840));
  const loc::Point bottom = DriveLocAt(600, 840);
  const tagMEKCARPOS car{bottom.x, bottom.y, 0, mapwriter::kDriveRingFirst};
  f->module().SetCarPos(&car);
  const double a = -80 * kHalfCircle / 180;
  f->Fix(DriveLocAt(600 + 40 * std::cos(a), 880 + 40 * std::sin(a)), 1000);
  return f;
}

// 18 m below the way in, heading south-east: beyond the 16 m preference the
// ring roads still count 4000 (20 m) nearer, which keeps the car on the ring
// where the way out would otherwise score better.
TEST(EngineARingTest, RingRoadsCountNearerInTheRingState) {
  auto f = OnTheRing();
  ASSERT_EQ(f->module().engineAState(), loc::kRingRoad);
  f->Fix(DriveLocAt(596, 822), 32500);
  const int32_t road = f->Info().roadKey;
  EXPECT_TRUE(road >= mapwriter::kDriveRingFirst && road < mapwriter::kDriveRingFirst + 4) << road;
  EXPECT_EQ(f->module().engineAState(), loc::kRingRoad);
}

// 30 m outside the ring (within radius + 79 m of its centre) only the ring's
// own roads and those that meet it are searched: a fix on the northbound road
// (not one of them) leaves the car on the ring.
TEST(EngineARingTest, NearTheRingOnlyItsRoadsAreSearched) {
  auto f = OnTheRing();
  ASSERT_EQ(f->module().engineAState(), loc::kRingRoad);
  f->Fix(DriveLocAt(590, 810), 9000);
  EXPECT_EQ(f->Info().roadKey, mapwriter::kDriveRingFirst);
  EXPECT_EQ(f->module().engineAState(), loc::kRingRoad);
}

// 130 m from the ring's centre the ring's own roads are not enough: every
// road is searched, and the northbound road (not one of the ring's) is found.
TEST(EngineARingTest, FarFromTheRingEveryRoadIsSearched) {
  auto f = OnTheRing();
  ASSERT_EQ(f->module().engineAState(), loc::kRingRoad);
  f->Fix(DriveLocAt(590, 750), 9000);
  EXPECT_EQ(f->Info().roadKey, mapwriter::kDriveNorthbound);
  EXPECT_EQ(f->module().engineAState(), loc::kOnRoad);
}

// Leaving the ring northwards, away from every road: once the fix lies beyond
// radius + 79 m of the centre and no road is within 90 m, there is no
// candidate and the engine starts acquiring again, unmatched.
TEST(EngineARingTest, NoCandidateInTheRingStateStartsAcquiring) {
  auto f = OnTheRing();
  ASSERT_EQ(f->module().engineAState(), loc::kRingRoad);
  // Fixes under 100 m apart (a longer jump is refused).
  f->Fix(DriveLocAt(600, 900), 9000);
  f->Fix(DriveLocAt(600, 970), 9000);  // 50 m above the ring: its roads are searched
  EXPECT_EQ(f->module().engineAState(), loc::kRingRoad);
  f->Fix(DriveLocAt(600, 1060), 9000);  // 180 m from the centre, 140 m from the ring
  EXPECT_EQ(f->module().engineAState(), loc::kAcquiring);
  EXPECT_EQ(f->Info().roadKey, 0);
}

// East onto a shielded road whose fixes run 30 m north of it; where a street
// forks off north-east the fixes lie on the street, but shifted matching
// carries the car on along the shielded road.
std::vector<DriveLeg> ThroughTheFork(double end = 1400) {
  return {{300, 0, mapwriter::kForkApproach},
          {700, 0, mapwriter::kForkShielded},
          {1100, 0, mapwriter::kForkShieldedOn},
          {end, 0, mapwriter::kForkBeyond}};
}

TEST(EngineAShiftedTest, ShieldedRoadWithTheGpsBesideIt) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    DriveOptions options;
    options.seed = seed;
    options.network = mapwriter::ShieldedForkNetwork();
    options.biasNorth = 30;
    options.biasRoads = {mapwriter::kForkShielded, mapwriter::kForkShieldedOn};
    const DriveResult r = DriveIn(loc::kModeGps, options, ThroughTheFork());
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": matched " << r.matchedAfterAcquisition << " of "
                                    << r.fixesAfterAcquisition << ", branch " << CountOf(r.matchedKeys, mapwriter::kForkBranch)
                                    << ", acquired after " << r.acquisitionMs << " ms, display p95 "
                                    << loctest::Percentile(r.crossTrack, 95) << " max "
                                    << loctest::Percentile(r.crossTrack, 100));
    // Shifted matching from the first shielded road to the ordinary road at
    // the far end, where the fixes lie on the road again.
    EXPECT_EQ(r.engineAStates,
              (std::vector<int32_t>{loc::kAcquiring, loc::kOnRoad, loc::kShifted, loc::kOnRoad}));
    EXPECT_EQ(CountOf(r.matchedKeys, mapwriter::kForkBranch), 0);
    EXPECT_LE(StatesOn(r, mapwriter::kForkBeyond, loc::kShifted), 2);
    // Three junctions; the first few fixes 30 m off the shielded road are
    // still matched in the on-road state before shifted matching starts.
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 3);
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 1.0);
    // Acquired on the street before the shielded road, as on the main road.
    EXPECT_LE(r.acquisitionMs, 5000);
    // No parallel-road list while shifted matching runs.
    EXPECT_TRUE(r.parallelKeysByRoad.at(mapwriter::kForkShieldedOn).empty());
  }
}

// With the fixes still off (40 m, beyond the 30 m that would count as back on
// the road) on the ordinary road after the shielded ones, shifted matching
// ends after 200 m driven off shielded roads (mode 1).
TEST(EngineAShiftedTest, EndsAfterTwoHundredMetresOffShieldedRoads) {
  DriveOptions options;
  options.network = mapwriter::ShieldedForkNetwork();
  options.biasNorth = 40;
  options.biasRoads = {mapwriter::kForkShielded, mapwriter::kForkShieldedOn, mapwriter::kForkBeyond};
  const DriveResult r = DriveIn(loc::kModeGps, options, ThroughTheFork(1500));
  const int shiftedBeyond = StatesOn(r, mapwriter::kForkBeyond, loc::kShifted);
  // 200 m at 10 m/s is 20 fixes on the road beyond, but the distance is
  // summed over the fixes' own steps, which their noise makes longer (about
  // 11 m each): 16 to 22 of the 40 fixes there are shifted, the rest follow roads.
  EXPECT_GE(shiftedBeyond, 16);
  EXPECT_LE(shiftedBeyond, 22);
  EXPECT_EQ(r.last.roadKey, mapwriter::kForkBeyond);
}

// Mode 0 extrapolates each fix one step ahead: with a receiver that reports
// where the car was a second ago, engine A's match is where the car is, where
// mode 1 (no step ahead) matches it a step (10 m) behind.
TEST(EngineAFixCorrectionTest, StepAheadMakesUpForTheReceiverDelay) {
  const std::vector<DriveLeg> east = {{200, 0, mapwriter::kDriveMainWest},
                                      {400, 0, mapwriter::kDriveMainMiddle},
                                      {580, 0, mapwriter::kDriveMainEast}};
  for (const uint32_t seed : {1u, 2u}) {
    DriveOptions options;
    options.seed = seed;
    options.fixLatencyMs = 1000;
    const DriveResult ahead = DriveIn(loc::kModeGpsAuto, options, east);
    const DriveResult behind = DriveIn(loc::kModeGps, options, east);
    const double aheadError = loctest::Percentile(ahead.matchError, 50);
    const double behindError = loctest::Percentile(behind.matchError, 50);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", median match error: mode 0 " << aheadError
                                    << " m, mode 1 " << behindError << " m");
    // The fixes' noise is 3 to 5 m; the step ahead carries some of it.
    EXPECT_LE(aheadError, 6.0);
    EXPECT_GE(behindError, 8.0);
  }
}

// Off every road (the one road lies 3 km north), mode 0's step ahead runs on
// along the fix heading: with fixes 10 m apart east the match lies a step
// east of the newest fix.
TEST(EngineAFixCorrectionTest, StepAheadOffTheRoadsRunsAlongTheFixHeading) {
  loctest::EngineAFixture f(loc::kModeGpsAuto, {loctest::Road(1, 1, {DriveAt(0, 3000), DriveAt(500, 3000)})},
                            DriveLocAt(0, 0));
  const loc::EngineA& a = f.module().engineA();
  for (int i = 0; i <= 8; ++i) f.Fix(DriveLocAt(10.0 * i, 0), 0);
  ASSERT_EQ(a.record(0).roadKey, 0);
  const loc::Point newest = DriveLocAt(80, 0);
  EXPECT_EQ(a.record(0).fix, newest);
  const double ahead = loc::DistanceReal(newest, a.record(0).matched);
  EXPECT_GE(ahead, 6);  // about a step: the extrapolation counts whole metres
  EXPECT_LE(ahead, 10);
  EXPECT_LE(std::abs(loc::Turn(0, loc::Bearing(newest, a.record(0).matched))), 100);
}

// Slowly (2 m/s) east and round a corner north: the compass turns 90
// degrees at the corner while the car is slower than 10 km/h, so its
// readings set the displayed heading at once; without it the display turns
// only with the next fixes and their glide.
TEST(EngineACompassTest, CompassTurnsTheDisplayAtLowSpeed) {
  const std::vector<DriveLeg> corner = {{100, 0, 1}, {100, 50, 2}};
  auto road = [](int32_t key, std::vector<mapwriter::Point> points) { return loctest::Road(key, 1, std::move(points)); };
  auto turnedFrames = [](const DriveResult& r) {
    return std::count_if(r.headingError.begin(), r.headingError.end(), [](double e) { return e > 10; });
  };
  for (const int8_t mounting : {int8_t{1}, int8_t{3}}) {
    DriveOptions options;
    options.speed = 2;
    options.network = {road(1, {DriveAt(0, 0), DriveAt(100, 0)}), road(2, {DriveAt(100, 0), DriveAt(100, 100)})};
    options.compassMounting = mounting;
    const DriveResult with = DriveIn(loc::kModeGpsAuto, options, corner);
    options.compassMounting = 0;
    const DriveResult without = DriveIn(loc::kModeGpsAuto, options, corner);
    SCOPED_TRACE(testing::Message() << "mounting " << int{mounting} << ": frames more than 10 degrees off, with compass "
                                    << turnedFrames(with) << ", without " << turnedFrames(without));
    EXPECT_LE(turnedFrames(with), 1);
    EXPECT_GE(turnedFrames(without), 3);
    EXPECT_EQ(with.last.roadKey, 2);
  }
}

// Two unconnected roads running east 20 m apart, the car set on the southern
// one (key 1) and a first fix on it: fixes that lie on the northern one
// (key 2) for two fixes in a row move the car there; a single fix there, or
// fixes only 4 m nearer to it, do not.
TEST(EngineAHandOverTest, UnconnectedRoadBesideTakesOverWhenSteadilyNearer) {
  struct Case {
    const char* name;
    std::vector<double> norths;    // of the fixes, 10 m apart eastwards
    std::vector<int32_t> matched;  // road key after each fix
  };
  const Case cases[] = {
      {"on the road beside", {0, 20, 20, 20, 20}, {1, 1, 2, 2, 2}},
      {"one fix beside at a time", {0, 20, 0, 20, 0, 20}, {1, 1, 1, 1, 1, 1}},
      {"only 4 m nearer", {0, 12, 12, 12, 12}, {1, 1, 1, 1, 1}},
  };
  for (const int32_t mode : {loc::kModeGpsAuto, loc::kModeGps}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.name);
      loctest::EngineAFixture f(mode,
                                {loctest::Road(1, 1, {loctest::At(0, 0), loctest::At(600, 0)}),
                                 loctest::Road(2, 1, {loctest::At(0, 20), loctest::At(600, 20)})},
                                loctest::LocAt(0, 0));
      const loc::Point start = loctest::LocAt(100, 0);
      const tagMEKCARPOS car{start.x, start.y, 0, 1};
      ASSERT_EQ(f.module().SetCarPos(&car), 1);
      std::vector<int32_t> matched;
      for (size_t i = 0; i < c.norths.size(); ++i) {
        f.Fix(loctest::LocAt(110.0 + 10.0 * static_cast<double>(i), c.norths[i]), 0);
        matched.push_back(f.Info().roadKey);
      }
      EXPECT_EQ(matched, c.matched);
    }
  }
}

// The car on a road that ends (key 1), then a fix 300 m on (refused) and
// fixes between two unconnected roads 20 m apart (keys 2 and 3) beyond it:
// the first one taken lies nearer the northern road and the car goes there,
// but with nothing connecting it to the road before, that road is not yet
// held by a margin: two fixes 8 m nearer the southern road move the car
// (on a road it has held, "only 4 m nearer" and even 8 m are not enough).
TEST(EngineAHandOverTest, ARoadTakenAfterLosingTheRoadIsGivenUpOnTwoNearerFixes) {
  for (const int32_t mode : {loc::kModeGpsAuto, loc::kModeGps}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    loctest::EngineAFixture f(mode,
                              {loctest::Road(1, 1, {loctest::At(0, 0), loctest::At(200, 0)}),
                               loctest::Road(2, 1, {loctest::At(300, 20), loctest::At(900, 20)}),
                               loctest::Road(3, 1, {loctest::At(300, 0), loctest::At(900, 0)})},
                              loctest::LocAt(0, 0));
    const loc::Point start = loctest::LocAt(100, 0);
    const tagMEKCARPOS car{start.x, start.y, 0, 1};
    ASSERT_EQ(f.module().SetCarPos(&car), 1);
    const std::pair<double, double> fixes[] = {{110, 0}, {500, 12}, {510, 12}, {520, 4}, {530, 4}, {540, 4}};
    std::vector<int32_t> matched;
    for (const auto& [east, north] : fixes) {
      f.Fix(loctest::LocAt(east, north), 0);
      matched.push_back(f.Info().roadKey);
    }
    EXPECT_EQ(matched, (std::vector<int32_t>{1, 1, 2, 2, 3, 3}));
  }
}

}  // namespace
