// Hill boundary refinement and the background index on hand-made histograms.
#include <gtest/gtest.h>

#include <vector>

#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"

namespace {

struct Hills {
  CObjectBokeh engine;
  std::vector<int> hist = std::vector<int>(1024, 0);
  std::vector<int> peaks = std::vector<int>(1024, -1);
  std::vector<int> valleys = std::vector<int>(1024, -1);

  explicit Hills(int valid) { engine.mValidDepths = valid; }
  int Rollback(int& idx, int& size, int max, int min) {
    return engine.rollbackHistogramMountainClimbing(idx, size, hist.data(), peaks.data(), valleys.data(), 0, 0, max,
                                                    min);
  }
  int Finish(int& idx, int& size, int max, int min) {
    return engine.finishHistogramMountainClimbing(idx, size, hist.data(), peaks.data(), valleys.data(), 0, 0, max,
                                                  min);
  }
  void Foot(int& idx, int& size, int max, int min) {
    engine.findHistogramMountainFoot(idx, size, hist.data(), peaks.data(), valleys.data(), 0, 0, max, min);
  }
};

// Boundary at 100 (300), a peak at 200 (600) and a deep valley at 300 (50)
// above it: rule 17 rolls the boundary back up to the valley.
void RollbackCase(Hills& h) {
  h.hist[100] = 300;
  h.hist[200] = 600;
  h.peaks[200] = 1;
  h.hist[300] = 50;
  h.valleys[300] = 1;
  for (int i = 301; i < 500; ++i) h.hist[i] = 10;  // 1990 above the valley
}

TEST(HillRefinement, RollbackOverAHillClimbedTooFar) {
  Hills h(10000);
  RollbackCase(h);
  int idx = 100;
  int size = 5000;
  platform::LogCapture log;
  EXPECT_EQ(h.Rollback(idx, size, 500, 0), 1);
  EXPECT_EQ(idx, 300);
  EXPECT_EQ(size, 50 + 1990);  // bins 300..500, both included
  EXPECT_TRUE(log.Contains("[Dual][Mask]-17) Rollback mountain climbing!"));
}

TEST(HillRefinement, MacroModeChangesNothing) {
  Hills h(10000);
  RollbackCase(h);
  h.engine.mMacroRatio = 0.5f;
  int idx = 100;
  int size = 5000;
  EXPECT_EQ(h.Rollback(idx, size, 500, 0), 0);
  h.peaks[50] = 1;
  h.valleys[60] = 1;
  EXPECT_EQ(h.Finish(idx, size, 500, 0), 0);
  h.Foot(idx, size, 500, 0);
  EXPECT_EQ(idx, 100);
  EXPECT_EQ(size, 5000);
}

TEST(HillRefinement, SingleHillAboveTheBoundary) {
  Hills h(10000);
  h.hist[300] = 1000;
  h.peaks[300] = 1;
  int idx = 100;
  int size = 1000;
  EXPECT_EQ(h.Rollback(idx, size, 500, 0), 0);  // no valley above
  EXPECT_EQ(h.Finish(idx, size, 500, 0), 0);    // no valley below
  EXPECT_EQ(idx, 100);
}

TEST(HillRefinement, FinishClimbingOneHillFarther) {
  Hills h(10000);
  h.hist[200] = 300;  // the current boundary
  h.hist[150] = 20;   // the next valley
  h.valleys[150] = 1;
  h.hist[120] = 400;  // the next peak
  h.peaks[120] = 1;
  for (int i = 151; i < 200; ++i) h.hist[i] = 40;  // 1960 between valley and boundary
  int idx = 200;
  int size = 1000;
  platform::LogCapture log;
  EXPECT_EQ(h.Finish(idx, size, 300, 50), 1);
  EXPECT_EQ(idx, 150);
  EXPECT_EQ(size, 20 + 1960 + 300);
  EXPECT_TRUE(log.Contains("[Dual][Mask]+22) Finish mountain climbing!"));
}

TEST(HillRefinement, MountainFootAtATenthOfThePeakIndex) {
  // Only the boundary bin is at or below the average small value.
  Hills h(10000);
  h.hist[100] = 0;
  for (int i = 101; i < 200; ++i) h.hist[i] = 50;
  h.hist[200] = 1000;
  h.peaks[200] = 1;
  int idx = 100;
  int size = 0;
  h.Foot(idx, size, 260, 0);
  EXPECT_EQ(idx, 20);
  EXPECT_EQ(size, 99 * 50 + 1000);
  EXPECT_EQ(h.valleys[20], 1);
}

TEST(HillRefinement, MountainFootAtTheDominantPeaksFoot) {
  Hills h(10000);
  for (int i = 100; i < 180; ++i) h.hist[i] = 2;
  for (int i = 180; i <= 200; ++i) h.hist[i] = 50 * (i - 179);
  h.peaks[200] = 1;
  int idx = 100;
  int size = 0;
  h.Foot(idx, size, 260, 0);
  // Small bins (below 105): 100..181, averaging 3; scanning down from the
  // peak the first bin at or below 3 is 179, and the foot 179 + 0.1 x 21.
  EXPECT_EQ(idx, 181);
}

struct BackgroundCase {
  int fgIdx;
  float fgPercent;
  int expectedBg;
};

class BackgroundIndex : public testing::TestWithParam<BackgroundCase> {};

TEST_P(BackgroundIndex, ScansTheFarValleys) {
  const BackgroundCase& c = GetParam();
  CObjectBokeh engine;
  engine.mValidDepths = 10000;
  std::fill(std::begin(engine.mValleyFlags), std::end(engine.mValleyFlags), -1);
  engine.mValleyFlags[60] = 1;
  engine.mSmoothHist[30] = 1000;  // 10 % at or below the valley
  depthfixtures::RawDepth raw({4, 1}, [](int x, int) { return x == 0 ? 40 : x == 1 ? 90 : x == 2 ? 1023 : 50; });
  engine.mObjMaskImg = cvCreateImage(cvSize(4, 1), IPL_DEPTH_8U, 1);
  cvSetZero(engine.mObjMaskImg);
  engine.mObjMaskImg->imageData[3] = static_cast<char>(255);
  EXPECT_EQ(engine.findBackgroundDepthIdx(c.fgIdx, c.fgPercent, 0, 200, raw.data(), 4, 1), c.expectedBg ? 1 : 0);
  EXPECT_EQ(engine.mBgIdx, c.expectedBg);
  const auto* mask = reinterpret_cast<const unsigned char*>(engine.mObjMaskImg->imageData);
  if (c.expectedBg) {
    EXPECT_EQ(mask[0], 64);   // far and outside the object
    EXPECT_EQ(mask[1], 0);    // beyond the background index
    EXPECT_EQ(mask[2], 0);    // a hole
    EXPECT_EQ(mask[3], 255);  // the object stays
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundIndex,
                         testing::Values(BackgroundCase{150, 20.0f, 60},
                                         // the valley lies within 15 % of the window below the foreground
                                         BackgroundCase{85, 20.0f, 0},
                                         // a foreground over 65 % never gets one
                                         BackgroundCase{150, 66.0f, 0}, BackgroundCase{0, 20.0f, 0}));

TEST(HillRefinement, ShiftToTheFirstMaxDiff) {
  Hills h(10000);
  for (int i = 0; i < 500; ++i) h.hist[i] = 20;
  h.engine.mMaxDiffAvgIdx[0] = 250;
  h.engine.mMaxDiffAvgIdx[1] = 100;
  h.engine.mMaxDiffAvgIdx[2] = 50;
  int idx = 400;
  int size = 2000;
  h.engine.shiftForegroundIdxByMaxDiffIdxs(idx, size, h.hist.data(), h.valleys.data(), 0, 500, 0);
  EXPECT_EQ(idx, 250);
  EXPECT_EQ(size, 250 * 20);
  EXPECT_EQ(h.valleys[250], 1);
  EXPECT_EQ(h.engine.mNearestMaxDiffIdx, 0);  // 250 is not below the new boundary
}

}  // namespace
