// UTF-8 and UTF-16 sequences as the string cursors see them.
//
// UTF-8: a lead byte 0xxxxxxx stands alone; 110xxxxx, 1110xxxx and 11110xxx
// begin sequences of 2, 3 and 4 bytes whose other bytes are 10xxxxxx. Only
// the shape is checked. UTF-16 (host byte order): a unit outside
// 0xD800-0xDFFF stands alone; 0xD800-0xDBFF followed by 0xDC00-0xDFFF is a
// pair; a surrogate in any other place is no character.
#include <bytes/bytes.h>
#include <stdint.h>

#include "strings/string_iterator_impl.h"
#include "strings/utf_walk.h"

namespace nspi {
namespace {

constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationBits = 0x80;

unsigned Utf8SequenceSize(uint8_t lead) {
  if ((lead & 0xF8) == 0xF0) return 4;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xE0) == 0xC0) return 2;
  if (lead < 0x80) return 1;
  return 0;
}

// Reads the sequence at p into `out` when it fits before the end and its
// trailing bytes are continuation bytes.
bool ReadUtf8Sequence(const char* p, long unitsLeft, uint8_t out[4], unsigned* size) {
  if (unitsLeft <= 0) return false;
  bytes::Reader reader(p, static_cast<size_t>(unitsLeft));
  if (!reader.u8(&out[0])) return false;
  *size = Utf8SequenceSize(out[0]);
  if (*size == 0 || !reader.copy(out + 1, *size - 1)) return false;
  for (unsigned i = 1; i < *size; ++i) {
    if ((out[i] & kContinuationMask) != kContinuationBits) return false;
  }
  return true;
}

using utf::kFirstSupplementary;
using utf::kHighSurrogateFirst;
using utf::kLowSurrogateFirst;
using utf::LoadUnit;

bool IsHighSurrogate(unsigned u) { return u >= kHighSurrogateFirst && u < kLowSurrogateFirst; }
bool IsLowSurrogate(unsigned u) { return u >= kLowSurrogateFirst && u <= utf::kSurrogateLast; }

template <class Iterator, class Unit>
iStringIterator* CreateIterator(const void* data, unsigned units, bool copy) {
  Iterator* iterator = new (std::nothrow) Iterator();
  if (!iterator) return nullptr;
  cSmartPtr<iStringIterator> ptrIt(iterator);
  if (!iterator->Init(static_cast<const Unit*>(data), units, copy)) return nullptr;
  return ptrIt.PtrAndSetNull();
}

}  // namespace

bool cStringIteratorUTF8::IsValidChar(const char* p) const {
  uint8_t sequence[4];
  unsigned size;
  return ReadUtf8Sequence(p, UnitsLeft(p), sequence, &size);
}

unsigned cStringIteratorUTF8::CodeSize(const char* p) const { return Utf8SequenceSize(static_cast<uint8_t>(*p)); }

int cStringIteratorUTF8::Current() const {
  if (AtBound()) return -1;
  const char* p = At(CurrentOffset());
  uint8_t b[4];
  unsigned size;
  if (!ReadUtf8Sequence(p, UnitsLeft(p), b, &size)) return -1;
  unsigned c32;
  switch (size) {
    case 4:
      c32 = unsigned(b[0] & 0x07) << 18 | unsigned(b[1] & 0x3F) << 12 | unsigned(b[2] & 0x3F) << 6 | (b[3] & 0x3F);
      break;
    case 3:
      c32 = unsigned(b[0] & 0x0F) << 12 | unsigned(b[1] & 0x3F) << 6 | (b[2] & 0x3F);
      break;
    case 2:
      c32 = unsigned(b[0] & 0x1F) << 6 | (b[1] & 0x3F);
      break;
    default:
      c32 = b[0];
      break;
  }
  piCheck(piIsValidUnicodeChar(c32));
  return static_cast<int>(c32);
}

bool cStringIteratorUTF16::IsValidChar(const unsigned short* p) const {
  if (UnitsLeft(p) <= 0) return false;
  const unsigned unit = LoadUnit(p);
  if (IsLowSurrogate(unit)) return false;
  if (!IsHighSurrogate(unit)) return true;
  return UnitsLeft(p) >= 2 && IsLowSurrogate(LoadUnit(p + 1));
}

unsigned cStringIteratorUTF16::CodeSize(const unsigned short* p) const {
  const unsigned unit = LoadUnit(p);
  if (IsLowSurrogate(unit)) return 0;
  return IsHighSurrogate(unit) ? 2 : 1;
}

int cStringIteratorUTF16::Current() const {
  if (AtBound()) return -1;
  const unsigned short* p = At(CurrentOffset());
  const unsigned unit = LoadUnit(p);
  if (!IsHighSurrogate(unit)) return static_cast<int>(unit);
  const unsigned low = LoadUnit(p + 1);
  return static_cast<int>(kFirstSupplementary + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
}

iStringIterator* piCreateStringIterator(int charset, const void* data, unsigned size, bool copy) {
  switch (charset) {
    case eCharset_UTF8:
      return CreateIterator<cStringIteratorUTF8, char>(data, size, copy);
    case eCharset_UTF16:
      return CreateIterator<cStringIteratorUTF16, unsigned short>(data, size / 2, copy);
    default:
      return nullptr;
  }
}

}  // namespace nspi
