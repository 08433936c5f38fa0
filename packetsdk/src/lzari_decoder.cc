// Arithmetic decoding of LZARI symbols and positions, and the LZSS ring that
// turns them into text. All arithmetic is unsigned 32-bit: the window is at
// most 2^17 wide and the totals stay below 2^15, so no product overflows.
#include <string.h>

#include <cstdint>

#include "packetsdk/lzari.h"

using lzari::kQ1;
using lzari::kQ2;
using lzari::kQ3;

int GetBit(LzariBitReader* bits) {
  bits->mask >>= 1;
  if (bits->mask == 0) {
    bits->byte = bits->index < bits->size ? bits->in[bits->index] : 0;
    if (bits->index < bits->size) ++bits->index;
    bits->mask = 128;
  }
  return (bits->byte & bits->mask) != 0;
}

void StartDecode(LzariDecoder* d) {
  d->low = 0;
  d->high = lzari::kTop;
  d->value = 0;
  for (unsigned i = 0; i < lzari::kPrecisionBits + 2; ++i) {
    d->value = 2 * d->value + static_cast<uint32_t>(GetBit(&d->bits));
  }
}

namespace {

// Narrows the window to [low + range * cum_high / total, low + range * cum_low / total)
// and shifts out the bits that low and high now share.
void Narrow(LzariDecoder* d, uint32_t range, uint32_t cum_high, uint32_t cum_low, uint32_t total) {
  d->high = d->low + range * cum_high / total;
  d->low += range * cum_low / total;
  for (;;) {
    if (d->low >= kQ2) {
      d->value -= kQ2;
      d->low -= kQ2;
      d->high -= kQ2;
    } else if (d->low >= kQ1 && d->high <= kQ3) {
      d->value -= kQ1;
      d->low -= kQ1;
      d->high -= kQ1;
    } else if (d->high > kQ2) {
      break;
    }
    d->low += d->low;
    d->high += d->high;
    d->value = 2 * d->value + static_cast<uint32_t>(GetBit(&d->bits));
  }
}

// Where value falls on a scale of `total` counts over the current window.
uint32_t Scaled(const LzariDecoder* d, uint32_t range, uint32_t total) {
  return ((d->value - d->low + 1) * total - 1) / range;
}

}  // namespace

int DecodeChar(LzariDecoder* d) {
  LzariModel* m = &d->model;
  const uint32_t range = d->high - d->low;
  const int sym = BinarySearchSym(Scaled(d, range, m->sym_cum[0]), m->sym_cum);
  Narrow(d, range, m->sym_cum[sym - 1], m->sym_cum[sym], m->sym_cum[0]);
  const int ch = m->sym_to_char[sym];
  UpdateModel(sym, m);
  return ch;
}

int DecodePosition(LzariDecoder* d) {
  const uint32_t* cum = d->model.position_cum;
  const uint32_t range = d->high - d->low;
  const int position = BinarySearchPos(Scaled(d, range, cum[0]), cum);
  Narrow(d, range, cum[position], cum[position + 1], cum[0]);
  return position;
}

namespace packetsdk {

void DecodeLzari(const uint8_t* in, size_t in_size, uint32_t length, uint8_t* out) {
  using lzari::kRingSize;
  if (length == 0) return;

  LzariDecoder d;
  d.bits = LzariBitReader{in, in ? in_size : 0, 0, 0, 0};
  StartDecode(&d);
  StartModel(&d.model);

  uint8_t ring[kRingSize];
  memset(ring, ' ', lzari::kRingStart);
  memset(ring + lzari::kRingStart, 0, kRingSize - lzari::kRingStart);
  unsigned r = lzari::kRingStart;

  uint32_t produced = 0;
  while (produced < length) {
    const int c = DecodeChar(&d);
    if (c < 256) {
      out[produced++] = static_cast<uint8_t>(c);
      ring[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (kRingSize - 1);
      continue;
    }
    const unsigned start = (r - static_cast<unsigned>(DecodePosition(&d)) - 1) & (kRingSize - 1);
    const unsigned count = static_cast<unsigned>(c) - (255 - lzari::kThreshold);
    // A match that runs past the announced length stops there.
    for (unsigned k = 0; k < count && produced < length; ++k) {
      const uint8_t byte = ring[(start + k) & (kRingSize - 1)];
      out[produced++] = byte;
      ring[r] = byte;
      r = (r + 1) & (kRingSize - 1);
    }
  }
  out[length] = 0;
}

}  // namespace packetsdk

void Decode(const char* in, unsigned length, char* out) {
  packetsdk::DecodeLzari(reinterpret_cast<const uint8_t*>(in), SIZE_MAX, length,
                         reinterpret_cast<uint8_t*>(out));
}
