// The foreground choice rules: each places the foreground's left boundary by
// walking the valleys of the smoothed histogram from the near end, or by
// jumping to a valley next to a max diff, and succeeds only when the
// foreground then holds a share of the valid depths inside the rule's bounds.
#include <algorithm>
#include <cstdlib>

#include "BokehCommon.h"

namespace {

// Bounds each walk, so it ends even if the valley search keeps returning the same index.
constexpr int kWalkSteps = 50;
// Share of the valid depths that the foreground must exceed after a long jump.
constexpr float kLongJumpSize = 0.07f;
// As a part of the window's width: in a window from 40 to 240, a valley within 10 bins counts as
// close to a max diff.
constexpr float kMaxDiffNear = 0.05f;
constexpr float kFinalCheckDistance = 0.85f;
// The shared failure result. Successful rules return other codes, 2, 3, 5, 6, 7, 9 or 10, so a
// caller must compare with this value and not test for zero.
constexpr int kFailed = 1;

// Where the first max diff falls among the three once they are sorted by index.
enum class MaxDiffRank { kLow, kMid, kHigh };

// What every rule needs of the histogram and the window.
struct RuleContext {
  // Holds references and pointers to the caller's data, so it must not outlive the rule that
  // builds it. The valleys stay writable for MarkValley.
  CObjectBokeh& engine;
  const int* hist;
  int* valleys;
  // A higher index is nearer here, the reverse of the distance scale, so the foreground reaches
  // from its left boundary up to maxIdx.
  int maxIdx;
  int minIdx;
  int R;
  int N;
  int md1, mdLow, mdMid, mdHigh;
  MaxDiffRank md1Rank;

  RuleContext(CObjectBokeh& e, int* h, int* v, int maxI, int minI)
      : engine(e), hist(h), valleys(v), maxIdx(maxI), minIdx(minI), R(maxI - minI), N(e.mValidDepths) {
    const int* md = e.mMaxDiffAvgIdx;
    md1 = md[0];
    mdLow = e.minimum(md[0], md[1], md[2]);
    mdMid = e.middle(md[0], md[1], md[2]);
    mdHigh = e.maximum(md[0], md[1], md[2]);
    // The lowest is tested first, so a first max diff that ties with it ranks low.
    md1Rank = md1 == mdLow ? MaxDiffRank::kLow : md1 == mdHigh ? MaxDiffRank::kHigh : MaxDiffRank::kMid;
  }

  // Size of a foreground whose left boundary is v. A negative v, meaning no valley, counts as
  // empty, so a search result can be passed in unchecked.
  long long S(int v) const { return v < 0 ? 0 : bokeh::SumBins(hist, v, maxIdx); }
  float Share(int v) const { return N < 1 ? 0.0f : static_cast<float>(S(v)) / static_cast<float>(N); }
  float Pct(int v) const { return 100.0f * Share(v); }
  int ValleyBelow(int c) const { return engine.findNextValleyIdx(1, valleys, c, minIdx, maxIdx); }
  int ValleyAbove(int c) const { return engine.findNextValleyIdx(0, valleys, c, minIdx, maxIdx); }
  // Distance as a part of the window's width. An empty window gives 0, which makes everything
  // count as close.
  float DistanceTo(int v, int md) const { return R ? std::abs(v - md) / static_cast<float>(std::abs(R)) : 0.0f; }
  // 0 at the far end of the window and 1 at the near end: index 140 between 40 and 240 gives 0.5.
  float Position(int v) const { return R ? static_cast<float>(v - minIdx) / R : 0.0f; }

