// cStringUTF8: the runtime's byte text. Its encoder writes UTF-8:
//   c <= 0x7F:     c
//   c <= 0x7FF:    110xxxxx 10xxxxxx
//   c <= 0xFFFF:   1110xxxx 10xxxxxx 10xxxxxx (surrogates too)
//   c <= 0x10FFFF: 11110xxx 10xxxxxx 10xxxxxx 10xxxxxx
#include "strings/string_ops.h"

namespace nspi {
namespace {

typedef cStringUTF8 S;
typedef StringOps<S> Ops;
const char kEmptyText[] = "";

}  // namespace

unsigned S::BufferSize() const { return mluMemSize; }

unsigned S::CodeSize(unsigned c) {
  if (c <= 0x7F) return 1;
  if (c <= 0x7FF) return 2;
  if (c <= 0xFFFF) return 3;
  if (c <= kMaxUnicodeChar) return 4;
  return 0;
}

char* S::Encode(char* place, unsigned c) {
  if (c <= 0x7F) {
    piAssert(mluMemSize + 1 <= mluCapacity, place);
  } else if (c <= 0x7FF) {
    piAssert(mluMemSize + 2 <= mluCapacity, place);
  } else if (c <= 0xFFFF) {
    piAssert(mluMemSize + 3 <= mluCapacity, place);
  } else if (c <= kMaxUnicodeChar) {
    piAssert(mluMemSize + 4 <= mluCapacity, place);
  } else {
    return place;
  }
  return utf::Put(place, c);
}

S::cStringUTF8() { Ops::Construct(*this); }
S::cStringUTF8(const Unit* text) { Ops::ConstructFromText(*this, text); }
S::cStringUTF8(const S& other) : cIRefObjectImpl(other) { Ops::ConstructCopy(*this, other); }
S::~cStringUTF8() { free(mpCharArray); }

#include "strings/string_members.inc"

}  // namespace nspi
