// Kernel density models of colour, in RGB and in normalised RGB, with a
// per-channel acceptance threshold; densities are tables of 256 bins a
// channel, so a pixel is evaluated by look-up.
#include <algorithm>
#include <cmath>

#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/persptrans/SimilarityInternal.h"
#include "humanseg/persptrans/SimilarityMath.h"

namespace {

// Smoothed bin values below this are set to zero in BuildDensity, before the channel is
// normalised.
constexpr float kNegligible = 1e-10f;
// Half-width of the accepted span in standard deviations; the divisor 2.5 * sd in DensityUpdate is
// twice this value and has to change with it.
constexpr float kThresholdSpread = 1.25f;

// The bin of channel c of a pixel: its value, or its share of the pixel's
// sum in normalised RGB (a black pixel counts in bin 0).
inline int Bin(const unsigned char* p, int c, bool normalised) {
  if (!normalised) return p[c];
  // The share is scaled to 0..255 and truncated, so it stays inside the table: (100, 50, 50) sums
  // to 200 and gives bins 127, 63 and 63, while (10, 0, 0) gives 255, 0 and 0.
  int sum = p[0] + p[1] + p[2];
  return sum == 0 ? 0 : static_cast<int>(p[c] * 255.0 / sum);
}

// Expects a channel that sums to 1, since neither sum is divided by the mass. A channel without
// mass yields mean 0 and variance 0.
void Moments(const float kde[256], float* mean, float* sd) {
  float m = 0;
  for (int j = 0; j < 256; ++j) m += j * kde[j];
  float v = 0;
  for (int j = 0; j < 256; ++j) v += (j - m) * (j - m) * kde[j];
  *mean = m;
  *sd = fastSqrt(v);
}

// Normalises each channel to sum 1; a channel without mass stays zero.
void Normalise(float kde[][256]) {
  for (int c = 0; c < 3; ++c) {
    float sum = 0;
    for (int j = 0; j < 256; ++j) sum += kde[c][j];
    // Skipping an empty channel avoids a division by zero that would fill the table with NaN.
    if (sum <= 0) continue;
    for (int j = 0; j < 256; ++j) kde[c][j] /= sum;
  }
}

}  // namespace

// Pools the pixels of all rectangles into one histogram per channel, so a larger rectangle weighs
// more and an overlap counts twice, then smooths it with the Gaussian table. The image is not
// checked here; callers test it with Usable first.
void CPerspTransHumanMask::BuildDensity(IplImage* img, const CvRect* rects, int count, bool normalised,
                                        float kde[][256], GAUSSIAN_BW bw) {
  float hist[3][256] = {};
  for (int i = 0; i < count; ++i) {
    cv::Rect r = similarity::Clip(img, rects[i]);
    // A rectangle wholly outside the image adds nothing; if that holds for all of them, the
    // density is zero throughout.
    if (r.empty()) continue;
    cv::Mat m = cv::cvarrToMat(img)(r);
    for (int y = 0; y < m.rows; ++y) {
      const unsigned char* row = m.ptr<unsigned char>(y);
      for (int x = 0; x < m.cols; ++x)
        for (int c = 0; c < 3; ++c) hist[c][Bin(row + 3 * x, c, normalised)] += 1;
    }
  }
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < 256; ++j) {
      float v = 0;
      // A bandwidth outside the ten rows of m_gaussTable leaves v at 0, which gives an all-zero
      // density instead of a read past the table.
      if (bw >= 0 && bw <= 9) {
        // Limits j - k to -127..127, so the index j - k + 128 stays within 1..255. For j = 200, k
        // runs from 73 to 255.
        for (int k = std::max(0, j - 127); k <= std::min(255, j + 127); ++k) {
          if (hist[c][k] != 0) v += hist[c][k] * m_gaussTable[bw][j - k + 128];
        }
      }
      kde[c][j] = v < kNegligible ? 0 : v;
    }
  }
  Normalise(kde);
}

void CPerspTransHumanMask::ColorKDE(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw) {
  ColorKDE(img, r, nullptr, kde, thr, bw);
}

void CPerspTransHumanMask::ColorKDENorRGB(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw) {
  ColorKDENorRGB(img, r, nullptr, kde, thr, bw);
}

namespace {

// The density one and a quarter standard deviations either side of the mean.
void Thresholds(const float kde[][256], float* thr) {
  for (int c = 0; c < 3; ++c) {
    float mean, sd;
    Moments(kde[c], &mean, &sd);
    // With mean 100 and sd 20 the two bins are 75 and 125. With mean 10 the lower end would be -15
    // and is clamped to bin 0.
    int lo = std::clamp(Roundf(mean - kThresholdSpread * sd), 0, 255);
    int hi = std::clamp(Roundf(mean + kThresholdSpread * sd), 0, 255);
    // Taking the lower of the two ends lets a single-peaked density accept the colours between
    // them. Accepted compares with a strict greater-than, so an empty channel, with density and
    // threshold both 0, accepts nothing.
    thr[c] = std::min(kde[c][lo], kde[c][hi]);
  }
}

}  // namespace

