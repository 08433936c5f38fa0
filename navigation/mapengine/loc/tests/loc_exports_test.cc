// The MEK_LOC_ interface as the middleware uses it, over the map module's
// roads: the calls no drive makes (mode, parameters, storage, date, log,
// connected and nearby roads, a car placed on a road), engine A's answers
// to a stale time base and to a fix that says 'V', and samples at the ends
// of their ranges (engine A's words, engine B's gyro readings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "drive_sim.h"
#include "mapengine/mapengine_loc.h"

namespace {

using loctest::DriveLeg;
using mapwriter::kDriveOrigin;

const std::vector<DriveLeg> kEastOnTheMainRoad = {{200, 0, mapwriter::kDriveMainWest},
                                                  {380, 0, mapwriter::kDriveMainMiddle}};

// Starts the interface's module in mode 0 at the drive origin and drives it
// east along the main road through the exports (the drive's clock starting
// at startMs when given), leaving it started.
void StartAndDriveEast(loctest::DriveResult* driven, std::optional<int32_t> startMs = std::nullopt) {
  const tagMEKLOCCONFIG config{0, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, 0};
  ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
  loctest::DriveOptions o;
  o.legs = kEastOnTheMainRoad;
  o.servedByMap = true;
  if (startMs) o.startMs = *startMs;
  *driven = loctest::Drive(loc::Module(), o);
}

// The interface's module started and driven east, left started.
class LocExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartAndDriveEast(&driven_));
    ASSERT_EQ(driven_.last.roadKey, mapwriter::kDriveMainMiddle);
  }
  void TearDown() override { MEK_LOC_UnInit(); }

  tagMEKLOCINFO Info() {
    tagMEKLOCINFO info{};
    EXPECT_EQ(MEK_LOC_GetLocInfo(&info), &info);
    return info;
  }
  // One fix as the receiver sends it: status, satellites, speed, position
  // and azimuth (north-clockwise) at time.
  static void SendFix(char status, int32_t satellites, loc::Point at, int32_t azimuth, int32_t time) {
    tagMEKSIGNDATA s{};
    s.letter = tagMEKSIGNCHAR{status, {}, time};
    MEK_LOC_SetSignInfo(MEK_SIGN_STATUS, 0, &s);
    s.value = tagMEKSIGNVALUE{satellites, time};
    MEK_LOC_SetSignInfo(MEK_SIGN_SATELLITES, 0, &s);
    s.value = tagMEKSIGNVALUE{3600, time};
    MEK_LOC_SetSignInfo(MEK_SIGN_SPEED, 0, &s);
    s = tagMEKSIGNDATA{};
    s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, at.x, at.y, at.x, at.y, time};
    MEK_LOC_SetSignInfo(MEK_SIGN_POSITION, 0, &s);
    s = tagMEKSIGNDATA{};
    s.value = tagMEKSIGNVALUE{azimuth, time};
    MEK_LOC_SetSignInfo(MEK_SIGN_AZIMUTH, 0, &s);
  }
  static loc::Point At(double east, double north) {
    const mapwriter::Point p = mapwriter::MetresFrom(kDriveOrigin, east, north);
    return {p.x, p.y};
  }

  loctest::MapServedRoads served_{{}};
  loctest::DriveResult driven_;
};

TEST_F(LocExportsTest, ParametersModeStorageDateAndLog) {
  EXPECT_EQ(MEK_LOC_SetParam(loc::kParamStrictRules, 1), 1);
  EXPECT_EQ(MEK_LOC_GetParam(loc::kParamStrictRules), 1);
  EXPECT_EQ(MEK_LOC_SetParam(loc::kParamStrictRules, 2), 0);  // out of its range: kept
  EXPECT_EQ(MEK_LOC_GetParam(loc::kParamStrictRules), 1);
  EXPECT_EQ(MEK_LOC_SetParam(99, 0), 0);
  EXPECT_EQ(MEK_LOC_GetParam(99), -1);

  // The storage record holds the car's last match.
  tagMEKLOCSTORAGE storage{};
  EXPECT_EQ(MEK_LOC_GetStorage(nullptr), 0);
  EXPECT_EQ(MEK_LOC_GetStorage(&storage), 0);  // no gyro bias in mode 0
  EXPECT_EQ((loc::Point{storage.x, storage.y}), loc::Module().engineA().record(0).matched);

  // No date sample was sent: the date a reset sets, 1 July 2011.
  int32_t dateTime[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(MEK_LOC_GetDateTime(nullptr), 0);
  EXPECT_EQ(MEK_LOC_GetDateTime(dateTime), 1);
  EXPECT_EQ(dateTime[0], 2011);
  EXPECT_EQ(dateTime[1], 7);

  // The log is drained by the middleware; a mode change is logged.
  char log[4096] = {};
  while (MEK_LOC_GetLogString(log, sizeof log) > 0) {
  }
  EXPECT_EQ(MEK_LOC_SetMode(15), 1);
  EXPECT_EQ(loc::Module().mode(), 15);
  const int32_t length = MEK_LOC_GetLogString(log, sizeof log);
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(log, size_t(length)).rfind("@SMO 15 ", 0), 0u);
}

