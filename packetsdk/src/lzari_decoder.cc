// Arithmetic decoding of LZARI symbols and positions, and the LZSS ring that
// turns them into text. All arithmetic is unsigned 32-bit: the window is at
// most 2^17 wide and the totals stay below 2^15, so no product overflows.
//
// The exported steps decode one bit and one symbol at a time. Decode and
// DecodeLzari run an equivalent decoder in this file, giving the same bytes
// for every stream: bits read ahead in words, no search for positions, and the
// model updates inlined.
#include <string.h>

#include <cstdint>

#include "exportguard/export_guard.h"
#include "lzari_symbol_model.h"
#include "packetsdk/lzari.h"

using lzari::kQ1;
using lzari::kQ2;
using lzari::kQ3;

int GetBit(LzariBitReader* bits) try {
  bits->mask >>= 1;
  if (bits->mask == 0) {
    bits->byte = bits->index < bits->size ? bits->in[bits->index] : 0;
    if (bits->index < bits->size) ++bits->index;
    bits->mask = 128;
  }
  return (bits->byte & bits->mask) != 0;
} EXPORT_GUARD(0)

void StartDecode(LzariDecoder* d) try {
  d->low = 0;
  d->high = lzari::kTop;
  d->value = 0;
  for (unsigned i = 0; i < lzari::kPrecisionBits + 2; ++i) {
    d->value = 2 * d->value + static_cast<uint32_t>(GetBit(&d->bits));
  }
} EXPORT_GUARD_VOID()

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

int DecodeChar(LzariDecoder* d) try {
  LzariModel* m = &d->model;
  const uint32_t range = d->high - d->low;
  const int sym = BinarySearchSym(Scaled(d, range, m->sym_cum[0]), m->sym_cum);
  Narrow(d, range, m->sym_cum[sym - 1], m->sym_cum[sym], m->sym_cum[0]);
  const int ch = m->sym_to_char[sym];
  UpdateModel(sym, m);
  return ch;
} EXPORT_GUARD(0)

int DecodePosition(LzariDecoder* d) try {
  const uint32_t* cum = d->model.position_cum;
  const uint32_t range = d->high - d->low;
  const int position = BinarySearchPos(Scaled(d, range, cum[0]), cum);
  Narrow(d, range, cum[position], cum[position + 1], cum[0]);
  return position;
} EXPORT_GUARD(0)

namespace {

using lzari::kRingSize;

// The stream's bits, most significant first, 64 at a time; past the end
// every bit is 0. kWordReads loads whole 8-byte words while they lie inside
// the stream; without it bytes are loaded only as their bits are taken, so an
// unbounded stream is never read past the byte holding its last used bit.
template <bool kWordReads>
class StreamBits {
 public:
  StreamBits(const uint8_t* in, size_t size) : in_(in), size_(in ? size : 0) {}

  // The next n <= 32 bits as a number.
  uint32_t Take(int n) {
    if (n == 0) return 0;
    if (count_ < n) Refill(n);
    const uint32_t bits = static_cast<uint32_t>(buffer_ >> (64 - n));
    buffer_ <<= n;
    count_ -= n;
    return bits;
  }

 private:
  // Tops the buffer up to at least n bits.
  void Refill(int n) {
    if (kWordReads && size_ - index_ >= 8) {
      uint64_t word = 0;
      for (int k = 0; k < 8; ++k) word = word << 8 | in_[index_ + k];
      buffer_ |= word >> count_;
      const int bytes = (64 - count_) / 8;
      index_ += static_cast<size_t>(bytes);
      count_ += 8 * bytes;
      return;
    }
    while (count_ < n) {
      if (index_ >= size_) {
        count_ = 64;  // zeros from here on: the buffer's low bits are clear
        return;
      }
      buffer_ |= uint64_t{in_[index_++]} << (56 - count_);
      count_ += 8;
    }
  }

  const uint8_t* in_;
  size_t size_;
  size_t index_ = 0;
  uint64_t buffer_ = 0;  // bits not yet taken, from the top; the rest 0
  int count_ = 0;
};

constexpr uint32_t PositionTotal() {
  uint32_t total = 0;
  for (unsigned i = 1; i <= kRingSize; ++i) total += 10000 / (i + 200);
  return total;
}
constexpr uint32_t kPositionTotal = PositionTotal();

// The position model is fixed: cumulative counts, and the position of every
// scaled value, so that decoding a position costs no search.
class PositionModel {
 public:
  static const PositionModel& Get() {
    static const PositionModel model;
    return model;
  }

  uint32_t cum(int position) const { return cum_[position]; }
  // BinarySearchPos(x, cum): values past the total all give position 0.
  int PositionOf(uint32_t x) const { return x < kPositionTotal ? position_[x] : 0; }

