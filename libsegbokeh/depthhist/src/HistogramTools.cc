// Features of the raw depth histogram shared by both engines: scene
// statistics and the macro ratio, peaks and valleys, the foot of the dominant
// hill, flatness, and the long-jump test. Bins are raw depth values; a higher
// index is nearer.
#include "depthhist/HistogramTools.h"

#include <android/log.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "cvext/LibraryLog.h"

namespace depthhist {

// Turns raw depth samples and histograms into scene facts: band counts, peak and valley flags, the
// foot of a hill, and whether a map is too flat. Peaks and valleys live in flag tables indexed by
// bin, with counters beside them, and the peak search first finds turns in a difference table and
// then prunes them. RangeState carries results between calls, so order matters:
// AnalyzeDepthHistogram writes the macro ratio that FindHistogramMountainFoot reads, and
// validDepths must be recorded before CheckLongJumpCriteria compares against it. Sums run in 64
// bits, and SumBins clamps its inclusive range to the table and gives 0 for a reversed one.
long long SumBins(const int* hist, int start, int end) {
  start = std::max(start, 0);
  end = std::min(end, kBins - 1);
  return start <= end ? std::accumulate(hist + start, hist + end + 1, 0LL) : 0;
}

// A profile switches a message off by leaving its text null. The line is passed by value because
// va_start may not start from a reference parameter.
void Say(Line line, ...) {
  if (!line.text) return;
  zellog::Gate& gate = cvext::LibraryLog();
  // Asked before the arguments are touched, so a closed gate costs no formatting.
  if (!gate.Allows(line.error ? ZELLOG_MASK_ERROR : ZELLOG_MASK_INFO)) return;
  va_list args;
  va_start(args, line);
  __android_log_vprint(line.error ? ANDROID_LOG_ERROR : ANDROID_LOG_INFO, gate.tag(), line.text, args);
  va_end(args);
}

namespace {

// Must be the low end of a band: the macro count adds whole bands, so a value inside a band would
// leave that band out.
constexpr int kMacroDepth = 500;
constexpr int kClosePeakDistance = 16;
// Share of the highest peak under which a peak near it is weak; half of this share makes a peak
// weak at any distance.
constexpr float kWeakPeakShare = 0.1f;
constexpr float kNarrowShare = 0.95f;

struct DepthBand {
  int low;
  int high;
};
// The rows must ascend and adjoin, because BandOfBin only steps forward through them. The last row
// holds the holes alone, which lets the macro sum skip them by stopping one row early.
constexpr DepthBand kSceneBands[] = {{0, 49},    {50, 74},    {75, 99},    {100, 149}, {150, 199},
                                     {200, 249}, {250, 299},  {300, 349},  {350, 449}, {450, 499},
                                     {500, 549}, {550, 649},  {650, 999},  {1000, 1022}, {1023, 1023}};
constexpr int kSceneBandCount = sizeof(kSceneBands) / sizeof(kSceneBands[0]);

// The scene band of each bin, so a sample finds its band in one look-up.
constexpr std::array<uint8_t, kBins> BandOfBin() {
  std::array<uint8_t, kBins> band{};
  int b = 0;
  for (int bin = 0; bin < kBins; ++bin) {
    while (bin > kSceneBands[b].high) ++b;
    band[bin] = static_cast<uint8_t>(b);
  }
  return band;
}
constexpr std::array<uint8_t, kBins> kBandOfBin = BandOfBin();
static_assert(kSceneBands[0].low == 0 && kSceneBands[kSceneBandCount - 1].high == kHole, "the bands cover every bin");

// Difference array entries outside the 1024 bins read as 0.
int At(const int* values, int i) { return i >= 0 && i < kBins ? values[i] : 0; }

// Counts without looking at the old flag, so it is meant for a bin that is not yet set.
void Mark(int* flags, int* count, int i) {
  flags[i] = kFlagSet;
  ++*count;
}

// Lowers the count only for a flag that was set, so whole ranges can be cleared without knowing
// where the flags are.
void Clear(int* flags, int* count, int i) {
  if (flags[i] == kFlagSet) {
    flags[i] = kFlagClear;
    --*count;
  }
}

// Both ends are inclusive and are clamped to the table; the bins come back in ascending order, and
// a reversed range gives an empty list.
std::vector<int> SetFlags(const int* flags, int start, int end) {
  std::vector<int> found;
  const int* const last = flags + std::min(end, kBins - 1);
  for (const int* flag = flags + std::max(start, 0); flag <= last; ++flag) {
    if (*flag == kFlagSet) found.push_back(static_cast<int>(flag - flags));
  }
  return found;
}

// One row of the flatness table. Rows are tried in ascending upperBin, and a span wider than
// flatSpan means the map is not flat.
struct NarrowRule {
  int upperBin;  // rule applies up to this upper bin
  int flatSpan;
  int wideClass;
};
// The bands after the nearest one; the nearest comes from the profile.
constexpr NarrowRule kFartherNarrowRules[] = {{150, 30, 0}, {220, 50, 50}, {500, 60, 60}, {1023, 80, 80}};
// Spans up to this get the class 30 whatever their row says; wider ones get the row's wideClass.
constexpr int kTightSpan = 30;

}  // namespace

// Makes one pass over the two-byte samples, counting bands instead of bins, and stores the share
// of valid samples at depth 500 or nearer. With 307200 samples, 7200 of them holes, and 150000 in
// the macro bands, the ratio is 150000 / 300000 = 0.5.
int AnalyzeDepthHistogram(const Profile& p, RangeState& s, const uint8_t* raw, int w, int h) {
  int bandCount[kSceneBandCount] = {};
  int lowest = kHole;
  int highest = 0;
  const uint8_t* const last = raw + 2 * static_cast<size_t>(w) * h;
  for (const uint8_t* sample = raw; sample != last; sample += 2) {
    const int v = RawSample(p, sample);
    lowest = std::min(lowest, v);
    // Holes take part here, so a frame with a hole logs a maximum of at least 1023.
    highest = std::max(highest, v);
    // A whole word above 1023 counts with the nearest depths.
    ++bandCount[kBandOfBin[v > kHole ? kLastDepthBin : v]];
  }
  const int total = w * h;
  const int holes = bandCount[kSceneBandCount - 1];
  const int valid = total - holes;
  int macro = 0;
  for (int b = 0; b < kSceneBandCount - 1; ++b) {
    if (kSceneBands[b].low >= kMacroDepth) macro += bandCount[b];
  }
  // No valid sample gives not-a-number: never macro.
  s.macroRatio = static_cast<float>(macro) / static_cast<float>(valid);
  ZLOGI(cvext::LibraryLog(), "\n(min,max):(%d,%d), total depths:%d, depth width x height:%d\n", lowest, highest, total, total);
  ZLOGI(cvext::LibraryLog(), "  pixout range:   +++ ratio +++    +++ valid ratio +++    +++ pt# +++");
  for (int b = 0; b < kSceneBandCount; ++b) {
    ZLOGI(cvext::LibraryLog(), "  %4d-%4d:   %16.1f%%,  %16.1f%%,         #:%d", kSceneBands[b].low, kSceneBands[b].high,
          Percent(bandCount[b], total), Percent(bandCount[b], valid), bandCount[b]);
  }
  ZLOGI(cvext::LibraryLog(), "  macro depths:         n/a,  %16.1f%%,         #: n/a", s.macroRatio * 100.0f);
  ZLOGI(cvext::LibraryLog(), "  total: %d", total);
  return 1;
}

namespace {

// Marks bin j a peak or a valley where the difference turns (j within the
// window being searched).
void MarkTurn(const int* diff, int* peaks, int* valleys, int* nPeaks, int* nValleys, int j) {
  // diff[j] is the step from bin j to j + 1. For smooth values 4, 9, 6 around j, the step before
  // is 5 and this one is -3, so j is a peak.
  const int d = diff[j];
  const int before = At(diff, j - 1);
  if (d < 0 && before > 0) {
    Mark(peaks, nPeaks, j);
  } else if (d > 0 && before < 0) {
    // Flat tops and bottoms look two steps each way; the limits 3 and 1020 keep those reads inside
    // bins 1 to 1022.
    Mark(valleys, nValleys, j);
  } else if (d == 0 && j >= 3 && j <= 1020) {
    const int before2 = diff[j - 2];
    const int after = diff[j + 1];
    const int after2 = diff[j + 2];
    // The test on bin j - 1 stops a flat top from being marked twice. For 5, 9, 9, 9, 6 the steps
    // are 4, 0, 0, -3: the first 9 is marked, and the second would also qualify but for that flag.
    // A top of five or more equal bins is out of reach and marks nothing.
    if (peaks[j - 1] != kFlagSet && (before > 0 || before2 > 0) && (after < 0 || after2 < 0)) {
      Mark(peaks, nPeaks, j);
    } else if (valleys[j - 1] != kFlagSet && (before < 0 || before2 < 0) && (after > 0 || after2 > 0)) {
      Mark(valleys, nValleys, j);
    }
  }
}

}  // namespace

// Marks the raw turns in the window with no pruning. The counts restart at 0 but the flag tables
// are not cleared, so they must arrive with no flag set.
void FindCriticalPeaksAndValleys_V2(const int* smooth, int* peaks, int* valleys,
                                                  int* nPeaks, int* nValleys, int* diff, int start, int end) {
  *nPeaks = 0;
  *nValleys = 0;
  // The counts are already 0 here, so an empty window reports no peaks and no valleys.
  if (end < start) return;
  start = std::max(start, 0);
  end = std::min(end, kBins - 1);
  // The loops walk pointers: an indexed access costs several checks under the
  // sanitizers, and these run over every bin of the window.
  const int* const lastSmooth = smooth + std::min(end, 1021);
  // Writes steps for bins 1 to 1021 of the window at most, which keeps the holes' bin out of the
  // differences. Other entries keep what the caller put there, and the flat tests near the
  // window's edges can read them.
  int* change = diff + std::max(start, 1);
  for (const int* bin = smooth + std::max(start, 1); bin <= lastSmooth; ++bin, ++change) *change = bin[1] - bin[0];
  // Between bins 3 and 1020 a bin whose difference and the two before it are
  // all 0 turns nothing: most of a sparse histogram is such flat stretches,
  // passed over with one test a bin.
  const int innerFrom = std::max(start, 3);
  const int innerTo = std::min(end, 1020);
  // The window is walked in three runs that never share a bin, since Mark would count a bin twice.
  // The outer runs cover bins below 3 and above 1020.
  for (int j = start; j <= end && j < innerFrom; ++j) MarkTurn(diff, peaks, valleys, nPeaks, nValleys, j);
  if (innerFrom <= innerTo) {
    int before2 = diff[innerFrom - 2];
    int before = diff[innerFrom - 1];
    const int* const last = diff + innerTo;
    for (const int* d = diff + innerFrom; d <= last; ++d) {
      // The OR of the three is 0 only when each is 0, and then MarkTurn has no rising or falling
      // side to find.
      if ((*d | before | before2) != 0) MarkTurn(diff, peaks, valleys, nPeaks, nValleys, static_cast<int>(d - diff));
      before2 = before;
      before = *d;
    }
  }
  for (int j = std::max(innerTo + 1, start); j <= end; ++j) MarkTurn(diff, peaks, valleys, nPeaks, nValleys, j);
}

// Finds the raw turns, then prunes them in an order that matters: weak peaks go first, then
// crowded ones, and only the peaks left decide which valleys are kept or added. Expects cleared
// flag tables, as the raw search does.
void FindCriticalPeaksAndValleys(const int* smooth, int* peaks, int* valleys, int* nPeaks,
                                               int* nValleys, int* diff, int start, int end) {
  FindCriticalPeaksAndValleys_V2(smooth, peaks, valleys, nPeaks, nValleys, diff, start, end);
  if (end < start) return;
  start = std::max(start, 0);
  end = std::min(end, kBins - 1);

  // The peaks set in the window, in order: the table is read once, and this
  // list loses each peak the steps below clear.
  std::vector<int> live = SetFlags(peaks, start, end);
  int highest = -1;
  int highestValue = 0;
  for (int p : live) {
    // The strict comparison lets the lowest bin win among equally high peaks.
    if (highest < 0 || smooth[p] > highestValue) {
      highest = p;
      highestValue = smooth[p];
    }
  }
  // With no peak there is nothing to prune against, so any raw valleys stay as found.
  if (highest < 0) return;

  auto clearValleys = [&](int from, int to) {  // exclusive both ends
    for (int i = from + 1; i < to; ++i) Clear(valleys, nValleys, i);
  };
  // Clears live peak k with the valleys between its neighbours strictly
  // inside the window (or the window's ends).
  auto removePeak = [&](size_t k) {
    const int p = live[k];
    const int next = k + 1 < live.size() && live[k + 1] < end ? live[k + 1] : end;
    const int previous = k > 0 && live[k - 1] > start ? live[k - 1] : start;
    clearValleys(p, next);
    clearValleys(previous, p);
    Clear(peaks, nPeaks, p);
    // The next peak slides into index k, so the caller must not advance after a removal.
    live.erase(live.begin() + static_cast<long>(k));
  };

  // 1) Weak peaks: every other candidate, from the first.
  const int weakAlways = static_cast<int>(highestValue * kWeakPeakShare * 0.5f);
  // With a highest peak of 1000, a peak under 50 is weak anywhere, while one of 70 is weak only
  // near the highest: within 150 bins for a window from 100 to 600.
  const int weakNear = static_cast<int>(highestValue * kWeakPeakShare);
  int candidates = 0;
  for (size_t k = 0; k < live.size();) {
    const int p = live[k];
    const bool weak = smooth[p] < weakAlways ||
                      (smooth[p] < weakNear && std::abs(p - highest) < 0.3 * (end - start));
    // The counter moves for weak peaks only, so the 1st, 3rd and 5th go while the 2nd and 4th
    // stay.
    if (weak && ++candidates % 2 == 1) {
      ZLOGI(cvext::LibraryLog(), "[Dual][Mask]-1) Remove peak idx(%d):%d because < %dx%4.2f\n", p, smooth[p],
            highestValue, 0.10);
      removePeak(k);
    } else {
      ++k;
    }
  }

  // 2) Peaks closer than 17 bins (a peak on the window's start aside): the
  // lower goes. After a removal the scan starts again; pairs before the
  // removed peak's neighbour are unchanged, so it resumes there.
  const size_t first = !live.empty() && live.front() == start ? 1 : 0;
  size_t k = first;
  while (k + 1 < live.size()) {
    const int p1 = live[k];
    const int p2 = live[k + 1];
    if (p2 - p1 > kClosePeakDistance) {
      ++k;
      continue;
    }
    // On a tie the lower bin goes. Peaks at 200 (value 50) and 212 (value 80) are 12 bins apart,
    // so 200 is removed.
    const bool secondGoes = smooth[p2] < smooth[p1];
    const int gone = secondGoes ? p2 : p1;
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]-2) Remove peak idx(%d): %d because too close, threshold:%d, diff:%d\n", gone,
          smooth[gone], kClosePeakDistance + 1, p2 - p1);
    // Both peaks now share one hill, so valleys between them no longer separate anything.
    clearValleys(p1, p2);
    Clear(peaks, nPeaks, gone);
    live.erase(live.begin() + static_cast<long>(secondGoes ? k + 1 : k));
    k = k > first ? k - 1 : first;
  }

  // 3) and 4): exactly one valley between consecutive peaks.
  for (size_t k = 0; k + 1 < live.size(); ++k) {
    const int p1 = live[k];
    const int p2 = live[k + 1];
    const std::vector<int> between = SetFlags(valleys, p1 + 1, p2 - 1);
    if (between.empty()) {
      int lowest = -1;
      for (int i = p1 + 1; i < p2; ++i) {
        // A value of 65535 or more cannot become the valley; if no bin is lower, none is added.
        // Ties go to the lowest bin.
        if (smooth[i] < 65535 && (lowest < 0 || smooth[i] < smooth[lowest])) lowest = i;
      }
      if (lowest >= 0) {
        ZLOGI(cvext::LibraryLog(), "[Dual][Mask]+3) Add valley idx(%d): %d because no valley between two peaks(%d,%d)\n",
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
        ZLOGI(cvext::LibraryLog(), "[Dual][Mask]-9) Remove multiple valley idx (%d) between peaks %d and %d!\n", v, p1, p2);
        Clear(valleys, nValleys, v);
      }
    }
  }

  // 5) No valley between the nearest peak and the window's end.
  if (start < end && peaks[end] != kFlagSet) {
    const int q = !live.empty() && live.back() > start ? live.back() : -1;
    if (q > 0) {
      for (int i = q + 1; i <= end; ++i) {
        if (valleys[i] != kFlagSet) continue;
        ZLOGI(cvext::LibraryLog(),
              "[Dual][Mask]-4) Remove valley idx(%d) because it is between (the 1st right peak/max)=(%d/%d)\n", i, q,
              end);
        Clear(valleys, nValleys, i);
      }
    }
  }
}

