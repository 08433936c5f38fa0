// The object mask: the nearest hill of the raw depth histogram big enough to
// be a subject. The histogram is trimmed by 1 % at both ends and smoothed; the
// walk then goes valley by valley from the near end (high index) toward the
// far end until the hill holds a plausible share of the scene.
#include <algorithm>
#include <array>

#include "BokehCommon.h"

namespace {

constexpr int kFlagSet = 1;
constexpr int kFlagClear = -1;
constexpr float kFilterRatio = 0.99f;
constexpr int kNarrowRangeForExtension = 150;
constexpr float kSmallFgShare = 0.07f;    // a hill this big may make a long jump
constexpr float kLongJumpDistance = 0.22f;
constexpr float kTooBigShare = 0.83f;
constexpr int kStepwiseSteps = 15;
constexpr int kMergeSteps = 10;
constexpr int kLastChanceSteps = 10;
constexpr int kMaskWidth360 = 640;

using Bins = std::array<int, kBokehHistBins>;

// The state of one analysis: the histograms, the window [minIdx, maxIdx) and
// the first hill [left, maxIdx) with its sample count.
struct MaskWalk {
  CObjectBokeh& engine;
  face_rect_data_t* faces;
  Bins H{};
  Bins S{};
  Bins D{};
  Bins P{};
  Bins V{};
  int nPeaks = 0;
  int nValleys = 0;
  int minIdx = 0;
  int maxIdx = 0;
  int d = 0;
  int valid = 0;
  int left = 0;
  int size = 0;
  bool macro = false;
  double lower = 0.15;
  double upper = 0.4;

  float Pct(long long count) const { return bokeh::Percent(count, valid); }
  int SumH(int from) const { return static_cast<int>(bokeh::SumBins(H.data(), from, maxIdx - 1)); }
  int SumS(int from) const { return static_cast<int>(bokeh::SumBins(S.data(), from, maxIdx - 1)); }

  // Highest valley strictly between minIdx and x, or `none`.
  int ValleyBelow(int x, int none = 0) const {
    for (int i = std::min(x, kBokehHistBins) - 1; i > minIdx; --i) {
      if (V[i] == kFlagSet) return i;
    }
    return none;
  }

  bool LongJump(int x) const {
    if (left - x > kLongJumpDistance * d) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]Long jump detected from %d to %d, ratio:%4.2f%%\n", left, x,
            d ? 100.0f * (left - x) / d : 0.0f);
      return true;
    }
    return false;
  }

  void NoteLongJump(int x, int newSize) {
    if (newSize > kSmallFgShare * valid && LongJump(x)) {
      engine.mLongDistanceJump = true;
      ZLOGI(bokeh::Log(), "[Dual][Mask]long distance jump from idx %d to %d\n", left, x);
    }
  }

  void Take(int x, int newSize) {
    left = x;
    size = newSize;
  }

  bool BuildHistogram(const uchar* raw, int w, int h, int* holes);
  void Smooth();
  void SplitHill();
  void StepwiseExtension(int from);
  void MergeNextHills(bool afterExtension);
  void LastChance(bool second);
  void SingleValleyHill();
  void ManyValleyHill();
};

