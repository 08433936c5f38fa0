#include "depthtools/OtsuSearch.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace depthtools {

namespace {

// An occupied bin, with the running sums of the shares and of bin x share of
// every bin from 1 up to it (bin 0 stays out of them).
struct OccupiedBin {
  int index;
  float share;
  float weight;
  float mean;
};

}  // namespace

int OtsuThresholdSearch(const int* hist, int pixels, int start, int end, int step) {
  if (!hist || pixels == 0) return -1;
  start = std::max(start, 0);
  end = std::min(end, kOtsuBins - 1);
  if (end < start) return -1;
  if (step < 1) step = 1;
  // Only occupied bins are summed: an empty bin adds an exact zero to every
  // sum, so each sum at a threshold is the same to the last bit as over all
  // bins up to it, in far fewer steps on a histogram with few depths.
  std::vector<OccupiedBin> occupied;
  float weight = 0;
  float mean = 0;
  for (int i = 1; i < kOtsuBins; ++i) {
    if (hist[i] == 0) continue;
    const float share = static_cast<float>(hist[i]) / static_cast<float>(pixels);
    weight = weight + share;
    mean = mean + static_cast<float>(i) * share;
    occupied.push_back({i, share, weight, mean});
  }
  const float totalMean = mean;
  float bestScore = FLT_MAX;
  int best = -1;
  size_t below = 0;  // occupied bins at or below t
  for (int t = start; t <= end; t += step) {
    while (below < occupied.size() && occupied[below].index <= t) ++below;
    const float w0 = below ? occupied[below - 1].weight : 0.0f;
    const float meanBelow = below ? occupied[below - 1].mean : 0.0f;
    const float w1 = 1.0f - w0;
    if (w0 == 0.0f || w1 == 0.0f) continue;
    const float mu0 = meanBelow / w0;
    const float mu1 = (totalMean - meanBelow) / w1;
    float q0 = 0;
    float q1 = 0;
    for (const OccupiedBin& bin : occupied) {
      const int i = bin.index;
      if (i <= t) {
        q0 += (i - mu0) * (i - mu0) * bin.share;
      } else {
        q1 += (i - mu1) * (i - mu1) * bin.share;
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
