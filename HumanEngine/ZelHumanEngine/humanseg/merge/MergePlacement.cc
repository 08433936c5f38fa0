/*
 * Does the merge's rectangle, mask and vector arithmetic on the caller's own storage, keeping no
 * state between calls. Right and bottom edges are exclusive, so a side is a plain difference.
 * Enlarging a default placement can push it past the photo's edges, and ClipToPhoto is what cuts a
 * rectangle back to them.
 */
#include "humanseg/merge/MergePlacement.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "humanseg/merge/MergeLog.h"

namespace merge {

namespace {
constexpr float kDefaultScale = 0.4f;
constexpr int kDefaultTolerance = 5;
}  // namespace

bool ApplyDefaultSizeRule(front_coordi* e, int mainWidth, int mainHeight, bool frontLandscape) {
  const int dw = static_cast<int>((e->right - e->left) / kDefaultScale);
  const int dh = static_cast<int>((e->bottom - e->top) / kDefaultScale);
  ZLOGI(kLog, "[HumanSeg] crop default coordinate= (%d,%d) (%d %d )", dw, dh, mainWidth, mainHeight);
  if (std::abs(dw - mainWidth) > kDefaultTolerance || std::abs(dh - mainHeight) > kDefaultTolerance) return false;
  ZLOGI(kLog, "[HumanSeg] Input front rectangle equal to default size");
  // The sides are saved before any edge moves. A 1600 x 1200 entry on a 4000 x 3000 photo matches
  // and becomes 2400 x 1800; with a landscape front its left edge moves 400 to the left, which
  // keeps the centre.
  const int ow = e->right - e->left, oh = e->bottom - e->top;
  e->bottom = std::max(e->bottom, mainHeight);
  e->top = static_cast<int>(e->bottom - 1.5 * oh);
  if (frontLandscape) e->left = e->left + ow / 2 - (3 * ow) / 4;
  e->right = static_cast<int>(e->left + 1.5 * ow);
  return true;
}

// Each side is bounded before the product is taken, since two unbounded 32-bit differences times
// three could overflow even 64 bits.
bool PlacementFits(const front_coordi& e) {
  const int64_t width = static_cast<int64_t>(e.right) - e.left;
  const int64_t height = static_cast<int64_t>(e.bottom) - e.top;
  constexpr int64_t kBytesPerPixel = 3;
  return width > 0 && height > 0 && width <= INT_MAX / kBytesPerPixel && height <= INT_MAX / kBytesPerPixel &&
         width * height * kBytesPerPixel <= INT_MAX;
}

CvRect WorkingPlacement(const CvRect& full, int decodedWidth, int decodedHeight, int workWidth, int workHeight,
                        bool stretchToBottom) {
  if (decodedWidth == workWidth && decodedHeight == workHeight) return full;
  CvRect r;
  r.x = static_cast<int>(static_cast<long long>(full.x) * workWidth / decodedWidth);
  r.width = static_cast<int>(static_cast<long long>(full.width) * workWidth / decodedWidth);
  r.y = static_cast<int>(static_cast<long long>(full.y) * workHeight / decodedHeight);
  r.height = static_cast<int>(static_cast<long long>(full.height) * workHeight / decodedHeight);
  // Start and height are truncated separately: from 3000 rows to 1200, y 1001 and height 1999
  // become 400 and 799, ending one row short.
  if (stretchToBottom) r.height = workHeight - r.y;
  return r;
}

void DrawWindowMask(unsigned char* mask, int width, int height) {
  memset(mask, 0, static_cast<size_t>(width) * height);
  const int L = std::max(width, height), S = std::min(width, height);
  // For 1024 x 576, J is 766, start 129 and end 895, both inclusive. In a square frame J exceeds
  // L, so start is held at 0 and the window covers everything.
  const int J = static_cast<int>(S * 1.33);
  const int start = std::max(0, (L - J) / 2);
  const int end = std::min(L - 1, L - start);
  ZLOGI(kLog, "[HumanSegment] Crop to 4:3 on mask startPt = %d endPt = %d", start, end);
  if (height < width) {
    for (int y = 0; y < height; ++y) memset(mask + static_cast<size_t>(y) * width + start, 255, end - start + 1);
  } else {
    memset(mask + static_cast<size_t>(start) * width, 255, static_cast<size_t>(end - start + 1) * width);
  }
}

bool ClipToPhoto(front_coordi* e, int width, int height) {
  const front_coordi clipped = {std::max(e->left, 0), std::max(e->top, 0), std::min(e->right, width),
                                std::min(e->bottom, height)};
  // A rectangle that only touches the photo's edge has an empty overlap and is refused.
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return false;
  *e = clipped;
  return true;
}

bool RotateGSensor(int rotation, const float in[3], float out[3]) {
  // Read into locals first, so `in` and `out` may be the same array.
  const float gx = in[0], gy = in[1], gz = in[2];
  switch (rotation) {
    case 0: out[0] = gy; out[1] = -gx; break;
    case 90: out[0] = -gx; out[1] = -gy; break;
    case 180: out[0] = -gy; out[1] = gx; break;
    case 270: out[0] = gx; out[1] = gy; break;
    default: return false;
  }
  out[2] = gz;
  return true;
}

}  // namespace merge
