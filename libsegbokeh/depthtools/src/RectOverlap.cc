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
  // Pixels outside the mask are never set. Edges are summed in 64 bits and
  // held within the mask: a caller's rectangle may lie anywhere, and one with
  // negative sides holds no pixels (its far edge lies before its near one).
  const auto end = [](int from, int size, int limit) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(from) + size, 0, limit));
  };
  const long long otherRight = static_cast<long long>(other.x) + other.width;
  const long long otherBottom = static_cast<long long>(other.y) + other.height;
  for (int v = std::max(walked.y, 0); v < end(walked.y, walked.height, mask.height); ++v) {
    const unsigned char* row = mask.data + static_cast<size_t>(v) * mask.step;
    for (int u = std::max(walked.x, 0); u < end(walked.x, walked.width, mask.width); ++u) {
      const bool inOther = other.x <= u && u <= otherRight && other.y <= v && v <= otherBottom;
      if (inOther && row[u]) ++count;
    }
  }
  const float ratio = static_cast<float>(count) / static_cast<float>(areaA);
  return ratio > 0.0f && ratio <= 1.0f ? ratio : 0.0f;
}

}  // namespace depthtools
