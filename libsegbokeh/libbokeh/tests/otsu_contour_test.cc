// Otsu's threshold on a raw depth histogram and the mask shape utilities.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <opencv2/imgproc/imgproc_c.h>

#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"

namespace {

// Checks how an engine splits a depth histogram in two, cleans up binary masks, picks a point on a
// mask and blurs the top and bottom of a picture. Each test builds its own engine and synthetic
// input, so the tests share no state and run in any order. Outputs are preset to values a real
// result would not take, which lets a test tell an untouched output from a written one. Images
// come from the OpenCV C interface and are released by hand, except for the guarded row, which
// owns its memory.
std::vector<int> TwoClusters(int lowBin, int lowCount, int highBin, int highCount) {
  std::vector<int> bins(2048, 0);
  for (int d = -3; d <= 3; ++d) {
    bins[lowBin + d] += lowCount / 7;
    bins[highBin + d] += highCount / 7;
  }
  return bins;
}

TEST(Otsu, SplitsTwoClustersAndSetsTheChosenBound) {
  CObjectBokeh engine;
  // Each count is spread over seven bins, so 7000 puts 1000 in each of 197..203 and 597..603.
  // Counts must be multiples of 7, or the bins would not add up to the total passed below.
  std::vector<int> bins = TwoClusters(200, 7000, 600, 7000);
  const int t = engine.OtsuAlgorithm_4_OnRawDepth(bins.data(), 14000, 0, 1023, 1);
  // Bins 204..596 are empty, so every threshold from 203 to 596 gives the same split, with the
  // threshold's own bin in the lower part. The exact choice among them is left open.
  EXPECT_GE(t, 203);
  EXPECT_LT(t, 597);

  struct Case {
    OTSUMODE_t mode;
    bool setsLower;
    bool setsUpper;
  } cases[] = {{OTSU_MODE_LOWER, true, false}, {OTSU_MODE_UPPER, false, true},
               {OTSU_MODE_AUTO, true, false},  // equal mass on both sides: the lower bound
               {static_cast<OTSUMODE_t>(3), false, false}};
  // The last mode is outside the three named ones: the threshold is still returned, but neither
  // bound is written.
  for (const Case& c : cases) {
    int lower = -5;
    int upper = -5;
    EXPECT_EQ(engine.GetVaidRangeByOtsu(bins.data(), 14000, 0, 1023, &lower, &upper, c.mode), t);
    EXPECT_EQ(lower, c.setsLower ? t : -5) << c.mode;
    EXPECT_EQ(upper, c.setsUpper ? t : -5) << c.mode;
  }
  // A smaller part above the threshold: the upper bound.
  std::vector<int> skewed = TwoClusters(200, 7000, 600, 700);
  int lower = -5;
  int upper = -5;
  // 700 samples lie above the threshold against 7000 below, so the automatic mode moves the upper
  // bound and leaves the lower one.
  const int s = engine.GetVaidRangeByOtsu(skewed.data(), 7700, 0, 1023, &lower, &upper, OTSU_MODE_AUTO);
  EXPECT_EQ(upper, s);
  EXPECT_EQ(lower, -5);
}

TEST(Otsu, RefusedAndDegenerateInput) {
  CObjectBokeh engine;
  std::vector<int> bins(2048, 0);
  bins[0] = 500;  // every pixel in bin 0: no class ever has weight
  EXPECT_EQ(engine.OtsuAlgorithm_4_OnRawDepth(bins.data(), 500, 0, 1023, 1), -1);
  int lower = 7;
  int upper = 9;
  // The -1 of the threshold search comes back as 0 here, and both bounds keep their old values.
  EXPECT_EQ(engine.GetVaidRangeByOtsu(bins.data(), 500, 0, 1023, &lower, &upper, OTSU_MODE_AUTO), 0);
  EXPECT_EQ(lower, 7);
  EXPECT_EQ(upper, 9);

  platform::LogCapture log;
  // Each of these three calls breaks one rule: no pixels, a start below bin 0, and an end one past
  // the last of the 2048 bins. The log text checked afterwards can only come from the first.
  EXPECT_EQ(engine.OtsuAlgorithm_4_OnRawDepth(bins.data(), 0, 0, 100, 1), -1);
  EXPECT_EQ(engine.OtsuAlgorithm_4_OnRawDepth(bins.data(), 500, -1, 100, 1), -1);
  EXPECT_EQ(engine.OtsuAlgorithm_4_OnRawDepth(bins.data(), 500, 0, 2048, 1), -1);
  EXPECT_TRUE(log.Contains("receives abnormal argments, abort. nTotalNumPixels=0"));
  EXPECT_EQ(engine.OtsuAlgorithm_4_OnRawDepth(bins.data(), 500, 100, 50, 1), -1);

  // A step that would not advance is taken as 1.
  std::vector<int> two = TwoClusters(200, 7000, 600, 7000);
  const int byOne = engine.OtsuAlgorithm_4_OnRawDepth(two.data(), 14000, 0, 1023, 1);
  EXPECT_EQ(engine.OtsuAlgorithm_4_OnRawDepth(two.data(), 14000, 0, 1023, 0), byOne);
  EXPECT_EQ(engine.OtsuAlgorithm_4_OnRawDepth(two.data(), 14000, 0, 1023, -3), byOne);
}

// cvCreateImage leaves the pixels uninitialised, hence the clearing. The caller releases the
// image.
IplImage* Mask(int w, int h) {
  IplImage* mask = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 1);
  cvSetZero(mask);
  return mask;
}

