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
  auto put = [&place](unsigned byte) { *place++ = static_cast<char>(byte); };
  if (c <= 0x7F) {
    piAssert(mluMemSize + 1 <= mluCapacity, place);
    put(c);
  } else if (c <= 0x7FF) {
    piAssert(mluMemSize + 2 <= mluCapacity, place);
    put(0xC0 | ((c >> 6) & 0x1F));
    put(0x80 | (c & 0x3F));
  } else if (c <= 0xFFFF) {
    piAssert(mluMemSize + 3 <= mluCapacity, place);
    put(0xE0 | ((c >> 12) & 0x0F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else if (c <= kMaxUnicodeChar) {
    piAssert(mluMemSize + 4 <= mluCapacity, place);
    put(0xF0 | ((c >> 18) & 0x07));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return place;
}

S::cStringUTF8() { Ops::Construct(*this); }
S::cStringUTF8(const Unit* text) { Ops::ConstructFromText(*this, text); }
S::cStringUTF8(const S& other) : cIRefObjectImpl(other) { Ops::ConstructCopy(*this, other); }
S::~cStringUTF8() { free(mpCharArray); }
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
