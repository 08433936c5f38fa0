// The object mask walk over the raw depth histogram (see ObjMask.h).
#include "depthhist/ObjMask.h"

#include <ownedimage/OwnedImage.h>
#include <algorithm>
#include <array>

#include "cvext/LibraryLog.h"
#include "depthhist/ContourTools.h"
#include "depthhist/HistogramTools.h"

namespace depthhist {
namespace {

// Finds the nearest hill of the depth histogram and paints the depths it covers as a 255-valued
// mask. CreateObjMaskByRawDepthHistogram drives a MaskWalk, which holds the histogram, its
// smoothed form, the flag tables, and the current hill as a far edge and a size. The steps depend
// on each other: the macro ratio comes before Start, the window before smoothing, the peak search
// before the walk. The walk then moves the edge from valley to valley until the hill's share of
// the valid depths is acceptable, or a limit on distance or steps stops it. RangeState receives
// the results, and the host is called at fixed points to adjust or observe them.
constexpr float kFilterRatio = 0.99f;
// Windows narrower than this are extended by 4 %, wider ones by 2 %; at exactly 150 the two
// profile branches differ.
constexpr int kNarrowRangeForExtension = 150;
constexpr float kSmallFgShare = 0.07f;  // a hill this big may make a long jump
// Applies to the walk with at most one valley: a hill this large is taken as no separate object.
constexpr float kTooBigShare = 0.83f;
// Caps the rounds. The walk cannot rely on running out of valleys, since a search that finds none
// can hand back the same edge again.
constexpr int kStepwiseSteps = 15;
constexpr int kMergeSteps = 10;
constexpr int kLastChanceSteps = 10;
constexpr int kMaskWidth360 = 640;

}  // namespace

MaskWalk::MaskWalk(const Profile& profile, RangeState& state, MaskHost& maskHost, bool withoutFaces)
    : p(profile), st(state), host(maskHost), noFaces(withoutFaces) {}

// Gives the nearest flagged bin strictly between minIdx and x, or `none`. A valley on minIdx
// itself is not reported, so callers that want the window's end pass minIdx as `none`.
int MaskWalk::ValleyBelow(int x, int none) const {
  const int top = std::min(x, kBins) - 1;
  if (top <= minIdx) return none;
  const int* const floor = V.data() + minIdx;
  for (const int* flag = V.data() + top; flag != floor; --flag) {
    if (*flag == kFlagSet) return static_cast<int>(flag - V.data());
  }
  return none;
}

// Measures the drop from the current edge as a share of the window and logs it, but leaves the
// flag alone; callers weigh the hill's size before setting it.
bool MaskWalk::LongJump(int x) const {
  if (left - x > kLongJumpDistance * d) {
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Long jump detected from %d to %d, ratio:%4.2f%%\n", left, x,
          d ? 100.0f * (left - x) / d : 0.0f);
    return true;
  }
  return false;
}

void MaskWalk::FlagJump(int from, int to) {
  st.longDistanceJump = true;
  if (p.jumpFlagSet.text) {
    Say(p.jumpFlagSet);
  } else {
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]long distance jump from idx %d to %d\n", from, to);
  }
}

// Measures from the current edge, so it has to run before Take replaces that edge.
void MaskWalk::NoteLongJump(int x, int newSize) {
  if (newSize > kSmallFgShare * valid && LongJump(x)) FlagJump(left, x);
}

// Clears what an earlier frame left in the state. The macro ratio is deliberately not reset: it
// must already belong to this frame, because the macro mode is read from it here.
void MaskWalk::Start() {
  st.farStrengthRatio = 1.0f;
  st.nearStrengthRatio = 1.0f;
  st.longDistanceJump = false;
  st.totalDepths = 0;
  st.validDepths = 0;
  st.invalidDepths = 0;
  st.depthMaxIdx = 0;
  st.depthMinIdx = 0;
  host.ResetOwnAnalysis();
  macro = IsMacro(st.macroRatio);
}

// Has to run before either hill walk, because FindHistogramMountainFoot takes validDepths from the
// state for its percentages.
void MaskWalk::Record(int w, int h, int holes) {
  st.validDepths = valid;
  st.totalDepths = w * h;
  st.invalidDepths = holes;
  st.depthMaxIdx = maxIdx;
  st.depthMinIdx = minIdx;
}

