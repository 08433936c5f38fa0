// The operations cStringUTF8 and cStringUTF16 share, written once over the
// code unit. Each string's own file adds its encoder and forwards to these.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <new>
#include <type_traits>

#include "pi/required/Diagnostics.h"
#include "pi/required/String.h"
#include "strings/string_iterator_impl.h"
#include "strings/utf_walk.h"

// A piAssert whose record spells the condition as the string's own members
// would (the operations here reach those members through `s.`).
#define piStringAssert(condition, text, ...)                   \
  do {                                                         \
    if (!(condition)) {                                        \
      ::nspi::piAssertFailed(text, __FILE__, __LINE__);        \
      return __VA_ARGS__;                                      \
    }                                                          \
  } while (0)

namespace nspi {

// Picks the cursor that decodes each string's encoding, so the operations can walk characters
// without knowing the unit. The primary template stays undefined, so another string type fails to
// compile until it gets a specialization.
template <class S>
struct StringCursor;
template <>
struct StringCursor<cStringUTF8> {
  typedef cStringIteratorUTF8 Type;
};
template <>
struct StringCursor<cStringUTF16> {
  typedef cStringIteratorUTF16 Type;
};

// In a string, mluSize counts characters, while mluMemSize and mluCapacity count units. An
// allocated buffer has mluCapacity + 1 units, the extra one for the zero that Terminate puts after
// the text. In UTF-8, "éb" has mluSize 2 and mluMemSize 3, so a character position must be turned
// into a unit offset by walking a Cursor.
template <class S>
struct StringOps {
  typedef typename S::Unit Unit;
  typedef typename StringCursor<S>::Type Cursor;

  // GrownCapacity replays growth from this value, so it has to match what Construct reserves.
  static constexpr unsigned kDefaultCapacity = 32;
  // Keeps every size computation (units + 1, text + a code) inside 32 bits.
  static constexpr unsigned kMaxCapacity = 0x7FFFFFF0u;

  // Counts units up to the first zero, so the text must be non-null and zero-terminated.
  static size_t UnitLength(const Unit* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
  }

  static bool IsAsciiLower(int c) { return c >= 'a' && c <= 'z'; }
  static bool IsAsciiUpper(int c) { return c >= 'A' && c <= 'Z'; }

  // The list ends at its first zero entry, so U+0000 can never be listed.
  static bool InList(const unsigned int* list, int c) {
    // Current gives -1 where there is no character; cast to unsigned, that would be a large value
    // able to equal a list entry.
    if (c < 0) return false;
    for (const unsigned int* p = list; *p; ++p) {
      if (*p == static_cast<unsigned>(c)) return true;
    }
    return false;
  }

  // Needs a buffer and an already updated mluMemSize, since it writes at the new end. The index
  // may equal mluCapacity, which is the spare unit.
  static void Terminate(S& s) { s.mpCharArray[s.mluMemSize] = 0; }

  static void Construct(S& s) {
    // AdjustCapacity reads the buffer pointer and the capacity, so Init has to come first.
    s.Init();
    s.AdjustCapacity(kDefaultCapacity);
  }

  // A 5-unit text gets a capacity of exactly 5, not 32, so the next append has to grow. Null,
  // empty and over-long texts all give an empty string with the default capacity.
  static void ConstructFromText(S& s, const Unit* text) {
    s.Init();
    const size_t length = text ? UnitLength(text) : 0;
    if (length == 0 || length > kMaxCapacity) {
      s.AdjustCapacity(kDefaultCapacity);
      return;
    }
    // The copy and its terminator fill the whole buffer: nothing to zero first.
    s.mpCharArray = static_cast<Unit*>(malloc((length + 1) * sizeof(Unit)));
    piStringAssert(s.mpCharArray != NULL, "pCharArray != NULL");
    s.mluCapacity = static_cast<unsigned>(length);
    memcpy(s.mpCharArray, text, (length + 1) * sizeof(Unit));
    s.mluMemSize = static_cast<unsigned>(length);
    s.mluSize = utf::CountCharacters(s.mpCharArray, length);
  }

