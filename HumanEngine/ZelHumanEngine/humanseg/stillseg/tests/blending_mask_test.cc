/*
 * Checks the segmenter's mask helpers on small synthetic masks whose expected values can be worked
 * out by hand. Covered are the feathered edge, the largest filled shape, polygons drawn from
 * control points and the marking of a solid area's outline. The helpers change the caller's buffer
 * in place or write to an image passed in, so each test builds its own masks and a segmenter of
 * the same size, then probes single pixels or counts the nonzero ones.
 */
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <platform/log_capture.h>

#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

constexpr int kW = 200, kH = 120;

// The person fills the columns left of x = 100.
std::vector<unsigned char> LeftHalfPerson() {
  std::vector<unsigned char> mask(kW * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < 100; ++x) mask[y * kW + x] = 255;
  return mask;
}

TEST(GenBlendingMask, RampsOverTheBoundaryBeyondTheShrunkPerson) {
  CStillHumanSegment seg(kW, kH);
  // After 10 dilations the background starts at x = 90; its distance to the
  // person is x - 89, and 30 pixels of it ramp the mask down.
  struct Case {
    int mode;
    int x;
    int want;
  } cases[] = {
      {0, 60, 255},  {0, 89, 255}, {0, 90, 255 - 8},  // d = 1: (int)(1/30 * 255) = 8
      {0, 104, 128},                                // d = 15: 255 - 127
      {0, 118, 255 - 246},                          // d = 29: (int)(0.9667 * 255) = 246
      {0, 119, 0},   {0, 150, 0},                   // d = 30 and beyond
      {1, 104, 255 - 63},                           // (0.5)^2 * 255 = 63.75
      {1, 90, 255},                                 // (1/30)^2 * 255 = 0.28
      {7, 104, 255 - 15},                           // another mode keeps d
  };
  for (const Case& c : cases) {
    // A fresh mask per case, since GenBlendingMask overwrites it and a second pass would start
    // from an already feathered person.
    std::vector<unsigned char> mask = LeftHalfPerson();
    seg.GenBlendingMask(mask.data(), 30, 10, c.mode);
    EXPECT_EQ(c.want, mask[60 * kW + c.x]) << "mode " << c.mode << " x " << c.x;
  }
}

TEST(GenBlendingMask, NonPositiveRampAbortsAndFullMaskStays) {
  CStillHumanSegment seg(kW, kH);
  std::vector<unsigned char> mask = LeftHalfPerson();
  // A value other than 0 and 255 shows that the abort leaves even such pixels alone.
  mask[5] = 77;
  std::vector<unsigned char> before = mask;
  platform::LogCapture log;
  seg.GenBlendingMask(mask.data(), 0, 10, 0);
  EXPECT_EQ(before, mask);
  EXPECT_TRUE(log.Contains("[log-debug] The passed in blend_boundary is 0, abort GenBlendingMask()."));

  // Without background there is no boundary to ramp from, so every pixel stays at 255.
  std::vector<unsigned char> full(kW * kH, 255);
  seg.GenBlendingMask(full.data(), 30, 10, 0);
  EXPECT_EQ(std::vector<unsigned char>(kW * kH, 255), full);
}

TEST(KeepMaxContour, KeepsTheLargestShapeFilled) {
  CStillHumanSegment seg(kW, kH);
  cv::Mat m = cv::Mat::zeros(kH, kW, CV_8UC1);
  cv::rectangle(m, cv::Rect(10, 10, 20, 20), cv::Scalar(255), cv::FILLED);
  // 4800 pixels against the first shape's 400. The hole takes 100 away, and the final count of 80
  // * 60 needs them back.
  cv::rectangle(m, cv::Rect(60, 20, 80, 60), cv::Scalar(255), cv::FILLED);
  cv::rectangle(m, cv::Rect(80, 40, 10, 10), cv::Scalar(0), cv::FILLED);  // a hole
  seg.KeepMaxContour(m.data);
  EXPECT_EQ(0, m.at<uchar>(15, 15));
  EXPECT_EQ(255, m.at<uchar>(45, 85)) << "the hole is filled";
  EXPECT_EQ(80 * 60, cv::countNonZero(m));

  // An empty mask has no shape to keep and must come back empty.
  cv::Mat empty = cv::Mat::zeros(kH, kW, CV_8UC1);
  seg.KeepMaxContour(empty.data);
  EXPECT_EQ(0, cv::countNonZero(empty));
}

TEST(GenMaskByControlPoints, FillsClosedPolygonsAndIgnoresTwoPoints) {
  CStillHumanSegment seg(kW, kH);
  std::vector<unsigned char> mask(kW * kH, 0);
  // A lone nonzero pixel: the count of 1 shows that two points draw nothing, and its value is
  // checked again after the polygon is drawn.
  mask[0] = 9;
  seg.GenMaskByControlPoints(mask.data(), kW, kH, {cvPoint(10, 10), cvPoint(50, 50)});
  EXPECT_EQ(1, cv::countNonZero(cv::Mat(kH, kW, CV_8UC1, mask.data())));

  seg.GenMaskByControlPoints(mask.data(), kW, kH, {cvPoint(20, 20), cvPoint(80, 20), cvPoint(80, 70), cvPoint(20, 70)});
  EXPECT_EQ(255, mask[45 * kW + 50]);
  EXPECT_EQ(0, mask[90 * kW + 50]);
  EXPECT_EQ(9, mask[0]) << "pixels outside the drawing keep their values";

  // A polygon cut by the bottom edge is closed along it.
  std::vector<unsigned char> cut(kW * kH, 0);
  // The last row is 119, so the two points at y = 150 lie below the picture; row 115 is probed to
  // see the fill reach the bottom.
  seg.GenMaskByControlPoints(cut.data(), kW, kH, {cvPoint(120, 150), cvPoint(120, 80), cvPoint(180, 80), cvPoint(180, 150)});
  EXPECT_EQ(255, cut[(kH - 5) * kW + 150]);
  EXPECT_EQ(255, cut[100 * kW + 150]);
  EXPECT_EQ(0, cut[100 * kW + 100]);
}

TEST(SetBoundaryPixels, MarksTheEdgeOfTheCertainArea) {
  CStillHumanSegment seg(kW, kH);
  cv::Mat m = cv::Mat::zeros(kH, kW, CV_8UC1);
  // Columns 10 to 14 and rows 10 to 13, so the inside is 3 x 2 pixels and (12, 12) is one of them.
  cv::rectangle(m, cv::Rect(10, 10, 5, 4), cv::Scalar(255), cv::FILLED);
  m.at<uchar>(10, 12) = 200;  // a soft pixel of the ring is not marked
  cv::Mat out = cv::Mat::zeros(kH, kW, CV_8UC1);
  IplImage o = cvIplImage(out);
  seg.SetBoundaryPixels(m.data, &o);
  // The ring of a 5 x 4 block: 14 pixels, less the soft one.
  EXPECT_EQ(13, cv::countNonZero(out));
  EXPECT_EQ(0, out.at<uchar>(10, 12));
  EXPECT_EQ(0, out.at<uchar>(12, 12));
}

}  // namespace
