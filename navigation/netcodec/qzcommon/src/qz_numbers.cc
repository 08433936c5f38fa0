// Numbers of answer fields, read as the services' own readers read them.
#include <cstdint>

#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_decimal.h"

extern "C" {

// Fraction weights in single precision, as the services' reader has them.
double Myatof(const char* text) try { return qz::ReadDecimal<float>(text); } EXPORT_GUARD(0.0)

int32_t Myatol(const char* text) try {
  if (text == nullptr) return 0;
  const char* p = text;
  const bool negative = qz::SkipBlanksAndMinus(&p);
  uint32_t value = 0;  // wraps like the 32-bit reader it replaces, without overflow
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
} EXPORT_GUARD(0)

}  // extern "C"
