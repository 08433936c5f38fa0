// Hill boundary refinement and the background index on hand-made histograms.
#include <gtest/gtest.h>

#include <string>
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

// The share of depths up to a valley must stay below a threshold set by the
// valid depth range R and, for R up to 220, the foreground's share: R >= 421
// 30.9 %; 221 .. 420 36.05 %; else up to 15 % 61.8, 20 % 56.65, 30 % 46.35,
// 40 % 41.2, 50 % 36.05, 65 % 30.9. A valley at 60 holding half a percent
// under the threshold is taken, half a percent over it is not.
TEST(HillRefinement, BackgroundShareThresholdsByRangeAndForeground) {
  struct Case {
    int range;
    float fgPercent;
    float threshold;
  };
  for (const Case& c : {Case{500, 20.0f, 30.9f}, Case{421, 20.0f, 30.9f}, Case{420, 20.0f, 36.05f},
                        Case{250, 20.0f, 36.05f}, Case{200, 15.0f, 61.8f}, Case{200, 30.0f, 46.35f},
                        Case{200, 40.0f, 41.2f}, Case{200, 50.0f, 36.05f}, Case{200, 65.0f, 30.9f}}) {
    for (const float delta : {-0.5f, 0.5f}) {
      CObjectBokeh engine;
      engine.mValidDepths = 10000;
      std::fill(std::begin(engine.mValleyFlags), std::end(engine.mValleyFlags), -1);
      engine.mValleyFlags[60] = 1;
      engine.mSmoothHist[30] = static_cast<int>((c.threshold + delta) * 100.0f);
      const int expected = delta < 0 ? 60 : 0;
      EXPECT_EQ(engine.findBackgroundDepthIdx(150, c.fgPercent, 0, c.range, nullptr, 0, 0), expected ? 1 : 0)
          << c.range << " " << c.fgPercent << " " << delta;
      EXPECT_EQ(engine.mBgIdx, expected) << c.range << " " << c.fgPercent << " " << delta;
    }
  }
}

// A next hill that passes the finishing criteria but adds too few depths:
// the boundary stays. Boundary at 200 (300), valley at 150 (20), peak at 120
// (400): 3 * 20 < 300 and < 400, 300 > 0.32 * 400. Bins 150 .. 299 hold
// 20 + 49 * 5 + 300 = 565, only 565 - 500 = 65 (0.65 %) more than the
// foreground's 500: under both the 8 % and the 3.5 % rules.
TEST(HillRefinement, FinishClimbingRefusedForTooSmallAGain) {
  Hills h(10000);
  h.hist[200] = 300;
  h.hist[150] = 20;
  h.valleys[150] = 1;
  h.hist[120] = 400;
  h.peaks[120] = 1;
  for (int i = 151; i < 200; ++i) h.hist[i] = 5;
  int idx = 200;
  int size = 500;
  platform::LogCapture log;
  EXPECT_EQ(h.Finish(idx, size, 300, 50), 0);
  EXPECT_EQ(idx, 200);
  EXPECT_EQ(size, 500);
  EXPECT_TRUE(log.Contains("[Dual][Mask]Fail to finish mountain climbing"));
}

// The two later finishing rules weigh the depths gained, s: bins valley ..
// max - 1 (left at 200, valley at 150, peak at 120, filler at 250, max 300)
// less a foreground of 0, with 10000 valid depths. Each row's shape misses
// the first four rules.
TEST(HillRefinement, FinishCriteriaWeighTheGain) {
  struct Case {
    const char* what;
    int left, valley, peak;
    int gain;  // s
    int expected;
  };
  const Case cases[] = {
      // 3v = 90 < 100 and 80 > 0.6 * 100: s within 20 % .. 50 %.
      {"steep peak, 25 %", 80, 30, 100, 2500, 1},
      {"steep peak, 60 %", 80, 30, 100, 6000, 0},
      {"steep peak, 20 % exactly", 80, 30, 100, 2000, 0},
      // 70 is not above 0.6 * 200; the peak is above 2v and the left: s
      // within 30 % .. 50 %.
      {"last rule, 40 %", 70, 30, 200, 4000, 1},
      {"last rule, 25 %", 70, 30, 200, 2500, 0},
      {"last rule, 50 % exactly", 70, 30, 200, 5000, 0},
      // The peak no higher than the left: 0 whatever the gain.
      {"peak below the left", 70, 30, 65, 4000, 0},
  };
  for (const Case& c : cases) {
    Hills h(10000);
    h.hist[200] = c.left;
    h.hist[150] = c.valley;
    h.hist[120] = c.peak;
    h.hist[250] = c.gain - c.left - c.valley;
    EXPECT_EQ(h.engine.checkFinishMountainClimbingCriteria(200, 0, 120, 150, h.hist.data(), 300, 0), c.expected)
        << c.what;
  }
}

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

// Finishing the climb one hill farther from a boundary at 200 (300) over a
// peak (400) down to a valley (20), bins between 40 each, window 50 .. 300
// (R = 250), 10000 valid depths. The jump is long when the foreground held
// more than 7 % (700) and the valley lies more than 22 % of R (55 bins) below
// the boundary: each row sits on or just past one of the two bounds.
TEST(HillRefinement, FinishClimbingFlagsALongJump) {
  struct Case {
    int valley;
    int size;
    const char* jump;  // the long-jump line, null when none
  };
  for (const Case& c : {Case{100, 701, "from 200 to 100, ratio:40.00%"}, Case{100, 700, nullptr},
                        Case{144, 701, "from 200 to 144, ratio:22.40%"}, Case{145, 701, nullptr}}) {
    Hills h(10000);
    for (int i = c.valley + 1; i < 200; ++i) h.hist[i] = 40;
    h.hist[200] = 300;
    h.hist[c.valley] = 20;
    h.valleys[c.valley] = 1;
    const int peak = c.valley + 20;
    h.hist[peak] = 400;
    h.peaks[peak] = 1;
    const int climbed = 20 + (199 - c.valley - 1) * 40 + 400 + 300;  // bins valley .. 299
    int idx = 200;
    int size = c.size;
    platform::LogCapture log;
    EXPECT_EQ(h.Finish(idx, size, 300, 50), 1) << c.valley << " " << c.size;
    EXPECT_EQ(idx, c.valley);
    EXPECT_EQ(size, climbed);
    EXPECT_EQ(h.engine.mLongDistanceJump, c.jump != nullptr) << c.valley << " " << c.size;
    EXPECT_EQ(log.Contains("[Dual][Mask]Long jump detected"), c.jump != nullptr) << c.valley << " " << c.size;
    if (c.jump) EXPECT_TRUE(log.Contains(std::string("[Dual][Mask]Long jump detected ") + c.jump));
  }
}

// In macro mode no background index is looked for, whatever the histogram.
TEST(HillRefinement, MacroModeFindsNoBackground) {
  CObjectBokeh engine;
  engine.mValidDepths = 10000;
  engine.mMacroRatio = 0.5f;
  engine.mBgIdx = 33;
  std::fill(std::begin(engine.mValleyFlags), std::end(engine.mValleyFlags), -1);
  engine.mValleyFlags[60] = 1;
  engine.mSmoothHist[30] = 100;
  platform::LogCapture log;
  EXPECT_EQ(engine.findBackgroundDepthIdx(150, 20.0f, 0, 200, nullptr, 0, 0), 0);
  EXPECT_EQ(engine.mBgIdx, 0);
  EXPECT_TRUE(log.Contains("[Dual][BG]It's macro mode, no background idx finding!"));
}

}  // namespace
