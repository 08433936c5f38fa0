// Screen-point tessellators: the plain strip, the indexed capped or thin
// quads and the strip with fan joints.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw3d/tessellate.h"
#include "tessellate_common.h"

namespace draw3d {
namespace {

using tess::Low16;
using tess::Step;

// Segments below this Euclidean length emit nothing.
constexpr float kMinSegmentLength = 1.1920929e-7f;
// The strip drivers close a segment at this approximate length from the anchor.
constexpr int kStripCloseLength = 5;
// The indexed drivers close a segment beyond this one.
constexpr int kIndexedSkipLength = 4;
// Half widths above this get capped quads in the indexed 2D driver.
constexpr float kThinHalfWidth = 3.0f;

LaneVertex2D Vertex(int64_t x, int64_t y, float u, float v) { return {Low16(x), Low16(y), u, v}; }

// Four axis-aligned vertices: the offset is vertical for an x-major segment,
// horizontal otherwise, its sign following the direction. False for a zero
// segment or a negative half width.
bool StripSegment2D(const MapPoint2D& p0, const MapPoint2D& p1, int w, bool textured, float* V,
                    LaneVertex2D out[4]) {
  if (w < 0) return false;
  const int16_t dx = Low16(int64_t{p1.x} - p0.x), dy = Low16(int64_t{p1.y} - p0.y);
  if (dx == 0 && dy == 0) return false;
  const float vs = *V;
  const float dv = textured ? float(ApproxLength(dx, dy)) / 64 * 10 : 0.0f;
  int64_t ox = 0, oy = 0;  // the offset of each edge's first vertex; the second takes its negative
  if (std::abs(dx) > std::abs(dy)) {
    oy = dx > 0 ? w : -w;
  } else {
    ox = dy > 0 ? -w : w;
  }
  out[0] = Vertex(p0.x + ox, p0.y + oy, kLaneULeft, vs);
  out[1] = Vertex(p0.x - ox, p0.y - oy, kLaneURight, vs);
  out[2] = Vertex(p1.x + ox, p1.y + oy, kLaneULeft, vs + dv);
  out[3] = Vertex(p1.x - ox, p1.y - oy, kLaneURight, vs + dv);
  *V = vs + dv;
  return true;
}

struct CapChoice {
  bool start;
  bool end;
};

// Quad with square caps, normals scaled to the half width. Textured segments
// take no caps and advance V (null V: start at 0). Returns the vertex count
// (0, 4, 6 or 8): [start cap], body, [end cap].
int CapSegment2D(const MapPoint2D& p0, const MapPoint2D& p1, float w, bool textured, CapChoice caps, float* V,
                 LaneVertex2D out[8]) {
  const int16_t dx = Low16(int64_t{p1.x} - p0.x), dy = Low16(int64_t{p1.y} - p0.y);
  const float length = std::sqrt(float(dx) * dx + float(dy) * dy);
  if (length < kMinSegmentLength) return 0;
  const int64_t sx = Low16(clamp::Truncate<int>(dx * w / length)), sy = Low16(clamp::Truncate<int>(dy * w / length));
  const int64_t nx = -sy, ny = sx;
  float vs = 0.5f, dv = 0.0f;
  if (textured) {
    caps = {false, false};
    vs = V != nullptr ? *V : 0.0f;
    dv = w > 0 ? float(ApproxLength(dx, dy)) / 64 * (15 / w) : 0.0f;
    if (V != nullptr) *V = vs + dv;
  }
  int k = 0;
  if (caps.start) {
    out[k++] = Vertex(p0.x - nx - sx, p0.y - ny - sy, kLaneULeft, 0);
    out[k++] = Vertex(p0.x + nx - sx, p0.y + ny - sy, kLaneURight, 0);
  }
  out[k++] = Vertex(p0.x - nx, p0.y - ny, kLaneULeft, vs);
  out[k++] = Vertex(p0.x + nx, p0.y + ny, kLaneURight, vs);
  out[k++] = Vertex(p1.x - nx, p1.y - ny, kLaneULeft, vs + dv);
  out[k++] = Vertex(p1.x + nx, p1.y + ny, kLaneURight, vs + dv);
  if (caps.end) {
    out[k++] = Vertex(p1.x - nx + sx, p1.y - ny + sy, kLaneULeft, 0);
    out[k++] = Vertex(p1.x + nx + sx, p1.y + ny + sy, kLaneURight, 0);
  }
  return k;
}

// Axis-aligned quad of a float half width; V is read, never advanced.
int ThinSegment2D(const MapPoint2D& p0, const MapPoint2D& p1, float w, bool textured, const float* V,
                  LaneVertex2D out[4]) {
  const int dx = Step(p0.x, p1.x), dy = Step(p0.y, p1.y);
  if (dx == 0 && dy == 0) return 0;
  const float vs = textured ? (V != nullptr ? *V : 0.0f) : 0.5f;
  const float dv = textured ? float(ApproxLength(dx, dy)) / 64 : 0.0f;
  const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
  if (std::abs(dy) < std::abs(dx)) {
    out[0] = Vertex(p0.x, clamp::Truncate<int>(y0 + w), kLaneULeft, vs);
    out[1] = Vertex(p0.x, clamp::Truncate<int>(y0 - w), kLaneURight, vs);
    out[2] = Vertex(p1.x, clamp::Truncate<int>(y1 + w), kLaneULeft, vs + dv);
    out[3] = Vertex(p1.x, clamp::Truncate<int>(y1 - w), kLaneURight, vs + dv);
  } else {
    out[0] = Vertex(clamp::Truncate<int>(x0 - w), p0.y, kLaneULeft, vs);
    out[1] = Vertex(clamp::Truncate<int>(x0 + w), p0.y, kLaneURight, vs);
    out[2] = Vertex(clamp::Truncate<int>(x1 - w), p1.y, kLaneULeft, vs + dv);
    out[3] = Vertex(clamp::Truncate<int>(x1 + w), p1.y, kLaneURight, vs + dv);
  }
  return 4;
}

// The segment normal of the joint strip: s scaled to the half width over
// max(1, length); false for a zero segment.
struct JointGeometry {
  int64_t sx, sy, nx, ny;
  float vs, dv;
};
bool JointSegment2D(const MapPoint2D& p0, const MapPoint2D& p1, float w, bool textured, float* V,
                    JointGeometry* g) {
  const int16_t dx = Low16(int64_t{p1.x} - p0.x), dy = Low16(int64_t{p1.y} - p0.y);
  if (dx == 0 && dy == 0) return false;
  const float length = std::max(1.0f, std::sqrt(float(dx) * dx + float(dy) * dy));
  g->sx = Low16(clamp::Truncate<int>(dx * w / length));
  g->sy = Low16(clamp::Truncate<int>(dy * w / length));
  g->nx = -g->sy;
  g->ny = g->sx;
  g->vs = *V;
  g->dv = textured ? float(ApproxLength(dx, dy)) / 32 : 0.0f;
  *V += g->dv;
  return true;
}

void JointBody(const MapPoint2D& p0, const MapPoint2D& p1, const JointGeometry& g, LaneVertex2D out[4]) {
  out[0] = Vertex(p0.x - g.nx, p0.y - g.ny, kLaneULeft, g.vs);
  out[1] = Vertex(p0.x + g.nx, p0.y + g.ny, kLaneURight, g.vs);
  out[2] = Vertex(p1.x - g.nx, p1.y - g.ny, kLaneULeft, g.vs + g.dv);
  out[3] = Vertex(p1.x + g.nx, p1.y + g.ny, kLaneURight, g.vs + g.dv);
}

// Strips joined to earlier content: the new vertices start two places on,
// and the two places repeat the previous last vertex and the first new one.
void Bridge(Strip2D strip, int32_t existing) {
  if (existing <= 0) return;
  strip.vertices[existing] = strip.vertices[existing - 1];
  strip.vertices[existing + 1] = strip.vertices[existing + 2];
}

int32_t TexturedJointStrip(const MapPoint2D* points, int32_t count, float w, Strip2D strip, int32_t existing) {
  float V = 0.5f;
  int32_t next = existing > 0 ? existing + 2 : 0;
  for (int32_t i = 0; i + 1 < count; ++i) {
    JointGeometry g;
    if (!JointSegment2D(points[i], points[i + 1], w, true, &V, &g)) continue;
    if (int64_t{next} + 4 > strip.capacity) break;
    JointBody(points[i], points[i + 1], g, strip.vertices + next);
    next += 4;
  }
  if (next == (existing > 0 ? existing + 2 : 0)) return existing;
  Bridge(strip, existing);
  return next;
}

int32_t PlainJointStrip(const MapPoint2D* points, int32_t count, float w, Strip2D strip, int32_t existing) {
  LaneVertex2D opening[8];
  int32_t found = 0;
  for (int32_t j = 1; j < count && found == 0; ++j) {
    found = CapSegment2D(points[0], points[j], w, false, {true, false}, nullptr, opening);
  }
  const int32_t start = existing > 0 ? existing + 2 : 0;
  if (found == 0 || int64_t{start} + 4 > strip.capacity) return existing;
  std::copy(opening, opening + 4, strip.vertices + start);  // the two cap and first two body vertices
  Bridge(strip, existing);
  int32_t next = start + 4;
  float V = 0.5f;
  constexpr int kJointVertices = 12;
  for (int32_t i = 0; i + 1 < count; ++i) {
    JointGeometry g;
    if (!JointSegment2D(points[i], points[i + 1], w, false, &V, &g)) continue;
    if (int64_t{next} + kJointVertices > strip.capacity) return next;
    LaneVertex2D body[4];
    JointBody(points[i], points[i + 1], g, body);
    const LaneVertex2D last = strip.vertices[next - 1], beforeLast = strip.vertices[next - 2];
    const LaneVertex2D centre = Vertex(points[i].x, points[i].y, kJointU, kJointV);
    const LaneVertex2D joint[kJointVertices] = {last,    centre,  body[1], body[0], centre,  beforeLast,
                                                beforeLast, body[0], body[0], body[1], body[2], body[3]};
    std::copy(joint, joint + kJointVertices, strip.vertices + next);
    next += kJointVertices;
  }
  LaneVertex2D closing[8];
  const int k = CapSegment2D(points[count - 2], points[count - 1], w, false, {false, true}, nullptr, closing);
  if (k > 0 && int64_t{next} + 2 <= strip.capacity) {
    strip.vertices[next++] = closing[k - 2];
    strip.vertices[next++] = closing[k - 1];
  }
  return next;
}

}  // namespace

int32_t Tess_StripPolyline2D(const MapPoint2D* points, int32_t count, float halfWidth, bool textured,
                             Strip2D strip, int32_t existing) {
  if (points == nullptr || strip.vertices == nullptr) return 0;
  existing = std::max(existing, 0);
  const int w = clamp::Truncate<int>(halfWidth);
  float V = 0.5f;
  const int32_t first = existing > 0 ? existing + 2 : 0;
  int32_t next = first;
  MapPoint2D anchor = points[0];
  for (int32_t i = 1; i < count; ++i) {
    if (tess::ApproxStep(anchor, points[i]) < kStripCloseLength && i != count - 1) continue;
    LaneVertex2D quad[4];
    if (StripSegment2D(anchor, points[i], w, textured, &V, quad)) {
      if (int64_t{next} + 4 > strip.capacity) break;
      std::copy(quad, quad + 4, strip.vertices + next);
      next += 4;
    }
    anchor = points[i];
  }
  if (next == first) return existing;
  Bridge(strip, existing);
  return next;
}

int32_t Tess_IndexedPolyline2D(const MapPoint2D* points, int32_t count, float halfWidth, bool textured,
                               IndexedMesh2D* mesh) {
  if (points == nullptr || mesh == nullptr || mesh->vertices == nullptr || mesh->indices == nullptr) return 0;
  const bool capped = halfWidth > kThinHalfWidth;
  float V = 0.0f;
  bool first = true;
  MapPoint2D anchor = points[0];
  for (int32_t i = 1; i < count; ++i) {
    if (tess::ApproxStep(anchor, points[i]) <= kIndexedSkipLength && i != count - 1) continue;
    LaneVertex2D out[8];
    const int k = capped ? CapSegment2D(anchor, points[i], halfWidth, textured, {first, true}, &V, out)
                         : ThinSegment2D(anchor, points[i], halfWidth, textured, &V, out);
    if (k > 0 && !tess::EmitSegment(mesh, out, k)) break;
    first = false;
    anchor = points[i];
  }
  return 1;
}

int32_t Tess_JointPolyline2D(const MapPoint2D* points, int32_t count, float halfWidth, bool textured,
                             Strip2D strip, int32_t existing) {
  if (points == nullptr || strip.vertices == nullptr) return 0;
  existing = std::max(existing, 0);
  if (count < 2) return existing;
  return textured ? TexturedJointStrip(points, count, halfWidth, strip, existing)
                  : PlainJointStrip(points, count, halfWidth, strip, existing);
}

}  // namespace draw3d
