// The range selection, the refined touch point, and the histogram, object
// range and object mask members this engine shares with the bokeh engine:
// where the two engines differ, both run on the same input.
#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <opencv2/core/core_c.h>
#include <algorithm>
#include <climits>
#include <vector>

#include "SegCommon.h"
#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "libseg/CObjectSegment.h"

namespace {

using depthfixtures::RawDepth;

// An engine at 856 x 480 for a photo of `photo` (only its size is read).
struct Engine {
  explicit Engine(CvSize photo = cvSize(856, 480), DM_MODE_t dm = DM_MODE_1280X720)
      : seg(photo.width, photo.height, dm, SEG_MODE_856X480, 0),
        image(cvCreateImageHeader(photo, IPL_DEPTH_8U, 3)) {}
  ~Engine() { cvReleaseImageHeader(&image); }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  seg_input_data_t Input(RawDepth& raw, int touchX, int touchY) {
    seg_input_data_t input{};
    input.srcImage = image;
    input.rawDepth = reinterpret_cast<unsigned short*>(raw.data());
    input.touchX = touchX;
    input.touchY = touchY;
    return input;
  }

  CObjectSegment seg;
  IplImage* image;
};

// A buffer of `buffer` samples whose first 856 x 480 hold a box of raw 400
// (x 318..538, y 150..330, centred on (428, 240)) with no depth around it.
RawDepth WorkingSizeScene(depthfixtures::Size buffer) {
  RawDepth raw(buffer, depthfixtures::kHole);
  for (int i = 0; i < 856 * 480; ++i) {
    const int x = i % 856, y = i / 856;
    raw.Set(i % buffer.width, i / buffer.width, x >= 318 && x <= 538 && y >= 150 && y <= 330 ? 400 : depthfixtures::kHole);
  }
  return raw;
}

TEST(SharedHistogramTwins, SameInputDiffersWhereTheEnginesDo) {
  CObjectBokeh bokeh;
  Engine e;
  CObjectSegment& seg = e.seg;

  // 95 % points 30 and 60: a span of 30 is flat for this engine's nearest
  // band (35), not for the bokeh engine's (20).
  std::vector<int> hist(1024, 0);
  hist[30] = 500;
  hist[60] = 500;
  int upper = 0, lower = 0, segClass = 0, bokehClass = 0;
  EXPECT_EQ(seg.CheckNarrowDepthMap(hist.data(), 1000, 0, &upper, &lower, &segClass), 1);
  EXPECT_EQ(bokeh.CheckNarrowDepthMap(hist.data(), 1000, 0, &upper, &lower, &bokehClass), 0);
  EXPECT_EQ(upper, 60);
  EXPECT_EQ(lower, 30);
  EXPECT_EQ(segClass, 35);
  EXPECT_EQ(bokehClass, 20);

  // Log texts: the mountain foot says mountain-root here; the jump flag is
  // announced; no contour area, and the point has its own line.
  platform::LogCapture log;
  std::vector<int> peaks(1024, -1), valleys(1024, -1), smooth(1024, 0);
  for (int i = 100; i < 200; ++i) smooth[i] = i < 180 ? 10 : 500;
  peaks[190] = 1;
  int left = 100, size = 1000;
  seg.findHistogramMountainFoot(left, size, smooth.data(), peaks.data(), valleys.data(), 1, 0, 200, 50);
  EXPECT_TRUE(log.Contains("Find mountain-root:"));
  EXPECT_FALSE(log.Contains("Find mountain-foot:"));
  int bokehLeft = 100, bokehSize = 1000;
  bokeh.findHistogramMountainFoot(bokehLeft, bokehSize, smooth.data(), peaks.data(), valleys.data(), 1, 0, 200, 50);
  EXPECT_TRUE(log.Contains("Find mountain-foot:"));
  EXPECT_EQ(left, bokehLeft) << "the same foot";
  EXPECT_GT(left, 100);

  // The same long-jump verdict; only the bokeh engine logs it.
  log.Clear();
  EXPECT_EQ(seg.checkLongJumpCriteria(900, 100, 200, 300, 0), 1);
  EXPECT_FALSE(log.Contains("Long jump detected"));
  EXPECT_EQ(bokeh.checkLongJumpCriteria(900, 100, 200, 300, 0), 1);
  EXPECT_TRUE(log.Contains("Long jump detected from 200 to 100"));

  // Arguments the threshold search cannot take: 0, bounds untouched, the
  // abnormal-arguments line.
  struct Bad {
    int pixels, start, end;
  } bad[] = {{0, 0, 60}, {10, -1, 60}, {10, 0, 2048}};
  for (const Bad& b : bad) {
    int lo = -5, hi = -5;
    log.Clear();
    EXPECT_EQ(seg.GetVaidRangeByOtsu(hist.data(), b.pixels, b.start, b.end, &lo, &hi, OTSU_MODE_AUTO), 0);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, -5);
    EXPECT_TRUE(log.Contains("OtsuAlgorithm_4_OnRawDepth() receives abnormal argments"));
  }

