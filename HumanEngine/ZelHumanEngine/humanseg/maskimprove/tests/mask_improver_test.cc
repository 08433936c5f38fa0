#include "humanseg/maskimprove/MaskImprover.h"

#include <vector>

#include <android/log.h>
#include <failalloc/failalloc.h>
#include <failalloc/sweep.h>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <platform/log_capture.h>

namespace {

TEST(MaskImprover, FilterSizeAndLineConstraint) {
  MaskImprover improver;
  EXPECT_TRUE(improver.filterEnabled());
  EXPECT_EQ(7, improver.kernelSize());
  EXPECT_EQ(MaskImprover::MEDIAN, improver.filterType());
  for (auto [k, want] : std::vector<std::pair<int, int>>{{6, 5}, {1, 1}, {0, 1}, {9, 9}, {-4, 1}, {2, 1}}) {
    improver.setFilterSize(k);
    EXPECT_EQ(want, improver.kernelSize()) << k;
  }
  improver.setLineConstraint(100, 200, 300, 100);
  EXPECT_TRUE(improver.hasLineConstraint());
  EXPECT_FLOAT_EQ(-0.5f, improver.lineSlope());
  EXPECT_FLOAT_EQ(250.0f, improver.lineCoeff());
  platform::LogCapture log;
  improver.setLineConstraint(10, 0, 10, 50);
  EXPECT_FALSE(improver.hasLineConstraint());
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "MaskImprover", "setLineConstraint error: line is vertical."));
}

// A certain body, a wide soft band of 51, a lone 50 and a small soft blob.
cv::Mat NoisyMatte() {
  cv::Mat m = cv::Mat::zeros(200, 240, CV_8UC1);
  cv::rectangle(m, cv::Rect(120, 60, 100, 140), cv::Scalar(255), cv::FILLED);
  cv::rectangle(m, cv::Rect(60, 100, 40, 40), cv::Scalar(51), cv::FILLED);
  m.at<uchar>(30, 200) = 50;
  cv::rectangle(m, cv::Rect(4, 4, 5, 5), cv::Scalar(120), cv::FILLED);
  return m;
}

TEST(MaskImprover, EasesNoiseComponentsAndLowValues) {
  MaskImprover improver;
  improver.enableFilter(false);
  cv::Mat m = NoisyMatte();
  improver.maskImprove(m.data, nullptr, m.cols, m.rows);
  EXPECT_EQ(10, m.at<uchar>(30, 200)) << "50 x 0.2";
  EXPECT_EQ(51, m.at<uchar>(120, 80)) << "the wide band is no noise";
  EXPECT_EQ(24, m.at<uchar>(6, 6)) << "the small blob: 120 x 0.2";
  EXPECT_EQ(255, m.at<uchar>(100, 150));
}

TEST(MaskImprover, NothingIsEasedAboveTheLineOrInsideTheReference) {
  MaskImprover improver;
  improver.enableFilter(false);
  improver.setLineConstraint(100, 200, 300, 100);  // the blob at (6, 6) lies above it
  cv::Mat m = NoisyMatte();
  improver.maskImprove(m.data, nullptr, m.cols, m.rows);
  EXPECT_EQ(120, m.at<uchar>(6, 6));

  MaskImprover plain;
  plain.enableFilter(false);
  cv::Mat n = NoisyMatte();
  cv::Mat reference = NoisyMatte();
  plain.maskImprove(n.data, reference.data, n.cols, n.rows);
  EXPECT_EQ(120, n.at<uchar>(6, 6)) << "everything lies inside the reference";
  EXPECT_EQ(10, n.at<uchar>(30, 200)) << "values up to the lower bound are eased anyway";
}

TEST(MaskImprover, FilterSmoothsTheEdgeAndKeepsTheCertainArea) {
  MaskImprover improver;
  cv::Mat m = cv::Mat::zeros(240, 320, CV_8UC1);
  cv::circle(m, cv::Point(160, 120), 70, cv::Scalar(255), cv::FILLED);

  cv::circle(m, cv::Point(160, 120), 70, cv::Scalar(180), 6);
  cv::Mat certain = m == 255;
  // A one-pixel tooth on the left edge, which the median removes.
  m.at<uchar>(120, 84) = 180;
  improver.maskImprove(m.data, nullptr, m.cols, m.rows);
  EXPECT_EQ(0, cv::countNonZero(certain & (m != 255)));
  EXPECT_EQ(0, m.at<uchar>(120, 84));
}

