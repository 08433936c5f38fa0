// The line lexer. Runs of bytes without a LF are appended in one piece; a
// line is complete at a LF that follows a CR.
#include <string.h>

#include "pi/network/HttpLexer.h"
#include "pi/required/Diagnostics.h"

namespace nspi {

cHttpLexer::cHttpLexer() : mbStop(false), mbOverflow(false), mpCallback(nullptr) {}

void cHttpLexer::Clear() {
  mbStop = false;
  mbOverflow = false;
  mLine.clear();
}

unsigned cHttpLexer::Feed(const char* pData, unsigned luSize) {
  piAssert(pData != NULL, 0);
  piAssert(luSize > 0, 0);
  unsigned pos = 0;
  while (pos < luSize && !mbStop) {
    const char* lf = static_cast<const char*>(memchr(pData + pos, '\n', luSize - pos));
    const unsigned run = (lf ? static_cast<unsigned>(lf - pData) : luSize) - pos;
    if (run > kHttpMaxLineLength - mLine.size()) {
      pos += static_cast<unsigned>(kHttpMaxLineLength - mLine.size()) + 1;
      mbOverflow = true;
      mbStop = true;
      return pos;
    }
    mLine.append(pData + pos, run);
    pos += run;
    if (!lf) break;
    ++pos;  // the LF
    if (!mLine.empty() && mLine.back() == '\r') {
      if (mpCallback) mpCallback->OnHttpLexerGetLine(this, mLine.data(), static_cast<unsigned>(mLine.size() - 1));
      if (mbStop) return pos;
      mLine.clear();
    } else if (mLine.size() == kHttpMaxLineLength) {
      mbOverflow = true;
      mbStop = true;
      return pos;
    } else {
      mLine += '\n';
    }
  }
  return luSize;
}

}  // namespace nspi
