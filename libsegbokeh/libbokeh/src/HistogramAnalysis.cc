// Features of the raw depth histogram: scene statistics, smoothing, peaks and
// valleys, max diffs, and the index searches every later rule uses. Bins are
// raw depth values; a higher index is nearer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BokehCommon.h"

namespace bokeh {

long long SumBins(const int* hist, int start, int end) {
  start = std::max(start, 0);
  end = std::min(end, kBokehHistBins - 1);
  long long sum = 0;
  for (int i = start; i <= end; ++i) sum += hist[i];
  return sum;
}

}  // namespace bokeh

namespace {

constexpr int kMacroDepth = 500;
constexpr int kFlagSet = 1;
constexpr int kFlagClear = -1;
constexpr int kClosePeakDistance = 16;
constexpr float kWeakPeakShare = 0.1f;
constexpr int kDeciles = 10;

struct DepthBand {
  int low;
  int high;
};
constexpr DepthBand kSceneBands[] = {{0, 49},    {50, 74},    {75, 99},    {100, 149}, {150, 199},
                                     {200, 249}, {250, 299},  {300, 349},  {350, 449}, {450, 499},
                                     {500, 549}, {550, 649},  {650, 999},  {1000, 1022}, {1023, 1023}};
constexpr int kSceneBandCount = sizeof(kSceneBands) / sizeof(kSceneBands[0]);

// Difference array entries outside the 1024 bins read as 0.
int At(const int* values, int i) { return i >= 0 && i < kBokehHistBins ? values[i] : 0; }

void Mark(int* flags, int* count, int i) {
  flags[i] = kFlagSet;
  ++*count;
}

void Clear(int* flags, int* count, int i) {
  if (flags[i] == kFlagSet) {
    flags[i] = kFlagClear;
    --*count;
  }
}

std::vector<int> SetFlags(const int* flags, int start, int end) {
  std::vector<int> found;
  for (int i = std::max(start, 0); i <= std::min(end, kBokehHistBins - 1); ++i) {
    if (flags[i] == kFlagSet) found.push_back(i);
  }
  return found;
}

// The decile indices from the near end and the three widest gaps between them.
struct MaxDiffs {
  int avg[3] = {};
};

MaxDiffs FindMaxDiffs(const int* hist, int start, int end) {
  float total = 0;
  for (int k = start; k <= end; ++k) total += static_cast<float>(hist[k]);
  int decile[kDeciles] = {};
  int slot = 0;
  float fraction = 0.1f;
  float running = 0;
  for (int k = end - 1; k >= start && slot < kDeciles - 1; --k) {
    running += static_cast<float>(hist[k]);
    if (running > fraction * total) {
      decile[slot++] = k;
      fraction += 0.1f;
    }
  }
  decile[kDeciles - 1] = start;
  int gap[kDeciles - 1];
  for (int k = 0; k < kDeciles - 1; ++k) gap[k] = decile[k] - decile[k + 1];

  MaxDiffs result;
  int uppers[3] = {};
  for (int n = 0; n < 3; ++n) {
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
    for (int k = 1; k < kDeciles - 1; ++k) {
      if (!claimed(decile[k]) && gap[k] > best) {
        best = gap[k];
        bestK = k;
        upper = decile[k];
      }
    }
    uppers[n] = upper;
    result.avg[n] = (upper + decile[bestK + 1]) / 2;
  }
  return result;
}

}  // namespace