  // A step is a long jump only if it crosses a wide enough part of the window and the foreground
  // it reaches holds more than 7% of the valid depths; a wide step over nearly empty bins does not
  // count.
  bool LongJump(int from, int to) const {
    if (S(to) > kLongJumpSize * N && from - to > depthhist::kLongJumpDistance * R) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]Long jump detected from %d to %d, ratio:%4.2f%%\n", from, to,
            R ? 100.0f * (from - to) / R : 0.0f);
      return true;
    }
    return false;
  }

  // The empty foreground from which the walks start.
  void Reset(int& fgIdx, int& fgSize) const {
    fgIdx = maxIdx;
    fgSize = 0;
  }
  void Take(int v, int& fgIdx, int& fgSize) const {
    fgIdx = v;
    fgSize = static_cast<int>(S(v));
  }
  // For boundaries taken straight from a max diff: writes into the caller's array, so that the
  // boundary counts as a valley there from now on.
  void MarkValley(int v) const {
    if (v >= 0 && v < kBokehHistBins) valleys[v] = depthhist::kFlagSet;
  }
  // Rejects a foreground that covers more than 85% of the window. Between 40 and 240 the limit is
  // 170 bins, so a boundary below 70 fails. The indices keep the rejected values, so callers must
  // look at the result first.
  int FinalCheck(int result, int fgIdx, const char* line) const {
    if (maxIdx - fgIdx > kFinalCheckDistance * R) {
      ZLOGI(bokeh::Log(), line, minIdx, fgIdx, maxIdx);
      return kFailed;
    }
    return result;
  }
};

}  // namespace



// Adds valleys until the foreground reaches the lower share. It returns 2 on every path, so an
// empty foreground shows only in fgSize being 0.
int CObjectBokeh::findMacroModeFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys, int /*nPeaks*/,
                                  int /*nValleys*/, int maxIdx, int minIdx, float lower, float upper) {
  ZLOGI(bokeh::Log(), "[Dual][Mask]Macro mode found! Set fg lower/upper thresholds: (%4.1f/%4.1f)%%\n", 100.0f * lower,
        100.0f * upper);
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  ctx.Reset(fgIdx, fgSize);
  int c = maxIdx;
  for (int step = 1; step <= kWalkSteps; ++step) {
    const int v = ctx.ValleyBelow(c);
    const float t = ctx.Share(v);
    // Caps the foreground at 70% even if the caller's upper bound is higher.
    if (t > 0.7f) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]macro mode. Larger than 70%%, stop!\n");
      return 2;
    }
    // The valley that goes over the bound is dropped and the previous one kept. With bounds 20%
    // and 50%, valleys at 8% and 26% end at 26%, but valleys at 8% and 55% end at 8%.
    if (t > upper) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]macro mode. Larger than upper bound, stop!\n");
      return 2;
    }
    ctx.Take(v, fgIdx, fgSize);
    if (t >= lower) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]+M.1)macro-mode, extend valley by %d steps to (%d/%4.1f%%)\n", step, v,
            100.0f * t);
      return 2;
    }
    ZLOGI(bokeh::Log(), "[Dual][Mask]+M.2)step%2d, extend to (%d/%4.1f%%)\n", step, v, 100.0f * t);
    c = v;
  }
  return 2;
}

// Succeeds only when the walk makes a long jump that lands close to a max diff: 3 for the first, 5
// for another. The lower bound is merely logged.
int CObjectBokeh::find1stPriorityFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys, int /*nPeaks*/,
                                    int /*nValleys*/, int maxIdx, int minIdx, float lower, float upper) {
  ZLOGI(bokeh::Log(), "[Dual][Mask]1stPri FG mask. Set fg lower/upper thresholds: (%4.1f/%4.1f)%%\n", 100.0f * lower,
        100.0f * upper);
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  const int* md = mMaxDiffAvgIdx;
  ctx.Reset(fgIdx, fgSize);
  int c = maxIdx;
  int result = kFailed;
  for (int step = 0; step < kWalkSteps; ++step) {
    const int v = ctx.ValleyBelow(c);
    const bool jump = ctx.LongJump(c, v);
    const float d1 = ctx.DistanceTo(v, md[0]);
    const bool nearOther = ctx.DistanceTo(v, md[1]) <= kMaxDiffNear || ctx.DistanceTo(v, md[2]) <= kMaxDiffNear;
    if (jump && (d1 <= kMaxDiffNear || nearOther)) {
      const bool first = d1 <= kMaxDiffNear;
      const int from = fgIdx;
      // The jump decides the success, but not the boundary: the new valley is taken only if it
      // stays within the upper share and lies closer to the first max diff than the present
      // boundary. Otherwise the present boundary stands.
      if (ctx.Share(v) <= upper && std::abs(v - md[0]) < std::abs(fgIdx - md[0])) {
        if (first) {
          ZLOGI(bokeh::Log(),
                "[Dual][Mask]+1stPri.1a) Extend to 1stMaxDiff and long jump, from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
                from, ctx.Pct(from), v, ctx.Pct(v));
        } else {
          ZLOGI(bokeh::Log(),
                "[Dual][Mask]+1stPri.2.a) Extend to an MaxDiff with long jump, from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
                from, ctx.Pct(from), v, ctx.Pct(v));
        }
        ctx.Take(v, fgIdx, fgSize);
      } else if (first) {
        ZLOGI(bokeh::Log(), "[Dual][Mask]+1stPri.1b) Extend to 1stMaxDiff and long jump:(%d/%4.1f%%)\n", fgIdx,
              ctx.Pct(fgIdx));
      } else {
        ZLOGI(bokeh::Log(),
              "[Dual][Mask]+1stPri.2.b) Extend to an MaxDiff with long jump, from (%d/%4.1f%%) to (%d/%4.1f%%)\n",
              fgIdx, ctx.Pct(fgIdx), v, ctx.Pct(v));
      }
      result = first ? 3 : 5;
      break;
    }
    // Going over the upper share without such a jump ends the walk as a failure, with the last
    // accepted valley still in fgIdx.
    if (ctx.Share(v) > upper) break;
    ctx.Take(v, fgIdx, fgSize);
    c = v;
  }
  return ctx.FinalCheck(result, fgIdx, "[Dual][Mask]Not pass final check of 1st-priority mask:(%d/%d/%d)\n");
}