// Fills the histogram and sets the window minIdx to maxIdx. Returns false on a sample above 1023
// or when no usable window is found, and the caller then gives up the frame.
bool MaskWalk::BuildHistogram(const uchar* raw, int w, int h, int* holes) {
  const size_t count = static_cast<size_t>(w) * h;
  int rawMax = 0;
  int rawMin = kHole;
  int* hist = H.data();
  *holes = 0;
  for (const uint8_t* sample = raw; sample != raw + 2 * count; sample += 2) {
    const int v = RawSample(p, sample);
    // Stricter than AnalyzeDepthHistogram, which folds such a sample into the nearest band; here
    // it would index past the table.
    if (v > kHole) {
      Say(p.maskInvalidSample);
      return false;
    }
    ++hist[v];
    // Holes are counted in their own bin but kept out of the valid count and the maximum, which
    // decides the extension below.
    if (v == kHole) {
      ++*holes;
    } else {
      rawMax = std::max(rawMax, v);
    }
    rawMin = std::min(rawMin, v);
  }
  valid = static_cast<int>(count) - *holes;
  ZLOGI(cvext::LibraryLog(), "[Dual][Mask]raw depth(min/max)=(%d/%d), total depths:%d, valid depths:%d\n", rawMin, rawMax,
        static_cast<int>(count), valid);

  // Trims about 1 % at each end. With 200000 valid samples the target is 198000, so upperBound is
  // the bin of the 198001st sample from the far end, and lowerBound that of the 198001st from the
  // near end.
  const long long target = static_cast<long long>(kFilterRatio * static_cast<float>(valid));
  int upperBound = -1;
  long long running = 0;
  for (int i = 0; i <= kLastDepthBin; ++i) {
    running += hist[i];
    if (running > target) {
      upperBound = i;
      break;
    }
  }
  int lowerBound = -1;
  running = 0;
  for (int i = kLastDepthBin; i >= 0; --i) {
    running += hist[i];
    if (running > target) {
      lowerBound = i;
      break;
    }
  }
  ZLOGI(cvext::LibraryLog(), "[Dual][Mask]filtered depth(min/max)=(%d/%d), filter ratio %5.3f\n", lowerBound, upperBound,
        kFilterRatio);
  // With no valid samples neither sum passes 0 and both bounds stay -1. Depths gathered in bin 0
  // are refused too.
  if (upperBound <= 0 || lowerBound < 0) return false;
  minIdx = lowerBound;
  maxIdx = upperBound;

  if (!macro) {
    // Keeps the nearest depths of a subject whose last 1 % was trimmed.
    if (p.extension == NearEndExtension::kBokeh) {
      // For maxIdx 500 the candidate is 520. If the nearest sample is at 510, the bound stays at
      // 500; if it is at 600, a window from 400 gives 520 and one from 200 gives 510.
      const int extended = static_cast<int>(maxIdx * 1.04);
      // A window already this near is left as it is, which keeps the holes' bin out of it.
      if (extended < kHole) {
        if (rawMax < extended) {
          ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-3\n", maxIdx);
        } else if (maxIdx - minIdx <= kNarrowRangeForExtension) {
          maxIdx = extended;
          ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-1\n", maxIdx);
        } else {
          maxIdx = static_cast<int>(maxIdx * 1.02);
          ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-2\n", maxIdx);
        }
      }
    } else if (1.04 * maxIdx < kHole && 1.04 * maxIdx < rawMax) {
      if (maxIdx - minIdx < kNarrowRangeForExtension) {
        maxIdx = static_cast<int>(1.04 * maxIdx);
        ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-1\n", maxIdx);
      } else {
        maxIdx = static_cast<int>(1.02 * maxIdx);
        ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Extend depthMaxIdx as:%d. case-2\n", maxIdx);
      }
    }
  }
  // Taken after the extension, because the distance limits of the walk are shares of the final
  // window.
  d = maxIdx - minIdx;
  return true;
}

