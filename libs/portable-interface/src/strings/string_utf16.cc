// cStringUTF16: the runtime's 16-bit text. Its encoder writes one unit below
// 0x10000 and a surrogate pair above:
//   high = (((c >> 10) - 64) & 0x3FF) | 0xD800, low = (c & 0x3FF) | 0xDC00.
#include "strings/string_ops.h"

namespace nspi {
namespace {

typedef cStringUTF16 S;
typedef StringOps<S> Ops;
const unsigned short kEmptyText[] = {0};
using utf::kFirstSupplementary;

}  // namespace

unsigned S::BufferSize() const { return mluMemSize * 2; }

unsigned S::CodeSize(unsigned c) { return c < kFirstSupplementary ? 1 : 2; }

unsigned short* S::Encode(unsigned short* place, unsigned c) {
  if (c < kFirstSupplementary) {
    piAssert(mluMemSize + 1 <= mluCapacity, place);
  } else if (c <= kMaxUnicodeChar) {
    piAssert(mluMemSize + 2 <= mluCapacity, place);
  } else {
    return place;
  }
  return utf::Put(place, c);
}

S::cStringUTF16() { Ops::Construct(*this); }
S::cStringUTF16(const Unit* text) { Ops::ConstructFromText(*this, text); }
S::cStringUTF16(const S& other) : cIRefObjectImpl(other) { Ops::ConstructCopy(*this, other); }
S::~cStringUTF16() { free(mpCharArray); }

#include "strings/string_members.inc"

}  // namespace nspi
