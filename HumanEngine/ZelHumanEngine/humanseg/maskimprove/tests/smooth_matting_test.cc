#include "humanseg/maskimprove/SmoothMatting.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// The mean of the soft values of a clipped window, as the edge smoothing
// defines it; -1 when the window holds too few of them.
int ReferenceMean(const cv::Mat& m, int x, int y, int rx, int ry, double minCount) {
  long sum = 0;
  int count = 0;
  for (int j = std::max(0, y - ry); j <= std::min(m.rows - 1, y + ry); ++j)
    for (int i = std::max(0, x - rx); i <= std::min(m.cols - 1, x + rx); ++i) {
      int v = m.at<uchar>(j, i);
      if (v >= 1 && v <= 254) {
        sum += v;
        ++count;
      }
    }
  return count > minCount ? static_cast<int>(static_cast<float>(sum) / count) : -1;
}

TEST(SmoothMatting, HardMasksStayAsTheyAre) {
  cv::Mat m = cv::Mat::zeros(576, 1024, CV_8UC1);
  cv::circle(m, cv::Point(500, 300), 200, cv::Scalar(255), cv::FILLED);
  cv::Mat before = m.clone();
  SmoothMatting().PerfromSmooth(m.data, m.cols, m.rows);
  EXPECT_EQ(0, cv::countNonZero(m != before));
}

TEST(SmoothMatting, SoftEdgePixelsTakeTheWindowMean) {
  // 1024 x 576: both radii 3, at least 6.3 soft values in a 7 x 7 window.
  cv::Mat m = cv::Mat::zeros(576, 1024, CV_8UC1);
  cv::circle(m, cv::Point(500, 300), 200, cv::Scalar(255), cv::FILLED);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> soft(1, 254);
  for (int y = 0; y < m.rows; ++y)
    for (int x = 0; x < m.cols; ++x) {
      double r = std::hypot(x - 500.0, y - 300.0);
      if (r > 195 && r < 210) m.at<uchar>(y, x) = static_cast<uchar>(soft(rng));
    }
  m.at<uchar>(0, 10) = 90;  // a soft pixel alone in the top band
  cv::Mat copy = m.clone();
  SmoothMatting().PerfromSmooth(m.data, m.cols, m.rows);

  int checked = 0;
  for (int y = 3; y < m.rows - 3; y += 7)
    for (int x = 3; x < m.cols - 3; x += 5) {
      int v = copy.at<uchar>(y, x);
      if (v == 255 || v == 0) continue;
      int want = ReferenceMean(copy, x, y, 3, 3, 3 * 3 * 0.7);
      EXPECT_EQ(want < 0 ? v : want, m.at<uchar>(y, x)) << x << "," << y;
      ++checked;
    }
  EXPECT_GT(checked, 50);
  EXPECT_EQ(90, m.at<uchar>(0, 10)) << "one soft value is too few";
  // The bottom rows keep their values.
  EXPECT_EQ(0, cv::countNonZero(m.rowRange(573, 576) != copy.rowRange(573, 576)));
  // Background pixels stay background.
  EXPECT_EQ(0, cv::countNonZero((copy == 0) & (m != 0)));
}

TEST(SmoothMatting, TallFramesSampleOnlyInsideTheRow) {
  // 1088 x 1920: ry = 10, rx = 3; a soft pixel at x = 3 reaches x - ry = -7.
  cv::Mat m = cv::Mat::zeros(1920, 1088, CV_8UC1);
  m(cv::Rect(0, 500, 12, 40)).setTo(100);
  m.at<uchar>(520, 3) = 200;
  cv::Mat copy = m.clone();
  SmoothMatting().PerfromSmooth(m.data, m.cols, m.rows);
  EXPECT_EQ(ReferenceMean(copy, 3, 520, 3, 10, 10 * 3 * 0.7), m.at<uchar>(520, 3));
}

}  // namespace
