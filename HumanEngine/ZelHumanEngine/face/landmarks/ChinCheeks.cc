// The chin point (edge searches below the lower lip or the philtrum) and the
// cheek points (a skin walk along the eye line).
//
// Skin is judged on the half-resolution grid of the NV21 chroma plane: grid
// point (x, y) has V at byte imageSize + y × width + 2x, U right after it, and
// the luma of the full-resolution pixel (2x, 2y).
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "face/landmarks/CFaceProcess.h"
#include "face/landmarks/EdgeSearch.h"
#include "face/landmarks/LandmarkGeometry.h"
#include "face/records/LandmarkRoles.h"

namespace {

// Both ranges are inclusive and both must hold. A neutral grey pixel with V 128 and U 128 fails on
// each side, so colourless areas do not count as skin.
bool SkinChroma(int v, int u) { return v >= 133 && v <= 173 && u >= 77 && u <= 127; }

// Luma tolerance around the mean skin luma once the cheek walk has one.
constexpr int kSkinLumaBand = 14;
// Non-skin samples a cheek walk side tolerates before it stops.
constexpr int kCheekMissBudget = 3;

}  // namespace

// A chin landmark that is already valid wins and no image search is done. Otherwise the mouth
// confidence decides whether the search starts at the lower lip or at the philtrum. The distance
// is measured from the philtrum, so face->philtrum must be set before this call.
void CFaceProcess::DetectChinPoint(FACE_INFO_t* face) {
  if (face == nullptr) return;
  const fpf_point& chin = face->landmarks[landmark::kChin];
  if (m_cFaceUtil.ValidPoint(chin)) {
    face->chin = chin;
    face->chinDistance = CFaceUtil::GetDistance(face->philtrum, face->chin);
    return;
  }
  // Both searches build their line from the eyes and the philtrum. When the record does not pass,
  // the chin fields keep the values they came with.
  if (!m_cFaceUtil.ValidFaceInfo(*face)) return;
  if (m_cFaceUtil.CheckMouthConfidence(face)) {
    DetectChinPointByMouth(face);
  } else {
    DetectChinPointByPhiltrum(face);
  }
}

// Walks from the lower lip along the perpendicular of the eye line and scores the edge at each
// step. The range scales with the face: with a mouth 50 wide, eyes 80 from the philtrum and a
// lower lip 20 below it, start is 0.4 × 50 = 20 and end is 1.05 × 80 - 20 = 64, before SearchEnd
// adjusts it.
void CFaceProcess::DetectChinPointByMouth(FACE_INFO_t* face) {
  if (face == nullptr || m_pImage == nullptr || !m_cFaceUtil.ValidFaceInfo(*face)) return;
  const landmark::EyeLine line = landmark::EyeLineOf(face->leftEye, face->rightEye);
  const fpf_point eyes = landmark::MidpointShifted(face->leftEye, face->rightEye);
  const int start =
      landmark::SaturatingInt(0.4 * CFaceUtil::GetDistance(face->leftMouth, face->rightMouth));
  int end = landmark::SaturatingInt(1.05 * CFaceUtil::GetDistance(eyes, face->philtrum) -
                                    CFaceUtil::GetDistance(face->lowerLip, face->philtrum));
  // A wide mouth on a short face can leave no range. With a mouth of 100, an eye distance of 60
  // and a lip distance of 25, end is 63 - 25 = 38 against a start of 40, so end becomes 80.
  if (end <= start) end = landmark::SaturatingInt(2.0 * start);
  end = landmark::SearchEnd(start, end, m_nWidth, m_nHeight);
  const fpf_rect searchRect = landmark::EdgeSearchRect(m_nWidth, m_nHeight);
  const fpf_point from = face->lowerLip;

  // Starting at INT_MIN lets zero and negative edge scores compete too, unlike the float start of
  // the philtrum search.
  landmark::EdgeCandidates<int> candidates(INT_MIN);
  candidates.Search(
      start, end, true,
      [&](int t) {
        return m_cFaceUtil.GetPtOnPhiltrumLine(face, 1, t, line.angle, line.perpSlope,
                                               line.perpVertical, from);
      },
      [&](const fpf_point& p) {
        return landmark::ThreePointEdgeScore(m_cFaceUtil, m_pImage, p, searchRect, line);
      });
  // The philtrum is passed as the reference, not the lower lip where the walk began, so that
  // chinDistance means the same here as in the other two chin paths.
  const landmark::EdgeChoice choice =
      landmark::SelectFarthestStrongCandidate(candidates, face->philtrum);
  face->chin = choice.point;
  face->chinDistance = choice.distance;
  // Writing the landmark as well keeps both copies of the chin equal. If the point is valid, a
  // later DetectChinPoint on this record takes it directly.
  face->landmarks[landmark::kChin] = face->chin;
}

