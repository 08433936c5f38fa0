// Copies between fixed text fields: at most toSize - 1 bytes of the text
// (which ends at its NUL or its field's end), the rest of the target zeroed.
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

// The decimal value of a text field that may fill its field unterminated.
template <size_t N>
int32_t IntegerOfText(const char (&text)[N]) {
  char terminated[N + 1];
  CopyBoundedText(terminated, sizeof terminated, text, N);
  return MidSys_Atoi(terminated);
}