  seg.setLongDistanceJumpFlag();
  EXPECT_TRUE(seg.getLongDistanceJumpFlag());
  EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, "", "[Dual][Mask]set long distance jump flag!"));

  log.Clear();
  IplImage* mask = cvCreateImage(cvSize(40, 20), IPL_DEPTH_8U, 1);
  cvSetZero(mask);
  cvSetImageROI(mask, cvRect(5, 5, 11, 11));
  cvSet(mask, cvScalarAll(255));
  cvResetImageROI(mask);
  seg.FilterMaxContourByCV(mask, 0);
  int x = -1, y = -1;
  seg.GetMaxComponentXYByCV(mask, &x, &y, 40, 20);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_FALSE(log.Contains("contour_area_max"));
  EXPECT_TRUE(log.Contains("[Dual][RefineROI]Refined ROI x = 10, y = 10"));
  bokeh.FilterMaxContourByCV(mask, 40, 20);
  EXPECT_TRUE(log.Contains("contour_area_max"));
  cvReleaseImage(&mask);

  // A sample with bits above bit 9 counts by its whole word here (1124: the
  // 1000-1022 band, macro) and by its low 10 bits there (100).
  RawDepth words(depthfixtures::Size{10, 10}, 0x400 | 100);
  seg.AnalyzeDepthHistogram(words.data(), 10, 10);
  bokeh.AnalyzeDepthHistogram(words.data(), 10, 10);
  EXPECT_TRUE(seg.checkMacroMode());
  EXPECT_FALSE(bokeh.checkMacroMode());
}

TEST(SharedHistogramTwins, NearEndExtensionAtASpanOf150) {
  // Trimmed window 100..250 (span 150) with a raw maximum of 300 beyond the
  // trimmed 1 %: 1.02 here, 1.04 in the bokeh engine.
  RawDepth raw(depthfixtures::k360, [](int x, int y) {
    const int i = y * 640 + x;
    if (i % 1000 == 0) return 300;
    return x < 320 ? 100 : 250;
  });
  CObjectBokeh bokeh;
  Engine e;
  platform::LogCapture log;
  e.seg.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, nullptr);
  EXPECT_TRUE(log.Contains("Extend depthMaxIdx as:255. case-2"));
  log.Clear();
  face_rect_data_t none{0, nullptr};
  bokeh.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, &none, nullptr);
  EXPECT_TRUE(log.Contains("Extend depthMaxIdx as:260. case-1"));
}

struct SegProbe : CObjectSegment {
  SegProbe() : CObjectSegment(856, 480, DM_MODE_1280X720, SEG_MODE_856X480, 0) {}
  using CObjectSegment::mFarStrengthRatio;
  using CObjectSegment::mMacroRatio;
  using CObjectSegment::mNearStrengthRatio;
  using CObjectSegment::mObjMaskImg;
};

