// cStringUTF16: the runtime's 16-bit text. Its encoder writes one unit below
// 0x10000 and a surrogate pair above:
//   high = (((c >> 10) - 64) & 0x3FF) | 0xD800, low = (c & 0x3FF) | 0xDC00.
#include "strings/string_ops.h"

namespace nspi {
namespace {

typedef cStringUTF16 S;
typedef StringOps<S> Ops;
const unsigned short kEmptyText[] = {0};
constexpr unsigned kFirstSupplementary = 0x10000;

}  // namespace

unsigned S::BufferSize() const { return mluMemSize * 2; }

unsigned S::CodeSize(unsigned c) { return c < kFirstSupplementary ? 1 : 2; }

unsigned short* S::Encode(unsigned short* place, unsigned c) {
  if (c < kFirstSupplementary) {
    piAssert(mluMemSize + 1 <= mluCapacity, place);
    *place++ = static_cast<unsigned short>(c);
  } else if (c <= kMaxUnicodeChar) {
    piAssert(mluMemSize + 2 <= mluCapacity, place);
    *place++ = static_cast<unsigned short>((((c >> 10) - 64) & 0x3FF) | 0xD800);
    *place++ = static_cast<unsigned short>((c & 0x3FF) | 0xDC00);
  }
  return place;
}

S::cStringUTF16() { Ops::Construct(*this); }
S::cStringUTF16(const Unit* text) { Ops::ConstructFromText(*this, text); }
S::cStringUTF16(const S& other) : cIRefObjectImpl(other) { Ops::ConstructCopy(*this, other); }
S::~cStringUTF16() { free(mpCharArray); }
S& S::operator=(const S& other) {
  Ops::Assign(*this, other);
  return *this;
}

void S::Init() {
  mpCharArray = nullptr;
  mluSize = 0;
  mluMemSize = 0;
  mluCapacity = 0;
}
void S::Copy(const S& a) { Ops::Copy(*this, a); }

unsigned S::Size() const { return mluSize; }
unsigned S::GetCapacity() const { return mluCapacity; }
bool S::SetCapacity(unsigned n) { return AdjustCapacity(n); }
bool S::AdjustCapacity(unsigned n) { return Ops::AdjustCapacity(*this, n); }
bool S::Empty() const { return mluMemSize == 0; }
void S::Clear() { Ops::Clear(*this); }
const S::Unit* S::c_str() const { return mpCharArray ? mpCharArray : kEmptyText; }

bool S::AppendChar(unsigned c) { return Ops::AppendChar(*this, c); }
bool S::Append(const S& src, unsigned start, unsigned count) { return Ops::Append(*this, src, start, count); }
bool S::AppendArray(const Unit* units, unsigned size) { return Ops::AppendArray(*this, units, size); }
S& S::operator+=(const S& other) {
  Append(other, 0, other.Size());
  return *this;
}
bool S::InsertChar(unsigned pos, unsigned c) { return Ops::InsertChar(*this, pos, c); }
bool S::Insert(unsigned luStart, const S& src, unsigned luSrcStart, unsigned luSize) {
  return Ops::Insert(*this, luStart, src, luSrcStart, luSize);
}

S S::SubString(unsigned luStart, unsigned luSize) const { return Ops::SubString(*this, luStart, luSize); }
S S::TrimLeft(const unsigned int* pList) const { return Ops::TrimLeft(*this, pList); }
S S::TrimRight(const unsigned int* pList) const { return Ops::TrimRight(*this, pList); }
S S::Trim(const unsigned int* pList) const {
  piAssert(pList != NULL, S());
  return TrimLeft(pList).TrimRight(pList);
}

int S::CharAt(unsigned luOffset) const { return Ops::CharAt(*this, luOffset); }
int S::IndexOf(unsigned, unsigned c) const { return Ops::IndexOf(*this, c); }
int S::LastIndexOf(unsigned skip, unsigned c) const { return Ops::LastIndexOf(*this, skip, c); }
int S::Find(const Unit* pszTarget) const { return Ops::Find(*this, pszTarget); }
int S::FindLast(const Unit* pszTarget) const { return Ops::FindLast(*this, pszTarget); }
bool S::Match(const Unit* a, const Unit* b, unsigned n) { return Ops::Match(a, b, n); }

S S::ToUpper() const { return Ops::ToUpper(*this); }
S S::ToLower() const { return Ops::ToLower(*this); }

iStringIterator* S::Iterator() const { return Ops::Iterator(*this); }
cArray<S>* S::Split(unsigned separator) const { return Ops::Split(*this, separator); }

bool S::operator==(const S& other) const { return Ops::Equal(*this, other); }

S operator+(const S& a, const S& b) {
  S out(a);
  out.Append(b, 0, b.Size());
  return out;
}
int operator-(const S& a, const S& b) { return Ops::Compare(a, b); }
bool operator<(const S& a, const S& b) { return Ops::Compare(a, b) < 0; }

}  // namespace nspi
