// The segmentation engine's members of the families it shares with the bokeh
// engine: its profile (whole 16-bit samples, its thresholds and log texts),
// the view of its state, what its object mask walk does differently, and the
// members over depthhist.
#include <chrono>
#include <new>
#include <vector>

#include "SegCommon.h"
#include "depthhist/ContourTools.h"
#include "depthhist/HistogramTools.h"
#include "depthhist/ObjMask.h"
#include "depthhist/ObjectRange.h"

namespace {

using seg::Log;

// Runs the shared depth histogram code for this engine by handing it a fixed profile, a view of
// the engine's members and, for the object mask, a host object with two hooks. The forwarding
// methods of CObjectSegment thus leave results such as hill bounds, ratios and mask images in the
// members that HistState lists. These last from call to call until ResetDepthRangeState resets the
// ratios, hill bounds and masks. RefineROIbyNoRefocusJNI does more itself: it searches for a
// point, writes it to the input in source image coordinates and stores the point that the ROI
// segmentation later gives to RangeSelection.
depthhist::Profile MakeProfile() {
  depthhist::Profile p{};
  p.samples = depthhist::SampleRule::kWholeWord;
  p.nearestFlat = {80, 35, 35};
  p.extension = depthhist::NearEndExtension::kSegment;
  // The texts are printf formats whose arguments come from the depthhist code, so the number,
  // order and types of the specifiers have to stay as they are when the wording changes.
  p.refinedPoint = {"[Dual][RefineROI]Refined ROI x = %d, y = %d\n", false};
  p.pointBufferFailed[0] = {"[Dual][RefineROI] malloc AvgROI_x_temp failed!\n", true};
  p.pointBufferFailed[1] = {"[Dual][RefineROI] malloc AvgROI_y_temp failed!\n", true};
  p.jumpFlagSet = {"[Dual][Mask]set long distance jump flag!\n", false};
  p.mountainOpen = {"\n[Dual][Mask]Find mountain-root:\n", false};
  p.mountainStop = {"\n[Dual][Mask]Find mountain-root. small counter :%d\n", false};
  p.mountainSummary = {
      "\n[Dual][Mask]Find mountain-root. Left valley idx: %d, sigma idx:%d, peak idx:%d, sigma idx ratio:%4.2f%%, "
      "sigma depths: %d, total depths:%d, small val thres:%5.3f, smaller counter ratio:%4.2f%%, small val avg:%d\n\n",
      false};
  p.maskInvalidSample = {"[Dual][Mask]FATAL: pixout > 1023!", true};
  p.maskEnd = {"[Dual][seg] end of CreateObjMaskByRawDepthHistogram(), n1stHillLeftIdx/n1stHillRightIdx=%d/%d \n",
               true};
  p.rangeStart = {
      "[Dual] GetObjectRangeByRawDepthMap: pDepthMapBuf:%p, nFocusX=%d, nFocusY=%d, nImgWidth=%d, nImgHeight=%d\n",
      false};
  p.rangeRaw = {"[Dual]Raw: avg(%d), var(%d), max(%d), min(%d), pt#(%d)\n", false};
  p.rangeTrigger = {"[Dual] Trigger 3x3 square ROI +++\n", false};
  p.rangeTriggerAgain = {"[Dual][Depth] +++ Trigger 3x3 square ROI again +++\n", false};
  p.rangeAbnormal = {"[Dual][Depth]abnormal avg or max! Set variance as -1\n", false};
  p.rangeRefined = {"[Dual][Depth]Refined: avg(%d), var(%d), max(%d), min(%d), pt#(%d)\n", false};
  p.rangeEnd = {"[Dual][seg] end of GetObjectRangeByRawDepthMap(), max/avg/min=%d/%d/%d, var=%d, mask=%d \n", true};
  p.squareInvalidSample = {"[Dual] FATAL: pixout > 1023!", true};
  p.refineBefore0 = {"[Dual][RefineROI]Before Otsu 0 Max(%d), Min(%d), OtsuValue(%d)\n", false};
  p.refineBefore = {"[Dual][RefineROI]Before Otsu Max(%d), Min(%d), OtsuValue(%d)\n", false};
  p.refineAfter = {"[Dual][RefineROI]After Otsu Max(%d), Min(%d), OtsuValue(%d)\n", false};
  p.refineNoImage = {"[Dual][RefineROI]Cannot alloc Image buffer:grayimage \n", true};
  return p;
}

const depthhist::Profile& Profile() {
  // Built on the first call and then shared; C++ makes this initialisation happen once even when
  // threads meet here, and the reference stays valid afterwards.
  static const depthhist::Profile profile = MakeProfile();
  return profile;
}

// This engine's walk: no rollback after the walk with at most one valley, its
// own climbing check after the other, and the strength ratios set from the
// first hill instead of a scene classification.
class SegMaskHost final : public depthhist::MaskHost {
 public:
  void Rollback(depthhist::MaskWalk& walk, bool singleValley) override {
    if (!singleValley) FinalClimbingCheck(walk);
  }

