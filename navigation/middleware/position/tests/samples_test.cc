// The GPS record and the host's sensor samples on their way into the real
// positioning module, watched through a link seam on MEK_LOC_SetSignInfo.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midutil_exports.h"
#include "mapengine/mapengine_loc.h"
#include "mapwriter/drive_network.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "nmea_sentence.h"

namespace {

struct SentSample {
  int32_t type;
  tagMEKSIGNDATA data;
  int32_t result;
};
std::vector<SentSample> g_sent;

}  // namespace

extern "C" int32_t __real_MEK_LOC_SetSignInfo(int32_t type, int32_t ignored, const void* sample);
extern "C" int32_t __wrap_MEK_LOC_SetSignInfo(int32_t type, int32_t ignored, const void* sample) {
  SentSample sent{type, {}, 0};
  std::memcpy(&sent.data, sample, sizeof sent.data);
  sent.result = __real_MEK_LOC_SetSignInfo(type, ignored, sample);
  g_sent.push_back(sent);
  return sent.result;
}

namespace {

// The transform of a test: hands its inputs back and keeps them.
struct TransformCall {
  int32_t mode, altitude, week;
  uint32_t x, y, weekMilliseconds;
};
std::vector<TransformCall> g_transformCalls;
int32_t g_transformResult = 0;

int32_t IdentityTransform(int32_t mode, uint32_t x, uint32_t y, int32_t altitude, int32_t week, uint32_t weekMs,
                          uint32_t* outX, uint32_t* outY) {
  g_transformCalls.push_back({mode, altitude, week, x, y, weekMs});
  *outX = x;
  *outY = y;
  return g_transformResult;
}

class PositionSamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MidLoc_ResetState();
    MidLoc_InitGps();
    MidLoc_SetOffsetTransform(&IdentityTransform);
    g_transformCalls.clear();
    g_transformResult = 0;
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    g_sent.clear();
  }
  void TearDown() override {
    MEK_LOC_UnInit();
    MidLoc_SetOffsetTransform(nullptr);
  }

  static tagQGPSDATA Fix() {
    tagQGPSDATA gps{};
    gps.x = 116320000;
    gps.y = 39976866;
    gps.status = 'A';
    gps.eastWest = 'E';
    gps.northSouth = 'N';
    gps.year = 12;
    gps.month = 5;
    gps.day = 9;
    gps.hour = 8;
    gps.minute = 40;
    gps.second = 50;
    gps.satellitesInUse = 7;
    gps.mode = 'D';
    gps.speed = 36.129;
    gps.course = 90.5;
    gps.dilution = 1.25;
    gps.altitude = 50.7;
    return gps;
  }
};

TEST_F(PositionSamplesTest, DispatchSendsTheRecordAsTenSamples) {
  const tagQGPSDATA gps = Fix();
  QZMID_SetGpsInfo(&gps);
  QZMID_EnableO2(0);
  const int sum = QZMID_DispatchGps(5000);
  ASSERT_EQ(g_sent.size(), 10u);
  int expectedSum = 0;
  for (const SentSample& s : g_sent) expectedSum += s.result;
  EXPECT_EQ(sum, expectedSum);
  const std::vector<int32_t> types = {17, 18, 19, 20, 21, 22, 23, 24, 27, 28};
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(g_sent[i].type, types[i]) << i;
  const tagMEKSIGNPOS& position = g_sent[0].data.position;
  EXPECT_EQ(position.hemisphere[0], 'E');
  EXPECT_EQ(position.hemisphere[1], 'N');
  EXPECT_EQ(position.x, gps.x) << "with the offset off the received position goes twice";
  EXPECT_EQ(position.y, gps.y);
  EXPECT_EQ(position.receivedX, gps.x);
  EXPECT_EQ(position.time, 5000);
  EXPECT_EQ(g_sent[1].data.value.value, 9050);
  EXPECT_EQ(g_sent[2].data.value.value, 3612);
  EXPECT_EQ(g_sent[3].data.value.value, 7);
  EXPECT_EQ(g_sent[4].data.value.value, 5070);
  EXPECT_EQ(g_sent[5].data.triple.values[0], 12);
  EXPECT_EQ(g_sent[6].data.triple.values[2], 50);
  EXPECT_EQ(g_sent[7].data.triple.values[0], 125);
  EXPECT_EQ(g_sent[8].data.letter.value, 'A');
  EXPECT_EQ(g_sent[9].data.letter.value, 'D');
  for (const SentSample& s : g_sent) EXPECT_EQ(s.data.words[s.type == 17 ? 5 : s.type >= 22 && s.type <= 24 ? 3 : 1], 5000);
  EXPECT_TRUE(g_transformCalls.empty());
}

