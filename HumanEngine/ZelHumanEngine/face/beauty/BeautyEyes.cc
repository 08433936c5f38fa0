// Eye brightening: stretches the intensity histogram of each open eye in the
// HSI working image (the white upward, the dark part near the pupil downward)
// and lowers its saturation slightly, with an elliptical falloff.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Pixels.h"
#include "face/beauty/BeautyLog.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"
#include "face/records/LandmarkRoles.h"

namespace {

bool SkinLabel(int label) {
  return label != 0 && !(label >= 96 && label <= 104) && !(label >= 21 && label <= 29) &&
         !(label >= 71 && label <= 79);
}

// Width |P2P3| and height |P4P5| of an eye, closed when the height is below a
// fifth of the width (after the 1.1 and 0.9 factors).
bool EyeOpen(const fpf_point& p2, const fpf_point& p3, const fpf_point& p4, const fpf_point& p5) {
  // For width 60 the limit is 27 * 0.2 = 5.4: height 10 gives 5 and counts as closed, height 12
  // gives 6 and counts as open.
  const int e = static_cast<int>(beauty::Distance(p2, p3));
  const int g = static_cast<int>(beauty::Distance(p4, p5));
  if (g / 2 == 0 || e / 2 == 0) return false;
  return !(static_cast<int>(g / 2 * 1.1) < static_cast<int>(e / 2 * 0.9) * 0.2);
}

}  // namespace

// The eyes are touched only if the face passes three gates: mean skin intensity of at least 81,
// then each eye open. One closed eye leaves the pair as it is.
int CFaceBeauty::DoEyeBrightening(unsigned char* frame, int width, int height,
                                  face_frame_metadata_t* faces) {
  if (!AcceptFrame(frame, width, height, "DoEyeBrightening")) return -1;
  StoreSize(width, height);
  if (!HasHSI() || faces == nullptr || faces->faces == nullptr) return 0;
  for (int i = 0; i < beauty::FaceCount(faces); ++i) {
    if (!beauty::UsableFace(faces, i, m_nWidth, m_nHeight)) continue;
    int meanSat = 0, meanIntensity = 0;
    // GetFaceAve_SI answers 0 when it has no sample, so such a face is skipped here too.
    if (GetFaceAve_SI(frame, faces, i, meanSat, meanIntensity) < 81) continue;
    fpf_point p1, p2, p3, p4, p5;
    // Only 1 selects the left eye; 0 here and 2 below both select the right.
    GetEyePoints(faces, i, 0, p1, p2, p3, p4, p5);
    if (!EyeOpen(p2, p3, p4, p5)) continue;
    GetEyePoints(faces, i, 1, p1, p2, p3, p4, p5);
    if (!EyeOpen(p2, p3, p4, p5)) continue;
    DoHistogramEqualizationForEye(frame, faces, i, 1);
    DoHistogramEqualizationForEye(frame, faces, i, 2);
  }
  return 0;
}

// Averages saturation and intensity over a grid on the square around the face centre, skipping
// non-skin labels. Both outputs are 0 when nothing could be sampled.
int CFaceBeauty::GetFaceAve_SI(unsigned char*, face_frame_metadata_t* faces, int slot,
                               int& meanSat, int& meanIntensity) {
  meanSat = meanIntensity = 0;
  if (!HasHSI() || !beauty::UsableFace(faces, slot, m_nWidth, m_nHeight)) return 0;
  const beauty::LandmarkEllipse e = beauty::MakeLandmarkEllipse(faces->faces[slot]);
  const double degrees = std::atan2(static_cast<double>(e.A.y - e.B.y),
                                    static_cast<double>(e.B.x - e.A.x)) * 180 / 3.14;
  // An AB line within 45 degrees of horizontal gives the centre's x and the TQ line its y;
  // otherwise the roles swap.
  const bool horizontal = (degrees >= -45 && degrees <= 45) || degrees > 135 || degrees < -135;
  int xc, yc;
  if (horizontal) {
    xc = (e.A.x + e.B.x) / 2;
    yc = (e.T.y + e.Q.y) / 2;
  } else {
    yc = (e.A.y + e.B.y) / 2;
    xc = (e.T.x + e.Q.x) / 2;
  }
  const int ab = static_cast<int>(beauty::Distance(e.A, e.B));
  const int M = std::max(static_cast<int>(beauty::Distance(e.Q, e.T)) / 2, ab / 2);
  const int step = std::max(1, ab / 60);
  long long sat = 0, intensity = 0, count = 0;
  for (int y = yc - M; y < yc + M; y += step) {
    for (int x = xc - M; x < xc + M; x += step) {
      if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) continue;
      const unsigned char* px = HSIAt(x, y);
      if (!SkinLabel(px[3])) continue;
      sat += px[1];
      intensity += px[2];
      ++count;
    }
  }
  if (count == 0) return 0;
  meanSat = static_cast<int>(sat / count);
  meanIntensity = static_cast<int>(intensity / count);
  return meanIntensity;
}

