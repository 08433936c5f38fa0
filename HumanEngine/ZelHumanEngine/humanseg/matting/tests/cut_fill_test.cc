// One row of the outline smoothing cut back or filled, on both sides, and the
// smoothness counts, on a 480 x 640 still: trimap distance int(20 x 480 /
// 1440) = 6, so the cut and fill tolerances start at 3.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cmath>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using matting_test::FaceList;
using matting_test::FaceRows;
using matting_test::TuningGuard;

constexpr FaceRows kRows = matting_test::kStillRows;
constexpr int kWidth = matting_test::kStillWidth, kHeight = matting_test::kStillHeight;
constexpr int kY = 300, kX = 300;  // the row and the outline's x in it
constexpr unsigned char kMaybeBg = 20, kFilled = 200 - 1, kUntouched = 77;

class CutFill : public ::testing::Test {
 protected:
  CutFill() : oa_(kWidth, kHeight, &faces_.meta) {
    std::fill(oa_.alphaMapData(), oa_.alphaMapData() + kWidth * kHeight, kUntouched);
    std::fill(Mask(), Mask() + kWidth * kHeight, 128);
  }
  unsigned char* Mask() { return reinterpret_cast<unsigned char*>(oa_.maskImageData()->imageData); }
  // Columns of row y whose mask and alpha are (mask, alpha).
  int Count(int y, int x0, int x1, unsigned char mask, unsigned char alpha) {
    int n = 0;
    for (int x = x0; x <= x1; ++x)
      n += Mask()[y * kWidth + x] == mask && oa_.alphaMap()[y * kWidth + x] == alpha;
    return n;
  }
  int Touched() {
    int n = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) n += oa_.alphaMap()[i] != kUntouched;
    return n;
  }

  TuningGuard guard_;
  FaceList faces_{kRows};
  MattingOA oa_;
};

TEST_F(CutFill, AFreshObjectCutsOnlyPastItsStartingTolerance) {
  // Left side: the prediction 2 pixels right of the outline is within 3.
  EXPECT_EQ(oa_.CutFillEdge(kX + 2.f, kX, 0, kY), 0);
  EXPECT_EQ(oa_.CutFillEdge(kX - 2.f, kX, 1, kY), 0);
  EXPECT_EQ(Touched(), 0);
  // 4 pixels is past it: columns 300-303 are cut.
  EXPECT_EQ(oa_.CutFillEdge(kX + 4.f, kX, 0, kY), 1);
  EXPECT_EQ(oa_.outline(0, kY), kX + 4);
  EXPECT_EQ(Count(kY, kX, kX + 3, 0, kMaybeBg), 4);
  EXPECT_EQ(Touched(), 4);
}

TEST_F(CutFill, RightSideCutFillAndConcavity) {
  MattingTuning& t = oa_.Tuning();
  // A protrusion 10 to the right of the prediction 290.4 (rounded 290):
  // columns 291-300 cut.
  EXPECT_EQ(oa_.CutFillEdge(290.4f, kX, 1, kY), 1);
  EXPECT_EQ(oa_.outline(1, kY), 290);
  EXPECT_EQ(Count(kY, 291, 300, 0, kMaybeBg), 10);
  EXPECT_EQ(t.IsCutting, 1);
  EXPECT_EQ(Touched(), 10);

  // The outline falls in 10 pixels two rows below the cut: too near it.
  EXPECT_EQ(oa_.CutFillEdge(310.f, kX, 1, kY + 2), 0);
  EXPECT_EQ(t.IsfallIn, 0);
  // Three rows below: a concavity, not filled without IsFillBoundary.
  EXPECT_EQ(oa_.CutFillEdge(310.f, kX, 1, kY + 3), 0);
  EXPECT_EQ(t.IsfallIn, 1);
  EXPECT_EQ(t.IsCutting, 0);
  EXPECT_EQ(Touched(), 10);

  // Inside a concavity (fallInNum 5) a protrusion is its first edge: nothing cut.
  t.fallInNum = 5;
  EXPECT_EQ(oa_.CutFillEdge(290.f, kX, 1, kY + 4), 0);
  EXPECT_EQ(t.IsfallIn, 0);
  EXPECT_EQ(Touched(), 10);

  // With IsFillBoundary the concavity is filled: columns 300-309, 199 each,
  // and the first edge of a concavity answers the switch's value.
  t.IsFillBoundary = 1;
  EXPECT_EQ(oa_.CutFillEdge(309.6f, kX, 1, kY + 5), 1);
  EXPECT_EQ(oa_.outline(1, kY + 5), 310);
  EXPECT_EQ(Count(kY + 5, 300, 309, 255, kFilled), 10);
  EXPECT_EQ(t.IsfallIn, 1);
  EXPECT_EQ(oa_.CutFillEdge(290.f, kX, 1, kY + 6), 1);
  EXPECT_EQ(Touched(), 20);
}

