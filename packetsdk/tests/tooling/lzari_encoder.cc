// LZARI encoder for tests: a hash-chain match finder over the text as the
// decoder's ring sees it (4036 spaces, then the input), and an arithmetic coder
// with its own copy of the adaptive symbol model and the fixed position model.
#include "lzari_encoder.h"

#include <algorithm>

namespace packetsdk_test {
namespace {

constexpr unsigned kRingSize = 4096;
constexpr unsigned kMaxMatch = 60;
constexpr unsigned kThreshold = 2;
constexpr unsigned kSymbols = 256 - kThreshold + kMaxMatch;
constexpr unsigned kRingStart = kRingSize - kMaxMatch;
constexpr unsigned kMaxDistance = kRingSize - 1;

constexpr uint32_t kQ1 = 1u << 15;
constexpr uint32_t kQ2 = 2 * kQ1;
constexpr uint32_t kQ3 = 3 * kQ1;
constexpr uint32_t kTop = 4 * kQ1;
constexpr uint32_t kMaxCumulative = kQ1 - 1;

class ArithmeticEncoder {
 public:
  ArithmeticEncoder() {
    sym_cum_[kSymbols] = 0;
    for (unsigned sym = kSymbols; sym >= 1; --sym) {
      char_to_sym_[sym - 1] = sym;
      sym_to_char_[sym] = sym - 1;
      sym_freq_[sym] = 1;
      sym_cum_[sym - 1] = sym_cum_[sym] + 1;
    }
    sym_freq_[0] = 0;
    position_cum_[kRingSize] = 0;
    for (unsigned i = kRingSize; i >= 1; --i) position_cum_[i - 1] = position_cum_[i] + 10000 / (i + 200);
  }

  // ch: a literal byte, or 253 + length for a match.
  void EncodeChar(unsigned ch) {
    const unsigned sym = char_to_sym_[ch];
    Narrow(sym_cum_[sym - 1], sym_cum_[sym], sym_cum_[0]);
    UpdateModel(sym);
  }

  // position: distance back from the write position, minus 1.
  void EncodePosition(unsigned position) {
    Narrow(position_cum_[position], position_cum_[position + 1], position_cum_[0]);
  }

  std::vector<uint8_t> Finish() {
    // Two more bits pin a value inside [low, high) whatever follows them.
    ++pending_;
    Output(low_ < kQ1 ? 0 : 1);
    for (int i = 0; i < 7; ++i) PutBit(0);
    return std::move(out_);
  }

 private:
  void Narrow(uint32_t cum_high, uint32_t cum_low, uint32_t total) {
    const uint32_t range = high_ - low_;
    high_ = low_ + range * cum_high / total;
    low_ += range * cum_low / total;
    for (;;) {
      if (high_ <= kQ2) {
        Output(0);
      } else if (low_ >= kQ2) {
        Output(1);
        low_ -= kQ2;
        high_ -= kQ2;
      } else if (low_ >= kQ1 && high_ <= kQ3) {
        ++pending_;
        low_ -= kQ1;
        high_ -= kQ1;
      } else {
        break;
      }
      low_ += low_;
      high_ += high_;
    }
  }

  void UpdateModel(unsigned sym) {
    if (sym_cum_[0] >= kMaxCumulative) {
      uint32_t cum = 0;
      for (unsigned i = kSymbols; i > 0; --i) {
        sym_cum_[i] = cum;
        sym_freq_[i] = (sym_freq_[i] + 1) / 2;
        cum += sym_freq_[i];
      }
      sym_cum_[0] = cum;
    }
    unsigned i = sym;
    while (sym_freq_[i] == sym_freq_[i - 1]) --i;
    if (i < sym) {
      const unsigned ch_i = sym_to_char_[i];
      const unsigned ch_sym = sym_to_char_[sym];
      std::swap(sym_to_char_[i], sym_to_char_[sym]);
      char_to_sym_[ch_i] = sym;
      char_to_sym_[ch_sym] = i;
    }
    ++sym_freq_[i];
    for (unsigned j = 0; j < i; ++j) ++sym_cum_[j];
  }

  // A decided bit, then the opposite bit for every straddle deferred before it.
  void Output(int bit) {
    PutBit(bit);
    for (; pending_ > 0; --pending_) PutBit(!bit);
  }

  void PutBit(int bit) {
    if (bit) byte_ |= mask_;
    mask_ >>= 1;
    if (mask_ == 0) {
      out_.push_back(static_cast<uint8_t>(byte_));
      byte_ = 0;
      mask_ = 128;
    }
  }

