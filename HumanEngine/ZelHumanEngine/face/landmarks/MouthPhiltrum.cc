// Jump repair of the eyes and mouth corners, the lip points and the philtrum.
#include <algorithm>
#include <climits>

#include "face/landmarks/CFaceProcess.h"
#include "face/landmarks/EdgeSearch.h"
#include "face/landmarks/LandmarkGeometry.h"
#include "face/records/LandmarkRoles.h"

// Compares the four points with the previous frame and puts back those that jumped alone. Both
// records must be valid, since the previous one supplies the tolerances as well as the replacement
// points.
void CFaceProcess::RefineEyeAndMouth(FACE_INFO_t* face) {
  if (face == nullptr || !m_cFaceUtil.ValidFaceInfo(*face) ||
      !m_cFaceUtil.ValidFaceInfo(m_stPrevFace)) {
    return;
  }
  const FACE_INFO_t& prev = m_stPrevFace;
  // Both the eye line and the mouth line must have kept their direction to skip the repair; one
  // tilted line is enough to go on.
  if (CFaceUtil::CheckLineParallel(prev.leftEye, prev.rightEye, face->leftEye, face->rightEye, 7) &&
      CFaceUtil::CheckLineParallel(prev.leftMouth, prev.rightMouth, face->leftMouth,
                                   face->rightMouth, 7)) {
    return;
  }
  // A thirtieth of the previous spacing, by integer division: eyes 90 apart allow 3, and anything
  // under 30 allows 0.
  const int eyeTolerance = CFaceUtil::GetDistance(prev.leftEye, prev.rightEye) / 30;
  const int mouthTolerance = CFaceUtil::GetDistance(prev.leftMouth, prev.rightMouth) / 30;
  struct Tracked {
    fpf_point* point;
    const fpf_point* previous;
    int tolerance;
    bool unchanged;
  } tracked[] = {
      {&face->leftEye, &prev.leftEye, eyeTolerance, false},
      {&face->rightEye, &prev.rightEye, eyeTolerance, false},
      {&face->leftMouth, &prev.leftMouth, mouthTolerance, false},
      {&face->rightMouth, &prev.rightMouth, mouthTolerance, false},
  };
  int unchanged = 0;
  // All four points are judged before any is overwritten, because the decision needs the total.
  for (Tracked& t : tracked) {
    t.unchanged = !m_cFaceUtil.CheckPointPositionChanged(*t.previous, *t.point, t.tolerance);
    if (t.unchanged) ++unchanged;
  }
  // One or two points that jumped while the others held are detector noise;
  // when all or most moved, the face itself moved.
  if (unchanged != 2 && unchanged != 3) return;
  // The whole point is restored, confidence included. With 0, 1 or 4 points unchanged this is not
  // reached and the new positions stay.
  for (Tracked& t : tracked) {
    if (!t.unchanged) *t.point = *t.previous;
  }
}