// Walks until the boundary meets the first max diff, then keeps whichever lies closer to it, the
// new valley or the one before.
int CObjectBokeh::find1stMaxDiffFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys, int /*nPeaks*/,
                                   int /*nValleys*/, int maxIdx, int minIdx, float lower, float upper) {
  ZLOGI(bokeh::Log(), "[Dual][Mask]1st MaxDiff FG mask. Set fg lower/upper thresholds: (%4.1f/%4.1f)%%\n",
        100.0f * lower, 100.0f * upper);
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  const int md1 = ctx.md1;
  ctx.Reset(fgIdx, fgSize);
  int c = maxIdx;
  int result = kFailed;
  for (int step = 0; step < kWalkSteps; ++step) {
    const int v = ctx.ValleyBelow(c);
    const float share = ctx.Share(v);
    // First way to succeed: the valley lies close to the first max diff, and this is not the
    // lowest of the three. The lower share is not required here.
    const bool nearFirst = ctx.DistanceTo(v, md1) <= kMaxDiffNear && share <= upper &&
                           ctx.md1Rank != MaxDiffRank::kLow;
    // Second way: the walk has passed the first max diff without a close valley. This needs it to
    // be the highest of the three and the share to lie within both bounds.
    const bool beyondHigh = v <= md1 && share >= lower && share <= upper && ctx.md1Rank == MaxDiffRank::kHigh;
    if (nearFirst || beyondHigh) {
      // With the first max diff at 150, a step from 162 to 135 keeps 162, which is 12 bins away
      // against 15. Here c equals fgIdx, so nothing needs to be stored in the other branch.
      if (std::abs(v - md1) < std::abs(c - md1)) {
        ZLOGI(bokeh::Log(),
              nearFirst ? "[Dual][Mask]+1stMaxDiff.1.a) Extend to 1stMaxDiff, from (%d/%4.1f%%) to (%d/%4.1f%%)\n"
                        : "[Dual][Mask]+1stMaxDiff.2.a) Extend to 1stMaxDiff (%d/%4.1f%%)\n",
              nearFirst ? c : v, nearFirst ? ctx.Pct(c) : ctx.Pct(v), v, ctx.Pct(v));
        ctx.Take(v, fgIdx, fgSize);
      } else {
        ZLOGI(bokeh::Log(),
              nearFirst ? "[Dual][Mask]1stMaxDiff.1.b) Extend the nearest valley to 1stMaxDiff = (%d/%4.1f%%)\n"
                        : "[Dual][Mask]1stMaxDiff.2.b) Extend the nearest valley to 1stMaxDiff = (%d/%4.1f%%)\n",
              c, ctx.Pct(c));
      }
      result = 7;
      break;
    }
    if (share > upper) break;
    ctx.Take(v, fgIdx, fgSize);
    c = v;
  }
  return ctx.FinalCheck(result, fgIdx, "[Dual][Mask]Not pass final check of 1st MaxDiff mask:(%d/%d/%d)\n");
}

