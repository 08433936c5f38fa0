// The one-thread forms of the blur and the masked box filter, the transform
// convolution under them, the layer mix, the histogram median and the debug
// text, each through its own call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "libbokeh/CObjectBokeh.h"

namespace {

// The fixed seed gives the same matrix on each run, so a failure can be repeated. The upper limit
// is exclusive: the default 256 yields bytes from 0 to 255.
cv::Mat Random(cv::Size size, int type, int seed, int lo = 0, int hi = 256) {
  cv::Mat m(size, type);
  cv::RNG(seed).fill(m, cv::RNG::UNIFORM, lo, hi);
  return m;
}

// Each output element is compared with the plain double sum over b, where index i - y turns the
// kernel round. Elements of a outside its bounds count as zero, so the corner (0, 0) is just a(0,
// 0) times b(0, 0).
TEST(SpeedyConvolution, EqualsTheDirectFullConvolution) {
  const cv::Mat a = Random({23, 17}, CV_32F, 1, 0, 10);
  const cv::Mat b = Random({5, 3}, CV_32F, 2, 0, 10);  // not symmetric: a correlation would differ
  // A full convolution grows by the kernel size less one: 17 + 3 - 1 = 19 rows and 23 + 5 - 1 = 27
  // columns.
  cv::Mat full(a.rows + b.rows - 1, a.cols + b.cols - 1, CV_32F);
  // These headers share the matrices' pixels, so the result written through cc appears in full.
  CvMat ca = cvMat(a), cb = cvMat(b), cc = cvMat(full);
  CObjectBokeh::speedy_convolution(&ca, &cb, &cc);
  for (int i = 0; i < full.rows; ++i) {
    for (int j = 0; j < full.cols; ++j) {
      double sum = 0;
      for (int y = 0; y < b.rows; ++y) {
        for (int x = 0; x < b.cols; ++x) {
          const int ay = i - y, ax = j - x;
          if (ay >= 0 && ay < a.rows && ax >= 0 && ax < a.cols) sum += a.at<float>(ay, ax) * b.at<float>(y, x);
        }
      }
      ASSERT_NEAR(full.at<float>(i, j), sum, 1e-2) << i << "," << j;
    }
  }
  // Refusals leave the target alone: wrong type, a target larger than the transform.
  cv::Mat bytes(4, 4, CV_8U, cv::Scalar(9));
  CvMat cbytes = cvMat(bytes);
  CObjectBokeh::speedy_convolution(&cbytes, &cb, &cc);
  cv::Mat huge(200, 200, CV_32F, cv::Scalar(9));
  CvMat chuge = cvMat(huge);
  CObjectBokeh::speedy_convolution(&ca, &cb, &chuge);
  EXPECT_EQ(cv::countNonZero(huge != 9), 0);
  // A null operand must simply return.
  CObjectBokeh::speedy_convolution(nullptr, &cb, &cc);
}

// Masked mean over the window clipped to the image: zeros outside it neither
// add nor count.
cv::Mat ClippedMaskedMean(const cv::Mat& depth, int a, int centre, int range, bool interiorOnly) {
  // Starting from a copy lets skipped pixels keep their level. The means are read from depth and
  // written to out, so a finished pixel never feeds its neighbours.
  cv::Mat out = depth.clone();
  for (int y = 0; y < depth.rows; ++y) {
    for (int x = 0; x < depth.cols; ++x) {
      if (std::abs(depth.at<uchar>(y, x) - centre) <= range) continue;
      if (interiorOnly && (y < a || y >= depth.rows - a || x < a || x >= depth.cols - a)) continue;
      int sum = 0, count = 0;
      for (int v = std::max(y - a, 0); v <= std::min(y + a, depth.rows - 1); ++v) {
        for (int u = std::max(x - a, 0); u <= std::min(x + a, depth.cols - 1); ++u) {
          const int level = depth.at<uchar>(v, u);
          if (std::abs(level - centre) > range) {
            sum += level;
            ++count;
          }
        }
      }
      // The count cannot be zero: the centre pixel passed the range test above and lies in its own
      // window. The division drops the fraction, and the tests compare exactly, so the engine has
      // to truncate as well.
      out.at<uchar>(y, x) = static_cast<uchar>(sum / count);
    }
  }
  return out;
}

// Levels 90 to 110 are in range: they keep their value and stay out of their neighbours' means.
// The two forms differ at the edges. The transform form also filters the border with a clipped
// window, while the loop leaves a frame of a pixels untouched, hence the last argument of the
// reference.
TEST(MaskedBoxForms, TransformAndWindowLoopEqualTheDirectMean) {
  CObjectBokeh engine;
  for (int a : {1, 5, 7}) {
    const cv::Mat depth = Random({83, 61}, CV_8U, 10 + a);  // odd sizes: no quadrant cut
    cv::Mat byTransform = depth.clone(), byLoop = depth.clone();
    IplImage t = cvIplImage(byTransform), l = cvIplImage(byLoop);
    engine.DFT_Image_Retangle_BoxFilter_1Channel(&t, a, 100, 10);
    engine.BoxSmooth(&l, a, 100, 10);
    EXPECT_EQ(cv::norm(byTransform, ClippedMaskedMean(depth, a, 100, 10, false), cv::NORM_INF), 0.0) << a;
    EXPECT_EQ(cv::norm(byLoop, ClippedMaskedMean(depth, a, 100, 10, true), cv::NORM_INF), 0.0) << a;
  }
  // With nothing in range the transform form is a box filter: cv::boxFilter
  // where the window lies inside the image.
  {
    const cv::Mat depth = Random({120, 90}, CV_8U, 3);
    cv::Mat filtered = depth.clone();
    IplImage h = cvIplImage(filtered);
    // No absolute difference is at most -1, so nothing is in range and each pixel counts, those at
    // level 0 included.
    engine.DFT_Image_Retangle_BoxFilter_1Channel(&h, 5, 0, -1);
    cv::Mat reference;
    cv::boxFilter(depth, reference, -1, cv::Size(11, 11));
    // With a = 5 the window is 11 wide, so five pixels are cut from each side: 120 - 10 by 90 -
    // 10. Outside this area cv::boxFilter mirrors the image where the engine clips. Inside,
    // rounding against truncation explains the allowed difference of 1.
    const cv::Rect interior(5, 5, 110, 80);
    EXPECT_LE(cv::norm(filtered(interior), reference(interior), cv::NORM_INF), 1.0);
  }
  // 110 is in range and stays, 111 is alone out of range and keeps itself.
  for (auto smooth : {&CObjectBokeh::DFT_Image_Retangle_BoxFilter_1Channel, &CObjectBokeh::BoxSmooth}) {
    cv::Mat depth(30, 30, CV_8U, cv::Scalar(105));
    depth.at<uchar>(15, 15) = 111;
    depth.at<uchar>(5, 25) = 110;
    const cv::Mat before = depth.clone();
    IplImage h = cvIplImage(depth);
    (engine.*smooth)(&h, 5, 100, 10);
    EXPECT_EQ(cv::norm(depth, before, cv::NORM_INF), 0.0);
    (engine.*smooth)(nullptr, 5, 100, 10);
  }
}

// The blur without threads, computed directly: weight 10 above B + G + R =
// 662, a hard disc, zeros outside the image.
cv::Mat DirectDiscBlur(const cv::Mat& bgr, int radius) {
  // Each channel is the sum of squares over the plain sum, so bright pixels pull harder than in a
  // mean: 10 and 200 in equal number give 40100 / 210 = 190, not 105.
  cv::Mat out(bgr.size(), CV_8UC3);
  for (int y = 0; y < bgr.rows; ++y) {
    for (int x = 0; x < bgr.cols; ++x) {
      double v[3] = {0, 0, 0}, w[3] = {0, 0, 0};
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          // The half pixel shrinks the disc: for radius 3 it keeps distances up to 2.5. Offset (2,
          // 1) at 2.24 is in, while (2, 2) at 2.83 and (3, 0) are out, which leaves 21 pixels.
          if (std::hypot(dy, dx) + 0.5 > radius) continue;
          const int yy = y + dy, xx = x + dx;
          if (yy < 0 || yy >= bgr.rows || xx < 0 || xx >= bgr.cols) continue;
          const cv::Vec3b p = bgr.at<cv::Vec3b>(yy, xx);
          const double factor = p[0] + p[1] + p[2] > 662 ? 10 : 1;
          for (int c = 0; c < 3; ++c) {
            w[c] += p[c] * factor;
            v[c] += p[c] * p[c] * factor;
          }
        }
      }
      for (int c = 0; c < 3; ++c) {
        const long long vi = std::llround(v[c]), wi = std::llround(w[c]);
        // A channel that is black throughout the disc has a zero divisor, so it is set to 0 first.
        // The ratio cannot exceed 255, as no level does.
        out.at<cv::Vec3b>(y, x)[c] = vi < 1 || wi < 1 ? 0 : static_cast<uchar>(std::min<long long>(vi / wi, 255));
      }
    }
  }
  return out;
}