bool MaskWalk::BuildHistogram(const uchar* raw, int w, int h, int* holes) {
  const size_t count = static_cast<size_t>(w) * h;
  int rawMax = 0;
  int rawMin = bokeh::kHole;
  *holes = 0;
  for (size_t i = 0; i < count; ++i) {
    const int v = bokeh::RawDepthAt(raw, i);
    ++H[v];
    if (v == bokeh::kHole) {
      ++*holes;
    } else {
      rawMax = std::max(rawMax, v);
    }
    rawMin = std::min(rawMin, v);
  }
  valid = static_cast<int>(count) - *holes;
  ZLOGI(bokeh::Log(), "[Dual][Mask]raw depth(min/max)=(%d/%d), total depths:%d, valid depths:%d\n", rawMin, rawMax,
        static_cast<int>(count), valid);

  const long long target = static_cast<long long>(kFilterRatio * static_cast<float>(valid));
  int upperBound = -1;
  long long running = 0;
  for (int i = 0; i <= bokeh::kLastDepthBin; ++i) {
    running += H[i];
    if (running > target) {
      upperBound = i;
      break;
    }
  }
  int lowerBound = -1;
  running = 0;
  for (int i = bokeh::kLastDepthBin; i >= 0; --i) {
    running += H[i];
    if (running > target) {
      lowerBound = i;
      break;
    }
  }
  ZLOGI(bokeh::Log(), "[Dual][Mask]filtered depth(min/max)=(%d/%d), filter ratio %5.3f\n", lowerBound, upperBound,
        kFilterRatio);
  if (upperBound <= 0 || lowerBound < 0) return false;
  minIdx = lowerBound;
  maxIdx = upperBound;

  if (!macro) {
    // Keeps the nearest depths of a subject whose last 1 % was trimmed.
    const int extended = static_cast<int>(maxIdx * 1.04);
    if (extended < bokeh::kHole) {
      if (rawMax < extended) {
        ZLOGI(bokeh::Log(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-3\n", maxIdx);
      } else if (maxIdx - minIdx <= kNarrowRangeForExtension) {
        maxIdx = extended;
        ZLOGI(bokeh::Log(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-1\n", maxIdx);
      } else {
        maxIdx = static_cast<int>(maxIdx * 1.02);
        ZLOGI(bokeh::Log(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-2\n", maxIdx);
      }
    }
  }
  d = maxIdx - minIdx;
  return true;
}

void MaskWalk::Smooth() {
  Bins in = H;
  for (int pass = 0; pass < 3; ++pass) {
    Bins out{};
    for (int i = minIdx; i < maxIdx; ++i) {
      int sum = 0;
      for (int k = i - 2; k <= i + 2; ++k) {
        if (k >= 0 && k <= bokeh::kLastDepthBin) sum += in[k];
      }
      out[i] = sum / 5;
    }
    in = out;
  }
  S = in;
  std::copy(S.begin(), S.end(), engine.mSmoothHist);
}

void MaskWalk::SplitHill() {
  const int limit = static_cast<int>(0.2 * size);
  int p = -1;
  for (int i = maxIdx - 1; i > minIdx; --i) {
    if (P[i] == kFlagSet) {
      p = i;
      break;
    }
  }
  if (p < 0) return;
  Bins P2;
  Bins V2;
  P2.fill(kFlagClear);
  V2.fill(kFlagClear);
  auto at = [&](int i) { return i >= 0 && i < kBokehHistBins ? D[i] : 0; };
  int pk = -1;
  for (int i = p + 1; i <= std::min(maxIdx, kBokehHistBins - 1); ++i) {
    bool peak = false;
    if (D[i] < 0 && at(i - 1) > 0) {
      peak = true;
    } else if (D[i] > 0 && at(i - 1) < 0) {
      V2[i] = kFlagSet;
    } else if (D[i] == 0 && i >= 3 && i <= 1020) {
      if (P2[i - 1] == kFlagSet || (D[i - 1] <= 0 && D[i - 2] <= 0) || (D[i + 1] >= 0 && D[i + 2] >= 0)) {
        if (V2[i - 1] != kFlagSet && (D[i - 1] < 0 || D[i - 2] < 0) && (D[i + 1] > 0 || D[i + 2] > 0)) {
          V2[i] = kFlagSet;
        }
      } else {
        peak = true;
      }
    }
    if (peak) {
      P2[i] = kFlagSet;
      if (pk < 0 || S[i] > S[pk]) pk = i;
    }
  }
  if (pk < 0 || pk - 1 <= p) return;
  int nv = -1;
  for (int i = pk - 1; i >= p + 1; --i) {
    if (V2[i] == kFlagSet && (nv < 0 || S[i] < S[nv])) nv = i;
  }
  if (nv < 0) return;
  ++nPeaks;
  ++nValleys;
  V[nv] = kFlagSet;
  P[pk] = kFlagSet;
  const int s2 = SumH(nv);
  if (s2 > limit) {
    ZLOGI(bokeh::Log(), "[Dual][Mask]+6) Add peak idx (%d) and valley idx(%d) to reduce size from %4.1f%% to %4.1f%%\n",
          pk, nv, Pct(size), Pct(s2));
    Take(nv, s2);
  }
}

void MaskWalk::StepwiseExtension(int from) {
  int x = from;
  for (int k = 0; k < kStepwiseSteps; ++k) {
    const int next = ValleyBelow(x, x);
    const int s = SumH(next);
    const float dist = d ? 100.0f * (next - minIdx) / d : 0.0f;
    if (s <= lower * valid || s >= upper * valid) {
      if (s > 0.7 * valid && macro) {
        ZLOGI(bokeh::Log(),
              "[Dual][Mask]+7.3) macro-mode upper bound, extend valley by %d steps, valley (idx,size) from "
              "(%d/%4.1f%%) to (%d/%4.1f%%), dist ratio:%4.2f%%\n",
              k + 2, left, Pct(size), next, Pct(s), dist);
        Take(next, s);
        return;
      }
      if (s > upper * valid) return;
      x = next;
      continue;
    }
    if (macro) {
      ZLOGI(bokeh::Log(),
            "[Dual][Mask]+7.2) macro-mode, extend valley by %d steps, valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%), dist ratio:%4.2f%%\n",
            k + 2, left, Pct(size), next, Pct(s), dist);
      Take(next, s);
      return;
    }
    if (next - minIdx <= 0.3 * d) {
      x = next;
      continue;
    }
    if (size > kSmallFgShare * valid && LongJump(next) && engine.mLongDistanceJump) {
      ZLOGI(bokeh::Log(),
            "[Dual][Mask]Non-macro-mode and already long-jump, fail to extend valley due to a long jump again\n");
      return;
    }
    if (size > 0.3 * valid && left - next > 0.1 * d) {
      ZLOGI(bokeh::Log(),
            "[Dual][Mask]Non-macro-mode over 30%% depths (%4.2f%%), fail to extend valley due to too-long jump:"
            "%4.2f%%\n",
            Pct(size), d ? 100.0f * (left - next) / d : 0.0f);
      return;
    }
    ZLOGI(bokeh::Log(),
          "[Dual][Mask]+7.1) Non-macro-mode, extend valley by %d steps, valley (idx,size) from (%d/%4.1f%%) to "
          "(%d/%4.1f%%), dist ratio:%4.2f%%\n",
          k + 2, left, Pct(size), next, Pct(s), dist);
    NoteLongJump(next, s);
    Take(next, s);
    x = next;
  }
}

void MaskWalk::MergeNextHills(bool afterExtension) {
  const int start = left;
  for (int step = 0; step < kMergeSteps; ++step) {
    const int next = ValleyBelow(left);
    const int s = SumS(next);
    if (s >= 0.4 * valid || start - next >= 0.2 * d || left - minIdx <= 0.5 * d || next - minIdx <= 0.5 * d ||
        engine.mLongDistanceJump) {
      if (afterExtension) {
        ZLOGI(bokeh::Log(),
              "[Dual][Mask]case-1: fail to merge next hill, valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%), "
              "distance:%d/%d\n",
              left, Pct(size), next, Pct(s), left - next, d);
      } else {
        ZLOGI(bokeh::Log(),
              "[Dual][Mask]case-3: fail to merge next hill, valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%), "
              "distance:%d/%d\n",
              left, Pct(size), next, Pct(s), left - next, d);
      }
      return;
    }
    if (afterExtension) {
      ZLOGI(bokeh::Log(),
            "[Dual][Mask]+11) Extend valley by merging next hill, valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%), next/org/total dist:%d/%d/%d\n",
            left, Pct(size), next, Pct(s), left - next, start - next, d);
    } else {
      ZLOGI(bokeh::Log(),
            "[Dual][Mask]+12) Extend valley by merging next hill, valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%), distance:%d/%d\n",
            left, Pct(size), next, Pct(s), left - next, d);
    }
    if (size > kSmallFgShare * valid) LongJump(next);
    NoteLongJump(next, s);
    Take(next, s);
  }
}

void MaskWalk::LastChance(bool second) {
  const double roof = second ? 0.7 : 0.87;
  for (int step = 0; step < kLastChanceSteps; ++step) {
    const int next = ValleyBelow(left);
    const int s = SumS(next);
    if (s > 0.14 * valid && s < roof * valid) {
      if (size <= kSmallFgShare * valid || !LongJump(next) || !engine.mLongDistanceJump) {
        ZLOGI(bokeh::Log(),
              second ? "[Dual][Mask]+15) 2nd Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n"
                     : "[Dual][Mask]+13) Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
              left, Pct(size), next, Pct(s));
        if (s > kSmallFgShare * valid && LongJump(next)) engine.mLongDistanceJump = true;
        Take(next, s);
      } else {
        ZLOGI(bokeh::Log(), second ? "[Dual][Mask]2nd last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n"
                                   : "[Dual][Mask]1st last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n");
      }
      return;
    }
    if (s < lower * valid) {
      if (size > kSmallFgShare * valid && LongJump(next) && engine.mLongDistanceJump) {
        ZLOGI(bokeh::Log(), second ? "[Dual][Mask]2nd Last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n"
                                   : "[Dual][Mask]1st Last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n");
        return;
      }
      ZLOGI(bokeh::Log(),
            second ? "[Dual][Mask]+16) 2nd Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n"
                   : "[Dual][Mask]+14) Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
            left, Pct(size), next, Pct(s));
      NoteLongJump(next, s);
      Take(next, s);
      continue;
    }
    ZLOGI(bokeh::Log(),
          second ? "[Dual][Mask]2nd Last chance, try to extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n"
                 : "[Dual][Mask]Last chance, try to extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
          left, Pct(size), next, Pct(s));
  }
}

void MaskWalk::ManyValleyHill() {
  if (macro) {
    lower = 0.9 * engine.mMacroRatio;
    upper = 1.4 * engine.mMacroRatio < 1.0 ? 1.4 * engine.mMacroRatio : engine.mMacroRatio;
    ZLOGI(bokeh::Log(), "[Dual][Mask]Macro mode found! Set 1st obj lower/upper thresholds: (%4.1f/%4.1f)%%\n",
          100.0 * lower, 100.0 * upper);
  }
  left = ValleyBelow(maxIdx);
  size = SumH(left);
  if (size > kSmallFgShare * valid && maxIdx - left > kLongJumpDistance * d) {
    ZLOGI(bokeh::Log(), "[Dual][Mask]Long jump detected from %d to %d, ratio:%4.2f%%\n", maxIdx, left,
          d ? 100.0f * (maxIdx - left) / d : 0.0f);
    ZLOGI(bokeh::Log(), "[Dual][Mask] First jump > 10%% depths and long distance jump!\n");
    engine.mLongDistanceJump = true;
  }
  const bool mergeAllowed = !macro;
  if (size >= lower * valid && size <= upper * valid) {
    if (nPeaks > 4 && static_cast<double>(size) / valid < 0.25 && mergeAllowed) MergeNextHills(false);
  } else if (size > upper * valid) {
    SplitHill();
  } else {
    const int l1 = ValleyBelow(left);
    const int s1 = SumH(l1);
    if (s1 > lower * valid && s1 < upper * valid && !engine.mLongDistanceJump) {
      const bool jump = (size > kSmallFgShare * valid || s1 > kSmallFgShare * valid) && LongJump(l1);
      ZLOGI(bokeh::Log(), "[Dual][Mask]+5) Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n", left,
            Pct(size), l1, Pct(s1));
      if (s1 > kSmallFgShare * valid && jump) {
        engine.mLongDistanceJump = true;
        ZLOGI(bokeh::Log(), "[Dual][Mask]long distance jump from idx %d to %d\n", left, l1);
      }
      Take(l1, s1);
    } else if (s1 < lower * valid) {
      StepwiseExtension(l1);
    }
    if (nPeaks > 4 && static_cast<double>(size) / valid < 0.25 && mergeAllowed) MergeNextHills(true);
  }
  if (size < 0.1 * valid && !engine.mLongDistanceJump) LastChance(false);
  if (size < 0.15 * valid && faces && faces->count == 0 && !engine.mLongDistanceJump) LastChance(true);
  if (!macro) {
    engine.rollbackHistogramMountainClimbing(left, size, S.data(), P.data(), V.data(), nPeaks, nValleys, maxIdx,
                                             minIdx);
  }
  engine.findHistogramMountainFoot(left, size, S.data(), P.data(), V.data(), nPeaks, nValleys, maxIdx, minIdx);
  const int secondLeft = ValleyBelow(left, minIdx);
  engine.m2ndHillRightIdx = left;
  engine.m2ndHillLeftIdx = secondLeft;
}

void MaskWalk::SingleValleyHill() {
  left = ValleyBelow(maxIdx, minIdx);
  size = SumH(left);
  if (size > 0.4 * valid && minIdx < maxIdx - 1) SplitHill();
  if (!macro) {
    engine.rollbackHistogramMountainClimbing(left, size, S.data(), P.data(), V.data(), nPeaks, nValleys, maxIdx,
                                             minIdx);
  }
  ZLOGI(bokeh::Log(), "[Dual][Mask] Mountain foot for 0 to 1 valley.\n");
  engine.findHistogramMountainFoot(left, size, S.data(), P.data(), V.data(), nPeaks, nValleys, maxIdx, minIdx);
}

void ResetAnalysis(CObjectBokeh& engine) {
  std::fill(std::begin(engine.mPeakFlags), std::end(engine.mPeakFlags), kFlagClear);
  std::fill(std::begin(engine.mValleyFlags), std::end(engine.mValleyFlags), kFlagClear);
  std::fill(std::begin(engine.mSmoothHist), std::end(engine.mSmoothHist), 0);
  std::fill(std::begin(engine.mMaxDiffAvgIdx), std::end(engine.mMaxDiffAvgIdx), 0);
  std::fill(std::begin(engine.mMaxDiffSizeRatio), std::end(engine.mMaxDiffSizeRatio), 0.0f);
  std::fill(std::begin(engine.mDistMaxDiffAvgIdx), std::end(engine.mDistMaxDiffAvgIdx), 0);
  engine.mFgRuleId = 0;
  engine.mNearestMaxDiffIdx = 0;
  engine.mNearestMaxDiffRatio = 0;
  engine.mBgIdx = 0;
  engine.mFarStrengthRatio = 1.0f;
  engine.mNearStrengthRatio = 1.0f;
  engine.mFarStrengthType = 1;
  engine.mNearStrengthType = 1;
  engine.mLongDistanceJump = false;
  engine.mTotalDepths = 0;
  engine.mValidDepths = 0;
  engine.mInvalidDepths = 0;
  engine.mDepthMaxIdx = 0;
  engine.mDepthMinIdx = 0;
}

// Pixels of the hill [left, right) with depth, reduced to the largest region.
bool MakeMask(CObjectBokeh& engine, const uchar* raw, int w, int h, int left, int right) {
  if (engine.mObjMaskImg) cvReleaseImage(&engine.mObjMaskImg);
  engine.mObjMaskImg = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 1);
  if (!engine.mObjMaskImg) return false;
  cvSetZero(engine.mObjMaskImg);
  for (int y = 0; y < h; ++y) {
    uchar* row = reinterpret_cast<uchar*>(engine.mObjMaskImg->imageData) + y * engine.mObjMaskImg->widthStep;
    for (int x = 0; x < w; ++x) {
      const int v = bokeh::RawDepthAt(raw, static_cast<size_t>(y) * w + x);
      if (v != bokeh::kHole && v >= left && v < right) row[x] = 255;
    }
  }
  engine.KeepMaxContour(engine.mObjMaskImg, w, h);
  return true;
}

}  // namespace

int CObjectBokeh::CreateObjMaskByRawDepthHistogram(uchar* raw, int w, int h, face_rect_data_t* faces,
                                                   IplImage* /*unused*/) {
  if (!raw || w <= 0 || h <= 0) return 0;
  AnalyzeDepthHistogram(raw, w, h);
  MaskWalk walk{*this, faces};
  walk.P.fill(kFlagClear);
  walk.V.fill(kFlagClear);
  ResetAnalysis(*this);
  walk.macro = checkMacroMode();
  ZLOGI(bokeh::Log(), "[Dual][Mask]input depth width/height:%d/%d\n", w, h);

  int holes = 0;
  if (!walk.BuildHistogram(raw, w, h, &holes)) return 0;
  walk.Smooth();
  FindCriticalPeaksAndValleys(walk.H.data(), walk.S.data(), walk.P.data(), walk.V.data(), &walk.nPeaks,
                              &walk.nValleys, walk.D.data(), walk.minIdx, walk.maxIdx);
  mValidDepths = walk.valid;
  mTotalDepths = w * h;
  mInvalidDepths = holes;
  mDepthMaxIdx = walk.maxIdx;
  mDepthMinIdx = walk.minIdx;
  const char* label = w == kMaskWidth360 ? "360P" : "480P";
  const int valid = walk.valid;

  if (walk.nValleys <= 1) {
    walk.SingleValleyHill();
    ZLOGI(bokeh::Log(), "[Dual][Mask]%s:(%3d,%3d,%3d)\n", label, walk.minIdx, walk.left, walk.maxIdx);
    ZLOGI(bokeh::Log(), "[Dual][Mask]1stHill:%6d,%4.1f%%,%4d\n", walk.size, walk.Pct(walk.size), walk.left);
    const bool tooBig = walk.size >= kTooBigShare * valid && holes <= 0.5 * w * h;
    if (tooBig) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]TOO BIG! 1stHill depths:%6d,%4.1f%%\n", walk.size, walk.Pct(walk.size));
    } else {
      if (!MakeMask(*this, raw, w, h, walk.left, walk.maxIdx)) return 0;
      m1stHillRightIdx = walk.maxIdx;
      m1stHillLeftIdx = walk.left;
      mFgRatioOfAll = static_cast<float>(walk.size) / static_cast<float>(w * h);
      mFgRatioOfValid = static_cast<float>(walk.size) / static_cast<float>(valid);
      ZLOGI(bokeh::Log(), "[Dual][Mask]1stHill depths2:%4.1f%%, %4.1f%%\n", 100.0f * mFgRatioOfAll,
            100.0f * mFgRatioOfValid);
      ZLOGI(bokeh::Log(), "[Dual][Mask]Set (far/near) strenth ratio as (%4.1f/%4.1f)%%\n", 100.0f * mFarStrengthRatio,
            100.0f * mNearStrengthRatio);
    }
  } else {
    walk.ManyValleyHill();
    if (!MakeMask(*this, raw, w, h, walk.left, walk.maxIdx)) return 0;
    m1stHillRightIdx = walk.maxIdx;
    m1stHillLeftIdx = walk.left;
    mFgRatioOfAll = static_cast<float>(walk.size) / static_cast<float>(w * h);
    mFgRatioOfValid = static_cast<float>(walk.size) / static_cast<float>(valid);
    const int secondSize = static_cast<int>(bokeh::SumBins(walk.H.data(), m2ndHillLeftIdx, walk.left - 1));
    ZLOGI(bokeh::Log(), "[Dual][Mask]%s:(%3d,%3d,%3d,%3d)\n", label, walk.minIdx, m2ndHillLeftIdx, walk.left,
          walk.maxIdx);
    ZLOGI(bokeh::Log(), "[Dual][Mask]1stHill:%6d,%4.1f%%,\n", walk.size, walk.Pct(walk.size));
    ZLOGI(bokeh::Log(), "[Dual][Mask]Set (far/near) strenth ratio as (%4.1f/%4.1f)%%\n", 100.0f * mFarStrengthRatio,
          100.0f * mNearStrengthRatio);
    ZLOGI(bokeh::Log(), "[Dual][Mask]2ndHill depths:%6d,%4.1f%%\n", secondSize, walk.Pct(secondSize));
  }

  if (walk.macro) {
    mDetectedBokehType = 10;
    mDetectedCurveType = 7;
  } else {
    CheckBokehCurveType(faces, raw, w, h);
  }
  ZLOGE(bokeh::Log(), "[Dual][Mask] end of CreateObjMaskByRawDepthHistogram(), n1stHillLeftIdx/n1stHillRightIdx=%d/%d \n",
        walk.left, walk.maxIdx);
  return 1;
}

int CObjectBokeh::CreateForegroundMask(uchar* raw, int w, int h, face_rect_data_t* faces, IplImage* /*unused*/) {
  ZLOGE(bokeh::Log(), "[Dual][Mask]start to creat foreground mask V2\n");
  if (!raw || w <= 0 || h <= 0) return 0;
  AnalyzeDepthHistogram(raw, w, h);
  MaskWalk walk{*this, faces};
  walk.P.fill(kFlagClear);
  walk.V.fill(kFlagClear);
  ResetAnalysis(*this);
  walk.macro = checkMacroMode();
  int holes = 0;
  if (!walk.BuildHistogram(raw, w, h, &holes)) return 0;
  walk.Smooth();
  FindCriticalPeaksAndValleys_V2(walk.H.data(), walk.S.data(), walk.P.data(), walk.V.data(), &walk.nPeaks,
                                 &walk.nValleys, walk.D.data(), walk.minIdx, walk.maxIdx);
  mValidDepths = walk.valid;
  mTotalDepths = w * h;
  mInvalidDepths = holes;
  mDepthMaxIdx = walk.maxIdx;
  mDepthMinIdx = walk.minIdx;
  findHistogramMaxDiffs(walk.S.data(), walk.minIdx, walk.maxIdx);

  int left = walk.maxIdx;
  int size = 0;
  int* S = walk.S.data();
  int* P = walk.P.data();
  int* V = walk.V.data();
  const int np = walk.nPeaks;
  const int nv = walk.nValleys;
  const int maxIdx = walk.maxIdx;
  const int minIdx = walk.minIdx;
  mFgRuleId = 0;
  if (walk.macro) {
    const float upper = 1.4f * mMacroRatio < 1.0f ? 1.4f * mMacroRatio : mMacroRatio;
    findMacroModeFG(left, size, S, P, V, np, nv, maxIdx, minIdx, 0.9f * mMacroRatio, upper);
    mFgRuleId = 10;
  } else {
    using Rule = int (CObjectBokeh::*)(int&, int&, int*, int*, int*, int, int, int, int, float, float);
    struct Step {
      Rule rule;
      float lower;
      float upper;
      int id;
    };
    const Step chain[] = {{&CObjectBokeh::find1stPriorityFG, 0.05f, 0.7f, 1},
                          {&CObjectBokeh::find1stMaxDiffFG, 0.05f, 0.55f, 7},
                          {&CObjectBokeh::findBigNearFG, 0.05f, 0.55f, 2},
                          {&CObjectBokeh::findMiddleMaxDiffFG, 0.2f, 0.6f, 6}};
    bool found = false;
    for (const Step& step : chain) {
      found = (this->*step.rule)(left, size, S, P, V, np, nv, maxIdx, minIdx, step.lower, step.upper) != 1;
      mFgRuleId = step.id;
      if (found) break;
    }
    if (!found) {
      const int jump = findNearestAndLongJumpFG(left, size, S, P, V, np, nv, maxIdx, minIdx, 0.005f, 0.55f);
      if (jump == 9) mFgRuleId = 3;
      if (jump == 6) mFgRuleId = 4;
      found = jump != 1;
    }
    if (!found) {
      found = findLongJumpFG(left, size, S, P, V, np, nv, maxIdx, minIdx, 0.005f, 0.65f) != 1;
      mFgRuleId = 4;
    }
    if (!found) {
      found = findNearestMaxDiffFG(left, size, S, P, V, np, nv, maxIdx, minIdx, 0.05f, 0.85f) != 1;
      mFgRuleId = 5;
    }
    if (!found) {
      mFgRuleId = findLowestPrioirtyFG(left, size, S, P, V, np, nv, maxIdx, minIdx, 0.05f, 0.85f) == 1 ? 0 : 9;
    }
  }
  if (walk.macro || !rollbackHistogramMountainClimbing(left, size, S, P, V, np, nv, maxIdx, minIdx)) {
    finishHistogramMountainClimbing(left, size, S, P, V, np, nv, maxIdx, minIdx);
  }
  findHistogramMountainFoot(left, size, S, P, V, np, nv, maxIdx, minIdx);

  if (!MakeMask(*this, raw, w, h, left, maxIdx)) return 0;
  m1stHillRightIdx = maxIdx;
  m1stHillLeftIdx = left;
  m2ndHillLeftIdx = 0;
  m2ndHillRightIdx = 0;
  mFgRatioOfAll = static_cast<float>(size) / static_cast<float>(w * h);
  mFgRatioOfValid = walk.valid ? static_cast<float>(size) / static_cast<float>(walk.valid) : 0.0f;
  ZLOGI(bokeh::Log(), "[Dual][Mask]%s:(%3d,%3d,%3d,%3d)\n", w == kMaskWidth360 ? "360P" : "480P", minIdx, 0, left,
        maxIdx);
  ZLOGI(bokeh::Log(), "[Dual][Mask]FG:%6d,%4.1f%%,\n", size, walk.Pct(size));
  ZLOGI(bokeh::Log(), "[Dual][Mask]Set (far/near) strenth ratio as (%4.1f/%4.1f)%%\n", 100.0f * mFarStrengthRatio,
        100.0f * mNearStrengthRatio);
  if (walk.macro) {
    mDetectedBokehType = 10;
    mDetectedCurveType = 7;
  } else {
    CheckBokehCurveType(faces, raw, w, h);
  }
  ZLOGE(bokeh::Log(), "[Dual][Mask] end of CreateForegroundMask(), n1stHillLeftIdx/n1stHillRightIdx=%d/%d \n", left,
        maxIdx);
  return 1;
}