// Jumps straight to the first max diff, or to the valley above it, without walking. The tests
// depend on its rank, and the highest rank is left to the other rules; that return comes before
// the reset, so fgIdx and fgSize keep the caller's values.
int CObjectBokeh::findBigNearFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys, int /*nPeaks*/,
                                int /*nValleys*/, int maxIdx, int minIdx, float lower, float upper) {
  ZLOGI(bokeh::Log(), "[Dual][Mask]BigNear FG mask. Set mask lower/upper: (%4.1f/%4.1f)%%\n", 100.0f * lower,
        100.0f * upper);
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  const float p1 = ctx.Position(ctx.md1);
  auto within = [&](float share) { return share >= lower && share <= upper; };
  if (ctx.md1Rank == MaxDiffRank::kHigh) return kFailed;
  if (ctx.md1Rank == MaxDiffRank::kMid) {
    // A middle rank needs a central position and a window wider than 150 bins.
    if (!(p1 > 0.35f && p1 < 0.75f && ctx.R > 150)) return kFailed;
    ctx.Reset(fgIdx, fgSize);
    if (!within(ctx.Share(ctx.md1))) return kFailed;
    ZLOGI(bokeh::Log(), "[Dual][Mask]+BigNear.1) Extend to an idx prev to 1stMaxDiffIdx directly! (idx,size=(%d/%4.1f%%)\n",
          ctx.md1, ctx.Pct(ctx.md1));
    // The max diff itself becomes the boundary, though it need not be a valley, hence the marking
    // that follows.
    ctx.Take(ctx.md1, fgIdx, fgSize);
    ctx.MarkValley(ctx.md1);
    return 7;
  }
  // For the lowest rank in a histogram that reaches past index 280. If these tests fail, control
  // goes on to the next set, which accepts smaller indices but has stricter shares.
  if (p1 > 0.15f && p1 < 0.5f && maxIdx > 280) {
    ctx.Reset(fgIdx, fgSize);
    const int v = ctx.ValleyAbove(ctx.md1);
    // The share test alone would not reject a missing valley when the lower bound is 0, so v is
    // tested as well.
    if (v >= 0 && within(ctx.Share(v)) && (ctx.N < 1 || ctx.Share(ctx.mdHigh) < 0.36f)) {
      ZLOGI(bokeh::Log(),
            "[Dual][Mask]+BigNear.2) Extend to an idx prev to 1stMaxDiffIdx directly! (idx,size=(%d/%4.1f%%)\n", v,
            ctx.Pct(v));
      ctx.Take(v, fgIdx, fgSize);
      return 7;
    }
  }
  if (p1 > 0.3f && p1 < 0.6f && maxIdx >= 181 && ctx.R >= 101) {
    ctx.Reset(fgIdx, fgSize);
    const int v = ctx.ValleyAbove(ctx.md1);
    // Besides the caller's bounds, the foreground may hold at most 50%, and those starting at the
    // higher two max diffs at most 40% and 35%.
    if (v >= 0 && within(ctx.Share(v)) && ctx.Share(v) <= 0.5f && ctx.Share(ctx.mdHigh) <= 0.4f &&
        ctx.Share(ctx.mdMid) <= 0.35f) {
      ZLOGI(bokeh::Log(),
            "[Dual][Mask]+BigNear.3) Extend to an idx prev to 1stMaxDiffIdx directly! (idx,size=(%d/%4.1f%%)\n", v,
            ctx.Pct(v));
      ctx.Take(v, fgIdx, fgSize);
      return 7;
    }
  }
  return kFailed;
}

