#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/persptrans/SimilarityMath.h"

namespace {

TEST(SimilarityMath, RoundfRoundsHalfUpAndTruncatesNegatives) {
  struct Case {
    float v;
    int want;
  } cases[] = {{2.5f, 3}, {2.49f, 2}, {0.5f, 1}, {0.0f, 0}, {-2.5f, -2}, {-2.7f, -2}, {-0.4f, 0}, {1023.5f, 1024}};
  for (const Case& c : cases) EXPECT_EQ(c.want, Roundf(c.v)) << c.v;
}

TEST(SimilarityMath, FastSqrtIsCloseToTheRealRoot) {
  for (float v : {1.0f, 2.0f, 0.25f, 100.0f, 12345.6f, 4.0e6f}) {
    EXPECT_NEAR(std::sqrt(v), fastSqrt(v), std::sqrt(v) * 1e-5f) << v;
  }
}

class Toolkit : public ::testing::Test {
 protected:
  cv::Mat image = cv::Mat(60, 80, CV_8UC3, cv::Scalar(10, 20, 30));
  unsigned char mask[60 * 80] = {};
  CPerspTransHumanMask ptm{80, 60, mask, nullptr, nullptr, 10, 0, 0};
};

TEST_F(Toolkit, GlcmOfUniformAndStripedAreas) {
  IplImage img = cvIplImage(image);
  for (int dir = 0; dir < 3; ++dir) {
    t_glcm_features f = ptm.GLCMFeatures(&img, 8, 2, cvRect(5, 5, 20, 20), static_cast<GLCM_DIRECTION>(dir), 1.0f);
    EXPECT_FLOAT_EQ(0, f.entropy);
    EXPECT_FLOAT_EQ(1, f.homogeneity);
    EXPECT_FLOAT_EQ(0, f.contrast);
    EXPECT_FLOAT_EQ(1, f.energy);
  }
  t_glcm_features none = ptm.GLCMFeatures(&img, 8, 3, cvRect(5, 5, 2, 20), GLCM_HORIZONTAL, 1.0f);
  EXPECT_FLOAT_EQ(0, none.homogeneity);
  EXPECT_FLOAT_EQ(0, none.entropy);
  EXPECT_FLOAT_EQ(0, ptm.GLCMFeatures(&img, 0, 1, cvRect(5, 5, 20, 20), GLCM_HORIZONTAL, 1.0f).energy);

  // Alternating black and white columns, two levels, distance 1.
  cv::Mat stripes(20, 20, CV_8UC1);
  for (int x = 0; x < 20; ++x) stripes.col(x).setTo(x % 2 ? 255 : 0);
  IplImage s = cvIplImage(stripes);
  t_glcm_features h = ptm.GLCMFeatures(&s, 2, 1, cvRect(0, 0, 20, 20), GLCM_HORIZONTAL, 1.0f);
  EXPECT_NEAR(1.0f, h.contrast, 1e-6);
  EXPECT_NEAR((100.0f + 81.0f) / 361.0f, h.energy, 1e-6);  // 19 pairs a row: 10 of one kind, 9 of the other
  EXPECT_NEAR(0.5f, h.homogeneity, 1e-6);
  t_glcm_features v = ptm.GLCMFeatures(&s, 2, 1, cvRect(0, 0, 20, 20), GLCM_VERTICAL, 1.0f);
  EXPECT_FLOAT_EQ(0, v.contrast);
  EXPECT_FLOAT_EQ(1, v.homogeneity);
  EXPECT_NEAR(std::log10(2.0f), v.entropy, 1e-6);
}

TEST_F(Toolkit, ColorFeaturesMatchTheLibraryStatistics) {
  std::mt19937 rng(4);
  cv::Mat noisy(40, 50, CV_8UC3);
  cv::randu(noisy, cv::Scalar(0, 50, 100), cv::Scalar(100, 200, 255));
  IplImage img = cvIplImage(noisy);
  CvRect r = cvRect(5, 6, 30, 20);
  t_color_features f = ptm.ColorFeatures(&img, r);
  cv::Scalar mean, sd;
  cv::meanStdDev(noisy(cv::Rect(5, 6, 30, 20)), mean, sd);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(mean[c], f.mean[c], 1e-3);
    EXPECT_NEAR(sd[c], f.sd[c], 1e-3);
    EXPECT_NEAR(sd[c] * sd[c], f.covariance[c * 4], 0.05);
    EXPECT_NEAR(1.0, f.correlation[c * 4], 1e-3);
  }
  cv::Mat two(10, 10, CV_8UC3, cv::Scalar(10, 0, 0));
  two(cv::Rect(5, 0, 5, 10)).setTo(cv::Scalar(30, 0, 0));
  IplImage t = cvIplImage(two);
  t_color_features g = ptm.ColorFeatures(&t, cvRect(0, 0, 10, 10));
  EXPECT_FLOAT_EQ(20, g.mean[0]);
  EXPECT_NEAR(10, g.sd[0], 1e-4);
  EXPECT_FLOAT_EQ(10, g.mode[0]) << "the first of equal bins";
  EXPECT_FLOAT_EQ(0, g.correlation[1]) << "a flat channel correlates with nothing";
}

