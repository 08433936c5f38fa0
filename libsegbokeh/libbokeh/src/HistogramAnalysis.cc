// Features of the raw depth histogram of the bokeh engine alone: smoothing,
// max diffs, and the index searches every later rule uses (the members both
// engines carry are in depthhist). Bins are raw depth values; a higher index
// is nearer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BokehCommon.h"

namespace {

// Ten marks give nine gaps to compare.
constexpr int kDeciles = 10;

// The decile indices from the near end and the three widest gaps between them.
struct MaxDiffs {
  int avg[3] = {};
};

// Walks from the near end and marks the bins where the running count passes 10%, 20% and so on of
// the total. Marks lie far apart where the histogram is sparse, so the middle of a wide gap falls
// in a thinly filled stretch between depth groups.
MaxDiffs FindMaxDiffs(const int* hist, int start, int end) {
  float total = 0;
  for (int k = start; k <= end; ++k) total += static_cast<float>(hist[k]);
  int decile[kDeciles] = {};
  int slot = 0;
  float fraction = 0.1f;
  float running = 0;
  for (int k = end - 1; k >= start && slot < kDeciles - 1; --k) {
    running += static_cast<float>(hist[k]);
    // A bin takes at most one mark, which keeps recorded marks distinct. If one bin brings the
    // count from 0 to 35%, it and the next two bins take the first three marks.
    if (running > fraction * total) {
      decile[slot++] = k;
      fraction += 0.1f;
    }
  }
  // The last mark is pinned to the far end, so the tail takes part as a gap too.
  decile[kDeciles - 1] = start;
  int gap[kDeciles - 1];
  for (int k = 0; k < kDeciles - 1; ++k) gap[k] = decile[k] - decile[k + 1];

  MaxDiffs result;
  int uppers[3] = {};
  for (int n = 0; n < 3; ++n) {
    // A gap is identified by its upper mark, so one chosen in an earlier round is not picked
    // again.
    auto claimed = [&](int upper) {
      for (int m = 0; m < n; ++m) {
        if (uppers[m] == upper) return true;
      }
      return false;
    };
    int best = 0;
    int bestK = 0;
    int upper = 0;
    if (gap[0] >= 1 && !claimed(decile[0])) {
      best = gap[0];
      upper = decile[0];
    }
    // The strict comparison gives ties to the gap nearer the camera.
    for (int k = 1; k < kDeciles - 1; ++k) {
      if (!claimed(decile[k]) && gap[k] > best) {
        best = gap[k];
        bestK = k;
        upper = decile[k];
      }
    }
    uppers[n] = upper;
    // Marks at 300 and 220 give 260.
    result.avg[n] = (upper + decile[bestK + 1]) / 2;
  }
  return result;
}

}  // namespace


// Five-bin moving average, repeated passes times, with end exclusive. dst must hold kBokehHistBins
// entries, as it is copied whole after each pass; bins outside the range are not written here.
int CObjectBokeh::SmoothDepthHistogram(int* src, int* dst, int start, int end, int passes) {
  // Working from a copy keeps a pass from reading its own output and lets src and dst be the same
  // array.
  std::vector<int> source(src, src + kBokehHistBins);
  start = std::max(start, 0);
  end = std::min(end, kBokehHistBins);
  for (int pass = 0; pass < passes; ++pass) {
    for (int j = start; j < end; ++j) {
      int sum = 0;
      for (int k = j - 2; k <= j + 2; ++k) {
        if (k >= 0 && k <= bokeh::kLastDepthBin) sum += source[k];
      }
      // The divisor stays 5 at the rims, so those bins are pulled down: bins 0 to 2 holding 10
      // each give 6 at bin 0.
      dst[j] = sum / 5;
    }
    std::copy(dst, dst + kBokehHistBins, source.begin());
  }
  return 1;
}

