// The adaptive symbol model's steps, inline so the decoder's hot loop and the
// exported step functions share one definition.
#pragma once

#include "packetsdk/lzari.h"

namespace lzari {

inline void StartSymbolModel(LzariModel* m) {
  m->sym_cum[kSymbols] = 0;
  for (unsigned sym = kSymbols; sym >= 1; --sym) {
    const int ch = static_cast<int>(sym) - 1;
    m->char_to_sym[ch] = static_cast<int>(sym);
    m->sym_to_char[sym] = ch;
    m->sym_freq[sym] = 1;
    m->sym_cum[sym - 1] = m->sym_cum[sym] + m->sym_freq[sym];
  }
  m->sym_freq[0] = 0;  // sentinel: differs from every real frequency
  m->sym_to_char[0] = 0;
}

inline void UpdateSymbolModel(int sym, LzariModel* m) {
  if (m->sym_cum[0] >= kMaxCumulative) {
    uint32_t cum = 0;
    for (unsigned i = kSymbols; i > 0; --i) {
      m->sym_cum[i] = cum;
      m->sym_freq[i] = (m->sym_freq[i] + 1) >> 1;
      cum += m->sym_freq[i];
    }
    m->sym_cum[0] = cum;
  }
  // Keep frequencies sorted downwards: move sym to the front of its run of
  // equals. They never rise from symbol 1 on (each step raises the first of a
  // run, halving keeps the order), so the run starts at the first symbol from
  // 1 whose frequency is not above sym's: a binary search, not a walk.
  const uint32_t freq = m->sym_freq[sym];
  int i = 1;
  for (int last = sym; i < last;) {
    const int middle = (i + last) / 2;
    if (m->sym_freq[middle] > freq) {
      i = middle + 1;
    } else {
      last = middle;
    }
  }
  if (i < sym) {
    const int ch_i = m->sym_to_char[i];
    const int ch_sym = m->sym_to_char[sym];
    m->sym_to_char[i] = ch_sym;
    m->sym_to_char[sym] = ch_i;
    m->char_to_sym[ch_i] = sym;
    m->char_to_sym[ch_sym] = i;
  }
  m->sym_freq[i]++;
  while (--i >= 0) m->sym_cum[i]++;
}

// The smallest i in [1, 314] with sym_cum[i] <= x.
inline int SearchSymbol(uint32_t x, const uint32_t* sym_cum) {
  unsigned i = 1;
  unsigned j = kSymbols;
  while (i < j) {
    const unsigned k = (i + j) / 2;
    if (sym_cum[k] > x) {
      i = k + 1;
    } else {
      j = k;
    }
  }
  return static_cast<int>(i);
}

}  // namespace lzari
