// Multiplication, exponential, roots, reciprocal, division, cosine and
// logarithm on the constant tables.
#include <cstdint>
#include <initializer_list>

#include "exportguard/export_guard.h"
#include "fixed_tables.h"
#include "voxprint/fixedpoint.h"

namespace {

constexpr int32_t kTableMax32 = INT32_MAX;
constexpr int kExpSteps = 5;  // the integer table covers e^-5 ... e^5

int32_t WrapTo32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// v * 2^shift for positive shifts (saturated), v / 2^-shift otherwise.
int32_t ScaleSaturated(int64_t v, int32_t shift) {
  if (shift > 0) {
    if (shift >= 32 || v > (int64_t{kTableMax32} >> shift)) return kTableMax32;
    return static_cast<int32_t>(v << shift);
  }
  return -shift >= 63 ? 0 : static_cast<int32_t>(v >> -shift);
}

// v = hi * 2^16 + 2 * lo with lo in [0, 32767]. The high half is the signed
// one: taking it unsigned, as for a positive v, puts 2^31 into lo when v is
// negative.
void SplitQ31(int32_t v, int32_t* hi, int32_t* lo) {
  *hi = v >> 16;
  *lo = (v >> 1) - *hi * 32768;
}

}  // namespace

int32_t LMul_Q13(int32_t a, int32_t b) try {
  const uint32_t ma = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
  const uint32_t mb = b < 0 ? 0u - static_cast<uint32_t>(b) : static_cast<uint32_t>(b);
  const uint32_t ah = ma >> 16, al = ma & 0xFFFF, bh = mb >> 16, bl = mb & 0xFFFF;
  // The halves of the 64-bit product, shifted by 13, without a 64-bit product.
  const uint32_t magnitude = ((ah * bl) << 3) + ((al * bl) >> 13) + ((al * bh) << 3) + ((ah * bh) << 19);
  return static_cast<int32_t>((a < 0) != (b < 0) ? 0u - magnitude : magnitude);
} EXPORT_GUARD(0)

int32_t CalcExp(int32_t q, int32_t x) try {
  q = q < 0 ? 0 : (q > 16 ? 16 : q);
  if (x == INT32_MIN) return 1;  // its negation would wrap to a huge exponent
  const int32_t negated = WrapTo32(-int64_t{x});
  const int32_t k = -(negated >> q);
  if (k < -kExpSteps) return 1;
  if (k > kExpSteps) return kTableMax32;
  const uint32_t f = (static_cast<uint32_t>(negated) << (16 - q)) & 0xFFFF;  // fraction in Q16
  const uint32_t i = f >> 8, r = f & 0xFF;
  uint32_t m = kVxExpFraction[i];
  if (q >= 9) m = (kVxExpFraction[i + 1] * r + kVxExpFraction[i] * (256 - r)) >> 8;
  const uint32_t e = kVxExpInteger[k + kExpSteps];
  if (k == 0) return static_cast<int32_t>(m >> (16 - q));
  if (k < 0) return static_cast<int32_t>((uint64_t{m} * e + 32767) >> (32 - q));  // q = 0: a shift by 32
  return static_cast<int32_t>((((m * (e & 0xFFFF) + 32767) >> 16) + m * (e >> 16)) >> (16 - q));
} EXPORT_GUARD(0)

int32_t CalcSqrt(uint32_t x) try {
  // x + 1 must not wrap to 0: the top input is answered as its neighbour.
  uint32_t y = x == UINT32_MAX ? x : x + 1;
  int s = 0;
  if (y < (1u << 16)) y <<= 16, s = 8;
  if (y < (1u << 24)) y <<= 8, s += 4;
  if (y < (1u << 28)) y <<= 4, s += 2;
  if (y < (1u << 30)) y <<= 2, s += 1;
  const uint32_t i = (y + 0xC01FFFFFu) >> 22;  // round((y - 2^30) / 2^22), halves down
  return (int32_t{g_s16Table_FB_sqrt[i]} << 15) >> s;
} EXPORT_GUARD(0)

