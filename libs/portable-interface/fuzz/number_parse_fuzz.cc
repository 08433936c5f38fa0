// Outside text into the bounded number parsers. The first byte picks the
// base (0 or 2 to 36), the rest is the text with its length; lengths past
// 127 must give 0, and within it the 32-bit result must be the 64-bit one
// saturated to 32 bits.
#include <cstdint>
#include <cstdlib>

#include "pi/required/System.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 512) return 0;
  const int bases[] = {0, 2, 8, 10, 16, 36};
  const int base = data[0] < 6 ? bases[data[0]] : 2 + data[0] % 35;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const unsigned length = static_cast<unsigned>(size - 1);
  const int32_t narrow = nspi::piStrToInt32(text, length, base);
  const int64_t wide = nspi::piStrToInt64(text, length, base);
  if (length == 0 || length > nspi::kMaxNumberTextLength) {
    if (narrow != 0 || wide != 0) std::abort();
    return 0;
  }
  const int64_t saturated = wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : wide;
  if (narrow != saturated) std::abort();
  return 0;
}