  // Capacity max(other's text, 32), then the other's text: the same buffer
  // as growing and copying, written once.
  static void ConstructCopy(S& s, const S& other) {
    s.Init();
    const unsigned capacity = other.mluMemSize > kDefaultCapacity ? other.mluMemSize : kDefaultCapacity;
    Unit* buffer = static_cast<Unit*>(malloc((size_t{capacity} + 1) * sizeof(Unit)));
    piStringAssert(buffer != NULL, "pCharArray != NULL");
    if (other.mluMemSize) memcpy(buffer, other.mpCharArray, other.mluMemSize * sizeof(Unit));
    // Clears the terminator and all spare units: with 10 units in a capacity of 32, units 10 to 32
    // are zeroed.
    memset(buffer + other.mluMemSize, 0, (size_t{capacity} + 1 - other.mluMemSize) * sizeof(Unit));
    s.mpCharArray = buffer;
    s.mluCapacity = capacity;
    s.mluSize = other.mluSize;
    s.mluMemSize = other.mluMemSize;
  }

  static void Assign(S& s, const S& other) {
    if (&s == &other) return;
    // Grows only when the text does not fit, and never shrinks. If growing fails, s keeps its old
    // text.
    if (other.mluMemSize > s.mluCapacity && !s.AdjustCapacity(other.mluMemSize)) return;
    s.Copy(other);
  }

  // Copies without growing, so the caller must have reserved room for a's units, as Assign does.
  static void Copy(S& s, const S& a) {
    piStringAssert(s.mluCapacity >= a.mluMemSize, "mluCapacity >= a.mluMemSize");
    // Without a buffer, Terminate would write through a null pointer.
    if (!s.mpCharArray) return;
    if (a.mluMemSize) memcpy(s.mpCharArray, a.mpCharArray, a.mluMemSize * sizeof(Unit));
    s.mluSize = a.mluSize;
    s.mluMemSize = a.mluMemSize;
    Terminate(s);
  }

  static bool AdjustCapacity(S& s, unsigned n) {
    if (s.mluCapacity >= n) return true;
    piAssert(n <= kMaxCapacity, false);
    const double grown = 1.5 * s.mluCapacity;
    unsigned next = n;
    // Takes the larger of the request and 1.5 times the old capacity, up to the limit. From 32, a
    // request for 33 gives 48, while a request for 100 gives 100.
    if (n < grown) next = grown < kMaxCapacity ? static_cast<unsigned>(grown) : kMaxCapacity;
    // The result is held apart from s.mpCharArray because a failed realloc leaves the old block
    // allocated, and s must go on owning it. With no buffer yet, realloc acts as malloc.
    Unit* pCharArray = static_cast<Unit*>(realloc(s.mpCharArray, (size_t(next) + 1) * sizeof(Unit)));
    piAssert(pCharArray != NULL, false);
    // realloc leaves added memory undefined. Clearing starts at the old capacity, which was the
    // old spare unit.
    memset(pCharArray + s.mluCapacity, 0, (size_t(next) + 1 - s.mluCapacity) * sizeof(Unit));
    s.mpCharArray = pCharArray;
    s.mluCapacity = next;
    return true;
  }

  // Keeps the buffer and its capacity, so the string can be refilled without allocating, as Split
  // does with its piece.
  static void Clear(S& s) {
    if (!s.mpCharArray) return;
    memset(s.mpCharArray, 0, s.mluMemSize * sizeof(Unit));
    s.mluSize = 0;
    s.mluMemSize = 0;
  }

  static bool AppendChar(S& s, unsigned c) {
    piAssert(piIsValidUnicodeChar(c), false);
    const unsigned luCodeSize = S::CodeSize(c);
    piStringAssert(s.AdjustCapacity(s.mluMemSize + luCodeSize), "AdjustCapacity(mluMemSize + luCodeSize)", false);
    // The UTF-16 Encode checks its room against mluMemSize, so the counts move only after the
    // write.
    s.Encode(s.mpCharArray + s.mluMemSize, c);
    s.mluSize += 1;
    s.mluMemSize += luCodeSize;
    Terminate(s);
    return true;
  }

  // Encodes `count` characters of the cursor at `place`; characters above
  // 0x10FFFF have no encoding and are left out. Returns the characters written.
  static unsigned EncodeFrom(S& s, Cursor& it, unsigned count, Unit* place) {
    unsigned written = 0;
    for (unsigned i = 0; i < count; ++i, it.MoveNext()) {
      const int c = it.Current();
      if (c < 0 || !piIsValidUnicodeChar(static_cast<unsigned>(c))) continue;
      // Only place advances here; mluMemSize stays put, so a check inside Encode cannot account
      // for units written by earlier rounds. The caller has to reserve room for the whole run
      // first.
      place = s.Encode(place, static_cast<unsigned>(c));
      ++written;
    }
    return written;
  }

