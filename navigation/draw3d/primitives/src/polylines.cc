// Polylines of the 2D and 2.5D map drawn at once: single wide textured
// lines, indexed batches as joint strips, strip batches or thin GL lines,
// and the 3D line layer with its per-class thin pass and outlined wide pass.
#include <algorithm>
#include <cmath>

#include "draw3d/client_arrays.h"
#include "draw3d/engine.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/qre.h"
#include "draw3d/road_textures.h"
#include "draw3d/scratch.h"
#include "draw3d/tessellate.h"
#include "draw_helpers.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

// Turns polylines into vertices in the shared scratch buffer and draws them from there. The
// single-line exports build one indexed mesh per call. The batch exports choose by width and
// texture between plain GL lines and textured strips, append line after line and draw whenever the
// next one might not fit. QRE_DrawLineES2 collects thin lines by class, draws them, then sends the
// wide ones through QRE_DrawPolygonLine25D twice, outline first. The buffer is reused from its
// start, so a batch must be drawn before anything else writes to it.
constexpr float kThinLineRangeMin = 3.0f;
constexpr int32_t kThinWidthMax = 3;
constexpr int32_t kJointBatchVertices = 9987;
constexpr int32_t kThin2DBatchVertices = 500;
constexpr int32_t kThin3DBatchVertices = 10000;
// 1 / 2^23, about 1.19e-7, the spacing of float values just above 1.
constexpr float kRepeatedPointStep = 1.0f / (1 << 23);
// The 3D line layer: wide style = class + 100, screen width = Width x 266 / scale.
constexpr int32_t kWideStyleOffset = 100;
constexpr float kWideWidthFactor = 266.0f;
// Added to the full width, so 2 show on either side of the fill.
constexpr int32_t kOutlineExtra = 4;

// The buffer of the single wide lines: vertices in the first third (rounded
// up to 4 bytes), u16 indices after.
template <typename Vertex>
IndexedMesh<Vertex> SingleLineMesh() {
  // FitsSingleLine repeats this split, so the two must change together. A buffer of 1000 bytes
  // gives 333 + 3 = 336 bytes for vertices and (1000 - 336) / 2 = 332 indices.
  BufManager& buf = bufManager();
  const int32_t area = (buf.iBufSize / 3 + 3) & ~3;
  return {reinterpret_cast<Vertex*>(buf.pBuf), area / int32_t(sizeof(Vertex)),
          reinterpret_cast<uint16_t*>(buf.pBuf + area), (buf.iBufSize - area) / 2, 0, 0};
}

template <typename Vertex>
bool FitsSingleLine(int32_t count) {
  const int32_t area = (bufManager().iBufSize / 3 + 3) & ~3;
  // Reserves six vertices per point and six more for the line. If the area holds 120 vertices, 18
  // points pass with 114, while 19 need 120 and fail the strict comparison. The 64-bit product
  // keeps a huge count from wrapping into a small one.
  return (int64_t{count} + 1) * 6 < area / int32_t(sizeof(Vertex));
}

void DrawIndexedLine(const void* vertices, GLenum positionType, GLint positionSize, GLsizei stride,
                     const void* texCoords, const uint16_t* indices, int32_t triangles, uint16_t colour,
                     int32_t texture) {
  const GLESEntryTable& gl = Gl();
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(RoadTexture(texture));
  GLState_SetBlend(true);
  // Modulating multiplies the texture by the current colour, which is how one road texture serves
  // lines of any colour.
  GLState_SetTexEnvMode(GL_MODULATE);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  SetColour565(colour);
  // Positions and texture coordinates are interleaved in one array, so both share the stride and
  // differ only in their start address.
  const ClientArrays arrays({positionSize, positionType, stride, vertices}, {2, GL_FLOAT, stride, texCoords});
  gl.glDrawElements(GL_TRIANGLES, 3 * triangles, GL_UNSIGNED_SHORT, indices);
}

const MapPolyline* OrderedPolyline(const MapPolyline* lines, const int32_t* order, int32_t i) {
  // A negative order entry means no line, and the batch loops skip it. There is no upper check:
  // the caller must keep every index inside lines.
  return order[i] >= 0 ? &lines[order[i]] : nullptr;
}

