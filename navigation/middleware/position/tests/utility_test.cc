// Versions, distances and coordinate conversions through the exports, over
// the real engine.
#include <cmath>
#include <cstring>

#include "gtest/gtest.h"
#include "guidemid/midloc.h"
#include "guidemid/midutil.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"

namespace {

int32_t Identity(int32_t, uint32_t x, uint32_t y, int32_t, int32_t week, uint32_t, uint32_t* outX, uint32_t* outY) {
  EXPECT_EQ(week, 1688);  // 9 May 2012
  *outX = x;
  *outY = y;
  return 0;
}

tagMEKVERSION Version(uint16_t major, uint16_t fourth) {
  tagMEKVERSION v{};
  v.first = major;
  v.fourth = fourth;
  return v;
}

TEST(PositionUtilityTest, VersionComparesReadTheHostsWay) {
  const tagMEKVERSION newer = Version(6, 200);
  const tagMEKVERSION older = Version(6, 100);
  int result = -1;
  EXPECT_EQ(QZMID_MapMapVerCompare(&newer, &older, &result), 0);
  EXPECT_EQ(result, 2) << "the engine's 1 (first greater) reads 2";
  EXPECT_EQ(QZMID_MapMapVerCompare(&older, &newer, &result), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(QZMID_MapMapVerCompare(&older, &older, &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(QZMID_MapMapVerCompare(nullptr, &older, &result), 1);
  EXPECT_EQ(QZMID_GetEngineVersion(nullptr), 1);
  tagMEKVERSION engine{};
  EXPECT_EQ(QZMID_GetEngineVersion(&engine), 0);
  EXPECT_NE(engine.text[0], '\0');
  EXPECT_EQ(QZMID_GetMapVersion("/nonexistent/", &engine), 3);
}

TEST(PositionUtilityTest, DistanceAndCountry) {
  const tagQCOORD a{116300000, 39950000};
  const tagQCOORD b{116300000, 39959000};  // 0.009 degree north: about 1 km
  int distance = 0;
  ASSERT_EQ(QZMID_CalcDistance(&a, &b, &distance), 0);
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
  std::memset(code, 'x', sizeof code);
  ASSERT_EQ(QZMID_GeoCoordToSP(&a, code, sizeof code), 0);
  EXPECT_EQ(std::strlen(code), 14u);
  tagQCOORD back{};
  ASSERT_EQ(QZMID_SPToGeoCoord(code, &back), 0);
  EXPECT_NEAR(back.x, a.x, 50);
  EXPECT_NEAR(back.y, a.y, 50);
  const tagQCOORD north{116300000, 54200000};
  ASSERT_EQ(QZMID_GeoCoordToSP(&north, code, sizeof code), 0);
  EXPECT_EQ(QZMID_SPToGeoCoord(code, &back), 13);
}

TEST(PositionUtilityTest, WgsPointsThroughTheOffsetStep) {
  const tagQCOORD wgs{116320000, 39976866};
  tagQCOORD converted{};
  EXPECT_EQ(QZMID_WGSToQZCoord(&wgs, &converted), -1) << "no transform installed";
  MidLoc_SetOffsetTransform(&Identity);
  ASSERT_EQ(QZMID_WGSToQZCoord(&wgs, &converted), 0);
  EXPECT_NEAR(converted.x, wgs.x, 1);
  EXPECT_NEAR(converted.y, wgs.y, 1);
  const tagQCOORD negative{-1, 5};
  EXPECT_EQ(QZMID_WGSToQZCoord(&negative, &converted), 1);
  MidLoc_SetOffsetTransform(nullptr);
  char log[16];
  EXPECT_EQ(QZMID_GetLocLogString(nullptr, 16), 0);
  EXPECT_GE(QZMID_GetLocLogString(log, sizeof log), 0);
}

}  // namespace