TEST_F(LocExportsTest, ConnectedAndNearbyRoadsAndAPlacedCar) {
  tagMEKCONNECTROAD connected[16] = {};
  EXPECT_EQ(MEK_LOC_GetConnectRoad(nullptr, 16, 500), 0);
  const int n = MEK_LOC_GetConnectRoad(connected, 16, 500);
  ASSERT_GE(n, 2);
  EXPECT_EQ(connected[0].key, mapwriter::kDriveMainMiddle);  // the matched road first
  bool west = false;
  for (int i = 1; i < n; ++i) west = west || connected[i].key == mapwriter::kDriveMainWest;
  EXPECT_TRUE(west);

  // Nearby roads, nearest first: the main road under the car, then the
  // auxiliary road 20 m north among the others.
  int32_t count = 0;
  int32_t keys[16] = {};
  ASSERT_EQ(MEK_LOC_ExtendedData(0, &count, keys), 1);
  ASSERT_GE(count, 2);
  EXPECT_EQ(keys[0], mapwriter::kDriveMainMiddle);
  EXPECT_NE(std::find(keys + 1, keys + std::min(count, 10), mapwriter::kDriveAuxiliary), keys + std::min(count, 10));
  int32_t one = 0;
  int32_t pose[3] = {};
  ASSERT_EQ(MEK_LOC_ExtendedData(1, &one, pose), 1);
  EXPECT_EQ((loc::Point{pose[0], pose[1]}), loc::Module().engineA().record(0).matched);
  EXPECT_EQ(MEK_LOC_ExtendedData(3, &one, pose), 0);

  // A car placed onto a named road is snapped there from where it is: the
  // main road's east part starts 20 m ahead, at its west end.
  const loc::Point off = At(500, 3);
  const tagMEKCARPOS onEast{off.x, off.y, 0, mapwriter::kDriveMainEast};
  ASSERT_EQ(MEK_LOC_SetCarPos(&onEast), 1);
  const tagMEKLOCINFO placed = Info();
  EXPECT_EQ(placed.roadKey, mapwriter::kDriveMainEast);
  EXPECT_LE(loc::Distance({placed.x, placed.y}, At(400, 0)), 1);
  const tagMEKCARPOS unknown{off.x, off.y, 0, 999};
  EXPECT_EQ(MEK_LOC_SetCarPos(&unknown), 0);
  EXPECT_EQ(MEK_LOC_SetCarPos(nullptr), 0);
}

// A fix whose status says 'V' is taken into the history but does not move
// the car: the display stays where the last valid fix put it.
TEST_F(LocExportsTest, AFixThatSaysInvalidLeavesTheCarWhereItIs) {
  const tagMEKLOCINFO before = Info();
  const int32_t time = 100000 + 39000;  // the second after the drive's last fix
  SendFix('V', 8, At(420, 0), 9000, time);
  MEK_LOC_GeneratePos(time + 250);
  const tagMEKLOCINFO after = Info();
  EXPECT_EQ(loc::Module().gpsStatus(), 'V');
  EXPECT_LE(loc::Distance({after.x, after.y}, {before.x, before.y}), 1);
  EXPECT_EQ(after.roadKey, before.roadKey);
}