// The engine reads an azimuth of 0 as none. A receiver prints "000.0" both
// for due north while moving and for no course while standing: from walking
// pace (3 km/h) on the course goes as north (the full circle), below it as
// none; every other course as it came.
TEST_F(PositionSamplesTest, ACourseOfZeroIsNorthWhileMoving) {
  struct Case {
    double speedKmh, course;
    int32_t azimuth;
  };
  const Case cases[] = {{18, 0, 36000}, {3, 0, 36000},    {2.99, 0, 0},        {0, 0, 0},
                        {18, 0.1, 10},  {18, 359.9, 35990}, {18, 360, 36000}, {18, 90, 9000}};
  for (const Case& c : cases) {
    tagQGPSDATA gps = Fix();
    gps.speed = c.speedKmh;
    gps.course = c.course;
    QZMID_SetGpsInfo(&gps);
    g_sent.clear();
    QZMID_DispatchGps(5000);
    ASSERT_EQ(g_sent.size(), 10u);
    EXPECT_EQ(g_sent[1].type, 18);
    EXPECT_EQ(g_sent[1].data.value.value, c.azimuth) << c.course << " at " << c.speedKmh << " km/h";
  }
}

// The host's doubles are whatever it has: ones past the int32 range (or no
// number at all) reach the summary and the samples held to the range (NaN as
// 0), never as an undefined conversion.
TEST_F(PositionSamplesTest, DoublesPastTheIntRangeAreHeldToIt) {
  constexpr double kHuge = 1e12;
  const double nan = std::nan("");
  const double infinity = HUGE_VAL;
  struct Case {
    double value;
    int32_t whole;       // speed, course and altitude of the summary
    int32_t hundredths;  // the samples
  };
  const Case cases[] = {
      {kHuge, INT32_MAX, INT32_MAX},   {-kHuge, INT32_MIN, INT32_MIN}, {infinity, INT32_MAX, INT32_MAX},
      {-infinity, INT32_MIN, INT32_MIN}, {nan, 0, 0},                   {3e7, 30000000, INT32_MAX},
      {-2147483648.9, INT32_MIN, INT32_MIN}, {-12.345, -12, -1234},
  };
  for (const Case& c : cases) {
    tagQGPSDATA gps = Fix();
    gps.speed = gps.course = gps.altitude = gps.dilution = c.value;
    ASSERT_EQ(QZMID_SetGpsInfo(&gps), 0);
    tagQGPSINFO info{};
    ASSERT_EQ(QZMID_GetGpsInfo(&info), 0);
    EXPECT_EQ(info.speed, c.whole) << c.value;
    EXPECT_EQ(info.course, c.whole) << c.value;
    EXPECT_EQ(info.altitude, c.whole) << c.value;
    QZMID_EnableO2(0);
    g_sent.clear();
    QZMID_DispatchGps(1);
    ASSERT_EQ(g_sent.size(), 10u);
    EXPECT_EQ(g_sent[1].data.value.value, c.hundredths) << "course " << c.value;
    EXPECT_EQ(g_sent[2].data.value.value, c.hundredths) << "speed " << c.value;
    EXPECT_EQ(g_sent[4].data.value.value, c.hundredths) << "altitude " << c.value;
    EXPECT_EQ(g_sent[7].data.triple.values[0], c.hundredths) << "dilution " << c.value;
    QZMID_EnableO2(1);
    g_transformCalls.clear();
    QZMID_DispatchGps(1);
    ASSERT_FALSE(g_transformCalls.empty());
    EXPECT_EQ(g_transformCalls[0].altitude, c.whole) << "the offset step's altitude " << c.value;
  }
}

