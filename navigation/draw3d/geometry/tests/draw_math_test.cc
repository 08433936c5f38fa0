/*
 * Checks fixed-point tangents, approximate lengths, 3x3-plus-translation matrix products and the
 * perspective viewport against worked values. The matrix tests share Sample for their inputs. The
 * viewport is state kept between calls, and its test reads the starting values first, so nothing
 * may set a viewport earlier in the same process.
 */
#include "draw3d/draw_math.h"

#include <cmath>

#include "gtest/gtest.h"

namespace draw3d {
namespace {

// Angles have 16 fraction bits and 256 units to a turn, so 21 units are 42 pi / 256 radians; the
// tangent, about 0.5665, times 65536 is 37126.
TEST(DrawMath, TangentTableByAngleUnits) {
  EXPECT_EQ(Fx_Tan(Fx_FromInt(21)), 37126);  // tan(42 pi / 256), rounded
  EXPECT_NEAR(Fx_ToFloat(Fx_Tan(Fx_FromInt(21))), 0.566497802734375f, 1e-7f);
  EXPECT_EQ(Fx_Tan(kRightAngle), kTanOfRightAngle);
  EXPECT_EQ(Fx_Tan(0), 0);
  // Half an entry rounds up to the next one; a full turn wraps to 0.
  EXPECT_EQ(Fx_Tan(0x4000), Fx_Tan(0x8000));
  EXPECT_EQ(Fx_Tan(0x1000000), 0);
  // Entries past the right angle are the negative tangents.
  EXPECT_EQ(Fx_Tan(Fx_FromInt(64 + 21)), -Fx_Tan(Fx_FromInt(64 - 21)));
}

// The expected values are approximations: (5, 5) gives 6 although the true length is 7.07, and the
// fine variant gives 96 for (100, 0). The negative cases show that signs do not change the result.
TEST(DrawMath, LengthApproximations) {
  struct Case {
    int a, b, coarse, fine;
  };
  for (const Case& c : {Case{3, 4, 5, 5}, Case{4, 0, 4, 3}, Case{5, 5, 6, 6}, Case{100, 0, 100, 96},
                        Case{-3, -4, 5, 5}, Case{0, -100, 100, 96}}) {
    EXPECT_EQ(ApproxLength(c.a, c.b), c.coarse) << c.a << "," << c.b;
    EXPECT_EQ(ApproxLengthFine(c.a, c.b), c.fine) << c.a << "," << c.b;
  }
}

// The nine entries differ, so swapped rows and columns show up in a product. Sample(1) holds 1 to
// 9 row by row, with translation 10, 11, 12.
MatrixD Sample(double seed) {
  MatrixD m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.v[i][j] = seed + i * 3 + j;
    m.t[i] = seed * 10 + i;
  }
  return m;
}

TEST(DrawMath, MultiplyAppliesFirstThenSecondAndMayAlias) {
  const MatrixD a = Sample(1), b = Sample(-2);
  MatrixD separate{};
  MatD_Multiply(a, b, &separate);
  // The product maps a point as b(a(p)).
  float viaA[3], twice[3], once[3];
  MatD_Apply(a, 1, 2, 3, viaA);
  MatD_Apply(b, viaA[0], viaA[1], viaA[2], twice);
  MatD_Apply(separate, 1, 2, 3, once);
  // The two-step path rounds to float in between, so the results may differ in the last bits; the
  // tolerance grows with the value.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(once[i], twice[i], std::fabs(twice[i]) * 1e-5);

  // The output is also an input here. A product written entry by entry into its own operand would
  // read overwritten values, so the results must equal the separate one exactly.
  MatrixD intoFirst = a, intoSecond = b;
  MatD_Multiply(intoFirst, b, &intoFirst);
  MatD_Multiply(a, intoSecond, &intoSecond);
  for (const MatrixD* m : {&intoFirst, &intoSecond}) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(m->v[i][j], separate.v[i][j]);
      EXPECT_EQ(m->t[i], separate.t[i]);
    }
  }
}

// The identity: 1.0 on the diagonal, 0 elsewhere and no translation; it maps
// a point to itself and is neutral on either side of a product.
TEST(DrawMath, IdentityKeepsPointsAndProducts) {
  const MatrixD id = MatD_Identity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(id.v[i][j], i == j ? 1.0 : 0.0) << i << "," << j;
    EXPECT_EQ(id.t[i], 0.0);
  }
  float out[3];
  MatD_Apply(id, 1.5f, -2.25f, 1e6f, out);
  EXPECT_EQ(out[0], 1.5f);
  EXPECT_EQ(out[1], -2.25f);
  EXPECT_EQ(out[2], 1e6f);
  const MatrixD a = Sample(3);
  for (bool idFirst : {true, false}) {
    MatrixD product{};
    MatD_Multiply(idFirst ? id : a, idFirst ? a : id, &product);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(product.v[i][j], a.v[i][j]);
      EXPECT_EQ(product.t[i], a.t[i]);
    }
  }
}

TEST(DrawMath, PerspectiveViewportKeepsFixedAndFloatHalves) {
  EXPECT_EQ(Persp_Viewport().scaleX, 160);
  EXPECT_EQ(Persp_Viewport().offsetYf, 100.0f);
  Persp_SetViewport(0, 0, 801, 481);
  EXPECT_EQ(Persp_Viewport().scaleX, 400);
  EXPECT_EQ(Persp_Viewport().scaleY, 240);
  EXPECT_EQ(Persp_Viewport().scaleXf, 400.5f);
  EXPECT_EQ(Persp_Viewport().scaleYf, 240.5f);
  // The halves are 50 and 25 and the centre is (10 + 50, 20 + 25) = (60, 45), so (2, -1, 4) lands
  // on (85, 38.75).
  Persp_SetViewport(10, 20, 100, 50);
  float screen[2];
  Persp_Project(2, -1, 4, screen);
  EXPECT_FLOAT_EQ(screen[0], 2.0f / 4 * 50 + 60);
  EXPECT_FLOAT_EQ(screen[1], -1.0f / 4 * 25 + 45);
}

}  // namespace
}  // namespace draw3d
