/*
 * Evens out the soft edge of a mask by replacing soft pixels with the mean of the soft values
 * around them. PerfromSmooth reads from a copy, and from SoftTables built on it, while it writes
 * to the caller's buffer, so no result depends on pixels already changed. Pixels of 0 and 255 keep
 * their value.
 */
#include "humanseg/maskimprove/SmoothMatting.h"

#include <algorithm>
#include <vector>

#include <zellog/zellog.h>

#include "base/LogGates.h"

namespace {

zellog::Gate& kNullTagLog = hplog::NullTag();

// The window radii grow with the frame: 576 rows and 1024 columns give 3.
constexpr double kRowsForRadius3 = 576.0;
constexpr double kColumnsForRadius3 = 1024.0;
constexpr double kMinShare = 0.7;

// Sums and counts of the soft values (1..254) of a mask, as summed tables
// with one extra leading row and column.
struct SoftTables {
  int width, height;
  // Needs 64 bits: 4000 x 3000 pixels of 254 add up to about 3.05 billion.
  std::vector<long long> sum;
  // Must stay declared after sum, whose size initialises it.
  std::vector<int> count;

  SoftTables(const std::vector<unsigned char>& m, int w, int h)
      : width(w), height(h), sum(static_cast<size_t>(w + 1) * (h + 1), 0), count(sum.size(), 0) {
    for (int y = 0; y < h; ++y) {
      long long rowSum = 0;
      int rowCount = 0;
      for (int x = 0; x < w; ++x) {
        unsigned char v = m[static_cast<size_t>(y) * w + x];
        if (v >= 1 && v <= 254) {
          rowSum += v;
          ++rowCount;
        }
        size_t at = static_cast<size_t>(y + 1) * (w + 1) + x + 1;
        // The cell above plus this row's running sum covers everything up and to the left. Rows
        // {10, 0} and {20, 255} end in sum 30 and count 2.
        sum[at] = sum[at - (w + 1)] + rowSum;
        count[at] = count[at - (w + 1)] + rowCount;
      }
    }
  }

  // Window rows y0..y1 and columns x0..x1, clipped to the mask.
  void Window(int x0, int y0, int x1, int y1, long long* s, int* n) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    auto at = [&](int x, int y) { return static_cast<size_t>(y) * (width + 1) + x; };
    *s = sum[at(x1 + 1, y1 + 1)] - sum[at(x0, y1 + 1)] - sum[at(x1 + 1, y0)] + sum[at(x0, y0)];
    *n = count[at(x1 + 1, y1 + 1)] - count[at(x0, y1 + 1)] - count[at(x1 + 1, y0)] + count[at(x0, y0)];
  }
};

}  // namespace

void SmoothMatting::PerfromSmooth(unsigned char* mask, int width, int height) {
  ZLOGI(kNullTagLog, "SmoothMatting::PerfromSmooth\n");
  if (!mask || width <= 0 || height <= 0) return;
  const std::vector<unsigned char> copy(mask, mask + static_cast<size_t>(width) * height);
  const int ry = static_cast<int>(height / kRowsForRadius3 * 3.0);
  const int rx = static_cast<int>(width / kColumnsForRadius3 * 3.0);
  // At 1024 x 576 both radii are 3 and the limit is 6.3, so 7 soft values of the 49 in the window
  // are enough.
  const double minCount = ry * rx * kMinShare;
  const SoftTables tables(copy, width, height);

  auto at = [&](int x, int y) { return copy[static_cast<size_t>(y) * width + x]; };
  // Samples beside the pixel that fall outside its row count as background.
  auto inRow = [&](int x, int y) { return x >= 0 && x < width ? at(x, y) : 0; };
  auto treat = [&](int x, int y) {
    unsigned char v = at(x, y);
    unsigned char& out = mask[static_cast<size_t>(y) * width + x];
    long long s;
    int n;
    tables.Window(x - rx, y - ry, x + rx, y + ry, &s, &n);
    // minCount is never negative, so n is at least 1 here even when a small frame gives a radius
    // of 0.
    if (n > minCount) out = static_cast<unsigned char>(static_cast<unsigned>(static_cast<float>(s) / n));
    // Keeps the mask from growing into the background.
    if (v == 0) out = 0;
  };

  for (int y = 0; y < std::min(ry, height); ++y) {
    for (int x = 0; x < width; ++x) {
      if (at(x, y) != 255) treat(x, y);
    }
  }
  if (ry < height - ry && rx < width - rx) {
    for (int y = ry; y < height - ry; ++y) {
      for (int x = rx; x < width - rx; ++x) {
        if (at(x, y) == 255) continue;
        if (inRow(x + rx, y) || inRow(x - rx, y) || inRow(x - ry, y) || inRow(x + ry, y)) treat(x, y);
      }
    }
  }
}
