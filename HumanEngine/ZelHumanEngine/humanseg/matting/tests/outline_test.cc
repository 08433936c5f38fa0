// Outline clean-up, head ellipse, head top, outline smoothing, shoulder
// matting and the second pass, on small hand-made masks and generated heads.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using namespace matting_test;

// Suites over the standard scene.
using HeadEllipse = MattingScene;
using HeadTop = MattingScene;
using OutlineEnds = MattingScene;
using SecondAlpha = MattingScene;

rgb_point AsRgb(Bgr c) { return rgb_point{c.r, c.g, c.b}; }

// A 480 x 640 object (trimap distance 6, hole limit 6, gap limit 12) with one
// row of hand-made mask to walk.
class RowWalk : public ::testing::Test {
 protected:
  static constexpr int kW = 480, kH = 640, kRow = 200;
  void SetUp() override {
    mask_.assign(kW * kH, 0);
    alpha_.assign(kW * kH, 0);
    ends_.assign(kH, -7);
  }
  void Paint(int x0, int x1, unsigned char v) {
    for (int x = x0; x < x1; ++x) mask_[kRow * kW + x] = v;
  }
  TuningGuard guard_;
  FaceList faces_{FaceRows{240, 230, 290, 330, 70}};
  MattingOA oa_{kW, kH, &faces_.meta};
  std::vector<unsigned char> mask_, alpha_;
  std::vector<int> ends_;
};

