// Ground-plane tessellators: the indexed capped quads, the strip batch with
// joint fans, the mitred ribbon and the scratch split of a batch.
#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "draw3d/tessellate.h"
#include "tessellate_common.h"

namespace draw3d {
namespace {

// Steps are integers, so "at least 5" here and "more than 4" below are the same threshold.
constexpr int kGroundCloseLength = 5;
constexpr int kGroundSkipLength = 4;
constexpr float kMiterV = 0.5f;
constexpr float kMiterCapV = 0.02f;
// Share of a scratch buffer that holds a batch's vertices; the rest is indices.
constexpr double kBatchVertexShare = 0.8064516;

// A ground point on the integer grid the quads are built on.
struct GroundPoint {
  int64_t x, z;
};
// The fractions of x and z are dropped here, so two points within one grid cell count as the same
// point in the quads and caps built from them.
GroundPoint OnGrid(const MapPoint3D& p) { return {clamp::Truncate<int>(p.x), clamp::Truncate<int>(p.z)}; }

LaneVertex3D Ground(int64_t x, int64_t z, float u, float v) { return {float(x), 0.0f, float(z), u, v}; }

// A segment's scaled direction s and its normal n = (-s.z, s.x).
struct GroundNormal {
  int64_t sx, sz, nx, nz;
};
// n is s turned by a quarter, so both have the same length and a cap pushed out by s is as deep as
// the half width. For s = (4, 0), n is (0, 4), and the left edge, at point - n, lies at z - 4.
GroundNormal NormalOf(int64_t sx, int64_t sz) { return {sx, sz, -sz, sx}; }

int GroundStep(int64_t from, int64_t to) { return clamp::Truncate<int>(double(to - from)); }

// s = d x w / ApproxLength(d) in integers; false for a zero segment.
bool IntegerNormal(const GroundPoint& a, const GroundPoint& b, int w, GroundNormal* n, int* approx) {
  const int dx = GroundStep(a.x, b.x), dz = GroundStep(a.z, b.z);
  if (dx == 0 && dz == 0) return false;
  // For d = (3, 4) and w = 10 the length is 5, so s is (6, 8) and n is (-8, 6). The products are
  // formed in 64 bits because dx * w can exceed an int.
  const int length = ApproxLength(dx, dz);
  if (length == 0) return false;
  *n = NormalOf(int64_t{dx} * w / length, int64_t{dz} * w / length);
  if (approx != nullptr) *approx = length;
  return true;
}

// Capped quad of the indexed driver: [start cap], body, [end cap]; textured
// quads take no caps and advance V. Returns the vertex count.
int CapSegment25D(const MapPoint3D& p0, const MapPoint3D& p1, int w, bool textured, bool startCap, bool endCap,
                  float* V, LaneVertex3D out[8]) {
  const GroundPoint a = OnGrid(p0), b = OnGrid(p1);
  GroundNormal n;
  int length = 0;
  if (!IntegerNormal(a, b, w, &n, &length)) return 0;
  // An untextured body stays at v 0.5 from end to end, while the outer edge of a cap has v 0, so v
  // runs from 0 to 0.5 across the cap.
  float vs = 0.5f, dv = 0.0f;
  if (textured) {
    startCap = endCap = false;
    vs = *V;
    // V grows by 1 for each 64 units of length, and the sum is kept for the next quad so that the
    // marks run on: a segment of length 128 moves it by 2.
    dv = float(length) / 64;
    *V += dv;
  }
  // The vertices go out as left and right pairs ordered along the segment, 4, 6 or 8 in all;
  // tess::EmitSegment receives them in that order.
  int k = 0;
  if (startCap) {
    out[k++] = Ground(a.x - n.nx - n.sx, a.z - n.nz - n.sz, kLaneULeft, 0);
    out[k++] = Ground(a.x + n.nx - n.sx, a.z + n.nz - n.sz, kLaneURight, 0);
  }
  out[k++] = Ground(a.x - n.nx, a.z - n.nz, kLaneULeft, vs);
  out[k++] = Ground(a.x + n.nx, a.z + n.nz, kLaneURight, vs);
  out[k++] = Ground(b.x - n.nx, b.z - n.nz, kLaneULeft, vs + dv);
  out[k++] = Ground(b.x + n.nx, b.z + n.nz, kLaneURight, vs + dv);
  if (endCap) {
    out[k++] = Ground(b.x - n.nx + n.sx, b.z - n.nz + n.sz, kLaneULeft, 0);
    out[k++] = Ground(b.x + n.nx + n.sx, b.z + n.nz + n.sz, kLaneURight, 0);
  }
  return k;
}

// Body quad of the strip batch, normal from the Euclidean length.
bool StripQuad25D(const MapPoint3D& p0, const MapPoint3D& p1, int w, bool textured, float* V, LaneVertex3D out[4]) {
  const GroundPoint a = OnGrid(p0), b = OnGrid(p1);
  const int dx = GroundStep(a.x, b.x), dz = GroundStep(a.z, b.z);
  if (dx == 0 && dz == 0) return false;
  // The caps divide by ApproxLength instead, so their offsets can differ from the body's by a
  // unit. For d = (40, 30) and w = 10 the length here is 50 and s is (8, 6); a cap uses 51 and
  // gets (7, 5).
  const float length = std::sqrt(float(dx) * dx + float(dz) * dz);
  const GroundNormal n =
      NormalOf(clamp::Truncate<int>(dx * float(w) / length), clamp::Truncate<int>(dz * float(w) / length));
  const float vs = *V;
  const float dv = textured ? float(ApproxLength(dx, dz)) / 64 : 0.0f;
  *V += dv;
  out[0] = Ground(a.x - n.nx, a.z - n.nz, kLaneULeft, vs);
  out[1] = Ground(a.x + n.nx, a.z + n.nz, kLaneURight, vs);
  out[2] = Ground(b.x - n.nx, b.z - n.nz, kLaneULeft, vs + dv);
  out[3] = Ground(b.x + n.nx, b.z + n.nz, kLaneURight, vs + dv);
  return true;
}

enum class CapSide { kStart, kEnd };
// Two cap vertices before P0 (start) or past P1 (end); false for a zero segment.
bool Cap25D(CapSide side, const MapPoint3D& p0, const MapPoint3D& p1, int w, LaneVertex3D out[2]) {
  // Both sides take p0 to p1 in the direction of travel; the start cap steps back from p0 by s and
  // the end cap steps forward from p1.
  const GroundPoint a = OnGrid(p0), b = OnGrid(p1);
  GroundNormal n;
  if (!IntegerNormal(a, b, w, &n, nullptr)) return false;
  if (side == CapSide::kStart) {
    out[0] = Ground(a.x - n.nx - n.sx, a.z - n.nz - n.sz, kLaneULeft, 0);
    out[1] = Ground(a.x + n.nx - n.sx, a.z + n.nz - n.sz, kLaneURight, 0);
  } else {
    out[0] = Ground(b.x - n.nx + n.sx, b.z - n.nz + n.sz, kLaneULeft, 0);
    out[1] = Ground(b.x + n.nx + n.sx, b.z + n.nz + n.sz, kLaneURight, 0);
  }
  return true;
}

// Appends to a batch whose room was checked beforehand.
class BatchWriter {
 public:
  // Works on a copy of the batch's counts, while vertices and indices go straight into the shared
  // buffers past the committed counts. Until CommitTo runs, the caller's batch shows nothing new,
  // so a failed polyline needs no undoing.
  explicit BatchWriter(StripBatch* batch) : b_(*batch) {}
  int32_t Vertex(const LaneVertex3D& v) {
    b_.vertices[b_.vertexCount] = v;
    return b_.vertexCount++;
  }
  void Indices(std::initializer_list<int32_t> list) {
    // The cast keeps the value because Tess_StripBatch25D has already held the vertex total to
    // tess::kIndexableVertices.
    for (int32_t i : list) b_.indices[b_.indexCount++] = static_cast<uint16_t>(i);
  }
  void DropLastVertex() { --b_.vertexCount; }
  int32_t vertexCount() const { return b_.vertexCount; }
  int32_t indexCount() const { return b_.indexCount; }
  void CommitTo(StripBatch* batch) const { *batch = b_; }

