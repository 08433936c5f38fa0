// The matting's exported step operations with a caller's numbers at their
// ends: ints at INT_MIN and INT_MAX, floats not a number or past int, sides
// other than 0 and 1. Nothing leaves int or reads or writes past a table
// (UBSan and ASan halt otherwise); the answers are the ones the operations
// give for the nearest numbers they take.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using matting_test::FaceList;
using matting_test::FaceRows;
using matting_test::TuningGuard;

constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
constexpr int kWidth = matting_test::kStillWidth, kHeight = matting_test::kStillHeight;

class CallerNumbers : public ::testing::Test {
 protected:
  TuningGuard guard_;
  FaceList faces_{FaceRows{240, 230, 290, 330, 70}};
  MattingOA oa_{kWidth, kHeight, &faces_.meta};
};

TEST_F(CallerNumbers, EllipseFormulas) {
  for (int v : {kMax, kMin}) {
    SCOPED_TRACE(v);
    // Past the ellipse's end: its end.
    EXPECT_EQ(oa_.getY_Ellipse(v, 10, 20), 0);
    EXPECT_EQ(oa_.getX_Ellipse(v, 10, 20, 100, 0), 100);
    EXPECT_EQ(oa_.getX_Ellipse(v, 10, 20, 0), 0);
    // An axis at the end of int: the point on it, held to int.
    EXPECT_EQ(oa_.getY_Ellipse(0, 10, v), v);
    EXPECT_EQ(oa_.getX_Ellipse(0, v, 20, 0, 0), v);
    oa_.getY_Ellipse(v, v, v);
    oa_.getX_Ellipse(v, v, v, v, v);
    oa_.getX_Ellipse(v, v, v, v);
  }
  // An ellipse of any height walks only the image's rows (an axis of 2^31
  // rows would take seconds): rows 0 to 639 have ends 0, and the mean
  // distance of a 0-wide ellipse at x 100 is 2 x 100 x 640 / b.
  EXPECT_FLOAT_EQ(oa_.calAve2EllipXDif(kHeight - 1, 100, 0, 1280), 2 * 100 * 640 / 1280);
  EXPECT_FLOAT_EQ(oa_.calAve2EllipXDif(kMax, 100, 0, kMax), 0.f);
  EXPECT_FLOAT_EQ(oa_.calAve2EllipXDif(kMin, kMax, kMax, kMax), 0.f);
}

TEST_F(CallerNumbers, OutlineSteps) {
  for (int v : {kMax, kMin}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(oa_.getHistAveVelocity(v, 0, v, v, v), 0.f);
    EXPECT_EQ(oa_.getHistAveVelocity(2, 0, 1, 20, v), 0.f);
    EXPECT_EQ(oa_.FindBestStartY(v, 0, v), v);
    EXPECT_EQ(oa_.FindBestStartY(300, 0, v), 300) << "the first row qualifies on a straight outline";
    oa_.getSmoothN(v, 0, v, 3, v, 0.5f);
    oa_.isSmoothCurve(v, v, 0, 3);
    EXPECT_EQ(oa_.getTheta(v, v), 135) << "(0 - v) / (v - 0) = -1 from the ray centre (0, 0)";
  }
  EXPECT_EQ(oa_.getSmoothN(100, 0, 1, 3, 5, std::nanf("")), 0) << "a limit that is not a number: no row";
  EXPECT_EQ(oa_.getSmoothN(100, 0, 1, 3, 5, 1e30f), 3);
  std::vector<int> values(kHeight, kMax);
  oa_.TestSmoothCurve(values.data(), 0, 1, 1, 1, 1000);
  oa_.TestSmoothCurve(values.data(), kMax, kMax, kMax, 1, 3);
}

