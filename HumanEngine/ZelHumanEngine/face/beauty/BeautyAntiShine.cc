// Anti-shine: pulls specular highlights of facial skin in the HSI working
// image toward skin values.
#include <algorithm>
#include <cmath>

#include "face/beauty/BeautyLog.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"

namespace {

// The one-pass method leaves out labels 0 and 70-80.
bool CountsForOnePass(int label) { return label != 0 && !(label >= 70 && label <= 80); }

}  // namespace

// Dispatches by mode: one-pass has its own loop, the others go face by face through
// TwoPassAntiShine. A face that fails there turns the result into -1, yet the remaining faces are
// still treated. With no HSI image or no faces there is nothing to do, which counts as success.
int CFaceBeauty::DoAntiShining(unsigned char* frame, int width, int height,
                               face_frame_metadata_t* faces, int, float, ANTI_SHINE_MODE_t mode) {
  if (mode == ANTI_SHINE_MODE_ONE_PASS) return DoAntiShiningByOnePassMethod(frame, width, height, faces);
  if (!AcceptFrame(frame, width, height, "DoAntiShining")) return -1;
  StoreSize(width, height);
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  int result = 0;
  for (int i = 0; i < beauty::FaceCount(faces); ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    if (TwoPassAntiShine(frame, faces->faces[i], mode) != 0) result = -1;
  }
  return result;
}

int CFaceBeauty::DoAntiShiningByOnePassMethod(unsigned char* frame, int width, int height,
                                              face_frame_metadata_t* faces) {
  if (!AcceptFrame(frame, width, height, "DoAntiShiningByOnePassMethod")) return -1;
  StoreSize(width, height);
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  for (int i = 0; i < beauty::FaceCount(faces); ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    // A face without a counting sample ends the loop, so the faces after it stay untouched and the
    // call still answers 0.
    if (!OnePassAntiShine(faces->faces[i], i)) break;
  }
  return 0;
}

// False when the face has no counting sample, which ends the call.
bool CFaceBeauty::OnePassAntiShine(FACE_INFO_t& face, int) {
  const beauty::LandmarkEllipse e = beauty::MakeLandmarkEllipse(face);
  const int M = std::max(e.a, e.b);
  const int left = std::max(0, e.cx - M), right = std::min(e.cx + M, m_nWidth - 1);
  const int top = std::max(0, e.cy - M), bottom = std::min(e.cy + M, m_nHeight - 1);
  if (top >= bottom || left >= right) return true;
  // Samples lie about a sixtieth of |AB| apart: 300 pixels give a step of 5, and under 120 the
  // step is 1.
  const int step = std::max(1, static_cast<int>(beauty::Distance(e.A, e.B)) / 60);

  long long sumS = 0, n = 0;
  for (int y = top; y < bottom; y += step) {
    for (int x = left; x < right; x += step) {
      const unsigned char* px = HSIAt(x, y);
      sumS += px[1];
      ++n;
    }
  }
  if (n == 0) return true;
  const int meanS = static_cast<int>(sumS / n);
  long long squares = 0;
  for (int y = top; y < bottom; y += step) {
    for (int x = left; x < right; x += step) {
      const int d = HSIAt(x, y)[1] - meanS;
      squares += static_cast<long long>(d) * d;
    }
  }
  const float sigmaS = std::sqrt(static_cast<float>(squares / n));

  // Threshold search: from 254 down in steps of 2 until about a tenth of the
  // skin is brighter, or 50 below the first level with any bright skin, or 150.
  int R = 254, L = 255;
  for (;;) {
    long long counting = 0, brighter = 0;
    for (int y = top; y < bottom; y += step) {
      for (int x = left; x < right; x += step) {
        const unsigned char* px = HSIAt(x, y);
        if (!CountsForOnePass(px[3])) continue;
        ++counting;
        if (px[2] > R) ++brighter;
      }
    }
    if (counting == 0) return false;
    // The share is formed in 32 bits: all samples bright gives 65536, which
    // a 16-bit share would wrap to 0.
    const long long share = brighter * 65536 / counting;
    // Shares are in 65536ths: 65 is about 0.1 percent and 6554 about 10. L keeps 255 until the
    // first level with bright skin, which works as a marker because R stays even. With L = 230 the
    // search stops at R = 180 at the latest.
    if (share > 65 && L == 255) L = R;
    if (share > 6554 || (L != 255 && L - R > 49) || R - 2 == 148) break;
    R -= 2;
  }
  // Mean 90 and sigma 20 give 70, held to 65; a floor of 0 or less lifts no pixel.
  const int floor = std::min(meanS - static_cast<int>(sigmaS), 65);

  const float a2 = static_cast<float>(e.a) * e.a, b2 = static_cast<float>(e.b) * e.b;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      unsigned char* px = HSIAt(x, y);
      const int I = px[2], S = px[1];
      if (!CountsForOnePass(px[3]) || I <= R) continue;
      const float theta = std::atan2(static_cast<float>(e.cy - y), static_cast<float>(x - e.cx));
      const float s = std::sin(theta - e.phi);
      const float s2 = s * s;
      const float den = a2 * s2 + b2 * (1.0f - s2);
      if (!(den > 0.0f)) continue;
      // Squared ellipse radius in the pixel's direction: a2 along phi, where s is 0, and b2 at
      // right angles to it.
      const int r2 = static_cast<int>(a2 * b2 / den);
      const int dx = x - e.cx, dy = y - e.cy;
      const int d2 = dx * dx + dy * dy;
      if (r2 <= 0 || d2 > r2) continue;
      const float q = static_cast<float>(std::sqrt(static_cast<double>(d2) / r2));
      // The weight falls from 65535 at the centre to 0 on the ellipse, so the correction fades out
      // without a visible border.
      const int w = static_cast<unsigned short>((1.0f - q * q) * 65535);
      // The target is midway between R and I: with R = 200 and I = 240 it is 220, and the final
      // shift leaves 219 at the centre.
      px[2] = static_cast<unsigned char>((I * (65535 - w) + w * (((R + I) * 128) >> 8)) >> 16);
      if (S < floor) {
        // Saturation moves toward about 30 percent floor and 70 percent own: floor 65 and S 20
        // give 33.
        px[1] = static_cast<unsigned char>((w * ((77 * floor + 179 * S) >> 8) + S * (65535 - w)) >> 16);
      }
      px[0] = beauty::RequantiseHue(px[0]);
    }
  }
  return true;
}
