// Landmark checks of the face record: validity by extraction mode, distances
// and line angles, changes between a face and its reference, face size and
// distance class, the face centre and the points along the philtrum line.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "clamp/clamp.h"
#include "segface/CFaceUtil.h"

namespace {

constexpr float kDegrees = 57.29578f;
constexpr int kMouthAngleTolerance = 15;
constexpr float kMouthWidthLimit = 1.1f;
// A length counts as changed from a twentieth of the reference on: against 100, a length of 96 is
// unchanged and 95 is changed.
constexpr int kLengthChangeDivisor = 20;
constexpr int kPositionDivisor = 30;
constexpr int kFaceCornerDivisor = 40;
constexpr float kEyeFaceScale = 1.5f;
constexpr float kNearClass = 0.24f, kMiddleClass = 0.35f;
constexpr int kGeometryTolerance = 25;
constexpr int kMinFaceShare = 64;
constexpr float kMinEyeConfidence = 0.1f;
constexpr float kBridgeRatio = 0.7f;

// Direction from a to b in whole degrees, truncated towards zero. Image rows grow downwards, so
// positive angles turn clockwise on screen: from (0, 0) to (10, 5) is 26. Coinciding points give
// 0.
int AngleOf(const fpf_point& a, const fpf_point& b) {
  return static_cast<int>(
      std::atan2(static_cast<float>(int64_t{b.y} - a.y), static_cast<float>(int64_t{b.x} - a.x)) * kDegrees);
}

// Whether `angle` lies within ±t of `a`, the window continuing across ±180.
bool AngleWithin(int angle, int a, int t) {
  int64_t lo = int64_t{a} - t, hi = int64_t{a} + t;  // t is the caller's tolerance
  if (lo < -179) {
    lo += 360;
    return angle >= lo || angle <= hi;
  }
  // Past the seam the window is two pieces, hence the "or". For a = 170 and t = 15 it runs from
  // 155 to 185; 185 becomes -175, and angles from 155 up or from -175 down are accepted.
  if (hi > 179) {
    hi -= 360;
    return angle >= lo || angle <= hi;
  }
  return angle >= lo && angle <= hi;
}

fpf_point Mid(const fpf_point& a, const fpf_point& b) {
  // The shift rounds down, also for negative sums, where a division by 2 would round towards zero.
  // The confidence is set to 0, not taken from either point.
  return fpf_point{static_cast<int>((int64_t{a.x} + b.x) >> 1), static_cast<int>((int64_t{a.y} + b.y) >> 1), 0.0f};
}

// Coordinates far from the image (a caller's length of any size) saturate
// instead of wrapping.
int Saturate(double v) {
  // The range is tested before the cast because converting a double outside int's range is
  // undefined.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Held as doubles because a rectangle's origin plus its size may exceed int.
struct Corner {
  double x, y;
};

double SquaredDistance(const fpf_point& a, const Corner& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The nearer of two candidates to `to`; the first on ties.
bool FirstIsNearer(const fpf_point& first, const fpf_point& second, const Corner& to) {
  return SquaredDistance(first, to) <= SquaredDistance(second, to);
}

}  // namespace

// Accepts row 0 and column 0, which ValidPoint refuses.
bool CFaceUtil::InImage(const fpf_point& p) const { return p.x >= 0 && p.x < m_width && p.y >= 0 && p.y < m_height; }

// Inside the window of ±r around q.
bool CFaceUtil::InWindow(const fpf_point& p, const fpf_point& q, int r) const {
  // Taken wide: the points, the window and the image size are the caller's.
  return p.x >= std::max<int64_t>(0, int64_t{q.x} - r) && p.x < std::min(int64_t{q.x} + r, int64_t{m_width} - 1) &&
         p.y >= std::max<int64_t>(0, int64_t{q.y} - r) && p.y < std::min(int64_t{q.y} + r, int64_t{m_height} - 1);
}

// What counts as valid depends on the extraction mode. In rectangle mode only the rectangle is
// looked at, so the eyes, mouth and contour may still be unset; in eye mode both eyes must lie in
// the image, which needs SetImageSize first. With any other mode no face is valid, and the change
// checks below then report a change.
bool CFaceUtil::ValidFaceInfo(FACE_INFO_t face) const {
  if (m_extractMode == FACE_INFO_EXTRACT_RECT) return face.rect[0] >= 0 && face.rect[1] >= 0 && face.rect[2] >= 1 && face.rect[3] >= 1;
  if (m_extractMode == FACE_INFO_EXTRACT_EYE) {
    auto eye = [&](const fpf_point& p) { return p.x >= 0 && p.x <= m_width - 1 && p.y >= 0 && p.y <= m_height - 1; };
    return eye(face.leftEye) && eye(face.rightEye);
  }
  return false;
}

// The fraction is dropped: offsets of 3 and 4 give 5, offsets of 5 and 5 give 7.
int CFaceUtil::GetDistance(fpf_point a, fpf_point b) {
  const float dx = static_cast<float>(int64_t{a.x} - b.x), dy = static_cast<float>(int64_t{a.y} - b.y);
  return clamp::Truncate<int>(std::sqrt(dx * dx + dy * dy));
}

// The lines are compared as directions from first to second point, so the order of each pair
// matters: the same line with its ends swapped is 180 degrees off and fails at small tolerances.
bool CFaceUtil::CheckLineParallel(fpf_point p1, fpf_point p2, fpf_point q1, fpf_point q2, int tolerance) {
  return AngleWithin(AngleOf(q1, q2), AngleOf(p1, p2), tolerance);
}

bool CFaceUtil::CheckLandmarkInImage(FACE_INFO_t& f) {
  // The mouth corners, point156 and point168 are not part of this test.
  for (const fpf_point* p : {&f.point56, &f.point84, &f.point96, &f.point112, &f.leftEye, &f.rightEye})
    if (!InImage(*p)) return false;
  return true;
}

bool CFaceUtil::CheckMouthConfidence(FACE_INFO_t* f) {
  // The mouth is judged in rectangle mode only; in eye mode the answer is false whatever the
  // points are.
  if (!f || m_extractMode != FACE_INFO_EXTRACT_RECT || !ValidFaceInfo(*f)) return false;
  // The mouth line must run within 15 degrees of the eye line and be at most 1.1 times as long:
  // with eyes 100 apart, a mouth 105 wide passes and one 115 wide fails.
  return CheckLineParallel(f->leftEye, f->rightEye, f->leftMouth, f->rightMouth, kMouthAngleTolerance) &&
         GetDistance(f->leftMouth, f->rightMouth) <= kMouthWidthLimit * GetDistance(f->leftEye, f->rightEye);
}

bool CFaceUtil::CheckEyePairLengthChanged(FACE_INFO_t cur, FACE_INFO_t ref) {
  // A face that cannot be judged counts as changed, so callers do not go on relying on an old
  // reference. The other change checks between two records do the same.
  if (!ValidFaceInfo(cur) || !ValidFaceInfo(ref)) return true;
  const int d1 = GetDistance(cur.leftEye, cur.rightEye), d2 = GetDistance(ref.leftEye, ref.rightEye);
  return std::abs(d1 - d2) >= d2 / kLengthChangeDivisor;
}

bool CFaceUtil::CheckEyeMouthLengthChanged(FACE_INFO_t cur, FACE_INFO_t ref) {
  if (!ValidFaceInfo(cur) || !ValidFaceInfo(ref)) return true;
  // Measures from the middle of the eyes to the middle of the mouth, so a roll of the head alone
  // hardly alters the length.
  const int d1 = GetDistance(Mid(cur.leftEye, cur.rightEye), Mid(cur.leftMouth, cur.rightMouth));
  const int d2 = GetDistance(Mid(ref.leftEye, ref.rightEye), Mid(ref.leftMouth, ref.rightMouth));
  return std::abs(d1 - d2) >= d2 / kLengthChangeDivisor;
}

bool CFaceUtil::CheckEyePairPositionChanged(FACE_INFO_t cur, FACE_INFO_t ref) {
  if (!ValidFaceInfo(cur) || !ValidFaceInfo(ref)) return true;
  // The allowed shift grows with the reference face: eyes 90 apart give a radius of 3. One eye
  // leaving its window is enough for a change.
  const int r = GetDistance(ref.leftEye, ref.rightEye) / kPositionDivisor;
  return !InWindow(cur.leftEye, ref.leftEye, r) || !InWindow(cur.rightEye, ref.rightEye, r);
}

bool CFaceUtil::CheckMouthPairPositionChanged(FACE_INFO_t cur, FACE_INFO_t ref) {
  if (m_extractMode != FACE_INFO_EXTRACT_RECT || !ValidFaceInfo(cur) || !ValidFaceInfo(ref)) return true;
  const int r = GetDistance(ref.leftMouth, ref.rightMouth) / kPositionDivisor;
  return !InWindow(cur.leftMouth, ref.leftMouth, r) || !InWindow(cur.rightMouth, ref.rightMouth, r);
}

bool CFaceUtil::CheckFacePositionChanged(FACE_INFO_t cur, FACE_INFO_t ref) {
  if (!ValidFaceInfo(cur) || !ValidFaceInfo(ref)) return true;
  // The margin comes from the shorter side of the current face: 200 x 240 gives 5.
  const int g = std::min(cur.rect[2], cur.rect[3]) / kFaceCornerDivisor;
  const fpf_point curTl{cur.rect[0], cur.rect[1], 0}, refTl{ref.rect[0], ref.rect[1], 0};
  const fpf_point curBr{Saturate(static_cast<double>(cur.rect[0]) + cur.rect[2]),
                       Saturate(static_cast<double>(cur.rect[1]) + cur.rect[3]), 0};
  const fpf_point refBr{Saturate(static_cast<double>(ref.rect[0]) + ref.rect[2]),
                       Saturate(static_cast<double>(ref.rect[1]) + ref.rect[3]), 0};
  // Here the windows lie around the current corners and the reference corners are tested, the
  // reverse of the eye and mouth checks. Both opposite corners are needed to notice a change of
  // size as well as a shift.
  return !InWindow(refTl, curTl, g) || !InWindow(refBr, curBr, g);
}

int CFaceUtil::FaceSizeEstimation(FACE_INFO_t* f) {
  if (!f || !ValidFaceInfo(*f)) return 0;
  // The record is the caller's: the area is taken wide and held to int.
  if (m_extractMode == FACE_INFO_EXTRACT_RECT) return clamp::Saturate<int>(int64_t{f->rect[2]} * f->rect[3]);
  // Without a rectangle the face is taken as a square whose side is 1.5 times the eye distance:
  // eyes 100 apart give 150 x 150 = 22500.
  const int64_t s = clamp::Truncate<int>(GetDistance(f->leftEye, f->rightEye) * kEyeFaceScale);
  return clamp::Saturate<int>(s * s);
}

int CFaceUtil::FaceDistanceEstimation(FACE_INFO_t* f) {
  if (!f || !ValidFaceInfo(*f)) return 0;
  const int size = FaceSizeEstimation(f);
  // The face's share of the image; the guard avoids dividing by zero before a size is set. At 640
  // x 480 a face of 200 x 300 has a share of about 0.195 and falls in class 1, one of 300 x 300
  // has about 0.293 and falls in class 2.
  const float r = m_pixels > 0 ? static_cast<float>(size) / static_cast<float>(m_pixels) : 0.0f;
  if (r <= 0) {
    f->distanceClass = 0;
  } else if (r < kNearClass) {
    f->distanceClass = 1;
    // Class 1 returns 1 here, while the other branches go on to return the face size; the class
    // itself is stored in the record.
    return 1;
  } else if (r < kMiddleClass) {
    f->distanceClass = 2;
  } else {
    f->distanceClass = 3;
  }
  return size;
}

bool CFaceUtil::ValidFaceGeometry(FACE_INFO_t* face, FACE_INFO_t* previous) {
  if (!face || !ValidFaceInfo(*face)) return false;
  const fpf_rect full = m_fullRect;
  // The mouth is compared with the eyes only when all four points lie in the image, so a face
  // whose mouth was not found is not rejected for it.
  if (IsPointInRect(face->leftEye, full) && IsPointInRect(face->rightEye, full) && IsPointInRect(face->leftMouth, full) &&
      IsPointInRect(face->rightMouth, full) &&
      !CheckLineParallel(face->leftEye, face->rightEye, face->leftMouth, face->rightMouth, kGeometryTolerance))
    return false;
  // Rejects faces smaller than 1/64 of the image, which is 4800 pixels at 640 x 480, and faces
  // with a weakly detected eye.
  if (FaceSizeEstimation(face) < m_pixels / kMinFaceShare || face->leftEye.conf < kMinEyeConfidence ||
      face->rightEye.conf < kMinEyeConfidence)
    return false;
  // Without a usable previous face there is nothing to compare, and the face passes on its own
  // merits.
  if (!previous || !ValidFaceInfo(*previous)) return true;
  // Limits the roll between two faces: an eye line more than 25 degrees from the previous one
  // fails.
  return AngleWithin(AngleOf(face->leftEye, face->rightEye), AngleOf(previous->leftEye, previous->rightEye),
                     kGeometryTolerance);
}

void CFaceUtil::GetFaceCenterPoint(FACE_INFO_t& f, int& x, int& y) {
  // This covers the rectangle or the eyes, not the contour: points 10, 33 and 36 to 39 must have
  // been filled for the centre to mean anything.
  if (!ValidFaceInfo(f)) {
    x = y = -1;
    return;
  }
  const fpf_point* c = f.contour;
  const fpf_point a = Mid(c[36], c[38]), b = Mid(c[37], c[39]);
  const int angle = AngleOf(a, b);
  // Decides which axis runs across the face. Up to 45 degrees from level, in either direction, the
  // side points give x and the chin line gives y; otherwise the two swap.
  const bool horizontal = std::abs(angle) <= 45 || std::abs(angle) >= 135;
  const int chinY = c[33].y, bridgeY = c[10].y, chinX = c[33].x, bridgeX = c[10].x;
  // The contour is the caller's: sums and differences taken wide.
  auto middle = [](int u, int v) { return static_cast<int>((int64_t{u} + v) / 2); };
  auto top = [](int chin, int bridge) {
    // The top lies 0.7 of the bridge-to-chin distance beyond the bridge. With the bridge at 100
    // and the chin at 200 it is 30, and the centre halfway to the chin is 115.
    return clamp::Truncate<int>(static_cast<float>(bridge) - static_cast<float>(int64_t{chin} - bridge) * kBridgeRatio);
  };
  if (horizontal) {
    x = middle(a.x, b.x);
    y = middle(chinY, top(chinY, bridgeY));
  } else {
    x = middle(chinX, top(chinX, bridgeX));
    y = middle(a.y, b.y);
  }
}

bool CFaceUtil::CheckPointPositionChanged(fpf_point now, fpf_point before, int range) const {
  // The window includes its lower edge but not its upper one: with a range of 5 around 50, the
  // values 45 to 54 count as unchanged. It is also cut to the image, so a point outside is always
  // a change.
  return !InWindow(now, before, range);
}

void CFaceUtil::GetPointsWithDistance(fpf_point base, bool vertical, float angle, int length, fpf_point* a,
                                      fpf_point* b) {
  // The vertical case ignores the angle and moves only in y. Otherwise the angle is in radians:
  // from (50, 50), angle 0 and length 10 give (60, 50) and (40, 50).
  double dx = 0, dy = length;
  if (!vertical) {
    // An angle that is not a number gives no offset.
    dx = clamp::Truncate<int>(std::cos(angle) * length);
    dy = clamp::Truncate<int>(std::sin(angle) * length);
  }
  // Either output may be null when the caller wants one side only. Both keep the confidence of the
  // base point.
  if (a) *a = fpf_point{Saturate(base.x + dx), Saturate(base.y + dy), base.conf};
  if (b) *b = fpf_point{Saturate(base.x - dx), Saturate(base.y - dy), base.conf};
}

fpf_point CFaceUtil::GetPtOnPhiltrumLine(FACE_INFO_t* face, int form, int length, float sign, float angle,
                                         bool vertical, fpf_point base) const {
  if (!face || !ValidFaceInfo(*face)) return fpf_point{-1, -1, 0.0f};
  fpf_point first{}, second{};
  bool takeFirst;
  if (vertical) {
    // The candidates lie below and above the base, the lower one held to the last image row.
    first = fpf_point{base.x, Saturate(std::min(static_cast<double>(base.y) + length, m_height - 1.0)), 0.0f};
    second = fpf_point{base.x, Saturate(static_cast<double>(base.y) - length), 0.0f};
    const int* r = face->rect;
    const Corner topLeft{static_cast<double>(r[0]), static_cast<double>(r[1])};
    const Corner bottomRight{static_cast<double>(r[0]) + r[2], static_cast<double>(r[1]) + r[3]};
    // An eye nearer the bottom-right corner means the face lies upside down.
    const bool upsideDown = SquaredDistance(face->leftEye, bottomRight) < SquaredDistance(face->leftEye, topLeft);
    // An upright face takes the candidate nearer the bottom-right corner, an upside-down one that
    // nearer the top-left. For a rectangle from (0, 0) to (200, 200), base (100, 150) and length
    // 20, the candidates are at y 170 and 130, and the upright face gets 170.
    takeFirst = upsideDown ? FirstIsNearer(first, second, topLeft) : FirstIsNearer(first, second, bottomRight);
  } else {
    const double dx = std::cos(angle) * static_cast<double>(length), dy = std::sin(angle) * static_cast<double>(length);
    first = fpf_point{std::max(1, std::min(Saturate(base.x + dx), m_width - 1)),
                      std::max(1, std::min(Saturate(base.y + dy), m_height - 1)), 0.0f};
    second = fpf_point{std::max(1, Saturate(base.x - dx)), std::max(1, Saturate(base.y - dy)), 0.0f};
    // Off the vertical the corners play no part: a negative sign takes the point at base plus
    // offset, zero or a positive sign the opposite one.
    takeFirst = sign < 0;
  }
  // Applied last, so form 2 takes the opposite side in both the vertical and the angled case.
  if (form == 2) takeFirst = !takeFirst;
  return takeFirst ? first : second;
}