// Unlike SmoothDepthHistogram, end is inclusive, and the edge bins use weighted three-bin windows.
// The first pass reads src directly while writing dst, so the two must not overlap. An invalid
// range returns 0 with dst untouched.
int CObjectBokeh::SmoothHistogram(int* src, int* dst, int start, int end, int count, int passes) {
  // The edge formulas read two entries in from each end: a window needs three.
  if (start < 0 || start >= end || std::abs(end - start + 1) > count || end >= count || end < start + 2) {
    ZLOGE(bokeh::Log(), "[Bokeh]SmoothHistogram check failure!\n");
    return 0;
  }
  std::vector<int> scratch;
  const int* in = src;
  // Truncates after each term, not once at the end: three bins of 3 weighted 0.5, 0.25 and 0.25
  // give 1, not 3.
  auto weighted = [](int a, int b, int c, double wa, double wb, double wc) {
    int r = static_cast<int>(0 + a * wa);
    r = static_cast<int>(r + b * wb);
    return static_cast<int>(r + c * wc);
  };
  for (int pass = 0; pass < passes; ++pass) {
    dst[start] = weighted(in[start], in[start + 1], in[start + 2], 0.5, 0.25, 0.25);
    dst[start + 1] = weighted(in[start], in[start + 1], in[start + 2], 0.25, 0.5, 0.25);
    // In a three-bin range this rewrites start + 1 from the same window and weights, so the value
    // does not change.
    dst[end - 1] = weighted(in[end - 2], in[end - 1], in[end], 0.25, 0.5, 0.25);
    dst[end] = weighted(in[end - 2], in[end - 1], in[end], 0.25, 0.25, 0.5);
    for (int k = start + 2; k <= end - 2; ++k) {
      dst[k] = (in[k - 2] + in[k - 1] + in[k] + in[k + 1] + in[k + 2]) / 5;
    }
    // The next pass must read the finished result of this one, not bins of dst that are being
    // overwritten.
    scratch.assign(dst, dst + count);
    in = scratch.data();
  }
  return 1;
}



// Stores the three indices and, for each, the share of valid depths from it to end. Input refused
// by the guard leaves the previous results in place.
void CObjectBokeh::findHistogramMaxDiffs(int* hist, int start, int end) {
  if (!hist || end == 0 || start < 0 || start >= kBokehHistBins || end >= kBokehHistBins || end < start) return;
  const MaxDiffs diffs = FindMaxDiffs(hist, start, end);
  static const char* const kOrdinal[3] = {"1st", "2nd", "3rd"};
  for (int n = 0; n < 3; ++n) {
    const int avg = diffs.avg[n];
    mMaxDiffAvgIdx[n] = avg;
    mMaxDiffSizeRatio[n] = mValidDepths >= 1 && avg <= end
                               ? static_cast<float>(bokeh::SumBins(hist, avg, end)) / mValidDepths
                               : 0.0f;
    ZLOGI(bokeh::Log(), "[Dual][MaxDiff] %s MaxDiff avg idx at %4d, from idx %4d to %4d, size ratio:%4.2f%%\n",
          kOrdinal[n], avg, avg, end, mMaxDiffSizeRatio[n] * 100.0f);
  }
}

// Same search on a 256-bin histogram; it keeps its own indices and no size ratios.
void CObjectBokeh::findDistHistogramMaxDiffs(int* hist, int start, int end) {
  constexpr int kDistanceBins = 256;
  if (!hist || end == 0 || start < 0 || start >= kDistanceBins || end >= kDistanceBins || end < start) return;
  const MaxDiffs diffs = FindMaxDiffs(hist, start, end);
  for (int n = 0; n < 3; ++n) mDistMaxDiffAvgIdx[n] = diffs.avg[n];
}

namespace {

// Index of the first set flag from `from` in `direction`, or -1: the shared
// scan of the two index searches; -2 for an invalid start.
int ScanFlags(int direction, const int* flags, int from, int lower, int upper) {
  // The start must lie inside the limits, and its own flag is not examined.
  if (from > upper || from >= kBokehHistBins || from < lower || from < 0) return -2;
  // Direction 1 goes down, towards farther depths; any other value goes up.
  if (direction == 1) {
    for (int i = from - 1; i >= std::max(lower, 0); --i) {
      if (flags[i] == depthhist::kFlagSet) return i;
    }
  } else {
    for (int i = from + 1; i <= std::min(upper, kBokehHistBins - 1); ++i) {
      if (flags[i] == depthhist::kFlagSet) return i;
    }
  }
  return -1;
}

}  // namespace

// Without a hit it falls back to lower, raised to 0 if negative, even when scanning upward. An
// invalid start gives -1.
int CObjectBokeh::findNextValleyIdx(int direction, int* flags, int from, int lower, int upper) {
  const int hit = ScanFlags(direction, flags, from, lower, upper);
  if (hit == -2) return -1;
  if (hit == -1) return lower <= 0 ? 0 : lower;
  return hit;
}

