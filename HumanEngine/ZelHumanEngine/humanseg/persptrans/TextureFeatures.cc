// Grey-level co-occurrence texture features and colour statistics.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/persptrans/SimilarityInternal.h"
#include "humanseg/persptrans/SimilarityMath.h"

using similarity::Clip;

namespace {

// The widest grey copy a scale may ask for: the widest frame the library takes.
constexpr double kMaxScaledWidth = 65536;
// Scaled rectangle coordinates are held here before rounding; the
// intersection with the image does the rest.
constexpr float kCoordinateReach = 1 << 30;

// Clamping first keeps the product within int when Roundf casts it: 2000000000 at scale 2 is held
// at 2^30. A scale that is not a number would pass the clamp, so the caller rejects it beforehand.
int RoundScaled(int v, float scale) {
  return Roundf(std::clamp(static_cast<float>(v) * scale, -kCoordinateReach, kCoordinateReach));
}

}  // namespace

// Counts how often two quantised grey levels lie d pixels apart along dir inside rect, turns the
// counts into probabilities and sums four measures over them. Unusable input, or a rectangle too
// small to hold one pair, gives all zeros.
t_glcm_features CPerspTransHumanMask::GLCMFeatures(IplImage* img, int levels, int d, CvRect rect,
                                                   GLCM_DIRECTION dir, float scale) {
  t_glcm_features f{0, 0, 0, 0};
  if (levels <= 0 || !img || img->depth != IPL_DEPTH_8U || (img->nChannels != 1 && img->nChannels != 3) || d < 0) {
    return f;
  }
  cv::Mat src = cv::cvarrToMat(img), grey;
  if (img->nChannels == 3) {
    cv::cvtColor(src, grey, cv::COLOR_RGB2GRAY);
  } else {
    grey = src.clone();
  }
  if (scale != 1.0f) {
    // Not a number, no column or a copy wider than any frame: no features.
    const double scaled = static_cast<double>(grey.cols) * scale;
    if (!(scaled >= 1) || scaled > kMaxScaledWidth) return f;
    // The resize changes the width but keeps the rows, so x and width of the rectangle are scaled
    // while y and height stay as given.
    cv::resize(grey, grey, cv::Size(static_cast<int>(scaled), grey.rows), 0, 0, cv::INTER_LINEAR);
    rect.x = RoundScaled(rect.x, scale);
    rect.width = RoundScaled(rect.width, scale);
  }
  // Clipped after scaling, because the limits are those of the resized copy.
  const cv::Rect r = Clip(rect, grey.cols, grey.rows);
  // The shift keeps the top bits of a byte. With 8 levels it is 5, so grey 200 falls in bin 200 >>
  // 5 = 6. A level count other than 2, 4 or 8 gets 16 bins, which is why the matrix is sized by
  // bins and not by levels.
  int shift = levels == 2 ? 7 : levels == 4 ? 6 : levels == 8 ? 5 : 4;
  const int bins = 256 >> shift;
  // A diagonal pair takes both offsets, joining (x, y) to (x + d, y + d).
  int dx = dir == GLCM_VERTICAL ? 0 : d;
  int dy = dir == GLCM_HORIZONTAL ? 0 : d;
  if (dir != GLCM_HORIZONTAL && dir != GLCM_VERTICAL && dir != GLCM_DIAGONAL) return f;

  std::vector<double> p(static_cast<size_t>(bins) * bins, 0.0);
  double total = 0;
  // Both loops stop short by the offset so that the partner pixel stays inside the rectangle. A
  // width of 20 with dx = 1 gives 19 pairs a row; a width of dx or less gives none, and total
  // stays 0.
  for (int y = r.y; y < r.y + r.height - dy; ++y) {
    const unsigned char* row = grey.ptr<unsigned char>(y);
    const unsigned char* next = grey.ptr<unsigned char>(y + dy);
    for (int x = r.x; x < r.x + r.width - dx; ++x) {
      // The first pixel picks the matrix row and its partner the column. The reversed pair is not
      // added, so the matrix need not be symmetric.
      p[(row[x] >> shift) * bins + (next[x + dx] >> shift)] += 1;
      total += 1;
    }
  }
  if (total <= 0) return f;
  double contrast = 0, energy = 0, entropy = 0, homogeneity = 0;
  for (int i = 0; i < bins; ++i) {
    for (int j = 0; j < bins; ++j) {
      double v = p[i * bins + j] / total;
      // An empty cell must be skipped: log10(0) is minus infinity, and multiplied by 0 it would
      // make the entropy not a number.
      if (v <= 0) continue;
      contrast += (i - j) * (i - j) * v;
      energy += v * v;
      entropy -= v * std::log10(v);
      homogeneity += v / (1 + std::abs(i - j));
    }
  }
  return {static_cast<float>(contrast), static_cast<float>(energy), static_cast<float>(entropy),
          static_cast<float>(homogeneity)};
}

