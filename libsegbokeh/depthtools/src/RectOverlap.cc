#include "depthtools/RectOverlap.h"

#include <algorithm>

namespace depthtools {

float MaskedRectOverlap(const Box& a, const Box& b, const MaskView& mask) {
  const long long areaA = static_cast<long long>(a.width) * a.height;
  if (areaA <= 0 || !mask.data) return 0.0f;
  const bool walkA = areaA <= static_cast<long long>(b.width) * b.height;
  const Box& walked = walkA ? a : b;
  const Box& other = walkA ? b : a;
  long long count = 0;
  // Pixels outside the mask are never set.
  for (int v = std::max(walked.y, 0); v < std::min(walked.y + walked.height, mask.height); ++v) {
    const unsigned char* row = mask.data + static_cast<size_t>(v) * mask.step;
    for (int u = std::max(walked.x, 0); u < std::min(walked.x + walked.width, mask.width); ++u) {
      const bool inOther =
          other.x <= u && u <= other.x + other.width && other.y <= v && v <= other.y + other.height;
      if (inOther && row[u]) ++count;
    }
  }
  const float ratio = static_cast<float>(count) / static_cast<float>(areaA);
  return ratio > 0.0f && ratio <= 1.0f ? ratio : 0.0f;
}

}  // namespace depthtools
