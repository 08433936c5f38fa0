// The bokeh engine's members of the families both engines carry: its
// profile (low 10 bits of a sample, its thresholds and log texts), the view
// of its state, and the members over depthhist.
#include "BokehCommon.h"
#include "depthhist/ContourTools.h"
#include "depthhist/HistogramTools.h"
#include "depthhist/ObjectRange.h"

namespace bokeh {
namespace {

depthhist::Profile MakeProfile() {
  // Value-initialised, so a field that gets no assignment below holds its default and not an
  // indeterminate value.
  depthhist::Profile p{};
  // Keeping the low 10 bits limits a sample to 0..1023: a word of 5125 (5 * 1024 + 5) counts as 5.
  p.samples = depthhist::SampleRule::kLow10Bits;
  p.nearestFlat = {80, 20, 20};
  p.extension = depthhist::NearEndExtension::kBokeh;
  // The log texts from here on are printf formats. Their conversions have to agree in number,
  // order and type with the arguments given where each is logged, so a text cannot be reworded
  // here freely.
  p.contourArea = {"Quelm FilterMaxContourByCV contour_area_max = %lf\n", true};
  p.refinedPoint = {"Quelm refined x = %d, y = %d\n", true};
  p.longJumpCriteria = {"[Dual][Mask]Long jump detected from %d to %d, ratio:%4.2f%%\n", false};
  p.mountainOpen = {"\n[Dual][Mask]Find mountain-foot:\n", false};
  p.mountainStop = {"\n[Dual][Mask]Find mountain-foot. small counter :%d\n", false};
  // Adjacent literals join into one format with nine conversions; each %% prints a percent sign
  // and takes no argument.
  p.mountainSummary = {
      "\n[Dual][Mask]Find mountain-foot. Left valley idx: %d, sigma idx:%d, peak idx:%d, sigma idx ratio:%4.2f%%, "
      "sigma depths: %d, total depths:%d, small val thres:%5.3f, smaller counter ratio:%4.2f%%, small val avg:%d\n\n",
      false};
  p.maskEnd = {"[Dual][Mask] end of CreateObjMaskByRawDepthHistogram(), n1stHillLeftIdx/n1stHillRightIdx=%d/%d \n",
               true};
  p.rangeStart = {
      "[Dual][Bokeh] GetObjectRangeByRawDepthMap: pDepthMapBuf:%p, nFocusX=%d, nFocusY=%d, nImgWidth=%d, "
      "nImgHeight=%d\n",
      false};
  p.rangeRaw = {"[Dual][Bokeh]Raw: avg(%d), var(%d), max(%d), min(%d), pt#(%d)\n", false};
  p.rangeTrigger = {"[Dual][Bokeh] Trigger 3x3 square ROI +++\n", false};
  p.rangeTriggerAgain = {"[Dual][Bokeh]+++ Trigger 3x3 square ROI again +++\n", false};
  p.rangeAbnormal = {"[Dual][Bokeh]abnormal avg or max! Set variance as -1\n", false};
  p.rangeRefined = {"[Dual][Bokeh]Refined: avg(%d), var(%d), max(%d), min(%d), pt#(%d)\n", false};
  p.rangeEnd = {"[Dual][Mask] end of GetObjectRangeByRawDepthMap(), max/avg/min=%d/%d/%d, var=%d, mask=%d \n", true};
  p.refineBefore0 = {"Before Otsu 0 Max(%d), Min(%d), OtsuValue(%d)\n\n", true};
  p.refineBefore = {"Quelm Before Otsu Max(%d), Min(%d), OtsuValue(%d)\n\n", true};
  p.refineAfter = {"Quelm After Otsu Max(%d), Min(%d), OtsuValue(%d)\n\n", true};
  p.refineTime = {"Quelm exec time = %gms\n", true};
  p.refineNoImage = {"[Dual] malloc m_imgOtsuGray failed!", true};
  return p;
}

}  // namespace

const depthhist::Profile& HistProfile() {
  // Built on the first call and shared by every later one. C++ initialises a local static once
  // even when threads race to it, and the returned reference stays valid until the program ends.
  static const depthhist::Profile profile = MakeProfile();
  return profile;
}

depthhist::RangeState HistState(CObjectBokeh& e) {
  // Filled by position, not by name: the order must follow the field order of RangeState. Swapping
  // two neighbours of the same type, such as the left and right hill indices, would still compile
  // and mix them up. The last three fields are passed as null.
  return depthhist::RangeState{e.mObjMaskImg,      e.m1stHillLeftIdx,   e.m1stHillRightIdx,  e.m2ndHillLeftIdx,
                               e.m2ndHillRightIdx, e.mMacroRatio,       e.mFgRatioOfAll,     e.mFgRatioOfValid,
                               e.mFarStrengthRatio, e.mNearStrengthRatio, e.mLongDistanceJump, e.mTotalDepths,
                               e.mValidDepths,     e.mInvalidDepths,    e.mDepthMaxIdx,      e.mDepthMinIdx,
                               e.mObjRangeCheck,   nullptr,             nullptr,             nullptr};
}

}  // namespace bokeh