int32_t TableSqrt(int32_t x, int32_t q) try {
  if (x < 0) return -1;
  if (x == 0) return 0;
  uint32_t v = static_cast<uint32_t>(x);
  int64_t e = 31 - int64_t{q};
  if (v <= 0x3FFFFFFF) {
    while (!(v & (1u << 29))) v <<= 1, --e;
    if (e & 1) v <<= 1, --e;
  }
  if ((v & (1u << 30)) && (e & 1)) v >>= 1, ++e;
  const uint32_t i = (v >> 21) - 256;
  const uint32_t f = (v >> 11) & 0x3FF;
  const int64_t root = kVxSqrtBase[i] + ((int64_t{kVxSqrtSlope[i]} * f) >> 12);
  const int64_t half = e / 2;
  return ScaleSaturated(root, static_cast<int32_t>(half < -64 ? -64 : (half > 64 ? 64 : half)));
} EXPORT_GUARD(0)

int32_t TableReciprocal(int32_t x, int32_t q) try {
  constexpr int32_t kLargest = (1 << 24) - 1;
  if (x < 1) return kTableMax32;
  uint32_t v = static_cast<uint32_t>(x > kLargest ? kLargest : x);
  int64_t e = 24 - int64_t{q};
  while (!(v & (1u << 23))) v <<= 1, --e;
  const uint32_t i = (v << 9) >> 24;
  const uint32_t y0 = static_cast<uint32_t>(kVxReciprocalSeed[i]) >> 12;  // Q13
  const uint32_t c = ((1u << 25) - (v >> 12) * y0) >> 12;
  const int64_t y1 = int64_t{y0} * c;  // one Newton-Raphson step, Q25
  return ScaleSaturated(y1, static_cast<int32_t>(e > 64 ? -64 : (e < -64 ? 64 : -e)));
} EXPORT_GUARD(0)

int32_t vxDiv32(int32_t num, int16_t hi, int16_t lo) try {
  const int32_t approx = hi > 16384 ? static_cast<int16_t>((1 << 29) / hi) : 32767;
  const int32_t t = WrapTo32(int64_t{0x7FFFFFFF} - 2 * int64_t{hi} * approx - 2 * ((2 * int64_t{lo} * approx) >> 16));
  const int16_t th = static_cast<int16_t>(static_cast<uint32_t>(t) >> 16);
  const int16_t tl = static_cast<int16_t>((t >> 1) - (int32_t{th} * 32768));
  const int32_t y = WrapTo32(2 * (int64_t{approx} * th + ((2 * int64_t{approx} * tl) >> 16)));
  int32_t yh = 0, yl = 0, nh = 0, nl = 0;
  SplitQ31(y, &yh, &yl);
  SplitQ31(num, &nh, &nl);
  return WrapTo32(8 * (int64_t{nh} * yh + ((2 * int64_t{nl} * yh) >> 16) + ((2 * int64_t{nh} * yl) >> 16)));
} EXPORT_GUARD(0)

int16_t vxCos(uint16_t phase) try {
  int32_t r = phase & 0x7F;
  int32_t i = phase >> 7;
  if (phase & 0x8000) r = 128 - r, i = 511 - i;  // the second half mirrors the first
  const int64_t blend = int64_t{vxCosTable[i]} * (128 - r) + int64_t{vxCosTable[i + 1]} * r;
  return static_cast<int16_t>(WrapTo32((blend * 512) >> 16));
} EXPORT_GUARD(0)

int32_t vxLn(uint32_t x, int16_t q) try {
  if (x == 0) x = 1;
  int32_t s = 0;
  for (int step : {16, 8, 4, 2, 1})
    if (x < (1u << (32 - step))) x <<= step, s += step;
  const uint32_t i = (x - 0x80000000u) >> 21;
  const int64_t result = (int64_t{vxLnTable[i]} << 7) + (31 - (int64_t{q} + s)) * kVxLn2Q22;
  if (result > kTableMax32) return kTableMax32;
  if (result < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(result);
} EXPORT_GUARD(0)