TEST_F(PositionSamplesTest, TheOffsetStepGetsTheFixInItsUnits) {
  const tagQGPSDATA gps = Fix();
  QZMID_SetGpsInfo(&gps);
  QZMID_DispatchGps(1);
  // 2012-05-09 is day 11812 of the GPS calendar: week 1688 counted from 1,
  // day 3 of its week; 116.32 degrees are 428802048 units of 1/1024 arc-second.
  ASSERT_EQ(g_transformCalls.size(), 3u) << "the step runs the transform three times";
  const TransformCall& call = g_transformCalls[0];
  EXPECT_EQ(call.mode, 1);
  EXPECT_EQ(call.week, 1688);
  EXPECT_EQ(call.weekMilliseconds, 290450000u);
  EXPECT_EQ(call.x, 428802048u);
  EXPECT_EQ(call.y, 147370718u);
  EXPECT_EQ(call.altitude, 50);
  int32_t x = 0, y = 0;
  MidLoc_GetConvertedPosition(&x, &y);
  EXPECT_EQ(x, 116320000);
  EXPECT_EQ(y, 39976865) << "the way back truncates";
  tagQGPSDATA sensor{};
  MidLoc_GetSensorLocInfo(&sensor);
  EXPECT_EQ(sensor.x, 116320000) << "the sensor record carries the converted position";
  EXPECT_EQ(sensor.y, 39976865);
  EXPECT_EQ(sensor.speed, gps.speed) << "and the current record's other fields";
  EXPECT_EQ(g_sent[0].data.position.x, 116320000);
  EXPECT_EQ(g_sent[0].data.position.receivedY, gps.y);

  // A refusing transform: the dispatch falls back to the received position,
  // the host's position sample carries 0, 0.
  g_transformResult = 1;
  g_sent.clear();
  QZMID_DispatchGps(2);
  EXPECT_EQ(g_sent[0].data.position.x, gps.x);
  MidLoc_GetConvertedPosition(&x, &y);
  EXPECT_EQ(x, 0);
  tagMEKSIGNPOS host{{'W', 'S'}, {}, 7, 7, 1000, 2000, 9};
  g_sent.clear();
  QZMID_SetLocData(17, &host, sizeof host);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].data.position.x, 0);
  EXPECT_EQ(g_sent[0].data.position.receivedX, 1000);
  tagQGPSDATA now{};
  MidLoc_GetGpsData(&now);
  EXPECT_EQ(now.x, 1000);
  EXPECT_EQ(now.y, 2000);
  EXPECT_EQ(now.eastWest, 'W');
}

// Start-up installs the shipped transform, the identity (the map data is in
// WGS-84): every path through the offset step gives the position received,
// but for the truncation of the transform's units (at most 1e-6 degree).
TEST_F(PositionSamplesTest, StartUpInstallsTheIdentityOffset) {
  MidLoc_InitGps();  // start-up, over the test's transform
  const tagQGPSDATA gps = Fix();
  QZMID_SetGpsInfo(&gps);
  QZMID_DispatchGps(1);
  EXPECT_TRUE(g_transformCalls.empty()) << "the test's transform was replaced";
  ASSERT_EQ(g_sent.size(), 10u);
  EXPECT_NEAR(g_sent[0].data.position.x, gps.x, 1);
  EXPECT_NEAR(g_sent[0].data.position.y, gps.y, 1);
  tagQGPSDATA sensor{};
  MidLoc_GetSensorLocInfo(&sensor);
  EXPECT_NEAR(sensor.x, gps.x, 1) << "the last converted position";
  EXPECT_NEAR(sensor.y, gps.y, 1);

  const tagMEKSIGNPOS host{{'E', 'N'}, {}, 0, 0, 116400000, 39900000, 9};
  g_sent.clear();
  QZMID_SetLocData(17, &host, sizeof host);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_NEAR(g_sent[0].data.position.x, host.receivedX, 1);
  EXPECT_NEAR(g_sent[0].data.position.y, host.receivedY, 1);

  tagQGPSDATA original = Fix();
  original.x = 116410000;
  original.y = 39910000;
  ASSERT_EQ(QZMID_SetOriginalGpsInfo(&original), 0);
  tagQGPSDATA kept{};
  MidLoc_GetOriginalGpsInfo(&kept);
  EXPECT_NEAR(kept.x, original.x, 1);
  EXPECT_NEAR(kept.y, original.y, 1);

  const tagQCOORD wgs{116420000, 39920000};
  tagQCOORD converted{};
  ASSERT_EQ(QZMID_WGSToQZCoord(&wgs, &converted), 0);
  EXPECT_NEAR(converted.x, wgs.x, 1);
  EXPECT_NEAR(converted.y, wgs.y, 1);
}

