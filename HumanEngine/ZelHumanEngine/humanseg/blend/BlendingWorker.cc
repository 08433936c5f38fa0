/*
 * Shifts the colours of one band of rows of a YCrCb image in place. For each pixel under the mask,
 * the quadtree map picks a weight list, the weights add up the control points' colour differences,
 * and the tables indexed by mask value set how much of that sum is applied. The worker writes only
 * image rows from firstRow up to endRow.
 */
#include "humanseg/blend/BlendingWorker.h"

#include <exportguard/export_guard.h>

#include <algorithm>

namespace {

// The weights of a map value: node n (n > 0), cell -n (n < 0), none for 0 or
// a number outside the lists.
const std::vector<double>* WeightsOf(int value, const blending_thread_info_t& job) {
  if (value > 0 && static_cast<size_t>(value) <= job.nodes->size()) return &(*job.nodes)[value - 1].weights;
  if (value < 0 && static_cast<size_t>(-static_cast<long>(value)) <= job.cells->size())
    return &(*job.cells)[-value - 1].weights;
  return nullptr;
}

}  // namespace

extern "C" void* thread_func_blending(void* record) try {
  const blending_thread_info_t& job = *static_cast<const blending_thread_info_t*>(record);
  const std::vector<color_diff_t>& diffs = *job.diffs;
  for (int row = job.firstRow; row < job.endRow; ++row) {
    const int band_row = row - job.firstRow;
    const int* map_row = job.quadtreeMap + static_cast<size_t>(band_row) * job.width;
    const unsigned char* alpha_row = job.alphaMask + static_cast<size_t>(band_row) * job.width;
    unsigned char* pixel = reinterpret_cast<unsigned char*>(job.ycrcb->imageData) +
                           static_cast<size_t>(row) * job.ycrcb->widthStep;
    for (int col = 0; col < job.width; ++col, pixel += 3) {
      const int a = alpha_row[col];
      if (a == 0) continue;
      double sum_y = 0, sum_cr = 0, sum_cb = 0;
      if (const std::vector<double>* weights = WeightsOf(map_row[col], job)) {
        // Stopping at the shorter list keeps the loop in range when the weights and the
        // differences differ in number.
        const size_t n = std::min(weights->size(), diffs.size());
        for (size_t k = 0; k < n; ++k) {
          sum_y += (*weights)[k] * diffs[k].dY;
          sum_cr += (*weights)[k] * diffs[k].dCr;
          sum_cb += (*weights)[k] * diffs[k].dCb;
        }
      }
      const float t = job.lumaTable[a];
      const float u = job.chromaTable[a];
      // The sum loses its fraction before the blend: with sample 100, sum 40.9 and t 0.5, the
      // moved value is 140 and the result 120. A larger t keeps more of the original sample.
      pixel[0] = blend::BlendSample(pixel[0], static_cast<int>(sum_y), t);
      pixel[1] = blend::BlendSample(pixel[1], static_cast<int>(sum_cr), u);
      pixel[2] = blend::BlendSample(pixel[2], static_cast<int>(sum_cb), u);
    }
  }
  return nullptr;
} EXPORT_GUARD(nullptr)
