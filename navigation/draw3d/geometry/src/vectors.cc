/*
 * Does small vector arithmetic on 16-bit pairs packed into one integer, on int pairs and on float
 * triples. The packed forms unpack to int, compute and go back through Vec2s_Pack, which keeps 16
 * bits of each component; the others write through an out pointer. Division by zero gives the zero
 * vector in all three forms.
 */
#include "draw3d/vectors.h"

#include <cmath>

#include "draw3d/draw_math.h"

namespace draw3d {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr float kVec3fDivEpsilon = 1.1920929e-7f;

// The casts to int drop the fraction toward zero. Turning (10, 0) by 90 degrees gives an x near
// -4e-7 and a y of 10, which packs as (0, 10).
Vec2s Rotated(Vec2s a, float t) {
  const float x = Vec2s_X(a), y = Vec2s_Y(a);
  const float c = std::cos(t), s = std::sin(t);
  return Vec2s_Pack(static_cast<int>(x * c - y * s), static_cast<int>(x * s + y * c));
}

}  // namespace

// The mask keeps a negative x from setting the bits of y: (-1, 2) packs to 0x0002FFFF, not
// 0xFFFFFFFF.
Vec2s Vec2s_Pack(int x, int y) { return static_cast<uint32_t>(y) << 16 | (static_cast<uint32_t>(x) & 0xFFFF); }
Vec2s Vec2s_Add(Vec2s a, Vec2s b) { return Vec2s_Pack(Vec2s_X(a) + Vec2s_X(b), Vec2s_Y(a) + Vec2s_Y(b)); }
Vec2s Vec2s_Sub(Vec2s a, Vec2s b) { return Vec2s_Pack(Vec2s_X(a) - Vec2s_X(b), Vec2s_Y(a) - Vec2s_Y(b)); }
Vec2s Vec2s_Scale(Vec2s a, int k) { return Vec2s_Pack(Vec2s_X(a) * k, Vec2s_Y(a) * k); }
Vec2s Vec2s_Div(Vec2s a, int k) { return k == 0 ? 0 : Vec2s_Pack(Vec2s_X(a) / k, Vec2s_Y(a) / k); }
Vec2s Vec2s_Perp(Vec2s a) { return Vec2s_Pack(-Vec2s_Y(a), Vec2s_X(a)); }
Vec2s Vec2s_RotateNeg(Vec2s a, int degrees) { return Rotated(a, -static_cast<float>(degrees) * kDegreesToRadians); }
Vec2s Vec2s_Rotate(Vec2s a, int degrees) { return Rotated(a, static_cast<float>(degrees) * kDegreesToRadians); }
int16_t Vec2s_Length(Vec2s a) { return static_cast<int16_t>(ApproxLength(Vec2s_X(a), Vec2s_Y(a))); }

int Vec2i_Length(int x, int y) { return ApproxLength(x, y); }
void Vec2i_Add(Vec2i* out, int ax, int ay, int bx, int by) { *out = {ax + bx, ay + by}; }
void Vec2i_Sub(Vec2i* out, int ax, int ay, int bx, int by) { *out = {ax - bx, ay - by}; }
void Vec2i_Scale(Vec2i* out, int x, int y, int k) { *out = {x * k, y * k}; }
void Vec2i_Div(Vec2i* out, int x, int y, int k) { *out = k == 0 ? Vec2i{0, 0} : Vec2i{x / k, y / k}; }
void Vec2i_Set(Vec2i* out, int x, int y) { *out = {x, y}; }
void Vec2i_Perp(Vec2i* out, int x, int y) { *out = {-y, x}; }

void Vec3f_Set(Vec3f* out, float x, float y, float z) { *out = {x, y, z}; }
void Vec3f_Add(Vec3f* out, const Vec3f& a, const Vec3f& b) { *out = {a.x + b.x, a.y + b.y, a.z + b.z}; }
void Vec3f_Scale(Vec3f* out, float x, float y, float z, float k) { *out = {x * k, y * k, z * k}; }
// A divisor of either sign smaller than the epsilon counts as zero.
void Vec3f_Div(Vec3f* out, float x, float y, float z, float k) {
  *out = std::fabs(k) < kVec3fDivEpsilon ? Vec3f{0, 0, 0} : Vec3f{x / k, y / k, z / k};
}
// Turns in the x-z plane and passes y through: at 90 degrees (1, y, 0) goes to about (0, y, 1).
void Vec3f_RotateY(Vec3f* out, float x, float y, float z, float degrees) {
  const float t = degrees * static_cast<float>(3.1415926535) / 180.0f;
  const float c = std::cos(t), s = std::sin(t);
  *out = {x * c - z * s, y, x * s + z * c};
}
// The squares are rounded to float; only their sum and the root are taken in double.
double Vec3f_Length(float x, float y, float z) {
  const float xx = x * x, yy = y * y, zz = z * z;
  return std::sqrt(static_cast<double>(xx) + yy + zz);
}

}  // namespace draw3d
