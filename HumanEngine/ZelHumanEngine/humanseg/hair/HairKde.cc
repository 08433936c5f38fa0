// Kernel density estimates of the hair colour (raw channels and chroma).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "humanseg/hair/CHairDetection.h"
#include "humanseg/hair/HairLog.h"

namespace {

// 1 / sqrt(x) by the bit trick with the constant 0x5f375a86 and three Newton steps.
float FastInvSqrt(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = 0x5f375a86u - (bits >> 1);
  float y;
  std::memcpy(&y, &bits, sizeof y);
  for (int i = 0; i < 3; ++i) y = y * (1.5f - 0.5f * x * y * y);
  return y;
}

// The three values a pixel contributes: its blue, green, red bytes, or its
// chroma int(255 * c / (b + g + r)) (0 for a black pixel).
void PixelValues(const IplImage* image, CvPoint p, bool chroma, int v[3]) {
  const unsigned char* px =
      reinterpret_cast<const unsigned char*>(image->imageData) + static_cast<size_t>(p.y) * image->widthStep + 3 * p.x;
  const int sum = px[0] + px[1] + px[2];
  for (int c = 0; c < 3; ++c) v[c] = !chroma ? px[c] : sum > 0 ? static_cast<int>(255.0 * px[c] / sum) : 0;
}

bool InImage(const IplImage* image, CvPoint p) {
  return p.x >= 0 && p.y >= 0 && p.x < image->width && p.y < image->height;
}

}  // namespace

float CHairDetection::GaussianKernel(float u, float v, GAUSSIAN_HD_BW bw) {
  if (bw < 0 || bw >= GAUSSIAN_HD_BW_NUM) return 0.f;
  const int d = static_cast<int>(u - v);
  if (d < -127 || d > 127) return 0.f;
  return m_kernel[bw][d + 128];
}

int CHairDetection::ColorKDE_vectorpt(IplImage* image, std::vector<CvPoint> points, float* density, float* thresholds,
                                      GAUSSIAN_HD_BW bw) {
  return BuildKde(image, points, density, thresholds, bw, false);
}

int CHairDetection::ColorKDENorRGB_vectorpt(IplImage* image, std::vector<CvPoint> points, float* density,
                                            float* thresholds, GAUSSIAN_HD_BW bw) {
  return BuildKde(image, points, density, thresholds, bw, true);
}

// Histogram of the points' values per channel, smoothed with the Gaussian
// kernel of the bandwidth (raw colours add each product truncated to an int),
// normalised to sum 1; the thresholds are the smaller of the densities at
// round(mean -+ 2.5 standard deviations).
int CHairDetection::BuildKde(IplImage* image, const std::vector<CvPoint>& points, float* density, float* thresholds,
                             GAUSSIAN_HD_BW bw, bool chroma) {
  if (!image || !density || !thresholds || image->depth != IPL_DEPTH_8U || image->nChannels != 3) return 0;
  std::vector<int> hist;
  try {
    hist.assign(3 * 256, 0);
  } catch (const std::bad_alloc&) {
    HAIR_LOGE("malloc hist failed!\n");
    return 0;
  }
  for (const CvPoint& p : points) {
    if (!InImage(image, p)) continue;
    int v[3];
    PixelValues(image, p, chroma, v);
    for (int c = 0; c < 3; ++c) ++hist[c * 256 + v[c]];
  }

  const bool usable = bw >= 0 && bw < GAUSSIAN_HD_BW_NUM;
  float mean[3], stddev[3];
  for (int c = 0; c < 3; ++c) {
    float* d = density + c * 256;
    const int* h = hist.data() + c * 256;
    float sum = 0.f;
    for (int v = 0; v < 256; ++v) {
      float acc = 0.f;
      for (int u = 0; usable && u < 256; ++u) {
        if (h[u] == 0 || v - u < -127 || v - u > 127) continue;
        const float term = h[u] * m_kernel[bw][v - u + 128];
        acc += chroma ? term : static_cast<float>(static_cast<int>(term));
      }
      d[v] = acc < 1e-10f ? 0.f : acc;
      sum += d[v];
    }
    // Without any counted point the density stays all zeros.
    if (sum > 0.f)
      for (int v = 0; v < 256; ++v) d[v] /= sum;
    float mu = 0.f, var = 0.f;
    for (int v = 0; v < 256; ++v) mu += v * d[v];
    for (int v = 0; v < 256; ++v) var += (v - mu) * (v - mu) * d[v];
    mean[c] = mu;
    stddev[c] = 1.f / FastInvSqrt(var);
    int lo = static_cast<int>(std::floor(mu - 2.5f * stddev[c] + 0.5f));
    int hi = static_cast<int>(std::floor(mu + 2.5f * stddev[c] + 0.5f));
    lo = std::min(std::max(lo, 0), 255);
    hi = std::min(std::max(hi, 0), 255);
    thresholds[c] = std::min(d[lo], d[hi]);
  }
  std::printf(chroma ? "hair NRGB mean=(%f,%f,%f) var=(%f,%f,%f) \n" : "hair mean=(%f,%f,%f) var=(%f,%f,%f) \n",
              mean[0], mean[1], mean[2], stddev[0], stddev[1], stddev[2]);
  return 1;
}

float CHairDetection::ColorKDE_probEst_vectorpt(IplImage* image, CvPoint point, float* density, float* probs) {
  return LookUp(image, point, density, probs, false);
}

float CHairDetection::ColorKDENorRGB_probEst_vectorpt(IplImage* image, CvPoint point, float* density, float* probs) {
  return LookUp(image, point, density, probs, true);
}

float CHairDetection::LookUp(IplImage* image, CvPoint point, float* density, float* probs, bool chroma) {
  if (!probs) return 0.f;
  probs[0] = probs[1] = probs[2] = 0.f;
  if (!image || !density || image->depth != IPL_DEPTH_8U || image->nChannels != 3 || !InImage(image, point)) return 0.f;
  int v[3];
  PixelValues(image, point, chroma, v);
  for (int c = 0; c < 3; ++c) probs[c] = density[c * 256 + v[c]];
  return 1.f / FastInvSqrt(probs[0] * probs[0] + probs[1] * probs[1] + probs[2] * probs[2]);
}
