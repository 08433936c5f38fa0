// One map frame through the view: 5,000 polylines of 20 points and 1,000
// polygons of 50 points projected and clipped, in a north-up, a heading-up
// and a perspective view of an 800 x 480 screen; against a naive
// double-precision transform (turn, scale, pinhole camera) and clip
// (Liang-Barsky on segments, Sutherland-Hodgman on rings) of the same
// geometry. Counter ns_per_point: per input point. Each frame takes a fresh
// copy of the geometry from a pool larger than the caches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "modules/view.h"
#include "navi/view_record.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace {

constexpr int kPolylines = 5000, kPolylinePoints = 20;
constexpr int kPolygons = 1000, kPolygonPoints = 50;
constexpr int kPointsPerFrame = kPolylines * kPolylinePoints + kPolygons * kPolygonPoints;
constexpr int32_t kWidth = 800, kHeight = 480;
// Coordinates are in 1e-6 degree, hence the 180e6 wherever a latitude becomes radians; kUnits is
// how many of them one pixel covers.
constexpr int32_t kCenterX = 116319100, kCenterY = 39952600, kUnits = 32;
constexpr double kPi = 3.14159265358979323846;

struct Frame {
  std::vector<int32_t> polylines;  // kPolylines x kPolylinePoints points
  std::vector<int32_t> polygons;   // kPolygons closed rings of kPolygonPoints points
};

// Roads as random walks and areas as jagged rings, spread over three times
// the screen's extent in each direction.
Frame MakeFrame() {
  // The fixed seed gives every run the same geometry, so timings can be compared between runs.
  std::mt19937 rng(59);
  std::uniform_real_distribution<double> unit(0, 1);
  // Dividing by the cosine of the latitude undoes the shrinking of longitude in projection: 3 x
  // 800 x 32 = 76,800 becomes about 100,200 units east-west, which again fills three screen
  // widths.
  const double spanX = 3.0 * kWidth * kUnits / std::cos(kCenterY * kPi / 180e6), spanY = 3.0 * kHeight * kUnits;
  Frame f;
  for (int i = 0; i < kPolylines; ++i) {
    double x = kCenterX + (unit(rng) - 0.5) * spanX, y = kCenterY + (unit(rng) - 0.5) * spanY;
    double heading = unit(rng) * 2 * kPi;
    for (int k = 0; k < kPolylinePoints; ++k) {
      f.polylines.push_back(int32_t(x));
      f.polylines.push_back(int32_t(y));
      heading += (unit(rng) - 0.5) * 0.8;
      const double step = (5 + 15 * unit(rng)) * kUnits;
      x += step * std::cos(heading);
      y += step * std::sin(heading);
    }
  }
  for (int i = 0; i < kPolygons; ++i) {
    const double cx = kCenterX + (unit(rng) - 0.5) * spanX, cy = kCenterY + (unit(rng) - 0.5) * spanY;
    const double radius = (5 + 55 * unit(rng)) * kUnits;
    for (int k = 0; k < kPolygonPoints - 1; ++k) {
      const double a = 2 * kPi * k / (kPolygonPoints - 1), r = radius * (0.7 + 0.3 * unit(rng));
      f.polygons.push_back(int32_t(cx + r * std::cos(a)));
      f.polygons.push_back(int32_t(cy + r * std::sin(a)));
    }
    // The 49 corners hold 98 values, so size - 98 is the ring's first x. That push makes the size
    // one larger, and the same expression on the next line then finds the first y.
    f.polygons.push_back(f.polygons[f.polygons.size() - 2 * (kPolygonPoints - 1)]);
    f.polygons.push_back(f.polygons[f.polygons.size() - 2 * (kPolygonPoints - 1)]);
  }
  return f;
}

// Built on the first call and shared by both benchmarks, so they clip the same geometry. One frame
// is 150,000 points of 8 bytes, 1.2 MB.
benchratio::FreshInputs<Frame>& Frames() {
  static benchratio::FreshInputs<Frame> frames(MakeFrame(), sizeof(int32_t) * 2 * kPointsPerFrame,
                                               [](const Frame& f) { return f; });
  return frames;
}

