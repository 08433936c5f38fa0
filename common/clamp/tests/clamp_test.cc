/*
 * Checks the saturating conversions and the unsigned arithmetic at and just beyond the ends of
 * their types, where a wrong comparison would first show. The two larger tests walk a table whose
 * rows hold one input and the answer expected for each target type; the others state single cases.
 * No state is shared, so the tests can run in any order.
 */
#include "clamp/clamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ClampSaturate, HoldsWideIntegersAtTheEndsOfNarrowOnes) {
  struct Case {
    int64_t value;
    int32_t toInt32;
    int16_t toInt16;
    uint16_t toUint16;
  };
  // Rows sit on both sides of each end: 32767 fits int16_t, while 32768 is held at 32767 there and
  // still passes unchanged into int32_t and uint16_t.
  const Case cases[] = {
      {0, 0, 0, 0},
      {-1, -1, -1, 0},
      {32767, 32767, 32767, 32767},
      {32768, 32768, 32767, 32768},
      {-32768, -32768, -32768, 0},
      {-32769, -32769, -32768, 0},
      {65535, 65535, 32767, 65535},
      {65536, 65536, 32767, 65535},
      {2147483647, 2147483647, 32767, 65535},
      {2147483648, 2147483647, 32767, 65535},
      {-2147483648LL, -2147483647 - 1, -32768, 0},
      {-2147483649LL, -2147483647 - 1, -32768, 0},
      {INT64_MAX, INT32_MAX, INT16_MAX, UINT16_MAX},
      {INT64_MIN, INT32_MIN, INT16_MIN, 0},
  };
  for (const Case& c : cases) {
    // The expectations are the same lines for every row, so a failure needs the value printed to
    // tell which row it was.
    SCOPED_TRACE(c.value);
    EXPECT_EQ(clamp::Saturate<int32_t>(c.value), c.toInt32);
    EXPECT_EQ(clamp::Saturate<int16_t>(c.value), c.toInt16);
    EXPECT_EQ(clamp::Saturate<uint16_t>(c.value), c.toUint16);
  }
}

TEST(ClampSaturate, CrossesSignednessWithoutWrapping) {
  // Both types have 32 bits, but uint32_t has 32 value digits against 31, so the upper end is
  // compared: 2147483648 is held at 2147483647, not wrapped to a negative.
  EXPECT_EQ(clamp::Saturate<int32_t>(uint32_t{0x80000000u}), INT32_MAX);
  EXPECT_EQ(clamp::Saturate<int32_t>(uint64_t{UINT64_MAX}), INT32_MAX);
  EXPECT_EQ(clamp::Saturate<int32_t>(uint32_t{0x7fffffffu}), INT32_MAX);
  EXPECT_EQ(clamp::Saturate<uint32_t>(int32_t{-1}), 0u);
  EXPECT_EQ(clamp::Saturate<uint32_t>(int32_t{INT32_MAX}), uint32_t{INT32_MAX});
  EXPECT_EQ(clamp::Saturate<uint32_t>(int64_t{0x100000000}), UINT32_MAX);
  EXPECT_EQ(clamp::Saturate<uint64_t>(int64_t{INT64_MIN}), 0u);
  EXPECT_EQ(clamp::Saturate<int64_t>(int16_t{-5}), -5);
  // Evaluated while compiling: losing constexpr on Saturate breaks the build, not a test run.
  static_assert(clamp::Saturate<int16_t>(int64_t{1} << 40) == INT16_MAX, "usable in constant expressions");
}

