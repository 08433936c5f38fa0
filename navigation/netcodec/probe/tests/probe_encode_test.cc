// The probe track encoder on worked tracks.
#include <vector>

#include "gtest/gtest.h"
#include "guidenet/probe_encode.h"

namespace {

// Feeds the probe encoder short tracks, oldest point first, and compares record bytes, state words
// and error codes with values worked out by hand. The calls share one global encoder, so settings,
// points and the filled part of the output last from call to call. The fixture therefore clears it
// before each test, and tests with several cases clear it again between them.
ProbePoint Point(uint32_t latitude, uint32_t longitude, uint32_t time, uint8_t speed, int reliable = 0,
                 uint8_t heading = 0) {
  ProbePoint p{};
  p.latitude = latitude;
  p.longitude = longitude;
  p.timeOfDay = time;
  p.speed = speed;
  p.reliable = reliable;
  p.heading = heading;
  return p;
}

std::vector<uint8_t> Encoded() {
  const uint8_t* record = ProbeEncode_encode();
  if (record == nullptr) return {};
  // The first byte counts the whole record, itself included. The copy keeps the bytes when the
  // encoder is later cleared or used again.
  return std::vector<uint8_t>(record, record + record[0]);
}

class ProbeEncode : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clear must come first, since it also drops the user id, without which encoding is
    // refused.
    ProbeEncode_Clear();
    ProbeEncode_setUID("1234567890123");
  }
};

TEST_F(ProbeEncode, OnePointIsTheHeaderAndTheNewestPoint) {
  ProbeEncode_setIsReliable(1);
  ProbeEncode_setIsHaveID(1);
  ProbeEncode_setVersion(3);
  // Heading 90 leaves no trace in the bytes below: it is written only when the last-direction
  // setting is on.
  ASSERT_EQ(ProbeEncode_push_back(Point(0x11223344, 0x55667788, 3600, 60, 1, 90)), 1);
  const std::vector<uint8_t> expected = {
      22,                                               // length
      0x86, 0x03,                                       // state: reliable, loaded, has id; version 3
      0xCB, 0x04, 0xFB, 0x71, 0x1F, 0x01, 0x00, 0x00,  // user id 1234567890123
      0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55,  // newest latitude, longitude
      0x10, 0x0E,                                       // 3600 s
      60 | 0x80,                                        // speed, reliable
  };
  EXPECT_EQ(Encoded(), expected);

  ProbeEncode_Clear();
  ProbeEncode_setUID("7");
  ProbeEncode_setIsHaveLastDir(1);
  ProbeEncode_push_back(Point(1, 2, 3, 4, 0, 90));
  const std::vector<uint8_t> record = Encoded();
  ASSERT_EQ(record.size(), 23u);
  // The clear also took version 3 back to 0, else this byte would be 0x13.
  EXPECT_EQ(record[2], 0x10) << "has last direction: bit 12";
  EXPECT_EQ(record[11], 90) << "the heading byte after the user id";
}

TEST_F(ProbeEncode, OlderPointsAreDifferencesFromTheNewest) {
  ProbeEncode_setIsHaveLastDir(1);
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(ProbeEncode_push_back(Point(100000 + 10 * i, 200000 - 3 * i, 1000 + 5 * i, 20)), 1);
  }
  EXPECT_EQ(ProbeEncode_push_back(Point(0, 0, 0, 0)), 0) << "at most ten points";
  const std::vector<uint8_t> record = Encoded();
  ASSERT_EQ(record.size(), 23u + 9 * 6);
  // The first older point is point 8: latitude -10, longitude +3, time -5.
  const std::vector<uint8_t> point8 = {0xF6, 0xFF, 0x03, 0x00, 0xFB, 20};
  EXPECT_EQ(std::vector<uint8_t>(record.begin() + 23, record.begin() + 29), point8);
  // Point 0 is measured from point 9, not from its neighbour: latitude 100000 - 100090 = -90
  // (0xFFA6), longitude +27, time 1000 - 1045 = -45 (0xD3).
  const std::vector<uint8_t> point0 = {0xA6, 0xFF, 0x1B, 0x00, 0xD3, 20};
  EXPECT_EQ(std::vector<uint8_t>(record.end() - 6, record.end()), point0);
}

// The afternoon's time is written less 43200, and older points' time
// differences are taken from that written time.
TEST_F(ProbeEncode, AfternoonTimes) {
  ProbeEncode_push_back(Point(0, 0, 49990, 200, 1));
  ProbeEncode_push_back(Point(0, 0, 50000, 10));
  const std::vector<uint8_t> record = Encoded();
  ASSERT_EQ(record.size(), 28u);
  EXPECT_EQ(record[1] & 1, 1) << "afternoon bit";
  EXPECT_EQ(record[19] | record[20] << 8, 6800);
  EXPECT_EQ(record[26], 182) << "(49990 - 6800) mod 256";
  EXPECT_EQ(record[27], 127 | 0x80) << "a speed above 127 as 127, with the reliable bit";
  EXPECT_EQ(record[21], 10);
}

