/*
 * Turns four points of a face region into a rotated ellipse and a map of 16-bit weights over it.
 * BuildMask picks the points for a region and hands them to SetParameter, which derives centre,
 * semi-axes and angle, fills a table of squared radii by angle and has BuildMaps draw the window.
 * IsPixelInMask and GetNorWeight then answer queries in image coordinates. A built object ignores
 * further builds until Reset, so a mask for a new face or region needs that call first.
 */
#include "face/util/CFaceMask.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "face/records/FaceReach.h"
#include "face/records/FaceAxis.h"
#include "face/records/LandmarkRoles.h"
#include "face/util/FaceUtilLog.h"

using faceutil::kFaceLog;

namespace {

// Steps of the weight curve from the centre (0) to the rim (78).
constexpr int kWeightSteps = 78;
// Largest half window accepted; far beyond any face in a camera frame.
constexpr int kMaxHalf = 4096;

// Entry i stands for the angle (i - 628) / 100, so 0 rad maps to 628 and 1.575 rad to 785. The
// difference of two atan2 results stays within ±2π, which just fits the table; the clamp guards
// its ends.
int TableIndex(float angle) {
  return std::clamp(static_cast<int>(angle * 100) + 628, 0, CFaceMask::kTableSize - 1);
}

// Subtracts in double so that far-apart coordinates cannot overflow an int. The result is
// truncated: (0, 0) to (10, 10) gives 14.
int64_t Distance(const fpf_point& a, const fpf_point& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  return static_cast<int64_t>(std::sqrt(dy * dy + dx * dx));
}

fpf_point Unset() { return fpf_point{-1, -1, 0.0f}; }

}  // namespace

CFaceMask::CFaceMask() = default;
CFaceMask::~CFaceMask() = default;

// Swapping with empty vectors gives the memory back, which clear() would not do. The geometry and
// the kind keep their last values.
void CFaceMask::Reset() {
  m_bInitDone = false;
  std::vector<int>().swap(m_RadiusTable);
  std::vector<uint16_t>().swap(m_Weights);
  std::vector<uint8_t>().swap(m_Inside);
}

int CFaceMask::BuildMask(int w, int h, FACE_INFO_t& face, FACE_MASK_TYPE_t type,
                         MASK_ELLIPSE_t kind, unsigned char* data, float c, float d) {
  if (m_bInitDone) return 1;
  if (!facereach::WithinReach(face)) {
    ZLOGE(kFaceLog, "CFaceMask: a face point lies beyond the frame's reach");
    return -1;
  }
  m_nType = type;
  fpf_point p1 = Unset(), p2 = Unset(), p3 = Unset(), p4 = Unset();
  int extra = 0;
  if (type == FACE_MASK_TYPE_LANDMARK_ELLIPSE) {
    // Success returns 0 as well, so a caller tells the two apart with GetValueInitDone.
    if (kind < MASK_ELLIPSE_FACE || kind > MASK_ELLIPSE_RIGHT_BROW) return 0;
    m_nKind = kind;
    const fpf_point* lm = face.landmarks;
    using namespace landmark;
    switch (kind) {
      case MASK_ELLIPSE_FACE:
        // The size must be set before the boundary is computed: ValidPoint rejects each landmark
        // while width and height are 0, and the boundary would drop to its last fallbacks.
        m_FaceUtil.SetImageSize(w, h);
        m_FaceUtil.GetFaceBoundaryForEllipse(face, p1, p2, p3, p4, 0.7f);
        break;
      case MASK_ELLIPSE_LOWER_FACE: {
        // The own utility only knows a size after a whole-face build of this
        // object; until then the sides fall back to the outer eye corners.
        const bool sides = m_FaceUtil.ValidPoint(lm[kLeftFaceSide]) &&
                           m_FaceUtil.ValidPoint(lm[kRightFaceSide]);
        p1 = sides ? lm[kLeftFaceSide] : lm[kLeftEyeOuter];
        p2 = sides ? lm[kRightFaceSide] : lm[kRightEyeOuter];
        p3.x = (lm[kLeftBrowTop].x + lm[kRightBrowTop].x) / 2;
        p3.y = (lm[kLeftBrowTop].y + lm[kRightBrowTop].y) / 2;
        p4 = lm[kNoseBottom];
        break;
      }
      case MASK_ELLIPSE_MOUTH:
        p1 = face.leftMouth;
        p2 = face.rightMouth;
        p3 = face.upperLip;
        p4 = face.lowerLip;
        break;
      case MASK_ELLIPSE_LEFT_EYE:
        p1 = lm[kLeftEyeOuter], p2 = lm[kLeftEyeInner], p3 = lm[kLeftEyeTop], p4 = lm[kLeftEyeBottom];
        // The margin is added after scaling, so a shut eye whose top and bottom points coincide
        // still gets a semi-axis b of 10 pixels.
        extra = 10;
        break;
      case MASK_ELLIPSE_RIGHT_EYE:
        p1 = lm[kRightEyeOuter], p2 = lm[kRightEyeInner], p3 = lm[kRightEyeTop], p4 = lm[kRightEyeBottom];
        extra = 10;
        break;
      case MASK_ELLIPSE_LEFT_BROW:
        p1 = lm[kLeftBrowOuter], p2 = lm[kLeftBrowInner], p3 = lm[kLeftBrowTop], p4 = lm[kLeftBrowBottom];
        // Brows override the caller's factors. A brow 60 pixels long and 10 high gets a = 10 + 30
        // × 1.4 = 52 and b = 10 + 5 × 2.4 = 22.
        extra = 10, c = 1.4f, d = 2.4f;
        break;
      case MASK_ELLIPSE_RIGHT_BROW:
        p1 = lm[kRightBrowOuter], p2 = lm[kRightBrowInner], p3 = lm[kRightBrowTop], p4 = lm[kRightBrowBottom];
        extra = 10, c = 1.4f, d = 2.4f;
        break;
    }
  }
  return SetParameter(w, h, type, p1, p2, p3, p4, true, data, extra, c, d);
}

