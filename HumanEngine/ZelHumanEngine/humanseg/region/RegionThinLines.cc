// Thin line removal on the label image. Labels are read from m_imgRegionIdx
// and replacements written to the twin, which is copied back at the end, so
// no replacement is seen by a later test of the same call.
#include <algorithm>
#include <cstddef>

#include "humanseg/region/RegionToolkit.h"

void CRegionToolkit::RemoveThinLines(REGION_List_t*) {
  if (!m_imgRegionIdx || !m_imgRegionIdx_bkup || m_width < 1 || m_height < 1) return;
  const size_t total = static_cast<size_t>(m_width) * m_height;
  std::copy_n(m_imgRegionIdx, total, m_imgRegionIdx_bkup);
  RemoveSinglePixelLines();
  if (m_height >= 4) RemoveDoublePixelLines();
  std::copy_n(m_imgRegionIdx_bkup, total, m_imgRegionIdx);
}

// Every third linear position of the inner rows; west and east wrap to the
// adjacent row at the ends of a row.
void CRegionToolkit::RemoveSinglePixelLines() {
  const int w = m_width;
  const int* L = m_imgRegionIdx;
  int* out = m_imgRegionIdx_bkup;
  for (int i = w + 1; i < w * (m_height - 2); i += 3) {
    const int f = L[i];
    const int nw = i - w - 1, n = i - w, ne = i - w + 1, west = i - 1, east = i + 1, sw = i + w - 1, s = i + w,
              se = i + w + 1;
    auto none = [&](std::initializer_list<int> positions) {
      return std::none_of(positions.begin(), positions.end(), [&](int p) { return L[p] == f; });
    };
    auto set = [&](int a, int b, int c, int label) { out[a] = out[b] = out[c] = label; };
    if (L[west] == f && L[east] == f && none({nw, n, ne, sw, s, se}))
      set(west, i, east, L[nw]);
    else if (L[n] == f && L[s] == f && none({west, east, nw, ne, sw, se}))
      set(n, i, s, L[nw]);
    else if (L[nw] == f && L[se] == f && none({west, sw, s, n, ne, east}))
      set(nw, i, se, L[s]);
    else if (L[ne] == f && L[sw] == f && none({nw, n, west, east, s, se}))
      set(ne, i, sw, L[s]);
  }
}

// 4 x 4 blocks at columns 0, 4, 8, ... read in linear memory, so a block at
// the right edge continues into the next row; a block that would run past
// the end of the label image is skipped.
void CRegionToolkit::RemoveDoublePixelLines() {
  const int w = m_width;
  const size_t total = static_cast<size_t>(w) * m_height;
  const int* L = m_imgRegionIdx;
  int* out = m_imgRegionIdx_bkup;
  for (int j = 1; j <= m_height - 3; ++j)
    for (int k = 0; k < w; k += 4) {
      if (static_cast<size_t>(j + 2) * w + k + 3 >= total) continue;
      auto at = [&](int col, int row) { return row * w + col; };
      const int h = L[at(k, j)];
      bool band = true;
      for (int c = k; c < k + 4 && band; ++c)
        band = L[at(c, j)] == h && L[at(c, j + 1)] == h && L[at(c, j - 1)] != h && L[at(c, j + 2)] != h;
      if (band) {
        const int above = L[at(k, j - 1)], below = L[at(k, j + 2)];
        for (int c = k; c < k + 4; ++c) {
          out[at(c, j)] = above;
          out[at(c, j + 1)] = below;
        }
        continue;
      }
      const int v = L[at(k + 1, j - 1)];
      band = true;
      for (int r = j - 1; r <= j + 2 && band; ++r)
        band = L[at(k + 1, r)] == v && L[at(k + 2, r)] == v && L[at(k, r)] != v && L[at(k + 3, r)] != v;
      if (band) {
        const int left = L[at(k, j - 1)], right = L[at(k + 3, j - 1)];
        for (int r = j - 1; r <= j + 2; ++r) {
          out[at(k + 1, r)] = left;
          out[at(k + 2, r)] = right;
        }
      }
    }
}
