// Numbers of answer fields, read as the services' own readers read them.
#include <cstdint>

#include "guidenet/qz_common.h"

extern "C" {

// Fraction digits weigh 0.1, 0.01, ... computed in single precision, and
// each digit x weight is formed in single precision before it is added.
double Myatof(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  const bool negative = *p == '-';
  if (negative) ++p;
  double value = 0;
  bool fraction = false;
  float weight = 1.0f;
  for (;; ++p) {
    if (*p == '.') {
      fraction = true;
      continue;
    }
    if (*p < '0' || *p > '9') break;
    const int digit = *p - '0';
    if (!fraction) {
      value = value * 10 + digit;
    } else {
      weight *= 0.1f;
      value += static_cast<double>(static_cast<float>(digit) * weight);
    }
  }
  return negative ? -value : value;
}

int32_t Myatol(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint32_t value = 0;  // wraps like the 32-bit reader it replaces, without overflow
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // extern "C"
