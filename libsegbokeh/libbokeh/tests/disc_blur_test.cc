// The threaded disc blur against the same blur written out directly: weights
// and weighted values of the whole photo, each quadrant tile (with its pad)
// filtered by cv::filter2D with the soft disc, and the integer quotient; the
// layers must come out identical to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <string>

#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"

namespace {

// A filled disc smoothed by a 3 x 3 mean, so its rim falls off in steps. The weights are not
// scaled to sum to 1: the blur divides two sums made with the same kernel, which cancels the scale
// except for what truncation to int drops. A different scale could therefore still change the last
// bit.
cv::Mat SoftDiscKernel(int radius) {
  cv::Mat disc = cv::Mat::zeros(2 * radius + 1, 2 * radius + 1, CV_32F);
  cv::circle(disc, cv::Point(radius, radius), radius, cv::Scalar(1.0), cv::FILLED, cv::LINE_AA);
  cv::Mat soft;
  cv::blur(disc, soft, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  return soft;
}

// Expected layer for one photo and mask. The radius must not exceed half the width or height, or
// the padded tiles would start outside the photo.
cv::Mat TiledWeightedDiscBlur(const cv::Mat& photo, const cv::Mat& mask, int radius) {
  // Mask zeros counted over the (2b + 1)^2 window, the part inside the image.
  const int b = std::max(radius / 2, 1);
  cv::Mat zeros;
  // mask == 0 yields 255 per zero pixel and the sum is not normalised, so a result above 0 means
  // at least one zero in the window. The constant border adds none from outside the image.
  cv::boxFilter(mask == 0, zeros, CV_32F, cv::Size(2 * b + 1, 2 * b + 1), cv::Point(-1, -1), false,
                cv::BORDER_CONSTANT);
  cv::Mat values(photo.size(), CV_32FC3), weights(photo.size(), CV_32FC3);
  for (int i = 0; i < photo.rows; ++i) {
    const cv::Vec3b* p = photo.ptr<cv::Vec3b>(i);
    const float* nearZeros = zeros.ptr<float>(i);
    cv::Vec3f* v = values.ptr<cv::Vec3f>(i);
    cv::Vec3f* w = weights.ptr<cv::Vec3f>(i);
    for (int j = 0; j < photo.cols; ++j) {
      const int sum = p[j][0] + p[j][1] + p[j][2];
      // Closeness to a mask zero wins over brightness: a highlight beside the sharp block still
      // weighs 0.05, not 10.
      const float factor = nearZeros[j] > 0 ? 0.05f : sum > 660 ? 10.0f : 1.0f;
      const bool dark = p[j][0] <= 3 || p[j][1] <= 3 || p[j][2] <= 3;
      for (int c = 0; c < 3; ++c) {
        // A channel normally weighs by its own level, so bright pixels dominate. A pixel with a
        // channel at 3 or below uses its mean for all three instead: (2, 200, 200) has sum 402 and
        // weight 134, so its blue adds 268 to the values. Pure black keeps weight 0.
        w[j][c] = dark && sum != 0 ? std::floor(sum / 3.0f) * factor : p[j][c] * factor;
        v[j][c] = p[j][c] * w[j][c];
      }
    }
  }
  const cv::Mat disc = SoftDiscKernel(radius);
  const int w2 = photo.cols / 2, h2 = photo.rows / 2;
  // Odd sizes leave the last column or row outside the four tiles, so it stays 0: at 101 x 67 the
  // tiles cover 100 x 66.
  cv::Mat out = cv::Mat::zeros(photo.size(), CV_8UC3);
  for (int ty = 0; ty < 2; ++ty) {
    for (int tx = 0; tx < 2; ++tx) {
      // Each tile reaches one radius past the inner seams, so pixels beside a seam are blurred
      // with their real neighbours.
      const cv::Rect input(tx ? w2 - radius : 0, ty ? h2 - radius : 0, w2 + radius, h2 + radius);
      cv::Mat v, w;
      // BORDER_ISOLATED stops the filter from reading photo pixels beyond the tile. That matters
      // for odd sizes, where column 100 of 101 would otherwise enter the right tile's edge.
      cv::filter2D(values(input), v, CV_32F, disc, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
      cv::filter2D(weights(input), w, CV_32F, disc, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
      for (int i = 0; i < h2; ++i) {
        // Skips the pad above and to the left, which only the lower and right tiles have; there
        // are three floats per pixel.
        const float* vr = v.ptr<float>(i + ty * radius) + 3 * tx * radius;
        const float* wr = w.ptr<float>(i + ty * radius) + 3 * tx * radius;
        uchar* o = out.ptr<uchar>(ty * h2 + i) + 3 * tx * w2;
        for (int k = 0; k < 3 * w2; ++k) {
          // Both sums are truncated before the integer division, and that order is part of the
          // expected bits. A tiny weight sum can push the quotient past 255: 380 / 1.9 becomes 380
          // / 1, held at 255.
          const int vi = static_cast<int>(vr[k]), wi = static_cast<int>(wr[k]);
          o[k] = static_cast<uchar>(vi <= 0 || wi <= 0 ? 0 : std::min(vi / wi, 255));
        }
      }
    }
  }
  return out;
}

TEST(DiscBlur, EqualsTheDirectBlurBitForBit) {
  struct Case {
    cv::Size size;
    // The mask windows are 3, 7, 9 and 5 pixels wide for these radii; the last size is odd both
    // ways.
    int radius;
  } cases[] = {{{640, 360}, 2}, {{856, 480}, 6}, {{856, 480}, 9}, {{101, 67}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " r=" + std::to_string(c.radius));
    // Noise with highlights, dark pixels and black ones; a sharp block in the mask.
    cv::Mat photo(c.size, CV_8UC3);
    // Seeded by the radius, so each case repeats the same noise; the upper bound 256 is exclusive.
    cv::RNG(c.radius).fill(photo, cv::RNG::UNIFORM, 0, 256);
    // Sum 720, above the highlight limit of 660.
    photo(cv::Rect(0, 0, c.size.width / 5, c.size.height / 5)).setTo(cv::Scalar(250, 240, 230));
    // Blue at 2 takes the mean-weight branch. The stripe starts at the vertical seam, so it also
    // lies in the left tiles' pad.
    photo(cv::Rect(c.size.width / 2, 0, 9, c.size.height)).setTo(cv::Scalar(2, 200, 200));
    photo(cv::Rect(0, c.size.height / 2, c.size.width, 3)).setTo(cv::Scalar::all(0));
    cv::Mat mask(c.size, CV_8U, cv::Scalar(255));
    mask(cv::Rect(c.size.width / 3, c.size.height / 3, c.size.width / 4, c.size.height / 4)).setTo(0);

    // Prefilled with 99 so that a pixel the engine leaves unwritten shows up, including the
    // uncovered edge of the odd size, expected to be 0.
    cv::Mat layer(c.size, CV_8UC3, cv::Scalar::all(99));
    IplImage src = cvIplImage(photo), m = cvIplImage(mask), out = cvIplImage(layer);
    CObjectBokeh engine;
    engine.DFT_Image_Retangle_Speed(&src, &m, c.radius, &out);
    EXPECT_EQ(cv::norm(layer, TiledWeightedDiscBlur(photo, mask, c.radius), cv::NORM_INF), 0.0);
  }
}

// The filters refuse what they cannot take, log it and leave their output:
// a null photo or depth ("error loading image..."), a radius that does not
// fit the image (the disc blur has zeroed its output first, its first step),
// images of different sizes or missing layers.
TEST(DiscBlur, FiltersRefuseWhatTheyCannotTake) {
  CObjectBokeh engine;
  cv::Mat photo(40, 60, CV_8UC3, cv::Scalar(10, 20, 30)), out(40, 60, CV_8UC3, cv::Scalar::all(7));
  cv::Mat weights(40, 60, CV_8UC1, cv::Scalar(1)), small(20, 30, CV_8UC3, cv::Scalar::all(7));
  cv::Mat depth(40, 60, CV_8UC1, cv::Scalar(100)), mask(40, 60, CV_8UC1, cv::Scalar(0));
  IplImage p = cvIplImage(photo), o = cvIplImage(out), w = cvIplImage(weights), s = cvIplImage(small);
  IplImage d = cvIplImage(depth), m = cvIplImage(mask);
  // The box filter is given no separate output image, so a refusal is checked against this copy of
  // the depth.
  const cv::Mat depthBefore = depth.clone();
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* log;
    int outLeft;  // 7: untouched, 0: zeroed
  };
  // For the 60 x 40 photo half the height is 20, so 21 is the first radius too large.
  const Case cases[] = {
      {"disc blur of no photo", [&] { engine.DFT_Image_Retangle_Speed(nullptr, &w, 5, &o); },
       "error loading image...", 7},
      {"disc blur radius 0", [&] { engine.DFT_Image_Retangle_Speed(&p, &w, 0, &o); },
       "disc blur radius 0 does not fit 60x40", 0},
      {"disc blur radius past half the height", [&] { engine.DFT_Image_Retangle_Speed(&p, &w, 21, &o); },
       "disc blur radius 21 does not fit 60x40", 0},
      {"box filter of no depth", [&] { engine.DFT_Image_Retangle_BoxFilter_1Channel_Speed(nullptr, 3, 100, 10); },
       "error loading image...", 7},
      {"box filter of a colour image", [&] { engine.DFT_Image_Retangle_BoxFilter_1Channel_Speed(&p, 3, 100, 10); },
       "error loading image...", 7},
      {"box filter of half size 0", [&] { engine.DFT_Image_Retangle_BoxFilter_1Channel_Speed(&d, 0, 100, 10); },
       "box filter of half size 0 does not fit", 7},
      {"median into a smaller image", [&] { engine.DoMedianFilter(&p, &s, 2, &m); }, "DoMedianFilter: bad images", 7},
      {"blend of two sizes", [&] { engine.GetBokehByLevel_Blending(&p, &s, 1, 4, &o); },
       "GetBokehByLevel_Blending: images differ", 7},
      {"layers missing", [&] {
         IplImage* layers[2] = {&p, nullptr};
         int strongest = 0;
         engine.DoProgressiveBokeh(layers, 2, &d, &strongest, &o);
       },
       "DoProgressiveBokeh: layers missing", 7},
  };
  for (const Case& c : cases) {
    // Refilled for each case, since the refused disc radii leave zeros behind.
    out.setTo(cv::Scalar::all(7));
    platform::LogCapture log;
    c.call();
    EXPECT_TRUE(log.Contains(c.log)) << c.what;
    // reshape(1) views the three channels as one, as countNonZero takes single-channel input only.
    EXPECT_EQ(cv::countNonZero(out.reshape(1) != c.outLeft), 0) << c.what;
    EXPECT_EQ(cv::countNonZero(small.reshape(1) != 7), 0) << c.what;
    EXPECT_EQ(cv::countNonZero(depth != depthBefore), 0) << c.what;
  }
}

}  // namespace