TEST(Contours, KeepMaxContourKeepsTheWidestComponentFilled) {
  CObjectBokeh engine;
  IplImage* mask = Mask(100, 80);
  cvRectangle(mask, cvPoint(10, 10), cvPoint(49, 59), cvScalarAll(255), CV_FILLED);
  cvRectangle(mask, cvPoint(20, 20), cvPoint(29, 29), cvScalarAll(0), CV_FILLED);  // a hole
  cvRectangle(mask, cvPoint(70, 10), cvPoint(79, 19), cvScalarAll(255), CV_FILLED);
  engine.KeepMaxContour(mask, 100, 80);
  // Both corners of a rectangle are drawn, so the large one is 40 x 50 = 2000 pixels. An unfilled
  // hole would give 1900, a surviving small square 2100.
  EXPECT_EQ(cvCountNonZero(mask), 40 * 50);
  cvReleaseImage(&mask);

  IplImage* dots = Mask(50, 50);
  // Four single pixels on the diagonal, too far apart to join; none survives as a component.
  for (int i = 5; i < 45; i += 10) reinterpret_cast<unsigned char*>(dots->imageData)[i * dots->widthStep + i] = 255;
  engine.KeepMaxContour(dots, 50, 50);
  EXPECT_EQ(cvCountNonZero(dots), 0);
  cvReleaseImage(&dots);
}

TEST(Contours, FilterMaxContourFillsTheRing) {
  CObjectBokeh engine;
  IplImage* mask = Mask(100, 100);
  cvCircle(mask, cvPoint(50, 50), 30, cvScalarAll(255), 6);
  cvCircle(mask, cvPoint(10, 10), 3, cvScalarAll(255), CV_FILLED);
  engine.FilterMaxContourByCV(mask, 0, 0);
  const auto* pixels = reinterpret_cast<const unsigned char*>(mask->imageData);
  EXPECT_EQ(pixels[50 * mask->widthStep + 50], 255);  // the hole is filled
  EXPECT_EQ(pixels[10 * mask->widthStep + 10], 0);    // the small disc is gone
  // The ring alone has about 2 x 3.14 x 30 x 6 = 1130 pixels, and the full disc of radius 33 about
  // 3400, so only a filled ring passes 3000.
  EXPECT_GT(cvCountNonZero(mask), 3000);
  cvReleaseImage(&mask);
}

// A mask one row high whose last byte ends a page, the next page unmapped:
// a read past the row stops the test.
class GuardedRow {
 public:
  explicit GuardedRow(int width) : page_(sysconf(_SC_PAGESIZE)) {
    base_ = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Without the protected second page an overrun would go unnoticed, so a failed setup ends the
    // run.
    if (base_ == MAP_FAILED || mprotect(static_cast<char*>(base_) + page_, page_, PROT_NONE) != 0) std::abort();
    // The row ends exactly at the page boundary, so the width must not exceed one page. With
    // 4096-byte pages and width 48 it starts at offset 4048.
    row_ = static_cast<unsigned char*>(base_) + page_ - width;
    memset(row_, 255, width);
    header_ = cvCreateImageHeader(cvSize(width, 1), IPL_DEPTH_8U, 1);
    // The stride is the bare width: the usual padding to 4 bytes would not fit before the
    // protected page.
    cvSetData(header_, row_, width);
  }
  ~GuardedRow() {
    // Frees the header only; the pixels belong to the mapping, which is released next.
    cvReleaseImageHeader(&header_);
    munmap(base_, 2 * page_);
  }
  // A copy would release the same header and mapping twice.
  GuardedRow(const GuardedRow&) = delete;
  GuardedRow& operator=(const GuardedRow&) = delete;
  IplImage* image() { return header_; }

