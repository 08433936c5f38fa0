#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FaceFeatures.h"

namespace {

using namespace facedetection;

TEST(FaceFeatures, GreyConversion) {
  struct Case {
    int32_t argb;
    int grey;
  } cases[] = {
      {static_cast<int32_t>(0xFF808080), 128},  // R = G = B = 128 stays 128
      {static_cast<int32_t>(0xFFFFFFFF), 255},
      {static_cast<int32_t>(0x00000000), 0},
      {static_cast<int32_t>(0xFFFF0000), 76},   // 0.299 x 255 + 0.5 = 76.7
      {static_cast<int32_t>(0xFF00FF00), 150},  // 0.587 x 255 + 0.5 = 150.2
      {static_cast<int32_t>(0x120000FF), 29},   // alpha is ignored
  };
  for (const Case& c : cases) EXPECT_EQ(c.grey, GreyOfArgb(c.argb)) << std::hex << c.argb;
}

std::vector<int> UprightPoints() {
  std::vector<int> p(88, 0);
  auto set = [&](int k, int x, int y) {
    p[2 * k] = x;
    p[2 * k + 1] = y;
  };
  set(0, 80, 100);   // eyes
  set(5, 120, 100);
  set(10, 100, 90);  // the points 0.7 (y12 - y10) is taken from
  set(12, 100, 110);
  set(27, 90, 85);
  set(28, 70, 86);
  set(31, 110, 85);
  set(32, 130, 86);
  return p;
}

TEST(FaceFeatures, ForeheadPointsGoUpAcrossTheEyeLine) {
  std::vector<int> p = UprightPoints();
  ASSERT_TRUE(ExtraPoints(p.data()));
  // Lift 0.7 x 20 = 14 pixels straight up.
  const int expected[8] = {70, 72, 90, 71, 110, 71, 130, 72};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i], p[80 + i]) << i;

  // A turned eye line turns the lift with it (truncated toward zero).
  p = UprightPoints();
  p[2 * 5 + 1] = 130;  // d = (40, 30), |d| = 50
  ASSERT_TRUE(ExtraPoints(p.data()));
  EXPECT_EQ(static_cast<int>(70 + 14 * 30 / 50.0), p[80]);
  EXPECT_EQ(static_cast<int>(86 - 14 * 40 / 50.0), p[81]);

  // Eyes at one place: no direction, the sources are kept.
  p = UprightPoints();
  p[10] = p[0];
  p[11] = p[1];
  EXPECT_FALSE(ExtraPoints(p.data()));
  EXPECT_EQ(70, p[80]);
  EXPECT_EQ(86, p[81]);
}

TEST(FaceFeatures, SlantAndExportedHelpers) {
  EXPECT_EQ(0.0, findSlant(0, 10, 0.17647059, 0.3));
  EXPECT_EQ(0.0, findSlant(10, 0, 0.17647059, 0.3));
  // Axes in line (theta 0): x = sqrt(R / (m1 + R)).
  const double r = 0.17647059, rr = r * r, m1 = 0.25;
  EXPECT_NEAR(std::acos(std::sqrt(rr / (m1 + rr))), findSlant(5, 10, r, 0), 1e-9);
  // Perpendicular axes (m2 = 0): t = (R - m1 + |m1 - R|) / (2R).
  const double t = (rr - m1 + std::sqrt((m1 - rr) * (m1 - rr))) / (2 * rr);
  EXPECT_NEAR(std::acos(std::sqrt(t)), findSlant(5, 10, r, M_PI / 2), 1e-6);
  EXPECT_EQ(25, extraPoint(10, 20, 0.5f));
  EXPECT_EQ(20, extraPoint(20, 20, 3.0f));
}

TEST(FaceFeatures, AnglesWithoutPointsAreLeftUnset) {
  FaceAngles angles{7, 8};
  EXPECT_FALSE(EstimateFaceAngles(nullptr, &angles));
  EXPECT_EQ(7, angles.yaw);
  EXPECT_EQ(8, angles.pitch);
}

}  // namespace

namespace {

// Points of the estimator: 13-16 and 11 around Q, 12 (M), 10 (N) and 19-24 (S).
std::vector<int> AnglePoints(int mx, int my) {
  std::vector<int> p(88, 0);
  auto set = [&](int k, int x, int y) {
    p[2 * k] = x;
    p[2 * k + 1] = y;
  };
  for (int k = 13; k <= 16; ++k) set(k, 100, 120);
  set(11, 100, 120);  // Q = (100, 120)
  set(12, mx, my);    // M
  set(10, 100, 60);   // N
  for (int k = 19; k <= 24; ++k) set(k, 100, 160);  // S: Ln = 100
  return p;
}

TEST(FaceFeatures, AnglesFollowWhereMLiesFromQ) {
  FaceAngles a{};
  // M on Q: no slant, a face looking straight on.
  ASSERT_TRUE(EstimateFaceAngles(AnglePoints(100, 120).data(), &a));
  EXPECT_FLOAT_EQ(0, a.yaw);
  EXPECT_FLOAT_EQ(0, a.pitch);
  // M to one side: a yaw whose sign says the side, no pitch.
  ASSERT_TRUE(EstimateFaceAngles(AnglePoints(110, 120).data(), &a));
  const float yaw = a.yaw;
  EXPECT_LT(yaw, -10);
  EXPECT_NEAR(0, a.pitch, 1e-3);
  ASSERT_TRUE(EstimateFaceAngles(AnglePoints(90, 120).data(), &a));
  EXPECT_FLOAT_EQ(-yaw, a.yaw);
  // M below Q: a pitch, and no yaw.
  ASSERT_TRUE(EstimateFaceAngles(AnglePoints(100, 130).data(), &a));
  EXPECT_LT(a.pitch, -10);
  EXPECT_NEAR(0, a.yaw, 1e-3);
}

}  // namespace