// Tests and logs but sets no flag. Both limits are strict: the size must exceed its share of the
// valid depths, and the drop from oldIdx to newIdx its share of the range.
int CheckLongJumpCriteria(const Profile& p, const RangeState& s, int size, int newIdx, int oldIdx, int maxIdx,
                          int minIdx, float sizeFraction) {
  const int range = maxIdx - minIdx;
  if (size > sizeFraction * s.validDepths && oldIdx - newIdx > kLongJumpDistance * range) {
    Say(p.longJumpCriteria, oldIdx, newIdx, range ? 100.0f * (oldIdx - newIdx) / range : 0.0f);
    return 1;
  }
  return 0;
}

void SetLongDistanceJumpFlag(const Profile& p, RangeState& s) {
  s.longDistanceJump = true;
  Say(p.jumpFlagSet);
}

// Moves the hill's far edge up towards its peak when a long, low stretch lies between them. fgIdx
// and fgSize carry the current edge and size in and change only when the foot is moved; each early
// return leaves them alone.
void FindHistogramMountainFoot(const Profile& p, RangeState& s, int& fgIdx, int& fgSize, const int* hist,
                               const int* peaks, int* valleys, int maxIdx, int minIdx) {
  Say(p.mountainOpen);
  const int f = fgIdx;
  if (f < 0 || f + 1 >= maxIdx || maxIdx > kBins) return;
  int peak = -1;
  int e = 0;
  for (int i = f + 1; i < maxIdx; ++i) {
    // A nearer peak takes over only if it is more than five times as high: after a peak of 100,
    // one of 450 is passed over and one of 501 wins. The 64-bit factor avoids overflow.
    if (peaks[i] == kFlagSet && hist[i] > 5LL * e) {
      peak = i;
      e = hist[i];
      ZLOGI(cvext::LibraryLog(), "    peak at idx:%d, value:%d\n", peak, e);
    }
  }
  if (peak < 0 || IsMacro(s.macroRatio)) return;

  const double threshold = 0.1 * e;
  int smallCount = 0;
  long long smallSum = 0;
  long long total = 0;
  for (int i = f; i <= peak; ++i) {
    total += hist[i];
    if (hist[i] < threshold) {
      ++smallCount;
      smallSum += hist[i];
    }
  }
  // Becomes the bin where the sum from the peak downwards reaches 90 % of the stretch. It stays 0
  // if bin f alone holds more than 10 %; the shape tests below then fail, because their first term
  // is not positive.
  int sigma = 0;
  long long running = 0;
  for (int k = peak; k >= f + 1; --k) {
    running += hist[k];
    if (running >= 0.9 * total) {
      sigma = k;
      break;
    }
  }
  // Must come before the averages below, which divide by this count.
  if (smallCount == 0) {
    Say(p.mountainStop, smallCount);
    return;
  }
  const double span = peak - f;
  Say(p.mountainSummary, f, sigma, peak, span > 0 ? 100.0 * (sigma - f) / span : 0.0, static_cast<int>(running),
      static_cast<int>(total), threshold, span > 0 ? 100.0 * smallCount / span : 0.0,
      static_cast<int>(smallSum / smallCount));
  const double g = sigma - f;
  const double k = smallCount;
  // The more of the stretch is low, the less far above the old edge the 90 % bin has to lie. With
  // f = 100, a peak at 200 and sigma at 140, the second rule applies and more than 70 bins must be
  // low.
  const bool shaped = (g > 0.45 * span && k > 0.45 * span) || (g > 0.3 * span && k > 0.7 * span) ||
                      (g > 0.25 * span && k > 0.85 * span) || (g > 0.08 * span && k > 0.9 * span);
  if (!shaped) return;

  const long long average = smallSum / smallCount;
  int foot = peak;
  if (average < hist[peak]) {
    int j = 0;
    for (int i = peak - 1; i >= f + 1; --i) {
      if (hist[i] <= average) {
        j = i;
        break;
      }
    }
    // Starts from the nearest bin under the peak that is no higher than the average low bin, then
    // goes a tenth of the way up: 160 with a peak at 200 gives 164.
    foot = static_cast<int>(j + 0.1 * (peak - j));
  }
  const int n = s.validDepths;
  const long long size = foot >= maxIdx ? 0 : SumBins(hist, foot, maxIdx - 1);
  const int range = maxIdx - minIdx;
  ZLOGI(cvext::LibraryLog(),
        "[Dual][Mask]-18) Find mountain foot! Shift valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
        "Size/Distance diff:%4.1f%%/%4.1f%%\n",
        f, Percent(fgSize, n), foot, Percent(size, n), Percent(size - fgSize, n),
        range ? 100.0f * (foot - f) / range : 0.0f);
  fgIdx = foot;
  fgSize = static_cast<int>(size);
  // The old valley keeps its flag, so a later search downwards from the foot can stop there. No
  // counter is passed in, so the table alone changes.
  valleys[foot] = kFlagSet;
}