// The engine's own getters: a stored strength ratio outside 0.6 .. 1.0 is
// reset to 1.0; macro mode is a macro ratio above 0.25.
TEST(SharedHistogramTwins, StrengthRatioBoundsAndMacroMode) {
  SegProbe seg;
  struct Case {
    float stored, answered;
  } cases[] = {{0.59f, 1.0f}, {0.6f, 0.6f}, {0.85f, 0.85f}, {1.0f, 1.0f}, {1.01f, 1.0f}, {-3.0f, 1.0f}};
  for (const Case& c : cases) {
    seg.mFarStrengthRatio = seg.mNearStrengthRatio = c.stored;
    EXPECT_FLOAT_EQ(seg.getFarStrengthRatio(), c.answered) << c.stored;
    EXPECT_FLOAT_EQ(seg.mFarStrengthRatio, c.answered) << "kept reset";
    EXPECT_FLOAT_EQ(seg.getNearStrengthRatio(), c.answered) << c.stored;
    EXPECT_FLOAT_EQ(seg.mNearStrengthRatio, c.answered);
  }
  seg.mMacroRatio = 0.25f;
  EXPECT_FALSE(seg.checkMacroMode());
  seg.mMacroRatio = 0.2501f;
  EXPECT_TRUE(seg.checkMacroMode());
}

// The engine's own Otsu: two equal peaks at bins 10 and 20 score 0 from t = 10
// to 19, and the first strictly smallest score wins; bad arguments give -1.
TEST(SharedHistogramTwins, OtsuOfTwoPeaksAndBadArguments) {
  SegProbe seg;
  std::vector<int> hist(2048, 0);
  hist[10] = hist[20] = 50;
  EXPECT_EQ(seg.OtsuAlgorithm_4_OnRawDepth(hist.data(), 100, 0, 2047, 1), 10);
  EXPECT_EQ(seg.OtsuAlgorithm_4_OnRawDepth(hist.data(), 100, 12, 2047, 1), 12) << "from the start bin";
  platform::LogCapture log;
  EXPECT_EQ(seg.OtsuAlgorithm_4_OnRawDepth(hist.data(), 0, 0, 2047, 1), -1);
  EXPECT_EQ(seg.OtsuAlgorithm_4_OnRawDepth(hist.data(), 100, -1, 2047, 1), -1);
  EXPECT_EQ(seg.OtsuAlgorithm_4_OnRawDepth(hist.data(), 100, 0, 2048, 1), -1);
  EXPECT_TRUE(log.Contains("[Dual] OtsuAlgorithm_4_OnRawDepth() receives abnormal argments, abort. "
                           "nTotalNumPixels=0, nStartBin=0, nEndBin=2047\n"));
  log.Clear();
  EXPECT_EQ(seg.OtsuAlgorithm_4_OnRawDepth(hist.data(), 100, 30, 20, 1), -1);
  EXPECT_FALSE(log.Contains("abnormal")) << "an end below the start is not logged";
}

// Only the largest component of the mask is kept, in 255.
TEST(SharedHistogramTwins, KeepMaxContourKeepsTheLargestBlob) {
  SegProbe seg;
  cv::Mat mask(60, 80, CV_8UC1, cv::Scalar(0));
  mask(cv::Rect(5, 5, 20, 15)).setTo(255);   // 300 pixels
  mask(cv::Rect(40, 30, 30, 20)).setTo(255);  // 600 pixels
  IplImage header = cvIplImage(mask);
  seg.KeepMaxContour(&header);
  EXPECT_EQ(cv::countNonZero(mask), 600);
  EXPECT_EQ(cv::countNonZero(mask(cv::Rect(40, 30, 30, 20)) == 255), 600);
}

