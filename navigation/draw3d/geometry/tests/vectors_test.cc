/*
 * Pins the arithmetic of the draw3d vector helpers: packed 16-bit pairs, integer pairs and float
 * triples. The packed helpers return their result, while the others write through an output
 * pointer, except for the lengths. Two tests run tables of cases through a function pointer; the
 * rest call the helpers directly. The tests share no state, so they can run in any order.
 */
#include "draw3d/vectors.h"

#include "gtest/gtest.h"

namespace draw3d {
namespace {

TEST(Vectors, PackedHalvesWrapOnTheirOwn) {
  // 32767 + 1 wraps to -32768 within x, and y must stay 0: a plain addition of the packed words
  // could carry from one half into the other.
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
  // Truncation towards 0 shows only on the negative half: -7 / 2 is -3, where an arithmetic shift
  // would give -4.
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

// The whole-number pairs: out = a + b, a - b, (x k, y k), (x / k, y / k)
// truncated towards 0 with (0, 0) for k = 0, (x, y), and the quarter turn.
TEST(Vectors, WholeNumberPairs) {
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain pointer, so a row must carry its operands
    // inside the lambda.
    void (*op)(Vec2i*);
    Vec2i expected;
  };
  const Case cases[] = {
      {"add", [](Vec2i* o) { Vec2i_Add(o, 3, -4, 10, 20); }, {13, 16}},
      {"sub", [](Vec2i* o) { Vec2i_Sub(o, 3, -4, 10, 20); }, {-7, -24}},
      {"scale", [](Vec2i* o) { Vec2i_Scale(o, 3, -4, -3); }, {-9, 12}},
      {"div truncates", [](Vec2i* o) { Vec2i_Div(o, 7, -7, 2); }, {3, -3}},
      {"div by 0", [](Vec2i* o) { Vec2i_Div(o, 7, -7, 0); }, {0, 0}},
      {"set", [](Vec2i* o) { Vec2i_Set(o, -5, 6); }, {-5, 6}},
      {"perp", [](Vec2i* o) { Vec2i_Perp(o, 3, 4); }, {-4, 3}},
  };
  for (const Case& c : cases) {
    // 99 is no case's expected value, so an output field left unwritten fails the check.
    Vec2i out{99, 99};
    c.op(&out);
    EXPECT_EQ(out.x, c.expected.x) << c.what;
    EXPECT_EQ(out.y, c.expected.y) << c.what;
  }
}

// The float triples; a divisor below 2^-23 in size (0, 1e-8, -1e-8) gives
// (0, 0, 0), one at 2^-22 divides.
TEST(Vectors, FloatTriples) {
  struct Case {
    const char* what;
    void (*op)(Vec3f*);
    Vec3f expected;
  };
  const Case cases[] = {
      {"set", [](Vec3f* o) { Vec3f_Set(o, 1.5f, -2, 3); }, {1.5f, -2, 3}},
      {"add", [](Vec3f* o) { Vec3f_Add(o, Vec3f{1, 2, 3}, Vec3f{0.5f, -4, 10}); }, {1.5f, -2, 13}},
      {"scale", [](Vec3f* o) { Vec3f_Scale(o, 1, -2, 3, -0.5f); }, {-0.5f, 1, -1.5f}},
      {"div by 4", [](Vec3f* o) { Vec3f_Div(o, 1, -2, 3, 4); }, {0.25f, -0.5f, 0.75f}},
      {"div by 0", [](Vec3f* o) { Vec3f_Div(o, 1, -2, 3, 0); }, {0, 0, 0}},
      {"div by 1e-8", [](Vec3f* o) { Vec3f_Div(o, 1, -2, 3, 1e-8f); }, {0, 0, 0}},
      {"div by -1e-8", [](Vec3f* o) { Vec3f_Div(o, 1, -2, 3, -1e-8f); }, {0, 0, 0}},
      {"div by 2^-22", [](Vec3f* o) { Vec3f_Div(o, 1, -2, 0, 0x1p-22f); }, {0x1p22f, -0x1p23f, 0}},
  };
  for (const Case& c : cases) {
    Vec3f out{99, 99, 99};
    c.op(&out);
    EXPECT_EQ(out.x, c.expected.x) << c.what;
    EXPECT_EQ(out.y, c.expected.y) << c.what;
    EXPECT_EQ(out.z, c.expected.z) << c.what;
  }
}

TEST(Vectors, TurnsAndLengths) {
  const Vec2s perp = Vec2s_Perp(Vec2s_Pack(3, 4));
  EXPECT_EQ(Vec2s_X(perp), -4);
  EXPECT_EQ(Vec2s_Y(perp), 3);
  const Vec2s left = Vec2s_Rotate(Vec2s_Pack(100, 0), 90);
  // A floating-point cosine of 90 degrees need not be exactly 0, so x may be one off.
  EXPECT_NEAR(Vec2s_X(left), 0, 1);
  EXPECT_EQ(Vec2s_Y(left), 100);
  const Vec2s right = Vec2s_RotateNeg(Vec2s_Pack(100, 0), 90);
  EXPECT_EQ(Vec2s_Y(right), -100);
  EXPECT_EQ(Vec2s_Length(Vec2s_Pack(-3, 4)), 5);
  // The Euclidean length would be about 7.07; the 6 pins an estimate, unlike the exact 5 above.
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