int CObjectBokeh::AnalyzeDepthHistogram(uchar* raw, int w, int h) {
  int bandCount[kSceneBandCount] = {};
  int lowest = bokeh::kHole;
  int highest = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int v = bokeh::RawDepthAt(raw, static_cast<size_t>(y) * w + x);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      for (int b = 0; b < kSceneBandCount; ++b) {
        if (v >= kSceneBands[b].low && v <= kSceneBands[b].high) {
          ++bandCount[b];
          break;
        }
      }
    }
  }
  const int total = w * h;
  const int holes = bandCount[kSceneBandCount - 1];
  const int valid = total - holes;
  int macro = 0;
  for (int b = 0; b < kSceneBandCount - 1; ++b) {
    if (kSceneBands[b].low >= kMacroDepth) macro += bandCount[b];
  }
  // No valid sample gives not-a-number: never macro.
  mMacroRatio = static_cast<float>(macro) / static_cast<float>(valid);
  ZLOGI(bokeh::Log(), "\n(min,max):(%d,%d), total depths:%d, depth width x height:%d\n", lowest, highest, total,
        total);
  ZLOGI(bokeh::Log(), "  pixout range:   +++ ratio +++    +++ valid ratio +++    +++ pt# +++");
  for (int b = 0; b < kSceneBandCount; ++b) {
    ZLOGI(bokeh::Log(), "  %4d-%4d:   %16.1f%%,  %16.1f%%,         #:%d", kSceneBands[b].low, kSceneBands[b].high,
          bokeh::Percent(bandCount[b], total), bokeh::Percent(bandCount[b], valid), bandCount[b]);
  }
  ZLOGI(bokeh::Log(), "  macro depths:         n/a,  %16.1f%%,         #: n/a", mMacroRatio * 100.0f);
  ZLOGI(bokeh::Log(), "  total: %d", total);
  return 1;
}

int CObjectBokeh::SmoothDepthHistogram(int* src, int* dst, int start, int end, int passes) {
  std::vector<int> source(src, src + kBokehHistBins);
  start = std::max(start, 0);
  end = std::min(end, kBokehHistBins);
  for (int pass = 0; pass < passes; ++pass) {
    for (int j = start; j < end; ++j) {
      int sum = 0;
      for (int k = j - 2; k <= j + 2; ++k) {
        if (k >= 0 && k <= bokeh::kLastDepthBin) sum += source[k];
      }
      dst[j] = sum / 5;
    }
    std::copy(dst, dst + kBokehHistBins, source.begin());
  }
  return 1;
}

int CObjectBokeh::SmoothHistogram(int* src, int* dst, int start, int end, int count, int passes) {
  // The edge formulas read two entries in from each end: a window needs three.
  if (start < 0 || start >= end || std::abs(end - start + 1) > count || end >= count || end < start + 2) {
    ZLOGE(bokeh::Log(), "[Bokeh]SmoothHistogram check failure!\n");
    return 0;
  }
  std::vector<int> scratch;
  const int* in = src;
  auto weighted = [](int a, int b, int c, double wa, double wb, double wc) {
    int r = static_cast<int>(0 + a * wa);
    r = static_cast<int>(r + b * wb);
    return static_cast<int>(r + c * wc);
  };
  for (int pass = 0; pass < passes; ++pass) {
    dst[start] = weighted(in[start], in[start + 1], in[start + 2], 0.5, 0.25, 0.25);
    dst[start + 1] = weighted(in[start], in[start + 1], in[start + 2], 0.25, 0.5, 0.25);
    dst[end - 1] = weighted(in[end - 2], in[end - 1], in[end], 0.25, 0.5, 0.25);
    dst[end] = weighted(in[end - 2], in[end - 1], in[end], 0.25, 0.25, 0.5);
    for (int k = start + 2; k <= end - 2; ++k) {
      dst[k] = (in[k - 2] + in[k - 1] + in[k] + in[k + 1] + in[k + 2]) / 5;
    }
    scratch.assign(dst, dst + count);
    in = scratch.data();
  }
  return 1;
}

void CObjectBokeh::FindCriticalPeaksAndValleys_V2(int* /*hist*/, int* smooth, int* peaks, int* valleys,
                                                  int* nPeaks, int* nValleys, int* diff, int start, int end) {
  *nPeaks = 0;
  *nValleys = 0;
  if (end < start) return;
  start = std::max(start, 0);
  end = std::min(end, kBokehHistBins - 1);
  for (int i = std::max(start, 1); i <= std::min(end, 1021); ++i) diff[i] = smooth[i + 1] - smooth[i];
  for (int j = start; j <= end; ++j) {
    const int d = diff[j];
    const int before = At(diff, j - 1);
    if (d < 0 && before > 0) {
      Mark(peaks, nPeaks, j);
    } else if (d > 0 && before < 0) {
      Mark(valleys, nValleys, j);
    } else if (d == 0 && j >= 3 && j <= 1020) {
      const int before2 = diff[j - 2];
      const int after = diff[j + 1];
      const int after2 = diff[j + 2];
      if (peaks[j - 1] != kFlagSet && (before > 0 || before2 > 0) && (after < 0 || after2 < 0)) {
        Mark(peaks, nPeaks, j);
      } else if (valleys[j - 1] != kFlagSet && (before < 0 || before2 < 0) && (after > 0 || after2 > 0)) {
        Mark(valleys, nValleys, j);
      }
    }
  }
}

