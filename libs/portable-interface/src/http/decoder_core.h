// What the request and response decoders share: the state and its
// announcement, the callbacks, the header map with the header block's
// limits, and the start-line pieces both grammars use.
#pragma once

#include "pi/network/HttpDecoder.h"
#include "pi/network/HttpLexer.h"
#include "pi/required/List.h"

namespace nspi {

class cHttpDecoderCore {
 public:
  cHttpDecoderCore() : mdDecoderState(eHttpDecoderState_Idle), mluBlockBytes(0), mluHeaderLines(0) {}

  int State() const { return mdDecoderState; }
  // Stores the state, then tells every callback in the order of registration.
  void ChangeState(int state);
  void DeliverBody(const char* data, unsigned length);

  void AddCallback(iHttpDecoderCallback* pCb);
  void RemoveCallback(iHttpDecoderCallback* pCb);
  void ClearCallbacks() { mCallbacks.Clear(); }

  // Counts a line of the header block (start line included) against the
  // block's limits; false when it goes past them.
  bool CountLine(unsigned length, bool header);
  // Back to Idle with no headers; the callbacks stay.
  void Reset();

  cHttpHeaderMap mHeaders;

 private:
  int mdDecoderState;
  unsigned mluBlockBytes;
  unsigned mluHeaderLines;
  cList<iHttpDecoderCallback*> mCallbacks;
};

// White space of a start line: HT, VT, FF, SP.
inline bool piIsStartLineSpace(unsigned char c) { return c == '\t' || c == '\v' || c == '\f' || c == ' '; }

// Reads "XXXX/d[.d]" (four letters, '/', digits, optionally '.' and digits)
// from line[pos]: the offset after it, kVersionCut when the line ends inside
// it, kVersionBad at a byte that does not fit. The caller judges the byte
// after it.
constexpr int kVersionCut = 0;
constexpr int kVersionBad = -1;
int piReadHttpVersion(const unsigned char* line, unsigned length, unsigned pos);

}  // namespace nspi
