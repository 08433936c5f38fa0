// Segment and ring clippers: Cohen-Sutherland on integer coordinates with the
// crossings interpolated in double (or in 64-bit integers), Sutherland-Hodgman
// edge by edge.
#include "view/clip.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "clamp/clamp.h"
#include "view/projection.h"

namespace view {
namespace {
enum Code { kLeftCode = 1, kRightCode = 2, kBelowCode = 4, kAboveCode = 8 };
constexpr int kMaxCohenSutherlandSteps = 8;

// y on the segment's line at x (or x at y with the roles swapped).
int32_t Interpolate(int64_t a0, int64_t b0, int64_t a1, int64_t b1, int64_t at, Interpolation interpolation) {
  if (interpolation == Interpolation::kDouble) {
    if (a1 == a0) return clamp::Truncate<int32_t>(double(b0));
    return clamp::Truncate<int32_t>(double(b0) + double(b1 - b0) * double(at - a0) / double(a1 - a0));
  }
  // Products of whole-range coordinates would pass 64 bits: those take double.
  constexpr int64_t kProductLimit = int64_t(1) << 31;
  // With both factors below 2^31 in size the product stays under 2^62, so t cannot overflow.
  if (std::llabs(at - a0) >= kProductLimit || std::llabs(b1 - b0) >= kProductLimit) {
    return Interpolate(a0, b0, a1, b1, at, Interpolation::kDouble);
  }
  const int64_t t = (at - a0) * (b1 - b0);
  const int64_t d = a1 - a0;
  if (d == -1) return clamp::Truncate<int32_t>(double(b0 - t));
  if (d == 0) return clamp::Truncate<int32_t>(double(t < 0 ? b0 + 1 : b0 - 1));
  // The division drops its fraction towards zero. For b falling from 10 to 0 over a span of 3, the
  // value one unit in is 10 + (-10 / 3) = 7, while the exact one is 6.67.
  return clamp::Truncate<int32_t>(double(b0 + t / d));
}

// The end beyond a side line moves onto it: false when both ends are beyond.
bool ClipToSideLine(const Line& line, IntPoint* a, IntPoint* b, bool* endMoved) {
  // A vertical line carries its place in verticalX and has no usable slope or intercept, so the
  // test below cannot judge it and the segment stays whole.
  if (IsVertical(line)) return true;
  // A point on the line counts as beyond here, whereas Inside counts it as inside.
  auto beyond = [&](const IntPoint& p) { return line.slope * p.x + line.intercept >= p.y; };
  const bool aOut = beyond(*a), bOut = beyond(*b);
  if (aOut && bOut) return false;
  if (!aOut && !bOut) return true;
  // Exactly one end is beyond at this point, so the two ends differ and the line through them is
  // well defined.
  const Line segment = LineThrough(a->x, a->y, b->x, b->y);
  IntPoint crossing;
  if (!IntersectLines(segment, line, &crossing.x, &crossing.y)) return true;
  if (aOut) {
    *a = crossing;
  } else {
    *b = crossing;
    *endMoved = true;
  }
  return true;
}

bool Inside(const ClipEdge& e, const IntPoint& p) {
  if (e.sideLine) {
    if (IsVertical(e.line)) return e.kind == EdgeKind::kLeft ? p.x >= e.line.verticalX : p.x <= e.line.verticalX;
    // World y grows upwards, and both slanted side lines keep the points on or above them,
    // whichever side they bound.
    return p.y >= clamp::Truncate<int32_t>(e.line.slope * p.x + e.line.intercept);
  }
  switch (e.kind) {
    case EdgeKind::kLeft: return p.x >= e.at;
    case EdgeKind::kTop: return p.y <= e.at;
    case EdgeKind::kRight: return p.x <= e.at;
    default: return p.y >= e.at;
  }
}

IntPoint Crossing(const ClipEdge& e, const IntPoint& s, const IntPoint& t) {
  if (e.sideLine) {
    // Starting from t gives a defined result when the lines are parallel, since IntersectLines
    // then leaves its outputs untouched.
    IntPoint p = t;
    IntersectLines(LineThrough(s.x, s.y, t.x, t.y), e.line, &p.x, &p.y);
    return p;
  }
  if (e.kind == EdgeKind::kLeft || e.kind == EdgeKind::kRight) {
    return {e.at, Interpolate(s.x, s.y, t.x, t.y, e.at, Interpolation::kDouble)};
  }
  return {Interpolate(s.y, s.x, t.y, t.x, e.at, Interpolation::kDouble), e.at};
}
}  // namespace

// Points on the border get code 0. For a rectangle from 0 to 10 both ways, (-5, 20) gives 1 | 8 =
// 9.
int Outcode(const WorldRect& r, int32_t x, int32_t y) {
  int code = 0;
  if (x < r.left) {
    code = kLeftCode;
  } else if (x > r.right) {
    code = kRightCode;
  }
  if (y > r.top) code |= kAboveCode;
  if (y < r.bottom) code |= kBelowCode;
  return code;
}

// Moves the start until it is inside, then the end. With a rectangle from 0 to 10, (-10, -5) to
// (10, 15) first becomes (0, 5) to (10, 15), then (0, 5) to (5, 10). endMoved is set but not
// cleared here, so the caller initialises it. On false the ends may already have been moved.
bool ClipSegmentToRect(const WorldRect& rect, Interpolation interpolation, IntPoint* a, IntPoint* b, bool* endMoved) {
  int c0 = Outcode(rect, a->x, a->y), c1 = Outcode(rect, b->x, b->y);
  for (int step = 0; step < kMaxCohenSutherlandSteps; ++step) {
    if ((c0 | c1) == 0) return true;
    // A shared bit puts both ends past the same side, so nothing can cross the rectangle.
    if (c0 & c1) return false;
    const bool moveStart = c0 != 0;
    IntPoint& p = moveStart ? *a : *b;
    const int code = moveStart ? c0 : c1;
    if (code & (kLeftCode | kRightCode)) {
      const int32_t x = code & kLeftCode ? rect.left : rect.right;
      // p aliases one of the ends, but the braces are evaluated in full before the assignment, so
      // the interpolation still reads the old end.
      p = {x, Interpolate(a->x, a->y, b->x, b->y, x, interpolation)};
    } else {
      const int32_t y = code & kBelowCode ? rect.bottom : rect.top;
      p = {Interpolate(a->y, a->x, b->y, b->x, y, interpolation), y};
    }
    if (moveStart) {
      c0 = Outcode(rect, a->x, a->y);
    } else {
      c1 = Outcode(rect, b->x, b->y);
      *endMoved = true;
    }
  }
  return (c0 | c1) == 0;  // each step clears an edge: the steps never run out
}

bool ClipSegmentToGround(const ProjectionBlock& block, Interpolation interpolation, IntPoint* a, IntPoint* b,
                         bool* endMoved) {
  if (!ClipSegmentToRect(block.groundOuter, interpolation, a, b, endMoved)) return false;
  const WorldRect& inner = block.groundInner;
  // The slanted line is tried when an end lies left of the inner rectangle. The codes are taken
  // again for the right side because the left cut may have moved an end.
  if ((Outcode(inner, a->x, a->y) | Outcode(inner, b->x, b->y)) & kLeftCode) {
    if (!ClipToSideLine(block.leftEdge, a, b, endMoved)) return false;
  }
  if ((Outcode(inner, a->x, a->y) | Outcode(inner, b->x, b->y)) & kRightCode) {
    if (!ClipToSideLine(block.rightEdge, a, b, endMoved)) return false;
  }
  return true;
}

// Writes each segment's end and crossings but not the very first point. An open pass therefore
// expects the first point repeated last: A B C D A comes out as B C D A, which later closing
// passes join from A back to B. Returns -1 when out is full; in and out must not overlap.
int ClipRingToEdge(const IntPoint* in, int n, bool closing, const ClipEdge& edge, IntPoint* out, int capacity) {
  int written = 0;
  auto emit = [&](const IntPoint& p) {
    if (written >= capacity) return false;
    out[written++] = p;
    return true;
  };
  const int segments = closing ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const IntPoint& s = in[i];
    const IntPoint& e = in[(i + 1) % n];
    const bool sIn = Inside(edge, s), eIn = Inside(edge, e);
    if (sIn && eIn) {
      if (!emit(e)) return -1;
    } else if (sIn) {
      if (!emit(Crossing(edge, s, e))) return -1;
    } else if (eIn) {
      if (!emit(Crossing(edge, s, e)) || !emit(e)) return -1;
    }
  }
  return written;
}

