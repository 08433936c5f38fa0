#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "drive_sim.h"
#include "mapengine/mapengine_loc.h"
#include "packet_fixture.h"

namespace {

using loctest::DriveOptions;
using loctest::DriveResult;
using mapwriter::kDriveOrigin;

// East along the main road, then north at its east end.
const std::vector<loctest::DriveLeg> kEastThenNorth = {{200, 0, mapwriter::kDriveMainWest},
                                                       {400, 0, mapwriter::kDriveMainMiddle},
                                                       {600, 0, mapwriter::kDriveMainEast},
                                                       {600, 400, mapwriter::kDriveNorth}};

DriveResult DriveEngineA(DriveOptions options, std::vector<loctest::DriveLeg> legs = kEastThenNorth) {
  const tagMEKLOCCONFIG config{0, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, 0};
  options.legs = std::move(legs);
  return loctest::DriveOverMap(config, storage, options);
}

TEST(EngineATest, DriveAlongTheMainRoadAndTurnNorth) {
  for (const bool azimuthFirst : {false, true}) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
      DriveOptions options;
      options.seed = seed;
      options.azimuthFirst = azimuthFirst;
      const DriveResult r = DriveEngineA(options);
      SCOPED_TRACE(testing::Message() << "seed " << seed << (azimuthFirst ? ", azimuth first" : ", position first"));
      EXPECT_EQ(r.fixes, 101);
      // Acquisition needs more than three good fixes in a row: the fourth
      // after the first, 3 s, plus one for noise that spoils a fix.
      EXPECT_GE(r.acquisitionMs, 3000);
      EXPECT_LE(r.acquisitionMs, 5000);
      // Matched to the road actually driven (92 to 95 of 98 fixes seen), but
      // for a fix at each junction where the match is on the road just left
      // or already on the next: mode 0 extrapolates each fix one step (10 m)
      // ahead, and these fixes have no receiver delay to make up for. At the
      // corner north the step ahead runs on along the heading onto the
      // tunnel or the street for up to three fixes: six in all.
      EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 6) << r.matchedAfterAcquisition;
      // The display glides along the roads driven and is snapped onto them:
      // within a metre of the path in every frame (rounding of the feet), but
      // for the glide across the corner north (2 m).
      EXPECT_LE(loctest::Percentile(r.crossTrack, 100), 2.0);
      // The path ends where the street north meets the one-way pair: the
      // last fix, a step ahead, may already lie on the northbound road.
      EXPECT_TRUE(r.last.roadKey == mapwriter::kDriveNorth || r.last.roadKey == mapwriter::kDriveNorthbound)
          << r.last.roadKey;
      EXPECT_EQ(r.last.matched, 1);
      EXPECT_NEAR(r.last.heading, 9000, 1000);
      // The auxiliary road 20 m beside the main road runs the same way.
      EXPECT_EQ(r.parallelKeysOnMain, (std::vector<int32_t>{mapwriter::kDriveAuxiliary}));
    }
  }
}

// A receiver that gives no course (every azimuth 0, which the module reads
// as none and fills with the azimuth before): the heading is the way the
// car went between fixes, so the match follows the roads driven, round the
// corner north too, and the car is shown heading along them.
TEST(EngineATest, NoCourseHeadsTheWayDriven) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    DriveOptions options;
    options.seed = seed;
    options.noCourse = true;
    const DriveResult r = DriveEngineA(options);
    const auto offBy10 = std::count_if(r.headingError.begin(), r.headingError.end(), [](double e) { return e > 10; });
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": acquired after " << r.acquisitionMs << " ms, "
                                    << r.matchedAfterAcquisition << " of " << r.fixesAfterAcquisition
                                    << " fixes on the true road, heading p90 "
                                    << loctest::Percentile(r.headingError, 90) << ", " << offBy10
                                    << " frames off by over 10 degrees");
    // As with the receiver's course (3 to 5 s): the fixes' own way acquires
    // the main road (with the repeated first heading, north, only the street
    // north at 60 s).
    EXPECT_LE(r.acquisitionMs, 5000);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 6);
    EXPECT_LE(loctest::Percentile(r.headingError, 90), 3.0);
    // Round the corner: 6 frames (3 fixes) with the course, 9 to 11 without.
    EXPECT_LE(offBy10, 12);
    EXPECT_NEAR(r.last.heading, 9000, 1000);
  }
}