TEST(DiscBlurWithoutThreads, EqualsTheDirectBlurAndResizes) {
  cv::Mat photo = Random({48, 36}, CV_8UC3, 4);
  // Sums of 661, 662 (weight 1) and 663 (weight 10) beside dark pixels.
  photo(cv::Rect(10, 10, 6, 6)).setTo(cv::Scalar(221, 220, 220));
  photo(cv::Rect(20, 10, 6, 6)).setTo(cv::Scalar(221, 221, 220));
  photo(cv::Rect(30, 10, 6, 6)).setTo(cv::Scalar(221, 221, 221));
  photo(cv::Rect(10, 20, 30, 6)).setTo(cv::Scalar(5, 5, 5));
  const int radius = 3;
  cv::Mat out(photo.size(), CV_8UC3, cv::Scalar::all(0));
  IplImage src = cvIplImage(photo), dst = cvIplImage(out);
  CObjectBokeh engine;
  engine.DFT_Image_Retangle(&src, radius, &dst);
  const cv::Mat expected = DirectDiscBlur(photo, radius);
  // The transform works with rounding error, and the final division truncates, so a tiny
  // difference may move a level by one.
  EXPECT_LE(cv::norm(out, expected, cv::NORM_INF), 1.0);
  EXPECT_LT(cv::norm(out, photo, cv::NORM_L1), cv::norm(expected, photo, cv::NORM_L1) * 1.01);

  // An output of another size takes the blur resized.
  cv::Mat half(photo.rows / 2, photo.cols / 2, CV_8UC3, cv::Scalar::all(0));
  // The allowance is 2 here because rounding in the resize adds to the blur's own difference of 1.
  IplImage h = cvIplImage(half);
  engine.DFT_Image_Retangle(&src, radius, &h);
  cv::Mat resized;
  cv::resize(expected, resized, half.size(), 0, 0, cv::INTER_LINEAR);
  EXPECT_LE(cv::norm(half, resized, cv::NORM_INF), 2.0);

  // A one-channel output does not fit the three-channel blur, so it has to keep its 3s.
  cv::Mat grey(photo.size(), CV_8U, cv::Scalar(3));
  IplImage g = cvIplImage(grey);
  engine.DFT_Image_Retangle(&src, radius, &g);
  EXPECT_EQ(cv::countNonZero(grey != 3), 0);
}

