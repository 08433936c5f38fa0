/*
 * Reads and classifies single NV21 pixels, tests points against four-point ellipses, and erodes or
 * dilates binary masks. Both ellipse tests go through InsideEllipse. The byte-mask and bool-grid
 * operations each run through one template that handles borders and in-place use and takes the
 * rule for a single pixel as an argument. YUV2RGB relies on GetYUV for its bounds checks, and
 * isSkin combines the exposure and HSI tests.
 */
#include "face/util/PixelHelpers.h"

#include <exportguard/export_guard.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "face/records/FaceAxis.h"

namespace {

int TruncatedDistance(double dx, double dy) { return static_cast<int>(std::sqrt(dx * dx + dy * dy)); }

// int(ellipse radius towards P) + margin >= int(|P - C|).
bool InsideEllipse(int px, int py, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                   int margin) {
  const int a = TruncatedDistance(x2 - x1, y2 - y1) / 2;
  const int b = TruncatedDistance(x4 - x3, y4 - y3) / 2;
  // Image y grows downwards, so the y difference is negated. alpha below must use the same sign,
  // or a tilted ellipse would come out mirrored.
  const float phi = static_cast<float>(std::atan2(static_cast<double>(y1 - y2), static_cast<double>(x2 - x1)));
  int xc, yc;
  // Each centre coordinate comes from the pair of points that spans that direction, as the axes
  // need not cross at their midpoints. P1 (100, 200), P2 (200, 200), P3 (150, 150) and P4 (150,
  // 260) give (150, 205) in the horizontal case.
  if (faceaxis::IsHorizontal(phi)) {
    xc = (x1 + x2) / 2;
    yc = (y3 + y4) / 2;
  } else {
    xc = (x3 + x4) / 2;
    yc = (y1 + y2) / 2;
  }
  const float alpha = static_cast<float>(std::atan2(static_cast<double>(yc - py), static_cast<double>(px - xc))) - phi;
  const double c = std::cos(alpha), s = std::sin(alpha);
  // This is the ellipse's polar form: a = 50, b = 55 and alpha = 0 give a radius of 2750 / 55 =
  // 50. If both axes are 0 the denominator is too, so r becomes 0 and only the margin counts.
  const double denominator = std::sqrt(static_cast<double>(b) * b * c * c + static_cast<double>(a) * a * s * s);
  const int r = denominator > 0 ? static_cast<int>(static_cast<double>(a) * b / denominator) : 0;
  return r + margin >= TruncatedDistance(px - xc, py - yc);
}

bool NonZero3x3(const unsigned char* m, int width, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (m[(y + dy) * width + x + dx] == 0) return false;
  return true;
}

// Only 255 counts as set here, while erosion accepts any non-zero byte: a 128 satisfies erosion
// but does not spread in dilation.
bool Any255In3x3(const unsigned char* m, int width, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (m[(y + dy) * width + x + dx] == 255) return true;
  return false;
}

template <typename Rule>
void WindowMorphology(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out,
                      int width, int height, Rule&& rule) {
  if (in == nullptr || out == nullptr || width < 3 || height < 3) return;
  std::vector<unsigned char> copy;
  // Results written in place would be read back as neighbours of later pixels, so a shared buffer
  // is read from a copy. Only identical pointers are detected, not partly overlapping buffers.
  if (in == out) {
    copy.assign(in, in + static_cast<size_t>(width) * height);
    in = copy.data();
  }
  // Both limits are inclusive: y0 = 10 and h = 5 give rows 11 to 14. Clamping to 1 and height - 2
  // keeps the neighbour reads inside the mask.
  const int ys = std::max(y0 + 1, 1), ye = std::min(static_cast<long>(y0) + h - 1, static_cast<long>(height) - 2);
  const int xs = std::max(x0 + 1, 1), xe = std::min(static_cast<long>(x0) + w - 1, static_cast<long>(width) - 2);
  for (int y = ys; y <= ye; ++y)
    for (int x = xs; x <= xe; ++x) out[static_cast<size_t>(y) * width + x] = rule(in, width, x, y) ? 255 : 0;
}

template <typename Rule>
void GridMorphology(bool** in, bool** out, int rows, int cols, Rule&& rule) {
  if (in == nullptr || out == nullptr || rows < 5 || cols < 5) return;
  // Rows of the input are copied first, so in-place use reads unchanged values.
  std::vector<std::vector<char>> src(rows, std::vector<char>(cols));
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) src[j][i] = in[j][i];
  for (int j = 2; j < rows - 2; ++j)
    for (int i = 2; i < cols - 2; ++i) {
      int count = 0;
      for (int dj = -2; dj <= 2; ++dj)
        for (int di = -2; di <= 2; ++di) count += src[j + dj][i + di] != 0;
      out[j][i] = rule(count);
    }
}

}  // namespace

bool check_value(int px, int py, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) try {
  return InsideEllipse(px, py, x1, y1, x2, y2, x3, y3, x4, y4, 0);
} EXPORT_GUARD(false)

