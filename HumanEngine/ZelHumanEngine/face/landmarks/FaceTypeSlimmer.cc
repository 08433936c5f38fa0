// Face type (does skin continue beyond the jaw line, voted over 12 frames) and
// the cheek slimmer ratio handed to the GPU library.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "face/landmarks/CFaceProcess.h"
#include "face/landmarks/LandmarkGeometry.h"
#include "face/records/LandmarkRoles.h"

namespace {

// The ring length and the quorum together mean a switch of type takes time: after twelve votes for
// type 1, ten frames in a row voting 2 are needed before the face type changes.
constexpr int kFaceTypeVotes = 12;
// Votes one type needs among the last twelve to become the face type.
constexpr int kFaceTypeQuorum = 10;
// Frames of the by-angle fades.
constexpr int kAngleFadeFrames = 8;
// Fade-out frame at which the slimmer ratio has reached 0.
constexpr int kFadeOutDone = 48;

}  // namespace

// The coordinates must arrive already halved; the caller shifts them right by one, so a jaw point
// at (301, 200) is tested as (150, 100).
bool CFaceProcess::type_estimation_helper(int halfX, int halfY, float confidence) {
  return PixelInSkinZone(fpf_point{halfX, halfY, confidence}, false);
}

// Each valid face casts one vote, 1 by default and 2 when the chin is far enough down and neither
// side shows skin beyond the jaw. The face type is overwritten only when a type reaches the
// quorum; otherwise the value already in the record stands. An invalid face returns before voting,
// so it does not advance the history.
void CFaceProcess::FaceTypeEstimation(FACE_INFO_t* face) {
  if (face == nullptr || !m_cFaceUtil.ValidFaceInfo(*face)) return;
  int type = 1;
  // The zero test guards the division. A chin distance of 90 against a cheek distance of 100 gives
  // 0.9 and goes on to the skin test; 80 against 100 stays type 1 without looking at any pixel.
  if (face->cheekDistance != 0 &&
      static_cast<float>(face->chinDistance) / static_cast<float>(face->cheekDistance) > 0.85f) {
    const fpf_point& chin = face->chin;
    bool skinBeyondJaw = false;
    for (const fpf_point* cheek : {&face->leftCheek, &face->rightCheek}) {
      // The jaw line runs from the cheek point to the chin; its two
      // perpendicular points at a fifth of its length from the middle are
      // compared and the one away from the philtrum lies just outside the jaw.
      const int64_t dx = static_cast<int64_t>(cheek->x) - chin.x;
      const int64_t dy = static_cast<int64_t>(cheek->y) - chin.y;
      const float angle = std::atan2(static_cast<float>(dy), static_cast<float>(dx)) * 57.29578f;
      const bool vertical = dy == 0;
      // The perpendicular's slope is in radians while the angle above is in degrees. A level jaw
      // line has no finite perpendicular slope, so the flag carries that case and the division by
      // zero is skipped.
      const float perpSlope =
          vertical ? 0.0f
                   : static_cast<float>(std::atan(-static_cast<double>(dx) / static_cast<double>(dy)));
      const fpf_point middle = landmark::MidpointShifted(*cheek, chin);
      const int offset = static_cast<int>(0.2 * CFaceUtil::GetDistance(*cheek, chin));
      const fpf_point toward =
          m_cFaceUtil.GetPtOnPhiltrumLine(face, 2, offset, angle, perpSlope, vertical, middle);
      const fpf_point away =
          m_cFaceUtil.GetPtOnPhiltrumLine(face, 1, offset, angle, perpSlope, vertical, middle);
      // Which side faces outward depends on the cheek, so both points are built and the one
      // farther from the philtrum is used; on a tie it is the side 1 point.
      const fpf_point& outside = CFaceUtil::GetDistance(toward, face->philtrum) >
                                         CFaceUtil::GetDistance(away, face->philtrum)
                                     ? toward
                                     : away;
      if (type_estimation_helper(outside.x >> 1, outside.y >> 1, outside.confidence)) {
        skinBeyondJaw = true;
      }
    }
    // Skin on one side is enough to keep type 1, so a single covered cheek does not flip the vote.
    if (!skinBeyondJaw) type = 2;
  }

  // The newest vote replaces the oldest, and the modulo keeps the index within 0 to 11.
  m_anFaceTypeHistory[m_nFaceTypeIndex] = type;
  m_nFaceTypeIndex = (m_nFaceTypeIndex + 1) % kFaceTypeVotes;
  int votes[3] = {0, 0, 0};
  for (int cast : m_anFaceTypeHistory) {
    // The range test keeps an unexpected history entry from indexing outside the three counters.
    if (cast >= 0 && cast <= 2) ++votes[cast];
  }
  // With twelve votes and a quorum of ten at most one type can qualify, so the order of this loop
  // does not matter.
  for (int t = 0; t <= 2; ++t) {
    if (votes[t] >= kFaceTypeQuorum) {
      face->faceType = t;
      return;
    }
  }
}