// Used when the mouth is not reliable, so the lips play no part. The range comes from the distance
// d between eyes and philtrum alone: d = 80 searches from 72 to 112, before SearchEnd adjusts the
// end.
void CFaceProcess::DetectChinPointByPhiltrum(FACE_INFO_t* face) {
  if (face == nullptr || m_pImage == nullptr || !m_cFaceUtil.ValidFaceInfo(*face)) return;
  const landmark::EyeLine line = landmark::EyeLineOf(face->leftEye, face->rightEye);
  const fpf_point eyes = landmark::MidpointShifted(face->leftEye, face->rightEye);
  const int d = CFaceUtil::GetDistance(eyes, face->philtrum);
  const fpf_rect searchRect = landmark::EdgeSearchRect(m_nWidth, m_nHeight);
  const fpf_point from = face->philtrum;

  // Float scores that start at the smallest normal float: only positive
  // scores enter a slot. (The integer edge scores are small enough to be
  // summed exactly in single precision.)
  const int start = landmark::SaturatingInt(0.9 * d);
  const int end = landmark::SearchEnd(start, landmark::SaturatingInt(1.4 * d), m_nWidth, m_nHeight);
  landmark::EdgeCandidates<float> candidates(FLT_MIN);
  candidates.Search(
      start, end, true,
      [&](int t) {
        return m_cFaceUtil.GetPtOnPhiltrumLine(face, 1, t, line.angle, line.perpSlope,
                                               line.perpVertical, from);
      },
      [&](const fpf_point& p) {
        return static_cast<float>(
            landmark::ThreePointEdgeScore(m_cFaceUtil, m_pImage, p, searchRect, line));
      });
  const landmark::EdgeChoice choice =
      landmark::SelectFarthestStrongCandidateLoose(candidates, face->philtrum);
  face->chin = choice.point;
  face->chinDistance = choice.distance;
  face->landmarks[landmark::kChin] = face->chin;
}

bool CFaceProcess::PixelInSkinZone(fpf_point halfPoint, bool lumaBand) {
  if (m_pImage == nullptr || !CFaceUtil::IsPointInRect(halfPoint, m_stHalfImageRect)) {
    return false;
  }
  int skin = 0;
  // Neighbours outside the frame are skipped but the threshold stays at five. Around grid point
  // (0, 0) only four neighbours have non-negative coordinates, so a corner cannot pass.
  for (int y = halfPoint.y - 1; y <= halfPoint.y + 1; ++y) {
    for (int x = halfPoint.x - 1; x <= halfPoint.x + 1; ++x) {
      const fpf_point grid{x, y, 0.0f};
      const fpf_point full{2 * x, 2 * y, 0.0f};
      if (!CFaceUtil::IsPointInRect(grid, m_stHalfImageRect) ||
          !CFaceUtil::IsPointInRect(full, m_stImageRect)) {
        continue;
      }
      // A chroma row takes m_nWidth bytes because V and U alternate. At width 640, grid point
      // (100, 50) has V at 50 × 640 + 200 = 32200 past the luma plane and U at 32201, while its
      // luma is at 100 × 640 + 200 = 64200. This layout needs an even width, which GetFaceInfo
      // enforces.
      const unsigned char* chroma = m_pImage + m_nImageSize + y * m_nWidth + 2 * x;
      if (!SkinChroma(chroma[0], chroma[1])) continue;
      const int luma = m_pImage[full.y * m_nWidth + full.x];
      if (lumaBand) {
        if (std::abs(luma - m_nSkinLumaSum) > kSkinLumaBand) continue;
      } else {
        // Points are added even if the test as a whole then fails, and neighbourhoods of nearby
        // walk steps overlap, so one pixel can weigh several times in the mean.
        ++m_nSkinSampleCount;
        m_nSkinLumaSum += luma;
      }
      ++skin;
    }
  }
  // Five of nine is a majority. The loops do not stop at the fifth hit, because the remaining
  // points still have to enter the luma sum.
  return skin >= 5;
}

