// Masked depth smoothing: a normalised box filter that averages only the
// depths outside the sharp range and leaves the range itself alone; and a
// median of a colour image restricted to a mask.
#include <algorithm>
#include <cstdlib>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "RenderThreads.h"

namespace {

// Smooths or median-filters 8-bit images while holding chosen pixels fixed. In the two depth
// smoothers one test decides both which pixels are replaced and which neighbours count in the
// mean, so sharp depths never bleed into their surroundings. One smoother splits the image into
// four tiles run as tasks, the other is a plain double loop. Each filter computes into a separate
// image and writes back only at the end, so no filtered value feeds a later window. The limits are
// inclusive: with centre 100 and range 20, levels 80 to 120 are kept and 79 or 121 are filtered.
inline bool OutOfRange(int level, int centre, int range) { return std::abs(level - centre) > range; }

// 255 where a level lies out of range, else 0.
cv::Mat OutOfRangeMask(const cv::Mat& levels, int centre, int range) {
  // A level has only 256 possible values, so the test runs once for each and the image is then
  // mapped through the table.
  cv::Mat table(1, 256, CV_8U);
  for (int level = 0; level < 256; ++level) table.at<uchar>(level) = OutOfRange(level, centre, range) ? 255 : 0;
  cv::Mat mask;
  cv::LUT(levels, table, mask);
  return mask;
}

// Drops the fraction, as the integer division in BoxSmooth does: a sum of 500 over 3 pixels gives
// 166. A window with no out-of-range pixel has weight 0 and gives 0 instead of dividing by zero.
// That 0 is not copied back, because an out-of-range pixel counts itself and so has a weight of at
// least 1.
inline uchar MeanOf(float value, float weight) {
  const int v = static_cast<int>(value);
  const int w = static_cast<int>(weight);
  if (v <= 0 || w <= 0) return 0;
  return static_cast<uchar>(std::min(v / w, 255));
}

}  // namespace