using bokeh::HistProfile;
using bokeh::HistState;

int CObjectBokeh::AnalyzeDepthHistogram(uchar* raw, int w, int h) {
  // The state is built anew for each call, so it starts from the engine's current members. No
  // wrapper here copies anything back afterwards: whatever a call is to leave in the engine has to
  // reach it through the state itself.
  depthhist::RangeState state = HistState(*this);
  return depthhist::AnalyzeDepthHistogram(HistProfile(), state, raw, w, h);
}

// The raw histogram is ignored; the search sees only the smoothed one. Neither profile nor state
// is passed on, so all results come back through the caller's arrays and counters.
void CObjectBokeh::FindCriticalPeaksAndValleys_V2(int* /*hist*/, int* smooth, int* peaks, int* valleys, int* nPeaks,
                                                  int* nValleys, int* diff, int start, int end) {
  depthhist::FindCriticalPeaksAndValleys_V2(smooth, peaks, valleys, nPeaks, nValleys, diff, start, end);
}

// Same contract as the _V2 form above, with the same arguments forwarded, so a caller can switch
// between the two by name alone.
void CObjectBokeh::FindCriticalPeaksAndValleys(int* /*hist*/, int* smooth, int* peaks, int* valleys, int* nPeaks,
                                               int* nValleys, int* diff, int start, int end) {
  depthhist::FindCriticalPeaksAndValleys(smooth, peaks, valleys, nPeaks, nValleys, diff, start, end);
}

// Leaves the size fraction to depthhist, while the overload below passes the caller's own. The
// state goes in as a temporary, which a non-const reference parameter could not accept.
int CObjectBokeh::checkLongJumpCriteria(int size, int newIdx, int oldIdx, int maxIdx, int minIdx) {
  return depthhist::CheckLongJumpCriteria(HistProfile(), HistState(*this), size, newIdx, oldIdx, maxIdx, minIdx);
}

int CObjectBokeh::checkLongJumpCriteria(int size, int newIdx, int oldIdx, int maxIdx, int minIdx,
                                        float sizeFraction) {
  return depthhist::CheckLongJumpCriteria(HistProfile(), HistState(*this), size, newIdx, oldIdx, maxIdx, minIdx,
                                          sizeFraction);
}

void CObjectBokeh::setLongDistanceJumpFlag() {
  depthhist::RangeState state = HistState(*this);
  depthhist::SetLongDistanceJumpFlag(HistProfile(), state);
}

// Reads the member directly; it is the same mLongDistanceJump that HistState puts into the state.
bool CObjectBokeh::getLongDistanceJumpFlag() { return mLongDistanceJump; }