void DrawThinBatch(const void* vertices, GLint size, GLenum type, int32_t count, int32_t width, uint16_t colour) {
  // A flush can come before anything was collected, for instance when the first line alone reaches
  // the batch limit.
  if (count == 0) return;
  SetColour565(colour);
  Gl().glLineWidth(float(width));
  // Stride 0 means tightly packed, so the vertex type must hold nothing but its position.
  const ClientArrays arrays({size, type, 0, vertices});
  Gl().glDrawArrays(GL_LINES, 0, count);
}

// Switches off texturing, culling and blending for plain lines, but enables line smoothing, which
// stays on after the batch.
void ThinLinesOff() {
  GLState_SetTexture2D(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetBlend(false);
  Gl().glEnable(GL_LINE_SMOOTH);
}

// The first point, every interior point that does not repeat the one before
// twice, the last point.
template <typename Point, typename Vertex, typename Same>
int32_t AppendThin(const Point* p, int32_t count, Vertex* out, Same same) {
  // Fewer than two points make no segment, and the last write below would repeat the first point.
  if (count < 2) return 0;
  int32_t n = 0;
  out[n++] = Vertex::From(p[0]);
  for (int32_t i = 1; i + 1 < count; ++i) {
    // GL_LINES takes vertices in pairs, so an interior point ends one segment and starts the next.
    // Points A, B, B, C give A B, B C: the repeated B is dropped whole, which keeps the pairs
    // intact. The output is at most 2 * (count - 1) vertices, within the 2 * count the callers
    // allow for.
    if (same(p[i], p[i - 1])) continue;
    out[n++] = Vertex::From(p[i]);
    out[n++] = Vertex::From(p[i]);
  }
  out[n++] = Vertex::From(p[count - 1]);
  return n;
}

void DrawJointBatch(const LaneVertex2D* vertices, int32_t count, uint16_t colour) {
  if (count == 0) return;
  SetColour565(colour);
  // The vertex address serves as the position pointer, so the position has to stay the first
  // member of LaneVertex2D.
  const ClientArrays arrays({2, GL_SHORT, sizeof(LaneVertex2D), vertices},
                            {2, GL_FLOAT, sizeof(LaneVertex2D), &vertices[0].u});
  Gl().glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
}

void TexturedPolylines2D(const MapPolyline* lines, const int32_t* order, int32_t orderCount, int32_t width,
                         uint16_t colour, int32_t texture) {
  GLState_SetCullFace(GL_CW, GL_BACK, true);
  GLState_SetCullFace(GL_CW, GL_BACK, false);
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(RoadTexture(texture));
  GLState_SetBlend(true);
  GLState_SetTexEnvMode(GL_MODULATE);
  BufManager& buf = bufManager();
  const Strip2D strip{reinterpret_cast<LaneVertex2D*>(buf.pBuf), buf.iBufSize / int32_t(sizeof(LaneVertex2D))};
  int32_t count = 0;
  for (int32_t i = 0; i < orderCount; ++i) {
    const MapPolyline* line = OrderedPolyline(lines, order, i);
    if (line == nullptr || line->Points == nullptr || line->PointCount < 2) continue;
    // Allows 12 vertices per point. With 9000 collected, 82 more points reach 9984 and are
    // appended, while 83 would reach 9996 and cause a draw first.
    if (count + 12 * int64_t{line->PointCount} > kJointBatchVertices) {
      DrawJointBatch(strip.vertices, count, colour);
      count = 0;
    }
    // The tessellator is given the current count and returns the new one, so successive lines
    // share a single strip until the next draw.
    count = Tess_JointPolyline2D(static_cast<const MapPoint2D*>(line->Points), line->PointCount, float(width),
                                 texture != 0, strip, count);
  }
  DrawJointBatch(strip.vertices, count, colour);
}

void ThinPolylines2D(const MapPolyline* lines, const int32_t* order, int32_t orderCount, int32_t width,
                     uint16_t colour) {
  ThinLinesOff();
  auto* out = reinterpret_cast<ShortVertex*>(bufManager().pBuf);
  // Counts and capacity are compared in 64 bits, because twice a large PointCount could overflow
  // int32_t.
  const int64_t capacity = bufManager().iBufSize / int32_t(sizeof(ShortVertex));
  int32_t count = 0;
  auto same = [](const MapPoint2D& a, const MapPoint2D& b) { return a.x == b.x && a.y == b.y; };
  for (int32_t i = 0; i < orderCount; ++i) {
    const MapPolyline* line = OrderedPolyline(lines, order, i);
    if (line == nullptr || line->Points == nullptr || line->PointCount < 2) continue;
    const int64_t needed = 2 * int64_t{line->PointCount};
    // With 400 vertices collected, a line of 50 points makes 500 and causes a draw. A line of 250
    // points or more always does, and is then written from the start of the buffer.
    if (count + needed >= kThin2DBatchVertices) {
      DrawThinBatch(out, 2, GL_SHORT, count, width, colour);
      count = 0;
    }
    // A line that could not fit even into the empty buffer is left out; the others are still
    // drawn.
    if (needed > capacity) continue;
    count += AppendThin(static_cast<const MapPoint2D*>(line->Points), line->PointCount, out + count, same);
  }
  DrawThinBatch(out, 2, GL_SHORT, count, width, colour);
}

void ThinPolylines25D(const MapPolyline* lines, const int32_t* order, int32_t orderCount, int32_t width,
                      uint16_t colour) {
  ThinLinesOff();
  auto* out = reinterpret_cast<FloatVertex3*>(bufManager().pBuf);
  const int64_t capacity = bufManager().iBufSize / int32_t(sizeof(FloatVertex3));
  int32_t count = 0;
  auto same = [](const MapPoint3D& a, const MapPoint3D& b) {
    // Only x and z are compared, so a point that differs from the one before in height alone
    // counts as repeated and is dropped.
    return std::fabs(a.x - b.x) < kRepeatedPointStep && std::fabs(a.z - b.z) < kRepeatedPointStep;
  };
  for (int32_t i = 0; i < orderCount; ++i) {
    const MapPolyline* line = OrderedPolyline(lines, order, i);
    if (line == nullptr || line->Points == nullptr || line->PointCount < 2) continue;
    const int64_t needed = 2 * int64_t{line->PointCount};
    if (count + needed >= kThin3DBatchVertices) {
      DrawThinBatch(out, 3, GL_FLOAT, count, width, colour);
      count = 0;
    }
    if (needed > capacity) continue;
    count += AppendThin(static_cast<const MapPoint3D*>(line->Points), line->PointCount, out + count, same);
  }
  DrawThinBatch(out, 3, GL_FLOAT, count, width, colour);
}

void DrawStripBatch(const StripBatch& batch, uint16_t colour, int32_t texture) {
  // Also protects the address of vertices[0] below from being taken for an empty batch.
  if (batch.indexCount == 0) return;
  const GLESEntryTable& gl = Gl();
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(RoadTexture(texture));
  GLState_SetTexEnvMode(GL_MODULATE);
  GLState_SetBlend(true);
  GLState_SetDepthTest(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);  // the green belts and buildings leave back faces culled
  SetColour565(colour);
  const ClientArrays arrays({3, GL_FLOAT, sizeof(LaneVertex3D), batch.vertices},
                            {2, GL_FLOAT, sizeof(LaneVertex3D), &batch.vertices[0].u});
  gl.glDrawElements(GL_TRIANGLE_STRIP, batch.indexCount, GL_UNSIGNED_SHORT, batch.indices);
}

void TexturedPolylines25D(const MapPolyline* lines, const int32_t* order, int32_t orderCount, int32_t width,
                          uint16_t colour, int32_t texture) {
  StripBatch batch{};
  Tess_SplitScratch(&batch, bufManager().pBuf, bufManager().iBufSize);
  // Indices are 16 bits wide, so a larger buffer does not help beyond kIndexableVertices.
  const int64_t vertexRoom = std::min<int64_t>(batch.vertexCapacity, kIndexableVertices);
  const bool textured = texture != 0;
  for (int32_t i = 0; i < orderCount; ++i) {
    const MapPolyline* line = OrderedPolyline(lines, order, i);
    if (line == nullptr || line->Points == nullptr || line->PointCount < 1) continue;
    const BatchNeeds needs = StripBatchNeeds(line->PointCount, textured);
    // Vertices and indices are checked separately, since either may run out first. The needs are
    // computed before tessellation, so a line is never divided between two draws.
    if (batch.vertexCount + int64_t{needs.vertices} > vertexRoom ||
        batch.indexCount + int64_t{needs.indices} > batch.indexCapacity) {
      DrawStripBatch(batch, colour, texture);
      // Splitting the buffer again starts an empty batch; this must follow the draw, which still
      // reads the old contents.
      Tess_SplitScratch(&batch, bufManager().pBuf, bufManager().iBufSize);
    }
    Tess_StripBatch25D(static_cast<const MapPoint3D*>(line->Points), line->PointCount, width, textured, &batch);
  }
  // The loop draws only full batches, so what remains after the last line is drawn here.
  Gl().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawStripBatch(batch, colour, texture);
}

}  // namespace

}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_DrawPolygonLine2D(const MapPoint2D* points, int32_t count, int32_t width, uint16_t colour,
                                      int32_t texture) try {
  if (points == nullptr || count < 1 || !ScratchReady()) return 0;
  // Checked before the mesh is built: a line that is too long returns 0 and draws nothing.
  if (!FitsSingleLine<LaneVertex2D>(count)) return 0;
  IndexedMesh2D mesh = SingleLineMesh<LaneVertex2D>();
  Tess_IndexedPolyline2D(points, count, float(width), false, &mesh);
  DrawIndexedLine(mesh.vertices, GL_SHORT, 2, sizeof(LaneVertex2D), &mesh.vertices[0].u, mesh.indices,
                  mesh.triangleCount, colour, texture);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawPolygonLine25D(const MapPoint3D* points, int32_t count, int32_t width, uint16_t colour,
                                       int32_t texture) try {
  if (points == nullptr || count < 1 || !ScratchReady()) return 0;
  if (!FitsSingleLine<LaneVertex3D>(count)) return 0;
  IndexedMesh3D mesh = SingleLineMesh<LaneVertex3D>();
  Tess_IndexedPolyline25D(points, count, width, false, &mesh);
  // With the depth test off, a later line covers an earlier one. QRE_DrawLineES2 depends on this
  // to lay the fill over its outline.
  GLState_SetDepthTest(false);
  DrawIndexedLine(mesh.vertices, GL_FLOAT, 3, sizeof(LaneVertex3D), &mesh.vertices[0].u, mesh.indices,
                  mesh.triangleCount, colour, texture);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawPolygonLineStreet2D(const MapLine2D* line, int32_t width, uint16_t colour,
                                            int32_t texture) try {
  if (line == nullptr) return 0;
  // Null points or a count below 1 are left to the called function, which returns 0 for them.
  return QRE_DrawPolygonLine2D(line->Points, line->PointCount, width, colour, texture);
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawPolygonLines2D(const MapPolyline* lines, const int32_t* order, int32_t orderCount,
                                       int32_t width, uint16_t colour, int32_t texture) try {
  if (lines == nullptr || order == nullptr || orderCount < 1) return 0;
  // A zero width or an unready scratch buffer draws nothing but still counts as success; 0 is
  // returned for bad arguments or through the export guard.
  if (width == 0 || !ScratchReady()) return 1;
  // GL lines are used only if the device can draw them 3 wide, the width is at most 3 and no
  // texture is asked for. On a device with a limit of 8, width 3 goes the thin way and width 4
  // becomes strips.
  if (MaxAliasedLineWidth() < kThinLineRangeMin || width > kThinWidthMax || texture != 0) {
    TexturedPolylines2D(lines, order, orderCount, width, colour, texture);
  } else {
    ThinPolylines2D(lines, order, orderCount, width, colour);
  }
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawPolygonLines25D(const MapPolyline* lines, const int32_t* order, int32_t orderCount,
                                        int32_t width, uint16_t colour, int32_t texture) try {
  if (lines == nullptr || order == nullptr || width < 1) return 0;
  if (orderCount < 1 || !ScratchReady()) return 1;
  // The device's line width limit is not consulted here, unlike in the 2D version: width and
  // texture alone decide.
  if (texture == 0 && width <= kThinWidthMax) {
    ThinPolylines25D(lines, order, orderCount, width, colour);
  } else {
    TexturedPolylines25D(lines, order, orderCount, width, colour, texture);
  }
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawLineES2(const MapLine3D* lines, int32_t count) try {
  if (lines == nullptr || count < 1 || !ScratchReady()) return 0;
  // A LineKind other than these two takes part in both passes.
  constexpr int8_t kWideOnly = 0, kThinOnly = 1;
  // Used by the counting and the filling loop alike. Both must accept the same lines, or the space
  // laid out per class would not match what is taken.
  auto thin = [](const MapLine3D& line) {
    const DrawLineStyle* style = LineStyle(line.Class);
    return line.LineKind != kWideOnly && style != nullptr && style->ThinLine != 0 && style->Width > 0 &&
           line.Points != nullptr;
  };
  ClassLineArrays arrays(sizeof(FloatVertex3));
  for (int32_t i = 0; i < count; ++i) {
    if (thin(lines[i])) arrays.Count(lines[i].Class, lines[i].PointCount);
  }
  // Sizes are known only once all lines are counted, so Layout stands between the two loops. If it
  // fails, the wide pass is skipped too.
  if (!arrays.Layout()) return 0;
  for (int32_t i = 0; i < count; ++i) {
    const MapLine3D& line = lines[i];
    if (!thin(line) || line.PointCount < 2) continue;
    // n points make n - 1 separate segments, so 5 points take 8 vertices. Lines with fewer than
    // two points were skipped above, as they would ask for zero or fewer.
    auto* out = reinterpret_cast<FloatVertex3*>(arrays.Take(line.Class, 2 * (line.PointCount - 1)));
    AppendSegments(line.Points, line.PointCount, out);
  }
  const GLESEntryTable& gl = Gl();
  GLState_SetBlend(true);
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.glEnable(GL_LINE_SMOOTH);
  GLState_SetDepthTest(false);
  GLState_SetTexture2D(false);
  // Draws class by class, so overlapping thin lines stack by class number and not by their order
  // in the input.
  for (int32_t cls = 0; cls < kStyleClasses; ++cls) {
    if (arrays.Filled(cls) == 0) continue;
    // No null check is needed: a class has vertices only if thin() found a style for it.
    const DrawLineStyle* style = LineStyle(cls);
    gl.glLineWidth(style->Width);
    SetColourBytes(style->FillColour);
    const ClientArrays pointers({3, GL_FLOAT, 0, arrays.Data(cls)});
    gl.glDrawArrays(GL_LINES, 0, arrays.Filled(cls));
  }
  // The wide pass: without a view scale there is no screen width.
  const int32_t scale = ViewScale();
  if (scale <= 0) return 0;
  for (int32_t i = 0; i < count; ++i) {
    const MapLine3D& line = lines[i];
    const DrawLineStyle* style = LineStyle(line.Class + kWideStyleOffset);
    if (line.LineKind == kThinOnly || style == nullptr) continue;
    // Width 10 at scale 500 gives 2660 / 500 = 5.32, cut to 5, so the outline below is drawn 9
    // wide.
    const double screen = std::trunc(double(style->Width) * kWideWidthFactor / scale);
    // Converting a double outside the int32_t range is undefined, so the value is limited first.
    // The limit of 1e9 also leaves room for adding kOutlineExtra.
    const int32_t width = int32_t(std::fmax(-1e9, std::fmin(1e9, screen)));
    // The wider border line goes first and the fill then covers its middle. In the opposite order
    // the border would hide the fill.
    QRE_DrawPolygonLine25D(line.Points, line.PointCount, width + kOutlineExtra, StyleColourTo565(style->BorderColour), 0);
    QRE_DrawPolygonLine25D(line.Points, line.PointCount, width, StyleColourTo565(style->FillColour), 0);
  }
  // Every path returns 0, so the result does not tell whether anything was drawn.
  return 0;
} EXPORT_GUARD(0)
