// The bokeh engine's object masks: by the raw depth histogram walk
// (depthhist, with this engine's rollback and scene classification around it)
// and by the prioritised foreground rules.
#include <algorithm>

#include "BokehCommon.h"
#include "depthhist/HistogramTools.h"
#include "depthhist/ObjMask.h"

namespace {

// Separates the focus object from the rest of a raw depth map by finding where its bins start in
// the depth histogram. One entry point leaves the whole walk to depthhist and gets control back
// through a host object. The other drives the walk itself: it builds and smooths the histogram,
// finds peaks and valleys, tries foreground rules in priority order, adjusts the left edge and
// then makes the mask from that edge up to the highest bin. Both work through a range state
// obtained from the engine, and the host writes its results straight into engine members.
constexpr int kMaskWidth360 = 640;

// What the walk leaves to this engine.
class BokehMaskHost final : public depthhist::MaskHost {
 public:
  // Keeps only pointers and a reference and owns nothing, so the engine, faces and raw depth must
  // outlive it. Both callers create it on the stack for a single walk.
  BokehMaskHost(CObjectBokeh& engine, face_rect_data_t* faces, const uchar* raw, int w, int h)
      : engine_(engine), faces_(faces), raw_(raw), w_(w), h_(h) {}

  void ResetOwnAnalysis() override {
    // std::copy does no bounds check on the raw array, so a peak flag array of another byte size
    // has to stop the build here.
    static_assert(sizeof engine_.mPeakFlags == sizeof depthhist::kClearFlags, "one flag a bin");
    std::copy(depthhist::kClearFlags.begin(), depthhist::kClearFlags.end(), engine_.mPeakFlags);
    std::copy(depthhist::kClearFlags.begin(), depthhist::kClearFlags.end(), engine_.mValleyFlags);
    std::fill(std::begin(engine_.mSmoothHist), std::end(engine_.mSmoothHist), 0);
    std::fill(std::begin(engine_.mMaxDiffAvgIdx), std::end(engine_.mMaxDiffAvgIdx), 0);
    std::fill(std::begin(engine_.mMaxDiffSizeRatio), std::end(engine_.mMaxDiffSizeRatio), 0.0f);
    std::fill(std::begin(engine_.mDistMaxDiffAvgIdx), std::end(engine_.mDistMaxDiffAvgIdx), 0);
    engine_.mFgRuleId = 0;
    engine_.mNearestMaxDiffIdx = 0;
    engine_.mNearestMaxDiffRatio = 0;
    engine_.mBgIdx = 0;
    // The two strength types restart at 1, while the other values reset here go back to 0.
    engine_.mFarStrengthType = 1;
    engine_.mNearStrengthType = 1;
  }

  // Copies every bin without a size check, so mSmoothHist must be at least as long as the walk's
  // bins.
  void KeepSmoothed(const depthhist::Bins& smooth) override {
    std::copy(smooth.begin(), smooth.end(), engine_.mSmoothHist);
  }

  // The result of the engine's rollback is dropped here, whereas CreateForegroundMask uses it to
  // decide whether the finishing step still has to run.
  void Rollback(depthhist::MaskWalk& walk, bool /*singleValley*/) override {
    engine_.rollbackHistogramMountainClimbing(walk.left, walk.size, walk.S.data(), walk.P.data(), walk.V.data(),
                                              walk.nPeaks, walk.nValleys, walk.maxIdx, walk.minIdx);
  }

  void AfterMask(depthhist::MaskWalk& walk) override {
    // A macro scene gets fixed types and skips the classification that takes the faces into
    // account.
    if (walk.macro) {
      engine_.mDetectedBokehType = 10;
      engine_.mDetectedCurveType = 7;
    } else {
      engine_.CheckBokehCurveType(faces_, const_cast<uchar*>(raw_), w_, h_);
    }
  }

 private:
  CObjectBokeh& engine_;
  face_rect_data_t* faces_;
  const uchar* raw_;
  int w_;
  int h_;
};

}  // namespace

// The last argument is true only for a face list that is present but empty. A null list gives
// false, so "no faces found" and "faces not supplied" stay distinct.
int CObjectBokeh::CreateObjMaskByRawDepthHistogram(uchar* raw, int w, int h, face_rect_data_t* faces,
                                                   IplImage* /*unused*/) {
  depthhist::RangeState state = bokeh::HistState(*this);
  BokehMaskHost host(*this, faces, raw, w, h);
  return depthhist::CreateObjMaskByRawDepthHistogram(bokeh::HistProfile(), state, host, raw, w, h,
                                                     faces && faces->count == 0);
}

