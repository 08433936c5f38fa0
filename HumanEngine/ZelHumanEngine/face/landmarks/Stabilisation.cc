// Frame-to-frame steadying of the refined face: the motion test, the
// hysteresis stabilisers of the philtrum, cheek and chin distances and roll
// angle, and the sensitivity tiers behind their frame counts.
#include <algorithm>

#include "face/landmarks/CFaceProcess.h"
#include "face/landmarks/LandmarkGeometry.h"

namespace {

// The chin distance shrinks only after more than this many frames, whatever
// the sensitivity tier.
constexpr int kChinShrinkFrames = 31;
// Stable value of the roll stabiliser when it has none.
constexpr int kNoRoll = -1000;

// Whether roll r lies in the ±1 degree window around the stable roll a; the
// window wraps across ±180.
bool RollWithinWindow(int a, int r) {
  const int lo = a - 1 < -179 ? a + 359 : a - 1;
  const int hi = a + 1 > 179 ? a - 359 : a + 1;
  if (lo > hi) return r >= lo || r <= hi;
  return lo <= r && r <= hi;
}

// Hysteresis of a distance d against its stable value s with margin m: a
// larger distance is taken (plus m) after more than `growFrames` frames; one
// more than m smaller is approached five sixths of the way after more than
// `shrinkFrames` frames.
void StabilizeDistance(int d, int m, int growFrames, int shrinkFrames, int* stable,
                       int* shrinkCounter, int* growCounter) {
  if (*stable < 1) {
    *stable = d + m;
    *shrinkCounter = 0;
    *growCounter = 0;
  } else if (*stable < d) {
    *shrinkCounter = 0;
    if (++*growCounter > growFrames) {
      *stable = d + m;
      *growCounter = 0;
    }
  } else if (d < *stable - m) {
    *growCounter = 0;
    if (++*shrinkCounter > shrinkFrames) {
      *stable = m + (*stable + 5 * d) / 6;
      *shrinkCounter = 0;
    }
  }
}

// The carried-over distance of a frame that did not move: growth is taken at
// once, a shrink beyond the margin goes a third of the way.
void FollowCarriedDistance(int d, int m, int* stable) {
  if (*stable < d) {
    *stable = d + m;
  } else if (d < *stable - m) {
    *stable = (*stable + 2 * d) / 3 + m;
  }
}

}  // namespace

void CFaceProcess::DetectAndStableLandmark(FACE_INFO_t* out) {
  FACE_INFO_t& cur = m_stCurFace;
  FACE_INFO_t& prev = m_stPrevFace;
  const bool moved = m_cFaceUtil.CheckFacePositionChanged(cur, prev) ||
                     (m_cFaceUtil.CheckEyePairPositionChanged(cur, prev) &&
                      m_cFaceUtil.CheckMouthPairPositionChanged(cur, prev));
  if (moved) {
    AdjustStableSensitiveTradeOff();
    m_cFaceUtil.FaceDistanceEstimation(&cur);
    MouthDetection(&cur);
    PhiltrumDetection(&cur);
    StabilizePhiltrumPosition(&cur);
    if (m_cFaceUtil.ValidFaceInfo(cur)) {
      DetectCheekPoints(&cur);
      DetectChinPoint(&cur);
    }
    StabilizeCheekDistance(&cur);
    StabilizeChinDistance(&cur);
    StabilizeRollAngle(&cur);
  } else {
    CarryOverPreviousFace();
  }

  if (out != nullptr && m_cFaceUtil.ValidFaceInfo(cur) && m_cFaceUtil.CheckLandmarkInImage(cur) &&
      CheckUnStableCondition(&prev, &cur) == 0) {
    FaceTypeEstimation(&cur);
    *out = cur;
    out->philtrum = m_stStablePhiltrum;
    out->cheekDistance = m_nStableCheekDistance;
    out->chinDistance = m_nStableChinDistance;
    out->rollAngle = m_nStableRollAngle;
  }
  prev = cur;
}

// A face that did not move keeps last frame's landmarks (its own eyes aside);
// the counters are preset so that the next moving frame acts at once.
void CFaceProcess::CarryOverPreviousFace() {
  const fpf_point leftEye = m_stCurFace.leftEye;
  const fpf_point rightEye = m_stCurFace.rightEye;
  m_stCurFace = m_stPrevFace;
  m_stCurFace.leftEye = leftEye;
  m_stCurFace.rightEye = rightEye;

  m_nCheekShrinkCounter = m_nCheekShrinkFrames;
  m_nCheekGrowCounter = m_nGrowFrames;
  m_nChinGrowCounter = m_nGrowFrames;
  m_nChinShrinkCounter = kChinShrinkFrames + 1;
  m_nPhiltrumCounter = m_nPhiltrumJumpFrames;
  m_nRollCounter = m_nRollChangeFrames;

  FollowCarriedDistance(m_stCurFace.cheekDistance, m_nStableMargin, &m_nStableCheekDistance);
  // A chin search that found nothing leaves a negative distance: no chin.
  if (m_stCurFace.chinDistance >= 0) {
    FollowCarriedDistance(m_stCurFace.chinDistance, m_nStableMargin, &m_nStableChinDistance);
  }
  if (!RollWithinWindow(m_nStableRollAngle, m_stCurFace.rollAngle)) {
    m_nStableRollAngle = m_stCurFace.rollAngle;
  }
  // After a tracking reset a face found again where it was lost never counts
  // as moved; without these seeds it would be reported with no philtrum and
  // no roll for as long as it holds still.
  if (m_stStablePhiltrum.x < 1) m_stStablePhiltrum = m_stCurFace.philtrum;
  if (m_nStableRollAngle == kNoRoll) m_nStableRollAngle = m_stCurFace.rollAngle;
}

