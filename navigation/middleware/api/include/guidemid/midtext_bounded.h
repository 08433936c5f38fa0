// Copies between fixed text fields: at most toSize - 1 bytes of the text
// (which ends at its NUL or its field's end), the rest of the target zeroed;
// the GBK form cuts a text only where a character ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "guidemid/midsys.h"

inline void CopyBoundedText(char* to, size_t toSize, const char* from, size_t fromSize) {
  if (toSize == 0) return;
  const size_t length = strnlen(from, fromSize);
  const size_t kept = length < toSize ? length : toSize - 1;
  std::memcpy(to, from, kept);
  std::memset(to + kept, 0, toSize - kept);
}

template <size_t N, size_t M>
void CopyBoundedText(char (&to)[N], const char (&from)[M]) {
  CopyBoundedText(to, N, from, M);
}

// A byte from this one leads a GBK character of two bytes.
inline constexpr unsigned char kMidGbkLeadByte = 0x81;

// How many of a GBK text's length bytes fit in room bytes without cutting a
// character in two: all of them when they fit.
inline size_t GbkFittingLength(const char* text, size_t length, size_t room) {
  if (length <= room) return length;
  size_t kept = 0;
  while (kept < length) {
    const size_t step = static_cast<unsigned char>(text[kept]) >= kMidGbkLeadByte && kept + 1 < length ? 2 : 1;
    if (kept + step > room) break;
    kept += step;
  }
  return kept;
}

// CopyBoundedText for GBK texts: a text cut short ends where a character
// ends, never inside one.
inline void CopyBoundedGbkText(char* to, size_t toSize, const char* from, size_t fromSize) {
  if (toSize == 0) return;
  const size_t kept = GbkFittingLength(from, strnlen(from, fromSize), toSize - 1);
  std::memcpy(to, from, kept);
  std::memset(to + kept, 0, toSize - kept);
}

template <size_t N, size_t M>
void CopyBoundedGbkText(char (&to)[N], const char (&from)[M]) {
  CopyBoundedGbkText(to, N, from, M);
}

// Terminates a GBK text another module wrote into a field of size bytes and
// may have left unterminated: at its NUL, else where the last character that
// fits before the field's last byte ends.
inline void TerminateGbkText(char* text, size_t size) {
  if (size == 0) return;
  text[GbkFittingLength(text, strnlen(text, size), size - 1)] = '\0';
}

// The decimal value of a text field that may fill its field unterminated.
template <size_t N>
int32_t IntegerOfText(const char (&text)[N]) {
  char terminated[N + 1];
  CopyBoundedText(terminated, sizeof terminated, text, N);
  return MidSys_Atoi(terminated);
}
