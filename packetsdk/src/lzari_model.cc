// The two probability models of the LZARI decoder and their searches.
#include "exportguard/export_guard.h"
#include "lzari_symbol_model.h"
#include "packetsdk/lzari.h"

using lzari::kRingSize;

void StartModel(LzariModel* m) try {
  lzari::StartSymbolModel(m);
  // Nearer positions are likelier: weight 10000 / (i + 200) for position i - 1.
  m->position_cum[kRingSize] = 0;
  for (unsigned i = kRingSize; i >= 1; --i) {
    m->position_cum[i - 1] = m->position_cum[i] + 10000 / (i + 200);
  }
} EXPORT_GUARD_VOID()

void UpdateModel(int sym, LzariModel* m) try { lzari::UpdateSymbolModel(sym, m); } EXPORT_GUARD_VOID()

int BinarySearchSym(uint32_t x, const uint32_t* sym_cum) try { return lzari::SearchSymbol(x, sym_cum); } EXPORT_GUARD(0)

// The smallest i in [1, 4096] with position_cum[i] <= x, minus 1.
int BinarySearchPos(uint32_t x, const uint32_t* position_cum) try {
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
} EXPORT_GUARD(0)
