// Scene classification: straight profiles, progressive scenes, the small
// face, and flat depth maps.
#include <gtest/gtest.h>

#include "SceneClassify.h"
#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"

namespace {

using depthfixtures::RawDepth;

// Each call gives a start column and row, a length, and a direction: 0 runs along x, 1 down y. The
// horizontal profiles cover columns 80 to 560 of row 180. A result of 1 means a steady slope in
// either sense; 0 covers flat, bent, too steep and refused alike.
TEST(CrossSection, StraightSlopesOnly) {
  CObjectBokeh engine;
  RawDepth steep = depthfixtures::SlopeAlongX(depthfixtures::k360, 100, 900);
  // The depth rises by only 40 levels over 640 columns, about 30 of them inside the profile, and
  // that is enough to count as a slope.
  RawDepth gentle = depthfixtures::SlopeAlongX(depthfixtures::k360, 300, 340);
  RawDepth falling = depthfixtures::SlopeAlongX(depthfixtures::k360, 700, 200);
  RawDepth flat(depthfixtures::k360, 400);
  // The profile from 80 to 560 is centred on 320, where the depth turns. It falls from 440 to 200
  // and climbs back, so its ends are level and a line fitted through it has no tilt.
  RawDepth vee(depthfixtures::k360, [](int x, int) { return 200 + std::abs(x - 320); });
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(gentle.data(), 640, 360, 80, 180, 480, 0, nullptr, 0, 0), 1);
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(falling.data(), 640, 360, 80, 180, 480, 0, nullptr, 0, 0), 1);
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(flat.data(), 640, 360, 80, 180, 480, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(vee.data(), 640, 360, 80, 180, 480, 0, nullptr, 0, 0), 0);
  // 100..900 across 640 columns: the variance passes 17999 over the line.
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(steep.data(), 640, 360, 80, 180, 480, 0, nullptr, 0, 0), 0);
  // Vertical lines of a horizontal slope are flat.
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(gentle.data(), 640, 360, 320, 45, 270, 1, nullptr, 0, 0), 0);
}

TEST(CrossSection, RefusedAndShortProfiles) {
  CObjectBokeh engine;
  RawDepth slope = depthfixtures::SlopeAlongX(depthfixtures::k360, 300, 340);
  platform::LogCapture log;
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(slope.data(), 640, 360, 2, 180, 100, 0, nullptr, 0, 0), 0);
  // 80 + 600 = 680 runs past the 640 columns.
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(slope.data(), 640, 360, 80, 180, 600, 0, nullptr, 0, 0), 0);
  EXPECT_TRUE(log.Contains("[Dual][Linear]Fail to pass check in AnalyzeCrossSectionDepths() 1\n"));
  // 300 + 100 = 400 runs past the 360 rows. The vertical direction has its own check and its own
  // number in the log.
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(slope.data(), 640, 360, 80, 300, 100, 1, nullptr, 0, 0), 0);
  EXPECT_TRUE(log.Contains("[Dual][Linear]Fail to pass check in AnalyzeCrossSectionDepths() 2\n"));
  // Only 0 and 1 are directions, so any other value gives 0.
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(slope.data(), 640, 360, 80, 180, 100, 2, nullptr, 0, 0), 0);
  // One cell (no slope, and no n - 1 to divide by) and two cells (too few to smooth).
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(slope.data(), 640, 360, 80, 180, 10, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(slope.data(), 640, 360, 80, 180, 20, 0, nullptr, 0, 0), 0);
  // A band on the image's top row is clipped to the image and still judged.
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(slope.data(), 640, 360, 80, 0, 480, 0, nullptr, 0, 0), 1);
  // With a hole at every sample there is no depth to judge, and the answer is 0, not a slope.
  RawDepth holes(depthfixtures::k360, depthfixtures::kHole);
  EXPECT_EQ(engine.AnalyzeCrossSectionDepths(holes.data(), 640, 360, 80, 180, 480, 0, nullptr, 0, 0), 0);
}

// A slope along x, flat from row `flatFrom` down.
RawDepth SlopeAbove(int flatFrom) {
  // The division by 16 gives steps 16 columns wide, from 300 at the left edge to 339 at the right.
  // Passing 360, the image height, leaves no flat row at all.
  return RawDepth(depthfixtures::k360, [&](int x, int y) { return y >= flatFrom ? 400 : 300 + x / 16; });
}

// Seven horizontal lines lie 45 rows apart, at 45, 90 and so on to 315. In landscape their weights
// grow by 0.1 from line to line, while in portrait each line found sloping adds 1. Vertical lines
// add nothing here because the depth does not change down a column.
TEST(ProgressiveScene, ScoresWeighLinesByOrientation) {
  CObjectBokeh engine;
  RawDepth all = SlopeAbove(360);
  engine.mLandscape = true;
  bokeh::ProgressiveScores s = bokeh::ScoreProgressiveScene(engine, all.data(), 640, 360);
  EXPECT_FLOAT_EQ(s.horizontal, 9.8f);  // 1.1 + 1.2 + ... + 1.7
  EXPECT_FLOAT_EQ(s.vertical, 0.0f);

  engine.mLandscape = false;
  RawDepth five = SlopeAbove(6 * 45 - 7);  // rows 6 and 7 (at 270 and 315) lie in the flat part
  s = bokeh::ScoreProgressiveScene(engine, five.data(), 640, 360);
  EXPECT_FLOAT_EQ(s.horizontal, 5.0f);
}