  // Sizes are those of S's encoding. The cursor ends up past the counted characters, so callers
  // Mark the start beforehand and go back to it before encoding.
  static unsigned SumCodeSizes(Cursor& it, unsigned count) {
    unsigned sum = 0;
    for (unsigned i = 0; i < count; ++i, it.MoveNext()) {
      const int c = it.Current();
      if (c >= 0) sum += S::CodeSize(static_cast<unsigned>(c));
    }
    return sum;
  }

  static bool Append(S& s, const S& src, unsigned start, unsigned count) {
    if (count == 0) return false;
    // Appending a string to itself walks a copy: growing moves the buffer.
    Cursor it;
    if (!it.Init(src.mpCharArray, src.mluMemSize, &src == &s)) return false;
    // A start at or past the end appends nothing yet counts as success, unlike a count of zero.
    if (start >= src.mluSize) return true;
    it.Move(static_cast<long>(start));
    it.Mark();
    // Comparing by subtraction avoids start + count, which could wrap. With 10 characters, start 7
    // and count 100, count becomes 3.
    if (src.mluSize - start <= count) count = src.mluSize - start;
    const unsigned luCodeSize = SumCodeSizes(it, count);
    piStringAssert(s.AdjustCapacity(s.mluMemSize + luCodeSize), "AdjustCapacity(mluMemSize + luCodeSize)", false);
    it.MoveToMark();
    const unsigned written = EncodeFrom(s, it, count, s.mpCharArray + s.mluMemSize);
    s.mluSize += written;
    s.mluMemSize += luCodeSize;
    Terminate(s);
    return true;
  }

  // Takes the units as they stand, without decoding and encoding them again. If they hold no
  // character at all, nothing is copied and the result is still true.
  static bool AppendArray(S& s, const Unit* units, unsigned luSize) {
    if (!units || luSize == 0) return false;
    const unsigned characters = utf::CountCharacters(units, luSize);
    if (characters == 0) return true;
    // Written as a subtraction so that the sum on the next line cannot wrap around 32 bits.
    piAssert(luSize <= kMaxCapacity - s.mluMemSize, false);
    piStringAssert(s.AdjustCapacity(s.mluMemSize + luSize), "AdjustCapacity(mluMemSize + luSize)", false);
    memcpy(s.mpCharArray + s.mluMemSize, units, luSize * sizeof(Unit));
    s.mluSize += characters;
    s.mluMemSize += luSize;
    Terminate(s);
    return true;
  }

  // Opens a gap of `units` at the character `pos` (the end when past the
  // last character); returns the gap's offset.
  static long OpenGap(S& s, unsigned pos, unsigned units) {
    // The cursor points into the buffer, so it may only be set up after the caller has grown the
    // string, which can move that buffer.
    Cursor it;
    it.Init(s.mpCharArray, s.mluMemSize, false);
    it.Move(static_cast<long>(pos));
    const long offset = it.CurrentOffset();
    // The ranges can overlap, hence memmove. In "abcd" a gap of 2 at character 1 moves the 3 units
    // at offset 1 to offset 3. mluMemSize still holds the old length; the caller adds the gap once
    // it is filled.
    memmove(s.mpCharArray + offset + units, s.mpCharArray + offset, (s.mluMemSize - offset) * sizeof(Unit));
    return offset;
  }

  // pos counts characters, not units. Room is reserved before OpenGap because the shifted tail
  // needs it.
  static bool InsertChar(S& s, unsigned pos, unsigned c) {
    piAssert(piIsValidUnicodeChar(c), false);
    const unsigned luCodeSize = S::CodeSize(c);
    piStringAssert(s.AdjustCapacity(s.mluMemSize + luCodeSize), "AdjustCapacity(mluMemSize + luCodeSize)", false);
    const long offset = OpenGap(s, pos, luCodeSize);
    s.Encode(s.mpCharArray + offset, c);
    s.mluSize += 1;
    s.mluMemSize += luCodeSize;
    Terminate(s);
    return true;
  }

