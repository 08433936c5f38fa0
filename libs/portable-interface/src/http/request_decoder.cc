// The request decoder: a request line and headers; the body, if any, is left
// to the caller. Request line:
//   method ws+ uri ws+ version
// method = upper-case letters, kept when white space follows; uri = bytes
// from '!' to '~', kept when white space follows; version = four letters "/"
// digits ["." digits], kept at the end of the line, with nothing after it. A
// line cut short keeps what it stored; anything that does not fit is an error.
#include <strings.h>

#include <new>

#include "http/byte_text.h"
#include "http/head_decoder.h"

namespace nspi {
namespace {

int MethodNumber(const cStringUTF8& name) {
  static const struct {
    const char* name;
    int number;
  } kMethods[] = {{"GET", eHttpMethod_Get},       {"POST", eHttpMethod_Post},   {"HEAD", eHttpMethod_Head},
                  {"PUT", eHttpMethod_Put},       {"DELETE", eHttpMethod_Delete}, {"TRACE", eHttpMethod_Trace},
                  {"CONNECT", eHttpMethod_Connect}};
  for (const auto& method : kMethods) {
    if (strcasecmp(method.name, name.c_str()) == 0) return method.number;
  }
  return eHttpMethod_Other;
}

class cHttpRequestDecoder : public cHttpHeadDecoder<iHttpRequestDecoder, iPlaceHolder2> {
 public:
  cHttpRequestDecoder() : mdMethod(eHttpMethod_Other) {}

  unsigned GetRequestHeaderCount() const override { return mCore.mHeaders.GetCount(); }
  cStringUTF8 GetRequestHeaderName(unsigned i) const override { return mCore.mHeaders.GetName(i); }
  cStringUTF8 GetRequestHeader(const char* pszName) const override { return mCore.mHeaders.Get(pszName); }
  bool HasRequestHeader(const char* pszName) const override { return mCore.mHeaders.Has(pszName); }
  void ClearRequestHeaders() override { mCore.mHeaders.Clear(); }
  cStringUTF8 GetHttpVersion() const override { return mstrVersion; }
  cStringUTF8 GetRequestUri() const override { return mstrUri; }
  int GetMethod() const override { return mdMethod; }

  unsigned Feed(const char* pData, unsigned luSize) override {
    if (!StartFeed(pData, luSize)) return 0;
    return FeedHead(pData, luSize);
  }

  void Finish() override {
    if (mCore.State() != eHttpDecoderState_Done && mCore.State() != eHttpDecoderState_Error) {
      mCore.ChangeState(eHttpDecoderState_Error);
    }
  }

  void Reset() override {
    mCore.Reset();
    mdMethod = eHttpMethod_Other;
    mstrUri.Clear();
    mstrVersion.Clear();
    if (!mptrLexer.IsNull()) mptrLexer->Clear();
  }

 private:
  // The request's body, if any, is the caller's.
  void EndHeaders() override {
    mCore.ChangeState(eHttpDecoderState_Body);
    mCore.ChangeState(eHttpDecoderState_Done);
  }

  bool ReadStartLine(const unsigned char* line, unsigned length) override {
    unsigned pos = 0;
    while (pos < length && line[pos] >= 'A' && line[pos] <= 'Z') ++pos;
    if (pos == length) return true;
    if (pos == 0 || !piIsStartLineSpace(line[pos])) return false;
    mdMethod = MethodNumber(piBytesToText(reinterpret_cast<const char*>(line), pos));
    while (pos < length && piIsStartLineSpace(line[pos])) ++pos;
    const unsigned uriStart = pos;
    while (pos < length && line[pos] >= '!' && line[pos] <= '~') ++pos;
    if (pos == length) return true;
    if (pos == uriStart || !piIsStartLineSpace(line[pos])) return false;
    mstrUri = piBytesToText(reinterpret_cast<const char*>(line) + uriStart, pos - uriStart);
    while (pos < length && piIsStartLineSpace(line[pos])) ++pos;
    if (pos == length) return true;
    const int version = piReadHttpVersion(line, length, pos);
    if (version == kVersionBad) return false;
    if (version == kVersionCut) return true;
    if (static_cast<unsigned>(version) != length) return false;
    mstrVersion = piBytesToText(reinterpret_cast<const char*>(line) + pos, length - pos);
    return true;
  }

  bool ReadHeader(const char* line, unsigned length) override {
    const char* name;
    const char* value;
    if (!SplitHeader(line, length, &name, &value)) return false;
    if (name) mCore.mHeaders.Set(name, value);
    return true;
  }

  cStringUTF8 mstrUri;
  cStringUTF8 mstrVersion;
  int mdMethod;
};

}  // namespace

iHttpRequestDecoder* piCreateHttpRequestDecoder() { return new (std::nothrow) cHttpRequestDecoder(); }

}  // namespace nspi
