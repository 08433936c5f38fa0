// The two probability models of the LZARI decoder and their searches.
#include "lzari_symbol_model.h"
#include "packetsdk/lzari.h"

using lzari::kRingSize;

void StartModel(LzariModel* m) {
  lzari::StartSymbolModel(m);
  // Nearer positions are likelier: weight 10000 / (i + 200) for position i - 1.
  m->position_cum[kRingSize] = 0;
  for (unsigned i = kRingSize; i >= 1; --i) {
    m->position_cum[i - 1] = m->position_cum[i] + 10000 / (i + 200);
  }
}

void UpdateModel(int sym, LzariModel* m) { lzari::UpdateSymbolModel(sym, m); }

int BinarySearchSym(uint32_t x, const uint32_t* sym_cum) { return lzari::SearchSymbol(x, sym_cum); }

// The smallest i in [1, 4096] with position_cum[i] <= x, minus 1.
int BinarySearchPos(uint32_t x, const uint32_t* position_cum) {
  unsigned i = 1;
  unsigned j = kRingSize;
  while (i < j) {
    const unsigned k = (i + j) / 2;
    if (position_cum[k] > x) {
      i = k + 1;
    } else {
      j = k;
    }
  }
  return static_cast<int>(i) - 1;
}
