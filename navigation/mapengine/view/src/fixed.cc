/*
 * Does arithmetic on numbers with 16 fraction bits, looks up trigonometric functions and square
 * roots in tables, and intersects straight lines in double. The tables are filled together on the
 * first call that needs one and are read-only afterwards. Sums, products and quotients are formed
 * in a wider type and saturate instead of wrapping. Cosine, sine and tangent turn the angle into
 * an index, the arctangent searches the tangent table in reverse, and the arcsine comes from the
 * arccosine. The line helpers share one convention: slope and intercept both near zero mean a
 * vertical line placed by verticalX.
 */
#include "view/fixed.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace view {
namespace {

// At this bound the scaled value plus the rounding half still fits 32 bits; larger values go
// straight to the limits.
constexpr double kFixedLimit = 32767.0;
// Half angle units per Fixed angle: an index step of the cosine and tangent
// tables is half a unit, 1 << 15 in Fixed.
constexpr int kHalfUnitShift = 15;
// Half an index step, so that the shift rounds to the nearest entry.
constexpr int32_t kHalfUnitRound = 1 << 14;
// The sine reads the cosine table 63.75 units on: a * 256 - this, >> 23.
constexpr uint32_t kSineOffset = 1069547520u;
constexpr int kSineShift = 23;
constexpr int kAcosBias = 65663;  // 1.0 + half a table step, so that -1.0 reads entry 0
constexpr int kAtanPositiveStart = 63;
constexpr int kAtanNegativeStart = 191;

struct Tables {
  std::array<int32_t, kCosineEntries> cosine;
  std::array<int32_t, kTangentEntries> tangent;
  std::array<int32_t, kArcCosineEntries> arcCosine;
  std::array<uint16_t, kSqrtEntries> sqrt;
  Tables() {
    for (int i = 0; i < kCosineEntries; ++i)
      cosine[size_t(i)] = static_cast<int32_t>(std::lround(std::cos(i * 2 * kPi / kCosineEntries) * kFixedOne));
    // The table spans half a turn, the tangent's period. Its middle entry is the pole, pinned to
    // kFixedMin.
    for (int i = 0; i < kTangentEntries; ++i) {
      tangent[size_t(i)] = i == kTangentEntries / 2
                               ? kFixedMin
                               : static_cast<int32_t>(std::lround(std::tan(i * kPi / kTangentEntries) * kFixedOne));
    }
    for (int i = 0; i < kArcCosineEntries; ++i) {
      const double radians = std::acos(std::fmax(-1.0, std::fmin(1.0, i / 256.0 - 1)));
      arcCosine[size_t(i)] = static_cast<int32_t>(std::lround(radians * kUnitsPerTurn / (2 * kPi) * kFixedOne));
    }
    // Entries have 12 fraction bits. Index 255, the highest FixedSqrt can read, gives about 65,412
    // and still fits 16 bits.
    for (int i = 0; i < kSqrtEntries; ++i)
      sqrt[size_t(i)] = static_cast<uint16_t>(std::sqrt(i + 1.0 / 32) * 4096);
  }
};

const Tables& TheTables() {
  // A function-local static is built once, even with several threads calling, and the table
  // pointers handed out stay valid while the program runs.
  static const Tables tables;
  return tables;
}

Fixed Saturate(double x) {
  if (x > kFixedMax) return kFixedMax;
  if (x < kFixedMin) return kFixedMin;
  return static_cast<Fixed>(x);
}
}  // namespace

const int32_t* CosineTable() { return TheTables().cosine.data(); }
const int32_t* TangentTable() { return TheTables().tangent.data(); }
const int32_t* ArcCosineTable() { return TheTables().arcCosine.data(); }
const uint16_t* SqrtTable() { return TheTables().sqrt.data(); }

Fixed FixedFromDouble(double x) {
  if (std::isnan(x)) return 0;
  if (x > kFixedLimit) return kFixedMax;
  if (x < -kFixedLimit) return kFixedMin;
  // The cast cuts towards zero, so the signed half makes ties round away from zero.
  return static_cast<Fixed>(x * kFixedOne + (x < 0 ? -0.5 : 0.5));
}
double FixedToDouble(Fixed x) { return x / double(kFixedOne); }
Fixed FixedFromInt(int32_t x) { return Saturate(double(x) * kFixedOne); }
// Adding the top fraction bit sends ties upwards: 2.5 gives 3 and -1.5 gives -1.
int32_t FixedRound(Fixed x) { return (x >> 16) + ((x >> 15) & 1); }

Fixed FixedAdd(Fixed a, Fixed b) {
  const int64_t sum = int64_t(a) + b;
  return Saturate(double(sum));
}
Fixed FixedSub(Fixed a, Fixed b) {
  const int64_t difference = int64_t(a) - b;
  return Saturate(double(difference));
}
Fixed FixedMul(Fixed a, Fixed b) { return FixedFromDouble(FixedToDouble(a) * FixedToDouble(b)); }
Fixed FixedDiv(Fixed a, Fixed b) {
  // Division by zero saturates by the sign of a, and 0 / 0 gives kFixedMax.
  if (b == 0) return a < 0 ? kFixedMin : kFixedMax;
  return FixedFromDouble(FixedToDouble(a) / FixedToDouble(b));
}
Fixed FixedHypot(Fixed a, Fixed b) {
  const double x = FixedToDouble(a), y = FixedToDouble(b);
  return FixedFromDouble(std::sqrt(x * x + y * y));
}

