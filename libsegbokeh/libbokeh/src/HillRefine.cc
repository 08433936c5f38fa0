// Moves the foreground's left boundary by the hills of the smoothed depth
// histogram: back over a hill climbed too far, over one more hill when the
// shape calls for it, or to the foot of the dominant peak.
#include <algorithm>
#include <cstdlib>

#include "BokehCommon.h"

namespace {

// Upper bound on the valley-by-valley moves in shiftForegroundIdxByMaxDiffIdxs, which can also
// stop sooner.
constexpr int kMaxMergeSteps = 5;

}  // namespace

// Scans up from fgIdx, towards nearer depths, for the next peak and the next valley, and moves the
// boundary up to that valley when the hill just climbed rises steeply enough out of it. The
// foreground shrinks. fgIdx and fgSize change only when 1 is returned.
int CObjectBokeh::rollbackHistogramMountainClimbing(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys,
                                                   int /*nPeaks*/, int /*nValleys*/, int maxIdx, int minIdx) {
  if (checkMacroMode()) return 0;
  const int o = fgIdx;
  if (o < minIdx || o > maxIdx || o >= kBokehHistBins) return 0;
  const int n = mValidDepths;
  const int range = maxIdx - minIdx;
  int a = -1;
  int b = -1;
  // The two searches are independent and each keeps its first hit, so the loop runs on until both
  // are found or the range ends.
  for (int i = o + 1; i <= maxIdx && i < kBokehHistBins && (a < 0 || b < 0); ++i) {
    if (a < 0 && peaks[i] == depthhist::kFlagSet) a = i;
    if (b < 0 && valleys[i] == depthhist::kFlagSet) b = i;
  }
  if (a < 0 || b < 0) {
    const int shown = b < 0 ? o : b;
    ZLOGI(bokeh::Log(),
          "[Dual][Mask]No rollback mountain climbing for valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
          "Size/Distance diff:%4.1f%%/%4.1f%%\n",
          o, bokeh::Percent(fgSize, n), shown, bokeh::Percent(fgSize, n), 0.0f, 0.0f);
    return 0;
  }
  a = std::max(a, minIdx);
  b = std::min(std::max(b, minIdx), maxIdx);
  // A peak or valley on the rim of the range does not describe a complete hill, so the boundary
  // stays where it is.
  if (a == maxIdx || a == minIdx || b == minIdx || b == maxIdx) return 0;

  ZLOGI(bokeh::Log(),
        "[Dual][Mask]Try to rollback mountain-climbing. current left idx/value:%d/%d, prev peak idx/value:%d/%d, "
        "prev valley idx/value:%d/%d\n",
        o, hist[o], a, hist[a], b, hist[b]);
  const long long d = bokeh::SumBins(hist, b, maxIdx);
  const double vL = hist[o];
  const double vV = hist[b];
  const double vP = hist[a];
  // Share of the valid depths that would leave the foreground if the boundary moved to b.
  const float sizeDiff = bokeh::Percent(fgSize - d, n);
  const float distanceDiff = range ? 100.0f * (b - o) / range : 0.0f;
  const char* rule = nullptr;
  // The valley must be under a third of both the boundary bin and the peak, and the boundary above
  // 32% of the peak: 100, 400 and 1000 pass. With 10000 valid depths, more than 550 must also
  // remain, and either more than 800 are dropped or the move exceeds 15% of the range.
  if (3 * vV < vL && 3 * vV < vP && vL > 0.32 * vP && d > 0.055 * n &&
      ((fgSize - d) / static_cast<double>(n) > 0.08 || (range && (b - o) / static_cast<double>(range) > 0.15))) {
    rule = "-17)";
  } else if (12 * vV < vL && 12 * vV < vP && vL > 0.65 * vP) {
    // A valley under a twelfth of both heights needs no size or distance condition. Such a shape
    // also meets the height tests of the rule above, so it gets here only when that rule's size or
    // distance part failed.
    rule = "-18)";
  }
  if (!rule) {
    ZLOGI(bokeh::Log(),
          "[Dual][Mask]No rollback mountain climbing for valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
          "Size/Distance diff:%4.1f%%/%4.1f%%\n",
          o, bokeh::Percent(fgSize, n), b, bokeh::Percent(d, n), sizeDiff, distanceDiff);
    return 0;
  }
  ZLOGI(bokeh::Log(),
        "[Dual][Mask]%s Rollback mountain climbing! Rollback valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
        "Size/Distance diff:%4.1f%%/%4.1f%%\n",
        rule, o, bokeh::Percent(fgSize, n), b, bokeh::Percent(d, n), sizeDiff, distanceDiff);
  // Written after the log, which still prints the old boundary and size.
  fgIdx = b;
  fgSize = static_cast<int>(d);
  return 1;
}

