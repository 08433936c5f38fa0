// The table-driven operators against double-precision references over their
// whole stated input ranges. Each test states the largest error it accepts;
// the measured figure is printed and recorded as a test property.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "../src/fixed_tables.h"
#include "voxprint/fixedpoint.h"

namespace {

// Keeps the largest absolute error seen and the input that caused it. The comparison is strict, so
// the first of several equal errors stays.
struct MaxError {
  double value = 0;
  std::string where;
  void Add(double error, const std::string& at) {
    if (std::fabs(error) > value) value = std::fabs(error), where = at;
  }
  // Error beyond one unit of the result's last place, relative to the result:
  // what remains once the output's own truncation is set aside.
  void AddBeyondOneUnit(double got, double exact, const std::string& at) {
    // With got 100 and exact 102.5 the error is 2.5, of which 1.5 counts, giving 1.5 / 102.5 =
    // 0.0146. The floor of 1.0 on the divisor keeps results near zero from blowing up the ratio.
    Add(std::max(0.0, std::fabs(got - exact) - 1) / std::max(exact, 1.0), at);
  }
  // The printed figure keeps three significant digits, whereas std::to_string writes six decimals,
  // so an error near 3e-6 is recorded as 0.000003.
  void Report(const char* name) const {
    std::printf("max error %s: %.3g (at %s)\n", name, value, where.c_str());
    ::testing::Test::RecordProperty(name, std::to_string(value));
  }
};

TEST(FixedTables, FollowTheirRulesAndStatedEntries) {
  // Entry k is 65536 * e^(k - 5), rounded: entry 5 is 65536 and entry 0 is 441.58, stored as 442.
  const uint32_t exact[] = {442, 1200, 3263, 8869, 24109, 65536, 178145, 484249, 1316326, 3578144, 9726405};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(kVxExpInteger[k], exact[k]);
  // Entry 0 is one below the 65536 that the rule in the next loop would give, so it is pinned on
  // its own and the loop starts at 1.
  EXPECT_EQ(kVxExpFraction[0], 65535);
  for (int i = 1; i < 257; ++i) EXPECT_LE(std::fabs(kVxExpFraction[i] - 65536 * std::exp(-i / 256.0)), 2) << i;
  EXPECT_EQ(g_s16Table_FB_sqrt[0], 16384);
  EXPECT_EQ(g_s16Table_FB_sqrt[768], 32767);
  // The three entries are 1, 0 and -1 in Q15, so indices 0 to 256 span half a turn.
  EXPECT_EQ(vxCosTable[0], 32767);
  EXPECT_EQ(vxCosTable[128], 0);
  EXPECT_EQ(vxCosTable[256], -32768);
  // Both entries fit 32768 * ln(1 + i / 1024): ln(1.5) gives 13286 at index 512.
  EXPECT_EQ(vxLnTable[512], 13286);
  EXPECT_EQ(vxLnTable[1023], 22697);
  EXPECT_EQ(kVxReciprocalSeed[0], 33554432);
  EXPECT_EQ(kVxReciprocalSeed[1], 33423360);
  EXPECT_EQ(kVxSqrtSlope[0], 65535);
  EXPECT_EQ(kVxSqrtBase[256], 11863283);  // 2^23 * sqrt(2)
}

TEST(TableOps, LMulQ13IsTheTruncatedProductWhereverItFits) {
  std::mt19937 random(1);
  for (int n = 0; n < 400000; ++n) {
    // The random right shift of 0 to 30 bits spreads the operands over all magnitudes. With
    // full-width operands nearly every product would exceed 32 bits after the division and be
    // skipped below.
    const int32_t a = static_cast<int32_t>(random()) >> (random() % 31);
    const int32_t b = static_cast<int32_t>(random()) >> (random() % 31);
    const int64_t exact = (int64_t{a} * b) / 8192;  // truncates toward zero
    if (exact > INT32_MAX || exact < INT32_MIN) continue;
    ASSERT_EQ(LMul_Q13(a, b), exact) << a << " * " << b;
  }
  // 8192 is 1.0 in Q13, so this is 1 * -1.
  EXPECT_EQ(LMul_Q13(8192, -8192), -8192);
  // The exact result is -1.5. Truncation toward zero gives -1, where a plain arithmetic right
  // shift would give -2.
  EXPECT_EQ(LMul_Q13(-3, 4096), -1);
}

TEST(TableOps, CalcExpOverEveryQAndItsRange) {
  MaxError relative;
  for (int32_t q = 0; q <= 16; ++q) {
    // The limit is 5.0 in the current Q format. The stride is 1 up to q 12, so those inputs are
    // all tried; at q 16 it is 16, which gives about 41,000 points.
    const int64_t limit = int64_t{5} << q;
    const int64_t stride = std::max<int64_t>(1, limit / 20000);
    for (int64_t x = -limit; x <= limit; x += stride) {
      const double exact = std::exp(double(x) / std::ldexp(1, q)) * std::ldexp(1, q);
      const double got = CalcExp(q, static_cast<int32_t>(x));
      const std::string at = "q " + std::to_string(q) + " x " + std::to_string(x);
      relative.AddBeyondOneUnit(got, exact, at);
    }
  }
  relative.Report("CalcExp_relative_beyond_1_unit");
  EXPECT_LT(relative.value, 6e-5);
  EXPECT_EQ(CalcExp(16, 0), 65535);
  EXPECT_EQ(CalcExp(0, 0), 0);  // 2^0 - 1: entry 0 of the fraction table is 65535
  EXPECT_EQ(CalcExp(4, 0), 15);
  // Inputs beyond the range get fixed answers: 1 below it and INT32_MAX above it. e^6 in Q8 would
  // be about 103,278 and would fit, so it is the input range that saturates here, not the size of
  // the result.
  EXPECT_EQ(CalcExp(8, -6 * 256), 1);
  EXPECT_EQ(CalcExp(8, 6 * 256), INT32_MAX);
  EXPECT_EQ(CalcExp(16, INT32_MIN), 1);
  EXPECT_EQ(CalcExp(40, 0), CalcExp(16, 0));  // q outside 0 ... 16 is clamped, never a wild shift
  EXPECT_EQ(CalcExp(-3, 0), CalcExp(0, 0));
}

TEST(TableOps, CalcSqrtOverTheUnsignedRange) {
  MaxError relative;
  auto check = [&](uint64_t x) {
    // The reference is 16384 * sqrt(x + 1), hence 16384 for 0 and 32768 for 3. Converting to
    // double before adding 1 keeps UINT32_MAX from wrapping to 0.
    const double exact = 16384 * std::sqrt(double(x) + 1);
    relative.Add((CalcSqrt(static_cast<uint32_t>(x)) - exact) / exact, std::to_string(x));
  };
  for (uint64_t x = 0; x < (1u << 18); ++x) check(x);
  // Steps grow with x, about 1/4096 of it, so each octave gets a similar number of points. The
  // 64-bit counter lets the loop pass UINT32_MAX and end; the stride may miss that last value, so
  // it is checked separately afterwards.
  for (uint64_t x = 1u << 18; x <= UINT32_MAX; x += x / 4096 + 1) check(x);
  check(UINT32_MAX);
  relative.Report("CalcSqrt_relative");
  EXPECT_LT(relative.value, 1.2e-3);
  EXPECT_EQ(CalcSqrt(0), 16384);
  EXPECT_EQ(CalcSqrt(3), 32768);
}

TEST(TableOps, TableSqrtAcrossQ) {
  MaxError relative;
  for (int32_t q : {0, 4, 8, 16, 24, 30}) {
    for (int64_t x = 1; x <= INT32_MAX; x += x / 2048 + 1) {
      const double root = std::sqrt(double(x) / std::ldexp(1, q));
      // A signed 32-bit Q24 result ends just below 128; the saturated case is pinned at the end of
      // this test.
      if (root >= 127.99) continue;  // larger roots do not fit Q24
      const double exact = root * (1 << 24);
      const double got = TableSqrt(static_cast<int32_t>(x), q);
      const std::string at = "q " + std::to_string(q) + " x " + std::to_string(x);
      relative.AddBeyondOneUnit(got, exact, at);
    }
  }
  relative.Report("TableSqrt_relative_beyond_1_unit");
  EXPECT_LT(relative.value, 3e-6);
  // sqrt(2) * 2^24 is 23,726,566.4, truncated.
  EXPECT_EQ(TableSqrt(2, 0), 23726566);
  EXPECT_EQ(TableSqrt(4, 0), 1 << 25);
  EXPECT_EQ(TableSqrt(0, 3), 0);
  // A negative input answers -1, which tells it apart from the 0 that a zero input gives.
  EXPECT_EQ(TableSqrt(-7, 3), -1);
  EXPECT_EQ(TableSqrt(INT32_MAX, 0), INT32_MAX);  // sqrt above 128 saturates
}

TEST(TableOps, TableReciprocalOverOneTo2Pow24) {
  MaxError relative;
  for (int32_t q : {0, 12, 24, 30}) {
    for (int64_t x = 1; x < (1 << 24); x += x / 4096 + 1) {
      // The input is in Q format q and the result in Q24, so the expected value is 2^q / x * 2^24.
      const double exact = std::ldexp(1, q) / double(x) * (1 << 24);
      if (exact >= INT32_MAX) continue;
      const double got = TableReciprocal(static_cast<int32_t>(x), q);
      // The divisor floor of 4096 keeps truncation of small results from dominating. At q 0 and x
      // near 2^23 the result is about 2, and an error of one unit would read as 50 %; over 4096 it
      // is 0.00024, inside the limit below.
      relative.Add((got - exact) / std::max(exact, 4096.0), "q " + std::to_string(q) + " x " + std::to_string(x));
    }
  }
  relative.Report("TableReciprocal_relative");
  // The seed has 13 bits and the Newton step works on the top 12 bits of the
  // mantissa: about 2^-11 is what this reciprocal can give.
  EXPECT_LT(relative.value, 5e-4);
  // Outside 1 ... 2^24 - 1: saturated, never a table index out of range.
  EXPECT_EQ(TableReciprocal(0, 0), INT32_MAX);
  EXPECT_EQ(TableReciprocal(-5, 0), INT32_MAX);
  EXPECT_EQ(TableReciprocal(1 << 24, 24), TableReciprocal((1 << 24) - 1, 24));
  // Here the input is in range but the result, 2^30 * 2^24 = 2^54, does not fit, so it saturates
  // too.
  EXPECT_EQ(TableReciprocal(1, 30), INT32_MAX);
}

TEST(TableOps, LnOverTheUnsignedRangeAndQ) {
  MaxError absolute;  // natural-log units
  for (int16_t q : {0, 8, 15, 22, 31})
    for (uint64_t x = 1; x <= UINT32_MAX; x += x / 1024 + 1) {
      const double exact = std::log(double(x) / std::ldexp(1, q));
      // The result is in Q22, so dividing by 2^22 brings it back to natural-log units.
      absolute.Add(vxLn(static_cast<uint32_t>(x), q) / double(1 << 22) - exact,
                   "q " + std::to_string(q) + " x " + std::to_string(x));
    }
  absolute.Report("vxLn_absolute");
  EXPECT_LT(absolute.value, 1e-3);
  for (int16_t q : {0, 5, 16}) {
    // Zero has no logarithm and is answered as if it were 1: -q * ln 2 in Q22.
    EXPECT_EQ(vxLn(0, q), -q * kVxLn2Q22);
    EXPECT_EQ(vxLn(1, q), -q * kVxLn2Q22);
    EXPECT_EQ(vxLn(1u << q, q), 0);
  }
  // -32000 * ln 2 in Q22 is about -9.3e10, far below the 32-bit range.
  EXPECT_EQ(vxLn(1, 32000), INT32_MIN);  // saturated instead of wrapping
}

TEST(TableOps, CosForEveryPhase) {
  MaxError absolute;  // Q15 units
  // The counter is wider than the phase: a 16-bit one would wrap at 65535 and the loop would not
  // end.
  for (uint32_t p = 0; p < 65536; ++p) {
    // A full turn is 65536 steps. 32768 * cos(0) is one more than Q15 can hold, so the reference
    // is clamped as the output is.
    const double exact = std::max(-32768.0, std::min(32767.0, 32768 * std::cos(2 * M_PI * p / 65536)));
    absolute.Add(vxCos(static_cast<uint16_t>(p)) - exact, std::to_string(p));
  }
  absolute.Report("vxCos_absolute_q15");
  EXPECT_LE(absolute.value, 2.0);
  EXPECT_EQ(vxCos(0), 32767);
  EXPECT_EQ(vxCos(0x4000), 0);
  EXPECT_EQ(vxCos(0x8000), -32768);
}

TEST(TableOps, Div32ForNormalisedDenominators) {
  MaxError absolute;  // Q31 result units
  std::mt19937 random(3);
  for (int n = 0; n < 300000; ++n) {
    // The denominator comes as a split pair, hi * 65536 + 2 * lo. With hi at least 16385 it
    // exceeds 2^30, which is the normalised range this test covers.
    const int16_t hi = static_cast<int16_t>(16385 + random() % (32767 - 16385 + 1));
    const int16_t lo = static_cast<int16_t>(random() % 32768);
    const int64_t denominator = int64_t{hi} * 65536 + 2 * lo;
    // Keeping the numerator below the denominator keeps the quotient below 1, the most Q31 can
    // express.
    const int32_t num = static_cast<int32_t>(random() % static_cast<uint32_t>(denominator));
    const double exact = double(num) / double(denominator) * 2147483648.0;
    absolute.Add((vxDiv32(num, hi, lo) - exact) / 2147483648.0, std::to_string(num) + "/" + std::to_string(denominator));
  }
  absolute.Report("vxDiv32_absolute");
  EXPECT_LT(absolute.value, 2e-5);
}

// Negative numerators against quotients worked by hand: with hi 20000 and lo
// 0 the denominator is 1,310,720,000, so -655,360,000 is -1/2 (-2^30 in Q31)
// and -327,680,000 is -1/4; with hi 32767 and lo 32767 it is 2^31 - 2, and
// -(2^31 - 2) * 3/4 = -1,610,612,734.5 is -3/4 (-1,610,612,736).
TEST(TableOps, Div32OfNegativeNumerators) {
  struct Case {
    int32_t num;
    int16_t hi, lo;
    int32_t quotient;  // Q31
  };
  const Case cases[] = {
      {-655360000, 20000, 0, -1073741824},     {-327680000, 20000, 0, -536870912},
      {655360000, 20000, 0, 1073741824},       {-1, 20000, 0, -2},
      {-1610612734, 32767, 32767, -1610612736}, {-65536, 16385, 0, -131064},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.num) + " / (" + std::to_string(c.hi) + ", " + std::to_string(c.lo) + ")");
    // The tolerance is about 42,950 Q31 units, the same 2e-5 as the random sweeps use.
    EXPECT_NEAR(vxDiv32(c.num, c.hi, c.lo), c.quotient, 2e-5 * 2147483648.0);
  }
  MaxError absolute;  // Q31 result units
  std::mt19937 random(5);
  for (int n = 0; n < 100000; ++n) {
    const int16_t hi = static_cast<int16_t>(16385 + random() % (32767 - 16385 + 1));
    const int16_t lo = static_cast<int16_t>(random() % 32768);
    const int64_t denominator = int64_t{hi} * 65536 + 2 * lo;
    // The largest denominator is 2^31 - 2, so the remainder fits int32_t and its negation cannot
    // overflow.
    const int32_t num = -static_cast<int32_t>(random() % static_cast<uint32_t>(denominator));
    const double exact = double(num) / double(denominator) * 2147483648.0;
    absolute.Add((vxDiv32(num, hi, lo) - exact) / 2147483648.0, std::to_string(num) + "/" + std::to_string(denominator));
  }
  absolute.Report("vxDiv32_negative_absolute");
  EXPECT_LT(absolute.value, 2e-5);
}

}  // namespace
