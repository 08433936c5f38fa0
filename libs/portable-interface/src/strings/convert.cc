/*
 * Converts text between UTF-8 and UTF-16 through StringOps, whose ConvertFrom yields an empty
 * string for null or zero-length input, and renders raw bytes as two hex digits each.
 */
#include <stdio.h>

#include "strings/string_ops.h"

namespace nspi {

cStringUTF16 piUTF8ToUTF16(const char* pszValue, unsigned luSize) {
  return StringOps<cStringUTF16>::ConvertFrom<cStringUTF8>(pszValue, luSize);
}

cStringUTF8 piUTF16ToUTF8(const unsigned short* pszValue, unsigned luSize) {
  return StringOps<cStringUTF8>::ConvertFrom<cStringUTF16>(pszValue, luSize);
}

cStringUTF8 piBinToHexStringUTF8(const void* pData, unsigned luSize, bool upper) {
  piAssert(pData != NULL, cStringUTF8());
  piAssert(luSize > 0, cStringUTF8());
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  const auto* bytes = static_cast<const unsigned char*>(pData);
  cStringUTF8 out;
  out.AdjustCapacity(luSize * 2);
  for (unsigned i = 0; i < luSize; ++i) {
    // The high four bits go first, so byte 0x3A gives '3' then 'a', or 'A' with upper.
    out.AppendChar(static_cast<unsigned>(digits[bytes[i] >> 4]));
    out.AppendChar(static_cast<unsigned>(digits[bytes[i] & 0x0F]));
  }
  return out;
}

bool piIsStringEmpty(const char* text) { return !text || text[0] == '\0'; }

}  // namespace nspi