void CFaceProcess::DetectCheekPoints(FACE_INFO_t* face) {
  if (face == nullptr) return;
  const fpf_point& left = face->landmarks[landmark::kLeftCheek];
  const fpf_point& right = face->landmarks[landmark::kRightCheek];
  // One valid cheek is not enough: if either landmark is invalid, both sides are walked and both
  // landmarks are replaced.
  if (m_cFaceUtil.ValidPoint(left) && m_cFaceUtil.ValidPoint(right)) {
    face->leftCheek = left;
    face->rightCheek = right;
    face->cheekDistance = std::max(CFaceUtil::GetDistance(face->philtrum, face->leftCheek),
                                   CFaceUtil::GetDistance(face->philtrum, face->rightCheek));
    return;
  }
  if (!m_cFaceUtil.ValidFaceInfo(*face)) return;

  const landmark::EyeLine line = landmark::EyeLineOf(face->leftEye, face->rightEye);
  const int eyeDistance = CFaceUtil::GetDistance(face->leftEye, face->rightEye);
  // These totals are members, so without the reset the luma of an earlier face would shift this
  // face's band.
  m_nSkinSampleCount = 0;
  m_nSkinLumaSum = 0;
  // For an eye distance of 80 the walk covers radii 60 to 240. The product is formed in 64 bits so
  // that a huge distance cannot overflow.
  const int r0 = static_cast<int>(3 * static_cast<int64_t>(eyeDistance) / 4);
  const int rEnd = landmark::SaturatingInt(3.0 * eyeDistance);

  // Two walks outward from the philtrum along the eye line, one per side; each
  // keeps the last skin point it met and stops after three misses in a row.
  struct Side {
    fpf_point best;
    fpf_point lastTested;
    bool tested;
    bool active;
    int budget;
  } sides[2];
  fpf_point a{-1, -1, 0.0f}, b{-1, -1, 0.0f};
  CFaceUtil::GetPointsWithDistance(face->philtrum, line.vertical, line.slope, r0, &a, &b);
  // The starting point is the fallback result: a side that meets no skin reports the point at r0.
  // A side that starts outside the frame is never walked. The tested flag starts false so that the
  // first position is still examined although it equals lastTested.
  sides[0] = Side{a, a, false, CFaceUtil::IsPointInRect(a, m_stImageRect), kCheekMissBudget};
  sides[1] = Side{b, b, false, CFaceUtil::IsPointInRect(b, m_stImageRect), kCheekMissBudget};

  bool lumaBand = false;
  bool bandDecided = false;
  // The counter is 64 bits wide, so incrementing it past a saturated rEnd cannot overflow.
  for (int64_t r = r0; r <= rEnd && (sides[0].active || sides[1].active); ++r) {
    // Radii up to the eye distance collect skin luma, and the first one beyond it turns the sum
    // into a mean, once. With an eye distance of 80, radii 60 to 80 collect and 81 decides. If no
    // skin was sampled there is no mean to divide out, and the walk goes on with chroma alone.
    if (!bandDecided && r > eyeDistance) {
      bandDecided = true;
      if (m_nSkinSampleCount > 0) {
        m_nSkinLumaSum /= m_nSkinSampleCount;
        lumaBand = true;
      }
    }
    fpf_point points[2] = {{-1, -1, 0.0f}, {-1, -1, 0.0f}};
    CFaceUtil::GetPointsWithDistance(face->philtrum, line.vertical, line.slope,
                                     static_cast<int>(r), &points[0], &points[1]);
    for (int s = 0; s < 2; ++s) {
      Side& side = sides[s];
      const fpf_point& p = points[s];
      // On a slanted line two successive radii can round to the same pixel. Testing it again would
      // charge one miss twice and end the side too early.
      if (!side.active || (side.tested && landmark::SamePosition(p, side.lastTested))) continue;
      side.tested = true;
      side.lastTested = p;
      // The shift keeps a coordinate of -1 negative, where -1 / 2 would give 0 and move the point
      // into the frame. A point outside the frame therefore counts as a miss.
      if (PixelInSkinZone(fpf_point{p.x >> 1, p.y >> 1, 0.0f}, lumaBand)) {
        side.best = p;
        side.budget = kCheekMissBudget;
      } else if (--side.budget == 0) {
        side.active = false;
      }
    }
  }

  const fpf_point& sideA = sides[0].best;
  // The two points lie on opposite sides of the philtrum, so placing one settles the other. On a
  // tie side 0 becomes the right cheek.
  const bool aIsLeft = CFaceUtil::GetDistance(sideA, face->leftEye) <
                       CFaceUtil::GetDistance(sideA, face->rightEye);
  face->leftCheek = aIsLeft ? sides[0].best : sides[1].best;
  face->rightCheek = aIsLeft ? sides[1].best : sides[0].best;
  face->cheekDistance = std::max(CFaceUtil::GetDistance(face->philtrum, face->leftCheek),
                                 CFaceUtil::GetDistance(face->philtrum, face->rightCheek));
  face->landmarks[landmark::kLeftCheek] = face->leftCheek;
  face->landmarks[landmark::kRightCheek] = face->rightCheek;
}