// Positions a receiver should never send (past 180 degrees east or 90 north,
// the ends of the 32-bit range, none at all), six seconds of them, leave the
// car where it was on its road; the next sound fix is followed again.
TEST_F(LocExportsTest, PositionsOffTheGlobeLeaveTheCarWhereItIs) {
  const tagMEKLOCINFO before = Info();
  int32_t time = 100000 + 39000;
  for (const loc::Point p : {loc::Point{INT32_MAX, INT32_MAX}, loc::Point{180000001, 40000000},
                             loc::Point{116000000, 90000001}, loc::Point{INT32_MIN, INT32_MIN}, loc::Point{0, 0}}) {
    for (int k = 0; k < 6; ++k, time += 1000) {
      SendFix('A', 8, p, 9000, time);
      MEK_LOC_GeneratePos(time + 250);
    }
    const tagMEKLOCINFO after = Info();
    EXPECT_LE(loc::Distance({after.x, after.y}, {before.x, before.y}), 1) << p.x << " " << p.y;
    EXPECT_EQ(after.roadKey, before.roadKey) << p.x << " " << p.y;
  }
  SendFix('A', 8, At(400, 0), 9000, time);
  MEK_LOC_GeneratePos(time + 250);
  const tagMEKLOCINFO back = Info();
  EXPECT_LE(loc::Distance({back.x, back.y}, At(400, 0)), 5);
}

// Speeds, satellite counts, azimuths, dilutions and odometer words at the
// ends of their ranges (and an azimuth past a full turn), six fixes each
// along the road: nothing overflows, and the car stays on the drive's roads.
TEST_F(LocExportsTest, SampleWordsAtTheEndsOfTheirRanges) {
  int32_t time = 100000 + 39000;
  for (const int32_t v : {INT32_MAX, INT32_MIN, 36001}) {
    for (int k = 0; k < 6; ++k, time += 1000) {
      tagMEKSIGNDATA s{};
      s.letter = tagMEKSIGNCHAR{'A', {}, time};
      MEK_LOC_SetSignInfo(MEK_SIGN_STATUS, 0, &s);
      s.value = tagMEKSIGNVALUE{v, time};
      MEK_LOC_SetSignInfo(MEK_SIGN_SATELLITES, 0, &s);
      MEK_LOC_SetSignInfo(MEK_SIGN_SPEED, 0, &s);
      s = tagMEKSIGNDATA{};
      const loc::Point at = At(390 + 10 * k, 0);
      s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, at.x, at.y, at.x, at.y, time};
      MEK_LOC_SetSignInfo(MEK_SIGN_POSITION, 0, &s);
      s = tagMEKSIGNDATA{};
      s.value = tagMEKSIGNVALUE{v, time};
      MEK_LOC_SetSignInfo(MEK_SIGN_AZIMUTH, 0, &s);
      s.triple = tagMEKSIGNTRIPLE{{v, v, v}, time};
      MEK_LOC_SetSignInfo(MEK_SIGN_DOP, 0, &s);
      s = tagMEKSIGNDATA{};
      s.pulse = tagMEKSIGNPULSE{v, v, time};
      MEK_LOC_SetSignInfo(MEK_SIGN_ODOMETER, 0, &s);
      MEK_LOC_GeneratePos(time + 250);
    }
    const tagMEKLOCINFO info = Info();
    EXPECT_NE(info.roadKey, 0) << v;
    EXPECT_LE(loc::Distance({info.x, info.y}, At(400, 0)), 100) << v;
  }
}

// Gyro readings at the ends of their range, ten to a sample, through the
// exports on a car that moves in the gyro mode with a bias learnt at a stop
// (a sensor of kind 1 reading 0 for 5000 ms after 2100 ms parked: the
// estimate is its centre, 2048, and the bias moves a sixth of the way there,
// 341.33). Each kind's turn is held within int's range and the reckoned
// heading takes it modulo a full turn, clockwise (36000 - turn mod 36000).
// The sums of ten readings, the bias products and the readings' own
// conversions all pass int on the way.
struct GyroRow {
  const char* what;
  int32_t kind, reading, interval, heading;
};

constexpr int32_t kGyroAuto = 15;
constexpr int32_t kTurnAtIntMax = 36000 - 11647;  // 2147483647 = 59652 x 36000 + 11647
constexpr int32_t kTurnAtIntMin = 11648;          // -2147483648 = -59652 x 36000 - 11648
constexpr GyroRow kGyroRows[] = {
    {"SumPastIntMax", 0, INT32_MAX, 100, kTurnAtIntMax},
    {"SumPastIntMin", 0, INT32_MIN, 100, kTurnAtIntMin},
    {"BiasTimesIntervalPastInt", 0, 0, INT32_MAX, kTurnAtIntMax},  // 341.33 x 2147483647 a reading
    {"BiasPlusReadingPastInt", 1, INT32_MAX, 100, 36000 - 10},     // the 12-bit top, 1 a reading
    // (-2147483648 - 2000) / -100 = 21474856, + int(100 x 341.33) = 21508989
    // a reading; 215089890 = 5974 x 36000 + 25890.
    {"CentredReadingPastInt", 2, INT32_MIN, 100, 36000 - 25890},
    {"IntervalTimesReadingsPastInt", 3, INT32_MAX, INT32_MAX, kTurnAtIntMax},
    {"ScaledReadingPastInt", 4, INT32_MAX, 100, kTurnAtIntMax},  // 8.75 x 2147483647
};