// Returns 1 when a mask was made, and 0 for bad input, a histogram that cannot be built or a mask
// that cannot be made.
int CObjectBokeh::CreateForegroundMask(uchar* raw, int w, int h, face_rect_data_t* faces, IplImage* /*unused*/) {
  ZLOGE(bokeh::Log(), "[Dual][Mask]start to creat foreground mask V2\n");
  if (!raw || w <= 0 || h <= 0) return 0;
  AnalyzeDepthHistogram(raw, w, h);
  depthhist::RangeState state = bokeh::HistState(*this);
  BokehMaskHost host(*this, faces, raw, w, h);
  depthhist::MaskWalk walk(bokeh::HistProfile(), state, host, faces && faces->count == 0);
  walk.Start();
  int holes = 0;
  if (!walk.BuildHistogram(raw, w, h, &holes)) return 0;
  walk.Smooth();
  // The peak and valley counts are filled in by this call, so the constant copies np and nv may be
  // taken only after it.
  FindCriticalPeaksAndValleys_V2(walk.H.data(), walk.S.data(), walk.P.data(), walk.V.data(), &walk.nPeaks,
                                 &walk.nValleys, walk.D.data(), walk.minIdx, walk.maxIdx);
  walk.Record(w, h, holes);
  findHistogramMaxDiffs(walk.S.data(), walk.minIdx, walk.maxIdx);

  // The search starts with an empty object at the highest bin. The rules receive left and size by
  // reference and move them from there.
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
    // The upper limit is widened by 1.4 only while it stays below 1: a ratio of 0.5 gives limits
    // of 0.45 and 0.7, but 0.8 would give 1.12, so its upper limit stays 0.8.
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
    // Order is priority: the first rule that does not return 1 wins and the rest are skipped. The
    // ids name the rule and not its place, hence the sequence 1, 7, 2, 6.
    const Step chain[] = {{&CObjectBokeh::find1stPriorityFG, 0.05f, 0.7f, 1},
                          {&CObjectBokeh::find1stMaxDiffFG, 0.05f, 0.55f, 7},
                          {&CObjectBokeh::findBigNearFG, 0.05f, 0.55f, 2},
                          {&CObjectBokeh::findMiddleMaxDiffFG, 0.2f, 0.6f, 6}};
    bool found = false;
    for (const Step& step : chain) {
      found = (this->*step.rule)(left, size, S, P, V, np, nv, maxIdx, minIdx, step.lower, step.upper) != 1;
      // Stored before the result is checked, so after a full miss it holds the id of the last rule
      // tried until a later fallback overwrites it.
      mFgRuleId = step.id;
      if (found) break;
    }
    if (!found) {
      // This search covers two rules in one call and tells by its result which one matched: 9 is
      // recorded as rule 3 and 6 as rule 4, while 1 means no match.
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
      // Last resort: a result of 1 leaves rule id 0, meaning that no rule matched. The code below
      // still runs with whatever left and size hold.
      mFgRuleId = findLowestPrioirtyFG(left, size, S, P, V, np, nv, maxIdx, minIdx, 0.05f, 0.85f) == 1 ? 0 : 9;
    }
  }
  // Finishing runs only if the rollback reports zero. In macro mode the short circuit skips the
  // rollback and goes straight to finishing.
  if (walk.macro || !rollbackHistogramMountainClimbing(left, size, S, P, V, np, nv, maxIdx, minIdx)) {
    finishHistogramMountainClimbing(left, size, S, P, V, np, nv, maxIdx, minIdx);
  }
  findHistogramMountainFoot(left, size, S, P, V, np, nv, maxIdx, minIdx);

  // A failure returns before the hill limits and ratios below are stored.
  if (!depthhist::MakeObjectMask(bokeh::HistProfile(), state, raw, w, h, left, maxIdx)) return 0;
  m1stHillRightIdx = maxIdx;
  // GetDepthRangeByHistogram later uses these two limits to decide whether a focus depth lies in
  // this object.
  m1stHillLeftIdx = left;
  m2ndHillLeftIdx = 0;
  m2ndHillRightIdx = 0;
  // For 46080 object pixels in a 640 x 360 map this is 0.2. The second ratio counts only valid
  // depths and is 0 when there are none.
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
