/*
 * Validates face records and derives geometry from them: distances, tilt angles, size classes, the
 * face centre and the boundary points from which CFaceMask builds its whole-face ellipse. Frame
 * checks depend on SetImageSize, which has to run first, and the extract mode decides whether a
 * record is judged by its rectangle or by its eyes. Many of the methods pass the record through
 * ValidFaceInfo before they use it and return a neutral result when it fails. Unset points are
 * marked with -1 coordinates, which the frame checks reject.
 */
#include "face/util/CFaceUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/LogGates.h"
#include "base/Properties.h"
#include "face/records/FaceReach.h"
#include "face/records/FaceAxis.h"
#include "face/records/LandmarkRoles.h"
#include "face/util/FaceUtilLog.h"

namespace faceutil {
// CFaceMask.cc logs through this same gate.
zellog::Gate& kFaceLog = hplog::FaceProcess();
}  // namespace faceutil

using faceutil::kFaceLog;

namespace {

constexpr float kRadToDeg = 57.29578f;

void ResetPoint(fpf_point* p) { *p = fpf_point{-1, -1, 0.0f}; }

// Adds in int, so the callers check the reach of the record or the frame bounds first. Halves are
// truncated: 101 and 200 give 150.
fpf_point Midpoint(const fpf_point& a, const fpf_point& b) {
  return fpf_point{(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0f};
}

}  // namespace

CFaceUtil::CFaceUtil() { GetSystemProperty(); }

// Run by the constructor; a switch changed later is not seen until this is called again.
void CFaceUtil::GetSystemProperty() {
  m_bDebugFace = base::DebugSwitchOn("persist.debug.camera.face");
  m_bDebugBigFace = base::DebugSwitchOn("persist.debug.camera.bigface");
}

// For 1280 × 720 the chroma rectangle is 640 × 360 and the inner one covers columns 1 to 1278 and
// rows 1 to 718, leaving a border of one pixel. Methods that measure a share of the frame use
// m_nSize.
void CFaceUtil::SetImageSize(int w, int h) {
  m_nWidth = w;
  m_nHeight = h;
  m_nSize = w * h;
  m_ClipRect = fpf_rect{0, 0, w, h, 0.0f};
  m_ChromaRect = fpf_rect{0, 0, w / 2, h / 2, 0.0f};
  m_InnerRect = fpf_rect{1, 1, w - 2, h - 2, 0.0f};
}

void CFaceUtil::SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_MODE_t mode) { m_nExtractMode = mode; }

// Reads at most four characters; the fifth byte of the buffer stays zero and ends the string.
// "ab12345" with offset 2 gives 1234. A null string, an offset outside it or text that is no
// number gives 0.
int CFaceUtil::GetIntFromString(const char* s, int offset) {
  if (s == nullptr || offset < 0) return 0;
  const size_t len = std::strlen(s);
  if (static_cast<size_t>(offset) >= len) return 0;
  char digits[5] = {0};
  std::strncpy(digits, s + offset, 4);
  return std::atoi(digits);
}

// The result is invalid in both extract modes, since the rectangle and the eyes are negative. The
// pose uses -1000 as its marker instead of -1, and the slimmer ratio starts at the neutral 1.
void CFaceUtil::InitFaceInfo(FACE_INFO_t* face) {
  if (face == nullptr) return;
  face->faceRect = fpf_rect{-1, -1, -1, -1, 0.0f};
  face->auxRect = fpf_rect{-1, -1, -1, -1, 0.0f};
  face->distanceClass = 0;
  face->faceType = 1;
  ResetPoint(&face->leftEye);
  ResetPoint(&face->rightEye);
  ResetPoint(&face->philtrum);
  face->rollAngle = 0;
  face->reserved24 = 0;
  face->reserved25 = 0;
  ResetPoint(&face->leftCheek);
  ResetPoint(&face->rightCheek);
  face->cheekDistance = -1;
  ResetPoint(&face->chin);
  face->chinDistance = -1;
  face->reserved37 = 0;
  ResetPoint(&face->leftMouth);
  ResetPoint(&face->rightMouth);
  ResetPoint(&face->upperLip);
  ResetPoint(&face->lowerLip);
  for (int32_t& v : face->pose) v = -1000;
  for (fpf_point& p : face->extraPoints) ResetPoint(&p);
  for (fpf_point& p : face->landmarks) ResetPoint(&p);
  face->slimmerRatio = 1.0f;
}