// The ratio is the mean of a pitch term and a symmetry term. Both come from members that the
// stability gate fills, CheckPitchCondition and CheckUnStableCondition, so the gate has to run
// first for the values to belong to this face.
void CFaceProcess::AdjustCheekSlimmerRatio(FACE_INFO_t* face) {
  if (face == nullptr) return;
  if (!m_cFaceUtil.ValidFaceInfo(*face) || m_bNoFace ||
      (m_nFadeOutFrame == kFadeOutDone && !m_bFadeIn)) {
    face->slimmerRatio = 0.0f;
    m_fSlimmerRatio = 0.0f;
    return;
  }
  const fpf_point* lm = face->landmarks;
  const fpf_point& nose = lm[landmark::kNoseBottom];
  const fpf_point brows = landmark::MidpointHalved(lm[landmark::kLeftBrowInner], lm[landmark::kRightBrowInner]);
  const int toBrows = CFaceUtil::GetDistance(nose, brows);
  const int toChin = CFaceUtil::GetDistance(nose, lm[landmark::kChin]);
  // Coinciding points give no pitch reading, and the ratio already in the record is left as it
  // was.
  if (toBrows == 0 || toChin == 0) return;

  // With the nose nearer the chin than the brows the lower pitch ratio
  // decides, otherwise the upper one.
  const bool lowerHalf = toBrows > toChin;
  const float p = lowerHalf ? m_fPitchRatioLower : m_fPitchRatioUpper;
  const float offset = lowerHalf ? 0.12f : 0.07f;
  const float range = lowerHalf ? 0.28f : 0.43f;
  // The offsets match the pitch limits of CheckPitchCondition, so a face just at the limit gets a
  // pitch term of 0.5. The term reaches 1.0 at 0.40 for the lower ratio and 0.50 for the upper
  // one, and is not clamped beyond that.
  const float quotient = (p - offset) / range;
  const float pitchTerm = static_cast<float>(0.5 + quotient * 0.5);
  // Symmetry 0.6 maps to 0.7 and 1.0 to 1.0. With symmetry 0.8 (term 0.85) and a lower pitch ratio
  // of 0.26 (term 0.75) the result is 0.80.
  const float symmetryTerm = static_cast<float>(0.7 + ((m_fCheekSymmetry - 0.6) / 0.4) * 0.3);
  face->slimmerRatio = (symmetryTerm + pitchTerm) * 0.5f;
}

// This scales the ratio already in the record, so that ratio must be set beforehand. Two counters,
// of which the active fade resets the other, ramp it up or down over successive calls.
void CFaceProcess::AdjustCheekSlimmerRatioByAngle(FACE_INFO_t* face) {
  if (face == nullptr || !m_cFaceUtil.ValidFaceInfo(*face)) return;
  const auto fadeOut = [this, face]() {
    if (m_nAngleFadeOutFrame > kAngleFadeFrames - 1) {
      face->slimmerRatio = 0.0f;
    } else {
      // Successive calls multiply by 7/8, 6/8 and so on down to 0 on the eighth; after that the
      // branch above holds the ratio at 0.
      face->slimmerRatio *= static_cast<float>(kAngleFadeFrames - 1 - m_nAngleFadeOutFrame) /
                            kAngleFadeFrames;
      ++m_nAngleFadeOutFrame;
    }
  };
  const int toLeft = CFaceUtil::GetDistance(face->philtrum, face->leftCheek);
  const int toRight = CFaceUtil::GetDistance(face->philtrum, face->rightCheek);
  if (toLeft == 0 || toRight == 0) {
    face->slimmerRatio = 0.0f;
    m_nAngleFadeInFrame = 0;
    // The ratio is already 0 here, so this call only moves the fade-out counter on.
    fadeOut();
    return;
  }
  const float symmetry =
      static_cast<float>(std::min(toLeft, toRight)) / static_cast<float>(std::max(toLeft, toRight));
  face->slimmerRatio *= symmetry;
  const fpf_rect& r = face->faceRect;
  const fpf_point topLeft{r.x, r.y, 0.0f};
  const fpf_point bottomRight{r.x + r.width, r.y + r.height, 0.0f};
  const bool inside = (CFaceUtil::IsPointInRect(topLeft, m_stInnerRect) ||
                       CFaceUtil::IsPointInRect(bottomRight, m_stInnerRect)) &&
                      CFaceUtil::IsPointInRect(topLeft, m_stOuterRect) &&
                      CFaceUtil::IsPointInRect(bottomRight, m_stOuterRect);
  // The call is made for the two ratio members it refreshes; its verdict takes no part in the test
  // below.
  CheckPitchCondition(face, m_fPitchRatioUpper, m_fPitchRatioLower);
  if (symmetry > 0.6f && inside) {
    m_nAngleFadeOutFrame = 0;
    if (m_nAngleFadeInFrame <= kAngleFadeFrames - 1) {
      // The first good frame multiplies by 0, the next by 1/8, and from the ninth on the ratio
      // passes unscaled.
      face->slimmerRatio *= static_cast<float>(m_nAngleFadeInFrame) / kAngleFadeFrames;
      ++m_nAngleFadeInFrame;
    }
    return;
  }
  m_nAngleFadeInFrame = 0;
  fadeOut();
}