// Jumps to the valley above the middle max diff if its share fits and the shares and positions
// around the other two match one of two patterns. The result is 10 for both.
int CObjectBokeh::findMiddleMaxDiffFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys,
                                      int /*nPeaks*/, int /*nValleys*/, int maxIdx, int minIdx, float lower,
                                      float upper) {
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  ZLOGI(bokeh::Log(), "[Dual][Mask]Middle MaxDiff (%d) with good size. Set mask lower/upper: (%4.1f/%4.1f)%%\n",
        ctx.mdMid, 100.0f * lower, 100.0f * upper);
  ctx.Reset(fgIdx, fgSize);
  const int g = ctx.ValleyAbove(ctx.mdMid);
  const float u = ctx.Share(g);
  // Also turned down when the middle max diff is the first one.
  if (g < 0 || u < lower || u > upper || ctx.mdMid == ctx.md1) {
    ZLOGI(bokeh::Log(), "[Dual][Mask]Middle) Not pick the middle MaxDiffIdx (idx,size)=(%d/%4.1f%%)\n", g,
          100.0f * u);
    return kFailed;
  }
  // L and Q are the shares of the foregrounds that would start above the highest and the lowest
  // max diff; M and P are the positions of the highest and the middle one in the window.
  const float L = ctx.Share(ctx.ValleyAbove(ctx.mdHigh));
  const float Q = ctx.Share(ctx.ValleyAbove(ctx.mdLow));
  const float M = ctx.Position(ctx.mdHigh);
  const float P = ctx.Position(ctx.mdMid);
  const bool md1NotHigh = ctx.md1Rank != MaxDiffRank::kHigh;
  // First pattern: little lies in front of the highest max diff, but more than half of the depths
  // in front of the lowest. In a window from 40 to 240, a highest index of 170 and a middle of 130
  // give M = 0.65 and P = 0.45, which fits if L is 12% and Q is 60%.
  if (Q > 0.55f && Q < 0.7f && L < 0.18f && md1NotHigh && M > 0.5f && P > 0.3f && P < 0.7f) {
    ZLOGI(bokeh::Log(), "[Dual][Mask]+Middle.1) Extend to the middle MaxDiffIdx directly! (idx,size)=(%d/%4.1f%%)\n", g,
          100.0f * u);
    ctx.Take(g, fgIdx, fgSize);
    return 10;
  }
  // Second pattern: the lowest max diff holds under 55%, and the two upper ones must both lie in
  // the near half. The positions of the example above fail here, as P is not over 0.5.
  if (Q < 0.55f && L < 0.4f && L - u < 0.1f && md1NotHigh && M > 0.6f && P > 0.5f) {
    ZLOGI(bokeh::Log(), "[Dual][Mask]+Middle.2) Extend to the middle MaxDiffIdx directly! (idx,size)=(%d/%4.1f%%)\n", g,
          100.0f * u);
    ctx.Take(g, fgIdx, fgSize);
    return 10;
  }
  ZLOGI(bokeh::Log(),
        "[Dual][Mask]Middle) Not extend to the middle MaxDiffIdx directly! (idx,size)=(%d/%4.1f%%)(%4.1f%%/%4.1f%%)\n",
        g, 100.0f * u, 100.0f * M, 100.0f * P);
  return kFailed;
}

// Takes the valley nearest to the highest max diff, on either side of it, if the share fits.
int CObjectBokeh::findNearestMaxDiffFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys,
                                       int /*nPeaks*/, int /*nValleys*/, int maxIdx, int minIdx, float lower,
                                       float upper) {
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  ZLOGI(bokeh::Log(), "[Dual][Mask]Nearest MaxDiff (%d) with good size. Set mask lower/upper: (%4.1f/%4.1f)%%\n",
        ctx.mdHigh, 100.0f * lower, 100.0f * upper);
  ctx.Reset(fgIdx, fgSize);
  const int v = findNearestValleyIdx(valleys, ctx.mdHigh, minIdx, maxIdx);
  const float share = ctx.Share(v);
  // The valley must lie within a tenth of the window: fewer than 20 bins away when the window
  // spans 200.
  if (v >= 0 && share >= lower && share <= upper && std::abs(v - ctx.mdHigh) < 0.1f * ctx.R) {
    ZLOGI(bokeh::Log(), "[Dual][Mask]+nearest.1) Extend to the nearest MaxDiffIdx directly! (idx,size)=(%d/%4.1f%%)\n",
          v, 100.0f * share);
    ctx.Take(v, fgIdx, fgSize);
    return 9;
  }
  ZLOGI(bokeh::Log(), "[Dual][Mask]nearest) Not pick the nearest MaxDiffIdx (idx,size)=(%d/%4.1f%%)\n", v,
        100.0f * share);
  return kFailed;
}

