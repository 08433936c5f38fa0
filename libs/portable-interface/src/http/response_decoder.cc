// The response decoder. Status line:
//   version ws+ code [ws+ reason]
// version = four letters "/" digits ["." digits]; code = one to three digits,
// kept only when white space follows it; reason = bytes from SP to '~',
// trimmed. An empty status line is accepted with nothing stored; a line cut
// short keeps what it stored, anything that does not fit is an error.
//
// The body, decided once the header block has ended:
//   none          HEAD, 1xx, 204, 304
//   chunked       Transfer-Encoding "chunked" (no other coding; never beside
//                 a Content-Length)
//   206           last - first + 1 bytes of its Content-Range
//   Content-Length  that many bytes (digits only; repeats must agree)
//   otherwise     everything up to the end of the stream (Finish)
#include <stdint.h>
#include <stdlib.h>
#include <strings.h>

#include <new>

#include "http/byte_text.h"
#include "http/head_decoder.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

// Decodes an HTTP response fed in pieces of any size. Feed gives bytes to the inherited head
// parsing until the state reaches Body, then passes the rest of the same buffer to FeedBody.
// EndHeaders settles how the body is framed, leaving its choice in mbChunked, mbUntilClose and
// mRemaining for FeedBody and Finish to act on. State changes and body bytes go out through mCore,
// and chunked data comes back in through the chunk decoder's callbacks. Reset must come before the
// next response.
constexpr unsigned kMaxStatusDigits = 3;
constexpr int kStatusNoContent = 204;
constexpr int kStatusPartialContent = 206;
constexpr int kStatusNotModified = 304;
constexpr unsigned kMaxLengthDigits = 18;  // below 2^63

const char kContentLength[] = "Content-Length";
const char kTransferEncoding[] = "Transfer-Encoding";
const char kContentRange[] = "Content-Range";

