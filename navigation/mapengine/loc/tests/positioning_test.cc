/*
 * Drives a Positioning object through its public calls: start it, feed samples, road packets and
 * car positions, then read back the state and the log. LocModule wraps one module per test,
 * EastStreet starts it and hands it five roads, and FixFeed adds a running time for GPS fixes.
 * Time comes from the numbers the tests pass in, so the steps are repeatable. Draining empties the
 * log, so a test that counts records first drains what the start wrote.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log_reader.h"
#include "loc/positioning.h"
#include "packet_fixture.h"

namespace {

using loc::Positioning;
using loctest::At;
using loctest::Road;

// Mode 0, then output rate 4. Tests that expect "unchanged" from SetMode(0) or a rate other than 4
// depend on these values.
constexpr tagMEKLOCCONFIG kGpsConfig{0, 4};

struct LocModule {
  LocModule() : state(std::make_unique<Positioning>()) {}

  // The sign and three digits spell the gyro bias in thousandths, with sign 1 for negative: 1, 0,
  // 1, 5 is -0.015. The heading 9000 is 90 degrees in hundredths.
  static tagMEKLOCSTORAGE Storage(int8_t sign = 0, int8_t d1 = 0, int8_t d2 = 0, int8_t d3 = 0) {
    const mapwriter::Point p = At(0, 0);
    return tagMEKLOCSTORAGE{sign, d1, d2, d3, p.x, p.y, 9000};
  }
  int Start(tagMEKLOCCONFIG config = kGpsConfig) { return Start(config, Storage()); }
  int Start(tagMEKLOCCONFIG config, tagMEKLOCSTORAGE storage) { return state->Init(&config, &storage); }
  std::string DrainLog() {
    std::string text(loc::TextLog::kCapacity, '\0');
    // The call returns the length written, and the rest of the buffer is cut off so that the text
    // can be compared directly.
    text.resize(state->GetLogString(text.data(), loc::TextLog::kCapacity));
    return text;
  }
  // Also fails the test on a bad check field. It drains the log, so a second call returns just
  // what was logged in between.
  std::vector<std::string> Records() {
    std::vector<std::string> texts;
    for (const loctest::LogRecord& r : loctest::ReadLog(DrainLog())) {
      EXPECT_TRUE(r.checkOk) << r.text;
      texts.push_back(r.text);
    }
    return texts;
  }
  tagMEKLOCINFO Info() const {
    tagMEKLOCINFO info;
    state->GetLocInfo(&info);
    return info;
  }
  int32_t Sample(int32_t type, tagMEKSIGNDATA sample) { return state->SetSignInfo(type, &sample); }
  int32_t Gyro(int32_t time) {
    tagMEKSIGNDATA s{};
    s.gyro = tagMEKSIGNGYRO{1, 0, {0}, 100, time};
    return Sample(MEK_SIGN_GYRO, s);
  }
  // The last field of the position is a road key, and 0 places the car freely. ASSERT_EQ in a
  // helper leaves the helper alone, so the calling test would run on after a failure.
  void PlaceCar(double east, double north, int32_t heading = 9000) {
    const mapwriter::Point p = At(east, north);
    const tagMEKCARPOS car{p.x, p.y, heading, 0};
    ASSERT_EQ(state->SetCarPos(&car), 1);
  }

  std::unique_ptr<Positioning> state;
};

TEST(PositioningTest, ParametersKeepTheirRangesAndModeChangesRestoreThem) {
  LocModule m;
  m.Start();
  struct Case {
    int32_t id, value, accepted;
  };
  // The cases run in order on one module, and a refused value must leave the one before it: after
  // 1499 is accepted, 1500 is refused and parameter 1 still reads 1499. Ids 0 and 5 lie outside
  // the range and read -1 before and after.
  const Case cases[] = {{1, 1499, 1}, {1, 1500, 0}, {2, 1500, 1}, {2, 1501, 0}, {3, 0, 0},   {3, 1, 1},
                        {4, 1, 1},    {4, 2, 0},    {1, -1, 0},   {0, 5, 0},    {5, 0, 0}};
  for (const Case& c : cases) {
    const int32_t before = m.state->GetParam(c.id);
    EXPECT_EQ(m.state->SetParam(c.id, c.value), c.accepted) << c.id << " " << c.value;
    EXPECT_EQ(m.state->GetParam(c.id), c.accepted ? c.value : before) << c.id << " " << c.value;
  }
  EXPECT_EQ(m.state->GetParam(0), -1);
  EXPECT_EQ(m.state->GetParam(5), -1);

  m.DrainLog();
  EXPECT_EQ(m.state->SetMode(0), 1);  // unchanged: nothing reset, nothing logged
  // The table above left parameter 4 at 1 while its default is 0, so a 1 here shows that no reset
  // took place.
  EXPECT_EQ(m.state->GetParam(4), 1);
  EXPECT_EQ(m.DrainLog(), "");
  EXPECT_EQ(m.state->SetMode(2), 1);
  EXPECT_EQ(m.DrainLog(), "@SMO 2 !63\n");  // S^M^O^' '^'2'^' '
  const int32_t defaults[] = {300, 500, 1000, 0};
  for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(m.state->GetParam(id), defaults[id - 1]);
  // The pulse factor follows the mode: mode 2 and mode 11 each bring their own.
  EXPECT_DOUBLE_EQ(m.state->pulseFactor(), 0.243);
  m.state->SetMode(11);
  EXPECT_DOUBLE_EQ(m.state->pulseFactor(), 0.3924);
}

TEST(PositioningTest, StartWithAndWithoutAStorageRecord) {
  LocModule m;
  const tagMEKLOCCONFIG config{15, 10};
  // Without a storage record the configuration is not taken over either: the rate below reads 4,
  // not the 10 asked for.
  EXPECT_EQ(m.state->Init(&config, nullptr), 0);  // reset position stays
  EXPECT_EQ(m.Info().x, 118181307);
  EXPECT_EQ(m.Info().y, 244844850);
  EXPECT_EQ(m.Info().heading, 9000);
  EXPECT_EQ(m.state->outputRate(), 4);

  EXPECT_EQ(m.Start(config, LocModule::Storage(1, 0, 1, 5)), 1);
  EXPECT_DOUBLE_EQ(m.state->gyroBias(), -0.015);
  EXPECT_DOUBLE_EQ(m.state->pulseFactor(), 0.1);
  EXPECT_EQ(m.state->outputRate(), 10);
  EXPECT_EQ(m.state->gpsStatus(), 'V');
  const tagMEKLOCINFO info = m.Info();
  EXPECT_EQ(info.x, At(0, 0).x);
  EXPECT_EQ(info.y, At(0, 0).y);
  EXPECT_EQ(info.heading, 9000);
  EXPECT_EQ(info.roadKey, 0);
  EXPECT_EQ(info.matched, 0);
  EXPECT_EQ(info.previousRoadKey, 0);
  const std::vector<std::string> records = m.Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], "@HAD N Quorvel Log File ");
  EXPECT_EQ(records[2], "@HAD E 6.1.2010.0139 ");
  EXPECT_EQ(records[3], "@INI 15 10 " + std::to_string(At(0, 0).x) + " " + std::to_string(At(0, 0).y) +
                            " 9000 1 0 1 5 ");

  // The bias goes back out in the digits it came in; a zero bias as sign 1.
  tagMEKLOCSTORAGE saved{};
  // The return value is the size of the bias in hundredths with the third digit dropped, not
  // rounded: digits 0, 1, 5 give 1 and 9, 8, 7 give 98. The sign goes out through the record
  // alone, so a bias of -0.015 still returns 1.
  EXPECT_EQ(m.state->GetStorage(&saved), 1);
  EXPECT_EQ(saved.sign, 1);
  EXPECT_EQ(saved.digit1, 0);
  EXPECT_EQ(saved.digit2, 1);
  EXPECT_EQ(saved.digit3, 5);
  EXPECT_EQ(saved.x, At(0, 0).x);
  EXPECT_EQ(m.Start(config, LocModule::Storage(0, 0, 0, 0)), 1);
  EXPECT_EQ(m.state->GetStorage(&saved), 0);
  EXPECT_EQ(saved.sign, 1);
  EXPECT_EQ(saved.digit1 + saved.digit2 + saved.digit3, 0);
  // 0.29 x 100 is 28.99... in doubles: the digits are taken from the
  // rounded thousandths, so they come back as they went in.
  EXPECT_EQ(m.Start(config, LocModule::Storage(0, 2, 9, 0)), 1);
  EXPECT_EQ(m.state->GetStorage(&saved), 29);
  EXPECT_EQ(saved.digit1 * 100 + saved.digit2 * 10 + saved.digit3, 290);
  EXPECT_EQ(m.Start(config, LocModule::Storage(0, 9, 8, 7)), 1);
  EXPECT_EQ(m.state->GetStorage(&saved), 98);
  EXPECT_EQ(saved.sign, 0);
  EXPECT_EQ(saved.digit3, 7);
}

// One gyro sample sets the presence count to 16, and display steps run it out. The mode moves from
// 0 to 15 at the first step after the sample, not at the sample itself.
TEST(PositioningTest, GyroBurstsSwitchTheGpsModeAndInvalidateTheFix) {
  LocModule m;
  m.Start();
  EXPECT_EQ(m.Gyro(1000), 0);
  EXPECT_EQ(m.state->gyroPresence(), 16);
  m.state->GeneratePos(1100);
  EXPECT_EQ(m.state->mode(), 15);
  // Fourteen more steps, the last at 4600, make fifteen with the one at 1100; the mode must hold
  // through them. The step at 5000 is the sixteenth and brings mode 0 back.
  for (int step = 1; step < 15; ++step) m.state->GeneratePos(1100 + 250 * step);
  EXPECT_EQ(m.state->mode(), 15);
  m.state->GeneratePos(5000);  // the 16th display step after the burst
  EXPECT_EQ(m.state->mode(), 0);

  m.state->SetMode(1);  // no automatic switch
  // Sixteen samples 100 ms apart, far more than the single one that switched the mode above. In
  // mode 1 they must not change it.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(m.state->gpsStatus(), 'V');
    m.Gyro(6000 + 100 * i);
  }
  m.state->GeneratePos(7700);
  EXPECT_EQ(m.state->mode(), 1);
}

// Being logged and being stored are separate outcomes. The speed sample that is too old is refused
// by the store and still gets its "@SPD" record, which is why the error record for type 77 has
// index 3 and the total is seven.
TEST(PositioningTest, SamplesAreLoggedStoredOrRefused) {
  LocModule m;
  m.Start();
  m.DrainLog();
  tagMEKSIGNDATA s{};
  s.value = tagMEKSIGNVALUE{3000, 5000};
  m.Sample(MEK_SIGN_SPEED, s);
  s.value = tagMEKSIGNVALUE{3100, 4000};  // older than the newest speed
  EXPECT_EQ(m.Sample(MEK_SIGN_SPEED, s), 0);
  EXPECT_EQ(m.state->store().Count(MEK_SIGN_SPEED), 1);
  // Normally an older time is refused, as with 4000 after 5000. This one lies 300001 ms behind the
  // newest speed and is accepted, raising the count to 2.
  s.value = tagMEKSIGNVALUE{3200, 5000 - 300001};  // a clock restarted far behind: a new time base
  m.Sample(MEK_SIGN_SPEED, s);
  EXPECT_EQ(m.state->store().Count(MEK_SIGN_SPEED), 2);
  EXPECT_EQ(m.Sample(77, s), 0);
  // An unknown type counts as -1, which sets it apart from a known type with no samples, such as
  // the odometer below with 0.
  EXPECT_EQ(m.state->store().Count(77), -1);

  s.triple = tagMEKSIGNTRIPLE{{2026, 12, 14}, 6000};
  m.Sample(MEK_SIGN_DATE, s);
  s.triple = tagMEKSIGNTRIPLE{{7, 8, 9}, 6000};
  m.Sample(MEK_SIGN_TIME, s);
  int32_t dateTime[6];
  // Date and time arrive as two samples and are joined here into year, month, day, hour, minute,
  // second.
  m.state->GetDateTime(dateTime);
  EXPECT_EQ(std::vector<int32_t>(dateTime, dateTime + 6), (std::vector<int32_t>{2026, 12, 14, 7, 8, 9}));

  // Mode 0 keeps an odometer sample as the last speed only: logged, not stored.
  s.pulse = tagMEKSIGNPULSE{12, 0, 7000};
  const int32_t length = m.Sample(MEK_SIGN_ODOMETER, s);
  EXPECT_EQ(m.state->store().Count(MEK_SIGN_ODOMETER), 0);
  const std::vector<std::string> records = m.Records();
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[0], "@SPD 5000 30.00 ");
  EXPECT_EQ(records[3], "@ERR 1 77 could not recognize sign data ");
  EXPECT_EQ(records[6], "@MOV 7000 P 0 12 ");
  // The return value is the full length of the logged line: the text plus "!", two check digits
  // and the newline, four characters more.
  EXPECT_EQ(length, static_cast<int32_t>(records[6].size() + 4));
  EXPECT_EQ(m.state->SetSignInfo(MEK_SIGN_SPEED, nullptr), 0);
}

// Roads are connected where their end points coincide, so the shared points (200, 0) and (300, 0)
// must be written identically in the roads that meet there.
struct EastStreet : LocModule {
  // Road 1 runs east from (0, 0) to (200, 0); roads 2 and 3 continue it, road 4
  // goes north from its east end, road 5 lies apart.
  EastStreet()
      : packet({Road(1, 1, {At(0, 0), At(100, 0), At(200, 0)}), Road(2, 1, {At(200, 0), At(300, 0)}),
                Road(3, 1, {At(300, 0), At(400, 0)}), Road(4, 1, {At(200, 0), At(200, 150)}),
                Road(5, 1, {At(0, 500), At(100, 500)})}) {
    Start();
    centre = At(0, 0);
    state->PacketDataFromMap(centre.x, centre.y, packet.packet());
  }
  mapwriter::RoadPacket packet;
  mapwriter::Point centre{};
};

// After a start the module asks for roads around the car. An answer without a packet is logged as
// an error but still settles the request, so the module does not ask again until the car has moved
// far enough. The two placements put that distance between 79 m and 82 m.
TEST(PositioningTest, PacketsAreAskedForAroundTheCar) {
  LocModule m;
  m.Start();
  int32_t x = 0, y = 0, radius = 0;
  EXPECT_EQ(m.state->IsNeedPacketData(&x, &y, &radius), 1);
  EXPECT_EQ(x, At(0, 0).x);
  EXPECT_EQ(radius, 500);
  m.DrainLog();
  EXPECT_EQ(m.state->PacketDataFromMap(x, y, nullptr), 0);
  EXPECT_EQ(m.Records(), (std::vector<std::string>{"@ERR 0 could not get map data. " + std::to_string(x) + " " +
                                                   std::to_string(y) + " "}));
  x = y = radius = 0;
  EXPECT_EQ(m.state->IsNeedPacketData(&x, &y, &radius), 0);
  EXPECT_EQ(x, 0);  // nothing written
  m.PlaceCar(0, 79);
  m.state->GeneratePos(1000);
  EXPECT_EQ(m.state->IsNeedPacketData(&x, &y, &radius), 0);
  m.PlaceCar(0, 82);
  m.state->GeneratePos(1250);
  EXPECT_EQ(m.state->IsNeedPacketData(&x, &y, &radius), 1);
}

TEST(PositioningTest, CarPositionOnARoadAndTheRoadsConnectedToIt) {
  EastStreet s;
  s.PlaceCar(150, 12, 0);
  const tagMEKCARPOS unknown{0, 0, 0, 99};
  // A key that no road has, like a null pointer, is refused and leaves the car where it was, at
  // (150, 12).
  EXPECT_EQ(s.state->SetCarPos(&unknown), 0);
  EXPECT_EQ(s.state->SetCarPos(nullptr), 0);
  EXPECT_EQ(s.Info().x, At(150, 12).x);

  const tagMEKCARPOS onRoad{At(500, 500).x, At(500, 500).y, 0, 1};  // the position given is not used
  // The car is moved to the nearest point of road 1 from where it stands: (150, 12) goes to (150,
  // 0). It then counts as matched, with the heading of the road.
  ASSERT_EQ(s.state->SetCarPos(&onRoad), 1);
  tagMEKLOCINFO info = s.Info();
  EXPECT_NEAR(info.x, At(150, 0).x, 2);
  EXPECT_NEAR(info.y, At(150, 0).y, 2);
  EXPECT_EQ(info.heading, 0);
  EXPECT_EQ(info.roadKey, 1);
  EXPECT_EQ(info.matched, 1);
  EXPECT_EQ(s.state->engineAState(), 1);

  // Beyond the road's last point the foot is its end point.
  s.PlaceCar(260, 5, 0);
  ASSERT_EQ(s.state->SetCarPos(&onRoad), 1);
  EXPECT_EQ(s.Info().x, At(200, 0).x);
  EXPECT_EQ(s.Info().y, At(200, 0).y);

  tagMEKCONNECTROAD out[8];
  std::vector<int32_t> keys;
  // The car now stands at (200, 0). The far ends of roads 2, 4 and 3 are 100, 150 and 200 m away,
  // so 250 m takes them in and 190 m leaves out road 3. Road 5 touches none of the others and
  // never appears.
  const int n = s.state->GetConnectRoad(out, 8, 250);
  for (int i = 0; i < n; ++i) keys.push_back(out[i].key);
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 4}));  // depth first: 3 hangs off 2
  EXPECT_EQ(out[1].meshNo, 500002);
  EXPECT_EQ(s.state->GetConnectRoad(out, 2, 250), 2);
  keys.clear();
  for (int i = 0, k = s.state->GetConnectRoad(out, 8, 190); i < k; ++i) keys.push_back(out[i].key);
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 4}));  // road 3's far end lies 200 m off
  EXPECT_EQ(s.state->GetConnectRoad(out, 0, 250), 0);
  // Placing the car without a road key ends the match, so there is no road to start from although
  // (0, 0) is the first point of road 1.
  s.PlaceCar(0, 0);
  EXPECT_EQ(s.state->GetConnectRoad(out, 8, 250), 0);
}

TEST(PositioningTest, ExtendedDataNearbyRoadsAndRawPosition) {
  LocModule m;
  m.Start();
  std::vector<mapwriter::PacketRoad> roads;
  // Twelve roads at 1, 6, 11 and so on up to 56 m north of the car, so key order is also distance
  // order.
  for (int i = 0; i < 12; ++i) roads.push_back(Road(i + 1, 1, {At(-50, 5.0 * i + 1), At(50, 5.0 * i + 1)}));
  const mapwriter::RoadPacket packet(std::move(roads));
  m.state->PacketDataFromMap(At(0, 0).x, At(0, 0).y, packet.packet());
  m.PlaceCar(0, 0, 0);
  int32_t found = 0;
  int32_t keys[12] = {};
  EXPECT_EQ(m.state->ExtendedData(0, &found, keys), 1);
  // The count is the number of roads found and can exceed the number of keys written. A caller
  // must not read more than ten keys on the strength of it.
  EXPECT_EQ(found, 12);
  EXPECT_EQ(keys[0], 1);
  EXPECT_EQ(keys[9], 10);
  EXPECT_EQ(keys[10], 0);  // only ten written

  // A key held by two roads is one nearby road, at the nearer one's distance.
  const mapwriter::RoadPacket split({Road(7, 1, {At(-50, 30), At(50, 30)}), Road(7, 1, {At(-50, 10), At(50, 10)}),
                                     Road(8, 1, {At(-50, 20), At(50, 20)})});
  // The new packet replaces the old one: two keys are found below, with none of the first twelve
  // roads left. At its farther distance of 30 m key 7 would come after key 8.
  m.state->PacketDataFromMap(At(0, 0).x, At(0, 0).y, split.packet());
  m.PlaceCar(0, 0, 0);
  int32_t nearby[3] = {};
  EXPECT_EQ(m.state->ExtendedData(0, &found, nearby), 1);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(nearby[0], 7);
  EXPECT_EQ(nearby[1], 8);

  int32_t one = 0, pose[3] = {};
  EXPECT_EQ(m.state->ExtendedData(1, &one, pose), 1);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(pose[0], At(0, 0).x);
  // In mode 0 request 1 returned the car's position. In mode 2 it reads raw samples, and with none
  // received the x is 0 while the call still succeeds.
  m.state->SetMode(2);  // the newest raw samples, none yet
  EXPECT_EQ(m.state->ExtendedData(1, &one, pose), 1);
  EXPECT_EQ(pose[0], 0);
  EXPECT_EQ(m.state->ExtendedData(3, &one, pose), 0);
}

TEST(PositioningTest, DisplayFramesAreLoggedAndSetTheOutputRate) {
  LocModule m;
  m.Start();
  m.DrainLog();
  // Eleven frames span 1000 ms in ten steps of 100 ms, which gives 10 frames a second in place of
  // the configured 4.
  for (int32_t t = 0; t <= 1000; t += 100) m.state->GeneratePos(t);
  EXPECT_EQ(m.state->outputRate(), 10);
  m.state->GeneratePos(1000);  // a frame at the same time is not later: the rate stays
  EXPECT_EQ(m.state->outputRate(), 10);
  m.state->GeneratePos(5000);  // a gap of more than 1499 ms leaves the rate
  EXPECT_EQ(m.state->outputRate(), 10);
  const std::vector<std::string> records = m.Records();
  EXPECT_EQ(records.back(), "@SPO 5000 " + std::to_string(At(0, 0).x) + " " + std::to_string(At(0, 0).y) +
                                " 90.00 0 ");
}

// Fixes given one at a time on the east street: a position, then its azimuth.
struct FixFeed : EastStreet {
  // Sends status, speed, position and azimuth with one common time, one second after the previous
  // fix. The azimuth goes last and its return value is the result of the fix: 1 when taken, 0 when
  // refused. Headings here have 0 for east, so the heading is converted to an azimuth first.
  int32_t Fix(double east, double north, int32_t heading, int32_t speed) {
    time += 1000;
    tagMEKSIGNDATA s{};
    s.letter = tagMEKSIGNCHAR{'A', {}, time};
    Sample(MEK_SIGN_STATUS, s);
    s.value = tagMEKSIGNVALUE{speed, time};
    Sample(MEK_SIGN_SPEED, s);
    const mapwriter::Point p = At(east, north);
    s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, p.x, p.y, p.x, p.y, time};
    Sample(MEK_SIGN_POSITION, s);
    s.value = tagMEKSIGNVALUE{loc::HeadingToAzimuth(heading), time};
    return Sample(MEK_SIGN_AZIMUTH, s);
  }
  int32_t time = 50000;
};

TEST(PositioningTest, EngineAAcquiresAfterFourGoodFixesOrTwoUnderTheStrictRules) {
  for (const int32_t strict : {0, 1}) {
    // A new module for each setting, so fixes counted under one rule cannot help the other.
    FixFeed f;
    f.state->SetParam(loc::kParamStrictRules, strict);
    const int needed = strict ? 2 : 4;
    for (int i = 1; i <= needed; ++i) {
      EXPECT_EQ(f.Fix(10.0 * i, 10, 0, 2000), 1);
      // The match must appear exactly at the last fix needed: the state and the road key stay 0
      // through fix 3 normally, and through fix 1 under the strict rules.
      EXPECT_EQ(f.state->engineAState(), i == needed ? 1 : 0) << "strict " << strict << ", fix " << i;
      EXPECT_EQ(f.Info().roadKey, i == needed ? 1 : 0);
    }
    tagMEKLOCSTORAGE current{};
    f.state->GetStorage(&current);
    EXPECT_EQ(current.y, At(0, 0).y);  // on the road, not 10 m north of it
  }
}

TEST(PositioningTest, EngineAFollowsItsRoadBlendsHeadingsAndRefusesJumps) {
  FixFeed f;
  // Four fixes are what the normal rules need to match the road, and the checks below assume that
  // match.
  for (int i = 1; i <= 4; ++i) f.Fix(10.0 * i, 5, 0, 2000);
  ASSERT_EQ(f.state->engineAState(), 1);
  // 30 degrees off the road: the record heading less 0.8 of the difference.
  EXPECT_EQ(f.Fix(50, 5, 3000, 2000), 1);
  // The road bearing is 0, so 3000 - 0.8 * 3000 = 600.
  EXPECT_EQ(f.state->engineA().record(0).outputHeading, 600);
  // 5 degrees off at 10 km/h: the road bearing itself.
  EXPECT_EQ(f.Fix(60, 5, 500, 1000), 1);
  // Blending as above would give 500 - 0.8 * 500 = 100, so 0 shows that the other rule was
  // applied.
  EXPECT_EQ(f.state->engineA().record(0).outputHeading, 0);
  // A fix 120 m from the last is refused; the match stays.
  const tagMEKLOCINFO before = f.Info();
  // The last fix was at 60 m east, and 180 m is 120 m further on within a single second.
  EXPECT_EQ(f.Fix(180, 5, 0, 2000), 0);
  EXPECT_EQ(f.Info().roadKey, 1);
  EXPECT_EQ(f.Info().x, before.x);
}

}  // namespace