// The segmentation sets the strength ratios from the first hill's share r of
// the valid depths: far 0.6 for r in (1 %, 10 %], 0.8 in (10 %, 20 %], 0.85
// in (20 %, 30 %], near 1.0 with each; otherwise both stay 1.0. Near boxes
// (400, spread over 5 rows of depth) on a far plane (60) of 640 x 360: the
// hill runs from the box's mountain foot up, about three quarters of the
// box, so each box lies well inside its band: 5.2 % of the frame (hill near
// 4 %), 16.7 % (12 %), 34.7 % (26 %), 83 % (62 %).
TEST(SharedHistogramTwins, ObjectShareSetsTheStrengthRatios) {
  struct Case {
    depthfixtures::Rect box;
    float far;
  };
  for (const Case& c : {Case{{260, 130, 120, 100}, 0.6f}, Case{{200, 100, 240, 160}, 0.8f},
                        Case{{120, 80, 400, 200}, 0.85f}, Case{{0, 0, 640, 300}, 1.0f}}) {
    SegProbe seg;
    RawDepth raw = depthfixtures::TwoPlanes(depthfixtures::k360, 60, 400, c.box, 5);
    ASSERT_EQ(seg.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, nullptr), 1);
    EXPECT_FLOAT_EQ(seg.getFarStrengthRatio(), c.far) << c.box.width << "x" << c.box.height;
    EXPECT_FLOAT_EQ(seg.getNearStrengthRatio(), 1.0f) << c.box.width << "x" << c.box.height;
  }
}

// A point on the object mask widens the given range to the object's hill
// (the point's own depth inside it) and marks it; a point off every mask
// leaves the range as it was.
TEST(SharedHistogramTwins, RangeByObjectDetectionWidensToTheObject) {
  SegProbe seg;
  RawDepth raw = depthfixtures::TwoPlanes(depthfixtures::k360, 60, 400, {260, 130, 120, 100}, 5);
  ASSERT_EQ(seg.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, nullptr), 1);
  const IplImage* objMask = seg.mObjMaskImg;
  ASSERT_NE(objMask, nullptr);
  int px = -1, py = -1;
  for (int y = 0; y < objMask->height && px < 0; ++y) {
    for (int x = 0; x < objMask->width && px < 0; ++x) {
      if (reinterpret_cast<const unsigned char*>(objMask->imageData)[y * objMask->widthStep + x] == 255) {
        px = x;
        py = y;
      }
    }
  }
  ASSERT_GE(px, 0);
  const int depth = raw.At(px, py);
  int max = 0, min = 1023, mask = 0;
  seg.GetDepthRangeByObjDetection(px, py, max, min, mask);
  EXPECT_GE(max, depth);
  EXPECT_LE(min, depth);
  EXPECT_GT(min, 60);  // the far plane stays outside
  EXPECT_EQ(mask, 1);
  int offMax = 0, offMin = 1023, offMask = 0;
  seg.GetDepthRangeByObjDetection(10, 10, offMax, offMin, offMask);
  EXPECT_EQ(offMax, 0);
  EXPECT_EQ(offMin, 1023);
  EXPECT_EQ(offMask, 0);
}