// number_of_faces must be set beforehand, as it decides how many records are written.
void CFaceUtil::InitFaces(face_frame_metadata_t* faces) {
  if (faces == nullptr || faces->faces == nullptr) return;
  for (int i = 0; i < faces->number_of_faces; ++i) InitFaceInfo(&faces->faces[i]);
}

// Row 0 and column 0 do not count as valid here, unlike in InFrame. Before SetImageSize no point
// passes.
bool CFaceUtil::ValidPoint(fpf_point p) const {
  return p.x > 0 && p.x < m_nWidth && p.y > 0 && p.y < m_nHeight;
}

bool CFaceUtil::ValidPoint(const int* xy) const {
  return xy != nullptr && ValidPoint(fpf_point{xy[0], xy[1], 0.0f});
}

// The right and bottom edges are exclusive: a rectangle at 0 of width 1280 holds x = 1279 but not
// 1280. The sums are 64-bit so that a large origin plus width cannot overflow.
bool CFaceUtil::IsPointInRect(const fpf_point& p, const fpf_rect& r) {
  return p.x >= r.x && static_cast<int64_t>(p.x) < static_cast<int64_t>(r.x) + r.width &&
         p.y >= r.y && static_cast<int64_t>(p.y) < static_cast<int64_t>(r.y) + r.height;
}