// Applies a five-bin mean three times over bins minIdx to maxIdx - 1. Integer division drops
// remainders, so a lone bin of 4 vanishes (4 / 5 = 0), while a lone 100 becomes five bins of 20
// after the first pass.
void MaskWalk::Smooth() {
  // Bins 0 to 1022 between two empty bins at each end: a bin outside the
  // histogram, and the holes' bin, count as empty.
  constexpr int kPad = 2;
  std::array<int, kBins + 2 * kPad> in{};
  std::array<int, kBins + 2 * kPad> out{};
  // Stops before the holes' bin, so a large number of holes cannot spread into the nearest depths.
  std::copy(H.begin(), H.begin() + kHole, in.begin() + kPad);
  // maxIdx is exclusive, as it is in the mask. The first pass still sees raw bins just outside the
  // window; later passes see 0 there.
  const int width = std::max(maxIdx - minIdx, 0);
  for (int pass = 0; pass < 3; ++pass) {
    // A running sum over the five bins around each bin of the window; `out`
    // holds 0 outside the window in every pass. The loop walks pointers: an
    // indexed access costs several checks under the sanitizers.
    const int* behind = in.data() + kPad + minIdx - 2;
    const int* ahead = behind + 4;
    // Starts with four of the five bins; the loop adds the fifth before dividing and drops the
    // oldest afterwards.
    int sum = behind[0] + behind[1] + behind[2] + behind[3];
    int* to = out.data() + kPad + minIdx;
    for (int* const last = to + width; to != last; ++to, ++ahead, ++behind) {
      sum += *ahead;
      *to = sum / 5;
      sum -= *behind;
    }
    in = out;
  }
  std::copy(in.begin() + kPad, in.begin() + kPad + kBins, S.begin());
  // The host receives the curve before any peak is searched.
  host.KeepSmoothed(S);
}

// Shrinks a hill that is too large by looking again for turns on its near side, above the nearest
// kept peak, where pruning may have removed them. Needs the difference table left by
// FindCriticalPeaksAndValleys.
void MaskWalk::SplitHill() {
  // The part kept must hold more than a fifth of the hill: from 60000 samples, 15000 is accepted
  // and 12000 is not.
  const int limit = static_cast<int>(0.2 * size);
  int p = -1;
  for (int i = maxIdx - 1; i > minIdx; --i) {
    if (P[i] == kFlagSet) {
      p = i;
      break;
    }
  }
  if (p < 0) return;
  // Fresh tables keep the rediscovered turns away from the pruned ones, so at most one peak and
  // one valley are carried over.
  Bins P2 = kClearFlags;
  Bins V2 = kClearFlags;
  auto at = [&](int i) { return i >= 0 && i < kBins ? D[i] : 0; };
  int pk = -1;
  // A bin whose difference and the two before it are all 0 turns nothing
  // (p > minIdx, so D[p - 1] is a bin).
  int before = D[p];
  int before2 = D[p - 1];
  const int last = std::min(maxIdx, kBins - 1);
  for (int i = p + 1; i <= last; ++i) {
    const bool flat = (D[i] | before | before2) == 0;
    before2 = before;
    before = D[i];
    if (flat) continue;
    bool peak = false;
    if (D[i] < 0 && at(i - 1) > 0) {
      peak = true;
    } else if (D[i] > 0 && at(i - 1) < 0) {
      V2[i] = kFlagSet;
    } else if (D[i] == 0 && i >= 3 && i <= 1020) {
      // The same flat-top rule as in MarkTurn with the peak test negated, so the peak case is the
      // last branch.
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
  // A valley needs at least one bin strictly between the two peaks.
  if (pk < 0 || pk - 1 <= p) return;
  int nv = -1;
  for (int i = pk - 1; i >= p + 1; --i) {
    // Scanning downwards with a strict comparison keeps the nearer of two equally low valleys.
    if (V2[i] == kFlagSet && (nv < 0 || S[i] < S[nv])) nv = i;
  }
  if (nv < 0) return;
  ++nPeaks;
  ++nValleys;
  // The new valley and peak are flagged even if the size test below then keeps the old edge, so
  // later searches can still find them.
  V[nv] = kFlagSet;
  P[pk] = kFlagSet;
  const int s2 = SumH(nv);
  if (s2 > limit) {
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]+6) Add peak idx (%d) and valley idx(%d) to reduce size from %4.1f%% to %4.1f%%\n",
          pk, nv, Pct(size), Pct(s2));
    Take(nv, s2);
  }
}

