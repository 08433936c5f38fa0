// The foreground choice rules on hand-made histograms (window 0..500).
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"

namespace {

constexpr int kMin = 0;
constexpr int kMax = 500;

// 10000 valid depths: `nearBin` holds 1000, 300 holds 2000, `farBin` 7000.
struct RuleFixture {
  CObjectBokeh engine;
  std::vector<int> hist = std::vector<int>(1024, 0);
  std::vector<int> peaks = std::vector<int>(1024, -1);
  std::vector<int> valleys = std::vector<int>(1024, -1);
  int fgIdx = -1;
  int fgSize = -1;

  RuleFixture(std::initializer_list<int> valleyBins, int md1, int md2, int md3, int farBin = 100) {
    hist[470] = 1000;
    hist[300] = 2000;
    hist[farBin] = 7000;
    for (int v : valleyBins) valleys[v] = 1;
    engine.mValidDepths = 10000;
    engine.mMaxDiffAvgIdx[0] = md1;
    engine.mMaxDiffAvgIdx[1] = md2;
    engine.mMaxDiffAvgIdx[2] = md3;
  }

  using Rule = int (CObjectBokeh::*)(int&, int&, int*, int*, int*, int, int, int, int, float, float);
  int Run(Rule rule, float lower, float upper) {
    return (engine.*rule)(fgIdx, fgSize, hist.data(), peaks.data(), valleys.data(), 0, 0, kMax, kMin, lower, upper);
  }
};

TEST(ForegroundRules, FirstPriorityNeedsALongJumpNearAMaxDiff) {
  {
    RuleFixture f({450, 250}, 250, 100, 30);
    EXPECT_EQ(f.Run(&CObjectBokeh::find1stPriorityFG, 0.05f, 0.7f), 3);
    EXPECT_EQ(f.fgIdx, 250);
    EXPECT_EQ(f.fgSize, 3000);
  }
  {
    // Steps of 70 bins never jump: the walk ends inside the bounds and still fails.
    RuleFixture f({450, 380, 310, 240, 170}, 50, 50, 50);
    EXPECT_EQ(f.Run(&CObjectBokeh::find1stPriorityFG, 0.05f, 0.7f), 1);
    EXPECT_EQ(f.fgIdx, 170);
  }
  {
    // A long jump to the 1st max diff 90 % of the window down fails the final check.
    RuleFixture f({450, 50}, 50, 10, 5, 20);
    platform::LogCapture log;
    EXPECT_EQ(f.Run(&CObjectBokeh::find1stPriorityFG, 0.05f, 0.7f), 1);
    EXPECT_TRUE(log.Contains("[Dual][Mask]Not pass final check of 1st-priority mask:(0/50/500)"));
  }
  {
    // A long jump near the 2nd max diff.
    RuleFixture f({450, 250}, 100, 252, 30);
    EXPECT_EQ(f.Run(&CObjectBokeh::find1stPriorityFG, 0.05f, 0.7f), 5);
  }
}

TEST(ForegroundRules, WalkWithoutValleysStaysOnTheMinIndex) {
  RuleFixture f({}, 300, 200, 400);
  EXPECT_EQ(f.Run(&CObjectBokeh::find1stMaxDiffFG, 0.0f, 1.0f), 1);
  EXPECT_EQ(f.fgIdx, kMin);
  EXPECT_EQ(f.fgSize, 10000);
  RuleFixture g({}, 300, 200, 400);
  EXPECT_EQ(g.Run(&CObjectBokeh::findLongJumpFG, 0.005f, 0.65f), 1);  // ends by the share bound
  EXPECT_EQ(g.fgIdx, kMax);
  EXPECT_EQ(g.fgSize, 0);
}

TEST(ForegroundRules, FirstMaxDiffTakesTheValleyAtIt) {
  RuleFixture f({450, 260, 200}, 258, 100, 400);
  EXPECT_EQ(f.Run(&CObjectBokeh::find1stMaxDiffFG, 0.05f, 0.55f), 7);
  EXPECT_EQ(f.fgIdx, 260);
}

TEST(ForegroundRules, BigNearWithEqualMaxDiffsTakesTheLowCases) {
  // All three at 250: md1 counts as the smallest, so the valley above it is
  // taken (the middle case would take 250 itself).
  RuleFixture f({450}, 250, 250, 250);
  EXPECT_EQ(f.Run(&CObjectBokeh::findBigNearFG, 0.05f, 0.55f), 7);
  EXPECT_EQ(f.fgIdx, 450);
  EXPECT_EQ(f.fgSize, 1000);
  // md1 the largest: the rule fails and leaves the foreground alone.
  RuleFixture g({450}, 400, 250, 100);
  g.fgIdx = 123;
  EXPECT_EQ(g.Run(&CObjectBokeh::findBigNearFG, 0.05f, 0.55f), 1);
  EXPECT_EQ(g.fgIdx, 123);
  // md1 the median, in the middle of a wide window: md1 itself.
  RuleFixture h({450}, 250, 100, 420);
  EXPECT_EQ(h.Run(&CObjectBokeh::findBigNearFG, 0.05f, 0.55f), 7);
  EXPECT_EQ(h.fgIdx, 250);
  EXPECT_EQ(h.valleys[250], 1);
}

TEST(ForegroundRules, NearestAndLongJump) {
  // Only the long jump succeeds: the foreground is cleared.
  RuleFixture f({450, 200}, 50, 50, 50);
  EXPECT_EQ(f.Run(&CObjectBokeh::findLongJumpFG, 0.005f, 0.55f), 6);
  EXPECT_EQ(f.fgIdx, 200);
  EXPECT_EQ(f.Run(&CObjectBokeh::findNearestAndLongJumpFG, 0.005f, 0.55f), 1);
  EXPECT_EQ(f.fgIdx, 0);
  EXPECT_EQ(f.fgSize, 0);

  // Both succeed (long jump to 320, nearest valley 200): the boundary bin
  // with fewer samples wins, the long jump on a tie.
  for (int atJump : {0, 10}) {
    RuleFixture g({450, 320, 200}, 205, 100, 150);
    g.hist[320] = atJump;
    platform::LogCapture log;
    EXPECT_EQ(g.Run(&CObjectBokeh::findNearestAndLongJumpFG, 0.005f, 0.55f), atJump == 0 ? 6 : 9);
    EXPECT_EQ(g.fgIdx, atJump == 0 ? 320 : 200);
    EXPECT_TRUE(log.Contains(atJump == 0 ? "Longjump is chosen!" : "Nearest is chosen!"));
  }
}

TEST(ForegroundRules, LowestPriorityAlwaysSucceeds) {
  RuleFixture f({}, 120, 300, 40);
  EXPECT_EQ(f.Run(&CObjectBokeh::findLowestPrioirtyFG, 0.05f, 0.85f), 9);
  EXPECT_EQ(f.fgIdx, 300);
  EXPECT_EQ(f.fgSize, 3000);
  EXPECT_EQ(f.valleys[300], 1);
}

TEST(ForegroundRules, MacroWalkStopsAtTheBounds) {
  RuleFixture f({450, 200}, 50, 50, 50);
  EXPECT_EQ(f.Run(&CObjectBokeh::findMacroModeFG, 0.2f, 0.4f), 2);
  EXPECT_EQ(f.fgIdx, 200);  // 30 % lies within 20 % .. 40 %
  RuleFixture g({450, 200}, 50, 50, 50);
  EXPECT_EQ(g.Run(&CObjectBokeh::findMacroModeFG, 0.5f, 0.6f), 2);
  EXPECT_EQ(g.fgIdx, 200);  // 10 %, 30 % below the bounds are taken; 100 % > 70 % is not
  RuleFixture h({450, 200}, 50, 50, 50);
  platform::LogCapture log;
  EXPECT_EQ(h.Run(&CObjectBokeh::findMacroModeFG, 0.2f, 0.25f), 2);
  EXPECT_EQ(h.fgIdx, 450);  // 10 % is taken; 30 % is over the upper bound of 25 % (not over 70 %)
  EXPECT_TRUE(log.Contains("[Dual][Mask]macro mode. Larger than upper bound, stop!"));
}

// A fixture histogram made of the given bins only.
void SetBins(RuleFixture& f, std::initializer_list<std::pair<int, int>> bins) {
  std::fill(f.hist.begin(), f.hist.end(), 0);
  for (const auto& [bin, count] : bins) f.hist[bin] = count;
}

// The middle rule takes the valley above the middle max diff when the shares
// above the three max diffs have one of its two shapes.
TEST(ForegroundRules, MiddleMaxDiffTakesTheValleyAboveIt) {
  {
    // Shape 1: 60 % above the low max diff, 10 % above the high one.
    RuleFixture f({450, 260, 120}, 100, 250, 400);
    SetBins(f, {{470, 1000}, {300, 2000}, {200, 3000}, {50, 4000}});
    platform::LogCapture log;
    EXPECT_EQ(f.Run(&CObjectBokeh::findMiddleMaxDiffFG, 0.2f, 0.6f), 10);
    EXPECT_EQ(f.fgIdx, 260);
    EXPECT_EQ(f.fgSize, 3000);
    EXPECT_TRUE(log.Contains("+Middle.1) Extend to the middle MaxDiffIdx directly! (idx,size)=(260/30.0%)"));
  }
  {
    // Shape 2: 40 % above the low one, the middle one past half the window.
    RuleFixture f({450, 320, 120}, 100, 300, 400);
    SetBins(f, {{470, 1000}, {350, 2000}, {200, 1000}, {50, 6000}});
    platform::LogCapture log;
    EXPECT_EQ(f.Run(&CObjectBokeh::findMiddleMaxDiffFG, 0.2f, 0.6f), 10);
    EXPECT_EQ(f.fgIdx, 320);
    EXPECT_TRUE(log.Contains("+Middle.2)"));
  }
  {
    // The 1st max diff in the middle: not this rule's; the foreground is cleared.
    RuleFixture f({450, 260, 120}, 250, 100, 400);
    SetBins(f, {{470, 1000}, {300, 2000}, {200, 3000}, {50, 4000}});
    f.fgIdx = 77;
    EXPECT_EQ(f.Run(&CObjectBokeh::findMiddleMaxDiffFG, 0.2f, 0.6f), 1);
    EXPECT_EQ(f.fgIdx, kMax);
    EXPECT_EQ(f.fgSize, 0);
  }
  {
    // Neither shape: the high max diff at 56 % of the window, the middle at 50 %.
    RuleFixture f({450, 260, 120}, 100, 250, 280);
    SetBins(f, {{470, 1000}, {350, 2000}, {200, 1000}, {50, 6000}});
    platform::LogCapture log;
    EXPECT_EQ(f.Run(&CObjectBokeh::findMiddleMaxDiffFG, 0.2f, 0.6f), 1);
    EXPECT_TRUE(log.Contains("Middle) Not extend to the middle MaxDiffIdx directly!"));
  }
}

// After the rules, the foreground can be moved by the max diffs: a jump to
// the 1st max diff in the middle of the window (+20), or hills merged valley
// by valley until the nearest max diff outside the foreground is reached
// (+21), never past three quarters of the depths.
TEST(ForegroundRules, MaxDiffShiftJumpsOrMergesHills) {
  {
    RuleFixture f({400, 350, 290}, 100, 300, 200);
    SetBins(f, {{470, 2000}, {380, 1000}, {320, 1000}, {250, 500}, {50, 5500}});
    f.fgIdx = 450;
    f.fgSize = 2000;
    platform::LogCapture log;
    f.engine.shiftForegroundIdxByMaxDiffIdxs(f.fgIdx, f.fgSize, f.hist.data(), f.valleys.data(), 0, kMax, kMin);
    EXPECT_EQ(f.engine.mNearestMaxDiffIdx, 300);
    EXPECT_FLOAT_EQ(f.engine.mNearestMaxDiffRatio, 0.3f);
    EXPECT_EQ(f.fgIdx, 290) << "three hills merged, the last past the max diff";
    EXPECT_EQ(f.fgSize, 4000);
    EXPECT_TRUE(log.Contains("+21) Reach nearest MaxDiffIdx! Extend valley (idx,size) from (350/30.0%) to (290/40.0%)"));
  }
  {
    // The third hill would make the foreground 80 % of the depths.
    RuleFixture f({400, 350, 290}, 100, 300, 200);
    SetBins(f, {{470, 2000}, {380, 1000}, {320, 5000}, {50, 2000}});
    f.fgIdx = 450;
    f.fgSize = 2000;
    platform::LogCapture log;
    f.engine.shiftForegroundIdxByMaxDiffIdxs(f.fgIdx, f.fgSize, f.hist.data(), f.valleys.data(), 0, kMax, kMin);
    EXPECT_EQ(f.fgIdx, 350);
    EXPECT_EQ(f.fgSize, 3000);
    EXPECT_TRUE(log.Contains("fail to reach nearest MaxDiffIdx, try to extend valley (idx,size) from (350/30.0%) to (290/80.0%)"));
  }
  {
    // The 1st max diff at 40 % of the window and half of it below the boundary.
    RuleFixture f({400, 350, 290}, 200, 300, 100);
    SetBins(f, {{470, 2000}, {380, 1000}, {320, 1000}, {250, 500}, {50, 5500}});
    f.fgIdx = 450;
    f.fgSize = 2000;
    f.engine.shiftForegroundIdxByMaxDiffIdxs(f.fgIdx, f.fgSize, f.hist.data(), f.valleys.data(), 0, kMax, kMin);
    EXPECT_EQ(f.fgIdx, 200);
    EXPECT_EQ(f.fgSize, 4500);
    EXPECT_EQ(f.valleys[200], 1);
    EXPECT_EQ(f.engine.mNearestMaxDiffIdx, 0) << "a max diff lies inside the foreground now";
  }
  {
    // Macro mode changes nothing.
    RuleFixture f({400, 350, 290}, 100, 300, 200);
    f.engine.mMacroRatio = 0.3f;
    f.fgIdx = 450;
    f.fgSize = 2000;
    f.engine.shiftForegroundIdxByMaxDiffIdxs(f.fgIdx, f.fgSize, f.hist.data(), f.valleys.data(), 0, kMax, kMin);
    EXPECT_EQ(f.fgIdx, 450);
    EXPECT_EQ(f.engine.mNearestMaxDiffIdx, 0);
  }
}

TEST(ForegroundRules, LongJumpCriteria) {
  CObjectBokeh engine;
  engine.mValidDepths = 1000;
  EXPECT_EQ(engine.checkLongJumpCriteria(71, 100, 211, 500, 0), 1);  // 111 > 110 and 71 > 70
  EXPECT_EQ(engine.checkLongJumpCriteria(71, 101, 211, 500, 0), 0);
  EXPECT_EQ(engine.checkLongJumpCriteria(70, 50, 211, 500, 0), 0);
  EXPECT_EQ(engine.checkLongJumpCriteria(70, 50, 211, 500, 0, 0.05f), 1);
  EXPECT_FALSE(engine.getLongDistanceJumpFlag());
  engine.setLongDistanceJumpFlag();
  EXPECT_TRUE(engine.getLongDistanceJumpFlag());
}

// The rules in their priority order on the histogram of a generated scene:
// the first that succeeds places the foreground boundary.
struct ChainResult {
  int rule;
  int fgIdx;
  int fgSize;
};

ChainResult RunRuleChain(CObjectBokeh& engine) {
  const int minIdx = engine.mDepthMinIdx;
  const int maxIdx = engine.mDepthMaxIdx;
  std::vector<int> smooth(engine.mSmoothHist, engine.mSmoothHist + 1024);
  std::vector<int> peaks(1024, -1);
  std::vector<int> valleys(1024, -1);
  std::vector<int> diff(1024, 0);
  int nPeaks = 0;
  int nValleys = 0;
  engine.FindCriticalPeaksAndValleys(nullptr, smooth.data(), peaks.data(), valleys.data(), &nPeaks, &nValleys,
                                     diff.data(), minIdx, maxIdx);
  engine.findHistogramMaxDiffs(smooth.data(), minIdx, maxIdx);
  using Rule = int (CObjectBokeh::*)(int&, int&, int*, int*, int*, int, int, int, int, float, float);
  const struct {
    Rule rule;
    float lower;
    float upper;
  } chain[] = {{&CObjectBokeh::find1stPriorityFG, 0.05f, 0.7f},       {&CObjectBokeh::find1stMaxDiffFG, 0.05f, 0.55f},
               {&CObjectBokeh::findBigNearFG, 0.05f, 0.55f},           {&CObjectBokeh::findMiddleMaxDiffFG, 0.2f, 0.6f},
               {&CObjectBokeh::findNearestAndLongJumpFG, 0.005f, 0.55f}, {&CObjectBokeh::findLongJumpFG, 0.005f, 0.65f},
               {&CObjectBokeh::findNearestMaxDiffFG, 0.05f, 0.85f},    {&CObjectBokeh::findLowestPrioirtyFG, 0.05f, 0.85f}};
  ChainResult result{0, maxIdx, 0};
  for (const auto& step : chain) {
    result.rule = (engine.*step.rule)(result.fgIdx, result.fgSize, smooth.data(), peaks.data(), valleys.data(), nPeaks,
                                      nValleys, maxIdx, minIdx, step.lower, step.upper);
    if (result.rule != 1) break;
  }
  return result;
}

// The whole builder on depths whose histograms are made of hills, each built
// so that the chain ends at a given rule: the rule it records, where its
// foreground starts (a range read off the hills), and a mask that holds the
// samples from there to the window's near end, one band of rows.
struct HillSpec {
  int centre, halfWidth, height;
};
struct ChainCase {
  const char* name;
  std::vector<HillSpec> hills;
  int ruleId;
  int leftFrom, leftTo;  // the foreground's far boundary
};

class ForegroundChain : public testing::TestWithParam<ChainCase> {};

TEST_P(ForegroundChain, EndsAtItsRuleWithItsMask) {
  const ChainCase& c = GetParam();
  depthfixtures::Histogram hist;
  for (const HillSpec& h : c.hills) hist.Hill(h.centre, h.halfWidth, h.height);
  depthfixtures::RawDepth depth = depthfixtures::SortedByDepth(depthfixtures::k360, hist);
  CObjectBokeh engine;
  ASSERT_EQ(engine.CreateForegroundMask(depth.data(), 640, 360, nullptr, nullptr), 1);
  EXPECT_EQ(engine.mFgRuleId, c.ruleId);
  const int left = engine.m1stHillLeftIdx, right = engine.m1stHillRightIdx;
  EXPECT_GE(left, c.leftFrom);
  EXPECT_LE(left, c.leftTo);
  const cv::Mat mask = cv::cvarrToMat(engine.mObjMaskImg);
  ASSERT_EQ(mask.size(), cv::Size(640, 360));
  cv::imwrite(std::string(HANDSET_TEST_OUTPUT_DIR) + "/foreground_chain_" + c.name + ".png", mask);
  int wrong = 0, band = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const int v = depth.At(x, y);
      const bool in = v >= left && v < right;
      band += in;
      wrong += in != (mask.at<uchar>(y, x) != 0);
    }
  EXPECT_GT(band, 0);
  // The outline is drawn back from its contour: the band's last, partly
  // filled row may come out differently, nothing more.
  EXPECT_LE(wrong, 640) << "pixels off the band [" << left << ", " << right << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Hills, ForegroundChain,
    testing::Values(
        // The wide near hill alone, from the gap below it.
        ChainCase{"big_near", {{353, 8, 176}, {272, 15, 735}, {409, 40, 233}}, 2, 362, 369},
        // Nearest and long jump both found: the nearest valley wins; the two
        // near hills from where the hill at 412 runs into them.
        ChainCase{"nearest_of_two", {{412, 52, 823}, {233, 47, 277}, {486, 46, 587}, {506, 42, 176}}, 3, 440, 470},
        // The long jump alone: the near hill, across the gap from the far one.
        ChainCase{"long_jump", {{207, 45, 229}, {272, 13, 621}}, 4, 253, 259},
        // The nearest max diff: the near hill with the upper part of the middle one.
        ChainCase{"nearest_max_diff", {{142, 11, 691}, {169, 29, 910}, {709, 12, 234}}, 5, 150, 165},
        // No rule finds a foreground: the lowest-priority rule, the near hill alone.
        ChainCase{"lowest_priority", {{219, 29, 378}, {143, 18, 501}, {821, 14, 442}}, 9, 790, 807}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// On two and three planes the chain's foreground holds the near plane only.
TEST(ForegroundRules, ChainOnPlanesKeepsTheNearPlane) {
  const depthfixtures::Size size = depthfixtures::k360;
  const depthfixtures::Rect object{size.width / 3, size.height / 4, size.width / 3, size.height / 2};
  depthfixtures::RawDepth two = depthfixtures::TwoPlanes(size, 200, 600, object);
  depthfixtures::RawDepth three = depthfixtures::ThreePlanes(size, 150, 330, size.height * 3 / 4, 600, object);
  for (depthfixtures::RawDepth* depth : {&two, &three}) {
    depthfixtures::FillDisc(*depth, size.width / 2, size.height / 2, 30, 612);
    CObjectBokeh engine;
    ASSERT_EQ(engine.CreateObjMaskByRawDepthHistogram(depth->data(), size.width, size.height, nullptr, nullptr), 1);
    const ChainResult r = RunRuleChain(engine);
    EXPECT_NE(r.rule, 1);
    EXPECT_GT(r.fgIdx, depth == &two ? 200 : 330);
    EXPECT_LE(r.fgIdx, 600);
    // The near plane without its nearer disc, which lies beyond the window.
    const int nearPlane = depth->Count([](int v) { return v == 600; });
    EXPECT_NEAR(r.fgSize, nearPlane, nearPlane / 50);
  }
}

}  // namespace