class GyroReadingsAtTheEndsOfTheirRange : public ::testing::TestWithParam<GyroRow> {
 protected:
  void TearDown() override { MEK_LOC_UnInit(); }
  static void Odometer(int32_t pulses, int32_t interval, int32_t time) {
    tagMEKSIGNDATA s{};
    s.pulse = tagMEKSIGNPULSE{pulses, interval, time};
    MEK_LOC_SetSignInfo(MEK_SIGN_ODOMETER, 0, &s);
  }
  static void Gyro(int32_t kind, int32_t reading, int32_t interval, int32_t time) {
    tagMEKSIGNDATA s{};
    s.gyro.count = 10;
    s.gyro.kind = kind;
    std::fill(std::begin(s.gyro.readings), std::end(s.gyro.readings), reading);
    s.gyro.interval = interval;
    s.gyro.time = time;
    MEK_LOC_SetSignInfo(MEK_SIGN_GYRO, 0, &s);
  }
};

TEST_P(GyroReadingsAtTheEndsOfTheirRange, TurnTheCarWithinAFullTurn) {
  const GyroRow& row = GetParam();
  const tagMEKLOCCONFIG config{kGyroAuto, 4};
  const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, 0};
  ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
  int32_t time = 100000;
  for (int i = 0; i < 3; ++i, time += 700) Odometer(0, 700, time);  // parked 2100 ms
  Gyro(1, 0, 500, time);                                              // 10 x 500 ms of readings
  ASSERT_NEAR(loc::Module().gyroBias(), 2048.0 / 6, 1e-9);
  Odometer(1, 100, time += 100);  // moving
  int32_t one = 0;
  int32_t pose[3] = {};
  ASSERT_EQ(MEK_LOC_ExtendedData(1, &one, pose), 1);
  ASSERT_EQ(pose[2], 0);
  Gyro(row.kind, row.reading, row.interval, time += 100);
  ASSERT_EQ(MEK_LOC_ExtendedData(1, &one, pose), 1);
  EXPECT_EQ(pose[2], row.heading);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GyroReadingsAtTheEndsOfTheirRange, ::testing::ValuesIn(kGyroRows),
                         [](const ::testing::TestParamInfo<GyroRow>& info) { return info.param.what; });

// Fixes stamped with the time of a fix already matched (a receiver repeating
// its clock), 10 m on each: no new fix, the match stays where the first one
// put it, on its road.
TEST_F(LocExportsTest, AFixOfAMatchedFixsTimeIsNoNewFix) {
  const int32_t time = 100000 + 39000;
  SendFix('A', 8, At(390, 0), 9000, time);
  const loc::MatchRecord first = loc::Module().engineA().record(0);
  ASSERT_EQ(first.fix, At(390, 0));
  for (const double east : {400, 410}) SendFix('A', 8, At(east, 0), 9000, time);
  const loc::MatchRecord now = loc::Module().engineA().record(0);
  EXPECT_EQ(now.fix, At(390, 0));
  EXPECT_EQ(now.matched, first.matched);
  EXPECT_EQ(now.roadKey, driven_.last.roadKey);
}

// Position and azimuth samples more than 300 s behind the last match (a
// receiver that restarted its clock) start engine A over: unmatched, state 0.
TEST_F(LocExportsTest, AStaleTimeBaseStartsEngineAOver) {
  ASSERT_NE(loc::Module().engineAState(), loc::kAcquiring);
  SendFix('A', 8, At(390, 0), 9000, 138000 - 300001 - 1000);
  EXPECT_EQ(loc::Module().engineAState(), loc::kAcquiring);
  EXPECT_EQ(Info().roadKey, 0);
}