// A Content-Length value: one to 18 digits, else -1.
int64_t ReadContentLength(const cStringUTF8& text) {
  const char* digits = text.c_str();
  const unsigned count = text.BufferSize();
  if (count == 0 || count > kMaxLengthDigits) return -1;
  int64_t value = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
    // Cannot overflow: 18 nines are below 10^18, and the digit count was checked above.
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

bool IsReasonByte(unsigned char c) { return c >= ' ' && c <= '~'; }

class cHttpResponseDecoder : public cHttpHeadDecoder<iHttpResponseDecoder, iHttpChunkDecoderCallback> {
 public:
  cHttpResponseDecoder()
      : mbChunked(false),
        mbUntilClose(false),
        mRemaining(0),
        mdStatusCode(0),
        mdRequestMethod(eHttpMethod_Get),
        mptrChunkDecoder(new (std::nothrow) cHttpChunkDecoder()) {
    // A constructor cannot report a failed allocation, so the pointer may stay null; Feed and
    // Reset test it.
    if (!mptrChunkDecoder.IsNull()) mptrChunkDecoder->SetCallback(this);
  }

  unsigned GetResponseHeaderCount() const override { return mCore.mHeaders.GetCount(); }
  cStringUTF8 GetResponseHeaderName(unsigned i) const override { return mCore.mHeaders.GetName(i); }
  cStringUTF8 GetResponseHeader(const char* pszName) const override { return mCore.mHeaders.Get(pszName); }
  bool HasResponseHeader(const char* pszName) const override { return mCore.mHeaders.Has(pszName); }
  void ClearResponseHeaders() override { mCore.mHeaders.Clear(); }
  cStringUTF8 GetHttpVersion() const override { return mstrVersion; }
  int GetStatusCode() const override { return mdStatusCode; }
  cStringUTF8 GetHttpReason() const override { return mstrReason; }
  void SetRequestMethod(int method) override { mdRequestMethod = method; }

  unsigned Feed(const char* pData, unsigned luSize) override {
    piAssert(!mptrChunkDecoder.IsNull(), 0);
    if (!StartFeed(pData, luSize)) return 0;
    unsigned used = 0;
    // Relies on the head states being numbered below Body.
    if (mCore.State() < eHttpDecoderState_Body) {
      used = FeedHead(pData, luSize);
      // Any other state here means the head is still incomplete, has failed, or ended a response
      // without a body; bytes past `used` are then not consumed.
      if (mCore.State() != eHttpDecoderState_Body) return used;
    }
    return used + FeedBody(pData + used, luSize - used);
  }

  void Finish() override {
    // Only a body without a declared length may end with the stream. A counted or chunked body
    // still open here was cut short and becomes an error.
    if (mCore.State() == eHttpDecoderState_Body && mbUntilClose) {
      mCore.ChangeState(eHttpDecoderState_Done);
    } else if (mCore.State() != eHttpDecoderState_Done && mCore.State() != eHttpDecoderState_Error) {
      mCore.ChangeState(eHttpDecoderState_Error);
    }
  }

  // mdRequestMethod is kept, so a HEAD set earlier still applies to the next response.
  void Reset() override {
    mCore.Reset();
    mdStatusCode = 0;
    mstrVersion.Clear();
    mstrReason.Clear();
    mRemaining = 0;
    mbChunked = false;
    mbUntilClose = false;
    if (!mptrLexer.IsNull()) mptrLexer->Clear();
    if (!mptrChunkDecoder.IsNull()) mptrChunkDecoder->Reset();
  }

  void OnHttpDecodeChunk(cHttpChunkDecoder*, const char* data, unsigned length) override {
    mCore.DeliverBody(data, length);
  }

  void OnHttpChunkDecoderStateChange(int state) override {
    // Every reported state other than eHttpChunk_Done ends the response as an error.
    mCore.ChangeState(state == eHttpChunk_Done ? eHttpDecoderState_Done : eHttpDecoderState_Error);
  }

 private:
  // Returns the bytes consumed, which can be fewer than `size` when the body ends inside the
  // buffer.
  unsigned FeedBody(const char* data, unsigned size) {
    if (size == 0) return 0;
    if (mbChunked) return mptrChunkDecoder->Feed(data, size);
    if (mbUntilClose) {
      mCore.DeliverBody(data, size);
      return size;
    }
    // With 10 bytes remaining and 16 given, the piece is 10, the state becomes Done and 6 bytes
    // are left to the caller. With 4 given, 6 remain and the state stays Body. The cast is
    // lossless because the value is below `size`.
    const unsigned piece = mRemaining < size ? static_cast<unsigned>(mRemaining) : size;
    mRemaining -= piece;
    mCore.DeliverBody(data, piece);
    if (mRemaining == 0) mCore.ChangeState(eHttpDecoderState_Done);
    return piece;
  }

  bool ReadStartLine(const unsigned char* line, unsigned length) override {
    if (length == 0) return true;
    const int version = piReadHttpVersion(line, length, 0);
    if (version == kVersionBad) return false;
    if (version == kVersionCut) return true;
    // piReadHttpVersion gives the position after the version: 8 for "HTTP/1.1 200 OK".
    unsigned pos = static_cast<unsigned>(version);
    if (pos == length) return true;
    if (!piIsStartLineSpace(line[pos])) return false;
    mstrVersion = piBytesToText(reinterpret_cast<const char*>(line), pos);
    while (pos < length && piIsStartLineSpace(line[pos])) ++pos;
    const unsigned codeStart = pos;
    int code = 0;
    while (pos < length && line[pos] >= '0' && line[pos] <= '9') {
      // A fourth digit is refused before it is added, so "2000" fails instead of being read as
      // 200.
      if (pos - codeStart == kMaxStatusDigits) return false;
      code = code * 10 + (line[pos++] - '0');
    }
    // Also covers a line that ends after the white space, and keeps line[pos] below within the
    // line.
    if (pos == length) return true;
    if (pos == codeStart || !piIsStartLineSpace(line[pos])) return false;
    mdStatusCode = code;
    while (pos < length && piIsStartLineSpace(line[pos])) ++pos;
    // One past the last byte that is not a space: "Not Found  " keeps 9 bytes, and an empty reason
    // keeps 0.
    unsigned reasonEnd = pos;
    for (unsigned i = pos; i < length; ++i) {
      if (!IsReasonByte(line[i])) return false;
      if (line[i] != ' ') reasonEnd = i + 1;
    }
    mstrReason = piBytesToText(reinterpret_cast<const char*>(line) + pos, reasonEnd - pos);
    return true;
  }

  // Stores one header line; false when it is malformed or contradicts an
  // earlier Content-Length. A line without a name carries nothing to store.
  bool ReadHeader(const char* line, unsigned length) override {
    const char* name;
    const char* value;
    if (!SplitHeader(line, length, &name, &value)) return false;
    if (!name) return true;
    // The values are compared as text, so "5" followed by "05" is a contradiction.
    if (strcasecmp(name, kContentLength) == 0 && mCore.mHeaders.Has(kContentLength) &&
        !(mCore.mHeaders.Get(kContentLength) == cStringUTF8(value))) {
      return false;
    }
    mCore.mHeaders.Set(name, value);
    return true;
  }

  bool HasNoBody() const {
    return mdRequestMethod == eHttpMethod_Head || (mdStatusCode >= 100 && mdStatusCode < 200) ||
           mdStatusCode == kStatusNoContent || mdStatusCode == kStatusNotModified;
  }

  void EndHeaders() override {
    // Body is entered first even when no body follows, so the state always passes through it
    // before Done.
    mCore.ChangeState(eHttpDecoderState_Body);
    const cHttpHeaderMap& headers = mCore.mHeaders;
    if (HasNoBody()) {
      mCore.ChangeState(eHttpDecoderState_Done);
    } else if (headers.Has(kTransferEncoding)) {
      // The whole value must match, so "gzip, chunked" is an error.
      if (strcasecmp(headers.Get(kTransferEncoding).c_str(), "chunked") != 0 || headers.Has(kContentLength)) {
        mCore.ChangeState(eHttpDecoderState_Error);
        return;
      }
      mbChunked = true;
    } else if (mdStatusCode == kStatusPartialContent) {
      const cStringUTF8 range = headers.Get(kContentRange);
      long long first = -1;
      long long last = -1;
      const int result = piParseResponseRange(range.c_str(), range.BufferSize(), &first, &last, nullptr);
      // The last test keeps the + 1 below from overflowing. A range of 200 to 299 gives 100 bytes.
      if (result < 1 || first < 0 || last < first || last - first == INT64_MAX) {
        mCore.ChangeState(eHttpDecoderState_Error);
        return;
      }
      mRemaining = last - first + 1;
    } else if (headers.Has(kContentLength)) {
      mRemaining = ReadContentLength(headers.Get(kContentLength));
      if (mRemaining < 0) {
        mCore.ChangeState(eHttpDecoderState_Error);
      } else if (mRemaining == 0) {
        mCore.ChangeState(eHttpDecoderState_Done);
      }
    } else {
      mbUntilClose = true;
    }
  }

  bool mbChunked;
  bool mbUntilClose;
  // Signed, so that the -1 from ReadContentLength can be told from a length.
  int64_t mRemaining;
  cStringUTF8 mstrVersion;
  int mdStatusCode;
  cStringUTF8 mstrReason;
  // Must be set before the header block ends, since EndHeaders reads it to recognise a HEAD
  // response.
  int mdRequestMethod;
  cSmartPtr<cHttpChunkDecoder> mptrChunkDecoder;
};

}  // namespace

// Returns null when the allocation fails.
iHttpResponseDecoder* piCreateHttpResponseDecoder() { return new (std::nothrow) cHttpResponseDecoder(); }

}  // namespace nspi
