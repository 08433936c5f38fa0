/*
 * Converts single samples between 16-bit linear and the 8-bit A-law and mu-law codes of G.711, and
 * between the two codes directly. The encoders find a sample's segment by its magnitude and pack
 * sign, segment and four step bits into a byte; the decoders rebuild the middle of that step.
 * Nothing is kept between calls.
 */
#include "voxprint/g711.h"

namespace {

constexpr uint8_t kSignBit = 0x80;
constexpr uint8_t kQuantMask = 0x0F;
constexpr int kSegShift = 4;
constexpr uint8_t kSegMask = 0x70;
constexpr int kSegments = 8;
constexpr int kUlawBias = 0x84;  // in the 16-bit domain; 33 in the 14-bit one
constexpr int kUlawClip = 8159;

constexpr int16_t kAlawSegEnd[kSegments] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
constexpr int16_t kUlawSegEnd[kSegments] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};

// G.711's mu-law to A-law and A-law to mu-law transcoding tables, indexed by
// the code's magnitude bits with the even-bit inversion removed.
constexpr uint8_t _u2a[128] = {
    1,   1,   2,   2,   3,   3,   4,   4,   5,   5,   6,   6,   7,   7,   8,   8,   9,   10,  11,  12,  13,  14,
    15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  27,  29,  31,  33,  34,  35,  36,  37,  38,  39,  40,
    41,  42,  43,  44,  46,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  64,  65,
    66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  81,  82,  83,  84,  85,  86,  87,  88,
    89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128};
constexpr uint8_t _a2u[128] = {
    1,   3,   5,   7,   9,   11,  13,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
    30,  31,  32,  32,  33,  33,  34,  34,  35,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
    48,  48,  49,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  64,  65,  66,
    67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  79,  80,  81,  82,  83,  84,  85,  86,  87,
    88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

int Segment(int value, const int16_t* ends) {
  int seg = 0;
  while (seg < kSegments && value > ends[seg]) ++seg;
  // Equals kSegments when the value exceeds the last end, which callers must test before packing
  // it into three bits.
  return seg;
}

}  // namespace

uint8_t linear2alaw(int16_t sample) {
  int value = sample >> 3;
  uint8_t mask = 0xD5;  // sign bit set for positive values, even bits inverted
  if (value < 0) {
    mask = 0x55;
    // The extra -1 maps -4096..-1 onto 4095..0, so the most negative sample still fits under the
    // last segment end, 0xFFF.
    value = -value - 1;
  }
  const int seg = Segment(value, kAlawSegEnd);
  if (seg >= kSegments) return static_cast<uint8_t>(0x7F ^ mask);
  // Segments 0 and 1 share one step size, hence the same shift. Sample 1000 gives value 125,
  // segment 2, quant 15 and code 0x2F ^ 0xD5 = 0xFA, which alaw2linear turns back into 1008.
  const int quant = seg < 2 ? (value >> 1) & kQuantMask : (value >> seg) & kQuantMask;
  return static_cast<uint8_t>(((seg << kSegShift) | quant) ^ mask);
}

int16_t alaw2linear(uint8_t code) {
  code ^= 0x55;
  int t = (code & kQuantMask) << 4;
  const int seg = (code & kSegMask) >> kSegShift;
  if (seg == 0) {
    t += 8;
  } else {
    // 0x108 is the leading one that the code leaves out (0x100) plus half a step (8); segment 0
    // has no leading one and adds the half step alone.
    t = (t + 0x108) << (seg - 1);
  }
  return static_cast<int16_t>((code & kSignBit) ? t : -t);
}

uint8_t linear2ulaw(int16_t sample) {
  int value = sample >> 2;
  uint8_t mask = 0xFF;
  if (value < 0) {
    value = -value;
    mask = 0x7F;
  }
  if (value > kUlawClip) value = kUlawClip;
  // The bias makes the value at least 33, so a leading one always sits just above the four bits
  // kept by the shift below.
  value += kUlawBias >> 2;
  const int seg = Segment(value, kUlawSegEnd);
  // Reached by clipped samples: 8159 + 33 = 8192 is one above the last end. They become 0x80 when
  // positive and 0x00 when negative.
  if (seg >= kSegments) return static_cast<uint8_t>(0x7F ^ mask);
  return static_cast<uint8_t>(((seg << kSegShift) | ((value >> (seg + 1)) & kQuantMask)) ^ mask);
}

int16_t ulaw2linear(uint8_t code) {
  code = static_cast<uint8_t>(~code);
  // Code 0x80 inverts to 0x7F, so t = (120 + 132) << 7 = 32256 and the result is 32124; code 0xFF
  // gives exactly 0.
  const int t = (((code & kQuantMask) << 3) + kUlawBias) << ((code & kSegMask) >> kSegShift);
  return static_cast<int16_t>((code & kSignBit) ? kUlawBias - t : t - kUlawBias);
}

uint8_t alaw2ulaw(uint8_t code) {
  // The XOR strips the sign along with the inverted bits, which keeps the index within 0..127.
  return static_cast<uint8_t>((code & kSignBit) ? 0xFF ^ _a2u[code ^ 0xD5] : 0x7F ^ _a2u[code ^ 0x55]);
}

uint8_t ulaw2alaw(uint8_t code) {
  // Entries of _u2a run from 1 to 128, so one is taken off to fit seven bits.
  return static_cast<uint8_t>((code & kSignBit) ? 0xD5 ^ (_u2a[0xFF ^ code] - 1) : 0x55 ^ (_u2a[0x7F ^ code] - 1));
}

// Unsigned input centred on 128: 0 becomes -32768 and 255 becomes 32512.
int16_t from8bit216bit(uint8_t sample) { return static_cast<int16_t>((sample - 128) * 256); }