 private:
  size_t page_;
  void* base_;
  unsigned char* row_;
  IplImage* header_;
};

TEST(Contours, OneRowIsAllBorderWithoutAContour) {
  CObjectBokeh engine;
  for (int width : {1, 5, 48}) {
    GuardedRow filter(width);
    engine.FilterMaxContourByCV(filter.image(), 0, 0);
    // The row starts out all 255, so a count of 0 proves that the call cleared it.
    EXPECT_EQ(cvCountNonZero(filter.image()), 0) << width;
    GuardedRow keep(width);
    engine.KeepMaxContour(keep.image(), 0, 0);
    EXPECT_EQ(cvCountNonZero(keep.image()), 0) << width;
  }
}

TEST(Contours, RepresentativePoint) {
  CObjectBokeh engine;
  IplImage* ring = Mask(64, 64);  // 64-byte rows: stride equals width
  ASSERT_EQ(ring->widthStep, 64);
  cvCircle(ring, cvPoint(32, 32), 20, cvScalarAll(255), 3);
  int x = -1;
  int y = -1;
  engine.GetMaxComponentXYByCV(ring, &x, &y, 64, 64);
  // The centroid lies in the hole, so the middle pixel in scan order is taken.
  const auto* pixels = reinterpret_cast<const unsigned char*>(ring->imageData);
  // The ring's centre (32, 32) is 0, so a plain centroid would fail here.
  EXPECT_EQ(pixels[y * 64 + x], 255);

  IplImage* empty = Mask(64, 64);
  x = y = -1;
  engine.GetMaxComponentXYByCV(empty, &x, &y, 64, 64);
  EXPECT_EQ(x, -1);
  cvReleaseImage(&empty);

  IplImage* padded = Mask(30, 10);  // rows padded to 32 bytes: refused
  ASSERT_NE(padded->widthStep, 30);
  cvSet(padded, cvScalarAll(255));
  // The mask is completely set, so only its stride can be the reason that x keeps the -1 from the
  // empty case.
  engine.GetMaxComponentXYByCV(padded, &x, &y, 30, 10);
  EXPECT_EQ(x, -1);
  cvReleaseImage(&padded);
  cvReleaseImage(&ring);
}

TEST(HighLowBlur, SharpBandInTheMiddle) {
  CObjectBokeh engine;
  IplImage* src = cvCreateImage(cvSize(60, 90), IPL_DEPTH_8U, 3);
  for (int y = 0; y < 90; ++y) {
    // A one-pixel checkerboard with equal channels: neighbours differ by 255, so averaging them
    // changes the row.
    for (int x = 0; x < 180; ++x) src->imageData[y * src->widthStep + x] = static_cast<char>(((x / 3 + y) % 2) * 255);
  }
  IplImage* out = cvCreateImage(cvSize(60, 90), IPL_DEPTH_8U, 3);
  engine.HighLowBlur(src, out);
  // a = 10: rows 30..59 are the source, row 5 and row 85 are blurred.
  EXPECT_EQ(memcmp(out->imageData + 40 * out->widthStep, src->imageData + 40 * src->widthStep, 180), 0);
  EXPECT_NE(memcmp(out->imageData + 5 * out->widthStep, src->imageData + 5 * src->widthStep, 180), 0);
  EXPECT_NE(memcmp(out->imageData + 85 * out->widthStep, src->imageData + 85 * src->widthStep, 180), 0);
  cvReleaseImage(&out);
  cvReleaseImage(&src);

  // Under 9 rows: nothing is kept sharp.
  IplImage* shortSrc = cvCreateImage(cvSize(60, 8), IPL_DEPTH_8U, 3);
  // A row is 180 bytes, 60 whole pixels, so every row starts alike and the pattern is one-pixel
  // vertical stripes. Each row therefore varies along its length, and a blur shows in all eight.
  for (int i = 0; i < shortSrc->imageSize; ++i) shortSrc->imageData[i] = static_cast<char>((i / 3 % 2) * 255);
  IplImage* shortOut = cvCreateImage(cvSize(60, 8), IPL_DEPTH_8U, 3);
  engine.HighLowBlur(shortSrc, shortOut);
  for (int y = 0; y < 8; ++y) {
    EXPECT_NE(memcmp(shortOut->imageData + y * shortOut->widthStep, shortSrc->imageData + y * shortSrc->widthStep, 180),
              0);
  }
  cvReleaseImage(&shortOut);
  cvReleaseImage(&shortSrc);
}

}  // namespace