void ViewEdges(const ProjectionBlock& block, ClipEdge edges[4]) {
  if (block.perspective == 1) {
    const WorldRect& g = block.groundOuter;
    // For side lines the at value is not consulted: Inside and Crossing work from the line alone.
    edges[0] = {EdgeKind::kLeft, true, g.left, block.leftEdge};
    edges[1] = {EdgeKind::kTop, false, g.top, {}};
    edges[2] = {EdgeKind::kRight, true, g.right, block.rightEdge};
    edges[3] = {EdgeKind::kBottom, false, g.bottom, {}};
    return;
  }
  const WorldRect& r = block.clipRect;
  edges[0] = {EdgeKind::kLeft, false, r.left, {}};
  edges[1] = {EdgeKind::kTop, false, r.top, {}};
  edges[2] = {EdgeKind::kRight, false, r.right, {}};
  edges[3] = {EdgeKind::kBottom, false, r.bottom, {}};
}

void ScreenEdges(const WorldRect& screen, ClipEdge edges[4]) {
  // Screen y grows downwards: the rectangle's bottom is the larger y.
  edges[0] = {EdgeKind::kLeft, false, screen.left, {}};
  // kTop keeps y up to its bound, so it needs the larger value; with the two swapped, no point of
  // a screen with any height would pass.
  edges[1] = {EdgeKind::kTop, false, screen.bottom, {}};
  edges[2] = {EdgeKind::kRight, false, screen.right, {}};
  edges[3] = {EdgeKind::kBottom, false, screen.top, {}};
}

// Both buffers need room for capacity points, as they trade roles after each pass. The result lies
// in one of them, so use the returned pointer. An empty result and an overflow look the same:
// outCount stays 0.
IntPoint* ClipRing(IntPoint* work, IntPoint* spare, int n, int capacity, const ClipEdge edges[4], int* outCount) {
  *outCount = 0;
  for (int pass = 0; pass < 4; ++pass) {
    n = ClipRingToEdge(work, n, pass > 0, edges[pass], spare, capacity);
    if (n <= 0) return work;
    std::swap(work, spare);
  }
  *outCount = n;
  return work;
}

}  // namespace view