// Seconds per (points / 1e9) a frame: nanoseconds per point.
benchmark::Counter NsPerPoint() {
  // The rate flag multiplies by the iterations and divides by the time, and kInvert turns the
  // result over. A frame of 1.5 ms gives 0.0015 / 0.00015 = 10 ns per point.
  return benchmark::Counter(double(kPointsPerFrame) / 1e9,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The values travel as benchmark arguments and are cast back from state.range(0).
enum Kind { kNorthUp = 0, kHeadingUp = 1, kPerspective = 2 };

// The static runs VIEW_Init once, however many benchmarks ask for a view. The perspective view
// starts as the heading-up one; its mode and lower centre (480 x 2 / 3 = 320) are set before
// VIEW_RecomputeMapObject, which takes the object with both in place.
tagMEKMAPOBJECT ViewOf(Kind kind) {
  static const bool started = VIEW_Init() == 1;
  (void)started;
  VIEW_SetParam(0, kWidth | kHeight << 16);
  tagMEKMAPOBJECT o{};
  VIEW_BuildMapObject(kCenterX, kCenterY, 0, 0, kWidth, kHeight, kUnits, kUnits, -1, -1, kind == kNorthUp ? 0 : 1, 0,
                      60.0, &o);
  if (kind == kPerspective) {
    o.mode = kMekView3D;
    o.screenCenterY = kHeight * 2 / 3;
    VIEW_RecomputeMapObject(&o, o.level, 0, 50, o.angle, 0);
  }
  return o;
}

// The view is made before the timed loop, so its set-up is not measured. A polyline adds the
// clip's return value to parts, a polygon at most one.
void BM_ViewFrame(benchmark::State& state) {
  const tagMEKMAPOBJECT view = ViewOf(Kind(state.range(0)));
  int64_t parts = 0;
  for (auto _ : state) {
    const Frame& f = Frames().Next();
    int32_t* out = nullptr;
    int32_t counts[view::kMaxParts];
    for (int i = 0; i < kPolylines; ++i) {
      parts += VIEW_ClipPolyline(&f.polylines[size_t(2 * kPolylinePoints * i)], kPolylinePoints, &out, counts, &view);
    }
    for (int i = 0; i < kPolygons; ++i) {
      int32_t n = 0;
      VIEW_ClipPolygon(&f.polygons[size_t(2 * kPolygonPoints * i)], kPolygonPoints, &out, &n, &view);
      parts += n > 0;
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["parts_per_frame"] = double(parts) / double(state.iterations());
  state.counters["ns_per_point"] = NsPerPoint();
}
BENCHMARK(BM_ViewFrame)->Arg(kNorthUp)->Arg(kHeadingUp)->Arg(kPerspective)->Unit(benchmark::kMillisecond);

// The naive reference: every point turned and projected in double, every
// segment and ring clipped on the screen (perspective: first at the near
// plane in camera space).
struct Naive {
  double cosA, sinA, cosLat, units, scx, scy;
  bool perspective;
  double focal, sinP, cosP, eyeHeight, eyeForward;
  // ClipRing reads ring, writes spare and swaps them. All the buffers live as long as the object
  // and clear() keeps their capacity, so allocations fade out after the first shapes.
  std::vector<double> ring, spare, screen;
  std::vector<double> out;

  explicit Naive(const tagMEKMAPOBJECT& o) {
    const double a = o.angle * kPi / 180;
    cosA = std::cos(a);
    sinA = std::sin(a);
    cosLat = std::cos(o.centerY * kPi / 180e6);
    units = o.unitsPerPixelY;
    scx = o.screenCenterX;
    scy = o.screenCenterY;
    // Follows the projection the view module derives from the object, not the Kind asked for, so
    // both benchmarks draw the same sort of view.
    perspective = view::ProjectionOf(o).perspective == 1;
    // A pitch of 90 is taken as 89, because the tangent below grows without bound there.
    const double p = (o.pitch == 90 ? 89 : o.pitch) * kPi / 180;
    sinP = std::sin(p);
    cosP = std::cos(p);
    focal = kWidth / 2.0 / std::tan(21 * kPi / 128);
    const double g = 0.5 - double(o.screenCenterY) / kHeight;
    // The ground is a line of slope tan(p) in camera space, passing through the bottom edge of the
    // screen at depth focal. eyeForward is where the ray through the view centre meets it, so
    // before the set-back the centre projects to screenCenterY.
    const double intercept = -kHeight / 2.0 - focal * std::tan(p);
    eyeForward = intercept / (g * kHeight / focal - std::tan(p));
    eyeHeight = g * kHeight / focal * eyeForward;
    ring.reserve(1024);
    spare.reserve(1024);
    out.reserve(1 << 16);
  }

  // Flat pixels about the centre (x east, y north), then camera space
  // (x, y up, depth) or screen (x, y down, 1).
  void Transform(int32_t x, int32_t y, double* cx, double* cy, double* cz) const {
    const double dx = (x - double(kCenterX)) * cosLat, dy = y - double(kCenterY);
    // With 32 units per pixel and an angle of 90, a point 32 units north gives tx = -1 and ty = 0:
    // one pixel left of the centre.
    const double tx = (dx * cosA - dy * sinA) / units, ty = (dx * sinA + dy * cosA) / units;
    // A flat view gets depth 1, which equals the near limit, so the near-plane test in Polyline
    // never cuts it.
    if (!perspective) {
      *cx = scx + tx;
      *cy = scy - ty;
      *cz = 1;
      return;
    }
    *cx = tx;
    *cy = ty * sinP + eyeHeight;
    *cz = ty * cosP + eyeForward - kViewEyeSetBack;  // the eye the frames draw from
  }
  // In perspective z must be at least 1 here; Polyline and Polygon cut at the near plane first,
  // which keeps the division away from zero and from points behind the eye.
  void ToScreen(double x, double y, double z, double* sx, double* sy) const {
    if (!perspective) {
      *sx = x;
      *sy = y;
      return;
    }
    *sx = kWidth / 2.0 + focal * x / z;
    *sy = kHeight / 2.0 - focal * y / z;
  }

  // Liang-Barsky on the screen.
  bool ClipToScreen(double* x0, double* y0, double* x1, double* y1) const {
    double t0 = 0, t1 = 1;
    const double dx = *x1 - *x0, dy = *y1 - *y0;
    // Each p, q pair is one screen edge; negative p means the segment is entering. From x = -100
    // to 300, the left edge has p = -400 and q = -100, so t0 = 0.25 and the new start is x = 0.
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {*x0, kWidth - *x0, *y0, kHeight - *y0};
    for (int i = 0; i < 4; ++i) {
      // Parallel to this edge: wholly outside when q is negative, otherwise the edge sets no
      // limit. This also spares a zero-length segment a division by zero.
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const double t = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
    // Returning here leaves the caller's points untouched. Below, the end moves before the start,
    // since both are computed from the original start.
    if (t0 > t1) return false;
    *x1 = *x0 + t1 * dx;
    *y1 = *y0 + t1 * dy;
    *x0 += t0 * dx;
    *y0 += t0 * dy;
    return true;
  }

  // Needs at least one point. Returns the number of visible segments, which are stored separately
  // in out and not joined.
  int Polyline(const int32_t* points, int n) {
    constexpr double kNear = 1;
    out.clear();
    double px, py, pz;
    Transform(points[0], points[1], &px, &py, &pz);
    int segments = 0;
    for (int i = 1; i < n; ++i) {
      double x, y, z;
      Transform(points[2 * i], points[2 * i + 1], &x, &y, &z);
      double ax = px, ay = py, az = pz, bx = x, by = y, bz = z;
      // Remember the uncut point before a and b are altered, so the next segment starts from the
      // true vertex.
      px = x, py = y, pz = z;
      if (az < kNear && bz < kNear) continue;
      if (az < kNear || bz < kNear) {
        // Just one end is nearer than kNear here, so bz - az cannot be zero. Depths -1 and 3 give
        // t = 0.5.
        const double t = (kNear - az) / (bz - az);
        const double cx = ax + t * (bx - ax), cy = ay + t * (by - ay);
        if (az < kNear) {
          ax = cx, ay = cy, az = kNear;
        } else {
          bx = cx, by = cy, bz = kNear;
        }
      }
      double sx0, sy0, sx1, sy1;
      ToScreen(ax, ay, az, &sx0, &sy0);
      ToScreen(bx, by, bz, &sx1, &sy1);
      if (!ClipToScreen(&sx0, &sy0, &sx1, &sy1)) continue;
      out.insert(out.end(), {sx0, sy0, sx1, sy1});
      ++segments;
    }
    return segments;
  }

  // Sutherland-Hodgman over one half-plane a x + b y + c >= 0 (rings of x, y, z).
  void ClipRing(double a, double b, double c, double d, int stride) {
    spare.clear();
    const size_t n = ring.size() / size_t(stride);
    auto side = [&](size_t i) {
      return a * ring[i * size_t(stride)] + b * ring[i * size_t(stride) + 1] + (stride == 3 ? c * ring[i * 3 + 2] : 0) + d;
    };
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      const double si = side(i), sj = side(j);
      // The ends lie on different sides, so si - sj is not zero; 3 and -1 give t = 0.75. The
      // crossing goes out before corner j, which keeps the ring in order.
      if ((si >= 0) != (sj >= 0)) {
        const double t = si / (si - sj);
        for (int k = 0; k < stride; ++k) {
          spare.push_back(ring[i * size_t(stride) + size_t(k)] +
                          t * (ring[j * size_t(stride) + size_t(k)] - ring[i * size_t(stride) + size_t(k)]));
        }
      }
      if (sj >= 0) {
        for (int k = 0; k < stride; ++k) spare.push_back(ring[j * size_t(stride) + size_t(k)]);
      }
    }
    // The result is back in ring, ready for the next edge; a ring wholly outside is left empty,
    // and later passes accept that.
    std::swap(ring, spare);
  }

  size_t Polygon(const int32_t* points, int n) {
    ring.clear();
    // Skips the closing point, as ClipRing joins the last corner to the first itself.
    for (int i = 0; i + 1 < n; ++i) {
      double x, y, z;
      Transform(points[2 * i], points[2 * i + 1], &x, &y, &z);
      ring.insert(ring.end(), {x, y, z});
    }
    if (perspective) ClipRing(0, 0, 1, -1, 3);  // depth at least 1
    screen.clear();
    for (size_t i = 0; i < ring.size() / 3; ++i) {
      double sx, sy;
      ToScreen(ring[3 * i], ring[3 * i + 1], ring[3 * i + 2], &sx, &sy);
      screen.insert(screen.end(), {sx, sy});
    }
    // ClipRing works on ring alone, so the projected corners must be moved there before the four
    // screen edges.
    std::swap(ring, screen);
    ClipRing(1, 0, 0, 0, 2);
    ClipRing(-1, 0, 0, kWidth, 2);
    ClipRing(0, 1, 0, 0, 2);
    ClipRing(0, -1, 0, kHeight, 2);
    return ring.size() / 2;
  }
};

// One Naive serves all iterations, so its buffers are reused. A polyline counts once here, however
// many of its segments are visible.
void BM_NaiveFrame(benchmark::State& state) {
  Naive naive(ViewOf(Kind(state.range(0))));
  int64_t parts = 0;
  for (auto _ : state) {
    const Frame& f = Frames().Next();
    for (int i = 0; i < kPolylines; ++i) parts += naive.Polyline(&f.polylines[size_t(2 * kPolylinePoints * i)], kPolylinePoints) > 0;
    for (int i = 0; i < kPolygons; ++i) parts += naive.Polygon(&f.polygons[size_t(2 * kPolygonPoints * i)], kPolygonPoints) > 0;
    benchmark::DoNotOptimize(naive.out.data());
  }
  state.counters["parts_per_frame"] = double(parts) / double(state.iterations());
  state.counters["ns_per_point"] = NsPerPoint();
}
BENCHMARK(BM_NaiveFrame)->Arg(kNorthUp)->Arg(kHeadingUp)->Arg(kPerspective)->Unit(benchmark::kMillisecond);

}  // namespace

// The pair names the benchmark functions as strings, so renaming either function means changing it
// here too.
int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_ViewFrame", "BM_NaiveFrame"}}); }