TEST(ClampTruncate, TruncatesTowardZeroAndHoldsTheEnds) {
  struct Case {
    double value;
    int32_t toInt32;
    int16_t toInt16;
  };
  // 2147483646.9 still goes through the cast; from 2147483647.0 on, the comparison with the upper
  // end answers first, so no out-of-range value reaches the cast, which would be undefined.
  const Case cases[] = {
      {0.0, 0, 0},
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {-0.5, 0, 0},
      {32767.9, 32767, 32767},
      {32768.0, 32768, 32767},
      {-32768.9, -32768, -32768},
      {-32769.0, -32769, -32768},
      {2147483646.9, 2147483646, 32767},
      {2147483647.0, INT32_MAX, 32767},
      {2147483647.5, INT32_MAX, 32767},
      {2147483648.0, INT32_MAX, 32767},
      {-2147483647.9, -2147483647, -32768},
      {-2147483648.0, INT32_MIN, -32768},
      {-2147483649.0, INT32_MIN, -32768},
      {1e300, INT32_MAX, INT16_MAX},
      {-1e300, INT32_MIN, INT16_MIN},
      {kInf, INT32_MAX, INT16_MAX},
      {-kInf, INT32_MIN, INT16_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(clamp::Truncate<int32_t>(c.value), c.toInt32);
    // The two functions may differ for NaN only, so ordinary values share one expected column.
    EXPECT_EQ(clamp::TruncateNanLowest<int32_t>(c.value), c.toInt32);
    EXPECT_EQ(clamp::Truncate<int16_t>(c.value), c.toInt16);
  }
}

TEST(ClampTruncate, NanGivesZeroOrTheLowestValueAsAsked) {
  EXPECT_EQ(clamp::Truncate<int32_t>(kNan), 0);
  EXPECT_EQ(clamp::Truncate<int32_t>(-kNan), 0);
  EXPECT_EQ(clamp::Truncate<int32_t>(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(clamp::TruncateNanLowest<int32_t>(kNan), INT32_MIN);
  EXPECT_EQ(clamp::TruncateNanLowest<int16_t>(kNan), INT16_MIN);
}

TEST(ClampTruncate, FloatInputsMeetTheEndsTheirOwnPrecisionAllows) {
  // The largest float below 2^31 is 2^31 - 128: it still fits.
  EXPECT_EQ(clamp::Truncate<int32_t>(2147483520.0f), 2147483520);
  // INT32_MAX has no exact float and becomes 2^31 in the comparison, so this value equals the
  // converted end and is held.
  EXPECT_EQ(clamp::Truncate<int32_t>(2147483648.0f), INT32_MAX);
  EXPECT_EQ(clamp::Truncate<int32_t>(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(clamp::Truncate<int32_t>(-2147483520.0f), -2147483520);
  EXPECT_EQ(clamp::TruncateNanLowest<int32_t>(std::numeric_limits<float>::infinity()), INT32_MAX);
  EXPECT_EQ(clamp::Truncate<int16_t>(-1.5f), -1);
}

TEST(ClampTruncate, WideTargetsStayDefinedAtTheirEnds) {
  // The end of int64_t rounds to 2^63 as a double, about 9.22e18, so 9.3e18 is held and -9.2e18
  // below is converted.
  EXPECT_EQ(clamp::Truncate<int64_t>(9.3e18), INT64_MAX);
  EXPECT_EQ(clamp::Truncate<int64_t>(-9.3e18), INT64_MIN);
  EXPECT_EQ(clamp::Truncate<int64_t>(-9.2e18), int64_t{-9200000000000000000});
  EXPECT_EQ(clamp::Truncate<uint16_t>(-3.7), 0);
  EXPECT_EQ(clamp::Truncate<uint16_t>(65535.9), 65535);
  EXPECT_EQ(clamp::Truncate<uint16_t>(70000.0), 65535);
}

TEST(ClampArithmetic, SumsAndProductsHoldAtTheGreatestValue) {
  constexpr uint64_t kMax = UINT64_MAX;
  // The room left is exactly 5, so this sum reaches the maximum by plain addition; with 6 it is
  // held there.
  EXPECT_EQ(clamp::AddSaturate<uint64_t>(kMax - 5, 5), kMax);
  EXPECT_EQ(clamp::AddSaturate<uint64_t>(kMax - 5, 6), kMax);
  EXPECT_EQ(clamp::AddSaturate<uint64_t>(1000, 18446744073709551000ull), kMax);
  EXPECT_EQ(clamp::AddSaturate<uint64_t>(1000, 2000), 3000u);
  EXPECT_EQ(clamp::AddSaturate<uint8_t>(200, 100), 255);
  EXPECT_EQ(clamp::MulSaturate<uint64_t>(18446744073709552ull, 1000), kMax);  // 2^64 / 1000, rounded up
  EXPECT_EQ(clamp::MulSaturate<uint64_t>(18446744073709551ull, 1000), 18446744073709551000ull);
  // A zero first factor must skip the division that tests for overflow.
  EXPECT_EQ(clamp::MulSaturate<uint64_t>(0, kMax), 0u);
  // 255 / 16 is 15 and 16 exceeds it; unheld, the product 256 would wrap to 0 in uint8_t.
  EXPECT_EQ(clamp::MulSaturate<uint8_t>(16, 16), 255);
}

}  // namespace