  // Both starts and luSize count characters. Position 0, a zero luSize and a source start at or
  // past the source's end are refused before anything changes.
  static bool Insert(S& s, unsigned luStart, const S& src, unsigned luSrcStart, unsigned luSize) {
    piAssert(luStart > 0, false);
    piAssert(luSize > 0, false);
    piAssert(luSrcStart < src.Size(), false);
    Cursor it;
    // When a string is inserted into itself the cursor walks a copy, because both the growth and
    // the gap would disturb the text being read.
    if (!it.Init(src.mpCharArray, src.mluMemSize, &src == &s)) return false;
    it.Move(static_cast<long>(luSrcStart));
    it.Mark();
    if (src.mluSize - luSrcStart <= luSize) luSize = src.mluSize - luSrcStart;
    const unsigned luCodeSize = SumCodeSizes(it, luSize);
    piStringAssert(s.AdjustCapacity(s.mluMemSize + luCodeSize), "AdjustCapacity(mluMemSize + luCodeSize)", false);
    const long offset = OpenGap(s, luStart, luCodeSize);
    it.MoveToMark();
    const unsigned written = EncodeFrom(s, it, luSize, s.mpCharArray + offset);
    s.mluSize += written;
    s.mluMemSize += luCodeSize;
    Terminate(s);
    return true;
  }

  // Returns an empty string for a zero luSize or a start past the last character; a luSize
  // reaching beyond the end is cut to what is left.
  static S SubString(const S& s, unsigned luStart, unsigned luSize) {
    S out;
    piAssert(luSize > 0, out);
    piStringAssert(luStart < s.Size(), "luStart < Size()", out);
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return out;
    it.Move(static_cast<long>(luStart));
    if (s.mluSize - luStart < luSize) luSize = s.mluSize - luStart;
    // Characters are decoded and appended anew, so units that form no character, which the cursor
    // steps over, do not reach the result.
    for (unsigned i = 0; i < luSize; ++i, it.MoveNext()) {
      const int c = it.Current();
      if (c >= 0 && piIsValidUnicodeChar(static_cast<unsigned>(c))) out.AppendChar(static_cast<unsigned>(c));
    }
    return out;
  }

  static S TrimLeft(const S& s, const unsigned int* pList) {
    piAssert(pList != NULL, S());
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return S();
    unsigned count = 0;
    // Counts characters, which is what SubString expects: for "  ab" with a space listed, count is
    // 2 and the call becomes SubString(2, 2). If everything is trimmed, the remaining size of 0
    // gives an empty string.
    while (!it.RightBound() && InList(pList, it.Current())) {
      ++count;
      it.MoveNext();
    }
    return s.SubString(count, s.Size() - count);
  }

  static S TrimRight(const S& s, const unsigned int* pList) {
    piAssert(pList != NULL, S());
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return S();
    it.MoveLast();
    unsigned count = 0;
    // MovePrevious from the first character lands on the left bound, which ends the loop when
    // every character is listed.
    while (!it.LeftBound() && InList(pList, it.Current())) {
      ++count;
      it.MovePrevious();
    }
    return s.SubString(0, s.Size() - count);
  }

  // luOffset counts characters and is reached by walking from the start. Returns -1 when it is out
  // of range.
  static int CharAt(const S& s, unsigned luOffset) {
    piStringAssert(luOffset < s.Size(), "luOffset < Size()", -1);
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return -1;
    it.Move(static_cast<long>(luOffset));
    return it.Current();
  }

  // Returns a character index, whereas Find returns a unit offset: in UTF-8 "éb", 'b' is at index
  // 1 but Find gives 2.
  static int IndexOf(const S& s, unsigned c) {
    piAssert(piIsValidUnicodeChar(c), -1);
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return -1;
    for (int index = 0; !it.RightBound(); ++index, it.MoveNext()) {
      if (it.Current() == static_cast<int>(c)) return index;
    }
    return -1;
  }

  // Searches backwards after passing over the last skip characters, and returns an index counted
  // from the start. For "abca" with skip 1, looking for 'a', the walk starts at 'c' and matches
  // after 2 steps: 4 - 1 - 1 - 2 = 0.
  static int LastIndexOf(const S& s, unsigned skip, unsigned c) {
    piAssert(piIsValidUnicodeChar(c), -1);
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return -1;
    it.MoveLast();
    // A skip reaching past the first character leaves the cursor on the left bound, so the loop
    // never runs and the result is -1.
    it.Move(-static_cast<long>(skip));
    for (long steps = 0; !it.LeftBound() && !it.RightBound(); ++steps, it.MovePrevious()) {
      if (it.Current() == static_cast<int>(c)) return static_cast<int>(long(s.Size()) - 1 - long(skip) - steps);
    }
    return -1;
  }

  // True when the first n units agree, or when both texts end together before that. With n of 0 it
  // is true for any non-null pair.
  static bool Match(const Unit* a, const Unit* b, unsigned n) {
    if (!a || !b) return false;
    for (unsigned i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
      if (a[i] == 0) return true;
    }
    return true;
  }