void CFaceProcess::StabilizePhiltrumPosition(FACE_INFO_t* face) {
  if (face == nullptr) return;
  if (!m_cFaceUtil.ValidFaceInfo(*face)) {
    m_stStablePhiltrum.x = -1;
    m_stStablePhiltrum.y = -1;
    m_nPhiltrumCounter = 0;
    return;
  }
  if (m_stStablePhiltrum.x < 1) {
    m_stStablePhiltrum = face->philtrum;
    m_nPhiltrumCounter = 0;
  } else {
    // A box of 2r around the stable point, its left and top edges clamped to
    // the frame and its size measured from those clamped edges.
    const int r = face->faceRect.width / 40;
    const int x0 = std::max(m_stStablePhiltrum.x - r, 0);
    const int y0 = std::max(m_stStablePhiltrum.y - r, 0);
    const int x1 = std::min(x0 + 2 * r, m_nWidth - 1);
    const int y1 = std::min(y0 + 2 * r, m_nHeight - 1);
    fpf_rect box{x0, y0, x1 - x0, y1 - y0, 0.0f};
    if (CFaceUtil::IsPointInRect(face->philtrum, box)) {
      m_nPhiltrumCounter = 0;
    } else if (++m_nPhiltrumCounter >= m_nPhiltrumJumpFrames) {
      m_stStablePhiltrum = face->philtrum;
      m_nPhiltrumCounter = 0;
    }
  }
  face->philtrum = m_stStablePhiltrum;
}

void CFaceProcess::StabilizeCheekDistance(FACE_INFO_t* face) {
  if (face == nullptr) return;
  if (!m_cFaceUtil.ValidFaceInfo(*face)) {
    m_nStableCheekDistance = -1;
    m_nCheekShrinkCounter = 0;
    m_nCheekGrowCounter = 0;
    return;
  }
  StabilizeDistance(face->cheekDistance, m_nStableMargin, m_nGrowFrames, m_nCheekShrinkFrames,
                    &m_nStableCheekDistance, &m_nCheekShrinkCounter, &m_nCheekGrowCounter);
}

void CFaceProcess::StabilizeChinDistance(FACE_INFO_t* face) {
  if (face == nullptr) return;
  if (!m_cFaceUtil.ValidFaceInfo(*face)) {
    m_nStableChinDistance = -1;
    m_nChinShrinkCounter = 0;
    m_nChinGrowCounter = 0;
    return;
  }
  // A chin search that found nothing leaves a negative distance: no chin this
  // frame, so the stable value is kept.
  if (face->chinDistance < 0) return;
  StabilizeDistance(face->chinDistance, m_nStableMargin, m_nGrowFrames, kChinShrinkFrames,
                    &m_nStableChinDistance, &m_nChinShrinkCounter, &m_nChinGrowCounter);
}

void CFaceProcess::StabilizeRollAngle(FACE_INFO_t* face) {
  if (face == nullptr) return;
  if (!m_cFaceUtil.ValidFaceInfo(*face)) {
    m_nStableRollAngle = kNoRoll;
    m_nRollCounter = 0;
    return;
  }
  if (m_nStableRollAngle == kNoRoll) {
    m_nStableRollAngle = face->rollAngle;
    m_nRollCounter = 0;
  } else if (RollWithinWindow(m_nStableRollAngle, face->rollAngle)) {
    m_nRollCounter = 0;
  } else if (++m_nRollCounter > m_nRollChangeFrames) {
    m_nStableRollAngle = face->rollAngle;
    m_nRollCounter = 0;
  }
}

void CFaceProcess::AdjustStableSensitiveTradeOff() {
  if (!m_cFaceUtil.ValidFaceInfo(m_stCurFace) || !m_cFaceUtil.ValidFaceInfo(m_stPrevFace)) return;
  const int e = CFaceUtil::GetDistance(m_stCurFace.leftEye, m_stCurFace.rightEye);
  const int s = CFaceUtil::GetDistance(m_stCurFace.leftEye, m_stPrevFace.leftEye) +
                CFaceUtil::GetDistance(m_stCurFace.rightEye, m_stPrevFace.rightEye);
  if (s < 64 * e) {
    SetParameterToControlStableSensitive(0.5f);
  } else if (s < 192 * e) {
    SetParameterToControlStableSensitive(0.25f);
  } else {
    SetParameterToControlStableSensitive(0.125f);
  }
}

void CFaceProcess::SetParameterToControlStableSensitive(float sensitivity) {
  m_fStableSensitivity = sensitivity;
  m_nPhiltrumJumpFrames = static_cast<int>(2.0f * sensitivity);
  m_nCheekShrinkFrames = static_cast<int>(32.0f * sensitivity);
  m_nRollChangeFrames = static_cast<int>(8.0f * sensitivity);
  m_nGrowFrames = static_cast<int>(16.0f * sensitivity);
}