TEST(SharedHistogramTwins, InvalidSamplesStopTheMaskAndTheSquareWindows) {
  Engine e;
  RawDepth raw = depthfixtures::TwoPlanes(depthfixtures::k360, 60, 400, {260, 130, 120, 100}, 5);
  platform::LogCapture log;
  ASSERT_EQ(e.seg.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, nullptr), 1);
  raw.Set(30, 30, 1024);
  EXPECT_EQ(e.seg.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, nullptr), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "", "[Dual][Mask]FATAL: pixout > 1023!"));

  // The same word is a plain depth (0) for the bokeh engine.
  CObjectBokeh bokeh;
  face_rect_data_t none{0, nullptr};
  EXPECT_EQ(bokeh.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, &none, nullptr), 1);

  // A square window beside (50, 50) meets the word: stopped, region unchanged.
  Rect_Region_Info region{};
  region.nCenterX = region.nCenterY = 50;
  region.nLeft = region.nTop = 40;
  region.nRight = region.nBottom = 60;
  region.nRoiWidth = region.nRoiHeight = 20;
  region.nImgWidth = 640;
  region.nImgHeight = 360;
  region.nArea = 400;
  region.nAvg = 7;
  region.nVar = 500;
  const long callsBefore = e.seg.squareRoiCalls();
  EXPECT_EQ(e.seg.GetObjectRangeBySquareROI(raw.data(), region), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "", "[Dual] FATAL: pixout > 1023!"));
  EXPECT_EQ(region.nAvg, 7);
  EXPECT_EQ(region.nVar, 500);
  EXPECT_EQ(e.seg.squareRoiCalls(), callsBefore) << "a stopped call is not counted";
  raw.Set(30, 30, 60);
  EXPECT_EQ(e.seg.GetObjectRangeBySquareROI(raw.data(), region), 1);
  EXPECT_EQ(region.nAvg, 60);
  EXPECT_EQ(e.seg.squareRoiCalls(), callsBefore + 1);

  // Window statistics skip words above 1023 instead of indexing by them.
  RawDepth wild(depthfixtures::k360, [](int x, int) { return x % 4 ? 400 : 65535; });
  int avg = 0, max = 0, min = 0, var = 0, mask = 0;
  e.seg.GetObjectRangeByRawDepthMap(wild.data(), 320, 180, 640, 360, &avg, &max, &min, &var, &mask);
  EXPECT_EQ(avg, 400);
  EXPECT_EQ(var, 0);
}

TEST(SegmentRange, ObjectBandOnAndOffTheMask) {
  struct Case {
    int disMax, disMin;
    bool onMask;
    int depth, halfRange;
  } cases[] = {
      {10, 0, true, 5, 5},    {10, 0, false, 5, 27},  // 12 + 15 off the mask
      {1, 0, true, 0, 1},     {0, 0, true, 0, 0},     {60, 20, false, 40, 35},
      {255, 251, true, 253, 2}, {300, 260, true, 255, -5},  // at 255: 255 - disMin
  };
  for (const Case& c : cases) {
    const seg::ObjectBand band = seg::ObjectBandOf(c.disMax, c.disMin, c.onMask);
    EXPECT_EQ(band.depth, c.depth) << c.disMax << "/" << c.disMin;
    EXPECT_EQ(band.halfRange, c.halfRange) << c.disMax << "/" << c.disMin;
  }
}

TEST(SegmentRange, RangeSelectionAtTheCentreAndAtAPoint) {
  Engine e;
  RawDepth raw = depthfixtures::TwoPlanes(depthfixtures::k720, 60, 400, {480, 270, 320, 180}, 8);
  seg_input_data_t input = e.Input(raw, -1, -1);
  platform::LogCapture log;
  int maxRaw = 0, minRaw = 0, avgRaw = 0;
  ASSERT_EQ(e.seg.RangeSelection(&input, -1, -1, &maxRaw, &minRaw, &avgRaw), 1);
  EXPECT_TRUE(log.Contains("bokehInRoiXY=-1,-1, bokehRoiXY=320,180"));
  // The box's depths, not the wall's.
  EXPECT_GE(maxRaw, 408);
  EXPECT_LE(minRaw, 392);
  EXPECT_GT(minRaw, 68);
  EXPECT_NEAR(avgRaw, 400, 8);

  // A point on the wall (photo coordinates): the wall's band.
  log.Clear();
  ASSERT_EQ(e.seg.RangeSelection(&input, 40, 40, &maxRaw, &minRaw, &avgRaw), 1);
  EXPECT_TRUE(log.Contains("bokehRoiXY=29,30"));
  EXPECT_GE(maxRaw, 68);
  EXPECT_LE(minRaw, 52);
  EXPECT_LT(maxRaw, 392);

  // No depth around the point: unusable.
  RawDepth holes(depthfixtures::k720, depthfixtures::kHole);
  seg_input_data_t empty = e.Input(holes, -1, -1);
  EXPECT_EQ(e.seg.RangeSelection(&empty, -1, -1, &maxRaw, &minRaw, &avgRaw), 0);
}