void CFaceBeauty::GetEyePoints(face_frame_metadata_t* faces, int slot, int which, fpf_point& p1,
                               fpf_point& p2, fpf_point& p3, fpf_point& p4, fpf_point& p5) {
  if (!beauty::UsableFace(faces, slot, m_nWidth, m_nHeight)) {
    // Equal points make every distance 0, which the callers take as a closed or empty eye.
    p1 = p2 = p3 = p4 = p5 = fpf_point{-1, -1, 0.0f};
    return;
  }
  using namespace landmark;
  const fpf_point* l = faces->faces[slot].landmarks;
  const bool left = which == 1;
  p1 = l[left ? kLeftEye : kRightEye];
  p2 = l[left ? kLeftEyeInner : kRightEyeInner];
  p3 = l[left ? kLeftEyeOuter : kRightEyeOuter];
  p4 = l[left ? kLeftEyeTop : kRightEyeTop];
  p5 = l[left ? kLeftEyeBottom : kRightEyeBottom];
}

// Tries thresholds from first to last in steps and keeps the one with the smallest within-class
// variance. The histogram needs 256 entries that sum to total. Answers -1 for bad arguments or
// when no threshold splits the pixels in two.
int CFaceBeauty::OtsuAlgorithm(const int* histogram, int total, int first, int last, int step) {
  if (histogram == nullptr || total <= 0 || step <= 0 || first > last) return -1;
  first = std::max(0, first);
  last = std::min(255, last);
  float p[256];
  float mean = 0.0f;
  for (int i = 0; i < 256; ++i) {
    p[i] = static_cast<float>(histogram[i]) / total;
    mean += i * p[i];
  }
  float best = 0.0f;
  int bestThreshold = -1;
  for (int t = first; t <= last; t += step) {
    float w0 = 0.0f, m0 = 0.0f;
    for (int i = 0; i <= t; ++i) {
      w0 += p[i];
      m0 += i * p[i];
    }
    // All pixels on one side would divide by zero below.
    if (w0 == 0.0f || w0 == 1.0f) continue;
    const float w1 = 1.0f - w0;
    const float mu0 = m0 / w0, mu1 = (mean - m0) / w1;
    float v0 = 0.0f, v1 = 0.0f;
    for (int i = 0; i <= t; ++i) v0 += (i - mu0) * (i - mu0) * p[i];
    for (int i = t + 1; i < 256; ++i) v1 += (i - mu1) * (i - mu1) * p[i];
    // w0 x sigma0^2 + w1 x sigma1^2, with sigma^2 = v / w.
    const float within = v0 + v1;
    // The strict comparison keeps the lowest of equal thresholds: ten pixels at 50 and ten at 200
    // give 50 when the search starts there.
    if (bestThreshold < 0 || within < best) {
      best = within;
      bestThreshold = t;
    }
  }
  return bestThreshold;
}