// A display clock at the far end of the 32-bit range from the drive's fixes
// (a tick count that wrapped) neither overflows nor moves the car.
TEST_F(LocExportsTest, DisplayStepsAtTheEndsOfTheTimeRange) {
  const tagMEKLOCINFO before = Info();
  for (const int32_t time : {INT32_MIN, INT32_MAX, INT32_MIN + 1}) {
    EXPECT_EQ(MEK_LOC_GeneratePos(time), 1);
    const tagMEKLOCINFO after = Info();
    EXPECT_LE(loc::Distance({after.x, after.y}, {before.x, before.y}), 1) << time;
  }
}

// Sample and display times anywhere in the 32-bit range: a date far behind
// the newest (a clock restarted at the other end of the range) is a new time
// base and is taken; a little behind it is refused.
TEST(LocTimeRangeTest, TimesAtTheEndsOfTheRangeAreComparedWithoutOverflow) {
  struct Case {
    int32_t newest, next;
    bool taken;
  };
  const Case cases[] = {
      {2000000000, -2000000000, true},
      {INT32_MAX, INT32_MIN, true},
      {INT32_MIN + 1000, INT32_MIN, false},
      {5000, 4000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.newest << " then " << c.next);
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    tagMEKSIGNDATA s{};
    s.triple = tagMEKSIGNTRIPLE{{2026, 1, 1}, c.newest};
    MEK_LOC_SetSignInfo(MEK_SIGN_DATE, 0, &s);
    s.triple = tagMEKSIGNTRIPLE{{2027, 2, 2}, c.next};
    MEK_LOC_SetSignInfo(MEK_SIGN_DATE, 0, &s);
    int32_t dateTime[6] = {};
    ASSERT_EQ(MEK_LOC_GetDateTime(dateTime), 1);
    EXPECT_EQ(dateTime[0], c.taken ? 2027 : 2026);
    MEK_LOC_GeneratePos(c.next);
    MEK_LOC_GeneratePos(c.newest);
    MEK_LOC_UnInit();
  }
}

// A drive across the wrap of the millisecond clock (a 32-bit tick count after
// 24.8 days): the wrapped readings look like a clock restarted far behind, so
// engine A starts over once and takes the road again within its acquisition's
// four fixes; it used to find every later fix stale and stayed unmatched.
TEST(LocTimeRangeTest, ADriveAcrossTheWrapOfTheClockIsMatchedAgain) {
  const loctest::MapServedRoads served({});
  constexpr int kAcquisitionFixes = 4;
  for (const int32_t wrapAfterMs : {10000, 20000}) {
    SCOPED_TRACE(wrapAfterMs);
    loctest::DriveResult driven;
    ASSERT_NO_FATAL_FAILURE(StartAndDriveEast(&driven, INT32_MAX - (wrapAfterMs - 1)));
    EXPECT_EQ(driven.last.roadKey, mapwriter::kDriveMainMiddle);
    EXPECT_GE(driven.matchedAfterAcquisition, driven.fixesAfterAcquisition - kAcquisitionFixes);
    MEK_LOC_UnInit();
  }
}

// Engine B (mode 15, gyro and odometer) driven across the wrap of the clock
// at points along the way matches as on a drive that never reaches it: its
// motion intervals count the time across the wrap without overflow.
TEST(LocTimeRangeTest, EngineBAcrossTheWrapOfTheClockMatchesAsBefore) {
  const auto drive = [](int32_t startMs) {
    loctest::DriveOptions o;
    o.sensors = true;
    o.legs = {{200, 0, mapwriter::kDriveMainWest},
              {400, 0, mapwriter::kDriveMainMiddle},
              {600, 0, mapwriter::kDriveMainEast},
              {600, 400, mapwriter::kDriveNorth}};
    o.startMs = startMs;
    const tagMEKLOCCONFIG config{15, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, kDriveOrigin.x, kDriveOrigin.y, 0};
    return loctest::DriveOverMap(config, storage, o);
  };
  const loctest::DriveResult unwrapped = drive(100000);
  ASSERT_NE(unwrapped.last.roadKey, 0);
  for (const int32_t wrapAfterMs : {10000, 30000, 50000}) {
    SCOPED_TRACE(wrapAfterMs);
    const loctest::DriveResult wrapped = drive(INT32_MAX - (wrapAfterMs - 1));
    EXPECT_EQ(wrapped.last.roadKey, unwrapped.last.roadKey);
    EXPECT_EQ(wrapped.matchedAfterAcquisition, unwrapped.matchedAfterAcquisition);
    EXPECT_EQ(wrapped.fixesAfterAcquisition, unwrapped.fixesAfterAcquisition);
  }
}

}  // namespace

