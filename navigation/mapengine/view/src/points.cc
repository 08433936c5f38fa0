// Single points and point lists between the world and the screen, without
// clipping.
#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "modules/view.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace view {
namespace {
// Ground points of TransfTo3dWor may lie this far nearer than the clip
// rectangle, and this far above the far edge on the screen.
constexpr int32_t kNearReach = 1000;
constexpr int32_t kFarEdgeReach = 15;

// All four sides count as inside. Top is the larger y, so a rectangle with top below bottom holds
// no point.
bool InRect(const WorldRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.bottom && y <= r.top; }

// Only zero is replaced, to keep the divisions below defined. A negative value passes through and
// flips the sign of the result.
int32_t SafeUnits(int32_t u) { return u == 0 ? 1 : u; }

// Flat pixels of a turned point about the centre: X grows westwards (the
// camera's mirrored x), Z northwards.
void GroundVertex(const tagMEKMAPOBJECT& o, int32_t x, int32_t y, float* out) {
  // The difference is taken in 64 bits so that far apart coordinates cannot overflow. The division
  // is an integer one that drops the fraction before the cast: centre 1000, x 900 and 30 units
  // give 100 / 30 = 3, stored as 3.0.
  out[0] = float((int64_t(o.centerX) - x) / SafeUnits(o.unitsPerPixelX));
  out[1] = 0;
  out[2] = float((int64_t(y) - o.centerY) / SafeUnits(o.unitsPerPixelY));
}
}  // namespace
}  // namespace view

using namespace view;

// Neither the map angle nor the camera enters here: the pixel follows from the offset to the
// centre and the units per pixel alone. On a null argument the outputs stay untouched.
void VIEW_WorldToScreenPlain(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY, const tagMEKMAPOBJECT* o) {
  if (o == nullptr || screenX == nullptr || screenY == nullptr) return;
  FlatToScreen(*o, x, y, screenX, screenY);
}

// The return value tells whether the point is visible, not whether point was written: apart from
// null arguments, point is filled on a 0 return as well.
int VIEW_WorldToScreen(int32_t x, int32_t y, int32_t* point, const tagMEKMAPOBJECT* o, int keepWorld) {
  if (point == nullptr || o == nullptr) return 0;
  const ProjectionBlock block = ProjectionOf(*o);
  int32_t tx, ty;
  RotateForward(block, x, y, true, &tx, &ty);
  // The clip rectangle is compared with the turned point, so the turn has to come first.
  const bool inside = InRect(block.clipRect, tx, ty);
  if (block.perspective == 1) {
    double sx, sy;
    if (!GroundToScreen(*o, block, tx, ty, &sx, &sy)) {
      point[0] = point[1] = -1;
      return 0;
    }
    // Only the sides of the screen are checked here. The limits in depth come from the clip
    // rectangle test above.
    const bool across = sx >= o->screenLeft && sx <= o->screenRight;
    // With keepWorld the camera's pixel is carried back through the flat scale, which gives the
    // world point that the flat projection would put on that same pixel. With centre 1000, 10
    // units per pixel and screen centre 400, sx 450 becomes 1500, and FlatToScreen takes 1500 back
    // to 450. A point beyond the sides yields plain pixels even when keepWorld is set.
    if (keepWorld && across) {
      point[0] = clamp::Truncate<int32_t>(o->unitsPerPixelX * (sx - o->screenCenterX) + o->centerX);
      point[1] = clamp::Truncate<int32_t>(o->unitsPerPixelY * (o->screenCenterY - sy) + o->centerY);
    } else {
      point[0] = clamp::Truncate<int32_t>(sx);
      point[1] = clamp::Truncate<int32_t>(sy);
    }
    return inside && across ? 1 : 0;
  }
  // In a flat view keepWorld returns the turned point in world units, not the x and y that were
  // passed in.
  if (keepWorld) {
    point[0] = tx;
    point[1] = ty;
  } else {
    FlatToScreen(*o, tx, ty, &point[0], &point[1]);
  }
  return inside ? 1 : 0;
}

int VIEW_WorldToScreenF(int32_t x, int32_t y, float* screenX, float* screenY, const tagMEKMAPOBJECT* o) {
  if (screenX == nullptr || screenY == nullptr || o == nullptr) return 0;
  const ProjectionBlock block = ProjectionOf(*o);
  int32_t tx, ty;
  // Without the pre-shift, far offsets keep their low bits, so the result can differ slightly from
  // VIEW_WorldToScreen for the same point.
  RotateForward(block, x, y, false, &tx, &ty);
  const bool inside = InRect(block.clipRect, tx, ty);
  if (block.perspective == 1) {
    double sx, sy;
    if (!GroundToScreen(*o, block, tx, ty, &sx, &sy)) {
      *screenX = *screenY = -1;
      return 0;
    }
    *screenX = float(sx);
    *screenY = float(sy);
    return inside && sx >= o->screenLeft && sx <= o->screenRight ? 1 : 0;
  }
  *screenX = float(double(int64_t(tx) - o->centerX) / SafeUnits(o->unitsPerPixelX) + o->screenCenterX);
  *screenY = float(double(int64_t(o->centerY) - ty) / SafeUnits(o->unitsPerPixelY) + o->screenCenterY);
  return inside ? 1 : 0;
}

