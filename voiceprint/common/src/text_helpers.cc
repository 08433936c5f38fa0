/*
 * Works on raw bytes and short strings with plain loops: clearing, copying, comparing, searching,
 * number parsing, byte swapping and a running checksum. Lengths are mostly int32_t, and the fill,
 * copy and compare loops do nothing for a zero or negative one. The functions keep no state of
 * their own; the checksum's state lives with the caller, who passes it back in for the next piece
 * of data.
 */
#include <cstddef>
#include <vector>

#include "voxprint/text.h"

void vxMemZero(void* p, int32_t n) {
  auto* b = static_cast<uint8_t*>(p);
  for (int32_t i = 0; i < n; ++i) b[i] = 0;
}

void vxMemCopy(void* d, const void* s, int32_t n) {
  auto* to = static_cast<uint8_t*>(d);
  const auto* from = static_cast<const uint8_t*>(s);
  for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

void vxMemMove(void* d, const void* s, int32_t n) {
  auto* to = static_cast<uint8_t*>(d);
  const auto* from = static_cast<const uint8_t*>(s);
  // The copy direction depends on which side is lower, so an overlapping source byte is read
  // before it is overwritten.
  if (to <= from) {
    for (int32_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    for (int32_t i = n; i-- > 0;) to[i] = from[i];
  }
}

int32_t vxMemCompare(const void* a, const void* b, int32_t n) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (int32_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] > y[i] ? 1 : -1;
  return 0;
}

// The shared length decides first; only when it is equal does the longer block count as greater.
int32_t vxMemCmpLen(const void* a, int32_t na, const void* b, int32_t nb) {
  const int32_t common = vxMemCompare(a, b, na < nb ? na : nb);
  if (common != 0) return common;
  return na == nb ? 0 : (na > nb ? 1 : -1);
}

const void* vxMemChr(const void* p, int32_t n, int32_t c) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (int32_t i = 0; i < n; ++i)
    if (b[i] == static_cast<uint8_t>(c)) return b + i;
  return nullptr;
}

const void* vxMemSearch(const void* text, int32_t n, const void* pattern, int32_t m) {
  if (!text || !pattern || m < 0 || m > n) return nullptr;
  if (m == 0) return text;
  const auto* t = static_cast<const uint8_t*>(text);
  const auto* p = static_cast<const uint8_t*>(pattern);
  // prefix[i]: length of the longest proper border of p[0..i].
  std::vector<int32_t> prefix(static_cast<size_t>(m), 0);
  // k is the length of the prefix matched so far. On a mismatch it drops to the next shorter
  // border, so the text index never moves back: for "aab" the table is 0, 1, 0.
  for (int32_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && p[i] != p[k]) k = prefix[static_cast<size_t>(k - 1)];
    if (p[i] == p[k]) ++k;
    prefix[static_cast<size_t>(i)] = k;
  }
  for (int32_t i = 0, k = 0; i < n; ++i) {
    while (k > 0 && t[i] != p[k]) k = prefix[static_cast<size_t>(k - 1)];
    if (t[i] == p[k]) ++k;
    if (k == m) return t + i - m + 1;
  }
  return nullptr;
}

// Bytes compare as signed, so values from 0x80 up sort before plain ASCII.
int32_t vxStrCmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto x = static_cast<signed char>(*a);
    const auto y = static_cast<signed char>(*b);
    if (x != y) return x > y ? 1 : -1;
    if (x == 0) return 0;
  }
}

char* vxStrCpy(char* d, const char* s) {
  if (!d || !s) return nullptr;
  char* out = d;
  while ((*d++ = *s++) != '\0') {
  }
  return out;
}

int32_t vxStrLen(const char* s) {
  int32_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

int32_t vxWcsLen(const uint16_t* s) {
  int32_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

// Bytes from 1 to 32 count as blanks, also between the minus and the digits: "- 12x" gives -12.
// Without digits the result is 0.
int32_t vxStrToInt(const char* text, int32_t length) {
  if (!text) return 0;
  int32_t i = 0;
  auto skipBlanks = [&] {
    while (i < length && static_cast<uint8_t>(text[i]) < 33 && text[i] != '\0') ++i;
  };
  skipBlanks();
  bool negative = false;
  if (i < length && text[i] == '-') {
    negative = true;
    ++i;
    skipBlanks();
  }
  uint32_t value = 0;  // wraps like the engine's 32-bit arithmetic
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + uint32_t(text[i] - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

uint32_t vxSwap32(uint32_t x) {
  return (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
}

// Each byte is weighted by its running position. Starting from sum 0 and counter 0, bytes 1 and 2
// add 1 + 1 and (4 << 1) + 2, giving 12 with counter 2. Because the counter is carried over, data
// fed in pieces gives the same sum as in one call.
void vxCalcResChecksum(const uint8_t* data, uint32_t n, uint32_t* sum, uint32_t* counter) {
  uint32_t s = *sum;
  uint32_t c = *counter;
  for (uint32_t i = 0; i < n; ++i, ++c) s += (((c + 1) * data[i]) << (c % 16)) + data[i];
  *sum = s;
  *counter = c;
}
