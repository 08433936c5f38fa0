/*
 * Checks that ProjectToNdc divides by the distance in front of the eye and refuses points too near
 * the eye plane, and that TakeViewCopy stores a whole record for ViewCopy to return.
 */
#include "draw3d/projection.h"

#include <cstring>

#include "gtest/gtest.h"

namespace draw3d {
namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(Projection, DividesByTheEyeDistance) {
  float out[4] = {};
  ASSERT_EQ(ProjectToNdc(2, 4, -2, kIdentity, kIdentity, nullptr, out), 1);
  EXPECT_FLOAT_EQ(out[0], 1);
  EXPECT_FLOAT_EQ(out[1], 2);
  EXPECT_FLOAT_EQ(out[2], -1);
  EXPECT_FLOAT_EQ(out[3], 1);
  // Column-major: the translation sits in elements 12 to 14.
  float moved[16];
  std::memcpy(moved, kIdentity, sizeof moved);
  // Moves the point from z = 0, where it would be refused, to -8: 2 / 8 = 0.25 and 4 / 8 = 0.5.
  moved[14] = -8;
  ASSERT_EQ(ProjectToNdc(2, 4, 0, moved, kIdentity, nullptr, out), 1);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST(Projection, PointsNearTheEyePlaneAreNotProjected) {
  for (float z : {0.0f, 0.99f, -0.99f}) {
    // The sevens are markers: a refused point must leave the first output untouched.
    float out[4] = {7, 7, 7, 7};
    EXPECT_EQ(ProjectToNdc(1, 1, z, kIdentity, kIdentity, nullptr, out), 0) << z;
    EXPECT_EQ(out[0], 7);
  }
  float out[4];
  EXPECT_EQ(ProjectToNdc(1, 1, -1.0f, kIdentity, kIdentity, nullptr, out), 1);
}

TEST(Projection, ViewCopyIsTakenWhole) {
  ViewRecord view{};
  view.pitch = 12.5f;
  view.centerRatioX = 0.25;
  view.viewScale = 42;
  TakeViewCopy(view);
  // Comparing bytes also covers the fields not set above.
  EXPECT_EQ(std::memcmp(&ViewCopy(), &view, sizeof view), 0);
}

}  // namespace
}  // namespace draw3d
