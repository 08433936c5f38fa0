// LZARI decoder: LZSS over a 4096-byte ring (matches of 3 to 60 bytes) whose
// literals, match lengths and match positions are arithmetic-coded.
//
// Stream: one bit string, each byte read most significant bit first; the
// decoder reads 17 bits ahead, and bits past the end of the stream read as 0.
// Symbols 0-255 are literals, 256-313 matches of (symbol - 253) bytes, coded
// with an adaptive frequency model; a match is followed by its position p
// (0-4095, coded with a fixed model), the match starting p + 1 bytes behind the
// write position. The ring starts as 4036 spaces (the rest zero) and is first
// written at 4036.
//
// All decoder state lives in the records below, owned by one Decode
// call, so decoding is re-entrant. The step functions are exported for callers
// that drive the stages themselves.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "packetsdk/export.h"

namespace lzari {

constexpr unsigned kRingSize = 4096;                               // N
constexpr unsigned kMaxMatch = 60;                                 // F
constexpr unsigned kThreshold = 2;                                 // a match is longer than this
constexpr unsigned kSymbols = 256 - kThreshold + kMaxMatch;        // 314
constexpr unsigned kRingStart = kRingSize - kMaxMatch;             // 4036, first write position
constexpr unsigned kPrecisionBits = 15;                            // M
constexpr uint32_t kQ1 = 1u << kPrecisionBits;                     // 32768
constexpr uint32_t kQ2 = 2 * kQ1;
constexpr uint32_t kQ3 = 3 * kQ1;
constexpr uint32_t kTop = 4 * kQ1;                                 // 131072
constexpr uint32_t kMaxCumulative = kQ1 - 1;                       // 32767

}  // namespace lzari

extern "C" {

// Adaptive symbol model and fixed position model. Symbol 0 is a sentinel with
// frequency 0; cumulative counts run downwards (sym_cum[0] is the total).
struct LzariModel {
  int char_to_sym[lzari::kSymbols];
  int sym_to_char[lzari::kSymbols + 1];
  uint32_t sym_freq[lzari::kSymbols + 1];
  uint32_t sym_cum[lzari::kSymbols + 1];
  uint32_t position_cum[lzari::kRingSize + 1];
};

// Reads in[0, size) bit by bit; past the end every bit is 0.
struct LzariBitReader {
  const unsigned char* in;
  size_t size;
  size_t index;   // next byte to load
  uint32_t byte;  // current byte
  uint32_t mask;  // bit of `byte` returned last; 0 before the first bit
};

struct LzariDecoder {
  LzariModel model;
  LzariBitReader bits;
  uint32_t low;
  uint32_t high;
  uint32_t value;  // the 17 stream bits under the window [low, high)
};

PACKETSDK_EXPORT void StartModel(LzariModel* model);
PACKETSDK_EXPORT void UpdateModel(int sym, LzariModel* model);
PACKETSDK_EXPORT int BinarySearchSym(uint32_t x, const uint32_t* sym_cum);
PACKETSDK_EXPORT int BinarySearchPos(uint32_t x, const uint32_t* position_cum);
PACKETSDK_EXPORT int GetBit(LzariBitReader* bits);
// Sets low = 0, high = 131072 and reads the first 17 bits into value.
PACKETSDK_EXPORT void StartDecode(LzariDecoder* decoder);
PACKETSDK_EXPORT int DecodeChar(LzariDecoder* decoder);
PACKETSDK_EXPORT int DecodePosition(LzariDecoder* decoder);

// Decodes `length` bytes into out[0, length) and writes out[length] = 0; the
// caller provides length + 1 bytes. A length of 0 touches neither buffer.
// This form has no input bound: the caller vouches that `in` holds the whole
// stream. Code that knows the input size uses packetsdk::DecodeLzari.
PACKETSDK_EXPORT void Decode(const char* in, unsigned length, char* out);

}  // extern "C"

namespace packetsdk {

// Bounded form of Decode: reads only in[0, in_size).
void DecodeLzari(const uint8_t* in, size_t in_size, uint32_t length, uint8_t* out);

}  // namespace packetsdk