  // Sets the far strength by the object's share of the valid samples. A size of 15000 among 100000
  // valid samples is 0.15 and gives 0.8. The values set here lie within the 0.6 to 1.0 that
  // ValidStrengthRatio accepts, so the getters pass them on unchanged.
  void AfterMask(depthhist::MaskWalk& walk) override {
    // The second test also keeps the division below from a zero count.
    if (walk.macro || walk.valid <= 0) return;
    const float r = static_cast<float>(walk.size) / static_cast<float>(walk.valid);
    float far = 1.0f;
    if (r > 0.01f && r <= 0.1f) {
      far = 0.6f;
    } else if (r > 0.1f && r <= 0.2f) {
      far = 0.8f;
    } else if (r > 0.2f && r <= 0.3f) {
      far = 0.85f;
    } else {
      // A share of at most 0.01 or above 0.3 leaves both ratios as they were, the near one
      // included.
      return;
    }
    walk.st.farStrengthRatio = far;
    walk.st.nearStrengthRatio = 1.0f;
  }

 private:
  // Back over the hill just climbed when its valley is deep and what lies
  // beyond it is big or far enough.
  static void FinalClimbingCheck(depthhist::MaskWalk& walk) {
    const int left = walk.left;
    const int* S = walk.S.data();
    int peak = -1;
    int valley = -1;
    // Looks upwards from the walk's left end for the nearest peak and the nearest valley, each on
    // its own. The bound on kBins keeps the index inside the flag arrays when maxIdx is larger.
    for (int i = left + 1; i <= walk.maxIdx - 1 && i < depthhist::kBins; ++i) {
      if (peak < 0 && walk.P[i] == depthhist::kFlagSet) peak = i;
      if (valley < 0 && walk.V[i] == depthhist::kFlagSet) valley = i;
    }
    // All three positions index S below, so a missing one ends the check with the walk unchanged.
    if (left < 0 || peak < 0 || valley < 0) return;
    ZLOGI(Log(),
          "[Dual][Mask]Final mountain-climbing check. current left idx/value:%d/%d, prev peak idx/value:%d/%d, prev "
          "valley idx/value:%d/%d\n",
          left, S[left], peak, S[peak], valley, S[valley]);
    const double sL = S[left];
    const double sP = S[peak];
    const double sW = S[valley];
    // The valley must be less than a third of both the left bin and the peak, and the left bin
    // more than 0.4 of the peak. With left 50, peak 100 and valley 15 the check goes on, as 45 is
    // below both and 50 is above 40; a valley of 20 gives 60 and stops it.
    if (!(3 * sW < sL && 3 * sW < sP && sL > 0.4 * sP)) return;
    // What the object would still hold if it ended at the valley; walk.size - d is the hill that
    // would be given up.
    const long long d = depthhist::SumBins(S, valley, walk.maxIdx - 1);
    const int n = walk.valid;
    const int range = walk.maxIdx - walk.minIdx;
    const float sizeDiff = depthhist::Percent(walk.size - d, n);
    // An empty span between minIdx and maxIdx counts as no distance, here and in the test below,
    // instead of dividing by zero.
    const float distanceDiff = range ? 100.0f * (valley - left) / range : 0.0f;
    // The rest must exceed 5.5 % of the valid samples, and the hill given up must exceed 8 % of
    // them or span over 15 % of the depth range. With 10000 valid samples, size 3000 and d = 2000,
    // the rest passes 550 and the hill is 10 %, so the walk goes back.
    const bool rollback = d > 0.055 * n && (static_cast<double>(walk.size - d) / n > 0.08 ||
                                            (range && static_cast<double>(valley - left) / range > 0.15));
    if (rollback) {
      ZLOGI(Log(),
            "[Dual][Mask]-17) Rollback mountain climbing! Rollback valley (idx,size) from (%d/%4.1f%%) to "
            "(%d/%4.1f%%). Size/Distance diff:%4.1f%%/%4.1f%%\n",
            left, walk.Pct(walk.size), valley, walk.Pct(d), sizeDiff, distanceDiff);
      // The left end and the size change together, because the size describes the samples from
      // that end upwards.
      walk.left = valley;
      walk.size = static_cast<int>(d);
    } else {
      ZLOGI(Log(),
            "[Dual][Mask]No rollback mountain climbing for valley (idx,size) from (%d/%4.1f%%) to (%d/%4.1f%%). "
            "Size/Distance diff:%4.1f%%/%4.1f%%\n",
            left, walk.Pct(walk.size), valley, walk.Pct(d), sizeDiff, distanceDiff);
    }
  }
};

// The strength ratios in use: one outside 0.6 .. 1.0 is reset to 1.0.
float ValidStrengthRatio(float& ratio) {
  // The ratio is a reference, so the correction is stored in the engine's member and not just
  // returned. Exactly 0.6 is kept.
  if (ratio < 0.6f || ratio > 1.0f) ratio = 1.0f;
  return ratio;
}

}  // namespace

