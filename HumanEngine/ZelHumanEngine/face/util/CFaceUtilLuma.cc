// Measures on the luma plane and the luma debug drawing.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "face/util/CFaceUtil.h"
#include "face/util/FaceUtilLog.h"

using faceutil::kFaceLog;

namespace {

// Scores edges and block changes on the luma plane and draws debug marks into it. Both edge scores
// rest on GradientAt, which reads a 3 × 3 neighbourhood without a bounds check, so they test each
// point against m_InnerRect first. A Gradient carries the two differences and a direction, with
// |gx| + |gy| as its strength. The outline and cross drawing ends in SetPixel, which drops pixels
// that InFrame refuses, while the mask overlay indexes the plane directly.
struct Gradient {
  int gx = 0;
  int gy = 0;
  float direction = 0.0f;  // degrees
  int magnitude() const { return std::abs(gx) + std::abs(gy); }
};

// k weights the middle row and column: 2 gives the Sobel kernel, 1 the Prewitt kernel. With 10 in
// the left column, 50 in the right and k = 2, gx is 200 - 40 = 160 and gy is 0.
Gradient GradientAt(const unsigned char* luma, int width, int x, int y, int k) {
  auto at = [&](int dx, int dy) { return static_cast<int>(luma[static_cast<long>(y + dy) * width + x + dx]); };
  Gradient g;
  g.gx = (at(1, -1) + k * at(1, 0) + at(1, 1)) - (at(-1, -1) + k * at(-1, 0) + at(-1, 1));
  g.gy = (at(-1, 1) + k * at(0, 1) + at(1, 1)) - (at(-1, -1) + k * at(0, -1) + at(1, -1));
  // The test avoids a division by zero and leaves the direction at 0 when gx is 0. The arctangent
  // of the quotient stays within ±90 degrees, so a gradient and its negation share one direction.
  if (g.gx != 0) g.direction = std::atan(static_cast<float>(g.gy) / static_cast<float>(g.gx)) * 57.29578f;
  return g;
}

// The limit is exclusive: for an angle of 40, a direction of 44 matches and 45 does not.
bool DirectionMatches(const Gradient& g, float angle) { return std::fabs(g.direction - angle) < 5.0f; }

}  // namespace

// gx and gy may be null; otherwise they are written even for a refused point, as 0.
int CFaceUtil::GetEdgeScore(const unsigned char* luma, fpf_point p, int type, float angle,
                            float* gx, float* gy, int k) const {
  Gradient g;
  const bool inside = luma != nullptr && IsPointInRect(p, m_InnerRect);
  // Type 2 ignores the caller's k and uses weight 1.
  if (inside) g = GradientAt(luma, m_nWidth, p.x, p.y, type == 2 ? 1 : k);
  if (gx) *gx = static_cast<float>(g.gx);
  if (gy) *gy = static_cast<float>(g.gy);
  if (!inside) return 0;
  switch (type) {
    case 1:
    case 2:
      return g.magnitude();
    case 3:
      // An edge in another direction keeps 30 percent, truncated: 106 becomes 31.
      return DirectionMatches(g, angle) ? g.magnitude() : static_cast<int>(0.3f * g.magnitude());
    default:
      return 0;
  }
}

// Sums the scores of p and its eight neighbours. Only p has to lie in r; neighbours may fall
// outside it but are skipped outside m_InnerRect.
int CFaceUtil::GetPointEdgeScore(const unsigned char* luma, fpf_point p, fpf_rect r, float angle,
                                 int type) const {
  if (luma == nullptr || !IsPointInRect(p, r)) return 0;
  int total = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const fpf_point q{p.x + dx, p.y + dy, 0.0f};
      if (!IsPointInRect(q, m_InnerRect)) continue;
      switch (type) {
        case 1:
        case 2: {
          total += GradientAt(luma, m_nWidth, q.x, q.y, type == 1 ? 2 : 1).magnitude();
          break;
        }
        case 3: {
          const Gradient g = GradientAt(luma, m_nWidth, q.x, q.y, 2);
          const double score = DirectionMatches(g, angle) ? g.magnitude() : 0.3 * g.magnitude();
          // Truncation happens per neighbour, so three mismatched magnitudes of 106 add 93, not
          // 95.
          total += static_cast<int>(score);
          break;
        }
        default:
          break;
      }
    }
  }
  return total;
}

