/*
 * Projects a point onto a segment and tells which way a three-point path turns, in raw coordinate
 * units with no scaling to metres. Both projection calls ask FindFoot first whether the
 * perpendicular lands on the segment, then move the point in place. They differ in what they
 * return on success, a distance or a fixed code. Without a foot the point stays unchanged.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "comm/geometry.h"

namespace {

struct Foot {
  bool degenerate = false;  // point 1 = point 2
  bool onSegment = false;
};

// Whether the perpendicular from p falls between the two end points. The dot
// products are exact in 64 bits for every coordinate pair.
Foot FindFoot(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py) {
  Foot foot;
  if (x1 == x2 && y1 == y2) {
    foot.degenerate = true;
    return foot;
  }
  // Each product is taken from one end, and a negative one puts the foot beyond that end. On
  // (0,0)-(100,0), px = 150 gives dot2 = 50 * -100 = -5000. Zero counts the end point itself as on
  // the segment.
  int64_t dot1 = (int64_t(px) - x1) * (int64_t(x2) - x1) + (int64_t(py) - y1) * (int64_t(y2) - y1);
  int64_t dot2 = (int64_t(px) - x2) * (int64_t(x1) - x2) + (int64_t(py) - y2) * (int64_t(y1) - y2);
  foot.onSegment = dot1 >= 0 && dot2 >= 0;
  return foot;
}

// Foot of the perpendicular on a slanted segment.
void SlantedFoot(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py,
                 int32_t* fx, int32_t* fy) {
  // The code divides by both the x and the y difference, so callers must deal with vertical and
  // horizontal segments first. For (0,0)-(100,100) and the point (0,100), m is 1 and the foot is
  // (50,50).
  double m = (double(y1) - y2) / (double(x1) - x2);
  double footX = (px + x1 * m * m + (double(py) - y1) * m) / (m * m + 1);
  double footY = py - (footX - px) * (double(x2) - x1) / (double(y2) - y1);
  *fx = static_cast<int32_t>(footX);
  *fy = static_cast<int32_t>(footY);
}

}  // namespace

int COMM_ProjectPointOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* px,
                               int32_t* py) {
  Foot foot = FindFoot(x1, y1, x2, y2, *px, *py);
  if (foot.degenerate) return (*px == x1 && *py == y1) ? 0 : kNoFootOnSegment;
  if (!foot.onSegment) return kNoFootOnSegment;
  if (x1 == x2) {
    int result = static_cast<int>(std::llabs(int64_t(*px) - x1));
    *px = x1;
    return result;
  }
  if (y1 == y2) {
    int result = static_cast<int>(std::llabs(int64_t(*py) - y1));
    *py = y1;
    return result;
  }
  int32_t fx, fy;
  SlantedFoot(x1, y1, x2, y2, *px, *py, &fx, &fy);
  double dx = double(fx) - *px, dy = double(fy) - *py;
  *px = fx;
  *py = fy;
  // Measured to the foot already cut to whole units, then cut again: 70.7 returns 70.
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

int COMM_FootOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* px, int32_t* py) {
  constexpr int kFootFound = 100;
  Foot foot = FindFoot(x1, y1, x2, y2, *px, *py);
  if (foot.degenerate) return (*px == x1 && *py == y1) ? 0 : kNoFootOnSegment;
  if (!foot.onSegment) return kNoFootOnSegment;
  if (x1 == x2) {
    *px = x1;
  } else if (y1 == y2) {
    *py = y1;
  } else {
    SlantedFoot(x1, y1, x2, y2, *px, *py, px, py);
  }
  return kFootFound;
}

int COMM_GetTurnSide(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  constexpr int kInLine = 0, kRight = 1, kLeft = 2;
  // Cross product of the two legs. (0,0), (10,0), (10,10) gives 10 * 10 - 0 * 0 = 100, a left turn
  // with y pointing up.
  int64_t c = (int64_t(x2) - x1) * (int64_t(y3) - y2) - (int64_t(x3) - x2) * (int64_t(y2) - y1);
  return c > 0 ? kLeft : c < 0 ? kRight : kInLine;
}