// The result lies in shared buffer B, so it has to be used before another call that fills B, such
// as VIEW_ClipPolyline. The return value is 1 even when input is missing; outCount is what tells
// success.
int VIEW_ProjectPoints(const int32_t* points, int count, int32_t** out, int32_t* outCount, const tagMEKMAPOBJECT* o) {
  if (out == nullptr || outCount == nullptr) return 1;
  const PointBuffers& buffers = State().buffers;
  *out = reinterpret_cast<int32_t*>(buffers.PointsB());
  *outCount = 0;
  if (points == nullptr || o == nullptr || !buffers.Ready()) return 1;
  const ProjectionBlock block = ProjectionOf(*o);
  // A negative count becomes 0, and points beyond the capacity are dropped without notice.
  const int n = std::clamp(count, 0, kPointCapacity);
  IntPoint* screen = buffers.PointsB();
  for (int i = 0; i < n; ++i) {
    int32_t tx, ty;
    RotateForward(block, points[2 * i], points[2 * i + 1], true, &tx, &ty);
    if (block.perspective == 1) {
      // The result of GroundToScreen is not checked, hence the preset of -1. The entry is written
      // in either case, which keeps screen[i] paired with points[i].
      double sx = -1, sy = -1;
      GroundToScreen(*o, block, tx, ty, &sx, &sy);
      screen[i] = {clamp::Truncate<int32_t>(sx), clamp::Truncate<int32_t>(sy)};
    } else {
      FlatToScreen(*o, tx, ty, &screen[i].x, &screen[i].y);
    }
  }
  *outCount = n;
  return 1;
}

namespace {
// Input coordinates are passed by value, so writing over them loses nothing. The array belongs to
// the caller: passing it in a second time turns points that are already turned.
void TurnInPlace(const ProjectionBlock& block, int32_t* points, int n) {
  for (int i = 0; i < n; ++i) RotateForward(block, points[2 * i], points[2 * i + 1], false, &points[2 * i], &points[2 * i + 1]);
}

// Writes three floats per point, with a height of 0, into the shared float buffer. The caller's
// points are left turned, but only the first n of them.
int GroundVertices(const tagMEKMAPOBJECT& o, const ProjectionBlock& block, int32_t* points, int count, float** out,
                   int32_t* outCount) {
  const PointBuffers& buffers = State().buffers;
  *out = buffers.FloatsB();
  *outCount = 0;
  if (points == nullptr || !buffers.Ready()) return 1;
  const int n = std::clamp(count, 0, kPointCapacity);
  TurnInPlace(block, points, n);
  for (int i = 0; i < n; ++i) GroundVertex(o, points[2 * i], points[2 * i + 1], buffers.FloatsB() + 3 * i);
  *outCount = n;
  return 1;
}
}  // namespace

int VIEW_ProjectPointsF(int32_t* points, int count, float** out, int32_t* outCount, const tagMEKMAPOBJECT* o) {
  if (out == nullptr || outCount == nullptr || o == nullptr) return 1;
  return GroundVertices(*o, ProjectionOf(*o), points, count, out, outCount);
}

// The given box is tested before any point is touched, so a rejected list keeps its coordinates
// and comes back with count 0.
int VIEW_ProjectPointsFInView(int32_t* points, int count, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              float** out, int32_t* outCount, const tagMEKMAPOBJECT* o) {
  if (out == nullptr || outCount == nullptr || o == nullptr) return 1;
  *out = State().buffers.FloatsB();
  *outCount = 0;
  const ProjectionBlock block = ProjectionOf(*o);
  const WorldRect& a = block.groundOuter;
  // Boxes that merely touch still count as overlapping, as the comparisons are strict.
  if (left > a.right || a.left > right || a.bottom > top || bottom > a.top) return 1;
  // A box wholly under a side line lies beside the ground the camera sees.
  const Line& l = block.leftEdge;
  const Line& r = block.rightEdge;
  // A falling line is lowest over the box at its right side. If it is above the box's top even
  // there, the whole box lies under it: slope -2, intercept 100 and right 20 give 60, which
  // rejects a box with top 50.
  if (!IsVertical(l) && l.slope < 0 && clamp::Truncate<int32_t>(l.slope * right + l.intercept) > top) return 1;
  // A rising line is lowest at the left side of the box, so that is where it is compared.
  if (!IsVertical(r) && r.slope > 0 && clamp::Truncate<int32_t>(r.slope * left + r.intercept) > top) return 1;
  return GroundVertices(*o, block, points, count, out, outCount);
}

// Returns 1 only for a point in view of a perspective map. The three outputs are written after the
// last test, so a 0 return leaves them as they were.
int VIEW_TransfTo3dWor(tagMEKMAPOBJECT* o, int32_t x, int32_t y, float* x3d, float* y3d, float* z3d) {
  if (o == nullptr || x3d == nullptr || y3d == nullptr || z3d == nullptr) return 0;
  const ProjectionBlock block = ProjectionOf(*o);
  if (block.perspective != 1) return 0;
  // The world bounds are compared with the point before its turn, unlike the clip rectangle below.
  if (x < o->worldLeft || x > o->worldRight || y < o->worldBottom || y > o->worldTop) return 0;
  int32_t tx, ty;
  RotateForward(block, x, y, false, &tx, &ty);
  WorldRect reach = block.clipRect;
  // Nearer ground has a smaller turned y, so lowering the bottom widens the reach towards the
  // viewer: 5000 becomes 4000. The subtraction is done in double, where it cannot overflow.
  reach.bottom = clamp::Truncate<int32_t>(double(reach.bottom) - kNearReach);
  if (!InRect(reach, tx, ty)) return 0;
  double sx, sy;
  if (!GroundToScreen(*o, block, tx, ty, &sx, &sy)) return 0;
  // Screen y grows downwards, so with the far edge at 100 a point is accepted from 85 on. The far
  // edge is read from the shared state and not from the map object.
  if (sx < o->screenLeft || sx > o->screenRight || sy < State().farEdgeY - kFarEdgeReach) return 0;
  float vertex[3];
  GroundVertex(*o, tx, ty, vertex);
  *x3d = vertex[0];
  *y3d = 0;
  *z3d = vertex[2];
  return 1;
}
