// Screen images from textures the engine already holds: road icons (building
// textures), lane marks, the cross mark, rotated cache pictures and the sky
// band (texture cache entries), and direction marks (road textures).
#include <cmath>
#include <iterator>
#include <vector>

#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/qre.h"
#include "draw3d/respack.h"
#include "draw3d/road_textures.h"
#include "draw3d/texture_cache.h"
#include "draw3d/vectors.h"
#include "exportguard/export_guard.h"
#include "tex_quads.h"

namespace draw3d {
namespace {

constexpr int32_t kFirstRoadIconTexture = 45;
constexpr int kCrossMarkEntry = 3;
constexpr int kSkyEntry = 4;
// Distances in texture coordinates, not pixels, by which a rotated cache picture's corners are
// pulled in from the edges of its image.
constexpr float kRotateInsetLow = 0.02f;
constexpr float kRotateInsetHigh = 0.01f;
constexpr double kTurn = 2 * 3.14159265358979323846;
constexpr int32_t kRightAngle = 90;
constexpr size_t kQuadVertices = 6;  // a quad drawn as two triangles

// The part of a texture that its image covers: 96 of 128 texels give 0.75. An entry without a size
// gives 0 instead of dividing by zero.
float Share(int32_t part, int32_t whole) { return whole > 0 ? float(part) / float(whole) : 0.0f; }

// GL_REPLACE takes the texture's own colours, so the current colour does not tint the picture. The
// depth test is left as it is; a caller that needs it off sets that itself.
void PictureState() {
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetTexture2D(true);
  BlendOver();
  GLState_SetTexEnvMode(GL_REPLACE);
}

// The cache picture turned by `radians` about (x, y) as a fan, its texture
// corners running from (lo, lo) to (hiU, hiV).
void DrawRotatedPicture(const CacheTexInfo& entry, int32_t x, int32_t y, double radians, float lo, float hiU,
                        float hiV) {
  const float hw = entry.ImgWidth / 2.0f, hh = entry.ImgHeight / 2.0f;
  const float c = float(std::cos(radians)), s = float(std::sin(radians));
  // Each row is an x and y offset from the centre followed by u and v. The rows go round the
  // outline, as a fan needs.
  const float corners[4][4] = {{hw, hh, hiU, hiV}, {-hw, hh, lo, hiV}, {-hw, -hh, lo, lo}, {hw, -hh, hiU, lo}};
  TexVertex fan[4];
  for (size_t i = 0; i < 4; ++i) {
    const auto& k = corners[i];
    // A plain rotation followed by the move to (x, y). At a quarter turn the corner (10, 5) lands
    // at (x - 5, y + 10).
    fan[i] = MakeTexVertex(x + k[0] * c - k[1] * s, y + k[0] * s + k[1] * c, k[2], k[3]);
  }
  PictureState();
  GLState_BindTexture2D(GLuint(entry.TexName));
  DrawTexVertices(GL_TRIANGLE_FAN, fan, 4);
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_Draw2DIconRoad(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height) try {
  if (!GlReady()) return 1;
  // Icon 0 is texture 45. The sum is 64-bit so that a large number cannot wrap back into the valid
  // range; a number outside it gives name 0, and the quad is still drawn.
  const int64_t texture = int64_t{kFirstRoadIconTexture} + number;
  const GLuint name = texture >= 0 && texture < BuildingTextureCount() ? BuildingTextureNames()[texture] : 0;
  // (x, y) is the centre. With x 100 and width 31 the halving drops the remainder, so the icon
  // runs from 85 to 116, its full width.
  const float l = float(int64_t{x} - width / 2), t = float(int64_t{y} - height / 2), r = l + width, b = t + height;
  // The image is used upside down.
  const TexVertex quad[] = {MakeTexVertex(l, t, 0, 1), MakeTexVertex(l, b, 0, 0), MakeTexVertex(r, t, 1, 1),
                            MakeTexVertex(r, t, 1, 1), MakeTexVertex(l, b, 0, 0), MakeTexVertex(r, b, 1, 0)};
  PictureState();
  GLState_BindTexture2D(name);
  DrawTexVertices(GL_TRIANGLES, quad, std::size(quad));
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawLaneMark2D(const LaneMarkQuad* quads, int32_t count) try {
  if (quads == nullptr || count < 1) return 0;
  if (!GlReady()) return 1;
  const CacheTexInfo& sheet = CacheEntry(kCacheLaneMark);
  std::vector<TexVertex> vertices;
  // Marks whose vertices cannot be had are not drawn (the export guard answers 0).
  vertices.reserve(size_t(count) * kQuadVertices);
  for (int32_t i = 0; i < count; ++i) {
    const LaneMarkQuad& q = quads[i];
    // Source rectangles are in texels of the shared sheet: sx 32 in a sheet 128 wide starts at u
    // 0.25. A sheet without a size gives 0 throughout.
    const float u0 = Share(q.sx, sheet.TexWidth), v0 = Share(q.sy, sheet.TexHeight);
    const float u1 = Share(q.sx + q.sw, sheet.TexWidth), v1 = Share(q.sy + q.sh, sheet.TexHeight);
    const float l = q.dx, t = q.dy, r = float(q.dx + q.dw), b = float(q.dy + q.dh);
    // Two triangles that share the diagonal from (l, b) to (r, t), so that all marks can go out in
    // a single draw call.
    vertices.insert(vertices.end(), {MakeTexVertex(l, t, u0, v0), MakeTexVertex(l, b, u0, v1), MakeTexVertex(r, t, u1, v0),
                                     MakeTexVertex(r, t, u1, v0), MakeTexVertex(l, b, u0, v1), MakeTexVertex(r, b, u1, v1)});
  }
  GLState_SetDepthTest(false);
  PictureState();
  GLState_BindTexture2D(GLuint(sheet.TexName));
  DrawTexVertices(GL_TRIANGLES, vertices);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawCrossMark2D(int32_t value, int32_t minimum, int32_t maximum, int32_t, int32_t x,
                                    int32_t y) try {
  // Equal bounds are refused along with values outside them; both ends of the range are valid
  // values.
  if (minimum == maximum || value < minimum || value > maximum) return 0;
  if (!GlReady()) return 1;
  const CacheTexInfo& entry = CacheEntry(kCrossMarkEntry);
  // One is added because both ends count as steps. With 0 to 359 there are 360 steps, so 90 is a
  // quarter turn and 359 stops one step short of the start. The 64-bit difference keeps wide
  // bounds from overflowing.
  const double radians = -(double(value) - minimum) * kTurn / double(int64_t{maximum} - minimum + 1);
  DrawRotatedPicture(entry, x, y, radians, 0.0f, Share(entry.ImgWidth, entry.TexWidth),
                     Share(entry.ImgHeight, entry.TexHeight));
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawRotateCasheTex2D(int32_t index, int32_t x, int32_t y, float angle) try {
  if (index < 0 || index >= kCacheEntries) return 0;
  if (!GlReady()) return 1;
  const CacheTexInfo& entry = CacheEntry(index);
  // Degrees become negated radians, so 90 gives minus a quarter turn. An image 96 wide in a
  // texture 128 wide ends at u 0.74 instead of 0.75.
  DrawRotatedPicture(entry, x, y, -double(angle) * kTurn / 360.0, kRotateInsetLow,
                     Share(entry.ImgWidth, entry.TexWidth) - kRotateInsetHigh,
                     Share(entry.ImgHeight, entry.TexHeight) - kRotateInsetHigh);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawSky25D(int32_t x, int32_t y, int32_t width, int32_t height) try {
  if (!GlReady()) return 1;
  const CacheTexInfo& sky = CacheEntry(kSkyEntry);
  const float u = Share(sky.ImgWidth, sky.TexWidth), v = Share(sky.ImgHeight, sky.TexHeight);
  // Here (x, y) is a corner, not the centre as with the icons. The far edges are added in 64 bits
  // so that large positions do not overflow.
  const float l = float(x), t = float(y), r = float(int64_t{x} + width), b = float(int64_t{y} + height);
  const TexVertex fan[] = {MakeTexVertex(l, t, 0, 0), MakeTexVertex(l, b, 0, v), MakeTexVertex(r, b, u, v),
                           MakeTexVertex(r, t, u, 0)};
  PictureState();
  GLState_BindTexture2D(GLuint(sky.TexName));
  DrawTexVertices(GL_TRIANGLE_FAN, fan, std::size(fan));
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawDirectionMark2D(const DirectionMark* marks, int32_t count, int32_t roadTexture, int32_t width,
                                        int32_t height, uint16_t colour) try {
  if (marks == nullptr || count < 1) return 0;
  if (!GlReady()) return 1;
  std::vector<TexVertex> vertices;
  // Marks whose vertices cannot be had are not drawn (the export guard answers 0).
  vertices.reserve(size_t(count) * kQuadVertices);
  for (int32_t i = 0; i < count; ++i) {
    // The angle is read as a signed 16-bit value and measured from 90 in the opposite sense: 90
    // gives no turn, 0 gives 90 and 180 gives -90.
    const int turn = -(static_cast<int16_t>(marks[i].angle) - kRightAngle);
    // Halved before negation: the caller's sizes may be INT_MIN.
    const Vec2s r1 = Vec2s_Rotate(Vec2s_Pack(width / 2, -(height / 2)), turn);
    // Two corners are enough, since the other two are their negatives. Unturned, a mark of 20 by
    // 10 has (10, -5) and (-10, -5) here, and (-10, 5) and (10, 5) follow below.
    const Vec2s r2 = Vec2s_Rotate(Vec2s_Pack(-(width / 2), -(height / 2)), turn);
    const float px = float(marks[i].x), py = float(marks[i].y);
    const float x1 = Vec2s_X(r1), y1 = Vec2s_Y(r1), x2 = Vec2s_X(r2), y2 = Vec2s_Y(r2);
    vertices.insert(vertices.end(), {MakeTexVertex(px + x1, py + y1, 1, 1), MakeTexVertex(px + x2, py + y2, 0, 1),
                                     MakeTexVertex(px - x1, py - y1, 0, 0), MakeTexVertex(px + x1, py + y1, 1, 1),
                                     MakeTexVertex(px - x1, py - y1, 0, 0), MakeTexVertex(px - x2, py - y2, 1, 0)});
  }
  // PictureState is not used here because the mark has to be multiplied by `colour`, while that
  // helper selects GL_REPLACE.
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(RoadTexture(roadTexture));
  GLState_SetDepthTest(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  BlendOver();
  GLState_SetTexEnvMode(GL_MODULATE);
  SetColour565(colour);
  DrawTexVertices(GL_TRIANGLES, vertices);
  return 1;
} EXPORT_GUARD(0)
