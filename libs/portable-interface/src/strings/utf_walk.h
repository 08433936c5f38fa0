// Walks UTF-8 and UTF-16 text the way the string cursors do (every valid
// sequence in order, every unit that begins none skipped), a run of ASCII at
// a time: for counting characters and converting whole texts without a
// cursor step per character.
//
// A cursor visits exactly the positions where a valid sequence begins: the
// units inside a valid sequence are continuation bytes or a low surrogate,
// which begin none, so stepping over a whole sequence or testing every unit
// finds the same ones. The shapes are those of string_iterator.cc.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace nspi {
namespace utf {

constexpr uint64_t kAsciiMask8 = 0x8080808080808080ull;
constexpr uint64_t kAsciiMask16 = 0xFF80FF80FF80FF80ull;

inline bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Calls ascii(p, n) for each run of bytes below 0x80 and character(c) for
// each longer valid sequence (c may lie above 0x10FFFF: leads F5-F7 and
// F4 9x pass by shape).
template <class Ascii, class Character>
void WalkUtf8(const char* text, size_t size, Ascii ascii, Character character) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  while (i < size) {
    const size_t runStart = i;
    for (uint64_t word; i + 8 <= size && (memcpy(&word, p + i, 8), (word & kAsciiMask8) == 0);) i += 8;
    while (i < size && p[i] < 0x80) ++i;
    if (i > runStart) ascii(text + runStart, i - runStart);
    if (i == size) return;
    const uint8_t b = p[i];
    const size_t left = size - i;
    if ((b & 0xE0) == 0xC0) {
      if (left >= 2 && IsContinuation(p[i + 1])) {
        character(unsigned(b & 0x1F) << 6 | (p[i + 1] & 0x3F));
        i += 2;
        continue;
      }
    } else if ((b & 0xF0) == 0xE0) {
      if (left >= 3 && IsContinuation(p[i + 1]) && IsContinuation(p[i + 2])) {
        character(unsigned(b & 0x0F) << 12 | unsigned(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
        i += 3;
        continue;
      }
    } else if ((b & 0xF8) == 0xF0) {
      if (left >= 4 && IsContinuation(p[i + 1]) && IsContinuation(p[i + 2]) && IsContinuation(p[i + 3])) {
        character(unsigned(b & 0x07) << 18 | unsigned(p[i + 1] & 0x3F) << 12 | unsigned(p[i + 2] & 0x3F) << 6 |
                  (p[i + 3] & 0x3F));
        i += 4;
        continue;
      }
    }
    ++i;  // begins no valid sequence
  }
}

constexpr unsigned kHighSurrogateFirst = 0xD800;
constexpr unsigned kLowSurrogateFirst = 0xDC00;
constexpr unsigned kSurrogateLast = 0xDFFF;
constexpr unsigned kFirstSupplementary = 0x10000;

// Units may sit at any address in the caller's bytes.
inline unsigned LoadUnit(const unsigned short* p) {
  unsigned short unit;
  memcpy(&unit, p, sizeof unit);
  return unit;
}

// Calls ascii(p, n) for each run of units below 0x80 and character(c) for
// every other character: a unit outside the surrogates, or a high surrogate
// followed by a low one. Lone surrogates are skipped.
template <class Ascii, class Character>
void WalkUtf16(const unsigned short* text, size_t size, Ascii ascii, Character character) {
  size_t i = 0;
  while (i < size) {
    const size_t runStart = i;
    for (uint64_t word; i + 4 <= size && (memcpy(&word, text + i, 8), (word & kAsciiMask16) == 0);) i += 4;
    while (i < size && LoadUnit(text + i) < 0x80) ++i;
    if (i > runStart) ascii(text + runStart, i - runStart);
    if (i == size) return;
    const unsigned unit = LoadUnit(text + i);
    if (unit < kHighSurrogateFirst || unit > kSurrogateLast) {
      character(unit);
      ++i;
    } else if (unit < kLowSurrogateFirst && i + 1 < size && LoadUnit(text + i + 1) >= kLowSurrogateFirst &&
               LoadUnit(text + i + 1) <= kSurrogateLast) {
      character(kFirstSupplementary + ((unit - kHighSurrogateFirst) << 10) + (LoadUnit(text + i + 1) - kLowSurrogateFirst));
      i += 2;
    } else {
      ++i;  // a lone surrogate
    }
  }
}

// One code unit as an unsigned value.
inline unsigned Load(const char* p) { return static_cast<uint8_t>(*p); }
inline unsigned Load(const unsigned short* p) { return LoadUnit(p); }

template <class Ascii, class Character>
void Walk(const char* text, size_t size, Ascii ascii, Character character) {
  WalkUtf8(text, size, ascii, character);
}
template <class Ascii, class Character>
void Walk(const unsigned short* text, size_t size, Ascii ascii, Character character) {
  WalkUtf16(text, size, ascii, character);
}

// Writes c (at most 0x10FFFF) in UTF-8 or UTF-16 at place; returns the
// position after it. Surrogate code points are written like any other.
inline char* Put(char* place, unsigned c) {
  if (c <= 0x7F) {
    *place++ = static_cast<char>(c);
  } else if (c <= 0x7FF) {
    *place++ = static_cast<char>(0xC0 | ((c >> 6) & 0x1F));
    *place++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0xFFFF) {
    *place++ = static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
    *place++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *place++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *place++ = static_cast<char>(0xF0 | ((c >> 18) & 0x07));
    *place++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *place++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *place++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return place;
}

inline unsigned short* Put(unsigned short* place, unsigned c) {
  if (c < kFirstSupplementary) {
    *place++ = static_cast<unsigned short>(c);
  } else {
    *place++ = static_cast<unsigned short>((((c >> 10) - 64) & 0x3FF) | 0xD800);
    *place++ = static_cast<unsigned short>((c & 0x3FF) | 0xDC00);
  }
  return place;
}

// The characters a cursor finds in the text.
inline unsigned CountCharacters(const char* text, size_t size) {
  size_t count = 0;
  WalkUtf8(text, size, [&count](const char*, size_t n) { count += n; }, [&count](unsigned) { ++count; });
  return static_cast<unsigned>(count);
}

inline unsigned CountCharacters(const unsigned short* text, size_t size) {
  size_t count = 0;
  WalkUtf16(text, size, [&count](const unsigned short*, size_t n) { count += n; }, [&count](unsigned) { ++count; });
  return static_cast<unsigned>(count);
}

}  // namespace utf
}  // namespace nspi
