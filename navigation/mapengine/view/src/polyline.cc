// Polylines cut into their visible parts and projected: flat views against
// the world clip rectangle, perspective views against the ground trapezoid.
// The parts' screen points lie back to back in shared buffer B; consecutive
// visible segments share their joint point.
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
constexpr int kIntegerClipLevel = 8;

// Both ways use the same coefficients; they differ in where fractions are dropped.
enum class Turn { kFixed, kDouble };

struct PolylineInput {
  const int32_t* points;
  int count;
  Turn turn;
  Interpolation interpolation;
};

// Points are turned on demand, one per step, so the caller's array stays unchanged.
IntPoint TurnedPoint(const ProjectionBlock& block, const PolylineInput& in, int i) {
  const int32_t x = in.points[2 * i], y = in.points[2 * i + 1];
  if (block.noRotation == 1) return {x, y};
  // The products stay in double and are truncated once at the end, so far offsets do not lose the
  // low bits that the pre-shift in RotateForward drops.
  if (in.turn == Turn::kDouble) {
    const double dx = double(x) - block.rotationCenterX, dy = double(y) - block.rotationCenterY;
    return {clamp::Truncate<int32_t>(block.rotationCenterX + dx * block.rotCosLat / kCoefficientScale -
                                     dy * block.rotSin / kCoefficientScale),
            clamp::Truncate<int32_t>(block.rotationCenterY + dy * block.rotCos / kCoefficientScale +
                                     dx * block.rotSinLat / kCoefficientScale)};
  }
  IntPoint p;
  RotateForward(block, x, y, true, &p.x, &p.y);
  return p;
}

void ToScreen(const tagMEKMAPOBJECT& o, const ProjectionBlock& block, IntPoint* p) {
  if (block.perspective == 1) {
    double sx = -1, sy = -1;
    GroundToScreen(o, block, p->x, p->y, &sx, &sy);
    *p = {clamp::Truncate<int32_t>(sx), clamp::Truncate<int32_t>(sy)};
  } else {
    FlatToScreen(o, p->x, p->y, &p->x, &p->y);
  }
}

// The parts of the polyline; B holds at most kPointCapacity points, and a
// polyline whose parts would not fit ends with the last part that does.
int ClipPolylineInto(const tagMEKMAPOBJECT& o, const PolylineInput& in, int32_t** out, int32_t* partCounts) {
  const PointBuffers& buffers = State().buffers;
  if (out != nullptr) *out = reinterpret_cast<int32_t*>(buffers.PointsB());
  // partCounts must have room for kMaxParts entries, whereas out may be null. Fewer than two
  // points make no segment and give no part.
  if (in.points == nullptr || in.count < 2 || partCounts == nullptr || !buffers.Ready()) return 0;
  const ProjectionBlock block = ProjectionOf(o);
  IntPoint* dst = buffers.PointsB();
  // The open part starts at base. partPoints counts a place for its first point before anything is
  // written, so the part holds a segment only when partPoints is above 1. Three visible points
  // fill places 0 and 1, then 1 and 2, and close with a count of 3.
  int parts = 0, base = 0, partPoints = 1;
  // Points stay in turned world units until their part closes. Each is then projected once,
  // although a joint point is written by both of its segments.
  auto finishPart = [&] {
    for (int k = base; k < base + partPoints; ++k) ToScreen(o, block, &dst[k]);
    partCounts[parts++] = partPoints;
    base += partPoints;
    partPoints = 1;
  };
  IntPoint previous = TurnedPoint(block, in, 0);
  for (int i = 1; i < in.count && parts < kMaxParts; ++i) {
    const IntPoint next = TurnedPoint(block, in, i);
    IntPoint a = previous, b = next;
    // The unclipped end is kept, since clipping may move b. The next segment would otherwise start
    // at the clip edge instead of at the real point.
    previous = next;
    bool endMoved = false;
    const bool visible = block.perspective == 1 ? ClipSegmentToGround(block, in.interpolation, &a, &b, &endMoved)
                                                : ClipSegmentToRect(block.clipRect, in.interpolation, &a, &b, &endMoved);
    if (visible) {
      // The segment's end goes to index base + partPoints, which must stay below the capacity. An
      // open part that already holds a segment is still closed and delivered.
      if (base + partPoints >= kPointCapacity) {
        if (partPoints > 1) finishPart();
        break;
      }
      dst[base + partPoints - 1] = a;
      dst[base + partPoints] = b;
      ++partPoints;
    }
    const bool last = i == in.count - 1;
    // A moved end means that the line leaves the view there, so the next visible segment must open
    // a new part. The last step also closes a part left open when its own segment is invisible.
    if ((visible && endMoved) || (last && partPoints > 1)) finishPart();
  }
  return parts;
}
}  // namespace
}  // namespace view

using namespace view;

int VIEW_ClipPolyline(const int32_t* points, int count, int32_t** out, int32_t* partCounts, const tagMEKMAPOBJECT* o) {
  if (o == nullptr) return 0;
  return ClipPolylineInto(*o, {points, count, Turn::kFixed, Interpolation::kDouble}, out, partCounts);
}

int VIEW_ClipPolylineByScale(const int32_t* points, int count, int32_t** out, int32_t* partCounts,
                             const tagMEKMAPOBJECT* o) {
  if (o == nullptr) return 0;
  // Integer interpolation needs both a perspective view and a level of 8 or above; flat views use
  // doubles at every level.
  const bool integer = ProjectionOf(*o).perspective == 1 && o->level >= kIntegerClipLevel;
  return ClipPolylineInto(*o, {points, count, Turn::kFixed, integer ? Interpolation::kInteger : Interpolation::kDouble},
                          out, partCounts);
}

int VIEW_LineToLine(const int32_t* points, int count, int32_t** out, int32_t* partCounts, int32_t left, int32_t top,
                    int32_t right, int32_t bottom, const tagMEKMAPOBJECT* o) {
  if (o == nullptr) return 0;
  // A cheap rejection by the line's bounding box, which the caller has to supply with top not
  // below bottom. Boxes that only touch the world bounds go on to the clipping.
  if (o->worldRight < left || right < o->worldLeft || top < o->worldBottom || o->worldTop < bottom) return 0;
  return ClipPolylineInto(*o, {points, count, Turn::kDouble, Interpolation::kDouble}, out, partCounts);
}
