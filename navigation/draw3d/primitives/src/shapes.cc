// Plain shapes drawn at once: batches of indexed polygons in 2D and 2.5D,
// screen rectangles and circles (101-vertex fans with an outline loop).
#include <cmath>
#include <new>
#include <vector>

#include "clamp/clamp.h"
#include "draw3d/client_arrays.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/qre.h"
#include "draw3d/scratch.h"
#include "draw_helpers.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

constexpr double kPolygon2DVertexShare = 0.4;
// Indices are 16-bit, so a batch of this size numbers its vertices from 0 to 65534.
constexpr int32_t kPolygon2DBatchLimit = 65535;
constexpr int32_t kPolygon25DBatchVertices = 9999;
constexpr int kCirclePerimeter = 100;
constexpr int kCircleVertices = kCirclePerimeter + 1;  // centre, 99 points, the first point again
constexpr float kCircleScreenFactor = 100.0f;

// Vertices and indices both lie in the shared scratch buffer, which the batch does not own.
// Indices count from the start of the batch, so both counts have to be reset together.
struct PolygonBatch {
  uint8_t* vertices;
  size_t vertexBytes;
  int32_t vertexLimit;
  uint16_t* indices;
  int32_t indexCapacity;
  int32_t vertexCount = 0;
  int32_t indexCount = 0;
};

// `vertexArea` is in bytes and marks where the indices begin; the rest of the buffer is theirs at
// two bytes each. A buffer of 100,000 bytes with an area of 40,000 has room for 30,000 indices.
PolygonBatch MakeBatch(int32_t vertexArea, size_t vertexBytes, int32_t limit) {
  BufManager& buf = bufManager();
  return {buf.pBuf, vertexBytes, limit, reinterpret_cast<uint16_t*>(buf.pBuf + vertexArea),
          (buf.iBufSize - vertexArea) / 2};
}

// Draws in the current colour, which the caller sets beforehand. Points without any indices draw
// nothing, but the batch is emptied all the same.
void DrawBatch(PolygonBatch* b, GLint size, GLenum mode) {
  if (b->indexCount > 0) {
    const ClientArrays arrays({size, GL_FLOAT, GLsizei(b->vertexBytes), b->vertices});
    Gl().glDrawElements(mode, b->indexCount, GL_UNSIGNED_SHORT, b->indices);
  }
  b->vertexCount = 0;
  b->indexCount = 0;
}

// A negative entry or an area without points yields null, which PolygonPass skips. The number of
// areas is not known here, so entries have to lie below it.
template <typename Area>
const Area* OrderedArea(const Area* areas, const int32_t* order, int32_t i) {
  return order[i] >= 0 && areas[order[i]].Points != nullptr ? &areas[order[i]] : nullptr;
}

// Fills: the points as floats and the triangles offset by the polygon's first
// vertex. Outlines: one GL line per consecutive point pair.
template <typename Area, typename Write>
void AppendPolygon(PolygonBatch* b, const Area& a, bool outline, Write write) {
  float* out = reinterpret_cast<float*>(b->vertices + size_t(b->vertexCount) * b->vertexBytes);
  // The stride is turned from bytes into floats: 2 per vertex for flat polygons and 3 for 2.5D
  // ones.
  for (int32_t i = 0; i < a.PointCount; ++i) write(a.Points[i], out + i * int32_t(b->vertexBytes / sizeof(float)));
  if (outline) {
    for (int32_t i = 0; i + 1 < a.PointCount; ++i) {
      // Four points give the pairs 0-1, 1-2 and 2-3. The last point is not joined to the first, so
      // an outline closes only if its points repeat the first one at the end.
      b->indices[b->indexCount++] = uint16_t(b->vertexCount + i);
      b->indices[b->indexCount++] = uint16_t(b->vertexCount + i + 1);
    }
  } else if (a.Triangles != nullptr) {
    for (int32_t t = 0; t < int32_t(a.TriangleCount); ++t) {
      const uint16_t* tri = a.Triangles + 3 * size_t(t);
      // A triangle naming a point the polygon does not have is left out; its index would otherwise
      // reach into vertices of another polygon in the batch.
      if (tri[0] >= a.PointCount || tri[1] >= a.PointCount || tri[2] >= a.PointCount) continue;
      // Triangles number the polygon's own points, so with 100 vertices already waiting 0, 1, 2
      // become 100, 101, 102.
      for (int k = 0; k < 3; ++k) b->indices[b->indexCount++] = uint16_t(b->vertexCount + tri[k]);
    }
  }
  b->vertexCount += a.PointCount;
}