// Takes the lip points from the landmarks when both are valid, and otherwise searches the image
// outward from the middle of the mouth, side 2 for the upper lip and side 1 for the lower. The
// early returns below leave the lip fields as they were.
void CFaceProcess::MouthDetection(FACE_INFO_t* face) {
  if (face == nullptr) return;
  const fpf_point& upper = face->landmarks[landmark::kUpperLip];
  const fpf_point& lower = face->landmarks[landmark::kLowerLip];
  if (m_cFaceUtil.ValidPoint(upper) && m_cFaceUtil.ValidPoint(lower)) {
    face->upperLip = upper;
    face->lowerLip = lower;
    return;
  }
  if (m_pImage == nullptr || !m_cFaceUtil.ValidFaceInfo(*face) ||
      !m_cFaceUtil.CheckMouthConfidence(face)) {
    return;
  }

  const landmark::EyeLine line = landmark::EyeLineOf(face->leftEye, face->rightEye);
  const fpf_point mouth = landmark::MidpointHalved(face->leftMouth, face->rightMouth);
  const int reach = CFaceUtil::GetDistance(face->leftMouth, face->rightMouth) / 4;
  // Starting away from the middle skips the mouth opening's nearest pixels. A mouth 80 wide gives
  // reach 20 and start 10; one 32 wide gives 8 and 4. The start never exceeds the reach, so at
  // least one point is scored.
  const int start = reach <= 10 ? reach >> 1 : 10;
  const fpf_rect searchRect = landmark::EdgeSearchRect(m_nWidth, m_nHeight);
  const unsigned char* luma = m_pImage;
  const auto pointOnSide = [this, face, &line, &mouth](int side) {
    // The side is captured by value because the returned lambda outlives this call's parameter;
    // the line and the mouth point live until the method ends.
    return [this, face, &line, &mouth, side](int t) {
      return m_cFaceUtil.GetPtOnPhiltrumLine(face, side, t, line.angle, line.perpSlope,
                                             line.perpVertical, mouth);
    };
  };

  landmark::EdgeCandidates<int> upperCandidates(INT_MIN);
  // Skipping repeats keeps one rounded position from taking several of the five slots.
  upperCandidates.Search(start, reach, true, pointOnSide(2), [&](const fpf_point& p) {
    return m_cFaceUtil.GetPointEdgeScore(luma, p, searchRect, line.angle, landmark::kPrewittEdge);
  });
  // When no candidate qualifies the lip becomes the unset point (-1, -1), not its former value.
  face->upperLip = landmark::SelectFarthestStrongCandidate(upperCandidates, mouth).point;

  landmark::EdgeCandidates<int> lowerCandidates(INT_MIN);
  lowerCandidates.Search(start, reach, false, pointOnSide(1), [&](const fpf_point& p) {
    return landmark::ThreePointEdgeScore(m_cFaceUtil, luma, p, searchRect, line);
  });
  face->lowerLip = landmark::SelectFarthestStrongCandidate(lowerCandidates, mouth).point;

  // PhiltrumDetection reads the upper lip from the landmarks first, so the results have to be
  // stored there before it runs.
  face->landmarks[landmark::kUpperLip] = face->upperLip;
  face->landmarks[landmark::kLowerLip] = face->lowerLip;
}

// Places the philtrum from the best source at hand: midway between nose and upper lip, a step from
// the upper lip, or a step from the eyes when the mouth is not usable. It must follow
// MouthDetection, whose upper lip two of these paths use.
void CFaceProcess::PhiltrumDetection(FACE_INFO_t* face) {
  if (face == nullptr) return;
  if (!m_cFaceUtil.ValidFaceInfo(*face)) {
    face->philtrum.x = -1;
    face->philtrum.y = -1;
    face->rollAngle = 0;
    return;
  }
  const landmark::EyeLine line = landmark::EyeLineOf(face->leftEye, face->rightEye);
  // The cast truncates toward zero, so 7.9 becomes 7 and -7.9 becomes -7.
  face->rollAngle = static_cast<int>(line.angle);

  if (!m_cFaceUtil.CheckMouthConfidence(face)) {
    // No usable mouth: the philtrum sits a fixed share of the eye distance
    // below the eyes, a little lower on nearer faces.
    const double share = face->distanceClass == 2 ? 0.84 : face->distanceClass == 3 ? 0.87 : 0.8;
    // For eyes 100 apart the step is about 84 in distance class 2, 87 in class 3 and 80 otherwise.
    const int t = static_cast<int>(CFaceUtil::GetDistance(face->leftEye, face->rightEye) * share);
    face->philtrum =
        m_cFaceUtil.GetPtOnPhiltrumLine(face, 1, t, line.angle, line.perpSlope, line.perpVertical,
                                        landmark::MidpointHalved(face->leftEye, face->rightEye));
  } else {
    const fpf_point& nose = face->landmarks[landmark::kNoseBottom];
    const fpf_point& lip = face->landmarks[landmark::kUpperLip];
    if (m_cFaceUtil.ValidPoint(nose) && m_cFaceUtil.ValidPoint(lip)) {
      face->philtrum.x = (nose.x + lip.x) >> 1;
      face->philtrum.y = (nose.y + lip.y) >> 1;
    } else {
      const fpf_point mouth = landmark::MidpointHalved(face->leftMouth, face->rightMouth);
      // The quarter of the mouth width caps the step when the upper lip lies far from the mouth. A
      // lip 21 away gives 12, which a mouth 80 wide allows (20) but one 40 wide cuts to 10.
      const int t = std::min(4 * CFaceUtil::GetDistance(mouth, face->upperLip) / 7,
                             CFaceUtil::GetDistance(face->leftMouth, face->rightMouth) >> 2);
      face->philtrum = m_cFaceUtil.GetPtOnPhiltrumLine(face, 2, t, line.angle, line.perpSlope,
                                                       line.perpVertical, face->upperLip);
    }
  }
  // The landmarks keep this raw position; StabilizePhiltrumPosition later replaces only the
  // philtrum field.
  face->landmarks[landmark::kPhiltrum] = face->philtrum;
}