 private:
  StripBatch b_;
};

bool PlainBatch(const MapPoint3D* p, int32_t count, int w, BatchWriter* out) {
  LaneVertex3D cap[2];
  bool found = false;
  // Points that repeat p[0] on the grid are passed over, so the cap takes its direction from the
  // first point that differs. The first quad built below starts from the same grid position and
  // has the same direction.
  for (int32_t j = 1; j < count && !found; ++j) found = Cap25D(CapSide::kStart, p[0], p[j], w, cap);
  if (!found) return false;
  const int32_t c = out->Vertex(cap[0]);
  out->Vertex(cap[1]);
  if (out->indexCount() < 2) {
    out->Indices({c, c + 1});
  } else {
    // Bridge to the earlier strip: repeating its last vertex and this first one makes only
    // triangles of zero area. This relies on c - 1 being the vertex of the batch's last index,
    // which both batch builders leave true when they finish.
    out->Indices({c - 1, c, c, c + 1});
  }
  float V = 0.5f;
  bool firstQuad = true;
  for (int32_t i = 0; i + 1 < count; ++i) {
    LaneVertex3D quad[4];
    // A skipped segment adds no vertices, so e - 1 below is still the centre after the last quad
    // written, and that centre lies on the same grid point as the next quad's start.
    if (!StripQuad25D(p[i], p[i + 1], w, false, &V, quad)) continue;
    const int32_t e = out->Vertex(quad[0]);
    for (int q = 1; q < 4; ++q) out->Vertex(quad[q]);
    const GroundPoint end = OnGrid(p[i + 1]);
    out->Vertex(Ground(end.x, end.z, kJointU, kJointV));  // the centre of the next corner
    if (firstQuad) {
      out->Indices({e, e + 1, e + 2, e + 3});
    } else {
      // Joint triangles (centre, previous end-right, new start-right) and
      // (centre, new start-left, previous end-left), then the new quad.
      out->Indices({e - 1, e - 2, e + 1, e + 1, e - 1, e, e - 3, e, e, e + 1, e + 2, e + 3});
    }
    firstQuad = false;
  }
  // The last centre has no following corner. Removing it also makes the last vertex the one last
  // indexed, as the next polyline's bridge needs when no end cap follows. There is a centre to
  // remove, since a start cap was found only because some point differs from p[0].
  out->DropLastVertex();
  // The direction comes from the last two points alone, so a line whose final point repeats on the
  // grid ends without a cap.
  if (Cap25D(CapSide::kEnd, p[count - 2], p[count - 1], w, cap)) {
    const int32_t c2 = out->Vertex(cap[0]);
    out->Vertex(cap[1]);
    out->Indices({c2, c2 + 1});
  }
  return true;
}

bool TexturedBatch(const MapPoint3D* p, int32_t count, int w, BatchWriter* out) {
  float V = 0.5f;
  bool any = false;
  for (int32_t i = 0; i + 1 < count; ++i) {
    LaneVertex3D quad[4];
    if (!StripQuad25D(p[i], p[i + 1], w, true, &V, quad)) continue;
    const int32_t b = out->vertexCount();
    // Only the first quad needs a bridge, and only when the strip already holds something. Later
    // quads simply continue the strip, whose two linking triangles join the previous end pair to
    // the new start pair.
    if (!any && out->indexCount() > 1) out->Indices({b - 1, b});
    for (const LaneVertex3D& v : quad) out->Vertex(v);
    out->Indices({b, b + 1, b + 2, b + 3});
    any = true;
  }
  // When each segment was zero this is false, and the caller then leaves the batch as it was.
  return any;
}

double Length3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

int32_t Tess_IndexedPolyline25D(const MapPoint3D* points, int32_t count, int32_t halfWidth, bool textured,
                                IndexedMesh3D* mesh) {
  if (points == nullptr || mesh == nullptr || mesh->vertices == nullptr || mesh->indices == nullptr) return 0;
  float V = 0.0f;
  MapPoint3D anchor = points[0];
  bool first = true;
  for (int32_t i = 1; i < count; ++i) {
    const int step = tess::ApproxStep(anchor, points[i]);
    // The first segment is forced to the last point; later ones need length.
    const bool closes = first ? (step > kGroundSkipLength || i == count - 1) : step >= kGroundCloseLength;
    // A short tail after the first segment is dropped: with steps of 10 and then 3 the line ends
    // at the second point, because only the first segment may be forced closed.
    if (!closes) continue;
    LaneVertex3D out[8];
    // Each untextured quad gets an end cap, which reaches past the shared point and helps to cover
    // the corner with the next quad; only the first gets a start cap.
    const int k = CapSegment25D(anchor, points[i], halfWidth, textured, first, true, &V, out);
    // A quad that does not fit ends the polyline, but the result is still 1; the mesh counts tell
    // how much was written.
    if (k > 0 && !tess::EmitSegment(mesh, out, k)) break;
    first = false;
    anchor = points[i];
  }
  return 1;
}

BatchNeeds StripBatchNeeds(int32_t count, bool textured) {
  const int64_t n = std::max<int64_t>(count, 0);
  // Upper bounds, checked before building because BatchWriter tests no capacity itself. Three
  // untextured points reserve 17 vertices and 42 indices and use at most 13 and 22. Any vertex or
  // index added per segment in the builders must be counted here as well.
  const int64_t vertices = textured ? 4 * n : 5 * n + 2;
  const int64_t indices = textured ? 4 * n + 2 : 12 * n + 6;
  constexpr int64_t kCap = INT32_MAX;
  return {int32_t(std::min(vertices, kCap)), int32_t(std::min(indices, kCap))};
}

int32_t Tess_StripBatch25D(const MapPoint3D* points, int32_t count, int32_t halfWidth, bool textured,
                           StripBatch* batch) {
  if (points == nullptr || batch == nullptr || batch->vertices == nullptr || batch->indices == nullptr) return 0;
  if (halfWidth < 1 || count < 1) return 0;
  const BatchNeeds needs = StripBatchNeeds(count, textured);
  const int64_t vertexRoom = std::min<int64_t>(batch->vertexCapacity, tess::kIndexableVertices);
  if (int64_t{batch->vertexCount} + needs.vertices > vertexRoom) return 0;
  if (int64_t{batch->indexCount} + needs.indices > batch->indexCapacity) return 0;
  BatchWriter out(batch);
  const bool built = textured ? TexturedBatch(points, count, halfWidth, &out) : PlainBatch(points, count, halfWidth, &out);
  if (!built) return 0;
  out.CommitTo(batch);
  return 1;
}

bool LineIntersect(const double a[2], const double b[2], const double c[2], const double d[2], double out[2]) {
  auto samePoint = [](const double p[2], const double q[2]) {
    return tess::IntegerPart(p[0]) == tess::IntegerPart(q[0]) && tess::IntegerPart(p[1]) == tess::IntegerPart(q[1]);
  };
  if (samePoint(a, b) || samePoint(c, d)) return false;
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double length = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so that a NaN length is refused too.
  if (!(length > 0)) return false;
  const double cosA = dx / length, sinA = dy / length;
  auto rotated = [&](const double p[2], double* rx, double* ry) {
    const double px = p[0] - a[0], py = p[1] - a[1];
    *rx = px * cosA + py * sinA;
    *ry = -px * sinA + py * cosA;
  };
  double cx, cy, ex, ey;  // c and d in the frame of the first line
  rotated(c, &cx, &cy);
  rotated(d, &ex, &ey);
  if (tess::IntegerPart(cy) == tess::IntegerPart(ey)) return false;  // parallel as far as the grid can tell
  // The first line is the horizontal axis of the rotated frame, so this is where the line through
  // c and d reaches height 0. With a = (0, 0), b = (10, 0), c = (4, -5) and d = (8, 5) it is 8 +
  // (4 - 8) * 5 / 10 = 6. The test above keeps the divisor from being 0, and the crossing may lie
  // beyond the given points.
  const double along = ex + (cx - ex) * ey / (ey - cy);
  out[0] = a[0] + cosA * along;
  out[1] = a[1] + sinA * along;
  return true;
}

int32_t Tess_MiterPolyline3D(const MapPoint3D* points, int32_t count, float halfWidth, MiterStrip* strip) {
  if (points == nullptr || strip == nullptr || count < 2 || count > kMiterMaxPoints) return 0;
  const double w = halfWidth;
  // Normal of each segment (points i to i + 1) in the x-z plane.
  double normals[kMiterMaxPoints - 1][2];
  for (int32_t i = 0; i + 1 < count; ++i) {
    const double dx = double(points[i + 1].x) - points[i].x, dz = double(points[i + 1].z) - points[i].z;
    const double length = std::sqrt(dx * dx + dz * dz);
    // A repeated point gives its segment a zero normal instead of a division by zero.
    normals[i][0] = length > 0 ? w * dz / length : 0;
    normals[i][1] = length > 0 ? -w * dx / length : 0;
  }
  // The first two slots are left for the start cap, which is made from the finished body pairs at
  // the end.
  LaneVertex3D* body = strip->vertices + 2;
  for (int32_t i = 0; i < count; ++i) {
    const MapPoint3D& p = points[i];
    // The first point uses the normal of the segment after it, the others that of the segment
    // before. The plain offsets set here remain at both ends of the line, and at corners where
    // LineIntersect finds no crossing, such as on a straight run.
    const double* na = normals[i == 0 ? 0 : i - 1];
    double left[2] = {p.x + na[0], p.z + na[1]};
    double right[2] = {p.x - na[0], p.z - na[1]};
    if (i > 0 && i < count - 1) {
      const double* nb = normals[i];
      const MapPoint3D& prev = points[i - 1];
      const MapPoint3D& next = points[i + 1];
      // Side 1 is the left edge and -1 the right. For (0, 0), (10, 0), (10, 10) in x and z with w
      // = 2, the normals are (0, -2) and (2, 0); the left lines meet at (12, -2) and the right
      // ones at (8, 2).
      for (int side = 1; side >= -1; side -= 2) {
        const double a[2] = {prev.x + side * na[0], prev.z + side * na[1]};
        const double b[2] = {p.x + side * na[0], p.z + side * na[1]};
        const double c[2] = {p.x + side * nb[0], p.z + side * nb[1]};
        const double d[2] = {next.x + side * nb[0], next.z + side * nb[1]};
        double crossing[2];
        if (LineIntersect(a, b, c, d, crossing)) std::copy(crossing, crossing + 2, side > 0 ? left : right);
      }
    }
    body[2 * i] = {float(left[0]), p.y, float(left[1]), kLaneULeft, kMiterV};
    body[2 * i + 1] = {float(right[0]), p.y, float(right[1]), kLaneURight, kMiterV};
  }
  // Caps: the end pairs moved on by a half width along the line's own 3D direction.
  auto capped = [&](const LaneVertex3D& v, const MapPoint3D& from, const MapPoint3D& to) {
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, dz = double(to.z) - from.z;
    const double length = Length3(dx, dy, dz);
    // The direction includes y, so a cap on a slope follows the gradient. If the two end points
    // coincide, k is 0 and the cap falls on the end pair.
    const double k = length > 0 ? w / length : 0;
    return LaneVertex3D{float(v.x + dx * k), float(v.y + dy * k), float(v.z + dz * k), v.u, kMiterCapV};
  };
  strip->vertices[0] = capped(body[0], points[1], points[0]);
  strip->vertices[1] = capped(body[1], points[1], points[0]);
  // The body fills slots 2 to last + 1, so the end cap takes last + 2 and last + 3. At 97 points
  // that is slot 197, the last of kMiterMaxVertices.
  const int32_t last = 2 * count;
  strip->vertices[last + 2] = capped(body[last - 2], points[count - 2], points[count - 1]);
  strip->vertices[last + 3] = capped(body[last - 1], points[count - 2], points[count - 1]);
  strip->count = last + 4;
  return strip->count;
}

int32_t Tess_SplitScratch(StripBatch* batch, uint8_t* buffer, int32_t size) {
  if (batch == nullptr || buffer == nullptr || size <= 0) return 0;
  // A size of 1000 gives 806, rounded down to 804: room for 40 vertices, and 98 indices in the
  // other 196 bytes. The batch only points into the buffer, which must outlive it.
  const int32_t split = static_cast<int32_t>(size * kBatchVertexShare) & ~3;
  batch->vertices = reinterpret_cast<LaneVertex3D*>(buffer);
  batch->indices = reinterpret_cast<uint16_t*>(buffer + split);
  batch->vertexCapacity = split / int32_t(sizeof(LaneVertex3D));
  batch->indexCapacity = (size - split) / int32_t(sizeof(uint16_t));
  batch->vertexCount = 0;
  batch->indexCount = 0;
  return 1;
}

}  // namespace draw3d