// Differs from findNextValleyIdx in returning 0 when nothing is found, so callers can tell a miss
// from a limit above 0.
int CObjectBokeh::findNextCritcalIdx(int direction, int* flags, int from, int lower, int upper) {
  const int hit = ScanFlags(direction, flags, from, lower, upper);
  if (hit == -2) return -1;
  if (hit == -1) return 0;
  return hit;
}

// A side without a valley is represented by lower. Ties go to the lower index: with valleys at 90
// and 110, index 100 gives 90.
int CObjectBokeh::findNearestValleyIdx(int* flags, int index, int lower, int upper) {
  const int below = ScanFlags(1, flags, index, lower, upper);
  if (below == -2) return -1;
  // Needs no check for -2, because the same start and limits have just been accepted.
  const int above = ScanFlags(0, flags, index, lower, upper);
  const int low = below >= 0 ? below : lower;
  const int high = above >= 0 ? above : lower;
  return std::abs(high - index) < std::abs(index - low) ? high : low;
}

// Gives 0 at lower and 1 at upper, without clamping an index outside them; an empty span gives 0
// instead of dividing by zero.
float CObjectBokeh::getIdxPosRatio(int index, int lower, int upper) {
  if (upper == lower) return 0.0f;
  return static_cast<float>(index - lower) / static_cast<float>(upper - lower);
}

int CObjectBokeh::getTotalDepths(int* hist, int start, int end) {
  return static_cast<int>(bokeh::SumBins(hist, start, end));
}

float CObjectBokeh::getTotalDepthRatio(int* hist, int total, int start, int end) {
  if (total <= 0) return 0.0f;
  return static_cast<float>(bokeh::SumBins(hist, start, end)) / static_cast<float>(total);
}

int CObjectBokeh::maximum(int a, int b, int c) { return std::max({a, b, c}); }
int CObjectBokeh::minimum(int a, int b, int c) { return std::min({a, b, c}); }
// Median of three: for 3, 9 and 5 the inner terms are 3 and 5, and the larger is 5.
int CObjectBokeh::middle(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// The tolerance is a fraction of the span: between 100 and 500 with 0.05, an offset of 16 bins
// passes and 24 fails.
bool CObjectBokeh::checkSpecificMaxDiffIdxNearBy(int index, int maxDiffIdx, int lower, int upper, float tolerance) {
  if (upper == lower) return false;
  return tolerance >= static_cast<float>(std::abs(index - maxDiffIdx)) / static_cast<float>(std::abs(upper - lower));
}

// Lower indices are farther, so a boundary moving back has passed the max diff once it is at or
// below it.
bool CObjectBokeh::checkSpecificMaxDiffIdxPassed(int index, int maxDiffIdx) { return index <= maxDiffIdx; }

bool CObjectBokeh::checkAnyMaxDiffIdxNearBy(int index, int lower, int upper, float tolerance) {
  for (int md : mMaxDiffAvgIdx) {
    if (checkSpecificMaxDiffIdxNearBy(index, md, lower, upper, tolerance)) return true;
  }
  return false;
}

// One match is enough, so this amounts to being at or below the highest of the three.
int CObjectBokeh::checkAnyMaxDiffIdxPassed(int index, int /*unused1*/, int /*unused2*/) {
  for (int md : mMaxDiffAvgIdx) {
    if (index <= md) return 1;
  }
  return 0;
}

// Returns 1 only when fgIdx is strictly above all three max diffs; the largest is then the nearest
// and goes to outIdx, which is otherwise left unwritten. Three zeros count as no data.
int CObjectBokeh::checkOutsideMaxDiffIdx(int fgIdx, int* outIdx) {
  const int* md = mMaxDiffAvgIdx;
  if (md[0] == 0 && md[1] == 0 && md[2] == 0) {
    ZLOGI(bokeh::Log(), "[Dual][MaxDiff]all zero maxdiff idxs\n");
    return 0;
  }
  if (md[0] < fgIdx && md[1] < fgIdx && md[2] < fgIdx) {
    *outIdx = maximum(md[0], md[1], md[2]);
    return 1;
  }
  ZLOGI(bokeh::Log(), "[Dual][MaxDiff]Inside MaxDiffs! fg idx:%3d, MaxDiffAvgIdxs: %d/%d/%d\n", fgIdx, md[0], md[1],
        md[2]);
  return 0;
}