// Fixes that run 20 m north of the main road lie on its auxiliary road: the
// match follows them there, and back to the main road without the bias.
TEST(EngineATest, MainOrAuxiliaryRoadFollowsTheFixes) {
  const std::vector<loctest::DriveLeg> east = {{580, 0, mapwriter::kDriveMainEast}};
  struct Case {
    double biasNorth;
    int32_t expected;
  };
  for (const Case c : {Case{20, mapwriter::kDriveAuxiliary}, Case{0, mapwriter::kDriveMainMiddle}}) {
    DriveOptions options;
    options.biasNorth = c.biasNorth;
    const DriveResult r = DriveEngineA(options, east);
    int main = 0;
    for (int32_t key : {mapwriter::kDriveMainWest, mapwriter::kDriveMainMiddle, mapwriter::kDriveMainEast}) {
      main += r.matchedKeys.count(key) ? r.matchedKeys.at(key) : 0;
    }
    const int auxiliary = r.matchedKeys.count(mapwriter::kDriveAuxiliary) ? r.matchedKeys.at(mapwriter::kDriveAuxiliary) : 0;
    SCOPED_TRACE(testing::Message() << "bias " << c.biasNorth << ": main " << main << ", auxiliary " << auxiliary);
    EXPECT_GE(c.expected == mapwriter::kDriveAuxiliary ? auxiliary : main, r.fixesAfterAcquisition - 1);
  }
}

// Into the tunnel at the main road's east end, guided through it: the
// receiver loses the sky ('V', 2 satellites, no positions). The display is
// carried along the main road and, at its end, onto the successor on the
// route (the tunnel; the street north is the other successor) at the smoothed
// speed, frame by frame, and stays on the tunnel.
TEST(EngineATest, DeadReckoningThroughTheTunnel) {
  const std::vector<loctest::DriveLeg> intoTunnel = {{200, 0, mapwriter::kDriveMainWest},
                                                     {400, 0, mapwriter::kDriveMainMiddle},
                                                     {600, 0, mapwriter::kDriveMainEast},
                                                     {950, 0, mapwriter::kDriveTunnel}};
  for (const uint32_t seed : {1u, 2u}) {
    DriveOptions options;
    options.seed = seed;
    options.outageRoad = mapwriter::kDriveTunnel;
    options.guided = true;
    const DriveResult r = DriveEngineA(options, intoTunnel);
    const int frames = static_cast<int>(r.outageError.size());
    const int onTunnel = r.outageKeys.count(mapwriter::kDriveTunnel) ? r.outageKeys.at(mapwriter::kDriveTunnel) : 0;
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << onTunnel << " of " << frames
                                    << " frames on the tunnel, error p50 " << loctest::Percentile(r.outageError, 50)
                                    << " max " << loctest::Percentile(r.outageError, 100));
    EXPECT_EQ(frames, 70);  // 350 m at 10 m/s, a frame every 500 ms of the 100 ms truth steps
    // The first frames after the portal may still show the main road's end.
    EXPECT_GE(onTunnel, frames - 8);
    EXPECT_EQ(r.last.roadKey, mapwriter::kDriveTunnel);
    // The carry starts from the last match before the portal (not from the
    // display still gliding towards it, 12-18 m further back) once the status
    // has turned 'V', and then runs at the smoothed GPS speed (36 km/h, the
    // true one, less the smoothing's integer steps): over the 330 m carried
    // the lag changes by under 1.5% of it.
    const std::vector<double> carried(r.outageError.begin() + 4, r.outageError.end());
    EXPECT_LE(loctest::Percentile(carried, 100), 15.0);
    EXPECT_LE(loctest::Percentile(carried, 100) - loctest::Percentile(carried, 0), 5.0);
  }
}