void CObjectBokeh::DFT_Image_Retangle_BoxFilter_1Channel_Speed(IplImage* depth, int a, int centre, int range) {
  if (!depth || depth->nChannels != 1 || depth->depth != IPL_DEPTH_8U) {
    ZLOGE(bokeh::Log(), "error loading image...\n");
    return;
  }
  cv::Mat levels = bokeh::Pixels(depth);
  // The box reaches a pixels to each side, so a margin of 2 * a keeps the replicated inner border
  // of a tile away from the pixels taken from it.
  const int pad = 2 * a;
  const int w2 = levels.cols / 2;
  const int h2 = levels.rows / 2;
  // Each half must be at least as large as the margin, or the input rectangle of a right or lower
  // tile would start at a negative coordinate.
  if (a < 1 || w2 < pad || h2 < pad) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] box filter of half size %d does not fit %dx%d\n", a, levels.cols,
          levels.rows);
    return;
  }
  const cv::Mat outside = OutOfRangeMask(levels, centre, range);
  cv::Mat smoothed = cv::Mat::zeros(levels.size(), CV_8U);
  cv::Mat values, weights;
  levels.convertTo(values, CV_32F);
  // In-range depths become 0 in the sums and have weight 0 below, so they change neither side of
  // the division.
  values.setTo(0.0f, outside == 0);
  outside.convertTo(weights, CV_32F, 1.0 / 255.0);
  const cv::Size box(2 * a + 1, 2 * a + 1);
  std::vector<bokeh::RenderTask> tasks;
  for (int ty = 0; ty < 2; ++ty) {
    for (int tx = 0; tx < 2; ++tx) {
      // For a width of 640 and a half size of 5, the right tile reads columns 310 to 639 and
      // writes 320 to 639, so its shift is 10.
      const cv::Rect input(tx ? w2 - pad : 0, ty ? h2 - pad : 0, w2 + pad, h2 + pad);
      const cv::Rect output(tx * w2, ty * h2, w2, h2);
      // The tasks hold references to locals of this function and must have ended before it
      // returns. Their output rectangles do not overlap, so they write to the shared result
      // without a lock.
      tasks.push_back([&, input, output] {
        cv::Mat v, w;
        // Plain window sums: whole numbers far below 2^24, so exact in float.
        cv::boxFilter(values(input), v, CV_32F, box, cv::Point(-1, -1), false,
                      cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
        cv::boxFilter(weights(input), w, CV_32F, box, cv::Point(-1, -1), false,
                      cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
        const cv::Point shift = output.tl() - input.tl();
        for (int i = 0; i < output.height; ++i) {
          const float* vr = v.ptr<float>(i + shift.y) + shift.x;
          const float* wr = w.ptr<float>(i + shift.y) + shift.x;
          uchar* o = smoothed.ptr<uchar>(output.y + i) + output.x;
          for (int j = 0; j < output.width; ++j) o[j] = MeanOf(vr[j], wr[j]);
        }
      });
    }
  }
  // Nothing has been written to the depth image yet, so a failed tile leaves it as it was.
  if (!bokeh::RunJoined(tasks, "box filter tile")) return;
  smoothed.copyTo(levels, outside);
}

void CObjectBokeh::DoMedianFilter(IplImage* src, IplImage* dst, int radius, IplImage* mask) {
  if (!src || !dst || !mask || src->nChannels != 3 || src->depth != IPL_DEPTH_8U || dst->nChannels != 3 ||
      dst->depth != IPL_DEPTH_8U || dst->width != src->width || dst->height != src->height ||
      mask->width != src->width || mask->height != src->height || radius < 0) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] DoMedianFilter: bad images\n");
    return;
  }
  // The source is copied first, so src and dst may be the same image.
  const cv::Mat source = bokeh::Pixels(src).clone();
  const cv::Mat m = bokeh::Pixels(mask);
  cv::Mat result = source.clone();
  // For radius 2 the window is 5 x 5 and the outer two rows and columns keep their source colours.
  // An image no wider or higher than 2 * radius has no interior and is copied unchanged.
  const cv::Rect interior(radius, radius, source.cols - 2 * radius, source.rows - 2 * radius);
  if (interior.width > 0 && interior.height > 0 && cv::countNonZero(m(interior)) > 0) {
    // The per-channel window median: on an odd window the smallest value whose
    // running count passes half of it, which is what medianBlur computes. Its
    // border rule never matters here: only pixels whose window lies inside
    // the image are taken.
    cv::Mat median;
    cv::medianBlur(source, median, 2 * radius + 1);
    median(interior).copyTo(result(interior), m(interior));
  }
  cv::Mat target = bokeh::Pixels(dst);
  result.copyTo(target);
}

// Direct form of the masked mean. Unlike the tiled filter it leaves a border of a pixels
// untouched, as the window must fit inside the image there.
void CObjectBokeh::BoxSmooth(IplImage* depth, int a, int centre, int range) {
  if (!depth || depth->nChannels != 1 || depth->depth != IPL_DEPTH_8U || a < 0) {
    ZLOGE(bokeh::Log(), "error loading image...\n");
    return;
  }
  cv::Mat levels = bokeh::Pixels(depth);
  cv::Mat smoothed = levels.clone();
  for (int i = a; i < levels.rows - a; ++i) {
    for (int j = a; j < levels.cols - a; ++j) {
      if (!OutOfRange(levels.at<uchar>(i, j), centre, range)) continue;
      int sum = 0, count = 0;
      for (int y = i - a; y <= i + a; ++y) {
        const uchar* row = levels.ptr<uchar>(y);
        for (int x = j - a; x <= j + a; ++x) {
          if (!OutOfRange(row[x], centre, range)) continue;
          sum += row[x];
          ++count;
        }
      }
      smoothed.at<uchar>(i, j) = static_cast<uchar>(sum / count);  // count >= 1: the pixel itself
    }
  }
  smoothed.copyTo(levels);
}

// Index of the first bin where the running count exceeds half, or 0 if none does. With counts 2,
// 3, 4 and half 4 the running count goes 2, 5, so the result is 1. The sum is 64 bits wide so that
// large bins cannot overflow it.
int CObjectBokeh::FindMedian(int* hist, int count, int half) {
  if (!hist || count <= 0) return 0;
  long long running = 0;
  for (int i = 0; i < count; ++i) {
    running += hist[i];
    if (running > half) return i;
  }
  return 0;
}