// The first pass over the eye's square marks the ellipse, weights it and counts intensities; the
// second remaps the marked pixels through the cumulative histogram, split at the Otsu threshold.
// The histogram must be complete before any pixel changes, as the curve depends on all the marked
// ones.
void CFaceBeauty::DoHistogramEqualizationForEye(unsigned char*, face_frame_metadata_t* faces,
                                                int slot, int which) {
  if (!HasHSI() || !beauty::UsableFace(faces, slot, m_nWidth, m_nHeight)) return;
  fpf_point p1, p2, p3, p4, p5;
  GetEyePoints(faces, slot, which, p1, p2, p3, p4, p5);
  const int e = static_cast<int>(beauty::Distance(p3, p2)) / 2;
  const int g = static_cast<int>(beauty::Distance(p4, p5)) / 2;
  if (e == 0 || g == 0) return;
  const int xc = (((p5.x + p4.x) >> 1) + ((p3.x + p2.x) >> 1)) >> 1;
  const int yc = (((p5.y + p4.y) >> 1) + ((p3.y + p2.y) >> 1)) >> 1;
  const float phi = static_cast<float>(std::atan2(static_cast<double>(p3.y - p2.y),
                                                  static_cast<double>(p2.x - p3.x)));
  const int b = static_cast<int>(e * 0.9);  // along the eye axis
  const int a = static_cast<int>(g * 1.1);  // across it
  // A semi-axis of 0 leaves no ellipse to weight.
  if (a == 0 || b == 0) return;
  const int R = static_cast<int>(std::sqrt(static_cast<double>(e) * e + static_cast<double>(g) * g));

  const int side = 2 * R + 1;
  std::vector<float> weight(static_cast<size_t>(side) * side, -1.0f);  // -1: not marked
  int histogram[256] = {0};
  int n = 0;
  const int y0 = std::max(0, yc - R), y1 = std::min(m_nHeight - 1, yc + R);
  const int x0 = std::max(0, xc - R), x1 = std::min(m_nWidth - 1, xc + R);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double theta = std::atan2(static_cast<double>(yc - y), static_cast<double>(x - xc)) - phi;
      const double c = std::cos(theta), s = std::sin(theta);
      // Radius of the tilted ellipse in this direction: on the eye axis the sine is 0 and r is b,
      // across it r is a.
      const int r = static_cast<int>(a * b / std::sqrt(static_cast<double>(a) * a * c * c +
                                                       static_cast<double>(b) * b * s * s));
      const int d = static_cast<int>(std::sqrt(static_cast<double>((x - xc) * (x - xc) + (y - yc) * (y - yc))));
      if (d > r) continue;
      ++n;
      ++histogram[HSIAt(x, y)[2]];
      // 1 at the centre, 0 on the edge: a quarter of the way out gives 1 - 0.125 = 0.875.
      weight[static_cast<size_t>(y - yc + R) * side + (x - xc + R)] =
          1.0f - static_cast<float>(std::pow(static_cast<double>(d) / r, 1.5));
    }
  }
  if (n == 0) return;
  int cumulative[256];
  int running = 0;
  for (int k = 0; k < 256; ++k) cumulative[k] = running += histogram[k];
  int lo = 255, hi = 0;
  bool found = false;
  for (int k = 0; k < 256; ++k) {
    // Levels holding no more than n / 256 pixels are ignored as range ends; with n = 1000 a level
    // needs 4. If none qualifies, lo stays above hi and OtsuAlgorithm answers -1.
    if (cumulative[k] != 0 && histogram[k] > (n >> 8)) {
      if (!found) lo = k;
      hi = k;
      found = true;
    }
  }
  const int t = OtsuAlgorithm(histogram, n, lo, hi, 2);
  // No threshold, or every counted pixel on one cumulative level: nothing to
  // stretch, the eye stays as it is.
  if (t < 0 || n == cumulative[lo]) return;
  // Half of lo, or 0 when that is under 16: lo 40 gives 20, lo 30 gives 0.
  const int base = lo / 2 >= 16 ? lo >> 1 : 0;
  const float span = static_cast<float>(n - cumulative[lo]);
  const float fT = (cumulative[t] - cumulative[lo]) / span;
  const float nearPupil = 0.4f * R;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float w = weight[static_cast<size_t>(y - yc + R) * side + (x - xc + R)];
      if (w < 0.0f) continue;
      unsigned char* px = HSIAt(x, y);
      const int I = px[2], S = px[1];
      // Negative for levels below lo; the clamp further down catches a target that leaves the byte
      // range.
      const float f = (cumulative[I] - cumulative[lo]) / span;
      const double toPupil = std::sqrt(static_cast<double>((x - p1.x) * (x - p1.x) + (y - p1.y) * (y - p1.y)));
      float target = static_cast<float>(I);
      if (f >= fT) {
        // Maps fT to t and 1 to hi + 5: with t = 100, hi = 180, fT = 0.4 and f = 0.7 the target is
        // 142.
        if (fT < 1.0f) target = t + ((f - fT) / (1.0f - fT)) * (hi - t + 5);
      } else if (static_cast<int>(toPupil) <= nearPupil && fT > 0.0f) {
        // With lo = 40, t = 100 and base 20, an f of half fT gives 60. Dark pixels farther from p1
        // keep their intensity.
        target = base + (f / fT) * (t - lo / 2);
      }
      const int clamped = pixels::ClampByte(static_cast<int>(target));
      px[2] = static_cast<unsigned char>(static_cast<int>(w * clamped + I * (1 - w)));
      // Saturation drops by up to 2, most at the centre, also where the intensity stays.
      px[1] = static_cast<unsigned char>(static_cast<int>(w * std::max(0, S - 2) + (1 - w) * S));
      px[0] = beauty::RequantiseHue(px[0]);
    }
  }
}