// The order of the arguments decides which field each member fills, and swapping two of the same
// type would still compile. The last two are pointers to the call counter and the time total of
// the square ROI search.
depthhist::RangeState CObjectSegment::HistState() {
  return depthhist::RangeState{mObjMaskImg,       m1stHillLeftIdx,    m1stHillRightIdx,  m2ndHillLeftIdx,
                               m2ndHillRightIdx,  mMacroRatio,        mFgRatioOfAll,     mFgRatioOfValid,
                               mFarStrengthRatio, mNearStrengthRatio, mLongDistanceJump, mTotalDepths,
                               mValidDepths,      mInvalidDepths,     mDepthMaxIdx,      mDepthMinIdx,
                               mObjRangeCheck,    mObjMaskImg2,       &m_squareRoiCalls, &m_squareRoiMs};
}

// cvReleaseImage sets the pointer to null and ignores an image that is already null, so repeated
// calls do nothing more.
void CObjectSegment::ReleaseObjectMasks() {
  cvReleaseImage(&mObjMaskImg);
  cvReleaseImage(&mObjMaskImg2);
}

// Returns ratios, hill bounds, jump flag and range check to their start values and frees both mask
// images, so a mask pointer taken earlier must not be used afterwards. The sample counts and the
// depth index limits are not touched.
void CObjectSegment::ResetDepthRangeState() {
  mObjRangeCheck = true;
  mMacroRatio = 0;
  mFgRatioOfAll = 0;
  mFgRatioOfValid = 0;
  mFarStrengthRatio = 1.0f;
  mNearStrengthRatio = 1.0f;
  m1stHillLeftIdx = m1stHillRightIdx = m2ndHillLeftIdx = m2ndHillRightIdx = 0;
  mLongDistanceJump = false;
  ReleaseObjectMasks();
}

int CObjectSegment::OtsuAlgorithm_4_OnRawDepth(int* hist, int pixels, int start, int end, int step) {
  return depthhist::OtsuAlgorithm_4_OnRawDepth(hist, pixels, start, end, step);
}

int CObjectSegment::GetVaidRangeByOtsu(int* hist, int pixels, int start, int end, int* lower, int* upper,
                                      OTSUMODE_t mode) {
  return depthhist::GetVaidRangeByOtsu(hist, pixels, start, end, lower, upper, mode);
}