// Tries valleys further and further down while the hill is too small. In macro mode the first
// acceptable one ends the search; otherwise the edge may move several times, and each move must
// pass the distance limits.
void MaskWalk::StepwiseExtension(int from) {
  int x = from;
  for (int k = 0; k < kStepwiseSteps; ++k) {
    // Returns x itself when no valley is left, so the remaining rounds look at the same edge until
    // the count runs out.
    const int next = ValleyBelow(x, x);
    const int s = SumH(next);
    const float dist = d ? 100.0f * (next - minIdx) / d : 0.0f;
    if (s <= lower * valid || s >= upper * valid) {
      // In macro mode a hill beyond the limits is still taken once it covers more than 70 % of the
      // valid depths.
      if (s > 0.7 * valid && macro) {
        ZLOGI(cvext::LibraryLog(),
              "[Dual][Mask]+7.3) macro-mode upper bound, extend valley by %d steps, valley (idx,size) from "
              "(%d/%4.1f%%) to (%d/%4.1f%%), dist ratio:%4.2f%%\n",
              k + 2, left, Pct(size), next, Pct(s), dist);
        Take(next, s);
        return;
      }
      // Going further down can only add samples, so once the upper limit is passed no later valley
      // fits.
      if (s > upper * valid) return;
      x = next;
      continue;
    }
    if (macro) {
      ZLOGI(cvext::LibraryLog(),
            "[Dual][Mask]+7.2) macro-mode, extend valley by %d steps, valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%), dist ratio:%4.2f%%\n",
            k + 2, left, Pct(size), next, Pct(s), dist);
      Take(next, s);
      return;
    }
    // An edge in the farthest 30 % of the window is refused: with minIdx 100 and d 400 it must lie
    // above 220. Later valleys are lower still, so the edge does not move again.
    if (next - minIdx <= 0.3 * d) {
      x = next;
      continue;
    }
    // Allows one long jump per frame: with the flag already set, a second from a hill of some size
    // ends the search.
    if (size > kSmallFgShare * valid && LongJump(next) && st.longDistanceJump) {
      ZLOGI(cvext::LibraryLog(),
            "[Dual][Mask]Non-macro-mode and already long-jump, fail to extend valley due to a long jump again\n");
      return;
    }
    // A hill that already holds 30 % of the valid depths may only take short steps, up to a tenth
    // of the window.
    if (size > 0.3 * valid && left - next > 0.1 * d) {
      ZLOGI(cvext::LibraryLog(),
            "[Dual][Mask]Non-macro-mode over 30%% depths (%4.2f%%), fail to extend valley due to too-long jump:"
            "%4.2f%%\n",
            Pct(size), d ? 100.0f * (left - next) / d : 0.0f);
      return;
    }
    ZLOGI(cvext::LibraryLog(),
          "[Dual][Mask]+7.1) Non-macro-mode, extend valley by %d steps, valley (idx,size) from (%d/%4.1f%%) to "
          "(%d/%4.1f%%), dist ratio:%4.2f%%\n",
          k + 2, left, Pct(size), next, Pct(s), dist);
    NoteLongJump(next, s);
    Take(next, s);
    x = next;
  }
}

// Joins neighbouring small hills to the nearest one, for an object broken into several peaks. The
// flag afterExtension changes the log text alone.
void MaskWalk::MergeNextHills(bool afterExtension) {
  const int start = left;
  for (int step = 0; step < kMergeSteps; ++step) {
    const int next = ValleyBelow(left);
    const int s = SumS(next);
    // The 20 % distance is measured from where merging began, not from the last step. With minIdx
    // 100, d 400 and a start at 420, a new edge must lie above 340; the half-window rule alone
    // would allow down to 301.
    if (s >= 0.4 * valid || start - next >= 0.2 * d || left - minIdx <= 0.5 * d || next - minIdx <= 0.5 * d ||
        st.longDistanceJump) {
      if (afterExtension) {
        ZLOGI(cvext::LibraryLog(),
              "[Dual][Mask]case-1: fail to merge next hill, valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%), "
              "distance:%d/%d\n",
              left, Pct(size), next, Pct(s), left - next, d);
      } else {
        ZLOGI(cvext::LibraryLog(),
              "[Dual][Mask]case-3: fail to merge next hill, valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%), "
              "distance:%d/%d\n",
              left, Pct(size), next, Pct(s), left - next, d);
      }
      return;
    }
    if (afterExtension) {
      ZLOGI(cvext::LibraryLog(),
            "[Dual][Mask]+11) Extend valley by merging next hill, valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%), next/org/total dist:%d/%d/%d\n",
            left, Pct(size), next, Pct(s), left - next, start - next, d);
    } else {
      ZLOGI(cvext::LibraryLog(),
            "[Dual][Mask]+12) Extend valley by merging next hill, valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%), distance:%d/%d\n",
            left, Pct(size), next, Pct(s), left - next, d);
    }
    if (size > kSmallFgShare * valid) LongJump(next);
    // If this sets the flag, the move below still happens, but the next round stops at the test
    // above.
    NoteLongJump(next, s);
    Take(next, s);
  }
}

