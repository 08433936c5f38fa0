// Engine B's GPS rules on simulated drives (mode 15, gyro and odometer every
// 100 ms, 1 Hz fixes with 3-5 m noise) over the drive network: a start 5 km
// from the car's stored position, an odometer counting 10% short, a gyro
// whose drift is not cancelled, and a free start beside the main road.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "drive_sim.h"
#include "loc/positioning.h"

namespace {

using mapwriter::kDriveOrigin;

// East along the main road, north on the street and the one-way pair, short
// of the roundabout.
std::vector<loctest::DriveLeg> MainNorthAndPair() {
  return {{200, 0, mapwriter::kDriveMainWest},     {400, 0, mapwriter::kDriveMainMiddle},
          {600, 0, mapwriter::kDriveMainEast},     {600, 400, mapwriter::kDriveNorth},
          {590, 420, mapwriter::kDriveNorthbound}, {590, 800, mapwriter::kDriveNorthbound}};
}

// A module in mode 15 whose stored position lies east and north metres from
// the drive origin, facing east, with a stored gyro bias of -bias/1000 per ms.
std::unique_ptr<loc::Positioning> StoredCar(double east, double north, int8_t biasThousandths) {
  auto module = std::make_unique<loc::Positioning>();
  const tagMEKLOCCONFIG config{15, 4};
  const mapwriter::Point at = mapwriter::MetresFrom(kDriveOrigin, east, north);
  const tagMEKLOCSTORAGE storage{1, 0, static_cast<int8_t>(biasThousandths / 10),
                                 static_cast<int8_t>(biasThousandths % 10), at.x, at.y, 0};
  module->Init(&config, &storage);
  return module;
}

testing::Message Figures(const loctest::DriveResult& r) {
  return testing::Message() << "acquisition " << r.acquisitionMs << " ms, matched " << r.matchedAfterAcquisition
                            << " of " << r.fixesAfterAcquisition << ", cross-track p95 "
                            << loctest::Percentile(r.crossTrack, 95) << " max "
                            << loctest::Percentile(r.crossTrack, 100) << ", from the truth p50 "
                            << loctest::Percentile(r.truthError, 50) << " p95 "
                            << loctest::Percentile(r.truthError, 95) << " max "
                            << loctest::Percentile(r.truthError, 100);
}

loctest::DriveResult DriveWith(loc::Positioning& module, uint32_t seed, loctest::DriveOptions o = {}) {
  o.seed = seed;
  o.sensors = true;
  o.legs = MainNorthAndPair();
  loctest::DriveResult r = loctest::Drive(module, o);
  EXPECT_EQ(module.mode(), 15);
  return r;
}

loctest::DriveResult DriveWith(uint32_t seed, double storedEast, double storedNorth, int8_t biasThousandths,
                               loctest::DriveOptions o = {}) {
  auto module = StoredCar(storedEast, storedNorth, biasThousandths);
  return DriveWith(*module, seed, std::move(o));
}

// The gyro drifts 0.03 per ms (3 per 100 ms reading); a stored bias of -0.03
// cancels it.
constexpr int8_t kCancellingBias = 30;

// The car was stored 5 km west of where the drive starts: the first fix
// (valid, with heading and speed) takes it there at once, and the drive goes
// as one stored on the spot: free driving re-joins the main road after 20 m
// once five valid fixes are held, shown at the fifth fix (4 s, 5 s with the
// match). Without the jump the car would stay 5 km away until the far-fix
// reset at that fifth fix.
TEST(EngineBGpsDriveTest, StartFiveKilometresFromTheStoredPosition) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    // The farthest the shown car lies from the truth after the first fix.
    double farthest = 0;
    loctest::DriveOptions o;
    loc::Positioning* module = nullptr;
    o.observe = [&](int32_t elapsed, loc::Point truth, int32_t) {
      tagMEKLOCINFO info;
      module->GetLocInfo(&info);
      if (elapsed >= 100) farthest = std::max(farthest, loc::DistanceReal({info.x, info.y}, truth));
    };
    auto stored = StoredCar(-5000, 0, kCancellingBias);
    module = stored.get();
    const loctest::DriveResult r = DriveWith(*stored, seed, o);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << Figures(r) << ", farthest from the truth "
                                    << farthest);
    EXPECT_LE(farthest, 15);  // fix noise and a second of driving
    EXPECT_GE(r.acquisitionMs, 0);
    EXPECT_LE(r.acquisitionMs, 5000);
    // 136 fixes; the few off the true road are at the junctions, where the
    // match moves on a fix late.
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 5);
    // The display is the match on the road: on the path in 95% of the frames.
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 1.0);
    EXPECT_EQ(r.last.roadKey, mapwriter::kDriveNorthbound);
    // The auxiliary road is the main road's parallel road; off the main road
    // nothing runs beside the car its way (the southbound carriageway runs
    // the other way, the streets across cross it).
    EXPECT_EQ(r.parallelKeysOnMain, (std::vector<int32_t>{mapwriter::kDriveAuxiliary}));
    EXPECT_TRUE(r.parallelKeysElsewhere.empty());
  }
}

// The odometer counts 10% short: the reckoned car falls back 1 m every 10 m.
// Fix 0 seen ahead of the car eight samples in a row makes the next pulses
// count double until it has caught up, so the display keeps within 20 m of
// the truth (fixes lie up to a second, 10 m, behind the car; without the
// pulse correction it falls 70 m and more behind before the far-fix reset).
TEST(EngineBGpsDriveTest, OdometerCountingTenPercentShort) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    loctest::DriveOptions o;
    o.odometerScale = 0.9;
    const loctest::DriveResult r = DriveWith(seed, 0, 0, kCancellingBias, o);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << Figures(r));
    EXPECT_LE(r.acquisitionMs, 5000);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 4);
    EXPECT_LE(loctest::Percentile(r.truthError, 95), 20);
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 1.0);
  }
}

// No stored bias: the gyro drifts 0.3 degree a second. The straight snaps
// keep the reckoned car on the road it follows and the pulse correction keeps
// its distance along it, so the display stays within 11 m of the truth at
// p95 (12.6 m without the pulse correction).
TEST(EngineBGpsDriveTest, GyroDriftWithNoBiasStored) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    const loctest::DriveResult r = DriveWith(seed, 0, 0, 0);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << Figures(r));
    EXPECT_LE(r.acquisitionMs, 5000);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 4);
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 1.0);
    EXPECT_LE(loctest::Percentile(r.truthError, 95), 11);
  }
}

// The car starts free 40 m south of the main road, driving at 28.8 km/h:
// too slow to re-join on steady fixes alone and too far for the distance
// rules before 200 m; the fixes report a dilution of 3, too imprecise for
// the free-driving pull. From the fifth fix on each fix lies nearest to the
// main road and runs its way: the fifth such record (the ninth fix, 8 s)
// puts the car on the fix and it re-joins at once.
TEST(EngineBGpsDriveTest, FreeStartRejoinsThroughTheGpsReset) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    loctest::DriveOptions o;
    o.speed = 8;
    o.dop = 300;
    const loctest::DriveResult r = DriveWith(seed, 0, -40, kCancellingBias, o);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << Figures(r));
    EXPECT_GE(r.acquisitionMs, 8000);
    EXPECT_LE(r.acquisitionMs, 10000);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 4);
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 1.0);
  }
}

}  // namespace