// One pass fills a histogram per channel, from which mean, mode and deviation follow; a second
// pass over the pixels gives the covariances. Channels keep the order they have in memory. An
// unusable image or a rectangle outside it gives zeroed features.
t_color_features CPerspTransHumanMask::ColorFeatures(IplImage* img, CvRect rect) {
  t_color_features f{};
  if (!similarity::Usable(img, 3)) return f;
  cv::Rect r = Clip(img, rect);
  double area = static_cast<double>(r.width) * r.height;
  if (area <= 0) return f;
  cv::Mat m = cv::cvarrToMat(img)(r);
  double hist[3][256] = {};
  for (int y = 0; y < m.rows; ++y) {
    const cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
    for (int x = 0; x < m.cols; ++x)
      for (int c = 0; c < 3; ++c) hist[c][row[x][c]] += 1;
  }
  for (int c = 0; c < 3; ++c) {
    double mean = 0, best = 0;
    int mode = 0;
    for (int k = 0; k < 256; ++k) {
      double h = hist[c][k] / area;
      mean += k * h;
      // The strict comparison keeps the lowest value when several bins tie for the mode.
      if (h > best) {
        best = h;
        mode = k;
      }
    }
    double var = 0;
    for (int k = 0; k < 256; ++k) var += (k - mean) * (k - mean) * hist[c][k] / area;
    f.mean[c] = static_cast<float>(mean);
    f.mode[c] = static_cast<float>(mode);
    f.sd[c] = fastSqrt(static_cast<float>(var));
  }
  // Covariance needs the finished means and the channels of a pixel together, which the separate
  // histograms no longer hold, so the pixels are read again.
  double cov[3][3] = {};
  for (int y = 0; y < m.rows; ++y) {
    const cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
    for (int x = 0; x < m.cols; ++x)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cov[i][j] += (row[x][i] - f.mean[i]) * (row[x][j] - f.mean[j]);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Divided by the full pixel count, as the variance above is, so the diagonal agrees with the
      // squared deviations apart from rounding.
      f.covariance[i * 3 + j] = static_cast<float>(cov[i][j] / area);
      float sds = f.sd[i] * f.sd[j];
      // A flat channel correlates with nothing.
      f.correlation[i * 3 + j] = sds > 0 ? f.covariance[i * 3 + j] / sds : 0.0f;
    }
  }
  return f;
}

// Compares raw pixel counts, not shares, so rectangles of different area differ even in the same
// colour: 100 pixels against 50 in one bin give 50 * 50 / 256, about 9.8, per channel. A rectangle
// outside the image counts as an empty histogram.
float CPerspTransHumanMask::ColorMSE(IplImage* img, CvRect a, CvRect b) {
  if (!similarity::Usable(img, 3)) return 0;
  double ha[3][256] = {}, hb[3][256] = {};
  auto fill = [&](CvRect rect, double h[3][256]) {
    cv::Rect r = Clip(img, rect);
    if (r.empty()) return;
    cv::Mat m = cv::cvarrToMat(img)(r);
    for (int y = 0; y < m.rows; ++y) {
      const cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
      for (int x = 0; x < m.cols; ++x)
        for (int c = 0; c < 3; ++c) h[c][row[x][c]] += 1;
    }
  };
  fill(a, ha);
  fill(b, hb);
  double s[3] = {};
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 256; ++k) s[c] += (ha[c][k] - hb[c][k]) * (ha[c][k] - hb[c][k]);
  return static_cast<float>((s[0] / 256 + s[1] / 256 + s[2] / 256) / 3);
}