void CObjectBokeh::FindCriticalPeaksAndValleys(int* hist, int* smooth, int* peaks, int* valleys, int* nPeaks,
                                               int* nValleys, int* diff, int start, int end) {
  FindCriticalPeaksAndValleys_V2(hist, smooth, peaks, valleys, nPeaks, nValleys, diff, start, end);
  if (end < start) return;
  start = std::max(start, 0);
  end = std::min(end, kBokehHistBins - 1);

  int highest = -1;
  int highestValue = 0;
  for (int p : SetFlags(peaks, start, end)) {
    if (highest < 0 || smooth[p] > highestValue) {
      highest = p;
      highestValue = smooth[p];
    }
  }
  if (highest < 0) return;

  auto clearValleys = [&](int from, int to) {  // exclusive both ends
    for (int i = from + 1; i < to; ++i) Clear(valleys, nValleys, i);
  };
  auto removePeak = [&](int p) {
    int next = end;
    for (int i = p + 1; i < end; ++i) {
      if (peaks[i] == kFlagSet) {
        next = i;
        break;
      }
    }
    clearValleys(p, next);
    int previous = start;
    for (int i = p - 1; i > start; --i) {
      if (peaks[i] == kFlagSet) {
        previous = i;
        break;
      }
    }
    clearValleys(previous, p);
    Clear(peaks, nPeaks, p);
  };

  // 1) Weak peaks: every other candidate, from the first.
  const int weakAlways = static_cast<int>(highestValue * kWeakPeakShare * 0.5f);
  const int weakNear = static_cast<int>(highestValue * kWeakPeakShare);
  int candidates = 0;
  for (int p : SetFlags(peaks, start, end)) {
    const bool weak = smooth[p] < weakAlways ||
                      (smooth[p] < weakNear && std::abs(p - highest) < 0.3 * (end - start));
    if (!weak) continue;
    ++candidates;
    if (candidates % 2 == 1) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]-1) Remove peak idx(%d):%d because < %dx%4.2f\n", p, smooth[p],
            highestValue, 0.10);
      removePeak(p);
    }
  }

  // 2) Peaks closer than 17 bins: the lower goes. After a removal the scan
  // starts again; pairs before the removed peak's neighbour are unchanged, so
  // it resumes there.
  std::vector<int> close = SetFlags(peaks, start + 1, end);
  size_t k = 0;
  while (k + 1 < close.size()) {
    const int p1 = close[k];
    const int p2 = close[k + 1];
    if (p2 - p1 > kClosePeakDistance) {
      ++k;
      continue;
    }
    const bool secondGoes = smooth[p2] < smooth[p1];
    const int gone = secondGoes ? p2 : p1;
    ZLOGI(bokeh::Log(), "[Dual][Mask]-2) Remove peak idx(%d): %d because too close, threshold:%d, diff:%d\n", gone,
          smooth[gone], kClosePeakDistance + 1, p2 - p1);
    clearValleys(p1, p2);
    Clear(peaks, nPeaks, gone);
    close.erase(close.begin() + static_cast<long>(secondGoes ? k + 1 : k));
    k = k ? k - 1 : 0;
  }

  // 3) and 4): exactly one valley between consecutive peaks.
  const std::vector<int> list = SetFlags(peaks, start, end);
  for (size_t k = 0; k + 1 < list.size(); ++k) {
    const int p1 = list[k];
    const int p2 = list[k + 1];
    const std::vector<int> between = SetFlags(valleys, p1 + 1, p2 - 1);
    if (between.empty()) {
      int lowest = -1;
      for (int i = p1 + 1; i < p2; ++i) {
        if (smooth[i] < 65535 && (lowest < 0 || smooth[i] < smooth[lowest])) lowest = i;
      }
      if (lowest >= 0) {
        ZLOGI(bokeh::Log(), "[Dual][Mask]+3) Add valley idx(%d): %d because no valley between two peaks(%d,%d)\n",
              lowest, smooth[lowest], p1, p2);
        Mark(valleys, nValleys, lowest);
      }
    } else if (between.size() >= 2) {
      int keep = between[0];
      for (int v : between) {
        if (smooth[v] < smooth[keep]) keep = v;
      }
      for (int v : between) {
        if (v == keep) continue;
        ZLOGI(bokeh::Log(), "[Dual][Mask]-9) Remove multiple valley idx (%d) between peaks %d and %d!\n", v, p1, p2);
        Clear(valleys, nValleys, v);
      }
    }
  }

  // 5) No valley between the nearest peak and the window's end.
  if (start < end && peaks[end] != kFlagSet) {
    int q = -1;
    for (int i = end; i > start; --i) {
      if (peaks[i] == kFlagSet) {
        q = i;
        break;
      }
    }
    if (q > 0) {
      for (int i = q + 1; i <= end; ++i) {
        if (valleys[i] != kFlagSet) continue;
        ZLOGI(bokeh::Log(),
              "[Dual][Mask]-4) Remove valley idx(%d) because it is between (the 1st right peak/max)=(%d/%d)\n", i, q,
              end);
        Clear(valleys, nValleys, i);
      }
    }
  }
}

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
  if (from > upper || from >= kBokehHistBins || from < lower || from < 0) return -2;
  if (direction == 1) {
    for (int i = from - 1; i >= std::max(lower, 0); --i) {
      if (flags[i] == kFlagSet) return i;
    }
  } else {
    for (int i = from + 1; i <= std::min(upper, kBokehHistBins - 1); ++i) {
      if (flags[i] == kFlagSet) return i;
    }
  }
  return -1;
}

}  // namespace

