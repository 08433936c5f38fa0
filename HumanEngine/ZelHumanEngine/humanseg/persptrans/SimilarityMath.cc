/*
 * Float rounding and a square root built from casts, bit copies and plain arithmetic.
 */
#include "humanseg/persptrans/SimilarityMath.h"

#include <cstdint>
#include <cstring>

int Roundf(float v) noexcept {
  int t = static_cast<int>(v);
  if (v + 0.5f >= static_cast<float>(t + 1)) return static_cast<int>(v + 0.5f);
  return t;
}

float fastSqrt(float v) noexcept {
  int32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = 0x5f375a86 - (bits >> 1);
  float y;
  std::memcpy(&y, &bits, sizeof y);
  for (int i = 0; i < 3; ++i) y = y * (1.5f - 0.5f * v * y * y);
  // For v = 0 this gives about 2e-20, not exactly zero.
  return 1.0f / y;
}