namespace facepixel {

bool isInsideEllipse(int px, int py, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                     int y4, int margin) {
  return InsideEllipse(px, py, x1, y1, x2, y2, x3, y3, x4, y4, margin);
}

// The bands do not overlap, so a label fits at most one of kinds 1 to 4. Kind 0 also takes labels
// between the bands, such as 120.
bool IsLabelOfRegionKind(int label, int kind) {
  switch (kind) {
    case 0:
      return label != 0;
    case 1:
      return label >= 150 && label <= 158;
    case 2:
      return label >= 96 && label <= 104;
    case 3:
      return label >= 71 && label <= 79;
    case 4:
      return label >= 21 && label <= 29;
    default:
      return false;
  }
}

bool GetYUV(const unsigned char* frame, int x, int y, int width, int height, int* Y, int* U, int* V) {
  if (frame == nullptr || Y == nullptr || U == nullptr || V == nullptr) return false;
  // The last test matters for odd heights, whose final row has no chroma row: with height 5, y = 4
  // gives 2 >= 2 and is refused.
  if ((width & 1) || x < 0 || y < 0 || x >= width || y >= height || y / 2 >= height / 2) return false;
  // Each 2 × 2 block shares one pair: in an 8 × 4 frame, (5, 3) maps to 8 × 5 + 4 = 44 for V and
  // 45 for U.
  const size_t chroma = static_cast<size_t>(width) * (height + y / 2) + (x / 2) * 2;
  *Y = frame[static_cast<size_t>(y) * width + x];
  *V = frame[chroma];
  *U = frame[chroma + 1];
  return true;
}

bool YUV2RGB(const unsigned char* frame, int x, int y, int width, int height, int* R, int* G, int* B) {
  int Y, U, V;
  if (R == nullptr || G == nullptr || B == nullptr || !GetYUV(frame, x, y, width, height, &Y, &U, &V))
    return false;
  // Centring on 127.5 leaves a small offset at 128, and the later cast truncates: Y = U = V = 128
  // gives R = 128, G = 127, B = 128.
  const float vn = static_cast<float>((V - 127.5) / 208.1 * 255);
  const float un = static_cast<float>((U - 127.5) / 293.6 * 255);
  auto clamp = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
  *R = clamp(Y + 1.13983 * vn);
  *G = clamp(Y - 0.39465 * un - 0.5806 * vn);
  *B = clamp(Y + 2.03211 * un);
  return true;
}

bool isSkin_perHSI(int hue, int saturation, int intensity) {
  return saturation >= 26 && saturation <= 218 && hue >= 6 && hue <= 38;
}

bool isOverexposed(int R, int G, int B) { return G > 243 && B > 230 && R > 243; }

bool isSkin(int R, int G, int B, int hue, int saturation, int intensity) {
  return !isOverexposed(R, G, B) && isSkin_perHSI(hue, saturation, intensity);
}

// The fixed limits cap the statistics: meanI 150 with devI 20 gives 170, so 179.2 applies; meanS
// 90 with devS 20 gives 70, so 64 applies.
bool isShining(float S, float I, float meanS, float devS, float meanI, float devI) {
  return I > std::max(meanI + devI, 179.2f) && S < std::min(meanS - devS, 64.0f);
}

int EC(float x) { return static_cast<int>(255 / (std::exp(x * -0.85) + 1)); }

float InvertEC(int v) {
  // At 0 the division would fail and at 255 the logarithm would be of zero, so both ends are
  // pulled in by one.
  v = std::clamp(v, 1, 254);
  return static_cast<float>(-std::log(255.0 / v - 1) / 0.85);
}

void Erosion(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height) {
  WindowMorphology(in, x0, y0, w, h, out, width, height, NonZero3x3);
}

void ErosionH(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height) {
  // Only the pixel's own row is examined, so gaps above or below do not erode it.
  WindowMorphology(in, x0, y0, w, h, out, width, height, [](const unsigned char* m, int wd, int x, int y) {
    const unsigned char* p = m + static_cast<size_t>(y) * wd + x;
    return p[-1] != 0 && p[0] != 0 && p[1] != 0;
  });
}

void Dilation(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height) {
  WindowMorphology(in, x0, y0, w, h, out, width, height, Any255In3x3);
}

void DilationH(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height) {
  WindowMorphology(in, x0, y0, w, h, out, width, height, [](const unsigned char* m, int wd, int x, int y) {
    const unsigned char* p = m + static_cast<size_t>(y) * wd + x;
    return p[-1] == 255 || p[0] == 255 || p[1] == 255;
  });
}

void Erosion2D(bool** in, bool** out, int rows, int cols) {
  // A count of 25 means the whole 5 × 5 block is set; dilation needs just one.
  GridMorphology(in, out, rows, cols, [](int count) { return count == 25; });
}

void Dilation2D(bool** in, bool** out, int rows, int cols) {
  GridMorphology(in, out, rows, cols, [](int count) { return count != 0; });
}

}  // namespace facepixel