// Accepts the first long jump that stays within the upper share, whether or not a max diff is
// close. The lower bound is only logged, and there is no final check on the width.
int CObjectBokeh::findLongJumpFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys, int /*nPeaks*/,
                                 int /*nValleys*/, int maxIdx, int minIdx, float lower, float upper) {
  ZLOGI(bokeh::Log(), "\n[Dual][Mask]Long jump FG mask. Set mask lower/upper: (%4.1f/%4.1f)%%\n", 100.0f * lower,
        100.0f * upper);
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  ctx.Reset(fgIdx, fgSize);
  int c = maxIdx;
  for (int step = 0; step < kWalkSteps; ++step) {
    const int v = ctx.ValleyBelow(c);
    const float share = ctx.Share(v);
    if (ctx.LongJump(c, v) && share <= upper) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]+long.1) Extend for a jump from (%d/%4.1f%%) to (%d/%4.1f%%)\n", c, ctx.Pct(c),
            v, 100.0f * share);
      ctx.Take(v, fgIdx, fgSize);
      return 6;
    }
    // On this failure fgIdx and fgSize hold the last valley reached, not the reset values.
    if (share > upper) return kFailed;
    ctx.Take(v, fgIdx, fgSize);
    c = v;
  }
  return kFailed;
}

// Runs both rules on copies of the indices, so that neither result overwrites the other before the
// choice.
int CObjectBokeh::findNearestAndLongJumpFG(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int nPeaks,
                                           int nValleys, int maxIdx, int minIdx, float lower, float upper) {
  int nearIdx = fgIdx;
  int nearSize = fgSize;
  int jumpIdx = fgIdx;
  int jumpSize = fgSize;
  const int nearResult =
      findNearestMaxDiffFG(nearIdx, nearSize, hist, peaks, valleys, nPeaks, nValleys, maxIdx, minIdx, lower, upper);
  const int jumpResult =
      findLongJumpFG(jumpIdx, jumpSize, hist, peaks, valleys, nPeaks, nValleys, maxIdx, minIdx, lower, upper);
  if (nearResult != kFailed && jumpResult != kFailed) {
    // The boundary with the emptier bin wins, and a tie goes to the long jump. With 30 depths in
    // the nearest rule's bin and 12 in the jump's, the jump is taken.
    if (hist[nearIdx] >= hist[jumpIdx]) {
      ZLOGI(bokeh::Log(), "[Dual][Mask]Both nearest and long jump are found. Longjump is chosen!\n");
      fgIdx = jumpIdx;
      fgSize = jumpSize;
      return jumpResult;
    }
    ZLOGI(bokeh::Log(), "[Dual][Mask]Both nearest and long jump are found. Nearest is chosen!\n");
    fgIdx = nearIdx;
    fgSize = nearSize;
    return nearResult;
  }
  if (nearResult != kFailed) {
    fgIdx = nearIdx;
    fgSize = nearSize;
    return nearResult;
  }
  // A long jump found without a nearest valley also ends here as a failure. The indices become 0,
  // not the maxIdx that the single rules reset to.
  fgIdx = 0;
  fgSize = 0;
  return kFailed;
}

// The last resort: takes the highest max diff as the boundary without testing either bound, and
// returns 9, the same code as findNearestMaxDiffFG.
int CObjectBokeh::findLowestPrioirtyFG(int& fgIdx, int& fgSize, int* hist, int* /*peaks*/, int* valleys,
                                       int /*nPeaks*/, int /*nValleys*/, int maxIdx, int minIdx, float lower,
                                       float upper) {
  ZLOGI(bokeh::Log(),
        "\n[Dual][Mask]lowest-priority FG mask: Find an maxdiff with good mask size!! Set mask lower/upper: "
        "(%4.1f/%4.1f)%%\n",
        100.0f * lower, 100.0f * upper);
  const RuleContext ctx(*this, hist, valleys, maxIdx, minIdx);
  ctx.Take(ctx.mdHigh, fgIdx, fgSize);
  // The index comes from the max diffs and need not be a valley, so it is marked as one.
  ctx.MarkValley(ctx.mdHigh);
  ZLOGI(bokeh::Log(),
        "[Dual][Mask]+Lowest.1) Extend valley to a max MaxDiffIdx directly! valley (idx,size) = (%d/%4.1f%%)\n",
        ctx.mdHigh, ctx.Pct(ctx.mdHigh));
  return 9;
}