// Type 6 is the progressive scene, and the subtype depends on slope direction and orientation
// together. A slope along x counts either way up, as 2 or 3, but one along y counts only in
// portrait. Where both slopes are present in portrait, the one along y decides: 4, not 3.
TEST(ProgressiveScene, Subtypes) {
  RawDepth alongX = SlopeAbove(360);
  RawDepth alongY(depthfixtures::k360, [](int, int y) { return 300 + y / 10; });
  RawDepth both(depthfixtures::k360, [](int x, int y) { return 300 + x / 16 + y / 10; });
  struct Case {
    RawDepth* depth;
    bool landscape;
    int type;
    int subtype;
  } cases[] = {{&alongX, true, 6, 2}, {&alongX, false, 6, 3}, {&alongY, false, 6, 4},
               {&both, false, 6, 4},  {&alongY, true, 10, 0}};
  for (const Case& c : cases) {
    CObjectBokeh engine;
    engine.mLandscape = c.landscape;
    engine.mDetectedCurveType = 0;
    // Starting from 0.8 shows both outcomes: type 6 must raise the ratio to 1, and type 10 must
    // leave it as it was.
    engine.mFarStrengthRatio = 0.8f;
    engine.DetectProgressiveScene(c.depth->data(), 640, 360);
    EXPECT_EQ(engine.mDetectedBokehType, c.type);
    EXPECT_EQ(engine.mDetectedCurveType, c.subtype);
    EXPECT_FLOAT_EQ(engine.mFarStrengthRatio, c.type == 6 ? 1.0f : 0.8f);
  }
}

// An empty face list and a null one are different inputs. With no faces listed the scene is
// examined and comes out progressive, while a null list ends at type 10 even though the depth map
// is the same.
TEST(CurveType, FacesDecideWhatRuns) {
  RawDepth alongY(depthfixtures::k360, [](int, int y) { return 300 + y / 10; });
  face_rect_t smallFace{100, 100, 50, 50, 1023 - 300};  // 300 on the distance side
  // Place and depth equal the small face's and only the side grows from 50 to 80, so size alone
  // turns 6/5 into 10/0.
  face_rect_t bigFace{100, 100, 80, 80, 1023 - 300};
  face_rect_data_t one{1, &smallFace};
  face_rect_data_t big{1, &bigFace};
  face_rect_data_t none{0, nullptr};
  struct Case {
    face_rect_data_t* faces;
    int type;
    int subtype;
  } cases[] = {{&none, 6, 4}, {&one, 6, 5}, {&big, 10, 0}, {nullptr, 10, 0}};
  for (const Case& c : cases) {
    CObjectBokeh engine;
    engine.mDepthMaxIdx = 600;  // 0.25 x 600 < 300 <= 0.72 x 600
    engine.mFgRatioOfValid = 0.15f;
    engine.CheckBokehCurveType(c.faces, alongY.data(), 640, 360);
    EXPECT_EQ(engine.mDetectedBokehType, c.type);
    EXPECT_EQ(engine.mDetectedCurveType, c.subtype);
    // The share of the foreground sets the far ratio unless a type reset it.
    EXPECT_FLOAT_EQ(engine.mFarStrengthRatio, c.type == 6 ? 1.0f : 0.8f);
  }
}

// The map is flat when upper minus lower is at most a limit, and the limit is itself allowed:
// 50..70 is flat, 50..71 is not. The class reports the limit applied, even when the map fails it.
// Under an upper bin of 200 the span matters too: 20 wide gives class 30, 50 wide gives class 50.
TEST(NarrowDepth, FlatnessByUpperBin) {
  struct Case {
    int low;
    int high;
    int flat;
    int cls;
  } cases[] = {{50, 70, 1, 20},   {50, 71, 0, 20},   {110, 140, 1, 30}, {100, 140, 0, 0},
               {150, 200, 1, 50}, {180, 200, 1, 30}, {300, 360, 1, 60}, {300, 361, 0, 60},
               {600, 680, 1, 80}, {600, 681, 0, 80}};
  for (const Case& c : cases) {
    // Half the samples at each end (and holes that do not count): the 95 %
    // bounds are the two ends.
    std::vector<int> hist(1024, 0);
    hist[c.low] = 500;
    hist[c.high] = 500;
    // These 300 are passed on as the hole count, leaving 1000 valid samples. If they were counted,
    // the upper bound would land on 1023 instead of c.high.
    hist[1023] = 300;
    CObjectBokeh engine;
    int upper = -1;
    int lower = -1;
    int cls = -1;
    const bool flat = engine.CheckNarrowDepthMap(hist.data(), 1300, 300, &upper, &lower, &cls) == 1;
    EXPECT_EQ(upper, c.high);
    EXPECT_EQ(lower, c.low);
    EXPECT_EQ(flat, c.flat == 1) << c.low << ".." << c.high;
    EXPECT_EQ(cls, c.cls) << c.low << ".." << c.high;
  }
  std::vector<int> zeros(1024, 0);
  // Every sample sits in bin 0 and none is declared a hole. Such a map is logged as invalid and
  // not called flat, though its span is zero.
  zeros[0] = 1000;
  CObjectBokeh engine;
  int upper = -1;
  int lower = -1;
  int cls = -1;
  platform::LogCapture log;
  EXPECT_EQ(engine.CheckNarrowDepthMap(zeros.data(), 1000, 0, &upper, &lower, &cls), 0);
  EXPECT_TRUE(log.Contains("[Dual][Mask]FATAL: invalid depth map!\n"));
  EXPECT_EQ(upper, 0);
}

}  // namespace
