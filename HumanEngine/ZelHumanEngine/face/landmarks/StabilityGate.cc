// The stability gate: a face passes only when it lies well inside the frame,
// is not pitched, not turned and not jumping in size. Its answers drive the
// fades of the cheek slimmer ratio.
#include <algorithm>
#include <cstdint>

#include "face/landmarks/CFaceProcess.h"
#include "face/landmarks/LandmarkGeometry.h"
#include "face/records/LandmarkRoles.h"

namespace {

// Stable gate passes a newly acquired face needs before the slimmer fades in.
constexpr int kProvingFrames = 8;

// Widening one factor first makes the product 64-bit, so large rectangles do not overflow.
int64_t RectArea(const fpf_rect& r) { return static_cast<int64_t>(r.width) * r.height; }

// Smaller over larger rectangle area, in single precision.
float AreaRatio(const FACE_INFO_t& a, const FACE_INFO_t& b) {
  const int64_t areaA = RectArea(a.faceRect);
  const int64_t areaB = RectArea(b.faceRect);
  const int64_t larger = std::max(areaA, areaB);
  // Avoids dividing by zero, and the 0 returned falls below the 0.8 limit, so empty rectangles
  // count as a size jump.
  if (larger <= 0) return 0.0f;
  return static_cast<float>(std::min(areaA, areaB)) / static_cast<float>(larger);
}

}  // namespace

// Returns true for a pitched face and hands back the two ratios that the slimmer code uses. False
// also covers an invalid face or a zero span, and the lower ratio is written only once both spans
// are known to be non-zero.
bool CFaceProcess::CheckPitchCondition(FACE_INFO_t* face, float& upper, float& lower) {
  upper = 0.0f;
  if (face == nullptr || !m_cFaceUtil.ValidFaceInfo(*face)) return false;
  const fpf_point* lm = face->landmarks;
  const int sideSpan = CFaceUtil::GetDistance(lm[landmark::kLeftFaceSide], lm[landmark::kRightFaceSide]);
  if (sideSpan == 0) return false;
  upper = static_cast<float>(CFaceUtil::GetDistance(
              lm[landmark::kFaceCentre],
              landmark::MidpointHalved(lm[landmark::kLeftFaceSide], lm[landmark::kRightFaceSide]))) /
          static_cast<float>(sideSpan);
  const int jawSpan = CFaceUtil::GetDistance(lm[landmark::kLeftJaw], lm[landmark::kRightJaw]);
  if (jawSpan == 0) return false;
  lower = static_cast<float>(CFaceUtil::GetDistance(
              face->philtrum,
              landmark::MidpointHalved(lm[landmark::kLeftJaw], lm[landmark::kRightJaw]))) /
          static_cast<float>(jawSpan);
  // Either ratio alone is enough. With a side span of 200, a centre 10 from the middle gives 0.05
  // and counts as pitched, while 20 gives 0.1 and does not.
  return lower < 0.12f || upper < 0.07f;
}

bool CFaceProcess::CheckFaceAreaOverlapCondition(FACE_INFO_t* a, FACE_INFO_t* b) {
  if (a == nullptr || b == nullptr || !m_cFaceUtil.ValidFaceInfo(*a) ||
      !m_cFaceUtil.ValidFaceInfo(*b)) {
    return false;
  }
  // Only sizes are compared, not positions: areas of 7000 and 10000 give 0.7 and return true
  // wherever the rectangles lie.
  return AreaRatio(*a, *b) < 0.8f;
}

// Returns 1 while the face is unstable or still proving itself and 0 when it passes. An invalid
// face also gives 0 and leaves the fade state untouched, so callers need their own validity check.
int CFaceProcess::CheckUnStableCondition(FACE_INFO_t* prev, FACE_INFO_t* cur) {
  if (cur == nullptr || !m_cFaceUtil.ValidFaceInfo(*cur)) return 0;
  const fpf_rect& r = cur->faceRect;
  const fpf_point topLeft{r.x, r.y, 0.0f};
  const fpf_point bottomRight{r.x + r.width, r.y + r.height, 0.0f};

  // The pitch test comes last in the chain, so the ratio members are refreshed only for a face
  // whose rectangle passed the frame tests.
  bool unstable =
      (!CFaceUtil::IsPointInRect(topLeft, m_stInnerRect) &&
       !CFaceUtil::IsPointInRect(bottomRight, m_stInnerRect)) ||
      !CFaceUtil::IsPointInRect(topLeft, m_stOuterRect) ||
      !CFaceUtil::IsPointInRect(bottomRight, m_stOuterRect) ||
      CheckPitchCondition(cur, m_fPitchRatioUpper, m_fPitchRatioLower);
  if (!unstable) {
    const int toLeft = CFaceUtil::GetDistance(cur->philtrum, cur->leftCheek);
    const int toRight = CFaceUtil::GetDistance(cur->philtrum, cur->rightCheek);
    if (toLeft == 0 || toRight == 0) {
      m_fCheekSymmetry = 0.0f;
      unstable = true;
    } else {
      m_fCheekSymmetry = static_cast<float>(std::min(toLeft, toRight)) /
                         static_cast<float>(std::max(toLeft, toRight));
      // Cheek distances of 50 and 100 give 0.5 and fail; 70 and 100 pass.
      unstable = m_fCheekSymmetry <= 0.6f;
    }
  }
  // Without a valid previous face there is no size to compare, so this test is skipped.
  if (!unstable && prev != nullptr && m_cFaceUtil.ValidFaceInfo(*prev)) {
    unstable = AreaRatio(*prev, *cur) < 0.8f;
  }

  if (unstable) {
    // Returning before the reset keeps the passes collected so far, so the proving passes need not
    // be consecutive.
    if (m_bNoFace) return 1;
    m_nStableFrames = 0;
    // The counter restarts only when the fade-out begins, so a run of unstable frames continues
    // one fade.
    if (!m_bFadeOut) {
      m_nFadeOutFrame = 0;
      m_bFadeOut = true;
    }
    m_bFadeIn = false;
    return 1;
  }

  if (m_bNoFace) {
    // A newly acquired face proves itself over eight stable passes first.
    if (m_nStableFrames < kProvingFrames) {
      // The first eight stable passes still return 1; the ninth gets through.
      ++m_nStableFrames;
      m_bFadeIn = false;
      m_bFadeOut = false;
      return 1;
    }
    m_bNoFace = false;
    if (!m_bFadeIn) {
      m_nFadeInFrame = 0;
      m_bFadeIn = true;
    }
    m_bFadeOut = false;
    return 0;
  }
  // A face that was only briefly unstable skips the proving passes and starts its fade-in from
  // frame 0 at once.
  if (m_bFadeOut) {
    m_bFadeOut = false;
    m_bFadeIn = true;
    m_nFadeInFrame = 0;
  }
  return 0;
}
