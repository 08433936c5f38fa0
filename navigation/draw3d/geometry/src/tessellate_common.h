// What the tessellators share: saturating integer steps (screen and world
// points may lie far off the screen; a step never wraps or overflows), the
// triangle pattern of a segment and the capped emit into an indexed mesh.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "clamp/clamp.h"
#include "draw3d/draw_math.h"
#include "draw3d/tessellate.h"

namespace draw3d {
namespace tess {

// b - a without overflow, pinned to the int range made symmetric (from
// -INT_MAX), so that a step's magnitude and its negation are ints too.
inline int Step(int64_t a, int64_t b) {
  constexpr int64_t kFarthest = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(b - a, -kFarthest, kFarthest));
}
// The integer part of a double, as a double (beyond 2^52 a double is whole).
inline double IntegerPart(double v) {
  constexpr double kWhole = 4503599627370496.0;
  return v > -kWhole && v < kWhole ? static_cast<double>(static_cast<int64_t>(v)) : v;
}
// The low 16 bits as a signed value: GL_SHORT positions and 16-bit steps.
inline int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF)); }

inline int ApproxStep(const MapPoint2D& a, const MapPoint2D& b) { return ApproxLength(Step(a.x, b.x), Step(a.y, b.y)); }
// Differences of ground points are truncated before the distance test.
inline int ApproxStep(const MapPoint3D& a, const MapPoint3D& b) {
  return ApproxLength(clamp::Truncate<int>(double(b.x) - a.x), clamp::Truncate<int>(double(b.z) - a.z));
}

// Triangles over consecutive vertex pairs of a segment of k = 4, 6 or 8
// vertices: the first 3 x (k - 2) entries, each plus the segment's first index.
constexpr uint8_t kSegmentPattern[18] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
// u16 indices reach this many vertices.
constexpr int32_t kIndexableVertices = 65536;

// Appends k vertices and their pattern triangles; false (mesh unchanged) when
// they do not fit its arrays or its index range.
template <typename Vertex>
bool EmitSegment(IndexedMesh<Vertex>* mesh, const Vertex* vertices, int k) {
  const int triangles = k - 2;
  const int64_t base = mesh->vertexCount;
  if (base + k > mesh->vertexCapacity || base + k > kIndexableVertices) return false;
  if ((int64_t{mesh->triangleCount} + triangles) * 3 > mesh->indexCapacity) return false;
  for (int i = 0; i < k; ++i) mesh->vertices[base + i] = vertices[i];
  uint16_t* out = mesh->indices + int64_t{mesh->triangleCount} * 3;
  for (int i = 0; i < 3 * triangles; ++i) out[i] = static_cast<uint16_t>(base + kSegmentPattern[i]);
  mesh->vertexCount += k;
  mesh->triangleCount += triangles;
  return true;
}

}  // namespace tess
}  // namespace draw3d