TEST_F(ProbeEncode, StateWord) {
  // Bits 3 and 4 hold the carriage, and bit 2 is set when the car is not empty: carriage 1 with
  // load gives 8 + 4 = 0x0C. Carriage 2 gives 0x10, to which light and route add 0x60.
  struct Case {
    int carriage;
    int carIsEmpty;
    int trafficLight;
    int hasRoute;
    uint16_t state;
  } cases[] = {{0, 1, 0, 0, 0x0000}, {1, 0, 0, 0, 0x000C}, {2, 1, 1, 1, 0x0070}};
  for (const Case& c : cases) {
    ProbeEncode_Clear();
    ProbeEncode_setCarriage(c.carriage);
    ProbeEncode_setCarIsEmpty(c.carIsEmpty);
    ProbeEncode_setIsTfcLgt(c.trafficLight);
    ProbeEncode_setIsHaveRoute(c.hasRoute);
    ProbeEncode_push_back(Point(0, 0, 100, 0));
    uint16_t state = 0xFFFF;
    ASSERT_EQ(ProbeEncode_makeState(&state), 1);
    EXPECT_EQ(state, c.state) << c.carriage;
  }
}

TEST_F(ProbeEncode, Errors) {
  EXPECT_EQ(ProbeEncode_getLastError(), PROBE_ERR_NUM_OVERFLOAT);
  EXPECT_STREQ(ProbeEncode_ConvertErr(ProbeEncode_getLastError()), "Num_OverFloat");
  EXPECT_EQ(ProbeEncode_encode(), nullptr);
  EXPECT_EQ(ProbeEncode_getLastError(), PROBE_ERR_SIZE_ZERO);
  struct Case {
    int carriage;
    int version;
    uint32_t time;
    int error;
    const char* text;
  } cases[] = {{3, 0, 0, 4, "Carriage_err"},
               {-1, 0, 0, 4, "Carriage_err"},
               {0, 16, 0, 5, "Version_err"},
               {0, -1, 0, 5, "Version_err"},
               {0, 0, 86400, 3, "Time_Error"}};
  // A user id is set in each case, so the refusal comes from the one bad value: a carriage outside
  // 0 to 2, a version of -1 or 16, or 86400, one past the last second of a day.
  for (const Case& c : cases) {
    ProbeEncode_Clear();
    ProbeEncode_setUID("1");
    ProbeEncode_setCarriage(c.carriage);
    ProbeEncode_setVersion(c.version);
    ProbeEncode_push_back(Point(0, 0, c.time, 0));
    EXPECT_EQ(ProbeEncode_encode(), nullptr) << c.text;
    EXPECT_EQ(ProbeEncode_getLastError(), c.error) << c.text;
    EXPECT_STREQ(ProbeEncode_ConvertErr(c.error), c.text);
  }
  ProbeEncode_Clear();
  ProbeEncode_push_back(Point(0, 0, 0, 0));
  EXPECT_EQ(ProbeEncode_encode(), nullptr);
  EXPECT_STREQ(ProbeEncode_ConvertErr(ProbeEncode_getLastError()), "No user id");
  EXPECT_STREQ(ProbeEncode_ConvertErr(7), "Other Error");
}

// Without a clear, encodings follow one another in the 256-byte output until
// one no longer fits: it is refused, never written past the end.
TEST_F(ProbeEncode, RepeatedEncodingsStayInTheOutput) {
  for (int i = 0; i < 10; ++i) ProbeEncode_push_back(Point(0, 0, 0, 0));
  int encoded = 0;
  while (ProbeEncode_encode() != nullptr) ++encoded;
  // Each record takes 22 + 9 x 6 = 76 bytes, so three fill 228 of the 256 and the 28 left cannot
  // take a fourth.
  EXPECT_EQ(encoded, 256 / 76);
  EXPECT_EQ(ProbeEncode_getLastError(), PROBE_ERR_SIZE_OVERFLOAT);
  EXPECT_LE(g_ProbeEncode.position, PROBE_RECORD_MAX);
  // The lowest value has no positive counterpart in 64 bits, yet must parse exactly; a number past
  // the top is held at INT64_MAX.
  EXPECT_EQ(Myatoi64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(Myatoi64("99999999999999999999"), INT64_MAX);
}

}  // namespace
