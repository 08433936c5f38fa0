// The table from 10-bit depth (0 ... 1023) to 8 bits.
#include <cstring>

#include "humanseg/region/RegionToolkit.h"

namespace {

constexpr int kLevels = 1024;

void LinearTable(unsigned char* table) {
  // Dropping two bits maps 1023 to 255, so the result always fits a byte.
  for (int d = 0; d < kLevels; ++d) table[d] = static_cast<unsigned char>(d / 4);
}

// 1 up to the lower cut, 255 from the upper cut, linear between; the cuts
// leave 5 % of the non-zero samples below and above.
void StretchedTable(unsigned char* table, const unsigned short* depth, int width, int height) {
  std::memset(table, 0, kLevels);
  long long bins[kLevels] = {};
  long long total = 0;
  if (depth && width > 0 && height > 0)
    for (long long i = 0, n = static_cast<long long>(width) * height; i < n; ++i)
      if (depth[i] < kLevels) {
        bins[depth[i]]++;
        total++;
      }
  const long long nonZero = total - bins[0];
  // With no non-zero sample there is nothing to stretch, and the table stays all zero.
  if (nonZero == 0) return;
  // Below 20 samples q is 0, so both loops stop at once and the cuts are 1 and 1023.
  const long long q = nonZero / 20;
  int upper = kLevels - 1;
  for (long long sum = 0; upper > 0; --upper)
    if ((sum += bins[upper]) >= q) break;
  int lower = 1;
  for (long long sum = 0; lower < kLevels - 1; ++lower)
    if ((sum += bins[lower]) >= q) break;
  // Entry 0 keeps its 0. If every sample is 500, both cuts are 500 and the division is never
  // reached; with cuts 100 and 900, depth 500 gives 1 + 254 * 400 / 800 = 128.
  for (int e = 1; e < kLevels; ++e) {
    if (e <= lower)
      table[e] = 1;
    else if (e >= upper)
      table[e] = 255;
    else
      table[e] = static_cast<unsigned char>(1 + 254 * (e - lower) / (upper - lower));
  }
}

}  // namespace

void CRegionToolkit::TransformDepth(unsigned char* table, const unsigned short* depth, int width, int height,
                                    int mode) {
  if (!table) return;
  // Any other mode leaves the caller's table untouched.
  if (mode == 1)
    LinearTable(table);
  else if (mode == 2)
    StretchedTable(table, depth, width, height);
}
