#include "draw3d/vectors.h"

#include "gtest/gtest.h"

namespace draw3d {
namespace {

TEST(Vectors, PackedHalvesWrapOnTheirOwn) {
  const Vec2s sum = Vec2s_Add(Vec2s_Pack(32767, 0), Vec2s_Pack(1, 0));
  EXPECT_EQ(Vec2s_X(sum), -32768);
  EXPECT_EQ(Vec2s_Y(sum), 0);
  const Vec2s diff = Vec2s_Sub(Vec2s_Pack(0, 5), Vec2s_Pack(1, 2));
  EXPECT_EQ(Vec2s_X(diff), -1);  // no borrow out of x into y
  EXPECT_EQ(Vec2s_Y(diff), 3);
  const Vec2s scaled = Vec2s_Scale(Vec2s_Pack(-3, 7), -2);
  EXPECT_EQ(Vec2s_X(scaled), 6);
  EXPECT_EQ(Vec2s_Y(scaled), -14);
}

TEST(Vectors, DivisionByZeroGivesZero) {
  EXPECT_EQ(Vec2s_Div(Vec2s_Pack(9, -9), 0), 0u);
  const Vec2s q = Vec2s_Div(Vec2s_Pack(7, -7), 2);
  EXPECT_EQ(Vec2s_X(q), 3);
  EXPECT_EQ(Vec2s_Y(q), -3);
  Vec2i i{1, 1};
  Vec2i_Div(&i, 5, 5, 0);
  EXPECT_EQ(i.x, 0);
  EXPECT_EQ(i.y, 0);
  Vec3f f{1, 1, 1};
  Vec3f_Div(&f, 1, 2, 3, 1e-8f);
  EXPECT_EQ(f.x, 0.0f);
  EXPECT_EQ(f.z, 0.0f);
  Vec3f_Div(&f, 1, 2, 3, 0.5f);
  EXPECT_EQ(f.z, 6.0f);
}

TEST(Vectors, TurnsAndLengths) {
  const Vec2s perp = Vec2s_Perp(Vec2s_Pack(3, 4));
  EXPECT_EQ(Vec2s_X(perp), -4);
  EXPECT_EQ(Vec2s_Y(perp), 3);
  const Vec2s left = Vec2s_Rotate(Vec2s_Pack(100, 0), 90);
  EXPECT_NEAR(Vec2s_X(left), 0, 1);
  EXPECT_EQ(Vec2s_Y(left), 100);
  const Vec2s right = Vec2s_RotateNeg(Vec2s_Pack(100, 0), 90);
  EXPECT_EQ(Vec2s_Y(right), -100);
  EXPECT_EQ(Vec2s_Length(Vec2s_Pack(-3, 4)), 5);
  EXPECT_EQ(Vec2i_Length(5, 5), 6);
  Vec3f r{};
  Vec3f_RotateY(&r, 1, 2, 0, 90);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_EQ(r.y, 2);
  EXPECT_NEAR(r.z, 1, 1e-6);
  EXPECT_DOUBLE_EQ(Vec3f_Length(2, 3, 6), 7.0);
}

}  // namespace
}  // namespace draw3d