// Rescues a hill that is still very small after the normal rules, accepting a wider range of
// sizes. The second call has the lower roof, 70 % instead of 87 %.
void MaskWalk::LastChance(bool second) {
  const double roof = second ? 0.7 : 0.87;
  for (int step = 0; step < kLastChanceSteps; ++step) {
    const int next = ValleyBelow(left);
    const int s = SumS(next);
    if (s > 0.14 * valid && s < roof * valid) {
      // Refuses only a second long jump from a hill of some size. Either way the search ends,
      // since the valley had an acceptable size.
      if (size <= kSmallFgShare * valid || !LongJump(next) || !st.longDistanceJump) {
        ZLOGI(cvext::LibraryLog(),
              second ? "[Dual][Mask]+15) 2nd Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n"
                     : "[Dual][Mask]+13) Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
              left, Pct(size), next, Pct(s));
        if (s > kSmallFgShare * valid && LongJump(next)) {
          if (p.jumpFlagSet.text) {
            FlagJump(left, next);
          } else {
            st.longDistanceJump = true;
          }
        }
        Take(next, s);
      } else {
        ZLOGI(cvext::LibraryLog(), second ? "[Dual][Mask]2nd last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n"
                                   : "[Dual][Mask]1st last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n");
      }
      return;
    }
    // Still below the normal minimum: take the valley and go on down from there.
    if (s < lower * valid) {
      if (size > kSmallFgShare * valid && LongJump(next) && st.longDistanceJump) {
        ZLOGI(cvext::LibraryLog(), second ? "[Dual][Mask]2nd Last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n"
                                   : "[Dual][Mask]1st Last chance but already long-jump, fail to extend valley due to "
                                     "a long jump again\n");
        return;
      }
      ZLOGI(cvext::LibraryLog(),
            second ? "[Dual][Mask]+16) 2nd Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n"
                   : "[Dual][Mask]+14) Last chance! Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
            left, Pct(size), next, Pct(s));
      NoteLongJump(next, s);
      Take(next, s);
      continue;
    }
    // Neither size test applies, so the edge stays. The rounds left see the same valley and the
    // hill remains as it is.
    ZLOGI(cvext::LibraryLog(),
          second ? "[Dual][Mask]2nd Last chance, try to extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n"
                 : "[Dual][Mask]Last chance, try to extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
          left, Pct(size), next, Pct(s));
  }
}

