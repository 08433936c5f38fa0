// Marks in the 3D view: car, cross and buoy marks, destination flags, a
// picture from a BMP in memory, each one textured quad at a world position,
// and the compass rose in its own small viewport.
//
// BMP as read here (little-endian): +0 "BM", +2 u32 file size (the bound of
// every read), +10 u32 pixel data offset, +18 i32 width, +22 i32 height,
// +28 u16 bits per pixel, +54 the palette (blue, green, red, reserved).
#include <cmath>
#include <vector>

#include "bytes/bytes.h"
#include "clamp/clamp.h"
#include "draw3d/client_arrays.h"
#include "draw3d/engine.h"
#include "draw3d/frame.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/params.h"
#include "draw3d/projection.h"
#include "draw3d/qre.h"
#include "draw3d/respack.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

// Draws textured quads through the current matrices, or through a projection of its own for the
// compass. The car, cross and buoy exports size a flat or upright quad by the distance of its
// position and pass it to DrawMark, which sets the GL state, draws and returns the GL error. The
// flags, the picture and the compass set their state themselves, because they loop over records,
// use world coordinates directly or need their own projection. All quads end in DrawFan, and no
// export draws before GlReady reports true.
constexpr int32_t kNullMark = 260;
constexpr float kCarBase = 80.0f, kCrossBase = 40.0f, kSmallBase = 20.0f;
constexpr float kNearZ = 500.0f, kDistanceGain = 0.6f, kDistanceSpan = 2500.0f;
constexpr int32_t kCarTextureFlagged = 32, kCarTexture = 6;
constexpr int32_t kSecondQuadFlagged = 36, kSecondQuad = 10;
constexpr int32_t kCompassTexture = 9;
constexpr float kCompassLens = 0.6494873f;
constexpr float kCompassMinTilt = 20.0f;
constexpr float kFlagHalfWidth = 40.0f, kFlagHeight = 80.0f, kFlagClear = 10.0f;
// Indexed by the record's kind, 0 to 6. QRE_DrawDestinationFlag takes its bound from the array
// size, so an added entry widens the accepted range by itself.
constexpr int32_t kFlagTextures[] = {30, 24, 41, 42, 43, 44, 12};
constexpr size_t kBmpHeaderBytes = 54;
constexpr uint16_t kBmpFourBits = 4;

enum Mark25DResult : int32_t { kMarkDrawn = 0, kMarkNoInput = 1, kMarkNotBmp = 2, kMarkBadSize = 3 };

// A number outside the table gives 0, GL's default texture, so callers can pass numbers they have
// not checked.
GLuint BuildingTex(int32_t number) {
  return number >= 0 && number < BuildingTextureCount() ? BuildingTextureNames()[number] : 0;
}

float DistanceFactor(float z) { return (z + kNearZ) * kDistanceGain / kDistanceSpan + 1; }

// Quad corners (x, y, z) and texture coordinates, drawn as a fan.
struct Quad {
  float xyz[4][3];
  float uv[4][2];
};