 private:
  PositionModel() {
    cum_[kRingSize] = 0;
    for (unsigned i = kRingSize; i >= 1; --i) cum_[i - 1] = cum_[i] + 10000 / (i + 200);
    for (unsigned p = 0; p < kRingSize; ++p)
      for (uint32_t x = cum_[p + 1]; x < cum_[p]; ++x) position_[x] = static_cast<uint16_t>(p);
  }

  uint32_t cum_[kRingSize + 1];
  uint16_t position_[kPositionTotal];
};

// The decoder of the exported steps, with the bits read ahead in words and
// the value carried along the window instead of through every renormalising
// step. Both give the same symbols for every stream, damaged ones included:
// each step applies the same affine map to low and to value (subtract, double)
// and appends one stream bit to value alone, so after n steps
// value = low + ((value - low) << n) + the next n bits, modulo 2^32.
template <bool kWordReads>
class FastDecoder {
 public:
  FastDecoder(const uint8_t* in, size_t size) : bits_(in, size), positions_(PositionModel::Get()) {
    value_ = bits_.Take(lzari::kPrecisionBits + 2);
    lzari::StartSymbolModel(&model_);
  }

  int Char() {
    const uint32_t range = high_ - low_;
    const uint32_t total = model_.sym_cum[0];
    const int sym = lzari::SearchSymbol(Scaled(range, total), model_.sym_cum);
    Narrow(range, model_.sym_cum[sym - 1], model_.sym_cum[sym], total);
    const int ch = model_.sym_to_char[sym];
    lzari::UpdateSymbolModel(sym, &model_);
    return ch;
  }

  int Position() {
    const uint32_t range = high_ - low_;
    const int position = positions_.PositionOf(Scaled(range, kPositionTotal));
    Narrow(range, positions_.cum(position), positions_.cum(position + 1), kPositionTotal);
    return position;
  }

 private:
  uint32_t Scaled(uint32_t range, uint32_t total) const { return ((value_ - low_ + 1) * total - 1) / range; }

  void Narrow(uint32_t range, uint32_t cum_high, uint32_t cum_low, uint32_t total) {
    high_ = low_ + range * cum_high / total;
    low_ += range * cum_low / total;
    const uint32_t offset = value_ - low_;
    // The renormalising steps of the exported decoder, without a branch per
    // case: the step count is all that is hard to predict.
    int steps = 0;
    for (;;) {
      const bool upper = low_ >= kQ2;
      const bool middle = !upper && low_ >= kQ1 && high_ <= kQ3;
      if (!upper && !middle && high_ > kQ2) break;
      const uint32_t shift = upper ? kQ2 : middle ? kQ1 : 0;
      low_ = 2 * (low_ - shift);
      high_ = 2 * (high_ - shift);
      ++steps;
    }
    // The window spans more than a quarter before narrowing, so at least one
    // count after it, and each step doubles it until it spans more than a
    // half: steps <= 17, whatever the stream holds.
    value_ = low_ + (offset << steps) + bits_.Take(steps);
  }

  StreamBits<kWordReads> bits_;
  const PositionModel& positions_;
  LzariModel model_;  // the symbol part; positions come from positions_
  uint32_t low_ = 0;
  uint32_t high_ = lzari::kTop;
  uint32_t value_ = 0;
};

template <bool kWordReads>
void DecodeStream(const uint8_t* in, size_t in_size, uint32_t length, uint8_t* out) {
  if (length == 0) return;
  FastDecoder<kWordReads> d(in, in_size);

  uint8_t ring[kRingSize];
  memset(ring, ' ', lzari::kRingStart);
  memset(ring + lzari::kRingStart, 0, kRingSize - lzari::kRingStart);
  unsigned r = lzari::kRingStart;

  uint32_t produced = 0;
  while (produced < length) {
    const int c = d.Char();
    if (c < 256) {
      out[produced++] = static_cast<uint8_t>(c);
      ring[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (kRingSize - 1);
      continue;
    }
    const unsigned start = (r - static_cast<unsigned>(d.Position()) - 1) & (kRingSize - 1);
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

}  // namespace

namespace packetsdk {

void DecodeLzari(const uint8_t* in, size_t in_size, uint32_t length, uint8_t* out) {
  DecodeStream<true>(in, in_size, length, out);
}

}  // namespace packetsdk

void Decode(const char* in, unsigned length, char* out) try {
  DecodeStream<false>(reinterpret_cast<const uint8_t*>(in), SIZE_MAX, length, reinterpret_cast<uint8_t*>(out));
} EXPORT_GUARD_VOID()
