// The chunked transfer coding, read one byte at a time except for chunk
// data, which goes to the callback in as large pieces as the call holds:
//   chunk      = hex-size CR LF data CR LF
//   last-chunk = "0"... CR LF, then CR LF
// A size is kept as its value while its digits arrive; one that does not fit
// 63 bits is malformed framing, like an extension, white space or a trailer.
#include <stdint.h>

#include "pi/network/HttpLexer.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

cHttpChunkDecoder::cHttpChunkDecoder()
    : mpCallback(nullptr), mSize(0), mluSizeDigits(0), mRemaining(0), mdState(eHttpChunk_Size) {}

void cHttpChunkDecoder::Reset() {
  mSize = 0;
  mluSizeDigits = 0;
  mRemaining = 0;
  mdState = eHttpChunk_Size;
}

void cHttpChunkDecoder::UpdateState(int state) {
  mdState = state;
  if (mpCallback) mpCallback->OnHttpChunkDecoderStateChange(state);
}

bool cHttpChunkDecoder::TakeSizeByte(char c) {
  const int digit = HexValue(c);
  if (digit >= 0) {
    if (mSize > (INT64_MAX >> 4)) return false;
    mSize = mSize * 16 + digit;
    ++mluSizeDigits;
    return true;
  }
  if (c != '\r' || mluSizeDigits == 0) return false;
  mRemaining = mSize;
  mSize = 0;
  mluSizeDigits = 0;
  mdState = eHttpChunk_SizeLF;
  return true;
}

unsigned cHttpChunkDecoder::Feed(const char* pData, unsigned luSize) {
  piAssert(pData != NULL, 0);
  unsigned pos = 0;
  while (pos < luSize) {
    if (mdState == eHttpChunk_Data && mRemaining > 0) {
      // Chunk data goes on untouched: its bytes are the caller's to read.
      const unsigned left = luSize - pos;
      const unsigned piece = mRemaining < left ? static_cast<unsigned>(mRemaining) : left;
      mRemaining -= piece;
      if (mpCallback) mpCallback->OnHttpDecodeChunk(this, pData + pos, piece);
      pos += piece;
      continue;
    }
    const char c = pData[pos];
    bool fits = true;
    switch (mdState) {
      case eHttpChunk_Size:
        fits = TakeSizeByte(c);
        break;
      case eHttpChunk_SizeLF:
        fits = c == '\n';
        mdState = mRemaining > 0 ? eHttpChunk_Data : eHttpChunk_LastCR;
        break;
      case eHttpChunk_Data:
        fits = c == '\r';
        mdState = eHttpChunk_DataLF;
        break;
      case eHttpChunk_DataLF:
        fits = c == '\n';
        mdState = eHttpChunk_Size;
        break;
      case eHttpChunk_LastCR:
        fits = c == '\r';
        mdState = eHttpChunk_LastLF;
        break;
      case eHttpChunk_LastLF:
        if (c != '\n') {
          fits = false;
          break;
        }
        UpdateState(eHttpChunk_Done);
        return pos + 1;
      default:
        fits = false;
        break;
    }
    if (!fits) {
      UpdateState(eHttpChunk_Error);
      return pos + 1;
    }
    ++pos;
  }
  return luSize;
}

}  // namespace nspi