// Checks the points and the size before it writes any member, so a rejected call leaves the stored
// geometry as it was. A direct call does not set m_nKind; on a fresh object the weight curve then
// uses the default exponent.
int CFaceMask::SetParameter(int w, int h, FACE_MASK_TYPE_t type, fpf_point p1, fpf_point p2,
                            fpf_point p3, fpf_point p4, bool useTable, unsigned char*, int extra,
                            float c, float d) {
  if (m_bInitDone) return 1;
  for (const fpf_point& p : {p1, p2, p3, p4}) {
    if (!facereach::WithinReach(p)) {
      ZLOGE(kFaceLog, "CFaceMask: point (%d, %d) lies beyond the frame's reach", p.x, p.y);
      return -1;
    }
  }
  const int64_t d12 = Distance(p1, p2), d34 = Distance(p3, p4);
  // The halves are integer divisions: a distance of 101 with factor 1.5 and margin 10 gives 10 +
  // 50 × 1.5 = 85.
  const double a = extra + static_cast<float>(d12 / 2) * c;
  const double b = extra + static_cast<float>(d34 / 2) * d;
  // Written as a negated conjunction so that a NaN from the factors is rejected too. The limit
  // keeps the products below at 4096² = 16777216 or less, which fits an int and is exact in a
  // float.
  if (!(a >= 0 && b >= 0 && a <= kMaxHalf && b <= kMaxHalf)) {
    ZLOGE(kFaceLog, "CFaceMask: ellipse %.0f x %.0f out of range", a, b);
    return -1;
  }
  m_nWidth = w;
  m_nHeight = h;
  m_nType = type;
  m_p1 = p1, m_p2 = p2, m_p3 = p3, m_p4 = p4;
  m_bUseTable = useTable;
  m_nD12 = static_cast<int>(d12);
  m_nD34 = static_cast<int>(d34);
  m_nA = static_cast<int>(a);
  m_nB = static_cast<int>(b);
  m_nHalf = std::max(m_nA, m_nB);
  m_nAB = m_nA * m_nB;
  m_nA2 = m_nA * m_nA;
  m_nB2 = m_nB * m_nB;
  // Image rows grow downwards, so the y difference is reversed to make the angle positive
  // counter-clockwise. IsPixelInMask reverses it the same way; the two must stay in step.
  m_fTheta = std::atan2(static_cast<float>(p1.y - p2.y), static_cast<float>(p2.x - p1.x));
  const bool near_horizontal = faceaxis::IsHorizontal(m_fTheta);
  // Each centre coordinate comes from the pair that spans that direction. For an upright face with
  // p1.x = 100, p2.x = 300, p3.y = 100 and p4.y = 340 the centre is (200, 220).
  if (near_horizontal) {
    m_nCx = (p1.x + p2.x) / 2;
    m_nCy = (p3.y + p4.y) / 2;
  } else {
    m_nCx = (p3.x + p4.x) / 2;
    m_nCy = (p1.y + p2.y) / 2;
  }
  try {
    // The table must be complete before BuildMaps, which reads it whenever it is not empty. An
    // empty table means that radii are computed on demand.
    m_RadiusTable.clear();
    if (useTable) {
      m_RadiusTable.resize(kTableSize);
      for (int i = 0; i < kTableSize; ++i) m_RadiusTable[i] = SquaredRadius((i - 628) / 100.0f);
    }
    BuildMaps();
  } catch (const std::bad_alloc&) {
    ZLOGE(kFaceLog, "CFaceMask: out of memory for a %d-pixel window", 2 * m_nHalf + 1);
    Reset();
    return -1;
  }
  // Set last, so that a failed allocation leaves the object unbuilt.
  m_bInitDone = true;
  return 0;
}