TEST_F(RowWalk, HolesUpToTheTrimapDistanceAreFilled) {
  ASSERT_EQ(oa_.trimapDistance(), 6);
  struct Case {
    int gap;
    bool filled;
  } cases[] = {{1, true}, {6, true}, {7, false}, {11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    SetUp();
    // Person from x = 100 to 300 with a gap of c.gap pixels left of x = 250.
    Paint(100, 300, 255);
    Paint(250 - c.gap, 250, 0);
    oa_.FillHoll(mask_.data(), alpha_.data(), 200, kRow, 280, -1, ends_.data(), false);
    for (int x = 250 - c.gap; x < 250; ++x) {
      EXPECT_EQ(mask_[kRow * kW + x], c.filled ? 255 : 0);
      EXPECT_EQ(alpha_[kRow * kW + x], c.filled ? 200 : 0);
    }
    // The walk then ends 12 background pixels beyond the person: at its edge.
    EXPECT_EQ(ends_[kRow], 100);
  }
}

TEST_F(RowWalk, AGapOfTwiceTheTrimapDistanceEndsTheOutline) {
  Paint(100, 300, 255);
  Paint(238, 250, 0);  // 12 pixels
  oa_.FillHoll(mask_.data(), alpha_.data(), 200, kRow, 280, -1, ends_.data(), false);
  // Ends at x - 12 * step with x the twelfth gap pixel (238): 250.
  EXPECT_EQ(ends_[kRow], 250);
  EXPECT_EQ(mask_[kRow * kW + 240], 0);
}

TEST_F(RowWalk, WalksReachingTheImageBorder) {
  Paint(0, 300, 255);
  oa_.FillHoll(mask_.data(), alpha_.data(), 200, kRow, 280, -1, ends_.data(), false);
  EXPECT_EQ(ends_[kRow], -7) << "a left walk reaching column 0 leaves the end as it was";
  Paint(0, kW, 255);
  oa_.FillHoll(mask_.data(), alpha_.data(), 200, kRow, 280, 1, ends_.data(), false);
  // x = width - 1 with a foreground segment of 200 pixels: 479 - 200.
  EXPECT_EQ(ends_[kRow], kW - 1 - 200);
}

TEST_F(RowWalk, ManySegmentsInOneRow) {
  // Alternating 1-pixel stripes: far more segments than width / 4.
  for (int x = 0; x < kW; ++x) mask_[kRow * kW + x] = x % 2 ? 255 : 0;
  oa_.FillHoll(mask_.data(), alpha_.data(), 200, kRow, 1, 1, ends_.data(), false);
  // Every one-pixel hole is filled up to the right border.
  for (int x = 2; x < kW - 1; ++x) ASSERT_EQ(mask_[kRow * kW + x], 255) << x;
}

// The rule that ends the outline below three coinciding rows is shown on
// lone pixels in cleanup_test.cc (above a generated head the rows are never
// walked, so it cannot show there).
TEST_F(OutlineEnds, InsideTheHeadTheEndsAreTheMasksEdges) {
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  EXPECT_NEAR(oa.leftX(240), s.shape.headX - s.shape.headA, 2);
  EXPECT_NEAR(oa.rightX(240), s.shape.headX + s.shape.headA, 2);
}

TEST_F(HeadEllipse, FitsAGeneratedHead) {
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  EXPECT_LT(oa.ellipseFitError(), 10);
  // Candidates step by int(10 f) = 3 pixels around the brow centre.
  EXPECT_NEAR(oa.ellipseX(), s.shape.headX, 3);
  EXPECT_EQ(oa.ellipseY(), s.rows.eyeRow);
  EXPECT_NEAR(oa.ellipseA(), 2 * s.shape.headA, 8);
  // The head top (row 115) lies b above the eye row.
  EXPECT_NEAR(oa.ellipseB(), s.rows.eyeRow - (s.shape.headY - s.shape.headB), 8);
}

TEST_F(HeadEllipse, RemovalAboveTheEllipseClearsTheTop) {
  IsApplyRemovTopByEllips = 1;
  IsApplyRefindTopHead = 0;  // it would matte the cut rows again from their runs
  Scene s;
  // A tuft of hair sticking up from the head top.
  s.Build();
  for (int y = 90; y < 120; ++y)
    for (int x = 236; x < 244; ++x) s.mask[y * s.width + x] = 255;
  s.share = ForegroundShare(s.mask, s.width, s.height, s.ramp);
  s.frame = MixFrame(s.share, s.background, s.skin, s.hair, s.hairBelow);
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  ASSERT_LE(oa.ellipseFitError(), 50);
  const int top = oa.ellipseY() - oa.ellipseB();
  EXPECT_EQ(oa.firstRow(), top);
  for (int y = 90; y < top; ++y) EXPECT_EQ(out[y * s.width + 240], 0) << y;
}

TEST_F(HeadTop, SamplesAlongTheEllipseNormal) {
  FaceList faces(FaceRows{240, 230, 290, 330, 70});
  MattingOA oa(480, 640, &faces.meta);
  int fx, fy, bx, by;
  EXPECT_EQ(oa.getBFTopRadius(200, 150, 90, 120, 10, 20, fx, fy, bx, by), 1) << "no ellipse yet";
  oa.setEllipse(240, 230, 180, 120, 5);
  // Straight above the centre: samples on the pixel's own column.
  ASSERT_EQ(oa.getBFTopRadius(240, 100, 90, 120, 10, 20, fx, fy, bx, by), 0);
  EXPECT_EQ(fx, 240);
  EXPECT_EQ(fy, 110 + 10);
  EXPECT_EQ(bx, 240);
  EXPECT_EQ(by, 110 - 20);
  // Elsewhere: F inside and B outside the ellipse, on the ray through the pixel.
  ASSERT_EQ(oa.getBFTopRadius(180, 140, 90, 120, 10, 20, fx, fy, bx, by), 0);
  auto level = [](int x, int y) {
    const double dx = (x - 240) / 90.0, dy = (y - 230) / 120.0;
    return dx * dx + dy * dy;
  };
  EXPECT_LT(level(fx, fy), 1.0);
  EXPECT_GT(level(bx, by), 1.0);
  const double slope = (140.0 - 230) / (180.0 - 240);
  EXPECT_NEAR((fy - 230) - slope * (fx - 240), 0, 3);
  EXPECT_NEAR((by - 230) - slope * (bx - 240), 0, 3);
  EXPECT_NEAR(std::hypot(bx - fx, by - fy), 30, 3);
}

TEST_F(HeadTop, TrimapTooCloseToTheImageTopChangesNothing) {
  Scene s;
  // The head reaches the top row: the band starts above the trimap distance.
  s.shape.headY = 120;
  s.Build();
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  IsApplyRefindTopHead = 0;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  std::vector<unsigned char> before(oa.alphaMap(), oa.alphaMap() + s.width * s.height);
  ASSERT_LT(oa.getTrimapTop(), oa.trimapDistance());
  EXPECT_EQ(oa.RefindTopHead(), 1);
  EXPECT_EQ(0, std::memcmp(before.data(), oa.alphaMap(), before.size()));
}

TEST_F(HeadTop, RefinementUsesTheNormalSamples) {
  IplImage ipl = AsIpl(s.frame);
  std::vector<unsigned char> with = s.mask, without = s.mask;
  {
    MattingOA oa(s.width, s.height, &faces.meta);
    ASSERT_EQ(oa.lineMatting(with.data(), &ipl, false), s.width * s.height);
    ASSERT_LT(oa.ellipseFitError(), 99);
  }
  {
    IsApplyRefindTopHead = 0;
    MattingOA oa(s.width, s.height, &faces.meta);
    ASSERT_EQ(oa.lineMatting(without.data(), &ipl, false), s.width * s.height);
  }
  // The top rows were classified against the default hair colour (80,80,80)
  // first; against the sampled hair they come out different, and right.
  int changed = 0, wrong = 0;
  for (int y = 100; y < 140; ++y)
    for (int x = 0; x < s.width; ++x) {
      const int i = y * s.width + x;
      changed += with[i] != without[i];
      const float t = s.share.at<float>(y, x);
      if (with[i] != without[i] && (t <= 0.2f || t >= 0.8f)) {
        wrong += (with[i] >= 127) != (t >= 0.8f);
      }
    }
  EXPECT_GT(changed, 20);
  EXPECT_EQ(wrong, 0);
}

TEST(WhiteFringe, BrightPixelsBesideWhiteBackgroundAreRemoved) {
  TuningGuard guard;
  Scene s;
  s.background = {250, 250, 250};
  s.skin = {40, 50, 70};  // dark foreground, mean below 80
  s.hair = {40, 50, 70};
  s.Build();
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  IplImage ipl = AsIpl(s.frame);
  std::vector<unsigned char> out = s.mask;
  IsApplyReduceWhiteEdge = 0;
  ASSERT_EQ(oa.lineMatting(out.data(), &ipl, false), s.width * s.height);
  // Make the outline pixel of row 260 bright, then run the rule.
  const int y = 260, x = oa.outline(0, y);
  s.frame.at<cv::Vec3b>(y, x) = cv::Vec3b(200, 200, 200);
  ASSERT_TRUE(oa.SetInputs(s.mask.data(), &ipl));
  oa.ReduceWhiteEdge();
  EXPECT_EQ(oa.alphaMap()[y * s.width + x], 20);
  EXPECT_EQ(oa.alphaMap()[y * s.width + x + 1], 20);
  // An outline on the image border reads no pixel beside it.
  oa.outline(1, y) = 0;
  oa.outline(0, y + 1) = s.width - 1;
  s.frame.at<cv::Vec3b>(y, 0) = cv::Vec3b(200, 200, 200);
  ASSERT_TRUE(oa.SetInputs(s.mask.data(), &ipl));
  oa.ReduceWhiteEdge();
  // Rows with a single run have no right-side colours: that side is skipped.
  oa.row(y + 2).colors[0] = 1;
  oa.outline(1, y + 2) = 5;
  oa.ReduceWhiteEdge();
}

TEST(OutlineSmoothing, AProtrusionIsCutBackToThePrediction) {
  TuningGuard guard;
  Scene s;
  // A straight-sided body from the eye row down: head as wide as the body.
  s.shape = PersonShape{240, 200, 100, 90, 200, 140, 340};
  s.Build();
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  const int edge = oa.outline(0, 270);
  ASSERT_NEAR(edge, 140, 1);
  // Three rows stick out 8 pixels to the left.
  unsigned char* mask = reinterpret_cast<unsigned char*>(oa.maskImageData()->imageData);
  for (int y = 270; y < 273; ++y) {
    oa.outline(0, y) = edge - 8;
    for (int x = edge - 8; x < edge; ++x) {
      mask[y * s.width + x] = 255;
      oa.alphaMapData()[y * s.width + x] = 254;
    }
  }
  oa.ReducedNoiseBoundary();
  for (int y = 270; y < 273; ++y) {
    EXPECT_NEAR(oa.outline(0, y), edge, 1) << y;
    for (int x = edge - 8; x < edge - 1; ++x) {
      EXPECT_EQ(mask[y * s.width + x], 0) << x << "," << y;
      EXPECT_EQ(oa.alphaMap()[y * s.width + x], 20) << x << "," << y;
    }
  }
  EXPECT_EQ(IsCutting, oa.Tuning().IsCutting) << "the state is published back";
}

TEST(OutlineSmoothing, AStraightOutlineIsLeftAlone) {
  TuningGuard guard;
  Scene s;
  s.shape = PersonShape{240, 200, 100, 90, 200, 140, 340};
  s.Build();
  FaceList faces(s.rows);
  std::vector<unsigned char> plain = s.mask, smoothed = s.mask;
  IplImage ipl = AsIpl(s.frame);
  {
    MattingOA oa(s.width, s.height, &faces.meta);
    ASSERT_EQ(oa.lineMatting(plain.data(), &ipl, false), s.width * s.height);
  }
  platform::LogCapture logs;
  IsApplyReducedNoiseBoundary = 1;
  MattingOA oa(s.width, s.height, &faces.meta);
  ASSERT_EQ(oa.lineMatting(smoothed.data(), &ipl, false), s.width * s.height);
  EXPECT_TRUE(logs.Contains("ReducedNoiseBoundary: done iter=1, totalChangeNum=0"));
  EXPECT_FALSE(logs.Contains("done iter=2"));
  EXPECT_EQ(plain, smoothed);
}

TEST(ShoulderMatting, MattesTheRowsBelowTheChin) {
  TuningGuard guard;
  IsApplyShoulderMatting = 1;
  Scene s;
  // Sloping shoulders: a wide body below the chin.
  s.Build();
  for (int y = 330; y < s.height; ++y) {
    const int half = std::min(230, 120 + (y - 330));
    for (int x = 0; x < s.width; ++x) s.mask[y * s.width + x] = std::abs(x - 240) < half ? 255 : 0;
  }
  s.share = ForegroundShare(s.mask, s.width, s.height, s.ramp);
  s.frame = MixFrame(s.share, s.background, s.skin, s.hair, s.hairBelow);
  FaceList faces(s.rows);
  MattingOA oa(s.width, s.height, &faces.meta);
  rgb_point hair = AsRgb(s.hair);
  oa.AssigHairColor(false, &hair);
  std::vector<unsigned char> out;
  ASSERT_EQ(s.Matte(oa, &out), s.width * s.height);
  EXPECT_EQ(oa.getTheta(oa.ellipseX(), 500), 90);
  for (int theta = 89; theta <= 91; ++theta) EXPECT_FALSE(oa.direction(theta).valid) << theta;
  EXPECT_TRUE(oa.direction(45).valid);
  EXPECT_TRUE(oa.direction(135).valid);
  // The left side's scan starts at 180 degrees: its entry exists and is filled.
  EXPECT_TRUE(oa.direction(180).valid);
  int classified = 0, wrong = 0;
  for (int y = 360; y < 600; ++y)
    for (int x = 0; x < s.width; ++x) {
      const unsigned char a = out[y * s.width + x];
      const float t = s.share.at<float>(y, x);
      if (std::abs(x - 240) < 60) {
        EXPECT_EQ(a, 255) << "body interior " << x << "," << y;
      }
      if (a != 0 && a != 255) {
        ++classified;
        if (t <= 0.2f || t >= 0.8f) {
          wrong += (a >= 127) != (t >= 0.8f);
        }
      }
    }
  EXPECT_GT(classified, 500);
  EXPECT_EQ(wrong, 0);
}

TEST_F(SecondAlpha, UnsureRunsBorrowTheColoursOfSureNeighbours) {
  MattingOA oa(s.width, s.height, &faces.meta);
  IplImage ipl = AsIpl(s.frame);
  ASSERT_TRUE(oa.SetInputs(s.mask.data(), &ipl));
  oa.GetrimapImgMask();
  oa.InitialAlphaMap();
  oa.GetMaksByAlpha();
  // Row 250, run 0: make it unsure with wrong colours; its neighbours are sure.
  const int y = 250;
  MattingOA::RowRuns& row = oa.row(y);
  ASSERT_GE(row.completeCount(), 1);
  for (int d = -3; d <= 3; ++d) {
    MattingOA::RowRuns& n = oa.row(y + d);
    n.stats[0].visited = 1;
    n.stats[0].runClass = d == 0 ? 0 : 1;
    const unsigned char b[3] = {static_cast<unsigned char>(100 + d), 120, 120};
    const unsigned char f[3] = {110, 150, 210};
    std::memcpy(n.B(0), b, 3);
    std::memcpy(n.F(0), f, 3);
  }
  std::memset(row.F(0), 0, 3);
  // A run with no sure neighbour within reach stays as it was. (Runs made
  // sure by the pass count as sure neighbours for the rows below them, so no
  // run 1 anywhere may be sure.)
  MattingOA::RowRuns& lonely = oa.row(320);
  lonely.stats[1].visited = 1;
  for (int yy = 0; yy < oa.lastRow(); ++yy) oa.row(yy).stats[1].runClass = 0;
  const std::vector<unsigned char> lonelyColours(lonely.colors, lonely.colors + 13);

  oa.getCheckBorFByNeightborFB_sub2(6, 1, 3);
  // Six records from rows 249..247 and 251..253: B averages 100 + d over them.
  EXPECT_EQ(row.B(0)[0], (99 + 101 + 98 + 102 + 97 + 103) / 6);
  EXPECT_EQ(row.F(0)[0], 110);
  EXPECT_EQ(row.F(0)[2], 210);
  EXPECT_EQ(row.stats[0].neighbourCount, 6);
  EXPECT_EQ(row.stats[0].runClass, 1);
  EXPECT_EQ(lonely.stats[1].runClass, 0);
  EXPECT_TRUE(std::equal(lonelyColours.begin(), lonelyColours.end(), lonely.colors));
}

}  // namespace