// Returns 1 for a map that is too flat and 0 for a usable or an invalid one. Its range drops about
// 5 % of the valid samples at each end, so a few stray depths do not make a flat map look deep.
int CheckNarrowDepthMap(const Profile& p, const int* hist, int samples, int invalid, int* upperBin, int* lowerBin,
                        int* flatClass) {
  *upperBin = 0;
  *lowerBin = 0;
  // With 1000 valid samples the target is 950: upper is the bin of the 951st sample from the far
  // end, lower that of the 951st from the near end.
  const long long target = static_cast<long long>(kNarrowShare * (samples - invalid));
  int upper = 0;
  long long running = 0;
  for (int i = 0; i <= kLastDepthBin; ++i) {
    running += hist[i];
    if (running > target) {
      upper = i;
      break;
    }
  }
  int lower = -1;
  running = 0;
  for (int i = kLastDepthBin; i >= 0; --i) {
    running += hist[i];
    if (running > target) {
      lower = i;
      break;
    }
  }
  // A map with no valid samples ends here, as neither sum passes 0. The two bounds stay 0 and
  // flatClass is not written.
  if (lower < 0 || upper == 0) {
    ZLOGE(cvext::LibraryLog(), "[Dual][Mask]FATAL: invalid depth map!\n");
    return 0;
  }
  *upperBin = upper;
  *lowerBin = lower;
  const int span = upper - lower;
  int flatSpan = p.nearestFlat.flatSpan;
  if (upper <= p.nearestFlat.upperBin) {
    *flatClass = p.nearestFlat.flatClass;
  } else {
    // Takes the first row that reaches upper; the last row ends at 1023 and so catches the rest.
    // For bounds 160 and 200 the row is {220, 50, 50}: the span 40 gives class 50, and being
    // within 50 it counts as too flat.
    const NarrowRule* rule = &kFartherNarrowRules[0];
    for (const NarrowRule& r : kFartherNarrowRules) {
      rule = &r;
      if (upper <= r.upperBin) break;
    }
    flatSpan = rule->flatSpan;
    // The class is written whether or not the map is too flat.
    *flatClass = span > kTightSpan ? rule->wideClass : kTightSpan;
  }
  if (span > flatSpan) {
    ZLOGE(cvext::LibraryLog(), "[Dual][Mask]+non-flat depth. (min,max)=(%d,%d), diff:%d, ratio:%4.2f\n", lower, upper, span,
          kNarrowShare);
    return 0;
  }
  ZLOGE(cvext::LibraryLog(), "[Dual][Mask]-Too flat depth map! (min,max)=(%d,%d), diff:%d, ratio:%4.2f\n", lower, upper, span,
        kNarrowShare);
  return 1;
}

}  // namespace depthhist
