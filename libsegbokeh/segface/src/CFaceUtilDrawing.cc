// Debug drawing of the face geometry on an 8-bit plane of the image size:
// every mark is 255 and clipped to the image.
#include <algorithm>
#include <cstdint>

#include "segface/CFaceUtil.h"

namespace {

constexpr unsigned char kMark = 255;
constexpr int kPointHalfSide = 3;   // the square around a point: 6 pixels a side
constexpr int kXHalfSide = 3;
constexpr int kEyeMidpointForm = 2;

}  // namespace

void CFaceUtil::SetPixel(unsigned char* plane, int x, int y) const {
  if (x >= 0 && x < m_width && y >= 0 && y < m_height) plane[static_cast<long>(y) * m_width + x] = kMark;
}

// Three pixels thick, centred on the rectangle's edges.
void CFaceUtil::DrawRect(unsigned char* plane, fpf_rect r) const {
  // Taken wide: the rectangle and the image size are the caller's.
  if (!plane || r.x <= 0 || r.y <= 0 || int64_t{r.x} + r.width >= int64_t{m_width} - 1 ||
      int64_t{r.y} + r.height >= int64_t{m_height} - 1)
    return;
  for (int d = -1; d <= 1; ++d) {
    for (int x = r.x - 1; x <= r.x + r.width + 1; ++x) {
      SetPixel(plane, x, r.y + d);
      SetPixel(plane, x, r.y + r.height + d);
    }
    for (int y = r.y - 1; y <= r.y + r.height + 1; ++y) {
      SetPixel(plane, r.x + d, y);
      SetPixel(plane, r.x + r.width + d, y);
    }
  }
}

// A point near the image edge gets its square moved inwards so that it is
// still drawn.
void CFaceUtil::DrawPoint(unsigned char* plane, fpf_point p) const {
  if (!IsPointInRect(p, m_fullRect)) return;
  const int side = 2 * kPointHalfSide;
  const int x = std::max(1, std::min(p.x - kPointHalfSide, m_width - side - 2));
  const int y = std::max(1, std::min(p.y - kPointHalfSide, m_height - side - 2));
  DrawRect(plane, fpf_rect{x, y, side, side});
}

void CFaceUtil::DrawX(unsigned char* plane, fpf_point p) const {
  if (!plane || !IsPointInRect(p, m_fullRect)) return;
  for (int d = -kXHalfSide; d <= kXHalfSide; ++d) {
    SetPixel(plane, p.x + d, p.y + d);
    SetPixel(plane, p.x + d, p.y - d);
  }
}

void CFaceUtil::ShowDebugBigFace(unsigned char* plane, const bool* map) const {
  if (!plane || !map) return;
  for (int i = 0; i < m_pixels; ++i)
    if (map[i]) plane[i] = kMark;
}

void CFaceUtil::ShowControlPoints(unsigned char* plane, FACE_INFO_t* face) const {
  if (!m_drawControlPoints || !plane || !face) return;
  for (const fpf_point* p : {&face->leftEye, &face->rightEye, &face->point56, &face->point84, &face->point96,
                             &face->point112, &face->leftMouth, &face->rightMouth, &face->point156, &face->point168})
    DrawPoint(plane, *p);
  if (face->landmarkForm == kEyeMidpointForm)
    DrawPoint(plane, fpf_point{static_cast<int>((int64_t{face->leftEye.x} + face->rightEye.x) >> 1),
                               static_cast<int>((int64_t{face->leftEye.y} + face->rightEye.y) >> 1), 0.0f});
}