TEST_F(PositionSamplesTest, HostSamplesByType) {
  EXPECT_EQ(QZMID_SetLocData(0, nullptr, 0), 9);
  EXPECT_EQ(QZMID_SetLocData(1, nullptr, 0), 0);
  const int32_t words[26] = {2024, 7, 31, 11};
  EXPECT_EQ(QZMID_SetLocData(99, words, sizeof words), 1);
  EXPECT_EQ(QZMID_SetLocData(22, words, 12), 1) << "a record shorter than its kind's";
  EXPECT_EQ(QZMID_SetLocData(26, words, 100), 1);
  EXPECT_TRUE(g_sent.empty());

  QZMID_SetLocData(22, words, 16);
  const int32_t speed[2] = {3600, 77};
  QZMID_SetLocData(19, speed, sizeof speed);
  const int32_t status[2] = {'A', 78};
  QZMID_SetLocData(27, status, sizeof status);
  QZMID_SetLocData(26, words, sizeof words);
  tagQGPSDATA gps{};
  MidLoc_GetGpsData(&gps);
  EXPECT_EQ(gps.year, 24);
  EXPECT_EQ(gps.day, 31);
  EXPECT_DOUBLE_EQ(gps.speed, 36.0);
  EXPECT_EQ(gps.status, 'A');
  ASSERT_EQ(g_sent.size(), 4u);
  EXPECT_EQ(g_sent[0].data.triple.values[0], 2024) << "the host's record goes as it came";
  EXPECT_EQ(g_sent[1].data.value.time, 77);
  EXPECT_EQ(g_sent[3].type, 26);
  EXPECT_EQ(g_sent[3].data.words[25], 0);

  g_sent.clear();
  const tagQPULSEDATA pulse{500, 12, 34};
  const tagQECOMPASSDATA compass{600, 1, 27000};
  tagQGYRODATA gyro{700, 10, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  QZMID_SetLocData(512, &pulse, sizeof pulse);
  QZMID_SetLocData(29, &compass, sizeof compass);
  QZMID_SetLocData(256, &gyro, sizeof gyro);
  const tagQECOMPASSDATA invalid{601, 0, 1};
  EXPECT_EQ(QZMID_SetECompassData(&invalid), 0);
  ASSERT_EQ(g_sent.size(), 3u) << "an invalid compass reading is kept back";
  EXPECT_EQ(g_sent[0].data.pulse.pulses, 12);
  EXPECT_EQ(g_sent[0].data.pulse.value, 34);
  EXPECT_EQ(g_sent[0].data.pulse.time, 500);
  EXPECT_EQ(g_sent[1].data.compass.mounting, 1);
  EXPECT_EQ(g_sent[1].data.compass.azimuth, 27000);
  EXPECT_EQ(g_sent[1].data.compass.time, 600);
  EXPECT_EQ(g_sent[2].data.gyro.count, 10);
  EXPECT_EQ(g_sent[2].data.gyro.readings[9], 10);
  EXPECT_EQ(g_sent[2].data.gyro.interval, 100);
  EXPECT_EQ(g_sent[2].data.gyro.time, 700);
  EXPECT_EQ(QZMID_SetPulseData(nullptr, 0), 1);
}

// Each host sample kind: the field of the GPS record it sets and the record
// sent to the engine as the host gave it (a course of 0 while moving stays
// 0: the host course goes as it came); the other sensors' records pass
// through unchanged, with their own lengths, and set nothing; a record one
// word short of its kind's is refused.
TEST_F(PositionSamplesTest, HostRecordsGoAsTheyCame) {
  const tagQGPSDATA moving = [] {
    tagQGPSDATA gps{};
    gps.speed = 36.0;
    return gps;
  }();
  struct Case {
    int32_t type;
    std::vector<int32_t> words;  // the host's record, the tick last
    void (*check)(const tagQGPSDATA&);
  };
  const Case cases[] = {
      {18, {4500, 11}, [](const tagQGPSDATA& g) { EXPECT_DOUBLE_EQ(g.course, 45.0); }},
      {18, {0, 12}, [](const tagQGPSDATA& g) { EXPECT_DOUBLE_EQ(g.course, 0.0); }},
      {20, {7, 13}, [](const tagQGPSDATA& g) { EXPECT_EQ(g.satellitesInUse, 7); }},
      {21, {12345, 14}, [](const tagQGPSDATA& g) { EXPECT_DOUBLE_EQ(g.altitude, 123.45); }},
      {23, {9, 8, 7, 15}, [](const tagQGPSDATA& g) { EXPECT_EQ(g.hour * 10000 + g.minute * 100 + g.second, 90807); }},
      {24, {150, 0, 0, 16}, [](const tagQGPSDATA& g) { EXPECT_DOUBLE_EQ(g.dilution, 1.5); }},
      {28, {'D', 17}, [](const tagQGPSDATA& g) { EXPECT_EQ(g.mode, 'D'); }},
      {25, {101, 18}, nullptr},
      {30, {301, 19}, nullptr},
      {31, {311, 312, 313, 314, 20}, nullptr},
      {32, {321, 322, 323, 324, 325, 326, 21}, nullptr},
      {33, {331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 22}, nullptr},
      {768, {7681, 7682, 7683, 7684, 7685, 7686, 7687, 23}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(QZMID_SetGpsInfo(&moving), 0);
    g_sent.clear();
    const int size = static_cast<int>(c.words.size() * sizeof(int32_t));
    EXPECT_EQ(QZMID_SetLocData(c.type, c.words.data(), size - 4), 1) << "one word short";
    ASSERT_TRUE(g_sent.empty());
    QZMID_SetLocData(c.type, c.words.data(), size);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].type, c.type);
    const std::vector<int32_t> sent(g_sent[0].data.words, g_sent[0].data.words + c.words.size());
    EXPECT_EQ(sent, c.words);
    EXPECT_EQ(g_sent[0].data.words[c.words.size()], 0) << "nothing past the record";
    tagQGPSDATA gps{};
    MidLoc_GetGpsData(&gps);
    if (c.check != nullptr) {
      c.check(gps);
    } else {
      EXPECT_DOUBLE_EQ(gps.speed, moving.speed) << "a pass-through record sets nothing";
      EXPECT_EQ(gps.course + gps.altitude + gps.dilution + gps.satellitesInUse + gps.hour + gps.mode, 0);
    }
  }
}

