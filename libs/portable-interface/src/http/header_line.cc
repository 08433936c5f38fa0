// Splits one header line:
//   [ws] name [ws] ":" [ws] value
// ws = HT, VT, FF or SP; name = letters, digits, '-', '_'; the value starts
// at its first byte from '!' to '~', every byte of it lies from SP to '~',
// and it is trimmed of white space at both ends. A line that ends before its
// ':' is not malformed: it gives an empty name and value.
#include "http/byte_text.h"
#include "http/header_line.h"
#include "http/url_impl.h"
#include "pi/network/HttpLexer.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

bool IsLineSpace(unsigned char c) { return c == '\t' || c == '\v' || c == '\f' || c == ' '; }

}  // namespace

bool piFindHttpHeaderLineParts(const unsigned char* line, unsigned luSize, HttpHeaderLineParts* parts) {
  *parts = HttpHeaderLineParts{0, 0, 0, 0};
  unsigned pos = 0;
  while (pos < luSize && IsLineSpace(line[pos])) ++pos;
  const unsigned nameStart = pos;
  while (pos < luSize && piIsUrlNameChar(line[pos])) ++pos;
  const unsigned nameEnd = pos;
  while (pos < luSize && IsLineSpace(line[pos])) ++pos;
  if (pos == luSize) return true;
  if (line[pos] != ':' || nameEnd == nameStart) return false;
  ++pos;
  while (pos < luSize && IsLineSpace(line[pos])) ++pos;
  unsigned valueEnd = pos;
  for (unsigned i = pos; i < luSize; ++i) {
    if (line[i] < ' ' || line[i] > '~') return false;
    if (line[i] != ' ') valueEnd = i + 1;
  }
  *parts = HttpHeaderLineParts{nameStart, nameEnd, pos, valueEnd};
  return true;
}

bool piSplitHttpHeaderLine(const char* pData, unsigned luSize, cStringUTF8& name, cStringUTF8& value) {
  piAssert(pData != NULL, false);
  piAssert(luSize > 0, false);
  name.Clear();
  value.Clear();
  HttpHeaderLineParts parts;
  if (!piFindHttpHeaderLineParts(reinterpret_cast<const unsigned char*>(pData), luSize, &parts)) return false;
  if (parts.nameEnd == parts.nameStart) return true;
  name = piBytesToText(pData + parts.nameStart, parts.nameEnd - parts.nameStart);
  value = piBytesToText(pData + parts.valueStart, parts.valueEnd - parts.valueStart);
  return true;
}

}  // namespace nspi