// Learns one model from r1 and, if given, r2. On unusable input it returns before writing, so kde
// and thr keep their former contents.
void CPerspTransHumanMask::ColorKDE(IplImage* img, CvRect* r1, CvRect* r2, float kde[][256], float* thr,
                                    GAUSSIAN_BW bw) {
  if (!similarity::Usable(img, 3) || !r1 || !kde || !thr) return;
  // The empty second rectangle only fills the array; the count of 1 keeps BuildDensity from
  // reading it.
  CvRect rects[2] = {*r1, r2 ? *r2 : cvRect(0, 0, 0, 0)};
  BuildDensity(img, rects, r2 ? 2 : 1, false, kde, bw);
  Thresholds(kde, thr);
}

void CPerspTransHumanMask::ColorKDENorRGB(IplImage* img, CvRect* r1, CvRect* r2, float kde[][256], float* thr,
                                          GAUSSIAN_BW bw) {
  if (!similarity::Usable(img, 3) || !r1 || !kde || !thr) return;
  CvRect rects[2] = {*r1, r2 ? *r2 : cvRect(0, 0, 0, 0)};
  BuildDensity(img, rects, r2 ? 2 : 1, true, kde, bw);
  Thresholds(kde, thr);
}

// Averages the looked-up density of the pixels per channel into out and returns the length of that
// three-channel vector. out is zeroed before any check, so it must have room for three floats even
// when the call fails.
float CPerspTransHumanMask::ProbEst(IplImage* img, CvRect* r, float kde[][256], float* out, bool normalised) {
  out[0] = out[1] = out[2] = 0;
  if (!similarity::Usable(img, 3) || !r) return 0;
  cv::Rect clip = similarity::Clip(img, *r);
  if (clip.empty() || r->width <= 0 || r->height <= 0) return 0;
  cv::Mat m = cv::cvarrToMat(img)(clip);
  double sum[3] = {};
  for (int y = 0; y < m.rows; ++y) {
    const unsigned char* row = m.ptr<unsigned char>(y);
    for (int x = 0; x < m.cols; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += kde[c][Bin(row + 3 * x, c, normalised)];
  }
  // The area is that of the unclipped rectangle, so parts outside the image count as density 0: a
  // 10 x 10 window half outside divides the sum of 50 pixels by 100.
  double area = static_cast<double>(r->width) * r->height;
  for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(sum[c] / area);
  return fastSqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
}

float CPerspTransHumanMask::ColorKDE_probEst(IplImage* img, CvRect* r, float kde[][256], float* out) {
  return ProbEst(img, r, kde, out, false);
}

float CPerspTransHumanMask::ColorKDENorRGB_probEst(IplImage* img, CvRect* r, float kde[][256], float* out) {
  return ProbEst(img, r, kde, out, true);
}

// Blends a freshly built density, weighted a, with the existing one, weighted b, and derives new
// thresholds. When the rectangle misses the image the fresh part is zero, and normalising with a
// positive b brings the old density back.
void CPerspTransHumanMask::DensityUpdate(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw,
                                         float a, float b, bool normalised) {
  if (!similarity::Usable(img, 3) || !r || !kde || !thr) return;
  float fresh[3][256];
  BuildDensity(img, r, 1, normalised, fresh, bw);
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 256; ++k) kde[c][k] = a * fresh[c][k] + b * kde[c][k];
  // Rescaling to sum 1 means only the ratio of the weights matters: a = 1, b = 3 acts like 0.25
  // and 0.75. Moments also relies on this sum.
  Normalise(kde);
  for (int c = 0; c < 3; ++c) {
    float mean, sd;
    Moments(kde[c], &mean, &sd);
    // Here the threshold is the mean density over the span, not the lower end value as in
    // Thresholds. Mean 100 and sd 20 sum bins 75 to 125 and divide by 50.
    int lo = std::max(0, static_cast<int>(mean - kThresholdSpread * sd));
    int hi = std::min(255, static_cast<int>(mean + kThresholdSpread * sd));
    float sum = 0;
    for (int k = lo; k <= hi; ++k) sum += kde[c][k];
    // A channel without spread gets threshold 0, which avoids dividing by zero.
    thr[c] = (lo > hi || sd <= 0) ? 0 : sum / (2.5f * sd);
  }
}

void CPerspTransHumanMask::ColorKDEUpdate(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw,
                                          float a, float b) {
  DensityUpdate(img, r, kde, thr, bw, a, b, false);
}

void CPerspTransHumanMask::ColorKDENorRGBUpdate(IplImage* img, CvRect* r, float kde[][256], float* thr,
                                                GAUSSIAN_BW bw, float a, float b) {
  DensityUpdate(img, r, kde, thr, bw, a, b, true);
}

// Looks up the table that BuildDensity uses, with the same offset of 128. The difference is
// truncated towards zero, so 2.7 reads entry 130 and -2.7 entry 126; differences beyond 127 count
// as 0.
float CPerspTransHumanMask::GaussianKernel(float u, float v, GAUSSIAN_BW bw) {
  int t = static_cast<int>(u - v);
  if (bw < 0 || bw > 9 || t < -127 || t > 127) return 0;
  return m_gaussTable[bw][t + 128];
}