// The two counts are not forwarded: depthhist gets only the arrays and the bounds maxIdx and
// minIdx, so changing a count has no effect. The foreground index and size come back through the
// references.
void CObjectBokeh::findHistogramMountainFoot(int& fgIdx, int& fgSize, int* hist, int* peaks, int* valleys,
                                             int /*nPeaks*/, int /*nValleys*/, int maxIdx, int minIdx) {
  depthhist::RangeState state = HistState(*this);
  depthhist::FindHistogramMountainFoot(HistProfile(), state, fgIdx, fgSize, hist, peaks, valleys, maxIdx, minIdx);
}

// Works on the caller's histogram and counts alone; without a state it has no way to the engine's
// members.
int CObjectBokeh::CheckNarrowDepthMap(int* hist, int samples, int invalid, int* upperBin, int* lowerBin,
                                      int* flatClass) {
  return depthhist::CheckNarrowDepthMap(HistProfile(), hist, samples, invalid, upperBin, lowerBin, flatClass);
}

// A result of -1 means no threshold to RefineROIbyNoRefocus, which then keeps its lower bound;
// other callers have to test for it before using the value as a bin.
int CObjectBokeh::OtsuAlgorithm_4_OnRawDepth(int* hist, int pixels, int start, int end, int step) {
  return depthhist::OtsuAlgorithm_4_OnRawDepth(hist, pixels, start, end, step);
}

int CObjectBokeh::GetVaidRangeByOtsu(int* hist, int pixels, int start, int end, int* lower, int* upper,
                                    OTSUMODE_t mode) {
  return depthhist::GetVaidRangeByOtsu(hist, pixels, start, end, lower, upper, mode);
}

// The two sizes are ignored, so the extent has to come from the mask's own header.
void CObjectBokeh::FilterMaxContourByCV(IplImage* mask, int /*unused1*/, int /*unused2*/) {
  depthhist::FilterMaxContourByCV(HistProfile(), mask);
}

// Takes no profile, so unlike FilterMaxContourByCV it is given no log text.
void CObjectBokeh::KeepMaxContour(IplImage* mask, int /*unused1*/, int /*unused2*/) {
  depthhist::KeepMaxContour(mask);
}

// Here the width and height are forwarded, unlike in the two contour members above, so they need
// to fit the mask.
void CObjectBokeh::GetMaxComponentXYByCV(IplImage* mask, int* x, int* y, int width, int height) {
  depthhist::GetMaxComponentXYByCV(HistProfile(), mask, x, y, width, height);
}

void CObjectBokeh::GetObjectRangeByRawDepthMap(uchar* raw, int x, int y, int w, int h, int* avg, int* max, int* min,
                                               int* var, int* mask) {
  depthhist::RangeState state = HistState(*this);
  depthhist::GetObjectRangeByRawDepthMap(HistProfile(), state, raw, x, y, w, h, avg, max, min, var, mask);
}

std::vector<Rect_Region_Info> CObjectBokeh::GetROINeighborRegions(const Rect_Region_Info& region) {
  return depthhist::GetROINeighborRegions(region);
}

// `region` is passed on by non-const reference, so a caller that needs the original rectangle
// should keep a copy.
int CObjectBokeh::GetObjectRangeBySquareROI(uchar* raw, Rect_Region_Info& region) {
  depthhist::RangeState state = HistState(*this);
  return depthhist::GetObjectRangeBySquareROI(HistProfile(), state, raw, region);
}

// Needs the state but no profile: the mask and the hill bounds it is given are those the engine
// holds at the time of the call.
void CObjectBokeh::GetDepthRangeByObjDetection(int x, int y, int& max, int& min, int& mask) {
  depthhist::RangeState state = HistState(*this);
  depthhist::GetDepthRangeByObjDetection(state, x, y, max, min, mask);
}

int CObjectBokeh::CheckInputXYonMask(int x, int y) { return depthhist::CheckInputXYonMask(HistState(*this), x, y); }

void CObjectBokeh::RefineROIbyNoRefocus(uchar* raw, int w, int h, int& x, int& y, int nIter) {
  depthhist::RefineROIbyNoRefocus(HistProfile(), raw, w, h, x, y, nIter);
}
