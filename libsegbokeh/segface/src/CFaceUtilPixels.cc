// Pixel measures of the face geometry: edge scores and block differences on an
// 8-bit plane, the skin test on a semi-planar YUV frame (the luma plane, then
// rows of interleaved chroma pairs at half resolution, `width` bytes a row).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "segface/CFaceUtil.h"

namespace {

constexpr float kPixelDegrees = 57.29578f;
constexpr int kEdgeNone = 0, kEdgeWeighted = 1, kEdgePlain = 2, kEdgeAlongAngle = 3;
constexpr int kAngleMatch = 4;          // degrees either side of the wanted edge direction
constexpr float kAcrossAngleShare = 0.3f;
constexpr int kPointEdgeWeight = 2;
constexpr int kBlockRadius = 7;         // the 15 x 15 block
constexpr int kSkinSecondLow = 77, kSkinSecondHigh = 127;
constexpr int kSkinFirstLow = 133, kSkinFirstHigh = 173;
constexpr int kSkinLumaTolerance = 14;
constexpr int kIntDigits = 4;

}  // namespace

int CFaceUtil::GetEdgeScore(const unsigned char* plane, int x, int y, int type, float angle, float* gx, float* gy,
                            int weight) const {
  int dx = 0, dy = 0;
  const bool inside = plane && IsPointInRect(fpf_point{x, y, 0.0f}, m_innerRect);
  if (inside) {
    const int middle = type == kEdgePlain ? 1 : weight;
    auto at = [&](int ox, int oy) { return static_cast<int>(plane[static_cast<long>(y + oy) * m_width + x + ox]); };
    dx = (at(1, -1) + middle * at(1, 0) + at(1, 1)) - (at(-1, -1) + middle * at(-1, 0) + at(-1, 1));
    dy = (at(-1, 1) + middle * at(0, 1) + at(1, 1)) - (at(-1, -1) + middle * at(0, -1) + at(1, -1));
  }
  if (gx) *gx = static_cast<float>(dx);
  if (gy) *gy = static_cast<float>(dy);
  if (!inside) return 0;
  const int magnitude = std::abs(dx) + std::abs(dy);
  switch (type) {
    case kEdgeWeighted:
    case kEdgePlain:
      return magnitude;
    case kEdgeAlongAngle: {
      const float theta = dx != 0 ? std::atan(static_cast<float>(dy) / static_cast<float>(dx)) * kPixelDegrees : 0.0f;
      const int off = static_cast<int>(theta - angle);
      if (off >= -kAngleMatch && off <= kAngleMatch) return magnitude;
      return static_cast<int>(magnitude * kAcrossAngleShare);
    }
    case kEdgeNone:
    default:
      return 0;
  }
}

int CFaceUtil::GetPointEdgeScore(const unsigned char* plane, fpf_point p, fpf_rect area, float angle,
                                 int type) const {
  // Off the image no neighbour has an edge score: a point there (a caller's,
  // perhaps at int's ends) scores 0 without its neighbours.
  if (!IsPointInRect(p, area) || !IsPointInRect(p, m_fullRect)) return 0;
  int total = 0;
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox)
      total += GetEdgeScore(plane, p.x + ox, p.y + oy, type, angle, nullptr, nullptr, kPointEdgeWeight);
  return total;
}

int CFaceUtil::GetBlockDifference(const unsigned char* a, const unsigned char* b, fpf_point p) const {
  if (!a || !b) return INT_MAX;
  // The point is the caller's: the block's edges are taken wide.
  const int x0 = static_cast<int>(std::max<int64_t>(int64_t{p.x} - kBlockRadius, 0));
  const int x1 = static_cast<int>(std::min<int64_t>(int64_t{p.x} + kBlockRadius, m_width - 1));
  const int y0 = static_cast<int>(std::max<int64_t>(int64_t{p.y} - kBlockRadius, 0));
  const int y1 = static_cast<int>(std::min<int64_t>(int64_t{p.y} + kBlockRadius, m_height - 1));
  int sum = 0;
  for (int y = y0; y <= y1; ++y) {
    const long row = static_cast<long>(y) * m_width;
    for (int x = x0; x <= x1; ++x) sum += std::abs(a[row + x] - b[row + x]);
  }
  return sum;
}

bool CFaceUtil::SkinPixel(const unsigned char* frame, fpf_point p, int lumaRef) const {
  if (!frame || !IsPointInRect(p, m_halfRect)) return false;
  const unsigned char* pair = frame + m_pixels + static_cast<long>(p.y) * m_width + 2L * p.x;
  const int second = static_cast<int8_t>(pair[1]);
  const int first = pair[0];
  if (second < kSkinSecondLow || second > kSkinSecondHigh || first < kSkinFirstLow || first > kSkinFirstHigh)
    return false;
  if (lumaRef <= 0) return true;
  const int luma = frame[static_cast<long>(2 * p.y) * m_width + 2 * p.x];
  return std::abs(luma - lumaRef) <= kSkinLumaTolerance;
}

int CFaceUtil::GetIntFromString(const char* s, int offset) {
  if (!s || offset < 0 || static_cast<size_t>(offset) >= std::strlen(s)) return 0;
  char digits[kIntDigits + 1] = {};
  std::strncpy(digits, s + offset, kIntDigits);
  return std::atoi(digits);
}
