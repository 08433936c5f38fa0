// The banded smoothing against one plain OpenCV call of the same filter.
#include <gtest/gtest.h>

#include "cvext/BandedCv.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "BandHooks.h"
#include "TexturedPhoto.h"

namespace {

using cvext::testing::TexturedPhoto;

// OpenCV's own filters with cvSmooth's argument meanings.
cv::Mat PlainSmooth(const cv::Mat& src, int type, int param1, int param2, double param3, double param4) {
  cv::Mat out;
  // A second size of zero or less means a square aperture, so (11, 0) filters with 11 by 11.
  if (param2 <= 0) param2 = param1;
  if (type == CV_GAUSSIAN)
    cv::GaussianBlur(src, out, cv::Size(param1, param2), param3, param4, cv::BORDER_REPLICATE);
  else if (type == CV_MEDIAN)
    cv::medianBlur(src, out, param1);
  else if (type == CV_BILATERAL)
    cv::bilateralFilter(src, out, param1, param3, param4, cv::BORDER_REPLICATE);
  else
    cv::boxFilter(src, out, -1, cv::Size(param1, param2), cv::Point(-1, -1), type == CV_BLUR, cv::BORDER_REPLICATE);
  return out;
}

// What one plain call leaves in a zeroed destination: nothing when OpenCV refuses the arguments.
cv::Mat PlainOrUntouched(const cv::Mat& src, int type, int param1, int param2, double param3, double param4) {
  // An even median aperture such as 4 makes cv::medianBlur throw. The test's destination starts
  // black, so black is then the expected picture.
  try {
    return PlainSmooth(src, type, param1, param2, param3, param4);
  } catch (const cv::Exception&) {
    return cv::Mat::zeros(src.size(), src.type());
  }
}

// Size and type go first because cv::norm throws when they differ; a zero infinity norm means
// equal pixels in all channels.
bool Identical(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

struct SmoothCase {
  const char* name;
  int type, param1, param2;
  double param3, param4;
  // Rows a band needs from its neighbour on each inner side, which is half the aperture height
  // rounded down: 11 gives 5, and the 5 by 9 Gaussian gives 4 because its height is 9.
  int halo;  // -1: one plain call
};

// Types: 0 simple blur without scaling, 1 simple blur, 2 Gaussian, 3 median, 4 bilateral.
const SmoothCase kCases[] = {
    {"gaussian_11_0", CV_GAUSSIAN, 11, 0, 0, 0, 5},
    {"gaussian_19_19", CV_GAUSSIAN, 19, 19, 0, 0, 9},
    {"gaussian_5_9_sigma", CV_GAUSSIAN, 5, 9, 2.5, 3.5, 4},
    {"median_5", CV_MEDIAN, 5, 0, 0, 0, 2},
    {"median_7", CV_MEDIAN, 7, 0, 0, 0, 3},
    {"median_11", CV_MEDIAN, 11, 0, 0, 0, 5},
    {"bilateral_9", CV_BILATERAL, 9, 0, 30.5, 7.25, 4},
    {"simple_blur_no_scale", CV_BLUR_NO_SCALE, 3, 3, 0, 0, -1},
    {"simple_blur", CV_BLUR, 5, 5, 0, 0, -1},
    {"even_aperture", CV_MEDIAN, 4, 0, 0, 0, -1},
    {"negative_param2", CV_GAUSSIAN, 5, -1, 1.0, 0, -1},
};

// The heights divide by four, into bands of 90, 180 and 120 rows.
const cv::Size kSizes[] = {{640, 360}, {1280, 720}, {856, 480}};

// Lets GoogleTest print the case name instead of the raw bytes of the struct.
void PrintTo(const SmoothCase& c, std::ostream* os) { *os << c.name; }

class BandedSmooth : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(BandedSmooth, MatchesOnePlainCallOnEverySize) {
  const SmoothCase& c = GetParam();
  for (const cv::Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    cv::Mat src = TexturedPhoto(size);
    // Black to begin with, to match what PlainOrUntouched returns for refused arguments.
    cv::Mat dst(size, CV_8UC3, cv::Scalar::all(0));
    IplImage srcImage = cvIplImage(src), dstImage = cvIplImage(dst);
    cvext::testing::RecordingBandThreads recorder;
    cvSmooth(&srcImage, &dstImage, c.type, c.param1, c.param2, c.param3, c.param4);

    // Every row is compared, seams included: the halo gives each band all the rows its kernel
    // reads, so banding may not change a single pixel.
    EXPECT_TRUE(Identical(dst, PlainOrUntouched(src, c.type, c.param1, c.param2, c.param3, c.param4)));
    const auto bands = recorder.SmoothBands();
    if (c.halo < 0) {
      EXPECT_TRUE(bands.empty());
      continue;
    }
    // Fatal, because the loop below indexes four bands.
    ASSERT_EQ(bands.size(), 4u);
    const int band = size.height / 4;
    for (int b = 0; b < 4; ++b) {
      SCOPED_TRACE(b);
      const SmoothBandTask& task = bands[b].task;
      EXPECT_EQ(task.dstStart, b * band);
      // The first band has no rows above it, so its output begins at window row 0; in the other
      // bands the halo comes first.
      EXPECT_EQ(task.bandOffset, b == 0 ? 0 : c.halo);
      // With 90-row bands and a halo of 5, the windows have 95, 100, 100 and 95 rows, since the
      // outer bands have one neighbour and the inner ones two.
      EXPECT_EQ(bands[b].windowRows, task.bandOffset + task.bandRows + (b == 3 ? 0 : c.halo));
      EXPECT_EQ(task.param3, c.param3);  // fractions survive
      EXPECT_EQ(task.param4, c.param4);
    }
    if (size.width == 1280 && std::string(c.name) == "bilateral_9")
      cv::imwrite(cvext::testing::OutputPath("segbokeh_banded_bilateral.png"), dst);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BandedSmooth, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In place, the halo rows of one band are output rows of the next. A band that read them after its
// neighbour had written them would differ from the two-image result.
TEST(BandedSmoothInPlace, EqualsSmoothingIntoASecondImage) {
  for (int type : {CV_GAUSSIAN, CV_MEDIAN}) {
    SCOPED_TRACE(type);
    cv::Mat image = TexturedPhoto({856, 480}, 1);
    cv::Mat separate(image.size(), image.type());
    CvMat imageMat = cvMat(image), separateMat = cvMat(separate);
    // Has to run first, because the in-place call overwrites its source. It also runs before the
    // recorder exists, so the four bands counted below belong to the in-place call.
    cvSmooth(&imageMat, &separateMat, type, 7, 0, 0, 0);
    cvext::testing::RecordingBandThreads recorder;
    cvSmooth(&imageMat, &imageMat, type, 7, 0, 0, 0);
    EXPECT_EQ(recorder.SmoothBands().size(), 4u);
    EXPECT_TRUE(Identical(image, separate));
  }
}

// Images too short for four bands, or with a region of interest, go to one
// plain call; a view with its own row stride is banded. Both smooth the
// region alone, as OpenCV's cvSmooth does, never the pixels around it.
TEST(BandedSmoothLayout, ShortImagesRegionsAndStrides) {
  // Three rows divided by four gives bands of no rows at all.
  cv::Mat tiny = TexturedPhoto({40, 3});
  cv::Mat tinyOut(tiny.size(), tiny.type());
  CvMat tinyMat = cvMat(tiny), tinyOutMat = cvMat(tinyOut);
  {
    cvext::testing::RecordingBandThreads recorder;
    cvSmooth(&tinyMat, &tinyOutMat, CV_MEDIAN, 3, 0, 0, 0);
    EXPECT_TRUE(recorder.SmoothBands().empty());
    EXPECT_TRUE(Identical(tinyOut, PlainSmooth(tiny, CV_MEDIAN, 3, 0, 0, 0)));
  }
  cv::Mat big = TexturedPhoto({700, 420});
  const cv::Rect inner(30, 30, 640, 360);
  {
    IplImage withRoi = cvIplImage(big);
    cvSetImageROI(&withRoi, cvRect(inner.x, inner.y, inner.width, inner.height));
    cv::Mat out(inner.size(), CV_8UC3);
    IplImage outImage = cvIplImage(out);
    cvext::testing::RecordingBandThreads recorder;
    cvSmooth(&withRoi, &outImage, CV_GAUSSIAN, 9, 0, 0, 0);
    EXPECT_TRUE(recorder.SmoothBands().empty());
    // The clone cuts the region off from the larger picture. On a plain submatrix OpenCV's filters
    // read the real pixels beyond the edge instead of repeating the border, and the expected
    // result would be a different one.
    EXPECT_TRUE(Identical(out, PlainSmooth(big(inner).clone(), CV_GAUSSIAN, 9, 0, 0, 0)));
    // Releases the region record allocated by cvSetImageROI, as the header itself is on the stack.
    cvResetImageROI(&withRoi);
  }
  {
    cv::Mat view = big(inner);
    cv::Mat out(inner.size(), CV_8UC3);
    CvMat viewMat = cvMat(view), outMat = cvMat(out);
    cvext::testing::RecordingBandThreads recorder;
    cvSmooth(&viewMat, &outMat, CV_GAUSSIAN, 9, 0, 0, 0);
    EXPECT_EQ(recorder.SmoothBands().size(), 4u);
    // Cloned for the same reason: the top and bottom bands must repeat the view's own edge rows,
    // not read on into the larger picture.
    EXPECT_TRUE(Identical(out, PlainSmooth(view.clone(), CV_GAUSSIAN, 9, 0, 0, 0)));
  }
}

TEST(BandedSmoothThreads, FailedStartOrJoinRunsTheBandInline) {
  cv::Mat src = TexturedPhoto({640, 360});
  const cv::Mat expected = PlainSmooth(src, CV_MEDIAN, 7, 0, 0, 0);
  for (auto mode : {cvext::testing::FailingBandThreads::kStart, cvext::testing::FailingBandThreads::kJoin}) {
    SCOPED_TRACE(mode);
    // Black, so a band that was neither run by a thread nor run inline would leave a visible gap.
    cv::Mat dst(src.size(), src.type(), cv::Scalar::all(0));
    CvMat srcMat = cvMat(src), dstMat = cvMat(dst);
    cvext::testing::FailingBandThreads failing(mode);
    cvSmooth(&srcMat, &dstMat, CV_MEDIAN, 7, 0, 0, 0);
    // One failed start or join for each band.
    EXPECT_EQ(failing.Attempts(), 4);
    EXPECT_TRUE(Identical(dst, expected));
  }
}

}  // namespace