// Into the tunnel with the GPS dark and mode 0's odometer reporting 30 km/h:
// the car is carried along the tunnel at 1.4 times the odometer's speed,
// 11.67 m/s (the true car does 10).
TEST(EngineATest, OdometerSpeedCarriesTheCarThroughTheTunnel) {
  const std::vector<loctest::DriveLeg> intoTunnel = {{200, 0, mapwriter::kDriveMainWest},
                                                     {400, 0, mapwriter::kDriveMainMiddle},
                                                     {600, 0, mapwriter::kDriveMainEast},
                                                     {950, 0, mapwriter::kDriveTunnel}};
  DriveOptions options;
  options.outageRoad = mapwriter::kDriveTunnel;
  options.guided = true;
  options.odometerSpeed = 3000;
  // The display once a second on the tunnel, from 5 s after the portal
  // until 25 s after it: carried from the last match, 1.67 m/s faster than
  // the true car, it reaches the tunnel's end (and is held there) well
  // before the true car does.
  std::vector<std::pair<int32_t, loc::Point>> shown;
  options.observe = [&](int32_t elapsed, loc::Point, int32_t road) {
    if (road != mapwriter::kDriveTunnel || elapsed % 1000 != 0 || elapsed < 65000 || elapsed > 85000) return;
    tagMEKLOCINFO info;
    MEK_LOC_GetLocInfo(&info);
    shown.push_back({elapsed, {info.x, info.y}});
  };
  const DriveResult r = DriveEngineA(options, intoTunnel);
  ASSERT_GE(shown.size(), 20u);
  const double seconds = (shown.back().first - shown.front().first) / 1000.0;
  const double speed = loc::DistanceReal(shown.front().second, shown.back().second) / seconds;
  SCOPED_TRACE(testing::Message() << "carried at " << speed << " m/s");
  EXPECT_NEAR(speed, 1.4 * 30 / 3.6, 0.3);
  EXPECT_EQ(r.last.roadKey, mapwriter::kDriveTunnel);
}

// Mode 0 with a known odometer speed below 2 km/h holds the display at the
// last match between fixes; a faster or missing odometer lets it glide on.
TEST(EngineATest, ASlowOdometerHoldsTheDisplayBetweenFixes) {
  struct Case {
    int32_t odometerSpeed;  // 1/100 km/h; 0 sends none
    bool held;
  };
  for (const Case& c : {Case{100, true}, Case{199, true}, Case{200, false}, Case{3000, false}, Case{0, false}}) {
    SCOPED_TRACE(testing::Message() << "odometer " << c.odometerSpeed);
    DriveOptions options;
    options.odometerSpeed = c.odometerSpeed;
    // Frames between fixes whose display moved since the frame before, on
    // the main road once matched.
    int betweenFixes = 0, moved = 0;
    tagMEKLOCINFO last{};
    options.observe = [&](int32_t elapsed, loc::Point, int32_t road) {
      tagMEKLOCINFO info{};
      MEK_LOC_GetLocInfo(&info);
      if (road == mapwriter::kDriveMainMiddle && elapsed % 1000 != 0) {
        ++betweenFixes;
        moved += info.x != last.x || info.y != last.y;
      }
      last = info;
    };
    DriveEngineA(options);
    ASSERT_GE(betweenFixes, 150);  // 20 s on the road, nine steps between fixes
    if (c.held) {
      EXPECT_EQ(moved, 0);
    } else {
      EXPECT_GE(moved, 20) << "of " << betweenFixes;  // at least once between every two fixes
    }
  }
}