// Squared ellipse radius in the direction `angle` from the p1-p2 axis.
int CFaceMask::SquaredRadius(float angle) const {
  // With a = 100 and b = 50, angle 0 gives 5000² / 50² = 10000, the square of a, and a right angle
  // gives 5000² / 100² = 2500, the square of b. A zero denominator means a collapsed ellipse and
  // yields 0.
  const float sine = std::sin(angle);
  const float s = sine * sine;
  const float ab = static_cast<float>(m_nAB);
  const float denominator = m_nA2 * s + m_nB2 * (1 - s);
  return denominator > 0 ? static_cast<int>(ab * ab / denominator) : 0;
}

float CFaceMask::WeightExponent() const {
  switch (m_nKind) {
    case MASK_ELLIPSE_FACE:
      return 3.0f;
    case MASK_ELLIPSE_MOUTH:
    case MASK_ELLIPSE_LEFT_BROW:
    case MASK_ELLIPSE_RIGHT_BROW:
      return 1.5f;
    default:
      return 2.0f;
  }
}

// Redraws the maps from the stored geometry. When memory runs out both maps are dropped, so map
// lookups report outside, while the radius test of IsPixelInMask still works.
void CFaceMask::CreateMaskmap() {
  try {
    BuildMaps();
  } catch (const std::bad_alloc&) {
    ZLOGE(kFaceLog, "CFaceMask: out of memory for a %d-pixel window", 2 * m_nHalf + 1);
    std::vector<uint16_t>().swap(m_Weights);
    std::vector<uint8_t>().swap(m_Inside);
  }
}