// Widens before subtracting, then truncates the length to whole pixels.
int CFaceUtil::GetDistance(fpf_point a, fpf_point b) {
  const float dx = static_cast<float>(static_cast<int64_t>(b.x) - a.x);
  const float dy = static_cast<float>(static_cast<int64_t>(b.y) - a.y);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Degrees from -180 to 180, truncated towards zero and positive when b lies lower in the image
// than a. From (0, 0) to (100, 50) gives 26, and two equal points give 0.
int CFaceUtil::GetAngle(fpf_point a, fpf_point b) {
  const float dy = static_cast<float>(b.y - a.y), dx = static_cast<float>(b.x - a.x);
  return static_cast<int>(std::atan2(dy, dx) * kRadToDeg);
}

// For a = 170 and t = 15 the bounds are 155 and 185, which becomes -175. So -178 matches through
// the second half of the test and 0 matches neither.
bool CFaceUtil::IsAngleWithin(int a, int b, int t) {
  int lower = a - t, upper = a + t;
  bool wrapped = false;
  if (lower <= -180) {
    lower += 360;
    wrapped = true;
  }
  // A bound of exactly 180 wraps as well, so that 180 and -180, the same direction, are both
  // accepted.
  if (upper >= 180) {
    upper -= 360;
    wrapped = true;
  }
  // A tolerance band crossing the ±180 seam is the union of its two ends.
  return wrapped ? (b >= lower || b <= upper) : (lower <= b && b <= upper);
}

// Looks at signs and sizes only; the rectangle may still extend past the frame.
bool CFaceUtil::RectValid(const fpf_rect& r) const {
  return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0;
}

bool CFaceUtil::InFrame(int x, int y) const {
  return x >= 0 && x < m_nWidth && y >= 0 && y < m_nHeight;
}

bool CFaceUtil::EyesInFrame(const FACE_INFO_t& face) const {
  return InFrame(face.leftEye.x, face.leftEye.y) && InFrame(face.rightEye.x, face.rightEye.y);
}

// The reach is tested first, before any mode looks at the coordinates. A mode other than the two
// listed makes each record invalid, and with it each method that starts with this check.
bool CFaceUtil::ValidFaceInfo(const FACE_INFO_t& face) const {
  if (!facereach::WithinReach(face)) return false;
  switch (m_nExtractMode) {
    case FACE_INFO_EXTRACT_BY_RECT:
      return RectValid(face.faceRect);
    case FACE_INFO_EXTRACT_BY_EYES:
      return EyesInFrame(face);
    default:
      return false;
  }
}

FACE_INFO_t CFaceUtil::FindMaxFace(const FACE_INFO_t* faces, int count) const {
  FACE_INFO_t best;
  // Zeroes whatever InitFaceInfo leaves alone, so the result is defined even when no face is
  // found.
  std::memset(&best, 0, sizeof best);
  InitFaceInfo(&best);
  if (faces == nullptr) return best;
  int64_t best_area = -1;
  for (int i = 0; i < count; ++i) {
    const int64_t area = static_cast<int64_t>(faces[i].faceRect.width) * faces[i].faceRect.height;
    // The strict comparison keeps the earliest of equally large faces.
    if (area > best_area) {
      best_area = area;
      best = faces[i];
    }
  }
  return best;
}

// Tests the named points, not the landmark array, and accepts row 0 and column 0, which ValidPoint
// refuses.
bool CFaceUtil::CheckLandmarkInImage(const FACE_INFO_t& face) const {
  for (const fpf_point* p : {&face.philtrum, &face.leftCheek, &face.rightCheek, &face.chin,
                             &face.leftEye, &face.rightEye}) {
    if (!IsPointInRect(*p, m_ClipRect)) return false;
  }
  return true;
}

bool CFaceUtil::CheckMouthConfidence(const FACE_INFO_t* face) const {
  if (face == nullptr || m_nExtractMode != FACE_INFO_EXTRACT_BY_RECT || !ValidFaceInfo(*face))
    return false;
  const int eye_angle = GetAngle(face->leftEye, face->rightEye);
  const int mouth_angle = GetAngle(face->leftMouth, face->rightMouth);
  // Eyes and mouth tilt together on a real face, so a mouth line more than 15 degrees off the eye
  // line is distrusted.
  if (!IsAngleWithin(eye_angle, mouth_angle, 15)) return false;
  const int mouth = GetDistance(face->leftMouth, face->rightMouth);
  const int eyes = GetDistance(face->leftEye, face->rightEye);
  // With eyes 120 pixels apart a mouth of up to 132 pixels passes and one of 133 fails.
  return !(mouth > eyes * 1.1);
}

// The lines are compared as directions from first to second point, so swapping the ends of one
// turns its angle by 180 degrees and fails a small tolerance.
bool CFaceUtil::CheckLineParallel(fpf_point p1, fpf_point p2, fpf_point p3, fpf_point p4, int t) {
  return IsAngleWithin(GetAngle(p1, p2), GetAngle(p3, p4), t);
}

int CFaceUtil::FaceSizeEstimation(const FACE_INFO_t* face) const {
  if (face == nullptr || !ValidFaceInfo(*face)) return 0;
  int64_t area;
  if (m_nExtractMode == FACE_INFO_EXTRACT_BY_RECT) {
    area = static_cast<int64_t>(face->faceRect.width) * face->faceRect.height;
  } else {
    // Without a rectangle the face is taken as a square with a side of 1.5 eye distances: 120
    // gives 180² = 32400.
    const int64_t e = static_cast<int64_t>(GetDistance(face->leftEye, face->rightEye) * 1.5);
    area = e * e;
  }
  return static_cast<int>(std::min<int64_t>(area, INT32_MAX));
}

// The class grows with the face's share of the frame. A 480 × 480 rectangle in 1280 × 720 covers
// 230400 / 921600 = 0.25 and gets class 2. An invalid face keeps the class it had.
void CFaceUtil::FaceDistanceEstimation(FACE_INFO_t* face) const {
  if (face == nullptr || !ValidFaceInfo(*face)) return;
  // Without a frame size there is no share to measure.
  const float r = m_nSize > 0 ? static_cast<float>(FaceSizeEstimation(face)) / m_nSize : 0.0f;
  if (r <= 0.0f)
    face->distanceClass = 0;
  else if (r < 0.24f)
    face->distanceClass = 1;
  else if (r < 0.35f)
    face->distanceClass = 2;
  else
    face->distanceClass = 3;
}

bool CFaceUtil::ValidFaceGeometry(const FACE_INFO_t* cur, const FACE_INFO_t* prev) const {
  if (cur == nullptr || !ValidFaceInfo(*cur)) return false;
  const fpf_point* features[] = {&cur->leftEye, &cur->rightEye, &cur->leftMouth, &cur->rightMouth};
  bool all_in = true;
  for (const fpf_point* p : features) all_in = all_in && IsPointInRect(*p, m_ClipRect);
  const int eye_angle = GetAngle(cur->leftEye, cur->rightEye);
  // The tilt test applies only when all four features lie in the frame; a face cut off by the edge
  // is judged by the remaining tests.
  if (all_in && !IsAngleWithin(eye_angle, GetAngle(cur->leftMouth, cur->rightMouth), 25))
    return false;
  // The smallest accepted area is 1/64 of the frame: 14400 pixels for 1280 × 720, or 120 × 120.
  if (FaceSizeEstimation(cur) < m_nSize / 64) return false;
  if (cur->leftEye.confidence < 0.1f || cur->rightEye.confidence < 0.1f) return false;
  // Without a usable previous face there is nothing to compare the roll with, so the current one
  // passes on its own.
  if (prev == nullptr || !ValidFaceInfo(*prev)) return true;
  return IsAngleWithin(eye_angle, GetAngle(prev->leftEye, prev->rightEye), 25);
}

void CFaceUtil::GetFaceCenterPoint(const FACE_INFO_t& face, int& cx, int& cy) const {
  cx = -1;
  cy = -1;
  if (!ValidFaceInfo(face)) return;
  const fpf_point* lm = face.landmarks;
  const fpf_point a = Midpoint(lm[landmark::kLeftCheek], lm[landmark::kLeftFaceSide]);
  const fpf_point b = Midpoint(lm[landmark::kRightCheek], lm[landmark::kRightFaceSide]);
  const fpf_point& c = lm[landmark::kChin];
  const fpf_point& t = lm[landmark::kNoseRoot];
  const float angle = std::atan2(static_cast<float>(b.y - a.y), static_cast<float>(b.x - a.x));
  if (faceaxis::IsHorizontal(angle)) {
    cx = (a.x + b.x) / 2;
    // The far end of the face is estimated by extending the line from chin to nose root by 0.7 of
    // its length. Root row 300 and chin row 500 give a far end at 160 and a centre at 330.
    cy = (c.y + static_cast<int>(t.y - (c.y - t.y) * 0.7)) / 2;
  } else {
    cx = (c.x + static_cast<int>(t.x - (c.x - t.x) * 0.7)) / 2;
    cy = (a.y + b.y) / 2;
  }
}

void CFaceUtil::GetFaceBoundaryForEllipse(const FACE_INFO_t& face, fpf_point& p1, fpf_point& p2,
                                          fpf_point& p3, fpf_point& p4, float ratio) const {
  if (!facereach::WithinReach(face)) {
    p1 = p2 = p3 = p4 = fpf_point{-1, -1, 0.0f};
    return;
  }
  const fpf_point* lm = face.landmarks;
  auto inside = [&](int k) { return ValidPoint(lm[k]); };
  // Copies the position only, so the destination keeps its own confidence; the plain assignments
  // below copy the confidence as well.
  auto set_xy = [](fpf_point& dst, const fpf_point& src) {
    dst.x = src.x;
    dst.y = src.y;
  };
  using namespace landmark;
  // Both sides always come from the same kind of landmark, so one missing point moves the whole
  // pair to the next choice. The last choice, the outer eye corners, is taken without a frame
  // check.
  if (inside(kLeftCheek) && inside(kRightCheek) && inside(kLeftFaceSide) && inside(kRightFaceSide)) {
    set_xy(p1, Midpoint(lm[kLeftCheek], lm[kLeftFaceSide]));
    set_xy(p2, Midpoint(lm[kRightCheek], lm[kRightFaceSide]));
  } else if (inside(kLeftBrowOuter) && inside(kRightBrowOuter) && inside(kLeftJaw) &&
             inside(kRightJaw)) {
    set_xy(p1, Midpoint(lm[kLeftBrowOuter], lm[kLeftJaw]));
    set_xy(p2, Midpoint(lm[kRightBrowOuter], lm[kRightJaw]));
  } else {
    p1 = lm[kLeftEyeOuter];
    p2 = lm[kRightEyeOuter];
  }
  if (inside(kChin))
    p4 = lm[kChin];
  else if (inside(kLeftJaw) && inside(kRightJaw))
    set_xy(p4, Midpoint(lm[kLeftJaw], lm[kRightJaw]));
  else
    p4 = lm[kLowerLip];
  const fpf_point& t = lm[kNoseRoot];
  // Mirrors the lower end through the nose root, scaled by ratio. The result may lie above the
  // frame: root row 100, chin row 300 and ratio 0.7 give row -40.
  p3.x = static_cast<int>(t.x - (p4.x - t.x) * ratio);
  p3.y = static_cast<int>(t.y - (p4.y - t.y) * ratio);
}

// Also changes the stored image size, which later calls on this object then use. A face whose
// estimated upper end leaves the frame fails, even if all its landmarks are inside.
bool CFaceUtil::ValidFaceEllipseBoundary(const FACE_INFO_t& face, int w, int h, float) {
  SetImageSize(w, h);
  fpf_point p[4] = {};
  GetFaceBoundaryForEllipse(face, p[0], p[1], p[2], p[3], 0.7f);
  for (const fpf_point& q : p) {
    if (!ValidPoint(q)) {
      ZLOGI(kFaceLog, "Invalid Original Ellipse point !!");
      return false;
    }
  }
  return true;
}

// Builds two candidates at distance dist on either side of p and returns the preferred one, or the
// other one when pick is 2. An invalid face gives (-1, -1).
fpf_point CFaceUtil::GetPtOnPhiltrumLine(const FACE_INFO_t* face, int pick, int dist, float slope,
                                         float angle, bool vertical, fpf_point p) const {
  fpf_point result{-1, -1, 0.0f};
  if (face == nullptr || !ValidFaceInfo(*face)) return result;
  // Offsets from far-away points saturate instead of overflowing.
  auto add = [](int a, long long b) {
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
  };
  fpf_point c1{}, c2{}, chosen{};
  if (vertical) {
    c1 = fpf_point{p.x, std::min(add(p.y, dist), m_nHeight - 1), 0.0f};
    int y2 = add(p.y, -static_cast<long long>(dist));
    if (y2 >= m_nHeight) y2 = m_nHeight - 1;
    c2 = fpf_point{p.x, y2, 0.0f};
    const fpf_rect& r = face->faceRect;
    const fpf_point tl{r.x, r.y, 0.0f};
    const fpf_point br{add(r.x, r.width), add(r.y, r.height), 0.0f};
    // The target is the rectangle corner farther from the left eye, so the choice follows the way
    // the face is turned.
    const bool eye_near_bottom = GetDistance(face->leftEye, br) < GetDistance(face->leftEye, tl);
    const fpf_point& corner = eye_near_bottom ? tl : br;
    chosen = GetDistance(c1, corner) <= GetDistance(c2, corner) ? c1 : c2;
  } else {
    const long long dx = static_cast<long long>(dist * std::cos(angle));
    const long long dy = static_cast<long long>(dist * std::sin(angle));
    c1 = fpf_point{std::min(add(p.x, dx), m_nWidth - 1), std::min(add(p.y, dy), m_nHeight - 1), 0.0f};
    c2 = fpf_point{std::max(add(p.x, -dx), 1), std::max(add(p.y, -dy), 1), 0.0f};
    // On a slanted line the sign of the slope alone decides the side.
    chosen = slope < 0 ? c1 : c2;
  }
  // Distinct integer points are at least 1 apart, so a truncated distance of 0 means the same
  // pixel.
  if (pick == 2) return GetDistance(chosen, c1) == 0 ? c2 : c1;
  return chosen;
}

// The same truncated offset is added and subtracted, which keeps p exactly in the middle: dist 10
// at 0.5 rad gives ±(8, 4). A vertical line ignores the angle, and the points are not clipped to
// the frame.
void CFaceUtil::GetPointsWithDistance(fpf_point p, bool vertical, float angle, int dist,
                                      fpf_point* a, fpf_point* b) {
  if (a == nullptr || b == nullptr) return;
  int dx = 0, dy = dist;
  if (!vertical) {
    dx = static_cast<int>(dist * std::cos(angle));
    dy = static_cast<int>(dist * std::sin(angle));
  }
  a->x = p.x + dx;
  a->y = p.y + dy;
  b->x = p.x - dx;
  b->y = p.y - dy;
}

void CFaceUtil::DebugPrintFaceInfo(const FACE_INFO_t& face) const {
  if (!ValidFaceInfo(face)) return;
  ZLOGI(kFaceLog, "LeftEye = (%d, %d); rightEye = (%d, %d)", face.leftEye.x, face.leftEye.y,
        face.rightEye.x, face.rightEye.y);
  ZLOGI(kFaceLog, "LeftMouth = (%d, %d); rightMouth = (%d, %d)", face.leftMouth.x,
        face.leftMouth.y, face.rightMouth.x, face.rightMouth.y);
}
