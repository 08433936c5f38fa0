// The drawing engine's maths: 16.16 fixed point with angles of 256 units a
// turn (a full turn is 0x1000000 as a Fixed), a table-driven tangent, 3 x 3
// double rotation matrices with a translation, the perspective viewport of
// the sky, and two integer length approximations for the polyline code.
#pragma once

#include <cstdint>

namespace draw3d {

using Fixed = int32_t;
constexpr Fixed kFixedOne = 65536;
constexpr Fixed kRightAngle = 0x400000;
constexpr Fixed kTanOfRightAngle = -0x7FFFFFFF;

Fixed Fx_FromInt(int n);
float Fx_ToFloat(Fixed x);
Fixed Fx_Tan(Fixed angle);

// Rotation v[row][column], then translation t; a point p becomes v p + t.
struct MatrixD {
  double v[3][3];
  double t[3];
};
MatrixD MatD_Identity();
// The transform applying m1 first, then m2; out may be m1 or m2.
void MatD_Multiply(const MatrixD& m1, const MatrixD& m2, MatrixD* out);
void MatD_Apply(const MatrixD& m, float x, float y, float z, float out[3]);

// Engine-wide perspective viewport; starts as 320 x 200 at the origin.
void Persp_SetViewport(int x, int y, int w, int h);
void Persp_Project(float x, float y, float z, float out[2]);
struct PerspViewport {
  Fixed scaleX, scaleY, offsetX, offsetY;
  float scaleXf, scaleYf, offsetXf, offsetYf;
};
const PerspViewport& Persp_Viewport();

// About max + 3/8 min, in integers.
int ApproxLength(int a, int b);
// (246 max + 102 min) >> 8.
int ApproxLengthFine(int a, int b);

}  // namespace draw3d
