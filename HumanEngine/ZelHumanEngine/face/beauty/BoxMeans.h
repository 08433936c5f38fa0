// Box means of a face box sampled at every second pixel: an integral image
// over the samples and, at every sample that counts, the mean of the f x f
// samples ending q samples further on. Box side 2M pixels, M samples a side;
// sample (i, j) (1-based) is pixel (x0 + 2(j - 1), y0 + 2(i - 1)).
#pragma once

#include <functional>
#include <vector>

namespace beauty {

class BoxMeans {
 public:
  // Window parameters from the box half-size M: r = M/30 made odd, f = r >> 1
  // and q = r >> 2 when r > 2, else f = 1 and q = 0.
  static void Window(int M, int* f, int* q);

  // value(x, y) gives the sample at an in-frame pixel; counts(x, y) says
  // whether a mean is wanted there. False when memory is short.
  bool Build(int x0, int y0, int M, int width, int height,
             const std::function<int(int, int)>& value, const std::function<bool(int, int)>& counts);

  // The box mean of the sample that pixel (x, y) belongs to; 0 when none.
  int MeanAt(int x, int y) const;
  int f() const { return m_f; }

 private:
  int m_x0 = 0, m_y0 = 0, m_n = 0, m_f = 1, m_q = 0;
  std::vector<int> m_integral;
  std::vector<int> m_means;
};

}  // namespace beauty
