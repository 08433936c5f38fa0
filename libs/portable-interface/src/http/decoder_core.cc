/*
 * Keeps the decoding state, the header map with the counters of its block, and the callback list,
 * and passes each state change and body piece to the callbacks in order of registration. The head
 * decoder counts a line through CountLine before it parses it, then moves on with ChangeState.
 * Reset prepares the next message and leaves the callbacks in place. A free function reads the
 * version token of a start line.
 */
#include "http/decoder_core.h"

#include <new>

#include "pi/required/Diagnostics.h"

namespace nspi {

void cHttpDecoderCore::ChangeState(int state) {
  // Stored before the callbacks run, so one that asks for the state sees the new value.
  mdDecoderState = state;
  const cList<iHttpDecoderCallback*>::Node* end = mCallbacks.GetHead();
  for (const cList<iHttpDecoderCallback*>::Node* node = end->mptrNext; node != end; node = node->mptrNext) {
    node->mValue->OnHttpDecodeStateChange(state);
  }
}

void cHttpDecoderCore::DeliverBody(const char* data, unsigned length) {
  const cList<iHttpDecoderCallback*>::Node* end = mCallbacks.GetHead();
  for (const cList<iHttpDecoderCallback*>::Node* node = end->mptrNext; node != end; node = node->mptrNext) {
    node->mValue->OnHttpDecodeBody(data, length);
  }
}

void cHttpDecoderCore::AddCallback(iHttpDecoderCallback* pCb) {
  piAssertInvalidArgument(pCb != NULL);
  const cList<iHttpDecoderCallback*>::Node* end = mCallbacks.GetHead();
  for (const cList<iHttpDecoderCallback*>::Node* node = end->mptrNext; node != end; node = node->mptrNext) {
    // A callback registered twice is still told once.
    if (node->mValue == pCb) return;
  }
  cSmartPtr<cList<iHttpDecoderCallback*>::Node> node(new (std::nothrow) cList<iHttpDecoderCallback*>::Node(pCb));
  piAssert(!node.IsNull());
  mCallbacks.Push(node);
}

void cHttpDecoderCore::RemoveCallback(iHttpDecoderCallback* pCb) {
  piAssertInvalidArgument(pCb != NULL);
  cList<iHttpDecoderCallback*>::Node* end = mCallbacks.GetHead();
  for (cList<iHttpDecoderCallback*>::Node* node = end->mptrNext; node != end; node = node->mptrNext) {
    if (node->mValue == pCb) {
      mCallbacks.Remove(node);
      return;
    }
  }
}

bool cHttpDecoderCore::CountLine(unsigned length, bool header) {
  // The 2 stands for the CR and LF, which the lexer does not count in length: a line of 10 bytes
  // adds 12.
  mluBlockBytes += length + 2;
  if (header) ++mluHeaderLines;
  return mluBlockBytes <= kHttpMaxHeaderBlock && mluHeaderLines <= kHttpMaxHeaders;
}

void cHttpDecoderCore::Reset() {
  // Set directly, not through ChangeState, so the callbacks are not told of the return to Idle.
  mdDecoderState = eHttpDecoderState_Idle;
  mluBlockBytes = 0;
  mluHeaderLines = 0;
  mHeaders.Clear();
}

int piReadHttpVersion(const unsigned char* line, unsigned length, unsigned pos) {
  for (int i = 0; i < 4; ++i, ++pos) {
    if (pos >= length) return kVersionCut;
    const unsigned char c = line[pos];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return kVersionBad;
  }
  if (pos >= length) return kVersionCut;
  if (line[pos++] != '/') return kVersionBad;
  // One or more digits: the offset after them, or why there are none.
  const auto digits = [&]() {
    const unsigned start = pos;
    while (pos < length && line[pos] >= '0' && line[pos] <= '9') ++pos;
    if (pos > start) return static_cast<int>(pos);
    return pos >= length ? kVersionCut : kVersionBad;
  };
  const int major = digits();
  // A line that ends after the first number, or goes on with a byte other than '.', is complete
  // here. "HTTP/1.1 200" gives major 6, finds '.' at 6 and returns 8; "HTTP/2 200" returns 6 at
  // once.
  if (major <= 0 || pos >= length || line[pos] != '.') return major;
  ++pos;
  return digits();
}

}  // namespace nspi
