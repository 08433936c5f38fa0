// The header block both decoders read through a lexer: the callbacks, the
// start of a feed, and the lines up to the blank one. Each decoder reads its
// own start line and header lines and decides what follows the block.
#pragma once

#include <new>
#include <string>

#include "http/decoder_core.h"
#include "http/header_line.h"
#include "pi/required/Diagnostics.h"

namespace nspi {

template <class Interface, class BodyCallback>
class cHttpHeadDecoder : public cIRefObjectImpl<Interface, iHttpLexerCallback, BodyCallback, iPlaceHolder3> {
 public:
  void AddCallback(iHttpDecoderCallback* pCb) override { mCore.AddCallback(pCb); }
  void RemoveCallback(iHttpDecoderCallback* pCb) override { mCore.RemoveCallback(pCb); }
  void ClearCallbacks() override { mCore.ClearCallbacks(); }
  int GetState() const override { return mCore.State(); }

  void OnHttpLexerGetLine(cHttpLexer*, const char* line, unsigned length) override {
    switch (mCore.State()) {
      case eHttpDecoderState_StartLine:
        if (!mCore.CountLine(length, false) || !ReadStartLine(reinterpret_cast<const unsigned char*>(line), length)) {
          Fail();
        } else {
          mCore.ChangeState(eHttpDecoderState_Headers);
        }
        break;
      case eHttpDecoderState_Headers:
        if (length == 0) {
          mptrLexer->SetStop(true);
          EndHeaders();
        } else if (!mCore.CountLine(length, true) || !ReadHeader(line, length)) {
          Fail();
        }
        break;
      default:
        Fail();
        break;
    }
  }

 protected:
  cHttpHeadDecoder() : mptrLexer(new (std::nothrow) cHttpLexer()) {
    if (!mptrLexer.IsNull()) mptrLexer->SetCallback(this);
  }

  // Refuses a feed that cannot go on (reported); else leaves Idle for the start line.
  bool StartFeed(const char* pData, unsigned luSize) {
    piAssert(pData != NULL, false);
    piAssert(luSize > 0, false);
    piAssert(!mptrLexer.IsNull(), false);
    const int mdDecoderState = mCore.State();
    piAssert(mdDecoderState < eHttpDecoderState_Done, false);
    if (mdDecoderState == eHttpDecoderState_Idle) mCore.ChangeState(eHttpDecoderState_StartLine);
    return true;
  }

  // Feeds the lexer: the bytes it took. A line past the lexer's room before
  // the body fails the message.
  unsigned FeedHead(const char* pData, unsigned luSize) {
    const unsigned used = mptrLexer->Feed(pData, luSize);
    if (mptrLexer->Overflowed() && mCore.State() < eHttpDecoderState_Body) Fail();
    return used;
  }

  // Splits a header line into zero-terminated copies of its name and value,
  // kept until the next line; false when malformed. A line without a name
  // gives a null name: it carries nothing to store.
  bool SplitHeader(const char* line, unsigned length, const char** name, const char** value) {
    HttpHeaderLineParts parts;
    if (!piFindHttpHeaderLineParts(reinterpret_cast<const unsigned char*>(line), length, &parts)) return false;
    *name = nullptr;
    if (parts.nameEnd == parts.nameStart) return true;
    const unsigned nameLength = parts.nameEnd - parts.nameStart;
    mHeaderText.assign(line + parts.nameStart, nameLength);
    mHeaderText.push_back('\0');
    mHeaderText.append(line + parts.valueStart, parts.valueEnd - parts.valueStart);
    *name = mHeaderText.c_str();
    *value = mHeaderText.c_str() + nameLength + 1;
    return true;
  }

  void Fail() {
    mptrLexer->SetStop(true);
    mCore.ChangeState(eHttpDecoderState_Error);
  }

  // Both false when the line is malformed.
  virtual bool ReadStartLine(const unsigned char* line, unsigned length) = 0;
  virtual bool ReadHeader(const char* line, unsigned length) = 0;
  // The blank line that ends the block has been read.
  virtual void EndHeaders() = 0;

  cHttpDecoderCore mCore;
  cSmartPtr<cHttpLexer> mptrLexer;

 private:
  std::string mHeaderText;  // the last header line's name and value, reused
};

}  // namespace nspi