// Mode 0 on the tunnel with fixes that still say 'A' but come from 2
// satellites (and drift 40 m north): each is refused and the status turned
// 'V', so the car is carried along the tunnel; with 8 satellites and steady
// steps the fixes stay valid.
TEST(EngineATest, FewSatellitesOnAShieldedRoadAreRefused) {
  const std::vector<loctest::DriveLeg> intoTunnel = {{200, 0, mapwriter::kDriveMainWest},
                                                     {400, 0, mapwriter::kDriveMainMiddle},
                                                     {600, 0, mapwriter::kDriveMainEast},
                                                     {950, 0, mapwriter::kDriveTunnel}};
  for (const int32_t satellites : {2, 8}) {
    DriveOptions options;
    options.canyonRoad = mapwriter::kDriveTunnel;
    options.canyonNorth = 40;
    options.canyonSatellites = satellites;
    options.guided = true;
    int invalid = 0, frames = 0;
    options.observe = [&](int32_t elapsed, loc::Point, int32_t road) {
      if (road != mapwriter::kDriveTunnel || elapsed < 65000 || elapsed % 500 != 0) return;
      ++frames;
      if (loc::Module().gpsStatus() == 'V') ++invalid;
    };
    const DriveResult r = DriveEngineA(options, intoTunnel);
    SCOPED_TRACE(testing::Message() << satellites << " satellites: 'V' at " << invalid << " of " << frames);
    ASSERT_GT(frames, 40);
    if (satellites == 2) {
      EXPECT_EQ(invalid, frames);
      EXPECT_EQ(r.outageKeys.size(), 1u);  // every frame on the tunnel
    } else {
      EXPECT_EQ(invalid, 0);
    }
  }
}

// A shielded road 30 m east ending where a road goes on east and another
// north; the GPS is out from the start ('V' after Init) and no speed is known,
// so the car crawls at 10 km/h. At the end it takes the successor on the
// guidance route, and without one it stops at the road's end.
TEST(EngineATest, ShieldedRoadEndTakesTheGuidedSuccessor) {
  using loctest::At;
  mapwriter::PacketRoad shielded = loctest::Road(1, 1, {At(0, 0), At(30, 0)});
  shielded.structure = 2;
  const mapwriter::RoadPacket packet({shielded, loctest::Road(2, 1, {At(30, 0), At(100, 0)}),
                                      loctest::Road(3, 1, {At(30, 0), At(30, 70)})});
  struct Case {
    std::vector<int32_t> route;
    int32_t expectedRoad;
  };
  for (const Case& c : {Case{{1, 3}, 3}, Case{{1, 2}, 2}, Case{{}, 1}}) {
    auto module = std::make_unique<loc::Positioning>();
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, loctest::kOrigin.x, loctest::kOrigin.y, 0};
    module->Init(&config, &storage);
    module->PacketDataFromMap(loctest::kOrigin.x, loctest::kOrigin.y, packet.packet());
    const tagMEKCARPOS car{loctest::kOrigin.x, loctest::kOrigin.y, 0, 1};
    ASSERT_EQ(module->SetCarPos(&car), 1);
    module->UpdateGuideRoadId(static_cast<int32_t>(c.route.size()), c.route.data());
    for (int32_t t = 250; t <= 20000; t += 250) module->GeneratePos(t);
    tagMEKLOCINFO info;
    module->GetLocInfo(&info);
    SCOPED_TRACE(testing::Message() << "route of " << c.route.size() << " roads");
    EXPECT_EQ(info.roadKey, c.expectedRoad);
    // 20 s at 2.78 m/s is 55 m (less the whole metres cut from each move):
    // 25 m beyond the junction on the successor.
    // Turning north, the move that crosses the junction still runs east and
    // is snapped back onto the successor's start: that move's metres beyond
    // the junction are lost.
    const loc::Point end = c.expectedRoad == 3 ? loctest::LocAt(30, 25)
                           : c.expectedRoad == 2 ? loctest::LocAt(55, 0) : loctest::LocAt(30, 0);
    EXPECT_LE(loc::Distance({info.x, info.y}, end), c.expectedRoad == 3 ? 6 : 3) << info.x << " " << info.y;
  }
}