  static int Find(const S& s, const Unit* pszTarget) {
    piAssert(pszTarget != NULL, -1);
    const size_t n = UnitLength(pszTarget);
    if (n > s.mluMemSize || s.mluMemSize == 0) return -1;
    // Offsets near the end need no length check: the target's n units are all nonzero, so Match
    // fails at the string's terminator and reads no further.
    for (unsigned offset = 0; offset < s.mluMemSize; ++offset) {
      if (Match(s.mpCharArray + offset, pszTarget, static_cast<unsigned>(n))) return static_cast<int>(offset);
    }
    return -1;
  }

  static int FindLast(const S& s, const Unit* pszTarget) {
    piAssert(pszTarget != NULL, -1);
    const size_t n = UnitLength(pszTarget);
    if (n > s.mluMemSize || s.mluMemSize == 0) return -1;
    // Starts at the last offset where the target still fits, so "ab" in "abab" is tried at 2 first
    // and found there.
    for (long offset = long(s.mluMemSize - n); offset >= 0; --offset) {
      if (Match(s.mpCharArray + offset, pszTarget, static_cast<unsigned>(n))) return static_cast<int>(offset);
    }
    return -1;
  }

  // Only 'a'-'z' and 'A'-'Z' change, whatever the process's locale.
  template <class Map>
  static S MapCase(const S& s, Map map) {
    S out;
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return out;
    for (; !it.RightBound(); it.MoveNext()) {
      const int c = it.Current();
      if (c >= 0 && piIsValidUnicodeChar(static_cast<unsigned>(c))) out.AppendChar(static_cast<unsigned>(map(c)));
    }
    return out;
  }
  static S ToUpper(const S& s) {
    return MapCase(s, [](int c) { return IsAsciiLower(c) ? c - 'a' + 'A' : c; });
  }
  static S ToLower(const S& s) {
    return MapCase(s, [](int c) { return IsAsciiUpper(c) ? c - 'A' + 'a' : c; });
  }

  // The iterator walks its own copy of the text, so later changes to the string do not affect it.
  // The size is passed in bytes, as piCreateStringIterator expects.
  static iStringIterator* Iterator(const S& s) {
    return piCreateStringIterator(Cursor().Charset(), s.c_str(), s.mluMemSize * sizeof(Unit), true);
  }

  // Neighbouring separators give an empty piece between them, so "a,,b" splits into "a", "" and
  // "b". Returns null when the array or the cursor cannot be set up.
  static cArray<S>* Split(const S& s, unsigned separator) {
    cSmartPtr<cArray<S>> pieces(new (std::nothrow) cArray<S>());
    if (pieces.IsNull()) return nullptr;
    S piece;
    bool lastWasSeparator = false;
    Cursor it;
    if (!it.Init(s.mpCharArray, s.mluMemSize, false)) return nullptr;
    for (; !it.RightBound(); it.MoveNext()) {
      const int c = it.Current();
      lastWasSeparator = c == static_cast<int>(separator);
      if (lastWasSeparator) {
        pieces->Push(piece);
        piece.Clear();
      } else if (c >= 0 && piIsValidUnicodeChar(static_cast<unsigned>(c))) {
        piece.AppendChar(static_cast<unsigned>(c));
      }
    }
    // A trailing separator adds no empty piece: "a,b," gives two pieces. An empty string leaves
    // the flag false and so gives one empty piece.
    if (!lastWasSeparator) pieces->Push(piece);
    return pieces.PtrAndSetNull();
  }

  // Compares all mluMemSize units, including any beyond an embedded zero, where Compare would
  // stop.
  static bool Equal(const S& a, const S& b) {
    if (&a == &b) return true;
    if (a.mluMemSize != b.mluMemSize) return false;
    return a.mluMemSize == 0 || memcmp(a.mpCharArray, b.mpCharArray, a.mluMemSize * sizeof(Unit)) == 0;
  }

  // Unit-wise comparison of the zero-terminated texts, units as unsigned values.
  static int Compare(const S& a, const S& b) {
    const Unit* p = a.c_str();
    const Unit* q = b.c_str();
    // Where char is signed, a byte such as 0xC3 would otherwise be negative and sort before ASCII.
    typedef typename std::make_unsigned<Unit>::type UnsignedUnit;
    for (;; ++p, ++q) {
      const UnsignedUnit x = static_cast<UnsignedUnit>(*p);
      const UnsignedUnit y = static_cast<UnsignedUnit>(*q);
      if (x != y) return x < y ? -1 : 1;
      if (x == 0) return 0;
    }
  }