TEST_F(Toolkit, HistogramDistanceAndKernel) {
  cv::Mat two(10, 20, CV_8UC3, cv::Scalar(0, 0, 0));
  two(cv::Rect(10, 0, 10, 10)).setTo(cv::Scalar(1, 1, 1));
  IplImage t = cvIplImage(two);
  EXPECT_FLOAT_EQ(0, ptm.ColorMSE(&t, cvRect(0, 0, 10, 10), cvRect(0, 0, 10, 10)));
  // 100 pixels in bin 0 against 100 in bin 1: (100^2 + 100^2) / 256 per channel.
  EXPECT_FLOAT_EQ(20000.0f / 256, ptm.ColorMSE(&t, cvRect(0, 0, 10, 10), cvRect(10, 0, 10, 10)));

  EXPECT_FLOAT_EQ(0, ptm.GaussianKernel(3, 1, GAUSSIAN_BW_NONE));
  EXPECT_FLOAT_EQ(1, ptm.GaussianKernel(7, 7, GAUSSIAN_BW_5));
  EXPECT_NEAR(std::exp(-25.0 / 50.0), ptm.GaussianKernel(0, 5, GAUSSIAN_BW_5), 1e-6);
  EXPECT_NEAR(std::exp(-100.0 / 200.0), ptm.GaussianKernel(10.7f, 0, GAUSSIAN_BW_10), 1e-6);
  EXPECT_FLOAT_EQ(0, ptm.GaussianKernel(200, 0, GAUSSIAN_BW_5));
}

TEST_F(Toolkit, ColourDensityAcceptsItsOwnColourOnly) {
  cv::Mat scene(40, 40, CV_8UC3, cv::Scalar(40, 120, 200));
  scene(cv::Rect(20, 0, 20, 40)).setTo(cv::Scalar(200, 60, 20));
  IplImage img = cvIplImage(scene);
  float kde[3][256], thr[3], out[3];
  CvRect left = cvRect(0, 0, 20, 40);
  ptm.ColorKDE(&img, &left, kde, thr, GAUSSIAN_BW_5);
  for (int c = 0; c < 3; ++c) {
    float sum = 0;
    for (int j = 0; j < 256; ++j) sum += kde[c][j];
    EXPECT_NEAR(1.0f, sum, 1e-4);
  }
  EXPECT_NEAR(std::exp(0.0) / 12.53, kde[0][40], 5e-3) << "peak of a normalised Gaussian of sigma 5";
  CvRect px = cvRect(3, 3, 1, 1), other = cvRect(30, 3, 1, 1);
  ptm.ColorKDE_probEst(&img, &px, kde, out);
  for (int c = 0; c < 3; ++c) EXPECT_GT(out[c], thr[c]);
  ptm.ColorKDE_probEst(&img, &other, kde, out);
  EXPECT_FALSE(out[0] > thr[0] && out[1] > thr[1] && out[2] > thr[2]);

  // Normalised RGB ignores brightness: a darker copy of the colour fits.
  cv::Mat shades(10, 20, CV_8UC3, cv::Scalar(40, 120, 200));
  shades(cv::Rect(10, 0, 10, 10)).setTo(cv::Scalar(20, 60, 100));
  IplImage sh = cvIplImage(shades);
  CvRect bright = cvRect(0, 0, 10, 10), dark = cvRect(15, 5, 1, 1);
  ptm.ColorKDENorRGB(&sh, &bright, kde, thr, GAUSSIAN_BW_5);
  ptm.ColorKDENorRGB_probEst(&sh, &dark, kde, out);
  for (int c = 0; c < 3; ++c) EXPECT_GT(out[c], thr[c]);

  // An update with itself keeps the density.
  float before = kde[1][static_cast<int>(120 * 255.0 / 360)];
  ptm.ColorKDENorRGBUpdate(&sh, &bright, kde, thr, GAUSSIAN_BW_5, 0.5f, 0.5f);
  EXPECT_NEAR(before, kde[1][static_cast<int>(120 * 255.0 / 360)], 1e-5);
}

