/*
 * Computes tangents, matrix transforms, a perspective mapping and integer lengths. Tangents come
 * from a table built on first use and read by rounding the angle to its nearest entry. The
 * viewport is one shared record: Persp_SetViewport rewrites it, and later Persp_Project calls read
 * its float fields.
 */
#include "draw3d/draw_math.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace draw3d {
namespace {

constexpr int kTanEntries = 256;
constexpr int kRightAngleEntry = 128;

std::array<Fixed, kTanEntries> MakeTanTable() {
  std::array<Fixed, kTanEntries> table{};
  const double pi = std::acos(-1.0);
  for (int i = 0; i < kTanEntries; ++i) {
    // std::round takes halves away from zero.
    table[i] = i == kRightAngleEntry ? kTanOfRightAngle
                                     : static_cast<Fixed>(std::round(std::tan(i * pi / kTanEntries) * kFixedOne));
  }
  return table;
}

const std::array<Fixed, kTanEntries>& TanTable() {
  static const std::array<Fixed, kTanEntries> table = MakeTanTable();
  return table;
}

PerspViewport g_viewport = {160, 100, 160, 100, 160.0f, 100.0f, 160.0f, 100.0f};

}  // namespace

Fixed Fx_FromInt(int n) { return static_cast<Fixed>(static_cast<uint32_t>(n) << 16); }
float Fx_ToFloat(Fixed x) { return static_cast<float>(x) * (1.0f / 65536.0f); }
Fixed Fx_Tan(Fixed angle) {
  // The 256 entries span half a turn, the tangent's period, so one entry covers 0x8000 units;
  // adding 0x4000 rounds to the nearest, and the mask wraps negative angles too. An eighth of a
  // turn, 0x200000, gives entry 64 and so 65536.
  const uint32_t entry = ((static_cast<uint32_t>(angle) + 0x4000u) >> 15) & 255u;
  return TanTable()[entry];
}

MatrixD MatD_Identity() {
  MatrixD m{};
  for (int i = 0; i < 3; ++i) m.v[i][i] = 1.0;
  return m;
}

void MatD_Multiply(const MatrixD& m1, const MatrixD& m2, MatrixD* out) {
  const MatrixD a = m1, b = m2;  // out may alias either
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      out->v[i][j] = a.v[0][j] * b.v[i][0] + a.v[1][j] * b.v[i][1] + a.v[2][j] * b.v[i][2];
    }
    out->t[i] = a.t[0] * b.v[i][0] + a.t[1] * b.v[i][1] + a.t[2] * b.v[i][2] + b.t[i];
  }
}

void MatD_Apply(const MatrixD& m, float x, float y, float z, float out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = static_cast<float>(m.v[i][0] * x + m.v[i][1] * y + m.v[i][2] * z + m.t[i]);
  }
}

void Persp_SetViewport(int x, int y, int w, int h) {
  // The integer fields hold whole units, not 16.16, and lose the half of an odd size: w = 321
  // gives scaleX 160 but scaleXf 160.5.
  g_viewport.scaleX = w / 2;
  g_viewport.scaleY = h / 2;
  g_viewport.offsetX = x + w / 2;
  g_viewport.offsetY = y + h / 2;
  g_viewport.scaleXf = w * 0.5f;
  g_viewport.scaleYf = h * 0.5f;
  g_viewport.offsetXf = w * 0.5f + x;
  g_viewport.offsetYf = h * 0.5f + y;
}

void Persp_Project(float x, float y, float z, float out[2]) {
  const float r = 1.0f / z;
  out[0] = x * r * g_viewport.scaleXf + g_viewport.offsetXf;
  out[1] = y * r * g_viewport.scaleYf + g_viewport.offsetYf;
}

const PerspViewport& Persp_Viewport() { return g_viewport; }

int ApproxLength(int a, int b) {
  const int64_t A = std::llabs(int64_t{a}) * 16, B = std::llabs(int64_t{b}) * 16;
  const int64_t m = A < B ? A : B;
  // The shifts leave 3/8 of the smaller term: (3, 4) gives 48 + 64 + 6 - 12 - 24 = 82, and 82 >> 4
  // is 5.
  return static_cast<int>((A + B + (m >> 3) - (m >> 2) - (m >> 1)) >> 4);
}

int ApproxLengthFine(int a, int b) {
  const int64_t A = std::llabs(int64_t{a}), B = std::llabs(int64_t{b});
  const int64_t hi = A > B ? A : B, lo = A > B ? B : A;
  return static_cast<int>((246 * hi + 102 * lo) >> 8);
}

}  // namespace draw3d