// The e-compass record is kept whether or not its reading is valid (only a
// valid one reaches the engine); switched off (registry id 0x1101) the
// input is refused and the kept record stays; clean-up zeroes it.
TEST_F(PositionSamplesTest, TheECompassRecordIsKept) {
  struct Case {
    tagQECOMPASSDATA record;
    int32_t off, result;
    size_t sent;
    tagQECOMPASSDATA kept;
  };
  const Case cases[] = {{{600, 1, 27000}, 0, 0, 1, {600, 1, 27000}},
                        {{601, 0, 1}, 0, 0, 0, {601, 0, 1}},
                        {{602, 1, 9000}, 1, 9, 0, {601, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.tick);
    ASSERT_EQ(MidParam_Set(0x1101, &c.off), kMidParamDone);
    g_sent.clear();
    EXPECT_EQ(QZMID_SetECompassData(&c.record), c.result);
    EXPECT_EQ(g_sent.size(), c.sent);
    tagQECOMPASSDATA kept{};
    MidLoc_GetECompassData(&kept);
    EXPECT_EQ(kept.tick, c.kept.tick);
    EXPECT_EQ(kept.valid, c.kept.valid);
    EXPECT_EQ(kept.value, c.kept.value);
  }
  const int32_t on = 0;
  ASSERT_EQ(MidParam_Set(0x1101, &on), kMidParamDone);
  EXPECT_EQ(QZMID_SetECompassData(nullptr), 1);
  MidLoc_ResetState();
  tagQECOMPASSDATA kept{7, 7, 7};
  MidLoc_GetECompassData(&kept);
  EXPECT_EQ(kept.tick, 0);
  EXPECT_EQ(kept.value, 0);
}

// A receiver's log of a drive east along the writer's main road at 36 km/h,
// one fix a second with noise of a few metres, parsed and dispatched fix by
// fix into the positioning module, which asks for the roads it needs.
TEST_F(PositionSamplesTest, AGeneratedDriveLogReachesTheEngine) {
  QZMID_EnableO2(0);
  const mapwriter::RoadPacket packet(mapwriter::DriveNetwork());
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 3.0);
  tagMEKLOCINFO info{};
  int fixes = 0;
  for (int second = 0; second <= 35; ++second) {
    const double east = 20.0 + 10.0 * second;
    const double noiseEast = noise(random), noiseNorth = noise(random);
    const mapwriter::Point truth = mapwriter::MetresFrom(mapwriter::kDriveOrigin, east + noiseEast, noiseNorth);
    const std::string log = ReceiverFix(second, truth.x, truth.y, 36, 90);
    fixes += MidLoc_ParseNmea(kMidGpsModeGps, log.c_str());
    const int32_t tick = 100000 + second * 1000;
    int32_t x = 0, y = 0, radius = 0;
    if (MEK_LOC_IsNeedPacketData(&x, &y, &radius) == 1) MEK_LOC_PacketDataFromMap(x, y, packet.packet());
    QZMID_DispatchGps(tick);
    for (int32_t step = 250; step <= 1000; step += 250) MEK_LOC_GeneratePos(tick + step);
    MEK_LOC_GetLocInfo(&info);
  }
  EXPECT_EQ(fixes, 36);
  EXPECT_EQ(info.roadKey, mapwriter::kDriveMainMiddle);
  const mapwriter::Point end = mapwriter::MetresFrom(mapwriter::kDriveOrigin, 380, 0);
  EXPECT_NEAR(info.x, end.x, 300) << "within about 25 m of the last fix";
  EXPECT_NEAR(info.y, end.y, 100) << "on the road";
}

}  // namespace