// Packs polygons into as few draw calls as their order allows. `write` stores one point as `size`
// floats, and `size` has to match the batch's vertexBytes.
template <typename Area, typename Write>
void PolygonPass(PolygonBatch* b, const Area* areas, const int32_t* order, int32_t orderCount, bool outline,
                 GLint size, Write write, bool drawBeforeReaching) {
  const GLenum mode = outline ? GL_LINES : GL_TRIANGLES;
  for (int32_t i = 0; i < orderCount; ++i) {
    const Area* a = OrderedArea(areas, order, i);
    if (a == nullptr || a->PointCount < 1) continue;
    // An outline of 5 points needs 8 indices. A negative triangle count is taken as none, so it
    // cannot lower the total.
    const int64_t indices = outline ? 2 * (int64_t{a->PointCount} - 1) : 3 * int64_t{std::max<int32_t>(a->TriangleCount, 0)};
    // A polygon alone larger than a batch is not drawn; one that fills a
    // batch alone is.
    if (a->PointCount > b->vertexLimit || indices > b->indexCapacity) continue;
    const int64_t vertices = int64_t{b->vertexCount} + a->PointCount;
    // With a limit of 100, 60 vertices waiting and 40 to come, `drawBeforeReaching` draws the 60
    // first; without it all 100 share one batch. Running out of index room also forces a draw.
    if ((drawBeforeReaching ? vertices >= b->vertexLimit : vertices > b->vertexLimit) ||
        b->indexCount + indices > b->indexCapacity) {
      DrawBatch(b, size, mode);
    }
    AppendPolygon(b, *a, outline, write);
  }
  // Sends the last, partly filled batch, so nothing is left waiting when the caller changes colour
  // or mode.
  DrawBatch(b, size, mode);
}

void CircleFan(float* fan, float cx, float cy, float cz, float radius, bool ground) {
  // x, y, z per vertex; 2D circles keep z at 0 and turn in x and y.
  fan[0] = cx, fan[1] = cy, fan[2] = cz;
  for (int j = 1; j < kCirclePerimeter; ++j) {
    // Steps of a hundredth of a turn: j = 25 is a quarter turn, which puts the 2D point at (cx, cy
    // + radius). Ground circles keep y fixed and add the sine to z instead.
    const double a = j * 2 * M_PI / kCirclePerimeter;
    float* v = fan + 3 * j;
    v[0] = cx + float(std::cos(a)) * radius;
    v[1] = ground ? cy : cy + float(std::sin(a)) * radius;
    v[2] = ground ? cz + float(std::sin(a)) * radius : cz;
  }
  // The loop above stops at 99, and vertex 100 is a copy of vertex 1, not a recalculated point, so
  // rounding cannot leave a gap in the fan.
  std::copy(fan + 3, fan + 6, fan + 3 * kCirclePerimeter);
}

void DrawCircle(const float* fan, int32_t outlineWidth, DrawColour fill, DrawColour outline) {
  const GLESEntryTable& gl = Gl();
  SetColourBytes(fill);
  const ClientArrays arrays({3, GL_FLOAT, 0, fan});
  gl.glDrawArrays(GL_TRIANGLE_FAN, 0, kCircleVertices);
  gl.glLineWidth(float(outlineWidth));
  gl.glEnable(GL_LINE_SMOOTH);
  SetColourBytes(outline);
  // Starts at vertex 1 because vertex 0 is the centre, which would otherwise pull the outline
  // inwards.
  gl.glDrawArrays(GL_LINE_LOOP, 1, kCirclePerimeter);
}

// A radius of 50 at a view scale of 200 becomes 25. A scale of zero or below leaves the radius as
// given.
float ScreenRadius(float radius) {
  const int32_t scale = ViewScale();
  return scale > 0 ? radius * kCircleScreenFactor / float(scale) : radius;
}

void CircleState(bool ground) {
  GLState_SetDepthTest(false);
  GLState_SetTexture2D(false);
  GLState_SetBlend(true);
  Gl().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (ground) {
    GLState_SetTexEnvMode(GL_MODULATE);
    GLState_SetCullFace(GL_CCW, GL_BACK, false);
  }
}

