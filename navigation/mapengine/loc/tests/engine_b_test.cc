#include <gtest/gtest.h>

#include <memory>

#include "drive_sim.h"
#include "engine_a_states_fixture.h"
#include "loc/engine_b.h"

namespace {

using loc::Positioning;
using mapwriter::kDriveOrigin;

constexpr int32_t kFacingEast = 0;

// A module in a gyro mode with no roads, the car at the drive origin facing
// east and no gyro bias: every odometer sample moves it freely.
std::unique_ptr<Positioning> FreeCar(int32_t mode) {
  auto module = std::make_unique<Positioning>();
  const tagMEKLOCCONFIG config{mode, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, kFacingEast};
  module->Init(&config, &storage);
  return module;
}

void Pulses(Positioning& m, int32_t pulses, int32_t time, int32_t interval = 100) {
  tagMEKSIGNDATA s{};
  s.pulse = tagMEKSIGNPULSE{pulses, interval, time};
  m.SetSignInfo(MEK_SIGN_ODOMETER, &s);
}

void Gyro(Positioning& m, int32_t reading, int32_t time) {
  tagMEKSIGNDATA s{};
  s.gyro.count = 1;
  s.gyro.readings[0] = reading;
  s.gyro.interval = 100;
  s.gyro.time = time;
  m.SetSignInfo(MEK_SIGN_GYRO, &s);
}

loc::Point Shown(const Positioning& m) {
  tagMEKLOCINFO info;
  m.GetLocInfo(&info);
  return {info.x, info.y};
}

int32_t Heading(const Positioning& m) {
  tagMEKLOCINFO info;
  m.GetLocInfo(&info);
  return info.heading;
}

TEST(GyroTurnTest, KindsAndBias) {
  const int32_t readings[3] = {300, -100, 40};
  struct Case {
    int32_t kind, count;
    double bias;
    int32_t mode, expected;
  };
  const Case cases[] = {
      {0, 3, 0, 15, 240},              // readings summed
      {0, 3, -0.03, 15, 240 - 9},      // int(100 x -0.03) = -3 per reading
      {0, 0, -0.03, 15, 0},            // no readings
      {2, 3, 0, 1, -3 + 1 + 0},        // r / -100, integer division
      {3, 3, 0, 15, 3 - 1 + 0},        // 100 x r / 10000
      {4, 3, 0, 15, 2625 - 875 + 350},  // int(r x 8.75)
      {7, 3, 0, 15, 0},                // unknown kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " bias " << c.bias);
    EXPECT_EQ(loc::GyroTurn(c.kind, c.count, readings, 100, c.bias, c.mode), c.expected);
  }
  // Kind 2 in mode 15 reads around 2000; kind 1 is a 12-bit sensor centred on
  // 2048 whose centre adds nothing and whose top is clamped.
  const int32_t raw[2] = {2500, 2500};
  EXPECT_EQ(loc::GyroTurn(2, 2, raw, 100, 0, 15), -10);
  EXPECT_EQ(loc::GyroTurn(2, 2, raw, 100, 0, 1), -50);
  const int32_t centred[2] = {2048, 9000};
  EXPECT_EQ(loc::GyroTurn(1, 1, centred, 100, 0, 15), 0);
  EXPECT_EQ(loc::GyroTurn(1, 2, centred, 1000, 0, 15), 10);  // 100 x 2.5 x 40 x 0.001 x 1000 x 0.001
}

// Metres driven for a pulse count, by the odometer's mode.
TEST(PulseDistanceTest, MetresPerPulseByMode) {
  struct Case {
    int32_t mode, pulses;
    double metres;
  };
  const Case cases[] = {
      {11, 10, 3.924}, {12, 10, 0.702},  {13, 10, 0.226}, {14, 10, 0.00335},
      {15, 10, 1.0},   {200, 10, 1.0},   {100, 1, 0.0},   {100, 10, 0.411},
      {0, 10, 2.43},   {16, 10, 2.43},   {1, 0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(loc::PulseDistance(c.mode, c.pulses), c.metres, 1e-9) << "mode " << c.mode << ", " << c.pulses;
  }
}

TEST(EngineBTest, PulsesMoveTheCarAndReversingMirrorsTheGyro) {
  auto m = FreeCar(15);
  Pulses(*m, 10, 1000);
  const loc::Point ahead = Shown(*m);
  EXPECT_NEAR(loc::DistanceReal({kDriveOrigin.x, kDriveOrigin.y}, ahead), 1.0, 0.1);
  EXPECT_GT(ahead.x, kDriveOrigin.x);
  Pulses(*m, -5, 1100);  // 0.5 m backwards
  const loc::Point back = Shown(*m);
  EXPECT_NEAR(loc::DistanceReal(ahead, back), 0.5, 0.1);
  EXPECT_LT(back.x, ahead.x);
  Gyro(*m, 100, 1200);  // 1 degree clockwise, mirrored while reversing
  Pulses(*m, 1, 1300);
  EXPECT_EQ(Heading(*m), 100);
  Gyro(*m, 100, 1400);  // forwards again
  Pulses(*m, 1, 1500);
  EXPECT_EQ(Heading(*m), 0);
}

TEST(EngineBTest, StandstillRules) {
  // Mode 100: a single pulse is no movement.
  auto m = FreeCar(100);
  Pulses(*m, 1, 1000);
  EXPECT_EQ(Shown(*m), (loc::Point{kDriveOrigin.x, kDriveOrigin.y}));
  Pulses(*m, 20, 1100);
  EXPECT_NEAR(loc::DistanceReal({kDriveOrigin.x, kDriveOrigin.y}, Shown(*m)), 20 * 0.0411, 0.1);

  // Three samples of 0 pulses: a drifting gyro does not turn a parked car.
  auto parked = FreeCar(15);
  for (int32_t t = 1000; t <= 1200; t += 100) Pulses(*parked, 0, t);
  Gyro(*parked, 500, 1250);
  Pulses(*parked, 0, 1300);
  EXPECT_EQ(Heading(*parked), 0);
  Pulses(*parked, 10, 1400);
  Gyro(*parked, 500, 1450);
  Pulses(*parked, 10, 1500);
  EXPECT_EQ(Heading(*parked), 36000 - 500);
}

// 2000 ms standing still, then 5000 ms of gyro readings of 3 every 100 ms:
// the estimate is -0.03 per ms, and the bias moves a sixth of the way there.
TEST(EngineBTest, BiasLearntAtStandstill) {
  auto m = FreeCar(15);
  int32_t t = 1000;
  for (int i = 0; i < 21; ++i, t += 100) Pulses(*m, 0, t);
  for (int i = 0; i < 50; ++i, t += 100) Gyro(*m, 3, t);
  EXPECT_DOUBLE_EQ(m->engineB().lastEstimate(), -0.03);
  EXPECT_NEAR(m->gyroBias(), -0.005, 1e-12);
  tagMEKLOCSTORAGE storage{};
  m->GetStorage(&storage);
  EXPECT_EQ(storage.sign, 1);
  EXPECT_EQ(storage.digit3, 5);
  // A drive, then a second stop with readings of 6: the newest six estimates
  // are 0 (four times), -0.03 and -0.06.
  Pulses(*m, 10, t);
  t += 100;
  for (int i = 0; i < 21; ++i, t += 100) Pulses(*m, 0, t);
  for (int i = 0; i < 50; ++i, t += 100) Gyro(*m, 6, t);
  EXPECT_DOUBLE_EQ(m->engineB().lastEstimate(), -0.06);
  EXPECT_NEAR(m->gyroBias(), -0.015, 1e-12);
}

// Motion classes from the odometer intervals (one per 1.1 s here) and the
// gyro turns within them, as ExtendedData kind 2 reports them.
TEST(EngineBTest, MotionClasses) {
  auto m = FreeCar(15);
  auto motion = [&] {
    int32_t a = 0, b[2] = {};
    m->ExtendedData(2, &a, b);
    EXPECT_EQ(b[0], loc::kBFree);
    return b[1];
  };
  int32_t t = 1000;
  for (int i = 0; i < 5; ++i, t += 1100) Pulses(*m, 10, t);
  EXPECT_EQ(motion(), loc::kStraight);
  Gyro(*m, 2000, t);
  Pulses(*m, 10, t + 50);
  EXPECT_EQ(motion(), loc::kTurning);
  t += 1100;
  for (int i = 0; i < 5; ++i, t += 1100) Pulses(*m, 10, t);
  EXPECT_EQ(motion(), loc::kStraight);
  for (int i = 0; i < 2; ++i, t += 1100) Pulses(*m, 0, t);
  EXPECT_EQ(motion(), loc::kStopped);
}

// On a road (class 10) and driven 30 degrees off it until some 15 m beside
// it: forwards the car stays on the road; reversing there (motion class 4)
// means off-road at once, and the engine drives free.
TEST(EngineBTest, ReversingBesideTheRoadIsOffRoad) {
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversing" : "forwards");
    loctest::EngineAFixture f(15, {loctest::Road(1, 1, {loctest::At(0, 0), loctest::At(2000, 0)}, 0, 10)},
                              loctest::LocAt(0, 0));
    Positioning& m = f.module();
    const loc::Point start = loctest::LocAt(0, 0);
    const tagMEKCARPOS car{start.x, start.y, 0, 1};
    ASSERT_EQ(m.SetCarPos(&car), 1);
    auto state = [&] {
      int32_t a = 0, b[2] = {};
      m.ExtendedData(2, &a, b);
      return b[0];
    };
    int32_t t = 1000;
    for (int i = 0; i < 3; ++i, t += 1100) Pulses(m, 50, t, 1100);  // 5 m a sample along the road
    Gyro(m, -3000, t);  // 30 degrees to the left
    for (int i = 0; i < 6; ++i, t += 1100) Pulses(m, 50, t, 1100);
    ASSERT_EQ(state(), loc::kBOnRoad);
    for (int i = 0; i < 3; ++i, t += 1100) Pulses(m, reverse ? -20 : 20, t, 1100);
    EXPECT_EQ(state(), reverse ? loc::kBFree : loc::kBOnRoad);
  }
}

// Fast and straight away from the road (north, 5 m a sample): the car counts
// as on the road while the road lies within the 55 m search, and leaves it
// once more than 20 m are driven with no candidate.
TEST(EngineBTest, NoCandidateForMoreThanTwentyMetresIsOffRoad) {
  loctest::EngineAFixture f(15, {loctest::Road(1, 1, {loctest::At(0, 0), loctest::At(2000, 0)}, 0, 10)},
                            loctest::LocAt(0, 0));
  Positioning& m = f.module();
  const loc::Point start = loctest::LocAt(0, 0);
  const tagMEKCARPOS car{start.x, start.y, 0, 1};
  ASSERT_EQ(m.SetCarPos(&car), 1);
  int32_t t = 1000;
  Pulses(m, 50, t, 100);
  Gyro(m, -9000, t += 50);  // a quarter turn to the left: north
  for (int k = 1; k <= 20; ++k) {
    Pulses(m, 50, t += 100, 100);
    int32_t a = 0, b[2] = {};
    m.ExtendedData(2, &a, b);
    if (k <= 14) {
      EXPECT_EQ(b[0], loc::kBOnRoad) << 5 * k << " m north";
    }
    if (k >= 16) {
      EXPECT_EQ(b[0], loc::kBFree) << 5 * k << " m north";
    }
  }
}

// East along the main road and north at its end in mode 15 with the gyro
// drifting 0.03 per ms (the stored bias cancels it), the odometer counting 2%
// long and 1 Hz fixes with 3-5 m noise. The drive stops 20 m short of the
// one-way pair's start: the reckoned car runs 2% ahead of the truth.
TEST(EngineBTest, DriveAlongTheMainRoadAndTurnNorth) {
  const std::vector<loctest::DriveLeg> legs = {{200, 0, mapwriter::kDriveMainWest},
                                               {400, 0, mapwriter::kDriveMainMiddle},
                                               {600, 0, mapwriter::kDriveMainEast},
                                               {600, 380, mapwriter::kDriveNorth}};
  for (const uint32_t seed : {1u, 2u, 3u}) {
    const tagMEKLOCCONFIG config{15, 4};
    const tagMEKLOCSTORAGE storage{1, 0, 3, 0, kDriveOrigin.x, kDriveOrigin.y, kFacingEast};
    loctest::DriveOptions options;
    options.seed = seed;
    options.sensors = true;
    options.legs = legs;
    const loctest::DriveResult r = loctest::DriveOverMap(config, storage, options);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ": acquisition " << r.acquisitionMs << " ms, matched "
                                    << r.matchedAfterAcquisition << " of " << r.fixesAfterAcquisition
                                    << ", cross-track p95 " << loctest::Percentile(r.crossTrack, 95)
                                    << " max " << loctest::Percentile(r.crossTrack, 100));
    EXPECT_EQ(loc::Module().mode(), 15);
    EXPECT_GE(r.acquisitionMs, 0);
    // Free driving re-joins the road after 20 m once five valid fixes are
    // held (4 s); the match shows at the next fix, 5 s.
    EXPECT_LE(r.acquisitionMs, 5000);
    EXPECT_GE(r.matchedAfterAcquisition, r.fixesAfterAcquisition - 4);
    // The display is the match, on the road driven; only the last frames,
    // where the 2% lead carries it past the path's end, lie off the path.
    EXPECT_LE(loctest::Percentile(r.crossTrack, 95), 1.0);
    EXPECT_LE(loctest::Percentile(r.crossTrack, 100), 0.02 * 980 + 1);
    EXPECT_EQ(r.last.roadKey, mapwriter::kDriveNorth);
    EXPECT_EQ(r.parallelKeysOnMain, (std::vector<int32_t>{mapwriter::kDriveAuxiliary}));
  }
}

}  // namespace