TEST(LayerBlending, MixesByLevel) {
  const cv::Mat a(4, 5, CV_8UC3, cv::Scalar(0, 100, 255)), b(4, 5, CV_8UC3, cv::Scalar(255, 200, 1));
  IplImage ha = cvIplImage(a), hb = cvIplImage(b);
  CObjectBokeh engine;
  struct Case {
    int level, levels;
    cv::Vec3b expected;
  };
  // x = level / (levels - 1); every channel int(b x + a (1 - x)).
  for (const Case& c : {Case{0, 4, {0, 100, 255}}, Case{3, 4, {255, 200, 1}}, Case{1, 4, {85, 133, 170}},
                        Case{1, 2, {255, 200, 1}}}) {
    cv::Mat out(4, 5, CV_8UC3, cv::Scalar::all(9));
    IplImage o = cvIplImage(out);
    engine.GetBokehByLevel_Blending(&ha, &hb, c.level, c.levels, &o);
    EXPECT_EQ(out.at<cv::Vec3b>(3, 4), c.expected) << c.level << "/" << c.levels;
  }
  // One level would divide by zero: refused, output untouched.
  cv::Mat out(4, 5, CV_8UC3, cv::Scalar::all(9));
  IplImage o = cvIplImage(out);
  engine.GetBokehByLevel_Blending(&ha, &hb, 0, 1, &o);
  EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(9, 9, 9));
}

// The running sums are 2, 2, 5, 10, 10, and the answer is the first bin whose sum is strictly
// greater than half. A half of 2 therefore skips to bin 2. The result 0 means either bin 0 or that
// no bin qualified, as with half 10, a count of two bins with half 2, or an empty count.
TEST(HistogramMedian, FirstBinPastHalf) {
  int hist[] = {2, 0, 3, 5, 0};
  CObjectBokeh engine;
  struct Case {
    int count, half, expected;
  };
  for (const Case& c : {Case{5, 0, 0}, Case{5, 1, 0}, Case{5, 2, 2}, Case{5, 4, 2}, Case{5, 5, 3}, Case{5, 9, 3},
                        Case{5, 10, 0}, Case{0, 0, 0}, Case{-1, 0, 0}, Case{2, 2, 0}}) {
    EXPECT_EQ(engine.FindMedian(hist, c.count, c.half), c.expected) << c.count << "," << c.half;
  }
}

TEST(DebugText, DrawsInItsLineAndColour) {
  CObjectBokeh engine;
  for (int line : {0, 3}) {
    cv::Mat image(80, 200, CV_8UC3, cv::Scalar::all(255));
    IplImage h = cvIplImage(image);
    engine.DebugInfo(&h, "AB", line);
    const int baseline = 30 + 10 * line;
    cv::Mat ink;
    // Equal limits accept only the exact text colour, blue 100 in BGR order.
    cv::inRange(image, cv::Scalar(100, 0, 0), cv::Scalar(100, 0, 0), ink);
    // This must stop the test on failure, because the box below means nothing without ink.
    ASSERT_GT(cv::countNonZero(ink), 20) << line;
    const cv::Rect box = cv::boundingRect(ink);
    EXPECT_GE(box.x, 9);
    EXPECT_LE(box.br().y, baseline + 2) << line;
    EXPECT_GE(box.y, baseline - 20) << line;
  }
  engine.DebugInfo(nullptr, "x", 0);
}

}  // namespace