TEST_F(Toolkit, EdgeEnergyShortensItsWindow) {
  cv::Mat edge = cv::Mat::zeros(20, 30, CV_8UC1);
  edge(cv::Rect(20, 0, 10, 20)).setTo(200);
  IplImage e = cvIplImage(edge);
  CvRect r = cvRect(15, 10, 40, 40);
  EXPECT_FLOAT_EQ(10.0f * 10 / (15 * 10), ptm.EdgeEng(&e, &r, 50.0f));
  EXPECT_EQ(15, r.width);
  EXPECT_EQ(10, r.height);
  CvRect left = cvRect(-5, 0, 10, 5);
  EXPECT_FLOAT_EQ(0, ptm.EdgeEng(&e, &left, 50.0f));
  EXPECT_EQ(5, left.width);
  CvRect all = cvRect(0, 0, 30, 20);
  EXPECT_FLOAT_EQ(0, ptm.EdgeEng(&e, &all, 200.0f)) << "values above the threshold only";
  // Above the image: rows from 0, the height shortened by as many.
  CvRect above = cvRect(20, -4, 10, 10);
  EXPECT_FLOAT_EQ(1.0f, ptm.EdgeEng(&e, &above, 50.0f));
  EXPECT_EQ(0, above.y);
  EXPECT_EQ(6, above.height);
}

// Numbers straight from a caller: rectangles at the ends of int, thresholds
// and scales not a number or past int. Nothing leaves int (UBSan halts
// otherwise); a threshold past every byte counts nothing, one below every
// byte counts every pixel, a scale that leaves no column gives no features.
TEST_F(Toolkit, CallersNumbersAtTheirEnds) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  cv::Mat edge(20, 30, CV_8UC1, cv::Scalar(100));
  IplImage e = cvIplImage(edge);
  for (CvRect r : {cvRect(kMin, kMin, kMin, kMin), cvRect(kMin, kMin, kMax, kMax), cvRect(-5, -5, kMax, kMax),
                   cvRect(kMax, kMax, kMax, kMax), cvRect(kMin, 0, -1, 5)}) {
    CvRect shortened = r;
    const float share = ptm.EdgeEng(&e, &shortened, 50.0f);
    EXPECT_TRUE(share == 0.0f || share == 1.0f) << r.x << "," << r.y << "," << r.width << "," << r.height;
  }
  CvRect whole = cvRect(0, 0, 30, 20);
  EXPECT_FLOAT_EQ(0.0f, ptm.EdgeEng(&e, &whole, 1e20f));
  EXPECT_FLOAT_EQ(1.0f, ptm.EdgeEng(&e, &whole, -1e20f));
  EXPECT_FLOAT_EQ(0.0f, ptm.EdgeEng(&e, &whole, std::nanf("")));
  EXPECT_FLOAT_EQ(0.0f, ptm.EdgeEng(&e, &whole, std::numeric_limits<float>::infinity()));

  IplImage img = cvIplImage(image);
  for (float scale : {std::nanf(""), 1e30f, -1e30f, 0.0f, -1.0f}) {
    const t_glcm_features f = ptm.GLCMFeatures(&img, 8, 2, cvRect(5, 5, 20, 20), GLCM_HORIZONTAL, scale);
    EXPECT_FLOAT_EQ(0.0f, f.energy) << scale;
  }
  // Rectangles at the ends of int: measured on the part inside the image.
  const CvRect inside = cvRect(0, 0, 80, 60);
  const t_color_features full = ptm.ColorFeatures(&img, inside);
  for (CvRect r : {cvRect(kMax, kMax, kMax, kMax), cvRect(kMin, kMin, kMax, kMax), cvRect(-5, -5, kMax, kMax)}) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
    const bool meets = r.x == -5;  // the others end left of or start right of the image
    EXPECT_FLOAT_EQ(ptm.GLCMFeatures(&img, 8, 2, r, GLCM_DIAGONAL, 0.5f).energy,
                    meets ? ptm.GLCMFeatures(&img, 8, 2, inside, GLCM_DIAGONAL, 0.5f).energy : 0.0f);
    const t_color_features c = ptm.ColorFeatures(&img, r);
    EXPECT_FLOAT_EQ(c.mean[2], meets ? full.mean[2] : 0.0f);
    ptm.ColorMSE(&img, r, inside);
  }
}