Fixed FixedSqrt(Fixed x) {
  if (x == 0) return 0;
  const uint16_t* table = SqrtTable();
  const uint32_t scaled = static_cast<uint32_t>(x) / 64;
  int shift = 0;
  while (shift < 32 && static_cast<int32_t>(scaled << shift) >= 0) ++shift;
  // A raw value below 64 is its own index: the root times 4096, shifted down by 4, is already in
  // Fixed scale.
  if (shift == 32 || scaled == 0) return table[static_cast<uint32_t>(x) & 0xFF] >> 4;
  // The shift must be even so that half of it can be undone after the root. For 4.0, raw 262144, a
  // is 12 and the index 64; the entry 32775 << 6 >> 4 gives 131100, about 2.0004.
  int a = (32 - shift) & ~1;
  const uint32_t index = static_cast<uint32_t>(x) >> (a >= 32 ? 31 : a);
  return static_cast<Fixed>((uint32_t(table[index & 0xFF]) << (a / 2)) >> 4);
}

Fixed FixedCos(Fixed angle) {
  // The 64-bit sum keeps the rounding from overflowing, and the mask wraps negative angles and
  // whole turns.
  const int64_t index = (int64_t(angle) + kHalfUnitRound) >> kHalfUnitShift;
  return CosineTable()[size_t(index & (kCosineEntries - 1))];
}
Fixed FixedSin(Fixed angle) {
  // Multiplying by 256 lets unsigned overflow discard whole turns. The offset is a quarter turn
  // less half an index step, which rounds to nearest: angle 0 reads entry 384, the cosine of three
  // quarters of a turn, which is 0.
  const uint32_t shifted = static_cast<uint32_t>(angle) * 256u - kSineOffset;
  return CosineTable()[shifted >> kSineShift];
}
Fixed FixedTan(Fixed angle) {
  const int64_t index = (int64_t(angle) + kHalfUnitRound) >> kHalfUnitShift;
  return TangentTable()[size_t(index & (kTangentEntries - 1))];
}

Fixed FixedAtan(Fixed ratio) {
  const int32_t* table = TangentTable();
  // Bisection over one half of the table: the first quadrant's rising
  // values for ratios from 0, the second's (negative, rising) otherwise.
  const bool negative = ratio < 0;
  // The negative half starts one past the middle to skip the pole's entry.
  int low = negative ? kTangentEntries / 2 + 1 : 0;
  int high = negative ? kTangentEntries - 1 : kTangentEntries / 2 - 1;
  int probe = negative ? kAtanNegativeStart : kAtanPositiveStart;
  while (low < high) {
    if (table[probe] < ratio) {
      low = probe + 1;
    } else {
      high = probe;
    }
    probe = (low + high) / 2;
  }
  // The search ends on the first entry not below the ratio, or on the last one of its half. A
  // ratio of 1.0 stops at entry 64, which is 32 units or 45 degrees.
  const Fixed halfUnits = static_cast<Fixed>(probe) << kHalfUnitShift;
  return negative ? halfUnits - (kUnitsPerTurn / 2) * kFixedOne : halfUnits;
}

Fixed FixedAcos(Fixed x) {
  if (x < -kFixedOne || x > kFixedOne) return 0;
  // An input of 1.0 gives (65536 + 65663) >> 8 = 512, the entry for angle 0.
  return ArcCosineTable()[(x + kAcosBias) >> 8];
}
Fixed FixedAsin(Fixed x) {
  // Tested here as well, because FixedAcos's 0 for a bad input would otherwise turn into a quarter
  // turn.
  if (x < -kFixedOne || x > kFixedOne) return 0;
  return kUnitsPerQuarter * kFixedOne - FixedAcos(x);
}

Fixed AngleFromDegrees(double degrees) { return FixedFromDouble(degrees * kUnitsPerTurn / 360.0); }

Line LineThrough(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Comparing y first gives two equal points a horizontal line, so dx below is not zero.
  if (y0 == y1) return {0, double(y0), 0};
  if (x0 == x1) return {0, 0, double(x0)};
  const double dx = double(x1) - x0;
  return {(double(y1) - y0) / dx, (double(y0) * x1 - double(y1) * x0) / dx, 0};
}

bool IsVertical(const Line& line) { return std::fabs(line.slope) < kTiny && std::fabs(line.intercept) < kTiny; }

bool IntersectLines(const Line& a, const Line& b, int32_t* x, int32_t* y) {
  // Clamped before the cast, since converting an out-of-range double to an integer is undefined.
  auto truncated = [](double v) { return static_cast<int32_t>(std::fmax(-2147483647.0, std::fmin(2147483647.0, v))); };
  if (IsVertical(a)) {
    *x = truncated(a.verticalX);
    *y = truncated(b.slope * a.verticalX + b.intercept);
    return true;
  }
  if (IsVertical(b)) {
    *x = truncated(b.verticalX);
    *y = truncated(a.slope * b.verticalX + a.intercept);
    return true;
  }
  const double d = b.slope - a.slope;
  // Parallel lines leave x and y untouched, and Crossing relies on that for its fallback.
  if (d == 0) return false;
  *x = truncated((a.intercept - b.intercept) / d);
  *y = truncated((b.slope * a.intercept - a.slope * b.intercept) / d);
  return true;
}

}  // namespace view
