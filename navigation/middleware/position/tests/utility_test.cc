// Versions, distances and coordinate conversions through the exports, over
// the real engine.
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "guidemid/midloc.h"
#include "guidemid/midutil.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"
#include "platform/root_testing.h"

namespace {

// Hands the units back unchanged, so what remains visible is the caller's own arithmetic, and
// checks the week on each call. The return of 0 tells the caller that the outputs are valid.
int32_t Identity(int32_t, uint32_t x, uint32_t y, int32_t, int32_t week, uint32_t, uint32_t* outX, uint32_t* outY) {
  EXPECT_EQ(week, 1688);  // 9 May 2012
  *outX = x;
  *outY = y;
  return 0;
}

// A nonzero return refuses the point and leaves both outputs unwritten.
int32_t Refuse(int32_t, uint32_t, uint32_t, int32_t, int32_t, uint32_t, uint32_t*, uint32_t*) { return 1; }

tagMEKVERSION Version(uint16_t major, uint16_t fourth) {
  tagMEKVERSION v{};
  v.first = major;
  v.fourth = fourth;
  return v;
}

TEST(PositionUtilityTest, VersionComparesReadTheHostsWay) {
  const tagMEKVERSION newer = Version(6, 200);
  const tagMEKVERSION older = Version(6, 100);
  // Starts outside the possible answers 0, 1 and 2, so a call that returns 0 without storing a
  // result fails the next check.
  int result = -1;
  EXPECT_EQ(QZMID_MapMapVerCompare(&newer, &older, &result), 0);
  EXPECT_EQ(result, 2) << "the engine's 1 (first greater) reads 2";
  EXPECT_EQ(QZMID_MapMapVerCompare(&older, &newer, &result), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(QZMID_MapMapVerCompare(&older, &older, &result), 0);
  EXPECT_EQ(result, 0);
  // The return value is a status, separate from the stored result: here 1 means a null argument,
  // not an older version.
  EXPECT_EQ(QZMID_MapMapVerCompare(nullptr, &older, &result), 1);
  EXPECT_EQ(QZMID_GetEngineVersion(nullptr), 1);
  tagMEKVERSION engine{};
  EXPECT_EQ(QZMID_GetEngineVersion(&engine), 0);
  EXPECT_NE(engine.text[0], '\0');
  EXPECT_EQ(QZMID_GetMapVersion("/nonexistent/", &engine), 3);
}

// The engine against the map data: only the third number's hundreds count
// (2010 and 2099 are one generation); as with two data versions the
// engine's 1 (the first older) reads 2 and its 2 reads 1.
TEST(PositionUtilityTest, EngineAgainstDataComparesTheGeneration) {
  struct Case {
    uint16_t engine, data;
    int result;
  };
  // Divided by 100, 2010 and 2099 both give 20 and compare equal, while 2100 gives 21. The pair
  // 2100 and 2099 is only one apart but lies across that boundary.
  const Case cases[] = {{2010, 2099, 0}, {2099, 2010, 0}, {2010, 2100, 2}, {2100, 2099, 1}};
  for (const Case& c : cases) {
    tagMEKVERSION engine{}, data{};
    engine.first = data.first = 6;
    engine.third = c.engine;
    data.third = c.data;
    int result = -1;
    EXPECT_EQ(QZMID_EngineMapVerCompare(&engine, &data, &result), 0) << c.engine << " " << c.data;
    EXPECT_EQ(result, c.result) << c.engine << " " << c.data;
  }
  int result = -1;
  const tagMEKVERSION any{};
  EXPECT_EQ(QZMID_EngineMapVerCompare(&any, nullptr, &result), 1);
  EXPECT_EQ(QZMID_EngineMapVerCompare(&any, &any, nullptr), 1);
  EXPECT_EQ(result, -1);
}

TEST(PositionUtilityTest, ResourceVersionsReadFromTheFilesText) {
  const platform::ScopedRoot root;
  struct Case {
    std::string bytes;
    std::string text;
    uint16_t numbers[4];
  };
  // In the first case 15 characters and 17 zeros fill 32 bytes, so the pack data begins outside
  // the text. In the last, 4 characters and 27 eights make 31, leaving the 32nd byte for the
  // terminator. Leading zeros stay decimal: 0139 reads 139.
  const Case cases[] = {
      {"V 6.1.2010.0139" + std::string(17, '\0') + "pack data", "V 6.1.2010.0139", {6, 1, 2010, 139}},
      {"QR3.0", "QR3.0", {3, 0, 0, 0}},                      // shorter than 32 bytes
      {"V 12345.7", "V 12345.7", {1234, 7, 0, 0}},            // four digits a number
      {"V", "V", {0, 0, 0, 0}},                               // too short for numbers
      {"V 1.2.3.4.5", "V 1.2.3.4.5", {1, 2, 3, 4}},           // four numbers at most
      {std::string("V 9.") + std::string(40, '8'), std::string("V 9.") + std::string(27, '8'), {9, 8888, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the read below; opening truncates, so a shorter case keeps no tail of the one before.
    std::ofstream(root.path() + "/QResource.dat", std::ios::binary) << c.bytes;
    tagMEKVERSION version{};
    // Nonzero filler exposes a field left unwritten: a number expected to be 0 would read 0x5555,
    // and the text would lack its terminator.
    std::memset(&version, 0x55, sizeof version);
    ASSERT_EQ(QZMID_GetResourceVersion("/QResource.dat", &version), 0);
    EXPECT_EQ(std::string(version.text), c.text) << "kept whole, terminated within the record";
    EXPECT_EQ(version.first, c.numbers[0]);
    EXPECT_EQ(version.second, c.numbers[1]);
    EXPECT_EQ(version.third, c.numbers[2]);
    EXPECT_EQ(version.fourth, c.numbers[3]);
  }
  tagMEKVERSION version{};
  EXPECT_EQ(QZMID_GetResourceVersion("/missing.dat", &version), 1);
  EXPECT_EQ(QZMID_GetResourceVersion(nullptr, &version), 1);
  EXPECT_EQ(QZMID_GetResourceVersion("/QResource.dat", nullptr), 1);
}

TEST(PositionUtilityTest, DistanceAndCountry) {
  const tagQCOORD a{116300000, 39950000};
  const tagQCOORD b{116300000, 39959000};  // 0.009 degree north: about 1 km
  int distance = 0;
  ASSERT_EQ(QZMID_CalcDistance(&a, &b, &distance), 0);
  // One degree of arc on a 6,371 km sphere is about 111,195 m, so 0.009 degree is about 1,001 m;
  // the 15 m of slack leaves room for another earth model.
  EXPECT_NEAR(distance, 0.009 * M_PI / 180.0 * 6371000.0, 15);
  EXPECT_EQ(QZMID_CalcDistance(&a, nullptr, &distance), 1);
  int code = 0;
  EXPECT_EQ(QZMID_GetCountryAreaCode(a.x, a.y, &code), 0);
  EXPECT_EQ(code, 156);
  EXPECT_EQ(QZMID_GetCountryAreaCode(a.x, a.y, nullptr), 1);
}

TEST(PositionUtilityTest, MapCodesRoundTripAndTheNationalBounds) {
  const tagQCOORD a{116300000, 39950000};
  char small[14];
  EXPECT_EQ(QZMID_GeoCoordToSP(&a, small, sizeof small), 1) << "no room for the terminator";
  char code[32];
  // With the buffer full of x, the length check below passes only if the call writes its own
  // terminator after 14 characters.
  std::memset(code, 'x', sizeof code);
  ASSERT_EQ(QZMID_GeoCoordToSP(&a, code, sizeof code), 0);
  EXPECT_EQ(std::strlen(code), 14u);
  tagQCOORD back{};
  ASSERT_EQ(QZMID_SPToGeoCoord(code, &back), 0);
  EXPECT_NEAR(back.x, a.x, 50);
  EXPECT_NEAR(back.y, a.y, 50);
  // 54.2 degrees north still encodes; the bounds are applied on the way back, which gives 13.
  const tagQCOORD north{116300000, 54200000};
  ASSERT_EQ(QZMID_GeoCoordToSP(&north, code, sizeof code), 0);
  EXPECT_EQ(QZMID_SPToGeoCoord(code, &back), 13);
}

TEST(PositionUtilityTest, WgsPointsThroughTheOffsetStep) {
  const tagQCOORD wgs{116320000, 39976866};
  tagQCOORD converted{};
  ASSERT_EQ(QZMID_WGSToQZCoord(&wgs, &converted), 0) << "the shipped transform";
  EXPECT_NEAR(converted.x, wgs.x, 1) << "the identity, but for the units' truncation";
  EXPECT_NEAR(converted.y, wgs.y, 1);
  // The transform stays installed until the next call of this setter, so the order of these steps
  // decides which one each conversion meets.
  MidLoc_SetOffsetTransform(&Refuse);
  EXPECT_EQ(QZMID_WGSToQZCoord(&wgs, &converted), -1) << "a refusing transform";
  MidLoc_SetOffsetTransform(&Identity);
  ASSERT_EQ(QZMID_WGSToQZCoord(&wgs, &converted), 0);
  const tagQCOORD negative{-1, 5};
  EXPECT_EQ(QZMID_WGSToQZCoord(&negative, &converted), 1);
  // The transform's unsigned 32-bit units end past 1165.08 degrees: a point
  // beyond them has no value there and is refused, one just inside passes.
  struct Case {
    tagQCOORD wgs;
    int result;
  };
  // The first two cases fit a scale of 3,686,400 units a degree: 1165.084444 degrees gives about
  // 4,294,967,294, within 32 bits, and one millionth more gives about 4,294,967,298, past the
  // largest value 4,294,967,295. The third case shows that latitude alone can refuse a point.
  const Case cases[] = {{{1165084444, 39976866}, 0},
                        {{1165084445, 39976866}, -1},
                        {{116320000, INT32_MAX}, -1},
                        {{INT32_MAX, INT32_MAX}, -1}};
  for (const Case& c : cases) {
    converted = tagQCOORD{7, 7};
    EXPECT_EQ(QZMID_WGSToQZCoord(&c.wgs, &converted), c.result) << c.wgs.x << ", " << c.wgs.y;
    if (c.result != 0) {
      EXPECT_EQ(converted.x, 7) << "a refused point leaves the output";
    }
  }
  // Takes Identity out again, so later tests in this process do not run through its week check.
  MidLoc_SetOffsetTransform(nullptr);
  char log[16];
  EXPECT_EQ(QZMID_GetLocLogString(nullptr, 16), 0);
  EXPECT_GE(QZMID_GetLocLogString(log, sizeof log), 0);
}

}  // namespace
