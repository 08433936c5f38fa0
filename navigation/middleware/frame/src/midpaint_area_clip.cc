// An area's outline cut to the frame: see guidemid/midpaint_area_clip.h.
#include "guidemid/midpaint_area_clip.h"

#include <cmath>

namespace midpaint {
namespace {

// One side of the frame: the coordinate it bounds and on which side of its
// limit the frame lies.
struct Side {
  int32_t axis;  // 0: x, 1: y
  int32_t limit;
  bool below;    // inside while the coordinate is at most the limit
};

int64_t Coordinate(const MidRasterPoint& p, int32_t axis) { return axis == 0 ? p.x : p.y; }

bool Inside(const MidRasterPoint& p, const Side& side) {
  const int64_t v = Coordinate(p, side.axis);
  return side.below ? v <= side.limit : v >= side.limit;
}

// Where the edge a-b crosses the side's line (one end inside, one outside).
MidRasterPoint Crossing(const MidRasterPoint& a, const MidRasterPoint& b, const Side& side) {
  const double t = double(side.limit - Coordinate(a, side.axis)) /
                   double(Coordinate(b, side.axis) - Coordinate(a, side.axis));
  const int32_t other = side.axis == 0 ? 1 : 0;
  const double across = double(Coordinate(a, other)) + t * double(Coordinate(b, other) - Coordinate(a, other));
  const auto cut = int32_t(std::lround(across));
  return side.axis == 0 ? MidRasterPoint{side.limit, cut} : MidRasterPoint{cut, side.limit};
}

void ClipSide(const std::vector<MidRasterPoint>& in, const Side& side, std::vector<MidRasterPoint>* out) {
  out->clear();
  if (in.empty()) return;
  MidRasterPoint previous = in.back();
  bool previousInside = Inside(previous, side);
  for (const MidRasterPoint& point : in) {
    const bool inside = Inside(point, side);
    if (inside != previousInside) out->push_back(Crossing(previous, point, side));
    if (inside) out->push_back(point);
    previous = point;
    previousInside = inside;
  }
}

}  // namespace

void ClipAreaToFrame(const MidRasterPoint* points, int32_t count, int32_t width, int32_t height,
                     std::vector<MidRasterPoint>* out) {
  static std::vector<MidRasterPoint> scratch;
  out->clear();
  if (points == nullptr || count < 3) return;
  out->assign(points, points + count);
  const Side sides[] = {{0, 0, false}, {0, width, true}, {1, 0, false}, {1, height, true}};
  for (const Side& side : sides) {
    ClipSide(*out, side, &scratch);
    out->swap(scratch);
  }
}

}  // namespace midpaint