// Decides for finishHistogramMountainClimbing whether the hill below the boundary should join the
// foreground. The tests run from clear shapes, which pass on bin heights alone, to weaker ones
// that also need a suitable gain in size, so their order matters.
int CObjectBokeh::checkFinishMountainClimbingCriteria(int leftIdx, int fgSize, int peakIdx, int valleyIdx, int* hist,
                                                     int maxIdx, int /*unused*/) {
  const double vL = hist[leftIdx];
  const double vV = hist[valleyIdx];
  const double vP = hist[peakIdx];
  const double n = mValidDepths;
  if (3 * vV < vL && 3 * vV < vP && vL > 0.32 * vP) return 1;
  // A deeper valley makes up for a lower boundary. With peak 700, boundary 200 and valley 90, the
  // first pair fails because 200 is under 245, but the second passes: 630 < 700 and 200 > 140.
  if (2 * vV < vL && ((4 * vV < vP && vL > 0.35 * vP) || (7 * vV < vP && vL > 0.2 * vP))) return 1;
  // Catches a boundary low on the hill, such as peak 1000, boundary 150 and valley 20, which both
  // tests above turn down.
  if (6 * vV < vL && 6 * vV < vP && vL < 0.7 * vP) return 1;
  if (2 * vV >= vL) return 0;
  // Here the valley is between a third and a half of the boundary, for instance 300 against 700
  // with a peak of 1000. That is too shallow to pass on shape, so the hill must add between 20%
  // and 50% of the valid depths.
  if (3 * vV < vP && vL > 0.6 * vP) {
    const double s = static_cast<double>(bokeh::SumBins(hist, valleyIdx, maxIdx - 1)) - fgSize;
    return 0.2 * n < s && s < 0.5 * n ? 1 : 0;
  }
  // The weakest shape still considered: the peak must top the boundary and twice the valley, and
  // the lower limit on the gain rises to 30%.
  if (vP <= 2 * vV || vP <= vL) return 0;
  const double s = static_cast<double>(bokeh::SumBins(hist, valleyIdx, maxIdx - 1)) - fgSize;
  return 0.3 * n < s && s < 0.5 * n ? 1 : 0;
}

// Counterpart of the rollback: looks down from fgIdx, towards farther depths, and extends the
// foreground over one more hill to the next valley. Both outputs stay untouched when 0 is
// returned.
int CObjectBokeh::finishHistogramMountainClimbing(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys,
                                                 int /*nPeaks*/, int /*nValleys*/, int maxIdx, int minIdx) {
  // Needs at least one bin strictly between minIdx and fgIdx, since the scan below covers just
  // those.
  if (checkMacroMode() || minIdx >= fgIdx - 1) return 0;
  const int n = mValidDepths;
  const int range = maxIdx - minIdx;
  // Zero means not found.
  int peak = 0;
  int valley = 0;
  for (int i = std::min(fgIdx - 1, kBokehHistBins - 1); i >= minIdx + 1 && (!peak || !valley); --i) {
    if (!peak && peaks[i] == depthhist::kFlagSet) peak = i;
    if (!valley && valleys[i] == depthhist::kFlagSet) valley = i;
  }
  if (!peak || !valley) return 0;
  ZLOGI(bokeh::Log(),
        "[Dual][Mask]Finish mountain-climbing check. next valley idx/value:%d/%d, next peak idx/value:%d/%d, current "
        "left idx/value:%d/%d\n",
        valley, hist[valley], peak, hist[peak], fgIdx, hist[fgIdx]);
  if (!checkFinishMountainClimbingCriteria(fgIdx, fgSize, peak, valley, hist, maxIdx, 0)) return 0;

  const long long c = bokeh::SumBins(hist, valley, maxIdx - 1);
  const float sizeDiff = bokeh::Percent(c - fgSize, n);
  const float distanceDiff = range ? 100.0f * (fgIdx - valley) / range : 0.0f;
  // The result must stay under 88% of the valid depths. A gain above 8% is enough by itself; one
  // above 3.5% needs a short move. With 10000 depths and a range of 500, a gain of 500 passes only
  // if the boundary moves less than 40 bins.
  const bool climbs = c < 0.88 * n && (c - fgSize > 0.08 * n || (c - fgSize > 0.035 * n && fgIdx - valley < 0.08 * range));
  if (!climbs) {
    ZLOGI(bokeh::Log(),
          "[Dual][Mask]Fail to finish mountain climbing for valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
          "Size/Distance diff:%4.1f%%/%4.1f%%\n",
          fgIdx, bokeh::Percent(fgSize, n), valley, bokeh::Percent(c, n), sizeDiff, distanceDiff);
    return 0;
  }
  // Has to run before fgSize and fgIdx are replaced, because it judges the jump from the old
  // boundary. With a range of 500, a move of more than 110 bins counts as long.
  if (fgSize > 0.07 * n && fgIdx - valley > 0.22 * range) {
    ZLOGI(bokeh::Log(), "[Dual][Mask]Long jump detected from %d to %d, ratio:%4.2f%%\n", fgIdx, valley, distanceDiff);
    mLongDistanceJump = true;
  }
  ZLOGI(bokeh::Log(),
        "[Dual][Mask]+22) Finish mountain climbing! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
        "Size/Distance diff:%4.1f%%/%4.1f%%\n",
        fgIdx, bokeh::Percent(fgSize, n), valley, bokeh::Percent(c, n), sizeDiff, distanceDiff);
  fgSize = static_cast<int>(c);
  fgIdx = valley;
  return 1;
}


