// Polygons clipped into one closed ring and projected. The ring is turned
// into shared buffer C and clipped between C and A, never in the caller's
// array; a ring that would outgrow a buffer is refused (count 0).
#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "modules/view.h"
#include "view/clip.h"
#include "view/projection.h"
#include "view/view_state.h"
#include "view/fixed.h"

namespace view {
namespace {

// A face with a vertex that is no number has no place on the screen (a NaN
// would land on a corner of the frame).
bool AllFinite(const float* vertices, int count) {
  return std::all_of(vertices, vertices + 3 * count, [](float v) { return std::isfinite(v); });
}

bool AnyBehindEye(const float* vertices, int count, const ProjectionBlock& block) {
  for (int i = 0; i < count; ++i) {
    if (clamp::Truncate<int32_t>(vertices[3 * i + 2]) < -EyeForwardOfFrames(block)) return true;
  }
  return false;
}

// A view-space vertex through the camera onto the screen.
bool CameraToScreen(const tagMEKMAPOBJECT& o, const ProjectionBlock& block, double x, double y, double z, IntPoint* out) {
  const Vec3 h = CameraToHomogeneous(o, block, x, y, z);
  if (h[2] < kTiny) return false;
  *out = {clamp::Truncate<int32_t>(h[0] / h[2]), clamp::Truncate<int32_t>(h[1] / h[2])};
  return true;
}
}  // namespace
}  // namespace view

using namespace view;

void VIEW_ClipPolygon(const int32_t* points, int count, int32_t** out, int32_t* outCount, const tagMEKMAPOBJECT* o) {
  const PointBuffers& buffers = State().buffers;
  if (out != nullptr) *out = reinterpret_cast<int32_t*>(buffers.PointsB());
  if (outCount == nullptr) return;
  *outCount = 0;
  if (points == nullptr || o == nullptr || count < 2 || count > kPointCapacity || !buffers.Ready()) return;
  const ProjectionBlock block = ProjectionOf(*o);
  IntPoint* work = buffers.PointsC();
  for (int i = 0; i < count; ++i) RotateForward(block, points[2 * i], points[2 * i + 1], true, &work[i].x, &work[i].y);
  ClipEdge edges[4];
  ViewEdges(block, edges);
  int n = 0;
  // One place is kept for the closing point.
  IntPoint* ring = ClipRing(work, buffers.PointsA(), count, kPointCapacity - 1, edges, &n);
  if (n == 0) return;
  IntPoint* screen = buffers.PointsB();
  for (int i = 0; i < n; ++i) {
    IntPoint p = ring[i];
    if (block.perspective == 1) {
      double sx = -1, sy = -1;
      GroundToScreen(*o, block, p.x, p.y, &sx, &sy);
      p = {clamp::Truncate<int32_t>(sx), clamp::Truncate<int32_t>(sy)};
    } else {
      FlatToScreen(*o, p.x, p.y, &p.x, &p.y);
    }
    screen[i] = p;
  }
  screen[n] = screen[0];
  *outCount = n + 1;
}

int VIEW_WorldAreaClip(const float* vertices, int count, int32_t** out, int32_t* outCount, const tagMEKMAPOBJECT* o) {
  const PointBuffers& buffers = State().buffers;
  if (out != nullptr) *out = reinterpret_cast<int32_t*>(buffers.PointsC());
  if (outCount == nullptr) return 0;
  *outCount = 0;
  if (vertices == nullptr || o == nullptr || count < 2 || count > kPointCapacity || !buffers.Ready()) return 0;
  const ProjectionBlock block = ProjectionOf(*o);
  if (block.perspective != 1 || !AllFinite(vertices, count)) return 0;
  IntPoint* screen = buffers.PointsA();
  IntPoint* spare = buffers.PointsC();
  int n = 0;
  if (AnyBehindEye(vertices, count, block)) {
    // The face as a ground polygon, clipped to the ground the camera sees.
    IntPoint* ground = buffers.PointsC();
    for (int i = 0; i < count; ++i) {
      ground[i] = {clamp::Truncate<int32_t>(o->centerX - double(vertices[3 * i]) * o->unitsPerPixelX),
                   clamp::Truncate<int32_t>(double(vertices[3 * i + 2]) * o->unitsPerPixelY + o->centerY)};
    }
    ClipEdge edges[4];
    ViewEdges(block, edges);
    int clipped = 0;
    IntPoint* ring = ClipRing(ground, buffers.PointsA(), count, kPointCapacity - 1, edges, &clipped);
    for (int i = 0; i < clipped; ++i) {
      const double x = double((int64_t(o->centerX) - ring[i].x) / (o->unitsPerPixelX ? o->unitsPerPixelX : 1));
      const double z = double((int64_t(ring[i].y) - o->centerY) / (o->unitsPerPixelY ? o->unitsPerPixelY : 1));
      IntPoint p;
      if (CameraToScreen(*o, block, x, 0, z, &p)) ring[n++] = p;  // in place: n never passes i
    }
    // The projected ring moves to A for the screen passes.
    if (ring != screen) std::copy(ring, ring + n, screen);
  } else {
    for (int i = 0; i + 1 < count; ++i) {
      IntPoint p;
      if (CameraToScreen(*o, block, vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2], &p)) screen[n++] = p;
    }
  }
  if (n > 0) screen[n++] = screen[0];  // the first pass reads a ring that repeats its first point
  if (n < 2) return 0;
  const WorldRect screenRect{o->screenLeft, o->screenTop, o->screenRight, o->screenBottom};
  ClipEdge edges[4];
  ScreenEdges(screenRect, edges);
  int clipped = 0;
  IntPoint* ring = ClipRing(screen, spare, n, kPointCapacity - 1, edges, &clipped);
  if (clipped == 0) return 0;
  IntPoint* result = buffers.PointsC();
  if (ring != result) std::copy(ring, ring + clipped, result);
  result[clipped] = result[0];
  *outCount = clipped + 1;
  return 1;
}