TEST_F(CutFill, LeftSideFallingInNearACutIsLeftAlone) {
  platform::LogCapture logs;
  oa_.Tuning().IsDebuggetSomeSmoothPoint = 1;
  ASSERT_EQ(oa_.CutFillEdge(310.f, kX, 0, kY), 1);
  EXPECT_EQ(oa_.CutFillEdge(290.f, kX, 0, kY + 1), 0);
  EXPECT_TRUE(logs.Contains("case b: y=301, lastCut=300"));
  EXPECT_EQ(oa_.Tuning().IsfallIn, 0);
  EXPECT_EQ(Touched(), 10);
}

// A caller's prediction not a number or past int: nothing is cut for NaN,
// and a prediction far out cuts to the image's side (UBSan halts otherwise).
TEST_F(CutFill, PredictionsOutsideIntAreHeld) {
  EXPECT_EQ(oa_.CutFillEdge(std::nanf(""), kX, 0, kY), 0);
  EXPECT_EQ(oa_.CutFillEdge(std::nanf(""), kX, 1, kY), 0);
  EXPECT_EQ(Touched(), 0);
  EXPECT_EQ(oa_.CutFillEdge(1e30f, kX, 0, kY), 1);
  EXPECT_EQ(Count(kY, kX, kWidth - 1, 0, kMaybeBg), kWidth - kX);
  EXPECT_EQ(oa_.CutFillEdge(-1e30f, kX, 1, kY + 10), 1);
  EXPECT_EQ(Count(kY + 10, 0, kX, 0, kMaybeBg), kX + 1);
}

TEST_F(CutFill, SmoothnessCounts) {
  // Left outline x = 100 + y / 4 from row 200 to 260, a 12-pixel jog at row 230.
  for (int y = 200; y <= 260; ++y) oa_.outline(0, y) = 100 + y / 4;
  oa_.outline(0, 230) += 12;
  // Rows 210-219 against the rows 8 below (x differs by 2): all within 8 x 0.5.
  EXPECT_EQ(oa_.getSmoothN(210, 0, 1, 10, 8, 0.5f), 10);
  // Rows 220-229: row 222 meets the jog at 230 (|57 - 69| = 12 > 4).
  EXPECT_EQ(oa_.getSmoothN(220, 0, 1, 10, 8, 0.5f), 9);
  // Upwards from 240: row 238 meets it.
  EXPECT_EQ(oa_.getSmoothN(240, 0, -1, 10, 8, 0.5f), 9);
  platform::LogCapture logs;
  EXPECT_EQ(oa_.getSmoothN(240, 0, 0, 10, 8, 0.5f), 0);
  EXPECT_TRUE(logs.Contains("error: FindBestStartY, dy=0"));
  EXPECT_TRUE(oa_.isSmoothCurve(220, 4, 0, 2));    // 155 against 156
  EXPECT_FALSE(oa_.isSmoothCurve(226, 4, 0, 13));  // 156 against 169: 13
  EXPECT_TRUE(oa_.isSmoothCurve(226, 4, 0, 14));
}

}  // namespace