// Lies in the XZ plane, centred on the origin, with edges of 2 * s. The v = 1 edge is the one at z
// = -s, which the turns in the exports build on.
void FlatQuad(float s, Quad* q) { *q = {{{-s, 0, s}, {s, 0, s}, {s, 0, -s}, {-s, 0, -s}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}; }
// Stands in the XY plane, centred on the origin, so half of the quad reaches below the position it
// marks.
void UprightQuad(float s, Quad* q) { *q = {{{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}; }

// GL reads client arrays at the draw call, so q has to stay alive and unchanged until glDrawArrays
// returns.
void DrawFan(const Quad& q) {
  const ClientArrays arrays({3, GL_FLOAT, 0, q.xyz}, {2, GL_FLOAT, 0, q.uv});
  Gl().glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// The common mark: at (x, y, z), turned by `degrees` about the axis.
int32_t DrawMark(const float pos[3], const Quad& quad, GLuint texture, float degrees, const float axis[3],
                 bool depthTest) {
  const GLESEntryTable& gl = Gl();
  gl.glPushMatrix();
  // The translation has to come before the rotation: this way the quad turns about its own
  // position and not about the world origin.
  gl.glTranslatef(pos[0], pos[1], pos[2]);
  gl.glRotatef(degrees, axis[0], axis[1], axis[2]);
  GLState_SetBlend(true);
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetTexture2D(true);
  GLState_SetDepthTest(depthTest);
  GLState_BindTexture2D(texture);
  GLState_SetTexEnvMode(GL_REPLACE);
  gl.glColor4f(1, 1, 0, 1);
  DrawFan(quad);
  GLState_SetTexture2D(false);
  GLState_SetBlend(false);
  gl.glPopMatrix();
  // glGetError returns a recorded error and clears it, so 0 means that none was pending. GL error
  // codes start at 0x0500 and so cannot be mistaken for kNullMark.
  return static_cast<int32_t>(gl.glGetError());
}

constexpr float kAxisX[3] = {1, 0, 0};
constexpr float kAxisY[3] = {0, 1, 0};

float Tilt() { return ViewCopy().pitch * kViewTiltDegrees; }
float Rotation() { return ViewCopy().angle * kViewTurnDegrees; }

int32_t UprightMark(const DisplayRecord& r, GLuint texture, float base, float scale, bool depthTest) {
  const float pos[3] = {r.WorldX, r.WorldY, r.WorldZ};
  Quad q;
  // With scale 1, base 20 and WorldZ 2000 half the edge is 1 * 20 * 1.6 = 32.
  UprightQuad(scale * base * DistanceFactor(r.WorldZ), &q);
  return DrawMark(pos, q, texture, Tilt(), kAxisX, depthTest);
}

// The caller's kind may be any number: a sum past the int range is held at
// its end (no texture has that id).
int32_t CarTexture(int32_t kind, bool flagged) {
  // Kind 2 gives texture 34 when flagged and 8 otherwise. The sum is formed in 64 bits so that it
  // cannot overflow before it is saturated.
  return clamp::Saturate<int32_t>(int64_t{flagged ? kCarTextureFlagged : kCarTexture} + kind);
}

// RGBA of a 4-bit BMP: palette colours, the top-left pixel's colour clear.
bool ConvertFourBit(const uint8_t* bmp, uint32_t size, int32_t w, int32_t h, std::vector<uint8_t>* rgba) {
  bytes::Reader r(bmp, size);
  uint32_t dataOffset = 0;
  if (!r.seek(10) || !r.u32le(&dataOffset)) return false;
  // The caller limits w and h to 1..4096, so the product is at most 16777216. With h at least 1,
  // the h - 1 below cannot go negative either.
  const size_t pixels = size_t(w) * size_t(h);
  const uint8_t* data = nullptr;
  const uint8_t* palette = nullptr;
  bytes::Reader at(bmp, size);
  // Two pixels share a byte and an odd count rounds up: 15 pixels need 8 bytes.
  if (!at.seek(dataOffset) || !at.bytes((pixels + 1) / 2, &data)) return false;
  bytes::Reader pal(bmp, size);
  // The 16 entries take bytes 54 to 117. A 4-bit index cannot exceed 15, so the palette lookups
  // below need no bound check.
  if (!pal.seek(kBmpHeaderBytes) || !pal.bytes(16 * 4, &palette)) return false;
  // The high half of a byte is the earlier pixel: i = 4 reads the high half of byte 2, i = 5 its
  // low half.
  auto index = [&](size_t i) { return i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 0x0F; };
  // Rows are stored bottom-up: the last stored row is the picture's top.
  const size_t topLeft = size_t(h - 1) * size_t(w);
  // For w = 4 and h = 3 topLeft is 8, the first pixel of the third stored row.
  const uint8_t* key = palette + 4 * index(topLeft);
  rgba->assign(pixels * 4, 0);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* c = palette + 4 * index(i);
    uint8_t* out = &(*rgba)[i * 4];
    // The palette stores blue first while GL_RGBA wants red first, hence the swapped ends.
    out[0] = c[2];
    out[1] = c[1];
    out[2] = c[0];
    // Colours are compared, not indices: a second palette entry with the key's colour turns clear
    // too, as does every pixel of that colour inside the picture.
    out[3] = (c[0] == key[0] && c[1] == key[1] && c[2] == key[2]) ? 0 : 255;
  }
  return true;
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_DrawCarMarkES3D(const float* pos, int32_t kind, float heading, int32_t second,
                                    float secondHeading, float scale) try {
  if (pos == nullptr) return kNullMark;
  // The 0 returned here equals GL_NO_ERROR, so the caller cannot tell a skipped mark from a drawn
  // one.
  if (!GlReady()) return 0;
  const bool flagged = Param(kParamCarMark) != 0;
  const float s = scale * kCarBase * DistanceFactor(pos[2]);
  Quad q;
  FlatQuad(s, &q);
  // With heading and view turn at 0, the extra 180 degrees bring the v = 1 edge round from -z to
  // +z.
  int32_t result = DrawMark(pos, q, BuildingTex(CarTexture(kind, flagged)), heading + 180 + Rotation(), kAxisY, false);
  if (second != 0) {
    // An s by s quad that touches the position with one corner and has its diagonal towards (-s,
    // 0, -s). The 135 degrees below turn that diagonal to +z, the direction the first quad faces
    // at heading 0.
    const Quad q2 = {{{-s, 0, 0}, {0, 0, 0}, {0, 0, -s}, {-s, 0, -s}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}};
    result = DrawMark(pos, q2, BuildingTex(flagged ? kSecondQuadFlagged : kSecondQuad), secondHeading + 135 + Rotation(),
                      kAxisY, false);
  }
  return result;
} EXPORT_GUARD(kNullMark)

QRE_API int32_t QRE_DrawCarMarkES(const DisplayRecord* record, int32_t kind, float scale) try {
  if (record == nullptr) return kNullMark;
  if (!GlReady()) return 0;
  // The texture set follows kParamCarMark here, while QRE_DrawCarMarkES2 takes the choice from its
  // flag argument.
  return UprightMark(*record, BuildingTex(CarTexture(kind, Param(kParamCarMark) != 0)), kSmallBase, scale, false);
} EXPORT_GUARD(kNullMark)

QRE_API int32_t QRE_DrawCarMarkES2(const DisplayRecord* record, int32_t kind, int32_t flag, float scale) try {
  if (record == nullptr) {
    Diagnose("QRE_DrawCarMarkES2 fail.pPoint3d = QNULL\n ");
    return kNullMark;
  }
  if (!GlReady()) return 0;
  return UprightMark(*record, BuildingTex(CarTexture(kind, flag != 0)), kSmallBase, scale, false);
} EXPORT_GUARD(kNullMark)

QRE_API int32_t QRE_DrawCrossMarkES3D(const float* pos, int32_t texture, float scale) try {
  if (pos == nullptr) return kNullMark;
  if (!GlReady()) return 0;
  Quad q;
  FlatQuad(scale * kCrossBase * DistanceFactor(pos[2]), &q);
  // The view's rotation is left out, so the cross keeps its alignment to the world axes when the
  // map turns.
  return DrawMark(pos, q, BuildingTex(texture), 180, kAxisY, false);
} EXPORT_GUARD(kNullMark)

QRE_API int32_t QRE_DrawBuoyES(const DisplayRecord* record, int32_t texture, int32_t depthTest, float scale) try {
  if (record == nullptr) return kNullMark;
  if (!GlReady()) return 0;
  // Unlike the car and cross marks this reports 1 for success and 0 for a GL error; a null record
  // still gives kNullMark.
  return UprightMark(*record, BuildingTex(texture), kSmallBase, scale, depthTest != 0) == GL_NO_ERROR ? 1 : 0;
} EXPORT_GUARD(kNullMark)

QRE_API int32_t QRE_DrawDestinationFlag(const DisplayRecord* records, int32_t count, int32_t depthTest,
                                        float scale) try {
  if (records == nullptr) return 0;
  if (!GlReady()) return 1;
  const GLESEntryTable& gl = Gl();
  // The bottom edge lies at y = 0, so the flag stands on its point and the scaling below grows it
  // upwards from there.
  static const Quad kFlag = {{{-kFlagHalfWidth, 0, 0}, {kFlagHalfWidth, 0, 0}, {kFlagHalfWidth, kFlagHeight, 0},
                              {-kFlagHalfWidth, kFlagHeight, 0}},
                             {{1, 0}, {0, 0}, {0, 1}, {1, 1}}};
  // The state is set once for all records; inside the loop only the texture and the matrix change.
  GLState_SetBlend(true);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetDepthTest(depthTest != 0);
  GLState_SetTexture2D(true);
  GLState_SetTexEnvMode(GL_REPLACE);
  gl.glColor4f(0, 0, 0, 1);
  for (int32_t i = 0; i < count; ++i) {
    const DisplayRecord& r = records[i];
    const int16_t kind = static_cast<int16_t>(r.Kind);
    // The table covers kinds 0 to 6; any other kind makes no bind and leaves the bound texture as
    // it is.
    if (kind >= 0 && kind < int16_t(sizeof kFlagTextures / sizeof kFlagTextures[0])) {
      // A start flag right under the camera would hide the car: no texture.
      const bool underCar = kind == 0 && ((r.WorldX > -kFlagClear && r.WorldX < kFlagClear) ||
                                          (r.WorldZ > -kFlagClear && r.WorldZ < kFlagClear));
      GLState_BindTexture2D(underCar ? 0 : BuildingTex(kFlagTextures[kind]));
    }
    gl.glPushMatrix();
    gl.glTranslatef(r.WorldX, r.WorldY, r.WorldZ);
    gl.glRotatef(Tilt(), 1, 0, 0);
    gl.glScalef(scale, scale, scale);
    DrawFan(kFlag);
    gl.glPopMatrix();
  }
  GLState_SetTexture2D(false);
  GLState_SetBlend(false);
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Mark25D(const DisplayRecord* record, const uint8_t* bmp, float size, int32_t depthTest) try {
  if (record == nullptr || bmp == nullptr) return kMarkNoInput;
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(size > 0)) return kMarkBadSize;
  // The file's own size field bounds every read; the header must fit in it.
  bytes::Reader head(bmp, kBmpHeaderBytes);
  uint8_t b = 0, m = 0;
  uint32_t fileSize = 0;
  int32_t w = 0, h = 0;
  uint16_t bits = 0;
  if (!head.u8(&b) || !head.u8(&m) || b != 'B' || m != 'M' || !head.u32le(&fileSize) || fileSize < kBmpHeaderBytes ||
      !head.seek(18) || !head.i32le(&w) || !head.i32le(&h) || !head.seek(28) || !head.u16le(&bits)) {
    return kMarkNotBmp;
  }
  // A negative height is refused as well. The upper limit keeps the converted picture at 4096 *
  // 4096 * 4 bytes, 64 MiB, at most.
  if (w < 1 || h < 1 || w > 4096 || h > 4096) return kMarkNotBmp;
  std::vector<uint8_t> rgba;
  if (bits == kBmpFourBits) {
    // A picture whose converted pixels cannot be had is refused as unusable
    // (kMarkNotBmp, the export guard's answer).
    if (!ConvertFourBit(bmp, fileSize, w, h, &rgba)) return kMarkNotBmp;
  } else if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return kMarkNotBmp;
  }
  // Tested after the input checks, so a bad picture is reported even while GL is not ready.
  if (!GlReady()) return kMarkDrawn;
  const GLESEntryTable& gl = Gl();
  GLuint texture = 0;
  gl.glGenTextures(1, &texture);
  GLState_BindTexture2D(texture);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TexImage(0, GL_RGBA, w, h, GL_UNSIGNED_BYTE, rgba.empty() ? nullptr : rgba.data());
  const float x = record->WorldX, y = record->WorldY, z = record->WorldZ;
  // The position is the quad's top left corner: x = 10, y = 50 and size 20 cover x 10 to 30 and y
  // 30 to 50. The bottom edge has v = 0 because the first row stored is the lowest one.
  const Quad q = {{{x, y, z}, {x, y - size, z}, {x + size, y - size, z}, {x + size, y, z}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
  GLState_SetTexture2D(true);
  GLState_SetTexEnvMode(GL_REPLACE);
  GLState_SetBlend(true);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetDepthTest(depthTest != 0);
  DrawFan(q);
  // The texture lives for this one draw, so every call converts and uploads the picture again.
  gl.glDeleteTextures(1, &texture);
  GLState_SetTexture2D(false);
  GLState_SetBlend(false);
  return kMarkDrawn;
} EXPORT_GUARD(kMarkNotBmp)

QRE_API int32_t QRE_DrawCompass3D(int32_t x, int32_t y, int32_t width, int32_t height) try {
  if (!GlReady()) return 1;
  const GLESEntryTable& gl = Gl();
  GLint saved[4] = {0, 0, 0, 0};
  gl.glGetIntegerv(GL_VIEWPORT, saved);
  const float w = float(width), h = float(height);
  // The frustum's half width is w / 400 at the near plane d / 200, so at distance d it is w / 2.
  // The rose, w wide and placed at -d, therefore spans the viewport before it is tilted: w = 200
  // puts it about 308 away.
  const float d = w / kCompassLens;
  gl.glMatrixMode(GL_PROJECTION);
  gl.glPushMatrix();
  gl.glLoadIdentity();
  gl.glFrustumf(-w / 400, w / 400, -h / 400, h / 400, d / 200, 500);
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glPushMatrix();
  GLState_SetScreenViewport(x, y, width, height);
  gl.glLoadIdentity();
  gl.glTranslatef(0, 0, -d);
  // The rose lies in the XZ plane and would be seen edge-on at 0 degrees, so the tilt never goes
  // below 20.
  gl.glRotatef(std::fmax(ViewCopy().pitch * kViewTurnDegrees, kCompassMinTilt), 1, 0, 0);
  gl.glRotatef(Rotation(), 0, 1, 0);
  const Quad q = {{{-w / 2, 0, h / 2}, {w / 2, 0, h / 2}, {w / 2, 0, -h / 2}, {-w / 2, 0, -h / 2}},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  GLState_SetBlend(true);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(BuildingTex(kCompassTexture));
  GLState_SetDepthTest(false);
  GLState_SetTexEnvMode(GL_REPLACE);
  gl.glColor4f(1, 1, 0, 1);
  DrawFan(q);
  GLState_SetTexture2D(false);
  GLState_SetBlend(false);
  gl.glMatrixMode(GL_PROJECTION);
  gl.glPopMatrix();
  // GL_MODELVIEW has to be the mode on leaving, since DrawMark and the flags push whichever matrix
  // is current.
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glPopMatrix();
  gl.glViewport(saved[0], saved[1], saved[2], saved[3]);
  return 1;
} EXPORT_GUARD(0)
