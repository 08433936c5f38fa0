/*
 * Rasterises an ellipse fitted to a face's contour points into a square byte map and answers
 * whether an image point falls inside it. BuildMask derives half-axes, angle and centre from four
 * boundary points, then fills the map through InEllipse; IsPixelInMask later reads that map or
 * evaluates the same formula directly. A built mask stays until Reset, so BuildMask does nothing
 * for another face before that.
 */
#include "segface/CFaceMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

// Beyond this half-axis the window would outgrow any image the engines see.
constexpr float kMaxHalfAxis = 4096.0f;
constexpr float kFaceEllipseRatio = 0.7f;
constexpr float kQuarterTurn = 0.7854f;
constexpr float kThreeQuarterTurn = 2.3562f;

float Distance(const fpf_point& a, const fpf_point& b) {
  // Differences taken wide: the points are a caller's.
  return static_cast<float>(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

}  // namespace

CFaceMask::CFaceMask() = default;
CFaceMask::~CFaceMask() = default;

void CFaceMask::Reset() {
  // Swapping with an empty vector releases the memory, which clear() would not do.
  std::vector<unsigned char>().swap(m_map);
  m_built = false;
  m_cx = m_cy = -1;
  m_half = 0;
}

int CFaceMask::BuildMask(int width, int height, FACE_INFO_t& face, FACE_MASK_TYPE_t type, MASK_ELLIPSE_t ellipse,
                         unsigned char*, float scaleX, float scaleY) {
  // Returns 1 when a mask is already there and -1 on failure. An unsupported type or shape gives 0
  // just as a fresh build does, so 0 alone does not prove that a mask exists.
  if (m_built) return 1;
  if (type != FACE_MASK_TYPE_ELLIPSE || ellipse != MASK_ELLIPSE_FACE) return 0;
  SetImageSize(width, height);
  fpf_point side1, side2, top, bottom;
  GetFaceBoundaryForEllipse(face, side1, side2, top, bottom, kFaceEllipseRatio);
  const float a = Distance(side1, side2) / 2 * scaleX;
  const float b = Distance(top, bottom) / 2 * scaleY;
  // Negated so that a NaN half-axis, for which every comparison is false, is rejected too.
  if (!(a >= 0 && b >= 0 && a <= kMaxHalfAxis && b <= kMaxHalfAxis)) return -1;
  m_a = a;
  m_b = b;
  // Angle of the side-to-side line with y pointing up.
  // The points are the caller's face record's: differences and sums taken wide.
  m_theta = std::atan2(static_cast<float>(int64_t{side1.y} - side2.y), static_cast<float>(int64_t{side2.x} - side1.x));
  auto middle = [](int u, int v) { return static_cast<int>((int64_t{u} + v) / 2); };
  // With the side points roughly level, they give the centre's x, and top and bottom give its y.
  // For a face turned sideways the roles swap.
  if (std::fabs(m_theta) < kQuarterTurn || std::fabs(m_theta) > kThreeQuarterTurn) {
    m_cx = middle(side1.x, side2.x);
    m_cy = middle(top.y, bottom.y);
  } else {
    m_cx = middle(top.x, bottom.x);
    m_cy = middle(side1.y, side2.y);
  }
  m_half = static_cast<int>(std::max(a, b));
  // The odd side leaves one middle cell: a half of 10 gives 21 x 21 cells centred on (10, 10).
  const long side = 2L * m_half + 1;
  try {
    m_map.assign(static_cast<size_t>(side * side), 0);
  } catch (const std::bad_alloc&) {
    Reset();
    return -1;
  }
  for (long y = 0; y < side; ++y)
    for (long x = 0; x < side; ++x) m_map[y * side + x] = InEllipse(x - m_half, y - m_half) ? 1 : 0;
  m_built = true;
  return 0;
}

bool CFaceMask::InEllipse(long dx, long dy) const {
  // A zero half-axis would divide by zero below, so the ellipse shrinks to its centre pixel.
  if (m_a <= 0 || m_b <= 0) return dx == 0 && dy == 0;
  const float c = std::cos(m_theta), s = std::sin(m_theta);
  // Image rows grow downwards; the axes are measured with y up.
  const float u = dx * c - dy * s;
  const float v = -dx * s - dy * c;
  return (u * u) / (m_a * m_a) + (v * v) / (m_b * m_b) <= 1.0f;
}

bool CFaceMask::IsPixelInMask(fpf_point p, bool useMap) const {
  if (!m_built) return false;
  const long dx = static_cast<long>(p.x) - m_cx, dy = static_cast<long>(p.y) - m_cy;
  if (!useMap) return InEllipse(dx, dy);
  const long side = 2L * m_half + 1;
  const long x = dx + m_half, y = dy + m_half;
  if (x < 0 || y < 0 || x >= side || y >= side) return false;
  return m_map[static_cast<size_t>(y * side + x)] != 0;
}