void CFaceMask::BuildMaps() {
  uint16_t curve[kWeightSteps + 1];
  const double e = WeightExponent();
  // The index is linear in squared distance, which saves a square root per pixel; the root taken
  // here turns it back into a relative radius.
  for (int i = 0; i <= kWeightSteps; ++i)
    curve[i] = static_cast<uint16_t>((1 - std::pow(std::sqrt(i / static_cast<double>(kWeightSteps)), e)) * 65535);

  const int side = 2 * m_nHalf + 1;
  m_Weights.assign(static_cast<size_t>(side) * side, 0);
  m_Inside.assign(static_cast<size_t>(side) * side, 0);

  // Unlike m_fTheta this angle keeps the downward y, because it rotates window offsets directly.
  const float psi = std::atan2(static_cast<float>(m_p2.y - m_p1.y), static_cast<float>(m_p2.x - m_p1.x));
  const float cs = std::cos(psi), sn = std::sin(psi);
  // Walks one quadrant in the ellipse's own axes and mirrors each hit into the other three.
  for (int r = 0; r <= m_nB; ++r) {
    for (int x = 0; x <= m_nA; ++x) {
      const float dir = std::atan2(static_cast<float>(r), static_cast<float>(x));
      const int R = m_RadiusTable.empty() ? SquaredRadius(dir) : m_RadiusTable[TableIndex(dir)];
      const int q = x * x + r * r;
      if (q > R) continue;
      // For a = 100, b = 50 and the offset (60, 0), q / R is 3600 / 10000, so the step is 28 of
      // 78. R is 0 here only at the centre, which gets step 0.
      const int step = R > 0 ? std::min(static_cast<int>(static_cast<float>(q) / R * kWeightSteps), kWeightSteps) : 0;
      const uint16_t weight = curve[step];
      const int offsets[4][2] = {{x, r}, {x, -r}, {-x, r}, {-x, -r}};
      for (const auto& uv : offsets) {
        const float u = static_cast<float>(uv[0]), v = static_cast<float>(uv[1]);
        const float ucs = u * cs, vsn = v * sn, usn = u * sn, vcs = v * cs;
        const int X = m_nHalf + static_cast<int>(ucs - vsn);
        const int Y = m_nHalf + static_cast<int>(usn + vcs);
        if (X < 0 || X >= side || Y < 0 || Y >= side) continue;
        const size_t i = static_cast<size_t>(Y) * side + X;
        m_Inside[i] = 1;
        m_Weights[i] = weight;
      }
    }
  }

  // Rotation leaves pixels of the ellipse unhit: fill the gaps between the
  // first and last set pixel of each row, then of each column, each gap
  // pixel taking the weight of the last set pixel before it.
  const int last = 2 * m_nHalf;  // the final row and column are not filled
  // The callback maps a position along the line to a map index, so rows and columns share this
  // code. The column pass also sees the pixels that the row pass filled.
  auto fill_line = [&](auto index_of) {
    int first = -1, end = -1;
    for (int k = 0; k < last; ++k) {
      if (m_Inside[index_of(k)]) {
        if (first < 0) first = k;
        end = k;
      }
    }
    if (first < 0) return;
    uint16_t carried = m_Weights[index_of(first)];
    for (int k = first; k <= end; ++k) {
      const size_t i = index_of(k);
      if (m_Inside[i]) {
        carried = m_Weights[i];
      } else {
        m_Inside[i] = 1;
        m_Weights[i] = carried;
      }
    }
  };
  for (int row = 0; row < last; ++row)
    fill_line([&](int k) { return static_cast<size_t>(row) * side + k; });
  for (int col = 0; col < last; ++col)
    fill_line([&](int k) { return static_cast<size_t>(k) * side + col; });
}

// Subtracts in 64 bits so that any int coordinate is accepted. With centre (200, 220) and half
// 100, the point (150, 220) gives X = 50, Y = 100 and index 100 × 201 + 50 = 20150.
long CFaceMask::WindowIndex(fpf_point p) const {
  if (m_Inside.empty()) return -1;
  const int64_t X = static_cast<int64_t>(p.x) - m_nCx + m_nHalf;
  const int64_t Y = static_cast<int64_t>(p.y) - m_nCy + m_nHalf;
  const int side = 2 * m_nHalf + 1;
  if (X < 0 || X >= side || Y < 0 || Y >= side) return -1;
  return static_cast<long>(Y * side + X);
}

bool CFaceMask::IsPixelInMask(fpf_point p, bool useMap) const {
  if (!m_bInitDone) return false;
  if (useMap) {
    const long i = WindowIndex(p);
    return i >= 0 && m_Inside[i] != 0;
  }
  const int64_t dx = static_cast<int64_t>(p.x) - m_nCx, dy = static_cast<int64_t>(p.y) - m_nCy;
  // Taking off the axis angle turns the image direction into one measured from the p1-p2 axis, as
  // the table expects.
  const float alpha = std::atan2(static_cast<float>(m_nCy - p.y), static_cast<float>(p.x - m_nCx)) - m_fTheta;
  if (!m_RadiusTable.empty()) return m_RadiusTable[TableIndex(alpha)] >= dx * dx + dy * dy;
  const float sine = std::sin(alpha);
  const float s = sine * sine;
  const float denominator = std::sqrt(m_nA2 * s + m_nB2 * (1 - s));
  const int radius = denominator > 0 ? static_cast<int>(m_nAB / denominator) : 0;
  // Both lengths are cut to whole pixels here, so the rim can differ slightly from the table's
  // comparison of squares.
  return radius >= static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Needs no check of m_bInitDone: without maps WindowIndex returns -1 and the weight is 0.
uint16_t CFaceMask::GetNorWeight(fpf_point p) const {
  const long i = WindowIndex(p);
  return i < 0 ? 0 : m_Weights[i];
}