void CObjectSegment::FilterMaxContourByCV(IplImage* mask, int) { depthhist::FilterMaxContourByCV(Profile(), mask); }

void CObjectSegment::GetMaxComponentXYByCV(IplImage* mask, int* x, int* y, int width, int height) {
  depthhist::GetMaxComponentXYByCV(Profile(), mask, x, y, width, height);
}

void CObjectSegment::KeepMaxContour(IplImage* mask) { depthhist::KeepMaxContour(mask); }

void CObjectSegment::FindCriticalPeaksAndValleys(int*, int* smooth, int* peaks, int* valleys, int* nPeaks,
                                                 int* nValleys, int* diff, int start, int end) {
  depthhist::FindCriticalPeaksAndValleys(smooth, peaks, valleys, nPeaks, nValleys, diff, start, end);
}

// Only the criteria are evaluated here, with the answer returned; setting the flag is left to
// setLongDistanceJumpFlag.
int CObjectSegment::checkLongJumpCriteria(int size, int newIdx, int oldIdx, int maxIdx, int minIdx) {
  return depthhist::CheckLongJumpCriteria(Profile(), HistState(), size, newIdx, oldIdx, maxIdx, minIdx);
}

// The view is a local object, but what is set through it is meant for mLongDistanceJump, the
// member getLongDistanceJumpFlag returns.
void CObjectSegment::setLongDistanceJumpFlag() {
  depthhist::RangeState state = HistState();
  depthhist::SetLongDistanceJumpFlag(Profile(), state);
}

bool CObjectSegment::getLongDistanceJumpFlag() { return mLongDistanceJump; }

void CObjectSegment::findHistogramMountainFoot(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys, int,
                                               int, int maxIdx, int minIdx) {
  depthhist::RangeState state = HistState();
  depthhist::FindHistogramMountainFoot(Profile(), state, fgIdx, fgSize, hist, peaks, valleys, maxIdx, minIdx);
}

int CObjectSegment::CheckNarrowDepthMap(int* hist, int samples, int invalid, int* upperBin, int* lowerBin,
                                        int* flatClass) {
  return depthhist::CheckNarrowDepthMap(Profile(), hist, samples, invalid, upperBin, lowerBin, flatClass);
}

int CObjectSegment::AnalyzeDepthHistogram(uint8_t* raw, int w, int h) {
  depthhist::RangeState state = HistState();
  return depthhist::AnalyzeDepthHistogram(Profile(), state, raw, w, h);
}

// Reading can change the engine: a stored 0.5 is replaced by 1.0 in the member before it is
// returned.
float CObjectSegment::getFarStrengthRatio() { return ValidStrengthRatio(mFarStrengthRatio); }
float CObjectSegment::getNearStrengthRatio() { return ValidStrengthRatio(mNearStrengthRatio); }
bool CObjectSegment::checkMacroMode() { return depthhist::IsMacro(mMacroRatio); }

std::vector<Rect_Region_Info> CObjectSegment::GetROINeighborRegions(const Rect_Region_Info& region) {
  return depthhist::GetROINeighborRegions(region);
}

int CObjectSegment::GetObjectRangeBySquareROI(uint8_t* raw, Rect_Region_Info& region) {
  depthhist::RangeState state = HistState();
  return depthhist::GetObjectRangeBySquareROI(Profile(), state, raw, region);
}

void CObjectSegment::GetObjectRangeByRawDepthMap(uint8_t* raw, int x, int y, int w, int h, int* avg, int* max,
                                                 int* min, int* var, int* mask) {
  depthhist::RangeState state = HistState();
  depthhist::GetObjectRangeByRawDepthMap(Profile(), state, raw, x, y, w, h, avg, max, min, var, mask);
}

void CObjectSegment::GetDepthRangeByObjDetection(int x, int y, int& max, int& min, int& mask) {
  depthhist::RangeState state = HistState();
  depthhist::GetDepthRangeByObjDetection(state, x, y, max, min, mask);
}

void CObjectSegment::RefineROIbyNoRefocus(uint8_t* raw, int w, int h, int& x, int& y, int nIter) {
  depthhist::RefineROIbyNoRefocus(Profile(), raw, w, h, x, y, nIter);
}