TEST(MaskImprover, ScalesToTheFilterSize) {
  MaskImprover improver;
  IplImage* src = cvCreateImage(cvSize(1088, 1920), IPL_DEPTH_8U, 1);
  IplImage* dst = nullptr;
  improver.scaleImage(src, 720, dst);
  ASSERT_NE(nullptr, dst);
  EXPECT_EQ(720, dst->width);
  EXPECT_EQ(1270, dst->height);
  cvReleaseImage(&dst);
  improver.scaleImage(src, 2000, dst);
  EXPECT_EQ(1088, dst->width);
  cvReleaseImage(&dst);
  cvReleaseImage(&src);

  cv::Mat blob = cv::Mat::zeros(20, 30, CV_8UC1);
  blob(cv::Rect(5, 4, 10, 6)).setTo(9);
  IplImage b = cvIplImage(blob);
  CvRect roi = improver.getSilhouetteROI(&b);
  EXPECT_EQ(5, roi.x);
  EXPECT_EQ(4, roi.y);
  EXPECT_EQ(9, roi.width);
  EXPECT_EQ(5, roi.height);
}

// With memory refused block by block (one block, and every block from it on)
// in the edge filter, the improvement's last step, it stops wherever it is,
// throws nothing and keeps nothing: its reduced copy of the mask goes
// whichever step fails. The blocks before the filter are counted on a run
// without it, on this thread alone; the sweep takes the filter's pixel blocks
// (the C allocator's), as OpenCV loses some of its own when the record it
// makes after them, or a contour search's storage, is refused.
TEST(MaskImprover, KeepsNothingWhenMemoryRunsOutInTheFilter) {
  const int threads = cv::getNumThreads();
  cv::setNumThreads(0);
  const cv::Mat matte = NoisyMatte();
  MaskImprover improver;
  improver.setFilterSize(5);
  improver.enableFilter(false);
  cv::Mat unfiltered = matte.clone();
  IplImage unfilteredImage = cvIplImage(unfiltered);
  const long before = failalloc::AllocationCount(failalloc::kCAllocator);
  improver.maskImprove(&unfilteredImage, nullptr);
  const long filterFirst = failalloc::AllocationCount(failalloc::kCAllocator) - before;
  improver.enableFilter(true);
  for (failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long refusals = 0;
    for (long k = filterFirst;; ++k) {
      cv::Mat m = matte.clone();
      IplImage image = cvIplImage(m);
      bool thrown = false;
      failalloc::Refuse(k, mode, failalloc::kCAllocator);
      try {
        improver.maskImprove(&image, nullptr);
      } catch (...) {
        thrown = true;
      }
      const long refused = failalloc::Stop();
      ASSERT_FALSE(thrown) << "block " << k << " (" << failalloc::ModeName(mode) << ")";
      if (refused == 0) break;
      ++refusals;
    }
    EXPECT_GT(refusals, 3) << failalloc::ModeName(mode);
  }
  cv::setNumThreads(threads);
  failalloc::ExpectNothingLeft("maskImprove");
}

TEST(MaskImprover, ScalingHandsOverOnlyAWholeCopy) {
  const cv::Mat matte = NoisyMatte();
  MaskImprover improver;
  cv::Mat m = matte.clone();
  IplImage image = cvIplImage(m);
  for (long k = 0;; ++k) {
    IplImage* scaled = nullptr;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    try {
      improver.scaleImage(&image, 100, scaled);
    } catch (const std::exception&) {
      EXPECT_EQ(scaled, nullptr) << k;
    }
    const long refused = failalloc::Stop();
    cvReleaseImage(&scaled);
    if (refused == 0) break;
  }
  failalloc::ExpectNothingLeft("scaleImage");
}

TEST(MaskImprover, NullMaskIsRefused) {
  MaskImprover improver;
  platform::LogCapture log;
  improver.maskImprove(nullptr, nullptr, 10, 10);
  improver.maskImprove(static_cast<IplImage*>(nullptr), nullptr);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "MaskImprover", "Input mask is null."));
  cv::Mat empty = cv::Mat::zeros(50, 60, CV_8UC1);
  improver.maskImprove(empty.data, empty.data, 60, 50);
  EXPECT_EQ(0, cv::countNonZero(empty));
}

}  // namespace