// Picks a valley in the far part of the range as the upper limit of the background, stores it in
// mBgIdx and marks matching pixels in the object mask. Returns 1 when a valley was found, even if
// the mask could not be marked.
int CObjectBokeh::findBackgroundDepthIdx(int fgIdx, float fgSizePercent, int minIdx, int maxIdx, uchar* raw, int w,
                                        int h) {
  // Cleared before the early returns so that no index from a previous call survives; 0 means no
  // background.
  mBgIdx = 0;
  if (checkMacroMode()) {
    ZLOGI(bokeh::Log(), "[Dual][BG]It's macro mode, no background idx finding!\n");
    return 0;
  }
  if (fgSizePercent == 0.0f || fgIdx == 0) return 0;
  const int range = maxIdx - minIdx;
  float threshold;
  // A wide range fixes the threshold whatever the foreground size; below 221 a larger foreground
  // leaves a smaller share for the background. Range 300 gives 36.05, while range 150 with an 18%
  // foreground gives 56.65.
  if (range >= 421) {
    threshold = 30.9f;
  } else if (range >= 221) {
    threshold = 36.05f;
  } else if (fgSizePercent <= 15) {
    threshold = 61.8f;
  } else if (fgSizePercent <= 20) {
    threshold = 56.65f;
  } else if (fgSizePercent <= 30) {
    threshold = 46.35f;
  } else if (fgSizePercent <= 40) {
    threshold = 41.2f;
  } else if (fgSizePercent <= 50) {
    threshold = 36.05f;
  } else if (fgSizePercent <= 65) {
    threshold = 30.9f;
  } else {
    ZLOGI(bokeh::Log(), "[Dual][BG]no bg set due to too big fg size:%4.2f%%\n", fgSizePercent);
    return 0;
  }
  ZLOGI(bokeh::Log(), "[Dual][BG]Set bg size threshold:%4.1f%%, valid depth range:%d\n", threshold, range);

  int candidate = 0;
  for (int i = std::max(minIdx + 1, 0); i <= (minIdx + maxIdx) / 2 && i < kBokehHistBins; ++i) {
    if (mValleyFlags[i] != depthhist::kFlagSet) continue;
    const float q = bokeh::Percent(bokeh::SumBins(mSmoothHist, minIdx, i), mValidDepths);
    // Each of these conditions stays true as i rises, so the first failing valley can end the
    // scan. With minIdx 100, range 200 and fgIdx 220, valleys from 180 upward are refused.
    if (q >= threshold || i >= fgIdx || i - minIdx >= 0.4 * range || fgIdx - i <= 0.15 * range) {
      ZLOGI(bokeh::Log(), "[Dual][BG]Not set bg idx (%d/%4.2f%%)\n", i, q);
      break;
    }
    // Later hits overwrite earlier ones, so the highest acceptable valley wins.
    candidate = i;
    ZLOGI(bokeh::Log(), "[Dual][BG]Set bg idx (%d/%4.2f%%)\n", i, q);
  }
  if (!candidate) return 0;
  mBgIdx = candidate;
  // raw is indexed by w and the mask by its own widthStep, so marking requires equal dimensions.
  if (mObjMaskImg && raw && mObjMaskImg->width == w && mObjMaskImg->height == h) {
    for (int y = 0; y < h; ++y) {
      uchar* row = reinterpret_cast<uchar*>(mObjMaskImg->imageData) + y * mObjMaskImg->widthStep;
      for (int x = 0; x < w; ++x) {
        const int v = bokeh::RawDepthAt(raw, static_cast<size_t>(y) * w + x);
        // Only pixels still 0 are marked, which preserves labels already in the mask; holes carry
        // no depth and are skipped.
        if (v != bokeh::kHole && v >= minIdx && v <= candidate && row[x] == 0) row[x] = 64;
      }
    }
  }
  return 1;
}

