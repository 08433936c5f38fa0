#include <bytes/bytes.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "pi/required/System.h"

namespace nspi {
namespace {

// Copies the first `length` bytes of `text` into `buffer` and terminates
// them; false for a null text or a length outside 1..127.
bool CopyNumberText(const char* text, unsigned length, char (&buffer)[kMaxNumberTextLength + 1]) {
  if (!text || length == 0 || length > kMaxNumberTextLength) return false;
  bytes::Reader reader(text, length);
  if (!reader.copy(buffer, length)) return false;
  buffer[length] = '\0';
  return true;
}

}  // namespace

int piStrToInt32(const char* text, unsigned length, int base) {
  char buffer[kMaxNumberTextLength + 1];
  if (!CopyNumberText(text, length, buffer)) return 0;
  const long long value = strtoll(buffer, nullptr, base);
  if (value > INT32_MAX) {
    errno = ERANGE;
    return INT32_MAX;
  }
  if (value < INT32_MIN) {
    errno = ERANGE;
    return INT32_MIN;
  }
  return static_cast<int>(value);
}

int64_t piStrToInt64(const char* text, unsigned length, int base) {
  char buffer[kMaxNumberTextLength + 1];
  if (!CopyNumberText(text, length, buffer)) return 0;
  return static_cast<int64_t>(strtoll(buffer, nullptr, base));
}

}  // namespace nspi