// Handles two or more valleys: starts with the hill nearest the camera and then keeps, splits or
// extends it by its share of the valid depths. The rescue steps, the host's rollback and the
// mountain foot follow in that order, each working on the edge the one before left.
void MaskWalk::ManyValleyHill() {
  if (macro) {
    lower = 0.9 * st.macroRatio;
    // The macro share itself becomes the target: 0.6 gives limits of 0.54 and 0.84. For 0.8 the
    // product 1.12 is not a usable share, so the upper limit is 0.8.
    upper = 1.4 * st.macroRatio < 1.0 ? 1.4 * st.macroRatio : st.macroRatio;
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Macro mode found! Set 1st obj lower/upper thresholds: (%4.1f/%4.1f)%%\n",
          100.0 * lower, 100.0 * upper);
  }
  left = ValleyBelow(maxIdx);
  size = SumH(left);
  // The first drop is measured from maxIdx, because no earlier edge exists for LongJump to compare
  // with.
  if (size > kSmallFgShare * valid && maxIdx - left > kLongJumpDistance * d) {
    if (p.jumpFlagSet.text) {
      FlagJump(maxIdx, left);
    } else {
      ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Long jump detected from %d to %d, ratio:%4.2f%%\n", maxIdx, left,
            d ? 100.0f * (maxIdx - left) / d : 0.0f);
      ZLOGI(cvext::LibraryLog(), "[Dual][Mask] First jump > 10%% depths and long distance jump!\n");
      st.longDistanceJump = true;
    }
  }
  const bool mergeAllowed = !macro;
  if (size >= lower * valid && size <= upper * valid) {
    // Merging needs more than four peaks and a hill under a quarter of the valid depths, and is
    // skipped in macro mode.
    if (nPeaks > 4 && static_cast<double>(size) / valid < 0.25 && mergeAllowed) MergeNextHills(false);
  } else if (size > upper * valid) {
    SplitHill();
  } else {
    const int l1 = ValleyBelow(left);
    const int s1 = SumH(l1);
    // One valley further is enough here. If that would overshoot the upper limit instead, neither
    // branch runs and the small hill is kept.
    if (s1 > lower * valid && s1 < upper * valid && !st.longDistanceJump) {
      // Evaluated before Take, while `left` is still the old edge.
      const bool jump = (size > kSmallFgShare * valid || s1 > kSmallFgShare * valid) && LongJump(l1);
      ZLOGI(cvext::LibraryLog(), "[Dual][Mask]+5) Extend valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%)\n", left,
            Pct(size), l1, Pct(s1));
      if (s1 > kSmallFgShare * valid && jump) {
        FlagJump(left, l1);
      }
      Take(l1, s1);
    } else if (s1 < lower * valid) {
      StepwiseExtension(l1);
    }
    if (nPeaks > 4 && static_cast<double>(size) / valid < 0.25 && mergeAllowed) MergeNextHills(true);
  }
  if (size < 0.1 * valid && !st.longDistanceJump) LastChance(false);
  // Sees the size left by the first rescue, so both can act in one frame unless a long jump was
  // flagged in between.
  if (size < 0.15 * valid && noFaces && !st.longDistanceJump) LastChance(true);
  if (!macro) host.Rollback(*this, false);
  // Gets the smoothed curve, so if the foot moves, the new size is a sum of smoothed bins.
  FindHistogramMountainFoot(p, st, left, size, S.data(), P.data(), V.data(), maxIdx, minIdx);
  // The second hill ends where the first begins; without a further valley it reaches down to
  // minIdx.
  const int secondLeft = ValleyBelow(left, minIdx);
  st.hill2Right = left;
  st.hill2Left = secondLeft;
}

// With no valley the hill is the whole window, so one above 40 % of the valid depths is first
// offered for splitting.
void MaskWalk::SingleValleyHill() {
  left = ValleyBelow(maxIdx, minIdx);
  size = SumH(left);
  if (size > 0.4 * valid && minIdx < maxIdx - 1) SplitHill();
  if (!macro) host.Rollback(*this, true);
  ZLOGI(cvext::LibraryLog(), "[Dual][Mask] Mountain foot for 0 to 1 valley.\n");
  FindHistogramMountainFoot(p, st, left, size, S.data(), P.data(), V.data(), maxIdx, minIdx);
}

// Paints depths from `left` up to but not including `right`, and replaces the mask held in the
// state. Returns false if the image cannot be created or a sample is above 1023.
bool MakeObjectMask(const Profile& p, RangeState& s, const uint8_t* raw, int w, int h, int left, int right) {
  if (s.objMask) cvReleaseImage(&s.objMask);
  s.objMask = ownedimage::TryCreateImage(cvSize(w, h), IPL_DEPTH_8U, 1);
  if (!s.objMask) return false;
  cvSetZero(s.objMask);
  const uint8_t* sample = raw;
  for (int y = 0; y < h; ++y) {
    // Rows start at multiples of widthStep, which may be larger than w; the samples themselves are
    // packed.
    uint8_t* row = reinterpret_cast<uint8_t*>(s.objMask->imageData) + y * s.objMask->widthStep;
    for (uint8_t* const end = row + w; row != end; ++row, sample += 2) {
      const int v = RawSample(p, sample);
      if (v > kHole) {
        Say(p.maskInvalidSample);
        return false;
      }
      // Holes are tested by value, so they stay 0 whatever the range.
      if (v != kHole && v >= left && v < right) *row = 255;
    }
  }
  // Runs on the complete mask. The sizes and ratios in the state come from the histogram, not from
  // these pixels.
  KeepMaxContour(s.objMask);
  return true;
}

