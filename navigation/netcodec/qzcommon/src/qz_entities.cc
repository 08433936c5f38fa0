// Entity decoding of answer fields, in place, in one pass:
//   "&#" and 1 to 3 characters before ';': read as a decimal number; 1 to
//       255 becomes that byte (above 255 the entity stays as it is);
//   '&' and 1 to 9 characters before ';' naming an entry of t_WebElement
//       (first match): its replacement. A replacement is decoded again with
//       what follows it, so "&amp;lt;" gives "<" (the services' own texts
//       rely on it);
//   anything else stays.
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"

namespace {

constexpr size_t kNumericMaxDigits = 3;
constexpr size_t kNameMax = 9;
constexpr int kByteMax = 255;

// atoi of [begin, end): blanks, a sign, then digits.
int ReadNumber(const char* begin, const char* end) {
  const char* p = begin;
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  int value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  return negative ? -value : value;
}

// The ';' that ends an entity whose body starts at body and holds 1 to max
// characters; null when there is none.
const char* EntityEnd(const char* body, size_t max) {
  for (size_t i = 0; i <= max && body[i] != '\0'; ++i) {
    if (body[i] == ';') return i >= 1 ? body + i : nullptr;
  }
  return nullptr;
}

const char* Replacement(const char* name, size_t length) {
  for (int i = 0; i < QZ_ENTITY_COUNT; ++i) {
    if (std::strlen(t_WebElement[i]) == length && std::memcmp(t_WebElement[i], name, length) == 0) {
      return t_WebEleParse[i];
    }
  }
  return nullptr;
}

}  // namespace

extern "C" int T_WebElementParse(char* text) try {
  if (text == nullptr) return 0;
  const size_t size = std::strlen(text);
  size_t read = 0;
  size_t write = 0;
  while (read < size) {
    if (text[read] != '&') {
      text[write++] = text[read++];
      continue;
    }
    if (text[read + 1] == '#') {
      const char* end = EntityEnd(text + read + 2, kNumericMaxDigits);
      const int value = end != nullptr ? ReadNumber(text + read + 2, end) : 0;
      if (value > 0 && value <= kByteMax) {
        text[write++] = static_cast<char>(value);
        read = static_cast<size_t>(end - text) + 1;
      } else {
        text[write++] = text[read++];
        text[write++] = text[read++];
      }
      continue;
    }
    const char* end = EntityEnd(text + read + 1, kNameMax);
    const char* replacement =
        end != nullptr ? Replacement(text + read + 1, static_cast<size_t>(end - text) - read - 1) : nullptr;
    if (replacement == nullptr) {
      text[write++] = text[read++];
      continue;
    }
    read = static_cast<size_t>(end - text) + 1;
    const size_t length = std::strlen(replacement);
    if (length == 1 && replacement[0] == '&') {
      // Decoded again with what follows: the '&' goes back to the input.
      text[--read] = '&';
      continue;
    }
    std::memcpy(text + write, replacement, length);
    write += length;
  }
  text[write] = '\0';
  return static_cast<int>(size - write);
} EXPORT_GUARD(0)
