// Base64 (standard alphabet, '=' padding) with "\r\n" after every 76
// characters of output, as the probe platform reads it.
#include <cstdint>

#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"

namespace {

// Turns bytes into Base64 lines and back, three bytes to four characters. The encoder counts
// characters to place line breaks; the decoder skips breaks and collects sextets until a group is
// full or padding ends it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;
constexpr int kInvalid = -1;
constexpr int kPadding = -2;

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return c == '=' ? kPadding : kInvalid;
}

}  // namespace

extern "C" {

int PRB_Base64Encode(const uint8_t* input, int length, char* output) try {
  if (input == nullptr || output == nullptr || length <= 0) return 0;
  int written = 0;
  int onLine = 0;
  const auto put = [&](char c) {
    output[written++] = c;
    if (++onLine == kLineLength) {
      output[written++] = '\r';
      output[written++] = '\n';
      onLine = 0;
    }
  };
  for (int i = 0; i < length; i += 3) {
    const int left = length - i;
    // Bytes missing at the end count as zero: the single byte 0x4D gives group 0x4D0000, written
    // as "TQ==".
    const uint32_t group = static_cast<uint32_t>(input[i]) << 16 | (left > 1 ? input[i + 1] << 8 : 0) |
                           (left > 2 ? input[i + 2] : 0);
    put(kAlphabet[group >> 18 & 63]);
    put(kAlphabet[group >> 12 & 63]);
    put(left > 1 ? kAlphabet[group >> 6 & 63] : '=');
    put(left > 2 ? kAlphabet[group & 63] : '=');
  }
  return written;
} EXPORT_GUARD(0)

int PRB_Base64Decode(const char* text, int length, int* count, uint8_t* output) try {
  // *count is not reset: bytes go to output[*count] onwards, so the caller sets it to 0 for a
  // fresh buffer.
  if (text == nullptr || count == nullptr || output == nullptr) return 0;
  int values[4];
  int held = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '\r' || text[i] == '\n') continue;
    const int value = Sextet(text[i]);
    // One sextet cannot make a byte, so '=' in the first or second place is refused.
    if (value == kInvalid || (value == kPadding && held < 2)) return 0;
    values[held++] = value;
    const bool ended = value == kPadding;
    if (held < 4 && !ended) continue;
    // A group of four, or ended early by '=' in its third or fourth place.
    const int sextets = ended ? held - 1 : 4;
    uint32_t group = 0;
    for (int k = 0; k < 4; ++k) group = group << 6 | static_cast<uint32_t>(k < sextets ? values[k] : 0);
    // Two sextets give one byte and three give two: "TQ==" yields only 0x4D.
    for (int k = 0; k < sextets - 1; ++k) output[(*count)++] = static_cast<uint8_t>(group >> (16 - 8 * k));
    held = 0;
    // Looking at the very next character is enough for encoded text, since lines of 76 characters
    // never split a group of four.
    if (ended && i + 1 < length && text[i + 1] == '=') ++i;  // the group's second '='
  }
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