int CObjectBokeh::findNextValleyIdx(int direction, int* flags, int from, int lower, int upper) {
  const int hit = ScanFlags(direction, flags, from, lower, upper);
  if (hit == -2) return -1;
  if (hit == -1) return lower <= 0 ? 0 : lower;
  return hit;
}

int CObjectBokeh::findNextCritcalIdx(int direction, int* flags, int from, int lower, int upper) {
  const int hit = ScanFlags(direction, flags, from, lower, upper);
  if (hit == -2) return -1;
  if (hit == -1) return 0;
  return hit;
}

int CObjectBokeh::findNearestValleyIdx(int* flags, int index, int lower, int upper) {
  const int below = ScanFlags(1, flags, index, lower, upper);
  if (below == -2) return -1;
  const int above = ScanFlags(0, flags, index, lower, upper);
  const int low = below >= 0 ? below : lower;
  const int high = above >= 0 ? above : lower;
  return std::abs(high - index) < std::abs(index - low) ? high : low;
}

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
int CObjectBokeh::middle(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

bool CObjectBokeh::checkSpecificMaxDiffIdxNearBy(int index, int maxDiffIdx, int lower, int upper, float tolerance) {
  if (upper == lower) return false;
  return tolerance >= static_cast<float>(std::abs(index - maxDiffIdx)) / static_cast<float>(std::abs(upper - lower));
}

bool CObjectBokeh::checkSpecificMaxDiffIdxPassed(int index, int maxDiffIdx) { return index <= maxDiffIdx; }

bool CObjectBokeh::checkAnyMaxDiffIdxNearBy(int index, int lower, int upper, float tolerance) {
  for (int md : mMaxDiffAvgIdx) {
    if (checkSpecificMaxDiffIdxNearBy(index, md, lower, upper, tolerance)) return true;
  }
  return false;
}

int CObjectBokeh::checkAnyMaxDiffIdxPassed(int index, int /*unused1*/, int /*unused2*/) {
  for (int md : mMaxDiffAvgIdx) {
    if (index <= md) return 1;
  }
  return 0;
}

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
