// Saturating 16- and 32-bit operators and normalisation counts.
#include <cstdint>

#include "exportguard/export_guard.h"
#include "voxprint/fixedpoint.h"

namespace {

constexpr int32_t kMax32 = INT32_MAX;
constexpr int32_t kMin32 = INT32_MIN;

// Keeps the low 32 bits, so callers can spot an overflow by the sign of the wrapped result.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace

int16_t vxSat16Flag(int32_t* overflow, int32_t value) try {
  if (value > INT16_MAX || value < INT16_MIN) {
    // The flag is only ever set here, so it stays raised over a run of calls until the caller
    // clears it.
    if (overflow) *overflow = -1;
    return value > 0 ? INT16_MAX : INT16_MIN;
  }
  return static_cast<int16_t>(value);
} EXPORT_GUARD(0)

int16_t vxSat16(int32_t value) try { return vxSat16Flag(nullptr, value); } EXPORT_GUARD(0)

int32_t vxOverflowSat(int32_t state[2], int32_t value) try {
  if (state && state[0] != 0) {
    state[0] = state[1] = 0;
    return kMax32;
  }
  return value;
} EXPORT_GUARD(0)

int32_t vxAddSat32(int32_t a, int32_t b) try {
  const int32_t sum = Wrap(int64_t{a} + b);
  // A sum can overflow only when both operands share a sign: INT32_MAX + 1 wraps to a negative
  // value and answers kMax32.
  if ((a < 0) == (b < 0) && (sum < 0) != (a < 0)) return a < 0 ? kMin32 : kMax32;
  return sum;
} EXPORT_GUARD(0)

int32_t vxSubSat32(int32_t a, int32_t b) try {
  const int32_t difference = Wrap(int64_t{a} - b);
  // Here only operands of opposite sign can overflow: 0 - INT32_MIN wraps negative and answers
  // kMax32.
  if ((a < 0) != (b < 0) && (difference < 0) != (a < 0)) return a < 0 ? kMin32 : kMax32;
  return difference;
} EXPORT_GUARD(0)

int16_t vxShlSat16(int16_t x, int32_t n) try {
  if (n >= 0 && n <= 14) {
    const int32_t shifted = x * (1 << n);
    if (shifted >= INT16_MIN && shifted <= INT16_MAX) return static_cast<int16_t>(shifted);
  }
  // Zero stays zero even for an n out of range.
  if (x == 0) return 0;
  return x > 0 ? INT16_MAX : INT16_MIN;
} EXPORT_GUARD(0)

int32_t vxShlSat32(int32_t x, uint16_t n) try {
  // A nonzero x saturates within 32 rounds, so a large n costs no more.
  for (uint16_t i = 0; i < n && x != 0; ++i) {
    if (x > 0x3FFFFFFF) return kMax32;
    if (x < -0x40000000) return kMin32;
    x *= 2;
  }
  return x;
} EXPORT_GUARD(0)

int16_t vxNorm16(int16_t x) try {
  if (x == 0) return 0;
  // ~(-1) is 0, which the loop below would shift forever.
  if (x == -1) return 15;
  // The complement lets negatives reach the full range: -16384 becomes 16383 and counts one shift,
  // to -32768.
  int32_t v = x < 0 ? ~x : x;
  int16_t shifts = 0;
  for (; v <= 0x3FFF; v <<= 1) ++shifts;
  return shifts;
} EXPORT_GUARD(0)

int16_t vxNorm32(int32_t x) try {
  if (x == 0) return 0;
  if (x == -1) return 31;
  uint32_t v = static_cast<uint32_t>(x < 0 ? ~x : x);
  int16_t shifts = 0;
  for (; v <= 0x3FFFFFFF; v <<= 1) ++shifts;
  return shifts;
} EXPORT_GUARD(0)

int32_t Norm(int32_t* value, int32_t q) try {
  if (!value) return 0;
  if (*value == 0) return 31;
  q = q < 1 ? 1 : (q > 31 ? 31 : q);
  const uint64_t limit = uint64_t{1} << q;
  const bool negative = *value < 0;
  // In 64 bits the magnitude of INT32_MIN, 2^31, fits.
  uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(int64_t{*value}) : uint64_t(*value);
  int32_t shifts = 0;
  if (magnitude < limit) {
    while (shifts < 31 && (magnitude << 1) < limit) {
      magnitude <<= 1;
      ++shifts;
    }
  } else {
    // Shifting the magnitude truncates towards zero: -100 with q = 4 goes 50, 25, 12, stores -12
    // and answers -3.
    while (shifts > -31 && magnitude >= limit) {
      magnitude >>= 1;
      --shifts;
    }
  }
  const int64_t stored = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  *value = stored > kMax32 ? kMax32 : static_cast<int32_t>(stored);
  return shifts;
} EXPORT_GUARD(0)
