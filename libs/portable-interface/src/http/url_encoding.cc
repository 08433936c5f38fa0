// Percent coding of URL parts.
#include <string>

#include "http/byte_text.h"
#include "pi/network/Url.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

// Bytes above 127 match none of these ranges, so each byte of a multi-byte UTF-8 character is
// encoded by itself.
bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Each byte outside the unreserved set grows to three: a space, 0x20, becomes "%20" from its high
// half 2 and low half 0.
cStringUTF8 piUrlEncode(const char* bytes, unsigned length) {
  if (!bytes || length == 0) return cStringUTF8();
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length);
  for (unsigned i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return piBytesToText(out);
}

cStringUTF8 piUrlDecode(const char* pszValue, unsigned luSize) {
  piAssertInvalidArgument(pszValue != NULL, cStringUTF8());
  // Unlike in piUrlEncode, an empty input is an invalid argument here, so a caller with a possibly
  // empty value must check first.
  piAssertInvalidArgument(luSize > 0, cStringUTF8());
  const auto* bytes = reinterpret_cast<const unsigned char*>(pszValue);
  std::string out;
  out.reserve(luSize);
  for (unsigned i = 0; i < luSize; ++i) {
    // Both digits must lie inside the input. A '%' cut short or followed by a non-hex byte is kept
    // as it stands, so "%4" and "%zz" come out unchanged.
    if (bytes[i] == '%' && luSize - i > 2) {
      const int high = HexValue(bytes[i + 1]);
      const int low = HexValue(bytes[i + 2]);
      if (high >= 0 && low >= 0) {
        // "%2F" gives 2 * 16 + 15 = 47, a slash. Output is not scanned again, so "%2541" ends as
        // "%41".
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += static_cast<char>(bytes[i]);
  }
  return piBytesToText(out);
}

}  // namespace nspi
