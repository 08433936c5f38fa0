// Histogram features: scene statistics, smoothing, peaks and valleys, max
// diffs and the index searches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"

namespace {

using depthfixtures::Histogram;

struct Flags {
  std::vector<int> peaks = std::vector<int>(1024, -1);
  std::vector<int> valleys = std::vector<int>(1024, -1);
  std::vector<int> diff = std::vector<int>(1024, 0);
  int nPeaks = 0;
  int nValleys = 0;
  std::vector<int> Set(const std::vector<int>& flags) const {
    std::vector<int> at;
    for (int i = 0; i < 1024; ++i) {
      if (flags[i] == 1) at.push_back(i);
    }
    return at;
  }
};

TEST(SceneStatistics, MacroRatioOverValidSamples) {
  depthfixtures::RawDepth depth({100, 10}, [](int x, int) { return x < 30 ? 520 : x < 40 ? 1023 : 300; });
  CObjectBokeh engine;
  EXPECT_EQ(engine.AnalyzeDepthHistogram(depth.data(), 100, 10), 1);
  EXPECT_FLOAT_EQ(engine.mMacroRatio, 30.0f / 90.0f);
  EXPECT_TRUE(engine.checkMacroMode());

  depthfixtures::RawDepth holes({10, 10}, depthfixtures::kHole);
  engine.AnalyzeDepthHistogram(holes.data(), 10, 10);
  EXPECT_TRUE(std::isnan(engine.mMacroRatio));
  EXPECT_FALSE(engine.checkMacroMode());
}

TEST(Smoothing, BoxFilterKeepsTheDivisorAtTheEdges) {
  CObjectBokeh engine;
  Histogram source;
  source.Set(0, 10).Set(1, 10).Set(1022, 50).Set(1023, 1000);
  std::vector<int> dst(1024, -7);
  EXPECT_EQ(engine.SmoothDepthHistogram(source.data(), dst.data(), 0, 1024, 1), 1);
  EXPECT_EQ(dst[0], 4);      // (0 + 0 + 10 + 10 + 0) / 5
  EXPECT_EQ(dst[1022], 10);  // bin 1023 takes no part
  EXPECT_EQ(dst[1023], 10);
  EXPECT_EQ(source[0], 10);  // the source is left alone
  std::vector<int> untouched(1024, -7);
  engine.SmoothDepthHistogram(source.data(), untouched.data(), 0, 1024, 0);
  EXPECT_EQ(untouched[0], -7);
  // Two passes read the first pass's result.
  engine.SmoothDepthHistogram(source.data(), dst.data(), 0, 10, 2);
  EXPECT_EQ(dst[0], (4 + 4 + 4) / 5);
}

TEST(Smoothing, WeightedFilterWindows) {
  CObjectBokeh engine;
  int src[5] = {100, 40, 20, 8, 4};
  int dst[5] = {-1, -1, -1, -1, -1};
  // Three entries: the four edge formulas only.
  ASSERT_EQ(engine.SmoothHistogram(src, dst, 0, 2, 5, 1), 1);
  EXPECT_EQ(dst[0], 50 + 10 + 5);
  EXPECT_EQ(dst[1], 25 + 20 + 5);  // written twice: start+1 is end-1, which wins
  EXPECT_EQ(dst[2], 25 + 10 + 10);
  EXPECT_EQ(dst[3], -1);
  // Five entries: an interior mean at the centre.
  ASSERT_EQ(engine.SmoothHistogram(src, dst, 0, 4, 5, 1), 1);
  EXPECT_EQ(dst[2], (100 + 40 + 20 + 8 + 4) / 5);

  platform::LogCapture log;
  struct Case {
    int start, end, count;
  } refused[] = {{-1, 2, 5}, {2, 2, 5}, {3, 2, 5}, {0, 4, 4}, {0, 5, 5}, {0, 1, 5}, {2, 3, 5}};
  for (const Case& c : refused) {
    int out[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(engine.SmoothHistogram(src, out, c.start, c.end, c.count, 1), 0) << c.start << "," << c.end;
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[4], -1);
  }
  EXPECT_TRUE(log.Contains("[Bokeh]SmoothHistogram check failure!\n"));
}

TEST(PeaksAndValleys, OneBinWindowAndPlateaus) {
  CObjectBokeh engine;
  Histogram h;
  h.Hill(100, 10, 500);
  Flags f;
  engine.FindCriticalPeaksAndValleys_V2(nullptr, h.data(), f.peaks.data(), f.valleys.data(), &f.nPeaks, &f.nValleys,
                                        f.diff.data(), 100, 100);
  EXPECT_EQ(f.nPeaks, 0);
  EXPECT_EQ(f.nValleys, 0);

  // A rise, a plateau of three bins, a fall: the plateau's first bin is the peak.
  Histogram plateau;
  plateau.Set(10, 1).Set(11, 5).Set(12, 5).Set(13, 5).Set(14, 1);
  Flags g;
  engine.FindCriticalPeaksAndValleys_V2(nullptr, plateau.data(), g.peaks.data(), g.valleys.data(), &g.nPeaks,
                                        &g.nValleys, g.diff.data(), 5, 20);
  EXPECT_EQ(g.Set(g.peaks), std::vector<int>{11});
  // Four bins level: the turn lies two bins after the rise (or the fall), on
  // a bin whose own difference and the one before it are 0.
  struct Level {
    int height;  // of the four level bins between bins of 3
    std::vector<int> peaks;
    std::vector<int> valleys;
  };
  const Level levels[] = {{5, {42}, {}}, {1, {}, {42}}};
  for (const Level& level : levels) {
    Histogram four;
    four.Flat(30, 40, 3).Flat(41, 44, level.height).Flat(45, 55, 3);
    Flags l;
    engine.FindCriticalPeaksAndValleys_V2(nullptr, four.data(), l.peaks.data(), l.valleys.data(), &l.nPeaks,
                                          &l.nValleys, l.diff.data(), 20, 60);
    EXPECT_EQ(l.Set(l.peaks), level.peaks) << level.height;
    EXPECT_EQ(l.Set(l.valleys), level.valleys) << level.height;
  }
  // A long flat stretch has no peak: no rise and fall lie within two bins of
  // one of its bins.
  Histogram wide;
  wide.Flat(10, 20, 5).Set(9, 1);
  Flags k;
  engine.FindCriticalPeaksAndValleys_V2(nullptr, wide.data(), k.peaks.data(), k.valleys.data(), &k.nPeaks,
                                        &k.nValleys, k.diff.data(), 5, 30);
  EXPECT_EQ(k.nPeaks, 0);
}

TEST(PeaksAndValleys, PruningRules) {
  CObjectBokeh engine;
  {
    // Two weak peaks far from the main one: the first goes, the second stays.
    Histogram h;
    h.Hill(100, 8, 1000).Hill(300, 8, 40).Hill(500, 8, 40);
    Flags f;
    engine.FindCriticalPeaksAndValleys(nullptr, h.data(), f.peaks.data(), f.valleys.data(), &f.nPeaks, &f.nValleys,
                                       f.diff.data(), 50, 600);
    EXPECT_EQ(f.Set(f.peaks), (std::vector<int>{100, 500}));
    EXPECT_EQ(f.nPeaks, 2);
    EXPECT_EQ(f.Set(f.valleys).size(), 1u);  // the missing valley between the two
  }
  {
    // A weak peak goes with the valleys out to its neighbouring peaks, and
    // only those: the dip at 330 beyond the next peak stays, although a lower
    // shelf (no valley of its own) lies further on.
    Histogram h;
    h.Flat(60, 440, 20).Set(100, 1000).Set(150, 10).Set(200, 40).Set(250, 10).Set(300, 800).Set(330, 12);
    h.Flat(360, 370, 5).Set(400, 600);
    Flags f;
    engine.FindCriticalPeaksAndValleys(nullptr, h.data(), f.peaks.data(), f.valleys.data(), &f.nPeaks, &f.nValleys,
                                       f.diff.data(), 50, 450);
    EXPECT_EQ(f.Set(f.peaks), (std::vector<int>{100, 300, 400}));
    // 150 is cleared with the weak peak, then added back as the lowest bin
    // between 100 and 300.
    EXPECT_EQ(f.Set(f.valleys), (std::vector<int>{150, 330}));
    EXPECT_EQ(f.nValleys, 2);
  }
  {
    // Peaks 12 bins apart: the lower one goes.
    Histogram h;
    h.Hill(200, 5, 800).Hill(212, 5, 600).Hill(400, 5, 700);
    Flags f;
    engine.FindCriticalPeaksAndValleys(nullptr, h.data(), f.peaks.data(), f.valleys.data(), &f.nPeaks, &f.nValleys,
                                       f.diff.data(), 150, 450);
    EXPECT_EQ(f.Set(f.peaks), (std::vector<int>{200, 400}));
    // The valley left is the first of the lowest bins between the two peaks.
    const std::vector<int> valleys = f.Set(f.valleys);
    ASSERT_EQ(valleys.size(), 1u);
    EXPECT_EQ(valleys[0], 206);
    EXPECT_EQ(f.nValleys, 1);
  }
}

TEST(MaxDiffs, MassInOneBin) {
  CObjectBokeh engine;
  engine.mValidDepths = 1000;
  Histogram h;
  h.Set(300, 1000);
  engine.findHistogramMaxDiffs(h.data(), 100, 500);
  // Deciles: the bin fills one slot and the bins below it the next ones
  // (300, 299 .. 292), then the start: the widest gap is 292 down to 100.
  EXPECT_EQ(engine.mMaxDiffAvgIdx[0], (292 + 100) / 2);
  EXPECT_FLOAT_EQ(engine.mMaxDiffSizeRatio[0], 1.0f);  // everything lies above 196
}

TEST(MaxDiffs, ThreeGapsBetweenThreeHills) {
  CObjectBokeh engine;
  engine.mValidDepths = 3000;
  Histogram h;
  h.Set(100, 1000).Set(400, 1000).Set(700, 1000);
  engine.findHistogramMaxDiffs(h.data(), 50, 800);
  // Deciles from the near end: 700 699 698, 400 399 398, 100 99 98, then 50.
  EXPECT_EQ(engine.mMaxDiffAvgIdx[0], (698 + 400) / 2);
  EXPECT_EQ(engine.mMaxDiffAvgIdx[1], (398 + 100) / 2);
  EXPECT_EQ(engine.mMaxDiffAvgIdx[2], (98 + 50) / 2);
  EXPECT_NEAR(engine.mMaxDiffSizeRatio[0], 1000.0f / 3000.0f, 1e-6);
  int out = -1;
  EXPECT_EQ(engine.checkOutsideMaxDiffIdx(900, &out), 1);
  EXPECT_EQ(out, engine.maximum(engine.mMaxDiffAvgIdx[0], engine.mMaxDiffAvgIdx[1], engine.mMaxDiffAvgIdx[2]));
  EXPECT_EQ(engine.checkOutsideMaxDiffIdx(300, &out), 0);
  engine.mMaxDiffAvgIdx[0] = engine.mMaxDiffAvgIdx[1] = engine.mMaxDiffAvgIdx[2] = 0;
  platform::LogCapture log;
  EXPECT_EQ(engine.checkOutsideMaxDiffIdx(300, &out), 0);
  EXPECT_TRUE(log.Contains("[Dual][MaxDiff]all zero maxdiff idxs\n"));
}

TEST(IndexSearches, ValleysAndCriticalPoints) {
  CObjectBokeh engine;
  std::vector<int> flags(1024, -1);
  flags[300] = 1;
  flags[340] = 1;
  struct Case {
    int direction, from, lower, upper, valley, critical;
  } cases[] = {
      {1, 320, 100, 500, 300, 300},  // downward
      {0, 320, 100, 500, 340, 340},  // upward
      {1, 299, 100, 500, 100, 0},    // nothing below: the lower bound, or 0
      {1, 299, 0, 500, 0, 0},
      {0, 341, 100, 500, 100, 0},    // nothing above: still the lower bound
      {1, 600, 100, 500, -1, -1},    // outside the window
      {1, 50, 100, 500, -1, -1},
      {1, 1024, 100, 2000, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine.findNextValleyIdx(c.direction, flags.data(), c.from, c.lower, c.upper), c.valley) << c.from;
    EXPECT_EQ(engine.findNextCritcalIdx(c.direction, flags.data(), c.from, c.lower, c.upper), c.critical) << c.from;
  }
  EXPECT_EQ(engine.findNearestValleyIdx(flags.data(), 320, 100, 500), 300);  // a tie goes below
  EXPECT_EQ(engine.findNearestValleyIdx(flags.data(), 325, 100, 500), 340);
  EXPECT_EQ(engine.findNearestValleyIdx(flags.data(), 501, 100, 500), -1);
}

TEST(SmallUtilities, SumsRatiosAndComparisons) {
  CObjectBokeh engine;
  Histogram h;
  h.Flat(10, 19, 3);
  EXPECT_EQ(engine.getTotalDepths(h.data(), 10, 14), 15);
  EXPECT_EQ(engine.getTotalDepths(h.data(), 14, 10), 0);
  EXPECT_FLOAT_EQ(engine.getTotalDepthRatio(h.data(), 60, 10, 19), 0.5f);
  EXPECT_FLOAT_EQ(engine.getTotalDepthRatio(h.data(), 0, 10, 19), 0.0f);
  EXPECT_FLOAT_EQ(engine.getIdxPosRatio(150, 100, 200), 0.5f);
  EXPECT_EQ(engine.middle(7, 3, 5), 5);
  EXPECT_EQ(engine.middle(5, 5, 1), 5);
  EXPECT_TRUE(engine.checkSpecificMaxDiffIdxNearBy(105, 100, 0, 100, 0.05f));
  EXPECT_FALSE(engine.checkSpecificMaxDiffIdxNearBy(106, 100, 0, 100, 0.05f));
  engine.mMaxDiffAvgIdx[0] = 50;
  engine.mMaxDiffAvgIdx[1] = 200;
  engine.mMaxDiffAvgIdx[2] = 80;
  EXPECT_EQ(engine.checkAnyMaxDiffIdxPassed(199, 0, 0), 1);
  EXPECT_EQ(engine.checkAnyMaxDiffIdxPassed(201, 0, 0), 0);
  EXPECT_TRUE(engine.checkAnyMaxDiffIdxNearBy(85, 0, 100, 0.05f));
}

}  // namespace