// Rectangles of 10 x 10 whose left and right halves hold two colours: a
// reference a with means (20, 50, 90) and deviations (10, 10, 20), and
// rectangles b beside it.
TEST_F(Toolkit, ColourSpreadOfOneRectangleAgainstAnother) {
  cv::Mat halves(10, 20, CV_8UC3);
  auto paint = [&](int x, cv::Scalar left, cv::Scalar right) {
    halves(cv::Rect(x, 0, 5, 10)).setTo(left);
    halves(cv::Rect(x + 5, 0, 5, 10)).setTo(right);
  };
  paint(0, cv::Scalar(10, 40, 70), cv::Scalar(30, 60, 110));
  IplImage img = cvIplImage(halves);
  CvRect a = cvRect(0, 0, 10, 10), b = cvRect(10, 0, 10, 10);
  struct Case {
    const char* what;
    cv::Scalar left, right;
    float want;
  };
  const Case cases[] = {
      {"the same spread", cv::Scalar(10, 40, 70), cv::Scalar(30, 60, 110), 0.0f},
      // A shifted mean with the same spread: v = var(b) still.
      {"shifted by 10", cv::Scalar(20, 50, 80), cv::Scalar(40, 70, 120), 0.0f},
      // Twice the deviation: v / sd^2 = 4 in each channel, sqrt(3 x 3^2).
      {"twice the spread", cv::Scalar(0, 30, 50), cv::Scalar(40, 70, 130), std::sqrt(27.0f)},
      // No spread: v = 0, sqrt(3 x 1).
      {"flat at a's mean", cv::Scalar(20, 50, 90), cv::Scalar(20, 50, 90), std::sqrt(3.0f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    paint(10, k.left, k.right);
    t_color_features fa{}, fb{};
    EXPECT_NEAR(k.want, ptm.ColorSimilarity(&img, &a, &b, &fa, &fb, true, true), 1e-4);
    EXPECT_NEAR(20.0f, fa.mean[0], 1e-4);
    EXPECT_NEAR(20.0f, fa.sd[2], 1e-3);
    // Features the caller already holds are taken as they are.
    const t_color_features keptA = fa, keptB = fb;
    EXPECT_NEAR(k.want, ptm.ColorSimilarity(&img, &a, &b, &fa, &fb, false, false), 1e-4);
    EXPECT_EQ(0, std::memcmp(&keptA, &fa, sizeof fa));
    EXPECT_EQ(0, std::memcmp(&keptB, &fb, sizeof fb));
  }
  // Stale features of a flat rectangle in place of a's: every channel of
  // a without spread counts as a full mismatch (the ratio has no divisor).
  paint(10, cv::Scalar(0, 30, 50), cv::Scalar(40, 70, 130));
  t_color_features flat{}, fb{};
  EXPECT_NEAR(std::sqrt(3.0f), ptm.ColorSimilarity(&img, &a, &b, &flat, &fb, false, true), 1e-4);
  EXPECT_EQ(0, ptm.ColorSimilarity(nullptr, &a, &b, &flat, &fb, true, true));
  EXPECT_EQ(0, ptm.ColorSimilarity(&img, &a, nullptr, &flat, &fb, true, true));
  EXPECT_EQ(0, ptm.ColorSimilarity(&img, &a, &b, &flat, nullptr, true, true));
}

TEST_F(Toolkit, TextureDistanceOfPlainAndStripedRectangles) {
  // Left: plain grey. Right: columns two black, two white, so that pairs two
  // apart across the columns always differ (levels 0 and 7, homogeneity 1/8)
  // and pairs down a column never do.
  cv::Mat tex(20, 40, CV_8UC3, cv::Scalar(128, 128, 128));
  for (int x = 20; x < 40; ++x) tex.col(x).setTo(cv::Scalar::all((x / 2) % 2 ? 255 : 0));
  IplImage img = cvIplImage(tex);
  CvRect plain = cvRect(0, 0, 20, 20), striped = cvRect(20, 0, 20, 20);
  t_texture_features ta{}, tb{};
  const float want = 0.875f * std::sqrt(2.0f);  // horizontal and diagonal differ by 1 - 1/8
  EXPECT_NEAR(want, ptm.TextureSimilarity(&img, &plain, &striped, &ta, &tb, true, true), 1e-4);
  EXPECT_FLOAT_EQ(1.0f, ta.dir[GLCM_DIAGONAL].homogeneity);
  EXPECT_FLOAT_EQ(0.125f, tb.dir[GLCM_HORIZONTAL].homogeneity);
  EXPECT_FLOAT_EQ(1.0f, tb.dir[GLCM_VERTICAL].homogeneity);
  EXPECT_NEAR(0.0f, ptm.TextureSimilarity(&img, &plain, &plain, &ta, &ta, true, false), 1e-4)
      << "b's features come from the caller";
  EXPECT_NEAR(want, ptm.DistGLCM(ta.dir[0], ta.dir[1], ta.dir[2], tb.dir[0], tb.dir[1], tb.dir[2]), 1e-4);
  EXPECT_EQ(0, ptm.TextureSimilarity(&img, &plain, &striped, nullptr, &tb, true, true));
  EXPECT_EQ(0, ptm.TextureSimilarity(nullptr, &plain, &striped, &ta, &tb, true, true));
}

}  // namespace
