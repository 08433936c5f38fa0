/*
 * Checks the packed-row erosion and dilation against hand-counted small masks, OpenCV's operators
 * on random 0/255 masks, and the summed-table routines on masks that also hold values in between.
 * The table itself is compared with OpenCV's integral image. The routines take a raw pointer and a
 * width but no row stride, so a mask must be a continuous matrix, as those allocated or cloned
 * here are.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

#include "face/morphology/IntegralMorphology.h"

namespace {

// The seed fixes the mask for a given standard library; density is the chance of 255 per pixel,
// not an exact share.
cv::Mat RandomMask(int w, int h, double density, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution on(density);
  cv::Mat m(h, w, CV_8U);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.at<uchar>(y, x) = on(rng) ? 255 : 0;
  return m;
}

cv::Mat Square(int r) { return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1)); }

// OpenCV's default border leaves pixels outside the image out of the
// window, which is the clipped window of the summed-table morphology.
cv::Mat CvErode(const cv::Mat& m, int r) {
  cv::Mat out;
  cv::erode(m, out, Square(r));
  return out;
}
cv::Mat CvDilate(const cv::Mat& m, int r) {
  cv::Mat out;
  cv::dilate(m, out, Square(r));
  return out;
}

int Differences(const cv::Mat& a, const cv::Mat& b) { return cv::countNonZero(a != b); }

TEST(FaceUtilMorphology, ErodingASmallBlockLeavesItsCentre) {
  cv::Mat m = cv::Mat::zeros(7, 7, CV_8U);
  m(cv::Rect(2, 2, 3, 3)).setTo(255);
  // Prefilled with 77 so that a pixel the erosion left unwritten would count as non-zero below.
  cv::Mat out(7, 7, CV_8U, cv::Scalar(77));
  integralmorph::ErodeByIntegralProjection(m.data, out.data, 7, 7, 1);
  EXPECT_EQ(cv::countNonZero(out), 1);
  EXPECT_EQ(out.at<uchar>(3, 3), 255);
}

TEST(FaceUtilMorphology, DilatingAPixelGivesASquareClippedAtTheCorner) {
  for (cv::Point p : {cv::Point(3, 3), cv::Point(0, 0)}) {
    cv::Mat m = cv::Mat::zeros(7, 7, CV_8U);
    m.at<uchar>(p) = 255;
    cv::Mat out(7, 7, CV_8U);
    integralmorph::DilateByIntegralProjection(m.data, out.data, 7, 7, 1);
    // At (0, 0) the clipped window keeps rows and columns 0 and 1, so 2 × 2 pixels are set; at (3,
    // 3) all 3 × 3 are.
    const int side = p.x == 0 ? 2 : 3;
    EXPECT_EQ(cv::countNonZero(out), side * side) << p;
    const int x0 = std::max(p.x - 1, 0), y0 = std::max(p.y - 1, 0);
    EXPECT_EQ(cv::countNonZero(out(cv::Rect(x0, y0, side, side))), side * side) << p;
  }
}

TEST(FaceUtilMorphology, MatchesOpenCVOnRandomMasksForEveryRadiusUpTo30) {
  // Widths on both sides of the 64-pixel words the masks are packed into.
  struct Size {
    int w, h;
  } sizes[] = {{130, 70}, {64, 48}, {37, 23}, {5, 90}, {1, 1}, {3, 2}, {200, 3}};
  for (const Size& s : sizes) {
    for (int r = 1; r <= 30; ++r) {
      // A window at r = 1 has 9 pixels: about 0.2 % of unclipped windows are all 255 at density
      // 0.5, but about 76 % at 0.97, which leaves erosion something to keep.
      for (double density : {0.5, 0.97}) {
        const cv::Mat m = RandomMask(s.w, s.h, density, static_cast<unsigned>(s.w * 100 + r));
        cv::Mat eroded(s.h, s.w, CV_8U, cv::Scalar(7)), dilated(s.h, s.w, CV_8U, cv::Scalar(7));
        integralmorph::ErodeByIntegralProjection(m.data, eroded.data, s.w, s.h, r);
        integralmorph::DilateByIntegralProjection(m.data, dilated.data, s.w, s.h, r);
        ASSERT_EQ(Differences(eroded, CvErode(m, r)), 0) << s.w << "x" << s.h << " r=" << r << " " << density;
        ASSERT_EQ(Differences(dilated, CvDilate(m, r)), 0) << s.w << "x" << s.h << " r=" << r << " " << density;
      }
    }
  }
}

TEST(FaceUtilMorphology, PartialValuesBlockErosionAndSurviveDilation) {
  // A 128 inside a block of 255: erosion needs every window pixel at 255;
  // dilation keeps each non-zero pixel as it is and fills only zeros.
  cv::Mat m = cv::Mat::zeros(9, 70, CV_8U);
  m(cv::Rect(60, 2, 7, 5)).setTo(255);
  m.at<uchar>(4, 63) = 128;
  m.at<uchar>(7, 2) = 9;
  cv::Mat eroded(9, 70, CV_8U), dilated(9, 70, CV_8U);
  integralmorph::ErodeByIntegralProjection(m.data, eroded.data, 70, 9, 1);
  integralmorph::DilateByIntegralProjection(m.data, dilated.data, 70, 9, 1);
  // The 7 × 5 block erodes to columns 61 to 65 of rows 3 to 5, 15 pixels; the 128 clears the 3 × 3
  // around itself, columns 62 to 64, so 6 remain.
  EXPECT_EQ(cv::countNonZero(eroded), 5 * 3 - 9);
  EXPECT_EQ(eroded.at<uchar>(3, 61), 255);
  EXPECT_EQ(eroded.at<uchar>(4, 63), 0);
  EXPECT_EQ(dilated.at<uchar>(4, 63), 128);
  EXPECT_EQ(dilated.at<uchar>(7, 2), 9);
  // A filled zero becomes 255 whatever value reached it, here the 9 at row 7, column 2.
  EXPECT_EQ(dilated.at<uchar>(8, 3), 255);
  EXPECT_EQ(dilated.at<uchar>(1, 59), 255);
  EXPECT_EQ(dilated.at<uchar>(0, 59), 0);
}

TEST(FaceUtilMorphology, WorksInPlace) {
  const cv::Mat m = RandomMask(50, 40, 0.7, 3);
  cv::Mat a = m.clone(), b = m.clone();
  // Output row y is written only after the rows down to y + r are packed, so overwriting the input
  // is harmless; the expected results come from m, which the clones leave untouched.
  integralmorph::ErodeByIntegralProjection(a.data, a.data, 50, 40, 2);
  integralmorph::DilateByIntegralProjection(b.data, b.data, 50, 40, 4);
  EXPECT_EQ(Differences(a, CvErode(m, 2)), 0);
  EXPECT_EQ(Differences(b, CvDilate(m, 4)), 0);
}

TEST(FaceUtilMorphology, RadiusBelowOneCopies) {
  const cv::Mat m = RandomMask(9, 9, 0.5, 1);
  cv::Mat out(9, 9, CV_8U, cv::Scalar(1));
  integralmorph::ErodeByIntegralProjection(m.data, out.data, 9, 9, 0);
  EXPECT_EQ(Differences(out, m), 0);
  out.setTo(1);
  integralmorph::DilateByIntegralProjection(m.data, out.data, 9, 9, -3);
  EXPECT_EQ(Differences(out, m), 0);
  integralmorph::ErodeByIntegralProjection(nullptr, out.data, 9, 9, 1);  // nothing to do
  // out still holds the copy made by the dilation call, so equality shows that the null source
  // wrote nothing.
  EXPECT_EQ(Differences(out, m), 0);
}

// The summed-table form over the whole image is the definition the packed
// form must reproduce bit for bit, partial values included. A few pixels
// differ from the fill, so that window edges decide: zeros and partial values
// in 255 for erosion, 255 and partial values in 0 for dilation.
TEST(FaceUtilMorphology, EqualsTheSummedTableFormForPartialValuesAndLargeRadii) {
  struct Size {
    int w, h;
  } sizes[] = {{129, 131}, {64, 9}, {65, 70}, {300, 17}, {2, 200}};
  std::mt19937 rng(11);
  for (const Size& s : sizes) {
    // Radii 31 and 32 give windows of 63 and 65 pixels, for which the doubling stops at spans of
    // 32 and 64. On rows wide enough, 65 is the first reach that needs a second padding word. 250
    // exceeds every side here except the width of 300 and is otherwise cut to the image size.
    for (int r : {1, 2, 7, 31, 32, 63, 64, 65, 100, 250}) {
      for (int fill : {255, 0}) {
        cv::Mat m(s.h, s.w, CV_8U, cv::Scalar(fill));
        for (int k = 0; k < 4; ++k) m.at<uchar>(rng() % s.h, rng() % s.w) = static_cast<uchar>(255 - fill);
        for (int k = 0; k < 2; ++k) m.at<uchar>(rng() % s.h, rng() % s.w) = static_cast<uchar>(1 + rng() % 254);
        std::vector<int> table(static_cast<size_t>(s.w * s.h));
        integralmorph::CalculateSummedTable(m.data, table.data(), s.w, s.h);
        // The table dilation writes only where the source is 0, so its output has to start as a
        // copy of the mask.
        cv::Mat erodedByTable = m.clone(), dilatedByTable = m.clone();
        integralmorph::ErodeOnSummedTable(m.data, erodedByTable.data, table.data(), s.w, s.h, r, 0, s.w - 1, 0,
                                          s.h - 1);
        integralmorph::DilateOnSummedTable(m.data, dilatedByTable.data, table.data(), s.w, s.h, r, 0, s.w - 1, 0,
                                           s.h - 1);
        cv::Mat eroded = m.clone(), dilated = m.clone();  // in place
        integralmorph::ErodeByIntegralProjection(eroded.data, eroded.data, s.w, s.h, r);
        integralmorph::DilateByIntegralProjection(dilated.data, dilated.data, s.w, s.h, r);
        ASSERT_EQ(Differences(eroded, erodedByTable), 0) << s.w << "x" << s.h << " r=" << r << " fill " << fill;
        ASSERT_EQ(Differences(dilated, dilatedByTable), 0) << s.w << "x" << s.h << " r=" << r << " fill " << fill;
      }
    }
  }
}

TEST(FaceUtilMorphology, SummedTableMatchesOpenCVIntegral) {
  const cv::Mat m = RandomMask(31, 17, 0.5, 9);
  std::vector<int> table(31 * 17);
  integralmorph::CalculateSummedTable(m.data, table.data(), 31, 17);
  cv::Mat integral;
  cv::integral(m, integral, CV_32S);  // (h + 1) × (w + 1) with a zero first row and column
  // A table entry includes its own pixel's row and column, so entry (y, x) matches OpenCV's (y +
  // 1, x + 1).
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 31; ++x) ASSERT_EQ(table[y * 31 + x], integral.at<int>(y + 1, x + 1));
}

}  // namespace
