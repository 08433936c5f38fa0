/*
 * Checks the pixel-level helpers of facepixel: the exposure curve, skin and highlight tests, NV21
 * reads, ellipse membership, label bands and binary morphology. Scalar helpers are probed on both
 * sides of their limits. The morphology is compared with OpenCV on masks from a fixed seed, and
 * outputs are filled beforehand with a marker value so that a write outside the permitted area
 * shows up.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

#include "face/util/PixelHelpers.h"

namespace {

using namespace facepixel;

TEST(PixelHelpers, ExposureCurveAndItsInverse) {
  // The curve is 255 / (exp(-0.85 x) + 1), which is 127.5 at 0 and is cut to 127. Its inverse
  // would be infinite at 0 and 255, so those two inputs share the values of 1 and 254.
  EXPECT_EQ(EC(0.0f), 127);
  EXPECT_EQ(InvertEC(0), InvertEC(1));
  EXPECT_EQ(InvertEC(255), InvertEC(254));
  EXPECT_FLOAT_EQ(InvertEC(1), static_cast<float>(-std::log(254.0) / 0.85));
  for (int v = 1; v <= 254; ++v) EXPECT_NEAR(EC(InvertEC(v)), v, 1) << v;
}

TEST(PixelHelpers, SkinAndHighlightPredicates) {
  EXPECT_TRUE(isSkin_perHSI(6, 26, 0));
  EXPECT_TRUE(isSkin_perHSI(38, 218, 0));
  EXPECT_FALSE(isSkin_perHSI(5, 100, 0));
  EXPECT_FALSE(isSkin_perHSI(20, 219, 0));
  EXPECT_TRUE(isOverexposed(244, 244, 231));
  EXPECT_FALSE(isOverexposed(244, 244, 230));
  // The last three arguments are the same in both calls, so the refusal comes from the overexposed
  // colour 250, 250, 250 alone.
  EXPECT_FALSE(isSkin(250, 250, 250, 20, 100, 0));
  EXPECT_TRUE(isSkin(200, 150, 120, 20, 100, 0));
  // Floors: intensity 179.2 when mean + deviation is lower, saturation 64
  // when mean - deviation is higher.
  EXPECT_FALSE(isShining(10.0f, 179.2f, 100.0f, 20.0f, 120.0f, 30.0f));
  EXPECT_TRUE(isShining(10.0f, 179.3f, 100.0f, 20.0f, 120.0f, 30.0f));
  EXPECT_TRUE(isShining(63.9f, 200.0f, 100.0f, 20.0f, 120.0f, 30.0f));
  EXPECT_FALSE(isShining(64.0f, 200.0f, 100.0f, 20.0f, 120.0f, 30.0f));
  EXPECT_FALSE(isShining(10.0f, 200.0f, 100.0f, 20.0f, 180.0f, 30.0f));  // mean + deviation 210
}

TEST(PixelHelpers, FramePixelReadsAndConversion) {
  const int w = 4, h = 4;
  // An NV21 frame of 4 x 4 takes 16 luma bytes and 8 chroma bytes. Filling it with 128 makes the
  // chroma neutral, yet green still comes out one below Y.
  std::vector<unsigned char> frame(w * h * 3 / 2, 128);
  for (int Y : {1, 100, 254}) {
    frame[1 * w + 2] = static_cast<unsigned char>(Y);
    int r, g, b;
    ASSERT_TRUE(YUV2RGB(frame.data(), 2, 1, w, h, &r, &g, &b));
    EXPECT_EQ(r, Y);
    EXPECT_EQ(g, Y - 1);
    EXPECT_EQ(b, Y);
  }
  // Chroma is shared by 2 x 2 pixels, so pixel (3, 3) reads block (1, 1), whose V byte is at 16 +
  // 4 + 2 = 22 with U right after it.
  frame[w * h + 1 * w + 2] = 90;      // V of block (1, 1)
  frame[w * h + 1 * w + 2 + 1] = 60;  // U
  int y = 0, u = 0, v = 0;
  ASSERT_TRUE(GetYUV(frame.data(), 3, 3, w, h, &y, &u, &v));
  EXPECT_EQ(v, 90);
  EXPECT_EQ(u, 60);
  EXPECT_FALSE(GetYUV(frame.data(), 4, 0, w, h, &y, &u, &v));
  EXPECT_FALSE(GetYUV(frame.data(), 0, -1, w, h, &y, &u, &v));
  EXPECT_FALSE(GetYUV(frame.data(), 0, 0, 3, h, &y, &u, &v));  // odd width
}

TEST(PixelHelpers, EllipseBoundaryPointsAreInside) {
  // a = 50 along x, b = 30 along y, centre (50, 50). Along the P1-P2
  // direction the angle is exactly 0, so the axis end is exactly on the rim.
  struct {
    int x, y;
    bool inside;
  } cases[] = {{100, 50, true}, {101, 50, false}, {1, 50, true},  {-1, 50, false},
               {50, 79, true},  {50, 81, false},  {80, 70, true}, {90, 70, false}};
  // The eight numbers after the point are the two ends of each axis. (80, 70) gives 0.36 + 0.44 =
  // 0.80 and is inside, while (90, 70) gives 0.64 + 0.44 = 1.08 and is outside.
  for (const auto& c : cases)
    EXPECT_EQ(check_value(c.x, c.y, 0, 50, 100, 50, 50, 20, 50, 80), c.inside) << c.x << "," << c.y;
  // The final argument widens the ellipse by one pixel, so 101 now passes and 102 does not.
  EXPECT_TRUE(isInsideEllipse(101, 50, 0, 50, 100, 50, 50, 20, 50, 80, 1));
  EXPECT_FALSE(isInsideEllipse(102, 50, 0, 50, 100, 50, 50, 20, 50, 80, 1));
  // A vertical P1-P2 axis: a = 50 along y.
  EXPECT_TRUE(check_value(50, 100, 50, 0, 50, 100, 20, 50, 80, 50));
  EXPECT_FALSE(check_value(81, 50, 50, 0, 50, 100, 20, 50, 80, 50));
}

TEST(PixelHelpers, RegionLabelBands) {
  // The upper limits are exclusive where tested: 158 belongs to kind 1 and 159 does not.
  struct {
    int label, kind;
    bool in;
  } cases[] = {{1, 0, true},    {0, 0, false},   {150, 1, true}, {158, 1, true}, {159, 1, false},
               {96, 2, true},   {105, 2, false}, {71, 3, true},  {80, 3, false}, {21, 4, true},
               {20, 4, false},  {100, 5, false}};
  for (const auto& c : cases) EXPECT_EQ(IsLabelOfRegionKind(c.label, c.kind), c.in) << c.label << "/" << c.kind;
}

cv::Mat RandomMask(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  cv::Mat m(h, w, CV_8U);
  // About 80 % of the pixels are set. A sparser mask would leave a 3 x 3 erosion almost empty,
  // whereas here roughly 0.8^9 = 13 % of the pixels survive it.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.at<uchar>(y, x) = (rng() % 10) < 8 ? 255 : 0;
  return m;
}

using Morph = void (*)(const unsigned char*, int, int, int, int, unsigned char*, int, int);

TEST(PixelHelpers, MaskMorphologyMatchesOpenCVInsideTheWindow) {
  const cv::Mat in = RandomMask(20, 16, 5);
  struct {
    Morph op;
    bool erode;
    cv::Size kernel;
  } ops[] = {{Erosion, true, {3, 3}}, {ErosionH, true, {3, 1}}, {Dilation, false, {3, 3}},
             {DilationH, false, {3, 1}}};
  for (const auto& o : ops) {
    cv::Mat expected;
    const cv::Mat k = cv::getStructuringElement(cv::MORPH_RECT, o.kernel);
    if (o.erode)
      cv::erode(in, expected, k);
    else
      cv::dilate(in, expected, k);
    // The masks hold only 0 and 255, so 7 marks a pixel that was not written.
    cv::Mat out(16, 20, CV_8U, cv::Scalar(7));
    // The window's own first row and column are not written: a start of 2 with a height of 10
    // yields rows 3 to 11.
    o.op(in.data, 0, 2, 15, 10, out.data, 20, 16);  // x in 1..14, y in 3..11
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool written = x >= 1 && x <= 14 && y >= 3 && y <= 11;
        EXPECT_EQ(out.at<uchar>(y, x), written ? expected.at<uchar>(y, x) : 7) << x << "," << y;
      }
    cv::Mat same = in.clone();  // in place
    // Source and destination are the same buffer, so an operation that read back its own earlier
    // results would differ from OpenCV. The oversized window must be cut to the image, and only
    // pixels with a full neighbourhood are compared.
    o.op(same.data, -5, -5, 100, 100, same.data, 20, 16);
    EXPECT_EQ(cv::countNonZero(same(cv::Rect(1, 1, 18, 14)) != expected(cv::Rect(1, 1, 18, 14))), 0);
  }
  // With two rows there is no pixel with a neighbour both above and below, so the output stays at
  // 7.
  cv::Mat two_rows(2, 20, CV_8U, cv::Scalar(255)), out2(2, 20, CV_8U, cv::Scalar(7));
  Erosion(two_rows.data, -1, -1, 30, 30, out2.data, 20, 2);
  EXPECT_EQ(cv::countNonZero(out2 != 7), 0);
}

TEST(PixelHelpers, GridMorphologyMatchesOpenCVAndKeepsTheBorder) {
  const cv::Mat in = RandomMask(12, 9, 11);
  const cv::Mat k = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
  for (bool erode : {true, false}) {
    cv::Mat expected;
    if (erode)
      cv::erode(in, expected, k);
    else
      cv::dilate(in, expected, k);
    bool src[9][12], dst[9][12];
    bool* src_rows[9];
    bool* dst_rows[9];
    for (int j = 0; j < 9; ++j) {
      for (int i = 0; i < 12; ++i) {
        src[j][i] = in.at<uchar>(j, i) != 0;
        // Starting from true shows that the two-cell border is left as it was, since interior
        // cells are the only ones overwritten.
        dst[j][i] = true;
      }
      src_rows[j] = src[j];
      dst_rows[j] = dst[j];
    }
    if (erode)
      Erosion2D(src_rows, dst_rows, 9, 12);
    else
      Dilation2D(src_rows, dst_rows, 9, 12);
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 12; ++i) {
        const bool interior = j >= 2 && j < 7 && i >= 2 && i < 10;
        EXPECT_EQ(dst[j][i], interior ? expected.at<uchar>(j, i) != 0 : true) << i << "," << j;
      }
    bool* narrow[9];
    bool cells[9][4] = {};
    for (int j = 0; j < 9; ++j) narrow[j] = cells[j];
    // The source is mostly true, so a dilation that did write would turn cells true and be
    // noticed.
    Dilation2D(src_rows, narrow, 9, 4);  // fewer than five columns: nothing written
    for (auto& row : cells)
      for (bool c : row) EXPECT_FALSE(c);
  }
}

}  // namespace