// The same junction, the guided successor north, and one display step long
// after the last: the move runs straight on east past the road's end. 41 m
// from the start it lies 11 m from the successor and is carried onto it; 69 m
// from the start, 39 m from it, the car would jump there and stays on the
// shielded road.
TEST(EngineATest, ALongMovePastTheShieldedEndKeepsOffAFarSuccessor) {
  using loctest::At;
  mapwriter::PacketRoad shielded = loctest::Road(1, 1, {At(0, 0), At(30, 0)});
  shielded.structure = 2;
  const mapwriter::RoadPacket packet({shielded, loctest::Road(2, 1, {At(30, 0), At(100, 0)}),
                                      loctest::Road(3, 1, {At(30, 0), At(30, 70)})});
  struct Case {
    int32_t stepAt;  // ms; the car crawls at 10 km/h
    int32_t expectedRoad;
  };
  for (const Case& c : {Case{15000, 3}, Case{25000, 1}}) {
    SCOPED_TRACE(c.stepAt);
    auto module = std::make_unique<loc::Positioning>();
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, loctest::kOrigin.x, loctest::kOrigin.y, 0};
    module->Init(&config, &storage);
    module->PacketDataFromMap(loctest::kOrigin.x, loctest::kOrigin.y, packet.packet());
    const tagMEKCARPOS car{loctest::kOrigin.x, loctest::kOrigin.y, 0, 1};
    ASSERT_EQ(module->SetCarPos(&car), 1);
    const int32_t route[] = {1, 3};
    module->UpdateGuideRoadId(2, route);
    module->GeneratePos(c.stepAt);
    tagMEKLOCINFO info;
    module->GetLocInfo(&info);
    EXPECT_EQ(info.roadKey, c.expectedRoad);
  }
}

// North from the main road's east end onto the northbound road of a one-way
// pair (the southbound one runs 20 m east of it) and anticlockwise through
// the first quarter of the roundabout at its end.
TEST(EngineATest, OneWayPairAndRoundabout) {
  std::vector<loctest::DriveLeg> legs = {{200, 0, mapwriter::kDriveMainWest},
                                         {400, 0, mapwriter::kDriveMainMiddle},
                                         {600, 0, mapwriter::kDriveMainEast},
                                         {600, 400, mapwriter::kDriveNorth},
                                         {590, 420, mapwriter::kDriveNorthbound},
                                         {590, 820, mapwriter::kDriveNorthbound},
                                         {600, 840, mapwriter::kDriveNorthbound}};
  for (int k = 1; k <= 4; ++k) {  // the arc's points
    const double a = k * 3.141592653589793 / 8 - 3.141592653589793 / 2;
    legs.push_back({mapwriter::kDriveRingEast + mapwriter::kDriveRingRadius * std::cos(a),
                    mapwriter::kDriveRingNorth + mapwriter::kDriveRingRadius * std::sin(a), mapwriter::kDriveRingFirst});
  }
  for (const uint32_t seed : {1u, 2u, 3u}) {
    DriveOptions options;
    options.seed = seed;
    const DriveResult r = DriveEngineA(options, legs);
    auto count = [&](int32_t key) { return r.matchedKeys.count(key) ? r.matchedKeys.at(key) : 0; };
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": northbound " << count(mapwriter::kDriveNorthbound)
                                    << ", southbound " << count(mapwriter::kDriveSouthbound) << ", ring "
                                    << count(mapwriter::kDriveRingFirst) << ", matched "
                                    << r.matchedAfterAcquisition << " of " << r.fixesAfterAcquisition);
    // The southbound road points the other way: never a candidate.
    EXPECT_EQ(count(mapwriter::kDriveSouthbound), 0);
    // 44 fixes on the northbound road, 6 on the arc; a fix at each of the
    // six junctions may still show the road just left or already the next
    // (the step ahead of mode 0), the corner north two more.
    EXPECT_GE(count(mapwriter::kDriveNorthbound), 40);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 8);
    // The path ends where the first quarter meets the second: the last
    // fix, a step ahead, may already lie on the second.
    EXPECT_TRUE(r.last.roadKey == mapwriter::kDriveRingFirst || r.last.roadKey == mapwriter::kDriveRingFirst + 1)
        << r.last.roadKey;
  }
}

}  // namespace
