/*
 * Pins down the saturating add, subtract and shift operators, the overflow-word helpers and the
 * normalisation counts at the edges of the 16- and 32-bit ranges. Hand-worked values cover the
 * boundaries, and sweeps compare the operators with 64-bit arithmetic, where these inputs cannot
 * overflow. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "voxprint/fixedpoint.h"

namespace {

TEST(SaturatingOps, Saturate16AndOverflowWords) {
  int32_t overflow = 0;
  EXPECT_EQ(vxSat16Flag(&overflow, 32767), 32767);
  EXPECT_EQ(overflow, 0);
  EXPECT_EQ(vxSat16Flag(&overflow, -32769), -32768);
  EXPECT_EQ(overflow, -1);
  EXPECT_EQ(vxSat16(40000), 32767);
  EXPECT_EQ(vxSat16(-5), -5);
  int32_t state[2] = {0, 9};
  EXPECT_EQ(vxOverflowSat(state, 123), 123);
  // A non-zero first word makes the next call answer INT32_MAX whatever the value passed, and that
  // call clears both words, including the 9 in the second.
  state[0] = -1;
  EXPECT_EQ(vxOverflowSat(state, 123), INT32_MAX);
  EXPECT_EQ(state[0], 0);
  EXPECT_EQ(state[1], 0);
}

TEST(SaturatingOps, AddAndSubtractMatchClampedWideArithmetic) {
  const int32_t values[] = {0, 1, -1, 2, 1000, -1000, 0x3FFFFFFF, -0x40000000, INT32_MAX, INT32_MIN, INT32_MAX - 1,
                            INT32_MIN + 1};
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v))); };
  for (int32_t a : values)
    for (int32_t b : values) {
      EXPECT_EQ(vxAddSat32(a, b), clamp(int64_t{a} + b)) << a << " + " << b;
      EXPECT_EQ(vxSubSat32(a, b), clamp(int64_t{a} - b)) << a << " - " << b;
    }
}

TEST(SaturatingOps, ShiftsSaturateByTheSign) {
  EXPECT_EQ(vxShlSat16(3, 2), 12);
  EXPECT_EQ(vxShlSat16(-3, 14), -32768);
  EXPECT_EQ(vxShlSat16(1, 14), 16384);
  EXPECT_EQ(vxShlSat16(2, 14), 32767);
  EXPECT_EQ(vxShlSat16(-1, 15), -32768);
  EXPECT_EQ(vxShlSat16(0, 15), 0);
  // A negative count saturates by the sign of the input; it does not shift right.
  EXPECT_EQ(vxShlSat16(5, -1), 32767);
  EXPECT_EQ(vxShlSat32(0x3FFFFFFF, 1), 0x7FFFFFFE);
  EXPECT_EQ(vxShlSat32(0x40000000, 1), INT32_MAX);
  // -2^30 doubled is exactly -2^31 and still fits; one less, on the next line, has to be clamped.
  EXPECT_EQ(vxShlSat32(-0x40000000, 1), INT32_MIN);
  EXPECT_EQ(vxShlSat32(-0x40000001, 1), INT32_MIN);
  EXPECT_EQ(vxShlSat32(77, 0), 77);
  EXPECT_EQ(vxShlSat32(3, 65535), INT32_MAX);
  for (int n = 0; n < 31; ++n) {
    // Multiplying avoids a left shift of a negative number. At n = 28 the product is
    // -1,342,177,280 and fits; from n = 29 it is below INT32_MIN and the clamp applies.
    const int64_t wide = int64_t{-5} * (int64_t{1} << n);
    EXPECT_EQ(vxShlSat32(-5, static_cast<uint16_t>(n)), wide < INT32_MIN ? INT32_MIN : wide) << n;
  }
}

TEST(SaturatingOps, NormalisationCountsOverWholeRanges) {
  EXPECT_EQ(vxNorm16(0), 0);
  EXPECT_EQ(vxNorm16(-1), 15);
  EXPECT_EQ(vxNorm16(0x2000), 1);
  for (int32_t x = INT16_MIN; x <= INT16_MAX; ++x) {
    if (x == 0 || x == -1) continue;
    const int16_t n = vxNorm16(static_cast<int16_t>(x));
    const int32_t shifted = x * (1 << n);
    // Normalised means that one more shift would overflow. 0x2000 shifted once gives 0x4000, the
    // smallest positive value accepted, while -0x4000 is not accepted because it can still double
    // to -0x8000.
    ASSERT_TRUE(shifted >= -32768 && shifted <= 32767 && (shifted >= 0x4000 || shifted < -0x4000)) << x;
  }
  EXPECT_EQ(vxNorm32(0), 0);
  EXPECT_EQ(vxNorm32(1), 30);
  EXPECT_EQ(vxNorm32(-1), 31);
  EXPECT_EQ(vxNorm32(INT32_MIN), 0);
  for (int bit = 0; bit < 31; ++bit) {
    EXPECT_EQ(vxNorm32(int32_t{1} << bit), 30 - bit);
    EXPECT_EQ(vxNorm32(-(int32_t{1} << bit) - 1), 30 - bit);
  }

  int32_t v = 0;
  EXPECT_EQ(Norm(&v, 15), 31);
  EXPECT_EQ(v, 0);
  for (int32_t q : {1, 8, 15, 24, 31})
    for (int64_t x = 1; x <= INT32_MAX; x = x * 3 + 1)
      for (int sign : {1, -1}) {
        int32_t value = static_cast<int32_t>(sign * x);
        const int32_t shifts = Norm(&value, q);
        const int64_t magnitude = std::llabs(int64_t{value});
        ASSERT_TRUE(magnitude >= (int64_t{1} << (q - 1)) && magnitude < (int64_t{1} << q)) << x << " q " << q;
        ASSERT_EQ(value < 0, sign < 0);
        // Norm rewrites its argument and returns the shift it used, negative for a right shift.
        // Comparing magnitudes means that bits lost to a right shift are truncated toward zero for
        // both signs.
        const int64_t expected = shifts >= 0 ? x << shifts : x >> -shifts;
        ASSERT_EQ(magnitude, expected) << x << " q " << q;
      }
  int32_t top = 1 << 15;
  // 2^15 lies just above the half-open range 2^14 to 2^15 for q 15, so it moves right by one.
  EXPECT_EQ(Norm(&top, 15), -1);
  EXPECT_EQ(top, 1 << 14);
}

}  // namespace
