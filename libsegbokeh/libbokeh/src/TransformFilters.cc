// The one-thread forms of the disc blur and of the masked box filter: both
// convolve by discrete Fourier transforms over the whole image, with zeros
// outside it (the threaded forms filter tiles with replicated borders). And
// the plain mix of two layers.
#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <vector>

#include "BokehCommon.h"
#include "ImageUtil.h"

namespace {

constexpr int kHighlightSum = 662;  // B + G + R above this weighs 10 times here
constexpr float kHighlightWeight = 10.0f;

// The sums of the transform convolution are sums of whole numbers: rounding
// them keeps the float noise of the transforms from dropping a level.
inline uchar SumRatio(float value, float weight) {
  const long long v = std::llround(value);
  const long long w = std::llround(weight);
  // Also keeps the division from meeting a zero weight: where nothing was counted the result is 0.
  // The division drops the fraction, so 509 over 2 gives 254.
  if (v < 1 || w < 1) return 0;
  return static_cast<uchar>(std::min<long long>(v / w, 255));
}

// 1 where the distance to the centre plus 0.5 is at most the radius.
cv::Mat HardDisc(int radius) {
  cv::Mat disc(2 * radius + 1, 2 * radius + 1, CV_32F);
  for (int i = 0; i < disc.rows; ++i) {
    for (int j = 0; j < disc.cols; ++j) {
      const double distance = std::hypot(i - radius, j - radius);
      // Radius 1 leaves only the centre (0.5 <= 1, but 1.5 > 1) and radius 2 a full 3 x 3 block,
      // as its corners are at 1.41 + 0.5. Radius 0 gives an empty disc, for which SumRatio returns
      // 0 everywhere.
      disc.at<float>(i, j) = distance + 0.5 <= radius ? 1.0f : 0.0f;
    }
  }
  return disc;
}

// The full convolution of `plane` with `kernel`, cut back to the plane's own
// size (the kernel's half size in from the top left).
cv::Mat ConvolveSame(const cv::Mat& plane, const cv::Mat& kernel) {
  const int half = kernel.rows / 2;
  // Plane plus kernel minus one, for a square kernel of odd size: 640 columns and an 11-wide
  // kernel give 650.
  cv::Mat full(plane.rows + 2 * half, plane.cols + 2 * half, CV_32F);
  // These are headers over the same pixels, so the convolution writes straight into `full`.
  CvMat a = cvMat(plane), b = cvMat(kernel), c = cvMat(full);
  CObjectBokeh::speedy_convolution(&a, &b, &c);
  return full(cv::Rect(half, half, plane.cols, plane.rows));
}

inline bool OutOfRange(int level, int centre, int range) { return std::abs(level - centre) > range; }

}  // namespace

// Multiplies the spectra of both matrices and transforms back; `c` receives the top left part of
// the full convolution, as much as its own size asks for. Bad types or an oversized `c` are logged
// and leave `c` untouched.
void CObjectBokeh::speedy_convolution(const CvMat* a, const CvMat* b, CvMat* c) {
  if (!a || !b || !c || CV_MAT_TYPE(a->type) != CV_32FC1 || CV_MAT_TYPE(b->type) != CV_32FC1 ||
      CV_MAT_TYPE(c->type) != CV_32FC1) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] speedy_convolution takes single-channel float matrices\n");
    return;
  }
  const cv::Mat first = cv::cvarrToMat(a), second = cv::cvarrToMat(b);
  cv::Mat result = cv::cvarrToMat(c);
  // A product of transforms is a circular convolution. With at least a + b - 1 columns and rows
  // nothing wraps round to the opposite edge; the optimal size may be larger, never smaller.
  const cv::Size size(cv::getOptimalDFTSize(a->cols + b->cols - 1), cv::getOptimalDFTSize(a->rows + b->rows - 1));
  if (result.cols > size.width || result.rows > size.height) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] speedy_convolution: %dx%d is larger than the convolution\n", result.cols,
          result.rows);
    return;
  }
  // The zero padding is what makes everything outside the image count as zero.
  cv::Mat spectrumA = cv::Mat::zeros(size, CV_32F), spectrumB = cv::Mat::zeros(size, CV_32F);
  first.copyTo(spectrumA(cv::Rect(0, 0, first.cols, first.rows)));
  second.copyTo(spectrumB(cv::Rect(0, 0, second.cols, second.rows)));
  // The last argument says that only the first rows hold data, so the transform can skip the
  // padding rows.
  cv::dft(spectrumA, spectrumA, 0, first.rows);
  cv::dft(spectrumB, spectrumB, 0, second.rows);
  cv::mulSpectrums(spectrumA, spectrumB, spectrumA, 0);
  // In the inverse the row count names the output rows wanted; rows below are not to be relied on.
  // DFT_SCALE divides by the element count, without which every sum would be too large by that
  // factor.
  cv::dft(spectrumA, spectrumA, cv::DFT_INVERSE | cv::DFT_SCALE, result.rows);
  spectrumA(cv::Rect(0, 0, result.cols, result.rows)).copyTo(result);
}

