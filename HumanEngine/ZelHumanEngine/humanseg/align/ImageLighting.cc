// Brightness match of the front face to the main photo under the placed mask:
// a shift of the face mean in logit space, applied to the whole front Y plane.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "humanseg/align/AlignLog.h"
#include "humanseg/align/CImageAlign.h"

using align::kLog;

namespace {

constexpr int kBrightSample = 240;  // samples at or above this are left out of a mean
constexpr int kMaxBrightening = 20;
constexpr int kBrightTarget = 105;

// The first position of the grid start, start + step, ... that is not negative.
long FirstInside(long start, long step) { return start >= 0 ? start : start + (-start + step - 1) / step * step; }

// A caller's rectangle may hold any int: the grid is walked in long, over the
// rows and columns of the frame only.
template <typename Accept>
int GridMean(const unsigned char* y, int x, int top, int w, int h, int stride, int height, Accept accept) {
  if (!y || w <= 0 || h <= 0) return -1;
  const long step = std::max(1, w / 10);
  const long rowEnd = std::min(static_cast<long>(top) + h, static_cast<long>(height));
  const long colEnd = std::min(static_cast<long>(x) + w, static_cast<long>(stride));
  long sum = 0, count = 0;
  for (long r = FirstInside(top, step); r < rowEnd; r += step) {
    for (long c = FirstInside(x, step); c < colEnd; c += step) {
      const int v = y[static_cast<size_t>(r) * stride + c];
      if (v < kBrightSample && accept(static_cast<int>(r - top), static_cast<int>(c - x))) {
        sum += v;
        ++count;
      }
    }
  }
  return count ? static_cast<int>(sum / count) : -1;
}

}  // namespace

int CImageAlign::getAverageY(unsigned char* y, int x, int top, int w, int h, int stride, int height) {
  return GridMean(y, x, top, w, h, stride, height, [](int, int) { return true; });
}

int CImageAlign::getAverageYFromMask(unsigned char* y, unsigned char* mask, int x, int top, int w, int h, int stride,
                                     int height) {
  if (!mask) return -1;
  return GridMean(y, x, top, w, h, stride, height,
                  [&](int r, int c) { return mask[static_cast<size_t>(r) * w + c] == 255; });
}

void CImageAlign::processLighting() {
  ZLOGI(kLog, "[imgAlign] processLighting +\n");
  if (!Placed("processLighting")) return;
  if (!m_pFaceInfo || !m_pFrontNV21 || !m_pMainNV21 || !m_alphaMergeMask) {
    ZLOGE(kLog, "[imgAlign] processLighting: no face or frame, lighting left as it is");
    return;
  }
  const fpf_rect& face = m_pFaceInfo->faceRect;
  const int A = getAverageY(m_pFrontNV21, face.x, face.y, face.width, face.height, m_nFrontW, m_nFrontH);
  ZLOGI(kLog, "[imgAlign] getAverageYFromMask + ");
  const CvRect& P = *m_mergeCoord;
  const int R = getAverageYFromMask(m_pMainNV21, m_alphaMergeMask, P.x, P.y, P.width, P.height, m_nMainW, m_nMainH);
  ZLOGI(kLog, "[imgAlign] DoLightening_WholeImage   nAveY %d  nRefAveY %d\n", A, R);
  if (A == -1 || R == -1) return;
  int T;
  if (A > R)
    T = static_cast<int>(R + (512.0 - R - A) / 512.0 * (A - R));
  else
    T = static_cast<int>(R - (std::abs(128 - A) + std::abs(128 - R)) / 256.0 * (R - A));
  int d = std::min(T - A, kMaxBrightening);
  if (d > 0 && T > kBrightTarget) d = kBrightTarget - A;
  ZLOGI(kLog, "[imgAlign] DoLightening_WholeImage   nAddValueY=%d\n", d);
  const int s = m_logit[std::clamp(A + d, 0, 255)] - m_logit[A];
  unsigned char lut[256];
  for (int v = 0; v < 256; ++v) lut[v] = static_cast<unsigned char>(m_sigmoid[m_sigmoidOffset + m_logit[v] + s]);
  const size_t luma = static_cast<size_t>(m_nFrontW) * m_nFrontH;
  for (size_t i = 0; i < luma; ++i) m_pFrontNV21[i] = lut[m_pFrontNV21[i]];
  ZLOGI(kLog, "[imgAlign] processLighting -\n");
}