  // The capacity a default string has once `units` units were appended to
  // it a character (at most 4 units) at a time: each growth took it to 1.5
  // times what it was.
  static unsigned GrownCapacity(unsigned units) {
    unsigned capacity = kDefaultCapacity;
    // For 50 units this goes 32, 48, 72. It ends only if units is at most kMaxCapacity, which
    // ConvertFrom checks first, and it must follow the same growth rule as AdjustCapacity.
    while (capacity < units) {
      const double grown = 1.5 * capacity;
      capacity = grown < kMaxCapacity ? static_cast<unsigned>(grown) : kMaxCapacity;
    }
    return capacity;
  }

  // Appends the text of `luSize` units in another encoding character by
  // character through a cursor: what ConvertFrom does with a text it cannot
  // take in runs (a sequence that decodes above 0x10FFFF, reported as met).
  template <class Source>
  static void AppendEachCharacter(S& out, const typename Source::Unit* pszValue, unsigned luSize) {
    typename StringCursor<Source>::Type it;
    if (!it.Init(pszValue, luSize, false)) return;
    for (; !it.RightBound(); it.MoveNext()) {
      const int c = it.Current();
      if (c >= 0) out.AppendChar(static_cast<unsigned>(c));
    }
  }

  // Every character of `luSize` units at `pszValue` in another encoding,
  // appended as AppendChar would one by one to an empty string (the same
  // units, character count and capacity), in one walk that takes ASCII a run
  // at a time. The walk writes into room for the longest possible result
  // (a UTF-8 byte gives at most one UTF-16 unit, a UTF-16 unit at most three
  // bytes), which then shrinks to the capacity the string would have grown to.
  // Every path returns `out` itself, so that the caller receives it as it
  // stands, capacity included, rather than a copy.
  template <class Source>
  static S ConvertFrom(const typename Source::Unit* pszValue, unsigned luSize) {
    S out;
    piAssert(pszValue != NULL, out);
    piAssert(luSize > 0, out);
    const size_t room = size_t{luSize} * (sizeof(Unit) == 1 ? 3 : 1);
    Unit* buffer = static_cast<Unit*>(malloc((room + 1) * sizeof(Unit)));
    piAssert(buffer != NULL, out);
    Unit* place = buffer;
    size_t characters = 0;
    bool outsideUnicode = false;
    utf::Walk(
        pszValue, luSize,
        [&](const typename Source::Unit* run, size_t n) {
          // Each unit of a run is a whole character, so n is added to both the units and the
          // character count.
          for (size_t i = 0; i < n; ++i) place[i] = static_cast<Unit>(utf::Load(run + i));
          place += n;
          characters += n;
        },
        [&](unsigned c) {
          if (!piIsValidUnicodeChar(c)) {
            outsideUnicode = true;
            return;
          }
          place = utf::Put(place, c);
          ++characters;
        });
    const size_t units = static_cast<size_t>(place - buffer);
    if (outsideUnicode || units > kMaxCapacity) {
      free(buffer);
      // So far only the temporary buffer has been written, so out is still empty and the slower
      // walk can start from the beginning.
      AppendEachCharacter<Source>(out, pszValue, luSize);
      return out;
    }
    if (units == 0) {
      free(buffer);
      return out;
    }
    const unsigned capacity = GrownCapacity(static_cast<unsigned>(units));
    // Often this enlarges the block rather than shrinking it: 10 UTF-8 bytes have room for 10
    // units, but the capacity is at least 32.
    Unit* text = static_cast<Unit*>(realloc(buffer, (size_t{capacity} + 1) * sizeof(Unit)));
    // A failed realloc does not release the old block, so it is freed before the assertion
    // returns.
    if (!text) free(buffer);
    piAssert(text != NULL, out);
    // Sets the terminator and clears the spare units, as AdjustCapacity would have: 33 units in a
    // capacity of 48 leave 16 to zero.
    memset(text + units, 0, (capacity + 1 - units) * sizeof(Unit));
    // out still owns the default buffer from its construction, which must go before the new one
    // takes its place.
    free(out.mpCharArray);
    out.mpCharArray = text;
    out.mluCapacity = capacity;
    out.mluMemSize = static_cast<unsigned>(units);
    out.mluSize = static_cast<unsigned>(characters);
    return out;
  }
};

}  // namespace nspi
