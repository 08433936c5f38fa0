// Road polyline tessellation: a polyline becomes constant-width GL ES
// geometry with lane-mark texture coordinates. Every segment is a quad
// P0 - n, P0 + n, P1 - n, P1 + n (u -0.25, 0.75, -0.25, 0.75), n the segment's
// left normal of half-width length; caps reach one half width past an end.
// Ground-plane points use x and z; their vertices lie at y 0 unless said.
//
// Every tessellator writes only inside the capacities it is given: a segment
// that does not fit is not written, and the counts stay those of what was.
// A null point list or output gives 0 and leaves the outputs as they were.
// Nothing here allocates or touches GL.
#pragma once

#include <cstdint>

#include "navi/draw_records.h"

namespace draw3d {

// Handed to GL as 2 GL_SHORT positions and 2 GL_FLOAT texture coordinates.
struct LaneVertex2D {
  int16_t x, y;
  float u, v;
};
static_assert(sizeof(LaneVertex2D) == 12, "12-byte stride");
struct LaneVertex3D {
  float x, y, z, u, v;
};
static_assert(sizeof(LaneVertex3D) == 20, "20-byte stride");

constexpr float kLaneULeft = -0.25f;
constexpr float kLaneURight = 0.75f;
constexpr float kJointU = 0.25f;
constexpr float kJointV = 0.5f;

// A triangle strip of 2D vertices.
struct Strip2D {
  LaneVertex2D* vertices;
  int32_t capacity;
};

// Vertices and GL_TRIANGLES indices (u16) of one indexed draw.
template <typename Vertex>
struct IndexedMesh {
  Vertex* vertices;
  int32_t vertexCapacity;
  uint16_t* indices;
  int32_t indexCapacity;
  int32_t vertexCount;    // also the first index of the next polyline
  int32_t triangleCount;  // indices in use: 3 x triangleCount
};
using IndexedMesh2D = IndexedMesh<LaneVertex2D>;
using IndexedMesh3D = IndexedMesh<LaneVertex3D>;

// An indexed GL_TRIANGLE_STRIP that several polylines append to.
struct StripBatch {
  LaneVertex3D* vertices;
  uint16_t* indices;
  int32_t vertexCount;
  int32_t indexCount;
  int32_t vertexCapacity;
  int32_t indexCapacity;
};

// Triangle strip over the polyline (segments close at an approximate length
// of 5 or at the last point; axis-aligned offsets, no caps), appended to a
// strip already holding `existing` vertices through a degenerate bridge.
// Returns the strip's new vertex total (`existing` when nothing fit).
int32_t Tess_StripPolyline2D(const MapPoint2D* points, int32_t count, float halfWidth, bool textured,
                             Strip2D strip, int32_t existing);

// GL_TRIANGLES: capped quads above a half width of 3, thin quads below.
int32_t Tess_IndexedPolyline2D(const MapPoint2D* points, int32_t count, float halfWidth, bool textured,
                               IndexedMesh2D* mesh);
int32_t Tess_IndexedPolyline25D(const MapPoint3D* points, int32_t count, int32_t halfWidth, bool textured,
                                IndexedMesh3D* mesh);

// Appends the polyline to the batch: 1, or 0 with the batch unchanged when no
// start cap can be built, the half width is below 1, there are no points or
// the worst case of the polyline (StripBatchNeeds) does not fit.
int32_t Tess_StripBatch25D(const MapPoint3D* points, int32_t count, int32_t halfWidth, bool textured,
                           StripBatch* batch);
// Vertices and indices Tess_StripBatch25D may add for a polyline of `count`.
struct BatchNeeds {
  int32_t vertices;
  int32_t indices;
};
BatchNeeds StripBatchNeeds(int32_t count, bool textured);

// Triangle strip with fan joints around every interior point; returns the new
// vertex total (`existing` when no segment could be built).
int32_t Tess_JointPolyline2D(const MapPoint2D* points, int32_t count, float halfWidth, bool textured,
                             Strip2D strip, int32_t existing);

// The mitred ribbon: per point a left (u -0.25) and right (u 0.75) vertex at
// the point's own height, the corners cut where the offset lines meet, and a
// start and end cap (v 0.02). At most kMiterMaxPoints points.
constexpr int32_t kMiterMaxPoints = 97;
constexpr int32_t kMiterMaxVertices = 2 * kMiterMaxPoints + 4;
struct MiterStrip {
  LaneVertex3D vertices[kMiterMaxVertices];
  int32_t count = 0;
};
// Builds the ribbon into `strip` and returns its vertex count (2 x count + 4);
// 0 with `strip` untouched for fewer than 2 or more than 97 points.
int32_t Tess_MiterPolyline3D(const MapPoint3D* points, int32_t count, float halfWidth, MiterStrip* strip);

// Where the line through a and b crosses the line through c and d (x and z
// of each point, in doubles); false for a line of one point or parallel
// lines, judged on integer parts.
bool LineIntersect(const double a[2], const double b[2], const double c[2], const double d[2], double out[2]);

// Lays a batch over a scratch buffer: vertices in its first 80.6% (rounded
// down to 4 bytes), u16 indices after them; both counts zero. 0 for no buffer.
int32_t Tess_SplitScratch(StripBatch* batch, uint8_t* buffer, int32_t size);

}  // namespace draw3d
