// Whether a face feature moved or changed size between two frames. Every check
// answers "changed" for records that are not valid under the current rule.
#include <algorithm>
#include <cstdlib>

#include "face/records/FaceReach.h"
#include "face/util/CFaceUtil.h"

// Accepts p inside a window of t pixels around q, clipped to the frame. The lower edge counts and
// the upper does not, so q.x = 100 with t = 5 accepts 95 to 104. A t of 0 leaves an empty window,
// and even an unmoved point fails.
bool CFaceUtil::PointStaysNear(fpf_point p, fpf_point q, int t) const {
  // The 64-bit sums keep extreme coordinates from overflowing.
  const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(q.x) - t, 0);
  const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(q.x) + t, m_nWidth - 1);
  const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(q.y) - t, 0);
  const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(q.y) + t, m_nHeight - 1);
  return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1;
}

// Testing two opposite corners catches resizing as well as movement: a box that grows by more than
// t keeps its top-left corner but fails on the bottom-right.
bool CFaceUtil::CornersStayNear(const fpf_rect& a, const fpf_rect& b, int t) const {
  const fpf_point a_tl{a.x, a.y, 0.0f}, b_tl{b.x, b.y, 0.0f};
  const fpf_point a_br{a.x + a.width, a.y + a.height, 0.0f};
  const fpf_point b_br{b.x + b.width, b.y + b.height, 0.0f};
  return PointStaysNear(b_tl, a_tl, t) && PointStaysNear(b_br, a_br, t);
}

bool CFaceUtil::CheckPointPositionChanged(fpf_point a, fpf_point b, int t) const {
  return !PointStaysNear(b, a, t);
}

bool CFaceUtil::CheckFacePositionChanged(const FACE_INFO_t& a, const FACE_INFO_t& b) const {
  if (!facereach::WithinReach(a) || !facereach::WithinReach(b)) return true;
  switch (m_nExtractMode) {
    case FACE_INFO_EXTRACT_BY_RECT:
      if (!RectValid(a.faceRect) || !RectValid(b.faceRect)) return true;
      break;
    case FACE_INFO_EXTRACT_BY_EYES:
      if (!EyesInFrame(a) || !EyesInFrame(b)) return true;
      break;
    default:
      return true;
  }
  // A 200 × 200 face allows 5 pixels; a side below 40 gives 0, which reports a change. Both modes
  // compare rectangles, and the eyes only decide validity.
  const int t = std::min(a.faceRect.width, a.faceRect.height) / 40;
  return !CornersStayNear(a.faceRect, b.faceRect, t);
}

bool CFaceUtil::CheckFacePositionChanged(const fpf_rect& a, const fpf_rect& b, float ratio) const {
  // Here b sets the tolerance, while the windows stay centred on the corners of a.
  const int t = static_cast<int>(std::min(b.width, b.height) * ratio);
  return !CornersStayNear(a, b, t);
}

bool CFaceUtil::CheckEyePairPositionChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const {
  if (!ValidFaceInfo(c) || !ValidFaceInfo(p)) return true;
  // Eyes 100 apart allow 3 pixels; below 30 the tolerance is 0 and the answer is "changed".
  const int t = GetDistance(p.leftEye, p.rightEye) / 30;
  return !(PointStaysNear(c.leftEye, p.leftEye, t) && PointStaysNear(c.rightEye, p.rightEye, t));
}

bool CFaceUtil::CheckMouthPairPositionChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const {
  if (!facereach::WithinReach(c) || !facereach::WithinReach(p)) return true;
  // Mouth corners are compared only in rectangle mode; any other mode counts as changed.
  if (m_nExtractMode != FACE_INFO_EXTRACT_BY_RECT || !RectValid(c.faceRect) ||
      !RectValid(p.faceRect))
    return true;
  const int t = GetDistance(p.leftMouth, p.rightMouth) / 30;
  return !(PointStaysNear(c.leftMouth, p.leftMouth, t) &&
           PointStaysNear(c.rightMouth, p.rightMouth, t));
}

bool CFaceUtil::CheckEyePairLengthChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const {
  if (!ValidFaceInfo(c) || !ValidFaceInfo(p)) return true;
  const int dc = GetDistance(c.leftEye, c.rightEye);
  const int dp = GetDistance(p.leftEye, p.rightEye);
  // With dp = 100 the limit is 5, so a difference of 4 is unchanged and 5 is not. Below 20 the
  // limit is 0, which even equal lengths meet.
  return std::abs(dc - dp) >= dp / 20;
}

namespace {

// Measures between the midpoints of the two pairs: eyes at (250, 170) and (350, 170) with mouth
// corners at (270, 250) and (330, 250) give 80.
int EyeMouthLength(const FACE_INFO_t& f) {
  const fpf_point eyes{(f.leftEye.x + f.rightEye.x) >> 1, (f.leftEye.y + f.rightEye.y) >> 1, 0.0f};
  const fpf_point mouth{(f.leftMouth.x + f.rightMouth.x) >> 1,
                        (f.leftMouth.y + f.rightMouth.y) >> 1, 0.0f};
  return CFaceUtil::GetDistance(eyes, mouth);
}

}  // namespace

bool CFaceUtil::CheckEyeMouthLengthChanged(const FACE_INFO_t& c, const FACE_INFO_t& p) const {
  if (!ValidFaceInfo(c) || !ValidFaceInfo(p)) return true;
  const int lc = EyeMouthLength(c), lp = EyeMouthLength(p);
  return std::abs(lc - lp) >= lp / 20;
}