// The host has no data of its own, so a new one for each call is enough; it supplies the rollback
// and strength rules of this engine. The last argument is true when the engine knows no faces,
// which is taken from m_faces and not from the face argument.
int CObjectSegment::CreateObjMaskByRawDepthHistogram(uint8_t* raw, int w, int h, face_rect_data_t*) {
  depthhist::RangeState state = HistState();
  SegMaskHost host;
  return depthhist::CreateObjMaskByRawDepthHistogram(Profile(), state, host, raw, w, h, m_faces.faceNum == 0);
}

// Searches for a point on the depth map and replaces the caller's touch point with it. It has to
// run before the ROI segmentation for the stored m_bokehRoiX and m_bokehRoiY to be used there.
void CObjectSegment::RefineROIbyNoRefocusJNI(seg_input_data_t* input) {
  if (!input) return;
  const auto start = std::chrono::steady_clock::now();
  const int x0 = input->touchX;
  const int y0 = input->touchY;
  // -1 marks "nothing found" and is tested after the search.
  int x = -1;
  int y = -1;
  ZLOGI(Log(), "[Dual][RefineROI]RefineROIbyNoRefocusJNI E: Org ROI(%d,%d)\n", x0, y0);
  // The map is read at the working size: a raw buffer of fewer samples is
  // resampled to it first, never read past its end.
  std::vector<uint16_t> resampled;
  uint8_t* depth = reinterpret_cast<uint8_t*>(input->rawDepth);
  if (depth && seg::Pixels(m_rawWidth, m_rawHeight) < seg::Pixels(m_width, m_height)) {
    try {
      resampled.resize(seg::Pixels(m_width, m_height));
    } catch (const std::bad_alloc&) {
      ZLOGE(Log(), "[Dual] allocate buffer failed\n");
      // Leaves here with the touch point, the stored ROI point and the call statistics unchanged.
      return;
    }
    seg::ResampleNearest(input->rawDepth, m_rawWidth, m_rawHeight, resampled.data(), m_width, m_height);
    // depth now points into the vector, which is declared outside this block so that it outlives
    // the search.
    depth = reinterpret_cast<uint8_t*>(resampled.data());
  }
  RefineROIbyNoRefocus(depth, m_width, m_height, x, y, 1);
  ZLOGI(Log(), "[Dual][RefineROI]RefineROIbyNoRefocus : Exec time = %gms\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  if (x == -1 || y == -1) {
    ZLOGI(Log(), "[Dual][RefineROI]RefineROIbyNoRefocusJNI cannot find new ROI\n");
    // The caller's own point is cleared as well, so SegmentationProcess will then see no touch.
    input->touchX = input->touchY = x = y = -1;
  } else {
    // Touch points are in source image coordinates, which SegmentationProcess scales down to the
    // working size; without an image the working size is used and the point stays the same.
    const int imageW = input->srcImage ? input->srcImage->width : m_width;
    const int imageH = input->srcImage ? input->srcImage->height : m_height;
    ZLOGE(Log(), "[Dual][RefineROI]RefineROIbyNoRefocusJNI Do ScaleROI from %d * %d to %d * %d\n", m_width, m_height,
          imageW, imageH);
    // The product is taken in 64 bits. For example, x = 320 at working width 640 becomes 2000 in
    // an image 4000 wide.
    x = static_cast<int>(static_cast<long long>(x) * imageW / m_width);
    y = static_cast<int>(static_cast<long long>(y) * imageH / m_height);
    input->touchX = x;
    input->touchY = y;
  }
  ZLOGI(Log(), "[Dual][RefineROI]RefineROIbyNoRefocusJNI X: New ROI(%d,%d)\n", x, y);
  // A point given by the caller is stored in preference to the one found, even though the input
  // now carries the new one. Only when both coordinates were -1 does the result of the search
  // count, which may itself be -1, -1.
  const bool noPoint = x0 == -1 && y0 == -1;
  m_bokehRoiX = noPoint ? x : x0;
  m_bokehRoiY = noPoint ? y : y0;
  ++m_refineRoiCalls;
  m_refineRoiMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