  unsigned char_to_sym_[kSymbols];
  unsigned sym_to_char_[kSymbols + 1];
  uint32_t sym_freq_[kSymbols + 1];
  uint32_t sym_cum_[kSymbols + 1];
  uint32_t position_cum_[kRingSize + 1];
  uint32_t low_ = 0;
  uint32_t high_ = kTop;
  unsigned pending_ = 0;
  unsigned byte_ = 0;
  unsigned mask_ = 128;
  std::vector<uint8_t> out_;
};

// Longest earlier match for each position of `text`, through chains of
// positions that share their first three bytes. The fuzz round trip encodes a
// short text per case behind the ring's 4036 spaces: the tables are one set
// per thread, reused without being cleared (a fresh 256 KiB head table and a
// chain entry per position cost far more than the encoding).
class MatchFinder {
 public:
  explicit MatchFinder(const std::vector<uint8_t>& text) : text_(text), tables_(ThreadTables()) { ++tables_.epoch; }

  void Insert(size_t pos) {
    if (pos + 3 > text_.size()) return;
    Head& head = tables_.head[Hash(pos)];
    tables_.previous[pos % kRingSize] = Latest(head);
    head = {static_cast<long>(pos), tables_.epoch};
  }

  // Length (0 when none) and distance of the longest match at pos, at most max_length long.
  std::pair<unsigned, unsigned> Find(size_t pos, unsigned max_length) const {
    unsigned best_length = 0;
    unsigned best_distance = 0;
    if (pos + 3 > text_.size()) return {0, 0};
    long candidate = Latest(tables_.head[Hash(pos)]);
    for (unsigned depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
      const size_t from = static_cast<size_t>(candidate);
      if (pos - from > kMaxDistance) break;
      unsigned length = 0;
      while (length < max_length && text_[from + length] == text_[pos + length]) ++length;
      if (length > best_length) {
        best_length = length;
        best_distance = static_cast<unsigned>(pos - from);
        if (length == max_length) break;
      }
      // A chain entry is overwritten only by the position a ring further on,
      // and the walk stops before reaching a position that far back.
      candidate = tables_.previous[from % kRingSize];
    }
    return {best_length, best_distance};
  }

 private:
  static constexpr unsigned kHashBits = 15;
  static constexpr unsigned kChainDepth = 128;

  // The latest position with a hash, and the encoding that inserted it: an
  // entry of an earlier encoding counts as none.
  struct Head {
    long pos = -1;
    uint64_t epoch = 0;
  };
  struct Tables {
    std::vector<Head> head = std::vector<Head>(size_t{1} << kHashBits);
    std::vector<long> previous = std::vector<long>(kRingSize, -1);  // by position modulo the ring
    uint64_t epoch = 0;
  };

  static Tables& ThreadTables() {
    thread_local Tables tables;
    return tables;
  }

  long Latest(const Head& head) const { return head.epoch == tables_.epoch ? head.pos : -1; }

  size_t Hash(size_t pos) const {
    return ((size_t{text_[pos]} << 10) ^ (size_t{text_[pos + 1]} << 5) ^ text_[pos + 2]) & ((1u << kHashBits) - 1);
  }

  const std::vector<uint8_t>& text_;
  Tables& tables_;
};

}  // namespace

std::vector<uint8_t> LzariEncode(const uint8_t* data, size_t size) {
  // The decoded length travels as 32 bits: a longer text has no stream.
  if (size == 0 || size > UINT32_MAX) return {};
  // The ring's spaces, then the input. Sized once and filled in place: gcc 12
  // at -O2 misreads an insert behind the spaces as writing past them.
  std::vector<uint8_t> text(kRingStart + size, ' ');
  std::copy_n(data, size, text.begin() + kRingStart);

  MatchFinder matches(text);
  for (size_t pos = 0; pos < kRingStart; ++pos) matches.Insert(pos);

  ArithmeticEncoder coder;
  size_t pos = kRingStart;
  while (pos < text.size()) {
    const unsigned max_length = static_cast<unsigned>(std::min<size_t>(kMaxMatch, text.size() - pos));
    auto [length, distance] = matches.Find(pos, max_length);
    if (length > kThreshold) {
      coder.EncodeChar(255 - kThreshold + length);
      coder.EncodePosition(distance - 1);
    } else {
      length = 1;
      coder.EncodeChar(text[pos]);
    }
    for (unsigned k = 0; k < length; ++k) matches.Insert(pos + k);
    pos += length;
  }
  return coder.Finish();
}

}  // namespace packetsdk_test
