// Position codes: 14 characters, three groups of four base-24 digits joined by
// '-' ('0'-'9', 'A'-'N'); six digits of x, then six of y, most significant
// first. Decoding reads characters 1-7 as x and 8-14 as y, skipping
// separators (value 24: 'O', 'o' or any character that is neither a digit nor
// a letter).
#include <cctype>
#include <cstdint>
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"

namespace {
constexpr int kBase = 24;
constexpr int kSeparatorValue = 24;
constexpr size_t kCodeLength = 14;
constexpr size_t kHalfLength = 7;
constexpr int kDigitsPerHalf = 6;
constexpr int32_t kMaxX = 179999999;
constexpr int32_t kMaxY = 89999999;

int CharValue(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return c - '0';
  if (std::isalpha(u)) return std::toupper(u) - 'A' + 10;
  return kSeparatorValue;
}

// One half of a code; false when the number leaves the coordinate range.
bool DecodeHalf(const char* half, int32_t* out, int* separators) {
  int64_t number = 0;
  for (size_t i = 0; i < kHalfLength; ++i) {
    int v = CharValue(half[i]);
    if (v == kSeparatorValue) {
      ++*separators;
      continue;
    }
    number += v;
    if (i + 1 < kHalfLength) number *= kBase;
    if (number > INT32_MAX) return false;
  }
  *out = static_cast<int32_t>(number);
  return true;
}

// The base-24 digits of v, most significant first; their count.
int Digits(int32_t v, char* out) {
  static constexpr char kDigitChars[] = "0123456789ABCDEFGHIJKLMN";
  char reversed[kDigitsPerHalf + 1];
  int n = 0;
  while (v > 0 && n <= kDigitsPerHalf) {
    reversed[n++] = kDigitChars[v % kBase];
    v /= kBase;
  }
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}
}  // namespace

int MEK_SPCodeToWorld(int32_t* x, int32_t* y, const char* code) try {
  constexpr int kMaxFirstHalfSeparators = 1, kMaxSeparators = 2;
  if (x == nullptr || y == nullptr || code == nullptr || std::strlen(code) != kCodeLength) return 0;
  int firstSeparators = 0, allSeparators = 0;
  int32_t dx = 0, dy = 0;
  if (!DecodeHalf(code, &dx, &firstSeparators)) return 0;
  allSeparators = firstSeparators;
  if (!DecodeHalf(code + kHalfLength, &dy, &allSeparators)) return 0;
  if (firstSeparators > kMaxFirstHalfSeparators || allSeparators > kMaxSeparators) return 0;
  *x = dx;
  *y = dy;
  return 1;
} EXPORT_GUARD(0)

int MEK_WorldToSPCode(int32_t x, int32_t y, char* code) try {
  constexpr int kGroup = 4;
  if (code == nullptr || x < 1 || x > kMaxX || y < 1 || y > kMaxY) return 0;
  char digits[2 * kDigitsPerHalf + 2];
  int nx = Digits(x, digits);
  if (nx != kDigitsPerHalf) return 0;
  if (Digits(y, digits + nx) != kDigitsPerHalf) return 0;
  size_t out = 0;
  for (int i = 0; i < 2 * kDigitsPerHalf; ++i) {
    if (i > 0 && i % kGroup == 0) code[out++] = '-';
    code[out++] = digits[i];
  }
  return static_cast<int>(out);
} EXPORT_GUARD(0)

int MEK_WGSToQZ(int direction, int32_t* ax, int32_t* ay, int32_t* bx, int32_t* by) try {
  constexpr double kUnitsPerArcSecond = 1024.0;
  constexpr double kArcSecondsPerDegree = 3600.0;
  constexpr double kMicroDegrees = 1000000.0;
  if (ax == nullptr || ay == nullptr || bx == nullptr || by == nullptr) return 0;
  if (direction == 0) {
    *bx = clamp::Truncate<int32_t>(*ax / kUnitsPerArcSecond / kArcSecondsPerDegree * kMicroDegrees);
    *by = clamp::Truncate<int32_t>(*ay / kUnitsPerArcSecond / kArcSecondsPerDegree * kMicroDegrees);
  } else if (direction == 1) {
    *ax = clamp::Truncate<int32_t>(*bx / kMicroDegrees * kArcSecondsPerDegree * kUnitsPerArcSecond);
    *ay = clamp::Truncate<int32_t>(*by / kMicroDegrees * kArcSecondsPerDegree * kUnitsPerArcSecond);
  }
  return 0;
} EXPORT_GUARD(0)
