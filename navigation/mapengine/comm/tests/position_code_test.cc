/*
 * Checks the conversion between map points, in millionths of a degree, and 14-character position
 * codes, and the conversion to and from 1/1024 arc-seconds. A code holds six base-24 digits of x
 * followed by six of y, grouped in fours. The tests cover round trips, one code worked out by
 * hand, accepted spellings and refused input.
 */
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapwriter/synthetic_city.h"

namespace {

TEST(PositionCodeTest, EveryCityPointRoundTrips) {
  mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  // The steps are not multiples of 24 (12345 leaves 9, 23456 leaves 8), so the last digits vary as
  // well.
  for (int32_t x = city.west; x < city.east; x += 12345) {
    for (int32_t y = city.south; y < city.north; y += 23456) {
      // Twelve digits, two dashes and the terminator.
      char code[15] = {};
      ASSERT_EQ(MEK_WorldToSPCode(x, y, code), 14);
      EXPECT_EQ(code[4], '-');
      EXPECT_EQ(code[9], '-');
      EXPECT_EQ(std::strspn(code, "0123456789ABCDEFGHIJKLMN-"), 14u) << code;
      int32_t bx = 0, by = 0;
      ASSERT_EQ(MEK_SPCodeToWorld(&bx, &by, code), 1) << code;
      EXPECT_EQ(bx, x);
      EXPECT_EQ(by, y);
    }
  }
}

TEST(PositionCodeTest, KnownCodeAndItsVariants) {
  // 116,300,000 = 14 x 24^5 + 14 x 24^4 + 12 x 24^3 + 21 x 24^2 + 17 x 24 + 8: "EECLH8".
  // 39,900,000 = 5 x 24^5 + 0 x 24^4 + 6 x 24^3 + 6 x 24^2 + 20 x 24 + 0: "5066K0".
  char code[15] = {};
  ASSERT_EQ(MEK_WorldToSPCode(116300000, 39900000, code), 14);
  EXPECT_STREQ(code, "EECL-H850-66K0");
  int32_t x = 0, y = 0;
  // Lower case is accepted, and the two separator places may hold a blank or the letter O, which
  // is no digit since those end at N.
  for (const char* variant : {"EECL-H850-66K0", "eecl-h850-66k0", "EECL H850 66K0", "EECLoH850O66K0"}) {
    x = y = 0;
    EXPECT_EQ(MEK_SPCodeToWorld(&x, &y, variant), 1) << variant;
    EXPECT_EQ(x, 116300000) << variant;
    EXPECT_EQ(y, 39900000) << variant;
  }
}

TEST(PositionCodeTest, RefusedCodesAndPoints) {
  int32_t x = 5, y = 5;
  // In order: one character short, one too long, a dash in a digit's place, misplaced dashes,
  // letters beyond N, and an empty code.
  for (const char* bad : {"EECL-H850-66K", "EECL-H850-66K00", "EE-L-H850-66K0", "EECL-H8--66K00",
                          "ZZZZZZZZZZZZZZ", ""}) {
    EXPECT_EQ(MEK_SPCodeToWorld(&x, &y, bad), 0) << bad;
  }
  EXPECT_EQ(MEK_SPCodeToWorld(&x, &y, nullptr), 0);
  // Refused codes leave the outputs as they were.
  EXPECT_EQ(x, 5);
  char code[15] = {};
  EXPECT_EQ(MEK_WorldToSPCode(0, 39900000, code), 0);
  EXPECT_EQ(MEK_WorldToSPCode(180000000, 39900000, code), 0);
  EXPECT_EQ(MEK_WorldToSPCode(116300000, 90000000, code), 0);
  // 1000 = 1 x 24^2 + 17 x 24 + 16 has only three digits, and the code is refused rather than
  // padded with zeros.
  EXPECT_EQ(MEK_WorldToSPCode(116300000, 1000, code), 0);  // too few digits for twelve in all
  EXPECT_EQ(MEK_WorldToSPCode(116300000, 39900000, nullptr), 0);
}

TEST(PositionCodeTest, ArcSecondUnits) {
  // 116.3 degrees = 428,728,320 units of 1/1024 arc-second.
  int32_t ax = 428728320, ay = 147087360, bx = 0, by = 0;
  // Direction 0 reads the first pair and fills the second; direction 1 goes the other way.
  MEK_WGSToQZ(0, &ax, &ay, &bx, &by);
  EXPECT_EQ(bx, 116300000);
  EXPECT_EQ(by, 39900000);
  ax = ay = 0;
  MEK_WGSToQZ(1, &ax, &ay, &bx, &by);
  EXPECT_EQ(ax, 428728320);
  EXPECT_EQ(ay, 147087360);
  MEK_WGSToQZ(2, &ax, &ay, &bx, &by);  // other directions change nothing
  EXPECT_EQ(bx, 116300000);
}

}  // namespace