void CObjectBokeh::DFT_Image_Retangle(IplImage* src, int radius, IplImage* out) {
  ZLOGE(bokeh::Log(), "[Dual][Bokeh]DFT_Image_Retangle!\n");
  if (!src || !out || src->nChannels != 3 || out->nChannels != 3 || src->depth != IPL_DEPTH_8U ||
      out->depth != IPL_DEPTH_8U || radius < 0) {
    ZLOGE(bokeh::Log(), "error loading image...\n");
    return;
  }
  const cv::Mat image = bokeh::Pixels(src).clone();
  std::vector<cv::Mat> values(3), weights(3);
  for (int c = 0; c < 3; ++c) {
    values[c].create(image.size(), CV_32F);
    weights[c].create(image.size(), CV_32F);
  }
  for (int i = 0; i < image.rows; ++i) {
    const uchar* pixel = image.ptr<uchar>(i);
    for (int j = 0; j < image.cols; ++j, pixel += 3) {
      // One factor for all three channels, taken from their sum, so a highlight gains weight
      // without a shift between its channels.
      const float factor = pixel[0] + pixel[1] + pixel[2] > kHighlightSum ? kHighlightWeight : 1.0f;
      for (int c = 0; c < 3; ++c) {
        // The level is its own weight, so the blur yields the sum of squares over the sum and
        // bright pixels dominate: levels 200 and 50 under the disc give 42500 / 250 = 170, not the
        // mean of 125.
        const float weight = pixel[c] * factor;
        weights[c].at<float>(i, j) = weight;
        values[c].at<float>(i, j) = pixel[c] * weight;
      }
    }
  }
  const cv::Mat disc = HardDisc(radius);
  std::vector<cv::Mat> blurred(3);
  for (int c = 0; c < 3; ++c) {
    const cv::Mat v = ConvolveSame(values[c], disc);
    // The zeros outside the image are missing from both sums alike, so pixels near the border
    // average the part of the disc inside and do not darken.
    const cv::Mat w = ConvolveSame(weights[c], disc);
    blurred[c].create(image.size(), CV_8U);
    for (int i = 0; i < image.rows; ++i) {
      for (int j = 0; j < image.cols; ++j) blurred[c].at<uchar>(i, j) = SumRatio(v.at<float>(i, j), w.at<float>(i, j));
    }
  }
  cv::Mat merged;
  cv::merge(blurred, merged);
  cv::Mat target = bokeh::Pixels(out);
  // `target` already has the requested size and type, so resize fills it in place; `out` may
  // differ in size from `src`.
  cv::resize(merged, target, target.size(), 0, 0, cv::INTER_LINEAR);
}

void CObjectBokeh::GetBokehByLevel_Blending(IplImage* a, IplImage* b, int level, int levels, IplImage* out) {
  if (!a || !b || !out || levels < 2 || a->depth != IPL_DEPTH_8U || a->depth != b->depth ||
      a->depth != out->depth) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] GetBokehByLevel_Blending: bad images or %d levels\n", levels);
    return;
  }
  const cv::Mat first = bokeh::Pixels(a), second = bokeh::Pixels(b);
  cv::Mat result = bokeh::Pixels(out);
  if (first.size() != second.size() || first.size() != result.size() || first.type() != second.type() ||
      first.type() != result.type()) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] GetBokehByLevel_Blending: images differ\n");
    return;
  }
  // Level 0 gives `a` and level levels - 1 gives `b`, which is why fewer than two levels are
  // refused. Level 1 of 5 gives x = 0.25, so 100 and 200 mix to 125. A level beyond that span
  // extrapolates, and saturate_cast holds the result to 0..255.
  const float x = static_cast<float>(level) / static_cast<float>(levels - 1);
  const int values = first.cols * first.channels();
  for (int i = 0; i < first.rows; ++i) {
    const uchar* p = first.ptr<uchar>(i);
    const uchar* q = second.ptr<uchar>(i);
    uchar* o = result.ptr<uchar>(i);
    for (int j = 0; j < values; ++j) o[j] = cv::saturate_cast<uchar>(static_cast<int>(q[j] * x + p[j] * (1.0f - x)));
  }
}

// Replaces each level further than `range` from `centre` by the mean of such levels in the
// surrounding box; the others neither change nor contribute. With centre 100 and range 10, a box
// holding 50, 60 and 105 turns the 50 into 55, while 105 stays.
void CObjectBokeh::DFT_Image_Retangle_BoxFilter_1Channel(IplImage* depth, int a, int centre, int range) {
  ZLOGE(bokeh::Log(), "[Dual][Bokeh]DFT_Image_Retangle_BoxFilter_1Channel!\n");
  if (!depth || depth->nChannels != 1 || depth->depth != IPL_DEPTH_8U || a < 0) {
    ZLOGE(bokeh::Log(), "error loading image...\n");
    return;
  }
  cv::Mat levels = bokeh::Pixels(depth);
  cv::Mat values(levels.size(), CV_32F), weights(levels.size(), CV_32F);
  for (int i = 0; i < levels.rows; ++i) {
    for (int j = 0; j < levels.cols; ++j) {
      const int level = levels.at<uchar>(i, j);
      const bool out = OutOfRange(level, centre, range);
      values.at<float>(i, j) = out ? static_cast<float>(level) : 0.0f;
      weights.at<float>(i, j) = out ? 1.0f : 0.0f;
    }
  }
  const cv::Mat box = cv::Mat::ones(2 * a + 1, 2 * a + 1, CV_32F);
  const cv::Mat v = ConvolveSame(values, box);
  const cv::Mat w = ConvolveSame(weights, box);
  for (int i = 0; i < levels.rows; ++i) {
    uchar* l = levels.ptr<uchar>(i);
    for (int j = 0; j < levels.cols; ++j) {
      // Writing in place is fine because both sums were finished beforehand. The pixel tested here
      // counted itself, so its weight is at least 1.
      if (OutOfRange(l[j], centre, range)) l[j] = SumRatio(v.at<float>(i, j), w.at<float>(i, j));
    }
  }
}