// Circles are drawn one by one, fill and then outline, so a later circle covers an earlier one. An
// empty array is accepted and gives 1, while a null one or a negative count gives 0.
template <typename Circle, typename Centre>
int32_t DrawCircles(Circle* circles, int32_t count, bool ground, Centre centre) {
  if (circles == nullptr || count < 0) return 0;
  if (!GlReady()) return 1;
  CircleState(ground);
  std::vector<float> fans(size_t(count) * kCircleVertices * 3);
  for (int32_t i = 0; i < count; ++i) {
    Circle& c = circles[i];
    // The scaled radius is written back into the caller's array, so that array no longer holds the
    // radius passed in.
    c.Radius = ScreenRadius(c.Radius);
    float x, y, z;
    centre(c, &x, &y, &z);
    float* fan = fans.data() + size_t(i) * kCircleVertices * 3;
    CircleFan(fan, x, y, z, c.Radius, ground);
    DrawCircle(fan, c.OutlineWidth, c.Fill, c.Outline);
  }
  return 1;
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

// The answer is 0 whether or not anything was drawn, so callers cannot tell success from it.
QRE_API int32_t QRE_DrawPolygon2DEx(const MapArea2D* polygons, const int32_t* order, int32_t orderCount, uint16_t fill,
                                    uint16_t outline, int32_t, int32_t outlineWidth) try {
  if (polygons == nullptr || order == nullptr || orderCount < 1 || !ScratchReady()) return 0;
  // Rounded down to a multiple of 4, which keeps the 16-bit indices that start there aligned.
  const int32_t area = int32_t(bufManager().iBufSize * kPolygon2DVertexShare) & ~3;
  PolygonBatch batch = MakeBatch(area, 2 * sizeof(float), std::min(area / 4, kPolygon2DBatchLimit));
  auto write = [](const MapPoint2D& p, float* out) {
    out[0] = float(p.x);
    out[1] = float(p.y);
  };
  GLState_SetTexture2D(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  SetColour565(fill);
  PolygonPass(&batch, polygons, order, orderCount, false, 2, write, true);
  // Outlines take a second pass over all polygons, so no fill can cover the outline of a
  // neighbour. A width below 1 leaves the pass out.
  if (outlineWidth >= 1) {
    Gl().glLineWidth(float(outlineWidth));
    SetColour565(outline);
    PolygonPass(&batch, polygons, order, orderCount, true, 2, write, true);
  }
  return 0;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawPolygon25DEx(const MapArea3D* polygons, const int32_t* order, int32_t orderCount,
                                     uint16_t colour) try {
  if (polygons == nullptr || order == nullptr || orderCount < 1 || !ScratchReady()) return 0;
  // Two thirds of the buffer: 90,000 bytes give 60,000. The product is taken in 64 bits because
  // twelve times a large size could overflow.
  const int32_t area = int32_t(int64_t{bufManager().iBufSize} * 12 / 18) & ~3;
  PolygonBatch batch = MakeBatch(area, 3 * sizeof(float), kPolygon25DBatchVertices);
  auto write = [](const MapPoint3D& p, float* out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
  };
  GLState_SetTexture2D(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetBlend(false);
  SetColour565(colour);
  PolygonPass(&batch, polygons, order, orderCount, false, 3, write, false);
  return 0;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawPolygon2D() try { return 0; } EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawRectangle2D(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t fill, uint16_t border,
                                    int32_t withBorder) try {
  if (!GlReady()) return 1;
  // A rectangle reaching past the i16 range keeps its part inside it.
  const int16_t left = clamp::Saturate<int16_t>(x), right = clamp::Saturate<int16_t>(int64_t{x} + w);
  const int16_t top = clamp::Saturate<int16_t>(y), bottom = clamp::Saturate<int16_t>(int64_t{y} + h);
  // The corners go round the rectangle, so the same four serve as the fan for the fill and as the
  // loop for the border.
  const int16_t corners[] = {left, bottom, right, bottom, right, top, left, top};
  const GLESEntryTable& gl = Gl();
  GLState_SetTexture2D(false);
  GLState_SetDepthTest(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetBlend(false);
  SetColour565(fill);
  const ClientArrays arrays({2, GL_SHORT, 0, corners});
  gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  if (withBorder != 0) {
    // Smoothed lines fade at their edges through alpha, which has no effect unless blending is on;
    // the fill above is drawn without it.
    GLState_SetBlend(true);
    gl.glEnable(GL_LINE_SMOOTH);
    SetColour565(border);
    gl.glDrawArrays(GL_LINE_LOOP, 0, 4);
  }
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw2DCircle(MapCircle2D* circles, int32_t count) try {
  return DrawCircles(circles, count, false, [](const MapCircle2D& c, float* x, float* y, float* z) {
    *x = c.x, *y = c.y, *z = 0;
  });
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Draw3DCircle(MapCircle3D* circles, int32_t count) try {
  return DrawCircles(circles, count, true, [](const MapCircle3D& c, float* x, float* y, float* z) {
    *x = c.x, *y = c.y, *z = c.z;
  });
} EXPORT_GUARD(0)
