// Normal segments, the colour split along a normal, the head ellipse fit and
// the arm adjustment and the wider shoulder search, on small hand-made chains.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "boundary_scene.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace boundary_test;
using namespace landmark;

namespace {

// An object built on the generated still whose chain the tests then replace.
struct Chain {
  Chain() {
    s.Build();
    mask = s.coarse;
    ipl = AsIpl(s.frame);
    bm = std::make_unique<CBoundaryMatting>(s.width, s.height, mask.data(), &s.faces, &ipl, 0);
  }
  void Set(const std::vector<cv::Point>& pts) {
    bm->m_control_points.assign(pts.size(), ControlPoint_t());
    for (size_t i = 0; i < pts.size(); ++i) {
      bm->m_control_points[i].x = pts[i].x;
      bm->m_control_points[i].y = pts[i].y;
    }
  }
  ControlPoint_t& operator[](size_t i) { return bm->m_control_points[i]; }
  Scene s;
  std::vector<unsigned char> mask;
  IplImage ipl;
  std::unique_ptr<CBoundaryMatting> bm;
};

TEST(SegParameters, TangentDecidesTheNormal) {
  Chain c;
  c.bm->m_side_line_y = 0;  // every point below the side line: half length 70 * 640 / 1440
  // Neighbours of point 1 on one column (vertical tangent), of point 4 on one
  // row (horizontal tangent).
  c.Set({{100, 300}, {105, 310}, {100, 320}, {200, 200}, {210, 205}, {220, 200}, {300, 300}});
  c.bm->get_SegParameters();
  EXPECT_NEAR(std::fabs(c[1].angle), 90.f, 0.01f);
  EXPECT_LT(std::fabs(c[1].slope), 0.001f) << "horizontal normal";
  EXPECT_EQ(c[4].slope, 9999.f);
  EXPECT_EQ(c[4].angle, 0.f);
  EXPECT_EQ(c[4].intercept, 0.f);
  const int g = static_cast<int>(640 * 70 / 1440.0);  // 31.1
  EXPECT_EQ(c[4].ys, 205 - g - 1);
  EXPECT_EQ(c[4].ye, 205 + g);
  EXPECT_EQ(c[4].xs, 209);
  EXPECT_EQ(c[4].xe, 211);
  // Chain ends get a horizontal normal.
  EXPECT_EQ(c[0].slope, 0.f);
  EXPECT_EQ(c[0].angle, 90.f);
  EXPECT_EQ(c[6].angle, 90.f);
  // The start is the end with the smaller x; both relative to the face centre.
  for (int i = 0; i < 7; ++i) {
    EXPECT_LE(c[i].xs, c[i].xe);
    EXPECT_EQ(c[i].xs_rel, c[i].xs - c.bm->m_face_cx);
    EXPECT_EQ(c[i].ye_rel, c[i].ye - c.bm->m_face_cy);
  }
}

TEST(SegParameters, NormalsAtTheBorderAreClampedBeforeTheMargin) {
  Chain c;
  c.bm->m_side_line_y = 0;
  c.Set({{2, 300}, {1, 310}, {2, 320}, {477, 300}, {478, 310}, {477, 320}});
  c.bm->get_SegParameters();
  EXPECT_EQ(c[1].xs, 0);
  EXPECT_EQ(c[4].xe, 479);
  // Coincident neighbours make the normal vertical.
  c.Set({{50, 50}, {60, 60}, {50, 50}});
  c.bm->get_SegParameters();
  EXPECT_EQ(c[1].slope, 9999.f);
}

TEST(SegParameters, HeadNormalsTakeTheFaceWidth) {
  Chain c;
  c.bm->m_side_line_y = 1000;  // every point above the side line
  c.Set({{100, 100}, {150, 100}, {200, 100}, {250, 150}});
  c.bm->get_SegParameters();
  // Face width 170: half length int(150 * 170 / 400) = 63 along a vertical normal.
  EXPECT_EQ(c[1].ys, 100 - 63);
  EXPECT_EQ(c[1].ye, 100 + 63);
}

// Samples along one normal: outside the mask, `dark` of the hair colour
// followed by background.
void FillSamples(ControlPoint_t& cp, int n, int dark, int insideUpTo = -1) {
  cp.samples.assign(n, SamplePoint_t());
  for (int k = 0; k < n; ++k) {
    cp.samples[k].x = k;
    cp.samples[k].y = k <= insideUpTo ? 1 : 0;
    const int v = k < dark ? 40 : 200;
    cp.samples[k].c0 = cp.samples[k].c1 = cp.samples[k].c2 = v;
  }
}

TEST(OtsuSplit, SeparatesTwoColoursAtTheLastSampleOfTheFirst) {
  Chain c;
  c.Set({{10, 10}});
  std::vector<unsigned char> mask(static_cast<size_t>(c.s.width) * c.s.height, 0);
  for (int x = 0; x < 50; ++x) mask[c.s.width + x] = 255;  // row 1 is inside
  int result = 0;
  // 20 dark then 30 light samples: splitting at 19 leaves one dark sample
  // among 31 on the far side, at 20 one light among 21 on the near side.
  FillSamples(c[0], 50, 20);
  c.bm->OtsuClassification(0, mask.data(), 0, 49, &result);
  EXPECT_EQ(result, 19);
  // Samples inside the mask take no part: the first ten are inside.
  FillSamples(c[0], 50, 20, 9);
  c.bm->OtsuClassification(0, mask.data(), 0, 49, &result);
  EXPECT_EQ(result, 19);
  // Of equal splits (one colour throughout) the first of the range wins.
  FillSamples(c[0], 50, 0);
  c.bm->OtsuClassification(0, mask.data(), 25, 40, &result);
  EXPECT_EQ(result, 25);
  // No split: an empty range, or every sample inside.
  c.bm->OtsuClassification(0, mask.data(), 30, 29, &result);
  EXPECT_EQ(result, -1);
  FillSamples(c[0], 50, 20, 49);
  c.bm->OtsuClassification(0, mask.data(), 0, 49, &result);
  EXPECT_EQ(result, -1);
  // A range past the samples is cut to them.
  FillSamples(c[0], 50, 20);
  c.bm->OtsuClassification(0, mask.data(), -5, 80, &result);
  EXPECT_EQ(result, 19);
}

TEST(HeadEllipse, FitsTheSplitPointsOfACircle) {
  Chain c;
  CBoundaryMatting& bm = *c.bm;
  bm.m_side_line_y = 400;
  // Class samples on the ellipse (240, 230) with semi-axes 80 x 110.
  std::vector<cv::Point> pts;
  for (int a = 200; a <= 340; a += 10) {
    const double r = a * CV_PI / 180;
    pts.push_back({240 + static_cast<int>(std::lround(80 * std::cos(r))), 230 + static_cast<int>(std::lround(110 * std::sin(r)))});
  }
  c.Set(pts);
  for (size_t i = 0; i < pts.size(); ++i) {
    c[i].samples.assign(1, SamplePoint_t());
    c[i].samples[0].x = pts[i].x;
    c[i].samples[0].y = pts[i].y;
    c[i].class_index = 0;
  }
  bm.m_ellipse_cx = 245;
  bm.m_ellipse_cy = 225;
  bm.m_head_top_y = 120;
  bm.filter_ellipse();
  EXPECT_EQ(bm.m_ellipse_cx, 240);
  EXPECT_EQ(bm.m_ellipse_cy, 230);
  EXPECT_EQ(bm.m_ellipse_a, 80);
  EXPECT_EQ(bm.m_ellipse_b, 110);
  EXPECT_LT(bm.get_Otsu2Ellipse_Totalerr(240, 230, 80, 110), bm.get_Otsu2Ellipse_Totalerr(240, 230, 90, 110));
  EXPECT_EQ(bm.get_Otsu2Ellipse_Totalerr(240, 230, 0, 110), -1.f);
  // No point above the side line: every ellipse costs 0, the first grid point wins.
  bm.m_side_line_y = 0;
  bm.m_ellipse_cx = 245;
  bm.m_ellipse_cy = 225;
  bm.filter_ellipse();
  EXPECT_EQ(bm.m_ellipse_cy, 225 - 20);
  EXPECT_EQ(bm.m_ellipse_cx, 245 - 20);
  EXPECT_EQ(bm.m_ellipse_b, 225 - 20 - 120 - 50);
  EXPECT_EQ(bm.QuickMedian(nullptr, 5, 4), -1);
  const int hist[4] = {1, 1, 3, 1};
  EXPECT_EQ(bm.QuickMedian(hist, 4, 6), 2);
  EXPECT_EQ(bm.QuickMedian(hist, 0, 6), -1);
}

// A chain below the lip: a left arm of three points rising to a pivot, and
// a right arm with a pivot 11 points after its first point.
struct Arms {
  Chain c;
  int lipY, cheekL, cheekR;
  Arms() {
    lipY = c.s.face.landmarks[kLowerLip].y;
    cheekL = c.s.face.landmarks[kLeftCheek].x;
    cheekR = c.s.face.landmarks[kRightCheek].x;
  }
};

TEST(ArmAdjustment, RotatesASteepLeftArmOnlyWithAShoulderShift) {
  Arms a;
  CBoundaryMatting& bm = *a.c.bm;
  const int py = a.lipY + 100;
  // s = (py - (py + 30)) / (100 - 90) = -3: the arm turns by -50 + 71.565 degrees.
  a.c.Set({{90, py + 30}, {95, py + 15}, {100, py}, {150, py - 80}});
  for (int i = 0; i < 4; ++i) a.c[i].slope = i == 2 ? 1.f : 0.f;
  bm.m_shoulder_shift = 0;
  bm.AdjustArmShoulderMask(nullptr, nullptr, &a.c.s.faces);
  EXPECT_EQ(a.c[0].x, 90) << "no shoulder shift, no left rotation";
  a.c.Set({{90, py + 30}, {95, py + 15}, {100, py}, {150, py - 80}});
  for (int i = 0; i < 4; ++i) a.c[i].slope = i == 2 ? 1.f : 0.f;
  bm.m_shoulder_shift = 5;
  bm.AdjustArmShoulderMask(nullptr, nullptr, &a.c.s.faces);
  // (-10, 30) turned by 21.565 degrees: (-9.30 - 11.03, -3.68 + 27.90).
  EXPECT_EQ(a.c[0].x, 100 - 20);
  EXPECT_EQ(a.c[0].y, py + 24);
  EXPECT_EQ(a.c[2].x, 100) << "the pivot stays";
  EXPECT_EQ(a.c[3].x, 150);
  EXPECT_EQ(a.c[0].dx, a.c[0].x - bm.m_face_cx) << "moved points are relative to the face again";
  // A line steeper than -100 turns by exactly 40 degrees.
  a.c.Set({{100, py + 150}, {100, py + 75}, {101, py}, {150, py - 80}});
  for (int i = 0; i < 4; ++i) a.c[i].slope = i == 2 ? 1.f : 0.f;
  bm.AdjustArmShoulderMask(nullptr, nullptr, &a.c.s.faces);
  EXPECT_EQ(a.c[0].x, 101 + static_cast<int>(-1 * 0.76604486 - 150 * 0.64278716));
  EXPECT_EQ(a.c[0].y, py + static_cast<int>(-1 * 0.64278716 + 150 * 0.76604486));
  // A 45 degree line (s = -1): -50 + 45 < 0, no rotation.
  a.c.Set({{70, py + 30}, {85, py + 15}, {100, py}, {150, py - 80}});
  for (int i = 0; i < 4; ++i) a.c[i].slope = i == 2 ? 1.f : 0.f;
  bm.AdjustArmShoulderMask(nullptr, nullptr, &a.c.s.faces);
  EXPECT_EQ(a.c[0].x, 70);
  EXPECT_EQ(a.c[0].y, py + 30);
}

TEST(ArmAdjustment, RotatesASteepRightArmAboutItsPivot) {
  Arms a;
  CBoundaryMatting& bm = *a.c.bm;
  bm.m_shoulder_shift = 0;
  const int y0 = a.lipY + 20;
  std::vector<cv::Point> pts;
  for (int i = 0; i < 12; ++i) pts.push_back({a.cheekR + 5 + 3 * i, y0 + 2 * i});  // R = 0 .. pivot 11
  pts.push_back({a.cheekR + 38, y0 + 300});  // the arm falls straight down from the pivot
  a.c.Set(pts);
  for (size_t i = 0; i < pts.size(); ++i) a.c[i].slope = -1.f;
  a.c[11].slope = 0.f;  // flatter than -0.7: the pivot q
  bm.AdjustArmShoulderMask(nullptr, nullptr, &a.c.s.faces);
  // (dx, dy) = (5, 278) from the pivot, s = 55.6: 50 - 88.97 degrees.
  const double phi = (50 - std::atan(278.0 / 5) * 180 / 3.14159) * 3.14159 / 180;
  EXPECT_EQ(a.c[12].x, pts[11].x + static_cast<int>(5 * std::cos(phi) - 278 * std::sin(phi)));
  EXPECT_EQ(a.c[12].y, pts[11].y + static_cast<int>(5 * std::sin(phi) + 278 * std::cos(phi)));
  EXPECT_GT(a.c[12].x, pts[12].x) << "the arm opens outwards";
  for (int i = 0; i <= 11; ++i) EXPECT_EQ(a.c[i].x, pts[i].x) << i;
}

TEST(ArmAdjustment, PointsAboveTheLipAndAnEmptyChainStay) {
  Arms a;
  a.c.bm->m_shoulder_shift = 5;
  const int y = a.lipY - 10;
  a.c.Set({{10, y + 9}, {20, y}, {30, y - 30}});
  for (int i = 0; i < 3; ++i) a.c[i].slope = 2.f;
  a.c.bm->AdjustArmShoulderMask(nullptr, nullptr, &a.c.s.faces);
  EXPECT_EQ(a.c[0].x, 10);
  EXPECT_EQ(a.c[0].y, y + 9);
  a.c.Set({});
  EXPECT_EQ(a.c.bm->AdjustArmShoulderMask(nullptr, nullptr, &a.c.s.faces), 1);
}

// The wider shoulder search on a hand-made figure: the body fills columns
// 150 .. 330 below row 420 of a grey background, and the chain runs up the
// left arm 20 pixels inside the body (x 170), along row 420 over the head,
// and down the right arm 20 pixels inside (x 310), three rows a point. Each
// arm point's normal is horizontal and 60 pixels long; the gradient
// magnitude is 255 on the two body edges only.
struct Shoulders {
  static constexpr int kChin = 400, kArm = 30, kHead = 30, kLeftEdge = 150, kRightEdge = 330;
  Chain c;
  cv::Mat colour;
  IplImage ipl;
  std::vector<float> magnitude;
  Shoulders(const cv::Scalar& body, bool edges = true)
      : colour(c.s.height, c.s.width, CV_8UC3, cv::Scalar(200, 200, 200)),
        magnitude(static_cast<size_t>(c.s.width) * c.s.height, 0.f) {
    cv::rectangle(colour, cv::Point(kLeftEdge, 421), cv::Point(kRightEdge, c.s.height - 1), body, cv::FILLED);
    ipl = AsIpl(colour);
    for (int y = 421; edges && y < c.s.height; ++y) {
      magnitude[static_cast<size_t>(y) * c.s.width + kLeftEdge] = 255.f;
      magnitude[static_cast<size_t>(y) * c.s.width + kRightEdge] = 255.f;
    }
    CBoundaryMatting& bm = *c.bm;
    bm.m_chin_y = kChin;
    bm.m_human_half_x = 240;
    std::vector<cv::Point> pts;
    for (int i = 0; i < kArm; ++i) pts.push_back({170, kChin + 20 + 3 * (kArm - i)});
    for (int i = 0; i < kHead; ++i) pts.push_back({kLeftEdge + 6 * i, kChin + 20});
    for (int i = 0; i < kArm; ++i) pts.push_back({310, kChin + 23 + 3 * i});
    c.Set(pts);
    for (size_t i = 0; i < pts.size(); ++i) {
      ControlPoint_t& cp = c[i];
      cp.bx = cp.x;
      cp.by = cp.y;
      cp.xs = cp.x - 30;
      cp.xe = cp.x + 30;
      cp.ys = cp.ye = cp.y;
    }
  }
  int Run() { return c.bm->ShoulderEnhancement(&ipl, magnitude.data(), &c.s.faces); }
};

TEST(ShoulderSearch, MovesArmPointsOntoAStrongEdgeWithBackgroundOutside) {
  // Body colour, whether the edges have gradient, and where the arm points end.
  struct Case {
    const char* what;
    cv::Scalar body;
    bool edges;
    int left, right;
  };
  const Case cases[] = {
      {"a coat far from the background", cv::Scalar(150, 60, 40), true, Shoulders::kLeftEdge, Shoulders::kRightEdge},
      // Colour norms 346.4 and 329.1 differ by less than 30.
      {"a coat close to the background", cv::Scalar(190, 190, 190), true, 170, 310},
      {"no gradient", cv::Scalar(150, 60, 40), false, 170, 310},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Shoulders f(k.body, k.edges);
    EXPECT_EQ(f.Run(), 1);
    for (int i = 0; i < Shoulders::kArm; ++i) {
      EXPECT_EQ(f.c[i].bx, k.left) << i;
      EXPECT_EQ(f.c[i].by, f.c[i].y) << i;
      const int r = Shoulders::kArm + Shoulders::kHead + i;
      EXPECT_EQ(f.c[r].bx, k.right) << r;
      EXPECT_EQ(f.c[r].by, f.c[r].y) << r;
    }
    // Arm normals are widened by 1.15 times their half extent (30) at each
    // end (140 - 34.5 and 200 + 34.5, cut to whole pixels); the head's stay.
    EXPECT_EQ(f.c[0].xs, 105);
    EXPECT_EQ(f.c[0].xe, 234);
    EXPECT_EQ(f.c[0].slope, 0.f);
    EXPECT_EQ(f.c[Shoulders::kArm].xs, Shoulders::kLeftEdge - 30);
  }
}

TEST(ShoulderSearch, PullsAJumpNearTheChinOntoTheLineOfItsNeighbours) {
  Shoulders f(cv::Scalar(150, 60, 40));
  // Two head points thrown 46 pixels to the right of the row's spacing.
  const int a = Shoulders::kArm + 10;
  f.c[a].bx += 46;
  f.c[a + 1].bx += 46;
  EXPECT_EQ(f.Run(), 1);
  EXPECT_EQ(f.c[a].bx, Shoulders::kLeftEdge + 6 * 10);
  EXPECT_EQ(f.c[a + 1].bx, Shoulders::kLeftEdge + 6 * 11);
  EXPECT_EQ(f.c[a].by, Shoulders::kChin + 20);
}

TEST(ShoulderSearch, NeedsBothArmsAndAColourImageOfTheFrame) {
  {
    Shoulders f(cv::Scalar(150, 60, 40));
    // 24 arm points on the left are not enough.
    f.c.bm->m_control_points.erase(f.c.bm->m_control_points.begin(),
                                   f.c.bm->m_control_points.begin() + (Shoulders::kArm - 24));
    EXPECT_EQ(f.Run(), 0);
    EXPECT_EQ(f.c[0].bx, 170);
    EXPECT_EQ(f.c[0].xs, 140);
  }
  Shoulders f(cv::Scalar(150, 60, 40));
  cv::Mat small(f.c.s.height / 2, f.c.s.width, CV_8UC3, cv::Scalar(0, 0, 0));
  IplImage smallIpl = AsIpl(small);
  cv::Mat grey(f.c.s.height, f.c.s.width, CV_8UC1, cv::Scalar(0));
  IplImage greyIpl = AsIpl(grey);
  EXPECT_EQ(f.c.bm->ShoulderEnhancement(&smallIpl, f.magnitude.data(), &f.c.s.faces), 0);
  EXPECT_EQ(f.c.bm->ShoulderEnhancement(&greyIpl, f.magnitude.data(), &f.c.s.faces), 0);
  EXPECT_EQ(f.c.bm->ShoulderEnhancement(&f.ipl, nullptr, &f.c.s.faces), 0);
  EXPECT_EQ(f.c.bm->ShoulderEnhancement(nullptr, f.magnitude.data(), &f.c.s.faces), 0);
  EXPECT_EQ(f.c[0].bx, 170);
}

}  // namespace