// Euclidean distance over the homogeneity of three directions; contrast, energy and entropy do not
// enter. Both sides must pass their directions in the same order.
float CPerspTransHumanMask::DistGLCM(t_glcm_features a0, t_glcm_features a1, t_glcm_features a2, t_glcm_features b0,
                                     t_glcm_features b1, t_glcm_features b2) {
  float d0 = a0.homogeneity - b0.homogeneity;
  float d1 = a1.homogeneity - b1.homogeneity;
  float d2 = a2.homogeneity - b2.homogeneity;
  return fastSqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

// Measures how far the colour variance of b is from that of a, relative to a, so swapping the
// rectangles changes the result. With computeA or computeB false the matching features are read as
// passed and must already be filled. Unusable input returns 0, the same value that stands for
// equal spread.
float CPerspTransHumanMask::ColorSimilarity(IplImage* img, CvRect* a, CvRect* b, t_color_features* fa,
                                            t_color_features* fb, bool computeA, bool computeB) {
  if (!similarity::Usable(img, 3) || !a || !b || !fa || !fb) return 0;
  if (computeA) *fa = ColorFeatures(img, *a);
  if (computeB) *fb = ColorFeatures(img, *b);
  cv::Rect r = Clip(img, *b);
  double area = static_cast<double>(r.width) * r.height;
  if (area <= 0) return 0;
  cv::Mat m = cv::cvarrToMat(img)(r);
  double v[3] = {};
  for (int y = 0; y < m.rows; ++y) {
    const cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
    // Deviations from b's own mean sum to about zero, so the shift between the two means cancels
    // and v / area comes out as b's variance. If b deviates by 20 and a by 10, the ratio is 400 /
    // 100 = 4 and the channel adds 9 to the sum.
    for (int x = 0; x < m.cols; ++x)
      for (int c = 0; c < 3; ++c) v[c] += (row[x][c] - fb->mean[c]) * (row[x][c] - fa->mean[c]);
  }
  float sum = 0;
  for (int c = 0; c < 3; ++c) {
    float var = fa->sd[c] * fa->sd[c];
    // A flat channel of a counts as a full mismatch.
    float ratio = var > 0 ? static_cast<float>(v[c] / area) / var : 0.0f;
    sum += (ratio - 1) * (ratio - 1);
  }
  return fastSqrt(sum);
}

// Fills the three directions of each side that is asked for, at 8 levels and distance 2 without
// scaling, then compares them slot by slot. A side not computed must hold features from an earlier
// call with the same settings to be comparable.
float CPerspTransHumanMask::TextureSimilarity(IplImage* img, CvRect* a, CvRect* b, t_texture_features* ta,
                                              t_texture_features* tb, bool computeA, bool computeB) {
  if (!img || !a || !b || !ta || !tb) return 0;
  for (int d = 0; d < 3; ++d) {
    if (computeA) ta->dir[d] = GLCMFeatures(img, 8, 2, *a, static_cast<GLCM_DIRECTION>(d), 1.0f);
    if (computeB) tb->dir[d] = GLCMFeatures(img, 8, 2, *b, static_cast<GLCM_DIRECTION>(d), 1.0f);
  }
  return DistGLCM(ta->dir[0], ta->dir[1], ta->dir[2], tb->dir[0], tb->dir[1], tb->dir[2]);
}

// Returns the share of pixels above the threshold within the part of r inside the image. The
// caller's rectangle is changed even when that part is empty and the result is 0.
float CPerspTransHumanMask::EdgeEng(IplImage* edge, CvRect* r, float threshold) {
  if (!similarity::Usable(edge, 1) || !r) return 0;
  // The rectangle is shortened to the image and written back (in long: a
  // caller's numbers may be anything; what is written back is held to int).
  long x = r->x, y = r->y, width = r->width, height = r->height;
  // Moving the start to 0 takes the cut columns off the width: x = -5 with width 10 becomes x = 0
  // with width 5. This comes before the far edge is limited, since that limit depends on the new
  // start.
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  height = std::min(height, edge->height - y);
  width = std::min(width, edge->width - x);
  const auto held = [](long v) { return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX)); };
  *r = cvRect(held(x), held(y), held(width), held(height));
  // A rectangle wholly outside the image ends here with a width or height of zero or less, before
  // a matrix view or a division by its area is attempted.
  if (width <= 0 || height <= 0) return 0;
  cv::Mat m = cv::cvarrToMat(edge)(cv::Rect(r->x, r->y, r->width, r->height));
  // Compared as floats: a threshold past every byte (or not a number) counts
  // none, one below every byte counts all.
  const float limit = std::trunc(threshold);
  int count = 0;
  for (int yy = 0; yy < m.rows; ++yy) {
    const unsigned char* row = m.ptr<unsigned char>(yy);
    // A pixel equal to the limit does not count. Truncation moves a threshold of -0.5 to zero, so
    // black pixels are left out there too.
    for (int xx = 0; xx < m.cols; ++xx) count += row[xx] > limit;
  }
  return static_cast<float>(count) / static_cast<float>(r->width * r->height);
}