// Works in two stages on the indices stored by findHistogramMaxDiffs: one direct jump to the first
// max diff, then a merge of hills while the boundary lies nearer than all three.
void CObjectBokeh::shiftForegroundIdxByMaxDiffIdxs(int& fgIdx, int& fgSize, int* hist, int* valleys, int /*unused*/,
                                                   int maxIdx, int minIdx) {
  ZLOGI(bokeh::Log(), "\n[Dual][MaxDiff]Checked by MaxDiff methods:\n");
  mNearestMaxDiffIdx = 0;
  mNearestMaxDiffRatio = 0;
  if (checkMacroMode()) return;
  const int n = mValidDepths;
  const int range = maxIdx - minIdx;
  const int md1 = mMaxDiffAvgIdx[0];
  if (md1 && mMaxDiffAvgIdx[1] && mMaxDiffAvgIdx[2] && range > 200) {
    const float location = static_cast<float>(md1 - minIdx) / range;
    const float distance = static_cast<float>(fgIdx - md1) / range;
    ZLOGI(bokeh::Log(),
          "[Dual][MaxDiff]Try to jump from current 1stHill left idx %d to max diff idx:%d, max diff location at "
          "%4.2f%%, dist diff:%4.2f%%\n",
          fgIdx, md1, 100.0f * location, 100.0f * distance);
    // With minIdx 100, maxIdx 500 and a max diff at 300, the location is 0.5 and the jump needs
    // fgIdx above 380.
    if (location > 0.38f && location < 0.62f && md1 < fgIdx && distance > 0.2f) {
      const long long size = bokeh::SumBins(hist, md1, maxIdx - 1);
      ZLOGI(bokeh::Log(),
            "[Dual][MaxDiff]+20) Jump to 1st MaxDiff idx Shift valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
            "Size/Dist diff:%4.1f%%/%4.1f%%\n",
            fgIdx, bokeh::Percent(fgSize, n), md1, bokeh::Percent(size, n), bokeh::Percent(size - fgSize, n),
            100.0f * distance);
      fgSize = static_cast<int>(size);
      fgIdx = md1;
      // Flags the new boundary as a valley in the caller's array, so later scans of it can stop
      // there.
      valleys[md1] = depthhist::kFlagSet;
    }
  }
  int nearest = 0;
  if (!checkOutsideMaxDiffIdx(fgIdx, &nearest)) return;
  mNearestMaxDiffIdx = nearest;
  mNearestMaxDiffRatio = range ? static_cast<float>(fgIdx - nearest) / range : 0.0f;
  ZLOGI(bokeh::Log(), "[Dual][MaxDiff]outside MaxDiffs! fg idx:%d, nearest maxdiff idx:%d, ratio:%4.2f%%\n", fgIdx,
        nearest, 100.0f * mNearestMaxDiffRatio);
  const float ratio = mNearestMaxDiffRatio;
  // The farther the boundary is from the max diff, the smaller the foreground that may start
  // merging.
  if (!((ratio > 0.1f && fgSize > 0.17 * n) || (ratio > 0.2f && fgSize > 0.12 * n))) return;
  ZLOGI(bokeh::Log(), "[Dual][MaxDiff]start to merge hills to reach the nearest MaxDiffIdx\n");
  for (int step = 0; step < kMaxMergeSteps; ++step) {
    int v = 0;
    for (int i = fgIdx - 1; i >= minIdx + 1; --i) {
      if (valleys[i] == depthhist::kFlagSet) {
        v = i;
        break;
      }
    }
    const long long s = bokeh::SumBins(hist, v, maxIdx - 1);
    if (s <= 0.18 * n || s >= 0.75 * n) {
      ZLOGI(bokeh::Log(),
            "[Dual][MaxDiff]fail to reach nearest MaxDiffIdx, try to extend valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%)\n",
            fgIdx, bokeh::Percent(fgSize, n), v, bokeh::Percent(s, n));
      return;
    }
    ZLOGI(bokeh::Log(),
          "[Dual][MaxDiff]+21) Reach nearest MaxDiffIdx! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
          fgIdx, bokeh::Percent(fgSize, n), v, bokeh::Percent(s, n));
    // An accepted step stands even if the next one fails the size limits.
    fgIdx = v;
    fgSize = static_cast<int>(s);
    // Close enough counts as reached: with a range of 400, less than 12 bins away.
    if (v <= mNearestMaxDiffIdx || std::abs(v - mNearestMaxDiffIdx) < 0.03 * range) return;
  }
}
