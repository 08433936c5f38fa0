/*
 * Computes local means of a caller-supplied pixel value on a grid that takes every second pixel of
 * a square. Build fills an integral image, so a window sum costs four lookups whatever its size,
 * and stores the means that MeanAt reads. Build must return true before MeanAt is used. Positions
 * near the grid's border, off the frame or refused by counts keep a mean of 0.
 */
#include "face/beauty/BoxMeans.h"

#include <new>

namespace beauty {

// Gives the window side f and the shift q that centres it. M = 300 makes r 11, so f = 5 and q = 2,
// and the window spans i - 2 to i + 2.
void BoxMeans::Window(int M, int* f, int* q) {
  int r = M / 30;
  if (r % 2 == 0) ++r;
  if (r > 2) {
    *f = r >> 1;
    *q = r >> 2;
  } else {
    *f = 1;
    *q = 0;
  }
}

bool BoxMeans::Build(int x0, int y0, int M, int width, int height,
                     const std::function<int(int, int)>& value,
                     const std::function<bool(int, int)>& counts) {
  m_x0 = x0;
  m_y0 = y0;
  m_n = M;
  Window(M, &m_f, &m_q);
  const size_t side = static_cast<size_t>(M) + 2;
  try {
    m_integral.assign(side * side, 0);
    m_means.assign(side * side, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto at = [side](std::vector<int>& v, int i, int j) -> int& { return v[i * side + j]; };
  for (int i = 1; i <= M; ++i) {
    const int y = y0 + 2 * (i - 1);
    for (int j = 1; j <= M; ++j) {
      const int x = x0 + 2 * (j - 1);
      const int s = (x >= 0 && y >= 0 && x < width && y < height) ? value(x, y) : 0;
      at(m_integral, i, j) = s + at(m_integral, i - 1, j) + at(m_integral, i, j - 1) -
                             at(m_integral, i - 1, j - 1);
    }
  }
  const int area = m_f * m_f;
  // The margin of f keeps all four corners inside the integral image.
  for (int i = 1 + m_f; i <= M - m_f; ++i) {
    const int y = y0 + 2 * (i - 1);
    for (int j = 1 + m_f; j <= M - m_f; ++j) {
      const int x = x0 + 2 * (j - 1);
      if (x < 0 || y < 0 || x >= width || y >= height || !counts(x, y)) continue;
      const int i1 = i + m_q, j1 = j + m_q;
      const int sum = at(m_integral, i1, j1) - at(m_integral, i1 - m_f, j1) -
                      at(m_integral, i1, j1 - m_f) + at(m_integral, i1 - m_f, j1 - m_f);
      at(m_means, i, j) = sum / area;
    }
  }
  return true;
}

int BoxMeans::MeanAt(int x, int y) const {
  // Halving maps an odd offset to the sample just before it.
  const int i = (y - m_y0) / 2 + 1, j = (x - m_x0) / 2 + 1;
  if (y < m_y0 || x < m_x0 || i > m_n || j > m_n) return 0;
  return m_means[static_cast<size_t>(i) * (m_n + 2) + j];
}

}  // namespace beauty
