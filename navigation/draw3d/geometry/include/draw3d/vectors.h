// Small value operations on 2D and 3D vectors. A Vec2s packs a screen point
// into one word: x in the low 16 bits, y in the high 16 bits, both signed,
// each half wrapping on its own (a carry out of x never reaches y), so a
// vertex array of GL_SHORT pairs can be written directly.
#pragma once

#include <cstdint>

namespace draw3d {

using Vec2s = uint32_t;
struct Vec2i {
  int32_t x, y;
};
struct Vec3f {
  float x, y, z;
};

inline int16_t Vec2s_X(Vec2s a) { return static_cast<int16_t>(a & 0xFFFF); }
inline int16_t Vec2s_Y(Vec2s a) { return static_cast<int16_t>(a >> 16); }

Vec2s Vec2s_Pack(int x, int y);
Vec2s Vec2s_Add(Vec2s a, Vec2s b);
Vec2s Vec2s_Sub(Vec2s a, Vec2s b);
Vec2s Vec2s_Scale(Vec2s a, int k);
Vec2s Vec2s_Div(Vec2s a, int k);  // (0, 0) for k = 0
Vec2s Vec2s_Perp(Vec2s a);
Vec2s Vec2s_RotateNeg(Vec2s a, int degrees);
Vec2s Vec2s_Rotate(Vec2s a, int degrees);
int16_t Vec2s_Length(Vec2s a);

int Vec2i_Length(int x, int y);
void Vec2i_Add(Vec2i* out, int ax, int ay, int bx, int by);
void Vec2i_Sub(Vec2i* out, int ax, int ay, int bx, int by);
void Vec2i_Scale(Vec2i* out, int x, int y, int k);
void Vec2i_Div(Vec2i* out, int x, int y, int k);  // (0, 0) for k = 0
void Vec2i_Set(Vec2i* out, int x, int y);
void Vec2i_Perp(Vec2i* out, int x, int y);

void Vec3f_Set(Vec3f* out, float x, float y, float z);
void Vec3f_Add(Vec3f* out, const Vec3f& a, const Vec3f& b);
void Vec3f_Scale(Vec3f* out, float x, float y, float z, float k);
void Vec3f_Div(Vec3f* out, float x, float y, float z, float k);  // (0, 0, 0) for |k| < 2^-23
void Vec3f_RotateY(Vec3f* out, float x, float y, float z, float degrees);
double Vec3f_Length(float x, float y, float z);

}  // namespace draw3d