// Returns 0 for missing input, an unusable histogram or a failed mask, and in those cases the
// host's AfterMask is not called. A return of 1 does not promise a new mask: a hill judged too big
// also ends with 1.
int CreateObjMaskByRawDepthHistogram(const Profile& p, RangeState& s, MaskHost& host, const uint8_t* raw, int w,
                                     int h, bool noFaces) {
  if (!raw || w <= 0 || h <= 0) return 0;
  // Comes first because Start derives the macro mode from the ratio this stores.
  AnalyzeDepthHistogram(p, s, raw, w, h);
  MaskWalk walk(p, s, host, noFaces);
  walk.Start();
  ZLOGI(cvext::LibraryLog(), "[Dual][Mask]input depth width/height:%d/%d\n", w, h);

  int holes = 0;
  if (!walk.BuildHistogram(raw, w, h, &holes)) return 0;
  walk.Smooth();
  FindCriticalPeaksAndValleys(walk.S.data(), walk.P.data(), walk.V.data(), &walk.nPeaks, &walk.nValleys,
                              walk.D.data(), walk.minIdx, walk.maxIdx);
  walk.Record(w, h, holes);
  const char* label = w == kMaskWidth360 ? "360P" : "480P";
  const int valid = walk.valid;

  // The count after pruning picks the walk; the second hill's bounds are set in the other branch
  // alone.
  if (walk.nValleys <= 1) {
    walk.SingleValleyHill();
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]%s:(%3d,%3d,%3d)\n", label, walk.minIdx, walk.left, walk.maxIdx);
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]1stHill:%6d,%4.1f%%,%4d\n", walk.size, walk.Pct(walk.size), walk.left);
    // With 307200 samples and 200000 valid, the 107200 holes are under half, so a hill of 170000
    // passes the 166000 limit and gets no mask. When more than half are holes, even such a hill is
    // accepted.
    const bool tooBig = walk.size >= kTooBigShare * valid && holes <= 0.5 * w * h;
    if (tooBig) {
      ZLOGI(cvext::LibraryLog(), "[Dual][Mask]TOO BIG! 1stHill depths:%6d,%4.1f%%\n", walk.size, walk.Pct(walk.size));
    } else {
      if (!MakeObjectMask(p, s, raw, w, h, walk.left, walk.maxIdx)) return 0;
      s.hill1Right = walk.maxIdx;
      s.hill1Left = walk.left;
      s.fgRatioOfAll = static_cast<float>(walk.size) / static_cast<float>(w * h);
      s.fgRatioOfValid = static_cast<float>(walk.size) / static_cast<float>(valid);
      ZLOGI(cvext::LibraryLog(), "[Dual][Mask]1stHill depths2:%4.1f%%, %4.1f%%\n", 100.0f * s.fgRatioOfAll,
            100.0f * s.fgRatioOfValid);
      ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Set (far/near) strenth ratio as (%4.1f/%4.1f)%%\n", 100.0f * s.farStrengthRatio,
            100.0f * s.nearStrengthRatio);
    }
  } else {
    walk.ManyValleyHill();
    if (!MakeObjectMask(p, s, raw, w, h, walk.left, walk.maxIdx)) return 0;
    s.hill1Right = walk.maxIdx;
    s.hill1Left = walk.left;
    s.fgRatioOfAll = static_cast<float>(walk.size) / static_cast<float>(w * h);
    s.fgRatioOfValid = static_cast<float>(walk.size) / static_cast<float>(valid);
    // Serves the log line below. The range stops one bin short of `left`, so no bin counts towards
    // both hills.
    const int secondSize = static_cast<int>(SumBins(walk.H.data(), s.hill2Left, walk.left - 1));
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]%s:(%3d,%3d,%3d,%3d)\n", label, walk.minIdx, s.hill2Left, walk.left, walk.maxIdx);
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]1stHill:%6d,%4.1f%%,\n", walk.size, walk.Pct(walk.size));
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]Set (far/near) strenth ratio as (%4.1f/%4.1f)%%\n", 100.0f * s.farStrengthRatio,
          100.0f * s.nearStrengthRatio);
    ZLOGI(cvext::LibraryLog(), "[Dual][Mask]2ndHill depths:%6d,%4.1f%%\n", secondSize, walk.Pct(secondSize));
  }
  host.AfterMask(walk);
  Say(p.maskEnd, walk.left, walk.maxIdx);
  return 1;
}

}  // namespace depthhist