// Sum of absolute differences over a window of up to 15 × 15 pixels. A null plane yields the
// largest int, so it ranks as a maximal change.
int CFaceUtil::GetBlockDifference(const unsigned char* a, const unsigned char* b, fpf_point p) const {
  if (a == nullptr || b == nullptr) return 0x7FFFFFFF;
  // The window is cut at the borders and the sum is not scaled up for it: p.x = 3 covers columns 0
  // to 10.
  const int x0 = std::max(p.x - 7, 0), x1 = std::min(p.x + 7, m_nWidth - 1);
  const int y0 = std::max(p.y - 7, 0), y1 = std::min(p.y + 7, m_nHeight - 1);
  int sum = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const long i = static_cast<long>(y) * m_nWidth + x;
      sum += std::abs(a[i] - b[i]);
    }
  }
  return sum;
}

void CFaceUtil::SetPixel(unsigned char* luma, int x, int y, unsigned char value) const {
  if (InFrame(x, y)) luma[static_cast<long>(y) * m_nWidth + x] = value;
}

void CFaceUtil::DrawRect_v1(unsigned char* luma, fpf_rect r, unsigned char value, bool fill) const {
  if (luma == nullptr) return;
  // The outline reaches one pixel beyond the rectangle's edges, so a rectangle without that margin
  // is skipped whole. At width 640, x = 600 with width 38 is drawn up to column 639; width 39 is
  // refused.
  if (!(r.x >= 1 && r.y >= 1 && r.x + r.width < m_nWidth - 1 && r.y + r.height < m_nHeight - 1))
    return;
  for (int x = r.x; x < r.x + r.width; ++x) {
    for (int d = -1; d <= 1; ++d) {
      SetPixel(luma, x, r.y + d, value);
      SetPixel(luma, x, r.y + r.height + d, value);
    }
  }
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int d = -1; d <= 1; ++d) {
      SetPixel(luma, r.x + d, y, value);
      SetPixel(luma, r.x + r.width + d, y, value);
    }
  }
  if (!fill) return;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) SetPixel(luma, x, y, value);
}

void CFaceUtil::DrawRect(unsigned char* luma, fpf_rect r) const {
  ZLOGE(kFaceLog, "QEV_FACE + ");
  DrawRect_v1(luma, r, 128, false);
  ZLOGE(kFaceLog, "QEV_FACE - ");
}

void CFaceUtil::DrawPoint(unsigned char* luma, fpf_point p) const {
  if (!IsPointInRect(p, m_ClipRect)) return;
  // x - 6 becomes the left side of the box: p.x = 100 gives 97, and p.x = 2 gives 1, the smallest
  // start DrawRect_v1 accepts.
  const int x = p.x < 5 ? 7 : p.x + 3;
  const int y = p.y < 5 ? 7 : p.y + 3;
  const int right = x < m_nWidth - 2 ? x : m_nWidth - x + 4;
  const int bottom = y < m_nHeight - 2 ? y : m_nHeight - y + 4;
  DrawRect(luma, fpf_rect{x - 6, y - 6, right - x + 6, bottom - y + 6, 0.0f});
}

// Two crossing strokes over seven rows, each two pixels wide. Clipping is per pixel, so a cross at
// the border is drawn in part.
void CFaceUtil::DrawX(unsigned char* luma, fpf_point p) const {
  if (luma == nullptr) return;
  for (int d = -3; d <= 3; ++d) {
    for (int thick = 0; thick <= 1; ++thick) {
      SetPixel(luma, p.x + d + thick, p.y + d, 255);
      SetPixel(luma, p.x + d + thick, p.y - d, 255);
    }
  }
}

void CFaceUtil::ShowControlPoints(unsigned char* luma, const FACE_INFO_t* face) const {
  if (!m_bDebugFace || luma == nullptr || face == nullptr) return;
  for (const fpf_point* p : {&face->leftEye, &face->rightEye, &face->philtrum, &face->leftCheek,
                             &face->rightCheek, &face->chin, &face->leftMouth, &face->rightMouth,
                             &face->upperLip, &face->lowerLip}) {
    DrawPoint(luma, *p);
  }
  // This type gets an extra mark midway between the eyes: (100, 80) and (141, 90) give (120, 85).
  if (face->faceType == 2) {
    DrawPoint(luma, fpf_point{(face->leftEye.x + face->rightEye.x) >> 1,
                              (face->leftEye.y + face->rightEye.y) >> 1, 0.0f});
  }
}

// mask needs m_nSize entries in the order of the luma pixels. The debug flag is not consulted
// here.
void CFaceUtil::ShowDebugBigFace(unsigned char* luma, const bool* mask) const {
  if (luma == nullptr || mask == nullptr) return;
  for (int i = 0; i < m_nSize; ++i)
    if (mask[i]) luma[i] = 255;
}
