// Clipping of world geometry against what a view shows: the world clip
// rectangle of flat views, the ground trapezoid of perspective views, and
// the screen rectangle for 3D model faces. Coordinates are in the turned
// frame of the view (projection.h); outcodes: 1 left, 2 right, 4 below the
// bottom, 8 above the top (top is the larger y).
#pragma once

#include <cstdint>

#include "view/fixed.h"
#include "view/projection_block.h"

namespace view {

enum class Interpolation { kDouble, kInteger };

int Outcode(const WorldRect& r, int32_t x, int32_t y);

// Cohen-Sutherland against the rectangle; false when nothing is left.
// *endMoved says whether b was moved onto an edge.
bool ClipSegmentToRect(const WorldRect& rect, Interpolation interpolation, IntPoint* a, IntPoint* b, bool* endMoved);
// The rectangle, then the two side lines of the ground trapezoid.
bool ClipSegmentToGround(const ProjectionBlock& block, Interpolation interpolation, IntPoint* a, IntPoint* b,
                         bool* endMoved);

// The four clip edges of a polygon pass.
enum class EdgeKind { kLeft, kTop, kRight, kBottom };
struct ClipEdge {
  EdgeKind kind;
  bool sideLine;  // the left and right passes of a perspective view test a line
  int32_t at;     // the rectangle's coordinate
  Line line;
};

// Sutherland-Hodgman over one edge: reads n points of in (pass 0 of a ring
// whose last point repeats the first: closing = false), writes at most
// capacity points to out; -1 when they would not fit.
int ClipRingToEdge(const IntPoint* in, int n, bool closing, const ClipEdge& edge, IntPoint* out, int capacity);

// The four edges of the view: the world clip rectangle, or for perspective
// views the side lines and the far and near edges of the ground.
void ViewEdges(const ProjectionBlock& block, ClipEdge edges[4]);
// The screen rectangle's edges (screen y grows downwards).
void ScreenEdges(const WorldRect& screen, ClipEdge edges[4]);

// The whole ring through the four edges, between the two work buffers;
// returns the buffer holding the result and its count (0 when nothing is
// visible or the ring outgrows the capacity).
IntPoint* ClipRing(IntPoint* work, IntPoint* spare, int n, int capacity, const ClipEdge edges[4], int* outCount);

}  // namespace view
