#include "depthtools/OtsuSearch.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace depthtools {

int OtsuThresholdSearch(const int* hist, int pixels, int start, int end, int step) {
  if (!hist || pixels == 0) return -1;
  start = std::max(start, 0);
  end = std::min(end, kOtsuBins - 1);
  if (end < start) return -1;
  if (step < 1) step = 1;
  std::vector<float> p(kOtsuBins), weight(kOtsuBins), mean(kOtsuBins);
  for (int i = 0; i < kOtsuBins; ++i) p[i] = static_cast<float>(hist[i]) / static_cast<float>(pixels);
  weight[0] = 0;
  mean[0] = 0;
  for (int i = 1; i < kOtsuBins; ++i) {
    weight[i] = weight[i - 1] + p[i];
    mean[i] = mean[i - 1] + static_cast<float>(i) * p[i];
  }
  const float totalMean = mean[kOtsuBins - 1];
  // The class variances sum over occupied bins only: an empty bin adds an
  // exact zero, so the sums are the same to the last bit, in far fewer steps
  // on a histogram with few depths.
  std::vector<int> occupied;
  for (int i = 1; i < kOtsuBins; ++i) {
    if (p[i] != 0.0f) occupied.push_back(i);
  }
  float bestScore = FLT_MAX;
  int best = -1;
  for (int t = start; t <= end; t += step) {
    const float w0 = weight[t];
    const float w1 = 1.0f - w0;
    if (w0 == 0.0f || w1 == 0.0f) continue;
    const float mu0 = mean[t] / w0;
    const float mu1 = (totalMean - mean[t]) / w1;
    float q0 = 0;
    float q1 = 0;
    for (const int i : occupied) {
      if (i <= t) {
        q0 += (i - mu0) * (i - mu0) * p[i];
      } else {
        q1 += (i - mu1) * (i - mu1) * p[i];
      }
    }
    const float score = w1 * (q1 / w1) + w0 * (q0 / w0);
    if (score < bestScore) {
      bestScore = score;
      best = t;
    }
  }
  return best;
}

}  // namespace depthtools