TEST_F(CallerNumbers, SidesOtherThanTheTwoOutlinesChangeNothing) {
  for (int side : {2, -1, kMax}) {
    SCOPED_TRACE(side);
    EXPECT_EQ(oa_.getNextSmoothPoint(300, 1, side, 20, 0.5f, 0.9f, 0.f, 0), 0);
    EXPECT_EQ(oa_.getSomeSmoothPoint(300, side, 1), 0);
    EXPECT_EQ(oa_.mark(side, 300), 0);
    EXPECT_EQ(oa_.prior(side, 300), 0);
    EXPECT_EQ(oa_.getHistAveVelocity(2, side, 1, 20, 300), 0.f);
  }
  // Directions other than one row and rows outside the image: nothing.
  EXPECT_EQ(oa_.getNextSmoothPoint(300, 5, 0, 20, 0.5f, 0.9f, 0.f, 0), 0);
  EXPECT_EQ(oa_.getNextSmoothPoint(kMax, 1, 0, 20, 0.5f, 0.9f, 0.f, 0), 0);
  EXPECT_EQ(oa_.getNextSmoothPoint(300, 1, 0, kMax, 0.5f, 0.9f, 0.f, 0), 0);
  EXPECT_EQ(oa_.getSomeSmoothPoint(kMin, 0, 1), 0);
}

TEST_F(CallerNumbers, RowWalksGoOnePixelAtATime) {
  std::vector<unsigned char> mask(kWidth * kHeight, 255), alpha(kWidth * kHeight, 0);
  std::vector<int> ends(kHeight, -7);
  for (int step : {kMax, kMin, 2, 0}) {
    oa_.FillHoll(mask.data(), alpha.data(), 200, 300, 240, step, ends.data(), false);
    EXPECT_EQ(ends[300], -7) << step;
  }
  // A row of foreground walked right from 240 reaches column 479 with a
  // segment of 240 pixels: 479 - 240.
  oa_.FillHoll(mask.data(), alpha.data(), 200, 300, 240, 1, ends.data(), false);
  EXPECT_EQ(ends[300], 239);
}

TEST_F(CallerNumbers, AnEllipseTopAtTheEndsOfInt) {
  std::vector<unsigned char> mask(kWidth * kHeight, 255), alpha(kWidth * kHeight, 200);
  for (int v : {kMax, kMin}) {
    SCOPED_TRACE(v);
    oa_.removeOutOfEllipsTop(mask.data(), alpha.data(), v, v, v, v);
    oa_.removeOutOfEllipsTop(mask.data(), alpha.data(), 240, v, 100, 50);
    oa_.removeOutOfEllipsTop(mask.data(), alpha.data(), 240, 300, v, kMax);
  }
  // The last one: an ellipse 2^31 rows tall whose top lies above the image
  // clears nothing but keeps its top row.
  EXPECT_EQ(oa_.firstRow(), 300 - kMax);
}

TEST_F(CallerNumbers, SamplePointsAndRays) {
  int fx = 0, fy = 0, bx = 0, by = 0;
  oa_.setEllipse(240, 200, 100, 120, 5);
  EXPECT_EQ(oa_.getBFTopRadius(240, 200, 50.f, 60.f, std::nanf(""), 3.f, fx, fy, bx, by), 1);
  for (float v : {1e30f, -1e30f}) {
    EXPECT_EQ(oa_.getBFTopRadius(240, 200, 50.f, v, v, v, fx, fy, bx, by), v > 0 ? 0 : 1);
    EXPECT_EQ(oa_.getBFTopRadius(kMax, kMin, v, v, v, v, fx, fy, bx, by), v > 0 ? 0 : 1);
  }
  for (float v : {std::nanf(""), 1e30f, -1e30f}) {
    int x1 = 1, y1 = 2, x2 = 3, y2 = 4;
    oa_.getInterPointDis(x1, y1, x2, y2, v, v, 100, 100);
    EXPECT_TRUE(x1 >= 0 && x1 < kWidth && y1 >= 0 && y1 < kHeight) << v << ": " << x1 << "," << y1;
    EXPECT_TRUE(x2 >= 0 && x2 < kWidth && y2 >= 0 && y2 < kHeight) << v << ": " << x2 << "," << y2;
  }
}

}  // namespace
