// The banded resize against one plain OpenCV call, and its band layout as the
// band threads receive it.
#include <gtest/gtest.h>
#include <android/log.h>
#include <platform/log_capture.h>

#include "cvext/BandedCv.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "BandHooks.h"
#include "TexturedPhoto.h"

namespace {

using cvext::testing::TexturedPhoto;

// One plain OpenCV call as OpenCV's cvResize makes it.
cv::Mat PlainResize(const cv::Mat& src, cv::Size size, int interpolation) {
  cv::Mat out;
  cv::resize(src, out, size, double(size.width) / src.cols, double(size.height) / src.rows, interpolation);
  return out;
}

// Size and type are compared first because cv::norm throws when they differ. A zero infinity norm
// then means that no channel of any pixel differs.
bool Identical(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Source rows that OpenCV reads above and below the sampling position.
struct Taps {
  int above, below;
};
// Offsets are counted from the row at or just above the sampling position: linear blends that row
// with the next, cubic takes one above and two below, nearest reads that row alone.
Taps KernelTaps(int interpolation) {
  switch (interpolation) {
    case CV_INTER_LINEAR: return {0, 1};
    case CV_INTER_CUBIC: return {1, 2};
    default: return {0, 0};
  }
}

// Destination rows of a band whose every kernel row lies inside the band's
// source window (or the window ends at the image's own edge there).
std::vector<int> RowsWithKernelInWindow(const ResizeBandTask& band) {
  // The window is the band's own source rows plus the overlap on both sides, cut at the image
  // edges; bottom is exclusive. A band starting at 90 with 90 rows and overlap 1 sees rows 89 to
  // 180.
  const int top = std::max(0, band.srcBandStart - band.srcOverlap);
  const int bottom = std::min(band.srcBandStart + band.srcBandRows + band.srcOverlap, band.srcHeight);
  const double scale = double(band.srcHeight) / band.dstHeight;
  const Taps taps = KernelTaps(band.interpolation);
  std::vector<int> rows;
  for (int y = band.dstBandStart; y < band.dstBandStart + band.dstBandRows; ++y) {
    // Nearest maps the row index directly, while the other kernels map pixel centres. At scale
    // 0.5, row 180 gives 90 for nearest but floor(89.75) = 89 for linear and cubic.
    const int centre = band.interpolation == CV_INTER_NN ? int(std::floor(y * scale))
                                                         : int(std::floor((y + 0.5) * scale - 0.5));
    // For cubic 360 to 720, band 1 has the window 89 to 180. Row 180 has centre 89 and needs row
    // 88, and row 359 has centre 179 and needs row 181, so both are left out. That makes two rows
    // at each of three seams, six in all.
    const bool topInside = top == 0 || centre - taps.above >= top;
    const bool bottomInside = bottom == band.srcHeight || centre + taps.below < bottom;
    if (topInside && bottomInside) rows.push_back(y);
  }
  return rows;
}

// Compares the rows where banding promises OpenCV's own result; returns how many.
int CompareKernelRows(const std::vector<ResizeBandTask>& bands, const cv::Mat& banded, const cv::Mat& plain) {
  // The count matters as much as the comparison: without it, a band layout that left no rows to
  // compare would pass.
  int compared = 0;
  for (const ResizeBandTask& band : bands)
    for (int y : RowsWithKernelInWindow(band)) {
      EXPECT_TRUE(Identical(banded.row(y), plain.row(y))) << "row " << y;
      ++compared;
    }
  return compared;
}

struct ResizeCase {
  const char* name;
  cv::Size src;
  cv::Size dst;
  int interpolation;
  bool banded;
  // Expected rows per band and overlap rows in source and destination. Bands are a quarter of the
  // height, so 360 to 720 gives 90 and 180. The cases with banded false never read these fields.
  int srcBand, dstBand, srcOverlap, dstOverlap;
};

// Interpolation codes: 0 nearest, 1 linear, 2 cubic, 3 area.
const ResizeCase kCases[] = {
    {"enlarge_nearest", {640, 360}, {1280, 720}, CV_INTER_NN, true, 90, 180, 1, 2},
    {"enlarge_linear", {640, 360}, {1280, 720}, CV_INTER_LINEAR, true, 90, 180, 1, 2},
    {"enlarge_cubic", {640, 360}, {1280, 720}, CV_INTER_CUBIC, true, 90, 180, 1, 2},
    {"shrink_nearest", {1280, 720}, {856, 480}, CV_INTER_NN, true, 180, 120, 0, 0},
    {"shrink_linear", {1280, 720}, {856, 480}, CV_INTER_LINEAR, true, 180, 120, 0, 0},
    {"shrink_cubic", {1280, 720}, {856, 480}, CV_INTER_CUBIC, true, 180, 120, 3, 2},
    {"no_whole_overlap", {640, 1024}, {640, 1020}, CV_INTER_CUBIC, false, 0, 0, 0, 0},
    {"equal_sizes", {640, 360}, {640, 360}, CV_INTER_LINEAR, false, 0, 0, 0, 0},
    {"height_not_multiple_of_4", {640, 362}, {1280, 720}, CV_INTER_LINEAR, false, 0, 0, 0, 0},
    {"area", {1280, 720}, {856, 480}, CV_INTER_AREA, false, 0, 0, 0, 0},
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class BandedResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(BandedResize, MatchesOnePlainCallWithTheExpectedBands) {
  const ResizeCase& c = GetParam();
  cv::Mat src = TexturedPhoto(c.src);
  // Starts black, so a band that was never written shows up as a mismatch.
  cv::Mat dst(c.dst, CV_8UC3, cv::Scalar::all(0));
  // These headers share the pixels of src and dst, so the result of cvResize lands directly in
  // dst.
  IplImage srcImage = cvIplImage(src), dstImage = cvIplImage(dst);

  // Has to exist before cvResize runs; its constructor also clears the records of earlier tests.
  cvext::testing::RecordingBandThreads recorder;
  cvResize(&srcImage, &dstImage, c.interpolation);

  const cv::Mat plain = PlainResize(src, c.dst, c.interpolation);
  const std::vector<ResizeBandTask> bands = recorder.ResizeBands();
  // Without bands there are no seams, so the whole picture must equal the plain call.
  if (!c.banded) {
    EXPECT_TRUE(bands.empty());
    EXPECT_TRUE(Identical(dst, plain));
    return;
  }
  // Fatal on purpose, since the loop below indexes four bands. The row check that follows allows
  // two differing rows at each of the three seams.
  ASSERT_EQ(bands.size(), 4u);
  // Only rows next to a band seam may read a row the band's window lacks.
  EXPECT_GE(CompareKernelRows(bands, dst, plain), c.dst.height - 6);
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(bands[b].srcBandStart, b * c.srcBand);
    EXPECT_EQ(bands[b].dstBandStart, b * c.dstBand);
    // The last band takes whatever the first three leave, so together the bands cover the full
    // height.
    EXPECT_EQ(bands[b].srcBandRows, b == 3 ? c.src.height - 3 * c.srcBand : c.srcBand);
    EXPECT_EQ(bands[b].dstBandRows, b == 3 ? c.dst.height - 3 * c.dstBand : c.dstBand);
    EXPECT_EQ(bands[b].srcOverlap, c.srcOverlap);
    EXPECT_EQ(bands[b].dstOverlap, c.dstOverlap);
  }
  if (std::string(c.name) == "enlarge_cubic")
    cv::imwrite(cvext::testing::OutputPath("segbokeh_banded_resize_cubic.png"), dst);
}

// The case name becomes part of the test name, so it may hold letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(Cases, BandedResize, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An overlap is usable when whole source rows match whole destination rows. For 720 to 480 the
// smallest pair is 3 to 2. For 1024 to 1020 it is 256 to 255, as large as a whole quarter band,
// and the function returns 1 instead.
TEST(ResizeCalculateShift, FindsTheSmallestWholeOverlap) {
  struct Case {
    int srcHeight, dstHeight, result, srcShift, dstShift;
  };
  // -1: left as it was.
  const Case cases[] = {
      {360, 720, 0, 1, 2}, {720, 480, 0, 3, 2}, {480, 720, 0, 2, 3},
      {720, 720, 0, 1, 1}, {1024, 1020, 1, -1, -1}, {1020, 1024, 1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.srcHeight) + "->" + std::to_string(c.dstHeight));
    // Starting at -1 shows whether a refused call left both outputs untouched, since a found
    // overlap is positive.
    int srcShift = -1, dstShift = -1;
    EXPECT_EQ(cvResizeCalculateShift(c.srcHeight, c.dstHeight, c.srcHeight / 4, c.dstHeight / 4, CV_INTER_CUBIC,
                                     srcShift, dstShift),
              c.result);
    EXPECT_EQ(srcShift, c.srcShift);
    EXPECT_EQ(dstShift, c.dstShift);
  }
}

TEST(BandedResizeGrey, MatchesOnePlainCall) {
  cv::Mat src = TexturedPhoto({720, 480}, 1);
  cv::Mat dst(720, 1080, CV_8UC1);
  // CvMat headers this time, so both kinds of CvArr input are exercised along with single-channel
  // pixels.
  CvMat srcMat = cvMat(src), dstMat = cvMat(dst);
  cvext::testing::RecordingBandThreads recorder;
  cvResize(&srcMat, &dstMat, CV_INTER_CUBIC);
  ASSERT_EQ(recorder.ResizeBands().size(), 4u);
  // The floor of 714 rows again leaves room for two rows at each of three seams.
  EXPECT_GE(CompareKernelRows(recorder.ResizeBands(), dst, PlainResize(src, dst.size(), CV_INTER_CUBIC)), 720 - 6);
}

// Images that are part of a larger buffer: one with a region of interest goes
// to the plain call; a view with a wider row stride is banded on its own stride.
TEST(BandedResizeLayout, RegionOfInterestAndRowStride) {
  cv::Mat big = TexturedPhoto({800, 400});
  cv::Mat dst(720, 1280, CV_8UC3, cv::Scalar::all(0));
  IplImage withRoi = cvIplImage(big);
  // The region is recorded in the IplImage header alone; the pixels of big do not move.
  cvSetImageROI(&withRoi, cvRect(80, 20, 640, 360));
  IplImage dstImage = cvIplImage(dst);
  {
    cvext::testing::RecordingBandThreads recorder;
    cvResize(&withRoi, &dstImage, CV_INTER_LINEAR);
    EXPECT_TRUE(recorder.ResizeBands().empty());
    EXPECT_TRUE(Identical(dst, PlainResize(big(cv::Rect(80, 20, 640, 360)), dst.size(), CV_INTER_LINEAR)));
    // Frees the region record that cvSetImageROI allocated; nothing else releases it, because the
    // header lives on the stack.
    cvResetImageROI(&withRoi);
  }
  {
    cv::Mat view = big(cv::Rect(80, 20, 640, 360));  // row stride of the 800-pixel picture
    CvMat viewMat = cvMat(view);
    // Clears the result of the first block, which would otherwise satisfy the comparison even if
    // this call wrote nothing.
    dst.setTo(cv::Scalar::all(0));
    cvext::testing::RecordingBandThreads recorder;
    cvResize(&viewMat, &dstImage, CV_INTER_LINEAR);
    EXPECT_EQ(recorder.ResizeBands().size(), 4u);
    // The whole picture can be compared, seams included: linear reaches no further than the one
    // overlap row on either side of a band at this scale.
    EXPECT_TRUE(Identical(dst, PlainResize(view, dst.size(), CV_INTER_LINEAR)));
  }
}

// A band whose thread cannot start, or cannot be joined, still runs.
TEST(BandedResizeThreads, FailedStartOrJoinRunsTheBandInline) {
  cv::Mat src = TexturedPhoto({640, 360});
  const cv::Mat expected = PlainResize(src, {1280, 720}, CV_INTER_LINEAR);
  // With kStart no worker ever runs. With kJoin the workers do run and finish, and running a band
  // again from the unchanged source must give the same pixels.
  for (auto mode : {cvext::testing::FailingBandThreads::kStart, cvext::testing::FailingBandThreads::kJoin}) {
    SCOPED_TRACE(mode);
    cv::Mat dst(720, 1280, CV_8UC3, cv::Scalar::all(0));
    IplImage srcImage = cvIplImage(src), dstImage = cvIplImage(dst);
    cvext::testing::FailingBandThreads failing(mode);
    cvResize(&srcImage, &dstImage, CV_INTER_LINEAR);
    // One failure for each of the four bands, so a first failure must not stop the others from
    // being tried.
    EXPECT_EQ(failing.Attempts(), 4);
    EXPECT_TRUE(Identical(dst, expected));
  }
}

// The bokeh engine resizes from several of its threads at once.
TEST(BandedResizeThreads, ConcurrentCallersGetTheirOwnResults) {
  // Sizes and channel counts differ between the callers, so bands mixed up between them would not
  // go unnoticed.
  const cv::Mat sources[] = {TexturedPhoto({640, 360}), TexturedPhoto({640, 360}, 1), TexturedPhoto({1280, 720})};
  const cv::Size sizes[] = {{1280, 720}, {960, 540}, {856, 480}};
  cv::Mat results[3];
  std::vector<std::thread> callers;
  for (int i = 0; i < 3; ++i) {
    // Allocated before the thread starts; from then on each caller writes to its own element only.
    results[i].create(sizes[i], sources[i].type());
    // The index is captured by value because the loop goes on changing it while the thread runs.
    // The arrays are captured by reference and outlive the threads, which are joined below.
    callers.emplace_back([&, i] {
      for (int round = 0; round < 4; ++round) {
        CvMat s = cvMat(sources[i]), d = cvMat(results[i]);
        cvResize(&s, &d, CV_INTER_LINEAR);
      }
    });
  }
  for (std::thread& t : callers) t.join();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Identical(results[i], PlainResize(sources[i], sizes[i], CV_INTER_LINEAR)));
}

TEST(BandedResizeErrors, MismatchedTypesAreLoggedNotThrown) {
  cv::Mat src = TexturedPhoto({640, 360});
  cv::Mat dst(720, 1280, CV_8UC1, cv::Scalar::all(7));
  IplImage srcImage = cvIplImage(src), dstImage = cvIplImage(dst);
  // Capturing must begin before the calls whose error text is looked up at the end.
  platform::LogCapture log;
  cvext::testing::RecordingBandThreads recorder;
  // Three channels into one, and then a null source: neither may throw through the C interface,
  // and neither may start a band.
  EXPECT_NO_THROW(cvResize(&srcImage, &dstImage, CV_INTER_LINEAR));
  EXPECT_NO_THROW(cvResize(nullptr, &dstImage, CV_INTER_LINEAR));
  EXPECT_TRUE(recorder.ResizeBands().empty());
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "", "OpenCV Error"));
}

}  // namespace
