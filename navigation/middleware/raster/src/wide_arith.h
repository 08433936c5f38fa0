// a x b / c truncated toward zero, exact for operands that are differences
// of 32-bit coordinates (|a|, |b| and |c| below 2^34), whose product can
// pass 64 bits. The quotient saturates to 64 bits; c must not be 0.
// AddSaturated adds such a quotient to a coordinate.
#pragma once

#include <stdint.h>

#include <limits>

namespace midraster {

inline int64_t MulDivTrunc(int64_t a, int64_t b, int64_t c) {
  const bool negative = ((a < 0) != (b < 0)) != (c < 0);
  const uint64_t ua = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
  const uint64_t ub = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  const uint64_t uc = c < 0 ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
  constexpr uint64_t kLow32 = 0xFFFFFFFFu;
  // The 128-bit product as hi:lo from 32-bit halves.
  const uint64_t p00 = (ua & kLow32) * (ub & kLow32);
  const uint64_t p01 = (ua & kLow32) * (ub >> 32);
  const uint64_t p10 = (ua >> 32) * (ub & kLow32);
  const uint64_t p11 = (ua >> 32) * (ub >> 32);
  const uint64_t mid = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  const uint64_t lo = (p00 & kLow32) | (mid << 32);
  const uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t quotient = 0;
  if (hi >= uc) {
    // Never taken by the line clip: its factors stay within 2^32, so the
    // product stays below 2^64 (hi is 0), and its divisor is never 0.
    quotient = kMax;
  } else {
    uint64_t remainder = hi;  // below uc < 2^34 throughout
    for (int bit = 63; bit >= 0; --bit) {
      remainder = remainder << 1 | ((lo >> bit) & 1u);
      quotient <<= 1;
      if (remainder >= uc) {
        remainder -= uc;
        quotient |= 1u;
      }
    }
    if (quotient > kMax) quotient = kMax;
  }
  return negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
}

// a + b, saturated to 64 bits.
inline int64_t AddSaturated(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace midraster