// The first face's centre picks the point; a face rectangle whose centre
// lies past int's end gives its centre at that end, scaled to the grid in 64
// bits.
TEST(SegmentRange, FaceCentreAtIntsEndScaledWide) {
  Engine e;
  RawDepth raw = depthfixtures::TwoPlanes(depthfixtures::k720, 60, 400, {480, 270, 320, 180}, 8);
  seg_input_data_t input = e.Input(raw, -1, -1);
  e.seg.faces().faceNum = 1;
  int* r = e.seg.faces().faceInfo[0].rect;
  r[0] = INT_MAX - 1, r[1] = 100, r[2] = 4, r[3] = 100;
  platform::LogCapture log;
  int maxRaw = 0, minRaw = 0, avgRaw = 0;
  e.seg.RangeSelection(&input, -1, -1, &maxRaw, &minRaw, &avgRaw);
  // (2^31 - 1) * 640 / 856 and 150 * 360 / 480.
  EXPECT_TRUE(log.Contains("bokehInRoiXY=-1,-1, bokehRoiXY=1605595250,112"));
}

TEST(SegmentRange, RefinedTouchPointScaledToThePhoto) {
  struct Case {
    const char* name;
    CvSize photo;
    DM_MODE_t dm;
    depthfixtures::Size buffer;
    int touchX, touchY;
    int wantX, wantY;      // the input's new point
    int roiX, roiY;        // the point kept for the range selection
  } cases[] = {
      {"no touch", cvSize(4160, 3120), DM_MODE_1280X720, depthfixtures::k720, -1, -1, 2080, 1560, 2080, 1560},
      {"touch kept", cvSize(4160, 3120), DM_MODE_1280X720, depthfixtures::k720, 100, 50, 2080, 1560, 100, 50},
      {"same size", cvSize(856, 480), DM_MODE_1280X720, depthfixtures::k720, -1, -1, 428, 240, 428, 240},
  };
  for (const Case& c : cases) {
    Engine e(c.photo, c.dm);
    RawDepth raw = WorkingSizeScene(c.buffer);
    seg_input_data_t input = e.Input(raw, c.touchX, c.touchY);
    e.seg.RefineROIbyNoRefocusJNI(&input);
    EXPECT_EQ(input.touchX, c.wantX) << c.name;
    EXPECT_EQ(input.touchY, c.wantY) << c.name;
    EXPECT_EQ(e.seg.bokehRoiX(), c.roiX) << c.name;
    EXPECT_EQ(e.seg.bokehRoiY(), c.roiY) << c.name;
  }

  // A 640 x 360 raw buffer is resampled to the working size, never read past
  // its end: the box comes out near its place.
  Engine small(cvSize(856, 480), DM_MODE_640X360);
  RawDepth raw = depthfixtures::TwoPlanes(depthfixtures::k360, depthfixtures::kHole, 400, {238, 112, 165, 136});
  seg_input_data_t input = small.Input(raw, -1, -1);
  small.seg.RefineROIbyNoRefocusJNI(&input);
  EXPECT_NEAR(input.touchX, 428, 3);
  EXPECT_NEAR(input.touchY, 240, 3);

  // Nothing but holes: no point, (-1, -1) everywhere.
  Engine none(cvSize(4160, 3120));
  RawDepth holes(depthfixtures::k720, depthfixtures::kHole);
  seg_input_data_t lost = none.Input(holes, 100, 50);
  platform::LogCapture log;
  none.seg.RefineROIbyNoRefocusJNI(&lost);
  EXPECT_EQ(lost.touchX, -1);
  EXPECT_EQ(lost.touchY, -1);
  EXPECT_EQ(none.seg.bokehRoiX(), 100);
  EXPECT_TRUE(log.Contains("RefineROIbyNoRefocusJNI cannot find new ROI"));
}

}  // namespace
