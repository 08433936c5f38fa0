// Clipping against the rectangle and the ground trapezoid, held to the
// reference clippers of this file (Liang-Barsky and Cyrus-Beck on segments,
// Sutherland-Hodgman on rings, all in double).
#include <algorithm>
#include <cmath>
#include <vector>

#include "view/clip.h"
#include "view_fixture.h"

namespace view {
namespace {

// Two layers of clipping are exercised here. The first tests feed shared case tables straight to
// the segment and ring clippers and describe every region twice, as a ProjectionBlock for the code
// under test and as a corner list for the reference, so the two descriptions have to agree. The
// fixture tests then call the VIEW_ entry points on built views and compare screen pixels worked
// out by hand. Those results arrive as flat x, y pairs through a pointer the call sets, and each
// is read before the next call. World y grows upwards and screen y downwards, which is why
// northern offsets are subtracted from 136.
struct DPoint {
  double x, y;
};

// A convex clip region, counter-clockwise.
using Region = std::vector<DPoint>;

// The corners run counter-clockwise with y up. Both reference clippers take the left of each edge
// as inside, so a clockwise list would turn the region inside out.
Region RectRegion(const WorldRect& r) {
  return {{double(r.left), double(r.bottom)}, {double(r.right), double(r.bottom)}, {double(r.right), double(r.top)},
          {double(r.left), double(r.top)}};
}

// Cyrus-Beck: the part of segment a-b inside the convex region.
bool ReferenceClipSegment(const Region& region, DPoint a, DPoint b, DPoint* outA, DPoint* outB) {
  // The visible part is kept as a parameter range along a-b, 0 at a and 1 at b, and each edge can
  // only narrow it.
  double t0 = 0, t1 = 1;
  const DPoint d{b.x - a.x, b.y - a.y};
  for (size_t i = 0; i < region.size(); ++i) {
    const DPoint p = region[i], q = region[(i + 1) % region.size()];
    // The edge direction turned a quarter to the left, which points into a counter-clockwise
    // region.
    const DPoint inward{-(q.y - p.y), q.x - p.x};
    // At parameter t the signed distance from the edge line, scaled by the edge length, is num + t
    // * den, so a negative num means that a starts outside this edge.
    const double num = inward.x * (a.x - p.x) + inward.y * (a.y - p.y);
    const double den = inward.x * d.x + inward.y * d.y;
    // Parallel to the edge, the segment lies wholly on one side of it. A single point has a zero
    // direction and takes this branch at every edge, which reduces the clip to a point-in-region
    // test.
    if (den == 0) {
      if (num < 0) return false;
      continue;
    }
    const double t = -num / den;
    // A positive den heads inwards, so the crossing is an entry and raises t0; otherwise it is an
    // exit and lowers t1. For (-200, 300) to (1300, 700) in the 1,000 square, the left edge gives
    // t0 = 200/1500 and the right edge t1 = 1200/1500, so the part runs from about (0, 353) to
    // (1000, 620).
    if (den > 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  // Equal bounds still count as visible, so a segment touching the region in one point is kept. On
  // false the out points stay unwritten.
  if (t0 > t1) return false;
  *outA = {a.x + t0 * d.x, a.y + t0 * d.y};
  *outB = {a.x + t1 * d.x, a.y + t1 * d.y};
  return true;
}

// Takes an open ring and cuts it by one region edge per pass, each pass working on the result of
// the one before. The result is open too, and empty when nothing is left.
std::vector<DPoint> ReferenceClipRing(const Region& region, std::vector<DPoint> ring) {
  for (size_t i = 0; i < region.size() && !ring.empty(); ++i) {
    const DPoint p = region[i], q = region[(i + 1) % region.size()];
    // Cross product with the edge: positive to its left, which is inside, and zero on the line,
    // which counts as inside.
    auto side = [&](DPoint v) { return (q.x - p.x) * (v.y - p.y) - (q.y - p.y) * (v.x - p.x); };
    std::vector<DPoint> out;
    for (size_t k = 0; k < ring.size(); ++k) {
      const DPoint s = ring[k], e = ring[(k + 1) % ring.size()];
      const double ss = side(s), se = side(e);
      if (ss >= 0 && se >= 0) {
        // Only the end is stored, because the start was already handled as the end of the previous
        // ring edge.
        out.push_back(e);
      } else if (ss >= 0 || se >= 0) {
        // One side is negative and the other is not, so the divisor cannot be zero. Sides of 300
        // and -100 give t = 0.75, three quarters of the way to the end.
        const double t = ss / (ss - se);
        out.push_back({s.x + t * (e.x - s.x), s.y + t * (e.y - s.y)});
        // Coming back in stores the crossing and then the end; going out stores the crossing
        // alone.
        if (se >= 0) out.push_back(e);
      }
    }
    ring = out;
  }
  return ring;
}

// Shoelace sum, independent of the ring's direction. A repeated closing point adds a zero term, so
// the open reference rings and the closed clipper output can be compared directly.
template <class P>
double Area(const std::vector<P>& ring) {
  double a = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const P& p = ring[i];
    const P& q = ring[(i + 1) % ring.size()];
    // The casts make the products double, so integer points cannot overflow here.
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return std::fabs(a) / 2;
}

// A hand-made ground: the far edge 1,000 wide at y 1,000, the near edge
// 400 wide at y 0.
ProjectionBlock Trapezoid() {
  ProjectionBlock b{};
  b.perspective = 1;
  b.groundOuter = {0, 1000, 1000, 0};
  b.groundInner = {300, 1000, 700, 0};
  // The side lines join the far corners to the near ones. The left one is x = 300 - 0.3 y, so at y
  // 500 the ground runs from x 150 to 850.
  b.leftEdge = LineThrough(0, 1000, 300, 0);
  b.rightEdge = LineThrough(1000, 1000, 700, 0);
  return b;
}
// The same ground as Trapezoid() for the reference clippers, counter-clockwise; a change to one
// needs the same change in the other.
const Region kTrapezoidRegion = {{300, 0}, {700, 0}, {1000, 1000}, {0, 1000}};

struct SegmentCase {
  const char* name;
  IntPoint a, b;
};

// Segments crossing each edge, through the corners, beside and across.
const std::vector<SegmentCase>& SegmentCases() {
  static const std::vector<SegmentCase> cases = {
      {"inside", {100, 100}, {900, 900}},         {"leaves left", {500, 500}, {-500, 600}},
      {"leaves right", {500, 500}, {1600, 300}},  {"leaves far", {500, 500}, {450, 1700}},
      {"leaves near", {500, 500}, {520, -900}},   {"enters from left", {-300, 200}, {500, 500}},
      {"across", {-200, 300}, {1300, 700}},       {"corner cut", {-100, 850}, {150, 1100}},
      {"near corner cut", {200, -50}, {350, 120}}, {"outside left", {-50, 0}, {-10, 900}},
      {"outside above", {0, 1100}, {1000, 1200}}, {"diagonal through", {-500, -500}, {1500, 1500}},
      {"down the middle", {500, 2000}, {500, -2000}}, {"one point", {400, 400}, {400, 400}},
      // Products of whole-range coordinates pass 64 bits: crossings in double.
      {"across the whole range", {INT32_MIN, -500}, {INT32_MAX, 1500}},
      {"corner to corner of the whole range", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX - 1000}},
  };
  return cases;
}

// Ends within `units` of the reference's (whole world units: the clipper
// truncates each crossing, and a second crossing starts from the first).
void ExpectSegment(const char* where, bool visible, IntPoint a, IntPoint b, bool refVisible, DPoint ra, DPoint rb,
                   double units) {
  // A mismatch leaves this helper only, so the calling loop goes on to its next case.
  ASSERT_EQ(visible, refVisible) << where;
  // The reference points are unset for an invisible segment and must not be read.
  if (!visible) return;
  EXPECT_NEAR(a.x, ra.x, units) << where;
  EXPECT_NEAR(a.y, ra.y, units) << where;
  EXPECT_NEAR(b.x, rb.x, units) << where;
  EXPECT_NEAR(b.y, rb.y, units) << where;
}

TEST(ClipTest, SegmentsAgainstTheRectangleMatchTheReference) {
  const WorldRect rect{0, 1000, 1000, 0};
  for (const SegmentCase& c : SegmentCases()) {
    for (Interpolation interpolation : {Interpolation::kDouble, Interpolation::kInteger}) {
      // The clipper moves both ends in place, so it gets copies and the case keeps the original
      // ends for the reference and the moved check.
      IntPoint a = c.a, b = c.b;
      bool moved = false;
      const bool visible = ClipSegmentToRect(rect, interpolation, &a, &b, &moved);
      DPoint ra, rb;
      const bool refVisible = ReferenceClipSegment(RectRegion(rect), {double(c.a.x), double(c.a.y)},
                                                   {double(c.b.x), double(c.b.y)}, &ra, &rb);
      ExpectSegment(c.name, visible, a, b, refVisible, ra, rb, 1.0);
      if (visible) {
        // The flag speaks for the second end alone. The segment from (-300, 200) to (500, 500) has
        // its first end moved to the left edge, yet moved must stay false.
        EXPECT_EQ(moved, b.x != c.b.x || b.y != c.b.y) << c.name;
      }
    }
  }
}

TEST(ClipTest, SegmentsAgainstTheTrapezoidMatchTheReference) {
  const ProjectionBlock block = Trapezoid();
  for (const SegmentCase& c : SegmentCases()) {
    IntPoint a = c.a, b = c.b;
    bool moved = false;
    const bool visible = ClipSegmentToGround(block, Interpolation::kDouble, &a, &b, &moved);
    DPoint ra, rb;
    const bool refVisible =
        ReferenceClipSegment(kTrapezoidRegion, {double(c.a.x), double(c.a.y)}, {double(c.b.x), double(c.b.y)}, &ra, &rb);
    ExpectSegment(c.name, visible, a, b, refVisible, ra, rb, 3.0);
  }
  // A segment in the cut-off near left corner: beyond the side line.
  IntPoint a{10, 10}, b{100, 50};
  // Both points are inside the outer rectangle but left of the side line, which stands at x 297
  // for y 10 and at x 285 for y 50. A test against the rectangle alone would let them through.
  bool moved = false;
  EXPECT_FALSE(ClipSegmentToGround(block, Interpolation::kDouble, &a, &b, &moved));
}

struct RingCase {
  const char* name;
  std::vector<IntPoint> ring;  // open: the closing point is added by the test
};

const std::vector<RingCase>& RingCases() {
  static const std::vector<RingCase> cases = {
      {"inside", {{100, 100}, {900, 100}, {500, 800}}},
      {"wraps the whole view", {{-500, -500}, {1500, -500}, {1500, 1500}, {-500, 1500}}},
      {"over the left edge", {{-300, 200}, {400, 200}, {400, 600}, {-300, 600}}},
      {"over a corner", {{800, 800}, {1400, 800}, {1400, 1400}, {800, 1400}}},
      {"a band across", {{-200, 400}, {1200, 400}, {1200, 500}, {-200, 500}}},
      {"concave, both ends out", {{-200, 100}, {1200, 100}, {1200, 900}, {900, 900}, {900, 300}, {100, 300}, {100, 900}, {-200, 900}}},
      {"outside", {{2000, 2000}, {2100, 2000}, {2050, 2100}}},
      {"around a corner, outside", {{-100, 1100}, {-50, 1500}, {-400, 1050}}},
  };
  return cases;
}

void ExpectRing(const char* name, const Region& region, const RingCase& c, const IntPoint* out, int n) {
  std::vector<DPoint> input;
  for (IntPoint p : c.ring) input.push_back({double(p.x), double(p.y)});
  const std::vector<DPoint> reference = ReferenceClipRing(region, input);
  // Fewer than three corners enclose nothing, so such a remainder counts as empty.
  const double referenceArea = reference.size() >= 3 ? Area(reference) : 0;
  if (referenceArea == 0) {
    // A ring collapsed to practically no area is accepted in place of an empty one.
    EXPECT_TRUE(n == 0 || Area(std::vector<IntPoint>(out, out + n)) < 1) << name << " " << c.name;
    return;
  }
  ASSERT_GE(n, 3) << name << " " << c.name;
  const std::vector<IntPoint> ring(out, out + n);
  // The allowance is one percent plus a fixed 1,000 for whole-unit corners: a clipped area of
  // 40,000 may be off by 1,400.
  EXPECT_NEAR(Area(ring), referenceArea, referenceArea * 0.01 + 1000) << name << " " << c.name;
  // Each output corner must lie near a reference corner, but not the other way round; a lost
  // reference corner shows up through the area instead.
  for (IntPoint p : ring) {
    double nearest = 1e18;
    for (DPoint r : reference) nearest = std::min(nearest, std::hypot(p.x - r.x, p.y - r.y));
    EXPECT_LT(nearest, 2.0) << name << " " << c.name << " at " << p.x << "," << p.y;
  }
}

TEST(ClipTest, RingsMatchTheReferenceInTheRectangleAndTheTrapezoid) {
  const WorldRect rect{0, 1000, 1000, 0};
  ProjectionBlock flat{};
  flat.clipRect = rect;
  for (const ProjectionBlock& block : {flat, Trapezoid()}) {
    const bool perspective = block.perspective == 1;
    ClipEdge edges[4];
    ViewEdges(block, edges);
    for (const RingCase& c : RingCases()) {
      // The closing point is appended before the resize, so that it follows the ring directly and
      // not the padding that brings the vector up to the stated capacity of 64.
      std::vector<IntPoint> work(c.ring), spare(64);
      work.push_back(c.ring.front());
      work.resize(64);
      int n = -1;
      // The count includes the closing point. The result is read through the returned pointer, not
      // by assuming which of the two buffers holds it.
      const IntPoint* out = ClipRing(work.data(), spare.data(), int(c.ring.size()) + 1, 64, edges, &n);
      ExpectRing(perspective ? "trapezoid" : "rectangle", perspective ? kTrapezoidRegion : RectRegion(rect), c, out, n);
    }
  }
}

TEST(ClipTest, ARingThatOutgrowsItsBufferIsRefused) {
  // A comb of 40 teeth crossing the left edge: each tooth adds crossings.
  std::vector<IntPoint> comb;
  for (int i = 0; i < 40; ++i) {
    comb.push_back({-100, 20 * i});
    comb.push_back({100, 20 * i + 10});
  }
  comb.push_back({100, 1000});
  comb.push_back(comb.front());
  ProjectionBlock flat{};
  flat.clipRect = {0, 1000, 1000, 0};
  ClipEdge edges[4];
  ViewEdges(flat, edges);
  std::vector<IntPoint> spare(200);
  std::vector<IntPoint> work = comb;
  work.resize(200);
  int n = -1;
  ClipRing(work.data(), spare.data(), int(comb.size()), 200, edges, &n);
  // The 40 tips at x 100 and the corner at (100, 1000) lie in or on the rectangle, which makes 41
  // points before any crossing is counted.
  EXPECT_GT(n, 40);
  // The first call had the ring as its writable work buffer, so the input is restored before the
  // second.
  work = comb;
  work.resize(200);
  // Both vectors still hold 200 points; the refusal has to come from the stated capacity of 60.
  ClipRing(work.data(), spare.data(), int(comb.size()), 60, edges, &n);
  EXPECT_EQ(n, 0);
}

class ClipEntryTest : public ViewTest {
 protected:
  // A north-up country view (no turn): screen x = (x - centre) / units + 240.
  void SetUp() override {
    ViewTest::SetUp();
    view_ = Built(116000000, 39000000, 30000, 0, 0);
    // The pixel values in the tests rely on an unturned view. A fatal failure in SetUp keeps the
    // test body from running.
    ASSERT_EQ(ProjectionOf(view_).noRotation, 1);
    box_ = ProjectionOf(view_).clipRect;
  }
  tagMEKMAPOBJECT view_{};
  WorldRect box_{};
};

TEST_F(ClipEntryTest, PolylinePartsFollowTheirVisibleRuns) {
  int32_t* out = nullptr;
  int32_t counts[kMaxParts] = {};
  const int32_t cx = view_.centerX, cy = view_.centerY, u = view_.unitsPerPixelX;
  const std::vector<int32_t> inside = {cx, cy, cx + 10 * u, cy, cx + 10 * u, cy + 10 * u, cx, cy + 20 * u};
  ASSERT_EQ(VIEW_ClipPolyline(inside.data(), 4, &out, counts, &view_), 1);
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(out[0], 240);
  EXPECT_EQ(out[2], 250);
  EXPECT_EQ(out[7], 136 - 20);

  // Out through the right edge, back in: two parts meeting the edge.
  const std::vector<int32_t> away = {cx, cy, cx + 400 * u, cy, cx + 400 * u, cy + 50 * u, cx, cy + 50 * u};
  ASSERT_EQ(VIEW_ClipPolyline(away.data(), 4, &out, counts, &view_), 2);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 2);
  // The parts lie one after the other in the buffer. The first has two points, so its exit starts
  // at index 2 and the second part's entry at index 4.
  EXPECT_EQ(out[2], 480);  // the exit on the right edge
  EXPECT_EQ(out[4], 480);  // the entry on it
  EXPECT_EQ(out[5], 136 - 50);

  // A segment cutting the top right corner: one part of two points.
  const std::vector<int32_t> corner = {cx + 220 * u, cy + 150 * u, cx + 260 * u, cy + 110 * u};
  ASSERT_EQ(VIEW_ClipPolyline(corner.data(), 2, &out, counts, &view_), 1);
  EXPECT_EQ(counts[0], 2);
  // On the screen the ends are (460, -14) and (500, 26). The line drops one pixel per pixel, so it
  // meets the top row at x 474 and the right edge at y 6.
  EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{474, 0, 480, 6}));

  // 25 crossings of the view: the parts stop at 20.
  std::vector<int32_t> zigzag;
  // Each segment runs from 400 pixels on one side of the centre to 400 on the other, past the half
  // width of 240, while y stays within 65 pixels of the centre. Every segment therefore makes a
  // part of its own, with an entry and an exit.
  for (int i = 0; i < 26; ++i) {
    zigzag.push_back(cx + (i % 2 ? 400 : -400) * u);
    zigzag.push_back(cy + (i - 13) * 5 * u);
  }
  EXPECT_EQ(VIEW_ClipPolyline(zigzag.data(), 26, &out, counts, &view_), kMaxParts);
  for (int i = 0; i < kMaxParts; ++i) EXPECT_EQ(counts[i], 2) << i;
}

TEST_F(ClipEntryTest, PolygonsComeOutAsClosedScreenRings) {
  int32_t* out = nullptr;
  int32_t n = -1;
  const std::vector<int32_t> cover = {box_.left - 1000000, box_.bottom - 1000000, box_.right + 1000000, box_.bottom - 1000000,
                                      box_.right + 1000000, box_.top + 1000000,   box_.left - 1000000,  box_.top + 1000000,
                                      box_.left - 1000000, box_.bottom - 1000000};
  const std::vector<int32_t> before = cover;
  VIEW_ClipPolygon(cover.data(), 5, &out, &n, &view_);
  ASSERT_EQ(n, 5);
  std::vector<std::pair<int32_t, int32_t>> corners;
  for (int i = 0; i < 4; ++i) corners.push_back({out[2 * i], out[2 * i + 1]});
  // Sorting makes the check independent of the corner the ring starts from.
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 272}, {480, 0}, {480, 272}}));
  EXPECT_EQ(out[8], out[0]);
  EXPECT_EQ(out[9], out[1]);
  EXPECT_EQ(cover, before);  // the caller's ring is never a work buffer

  const std::vector<int32_t> outside = {box_.right + 10, box_.top, box_.right + 90, box_.top, box_.right + 50,
                                        box_.top + 70,   box_.right + 10, box_.top};
  VIEW_ClipPolygon(outside.data(), 4, &out, &n, &view_);
  EXPECT_EQ(n, 0);

  // Longer than a shared buffer: refused, nothing overrun.
  std::vector<int32_t> huge;
  // The last point repeats the first angle and closes the ring. A radius of 100 pixels fits inside
  // the view, so the refusal can only come from the number of points.
  for (int i = 0; i <= kPointCapacity + 10; ++i) {
    const double a = 2 * kPi * i / (kPointCapacity + 10);
    huge.push_back(view_.centerX + int32_t(100 * view_.unitsPerPixelX * std::cos(a)));
    huge.push_back(view_.centerY + int32_t(100 * view_.unitsPerPixelY * std::sin(a)));
  }
  VIEW_ClipPolygon(huge.data(), int(huge.size() / 2), &out, &n, &view_);
  EXPECT_EQ(n, 0);
}

TEST_F(ClipEntryTest, PointListsAndLongPolylinesStayInTheirBuffer) {
  int32_t* out = nullptr;
  int32_t n = -1;
  std::vector<int32_t> points(2 * (kPointCapacity + 500), 0);
  for (size_t i = 0; i < points.size() / 2; ++i) {
    // The x positions cycle from 240 to 439, inside the 480-pixel width, so clipping drops no
    // point and the jump back does not split the line.
    points[2 * i] = view_.centerX + int32_t(i % 200) * view_.unitsPerPixelX;
    points[2 * i + 1] = view_.centerY;
  }
  ASSERT_EQ(VIEW_ProjectPoints(points.data(), 4, &out, &n, &view_), 1);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(out[6], 243);
  out[8] = 777;  // the slot after the fourth point
  VIEW_ProjectPoints(points.data(), 4, &out, &n, &view_);
  // Relies on the second call handing out the same buffer as the first.
  EXPECT_EQ(out[8], 777);
  VIEW_ProjectPoints(points.data(), kPointCapacity + 500, &out, &n, &view_);
  // A point list that is too long is cut at the capacity, unlike a polygon, which is refused as a
  // whole.
  EXPECT_EQ(n, kPointCapacity);

  // A polyline of 3,500 visible points: its parts end where the buffer does.
  int32_t counts[kMaxParts] = {};
  const int parts = VIEW_ClipPolyline(points.data(), kPointCapacity + 500, &out, counts, &view_);
  ASSERT_EQ(parts, 1);
  EXPECT_EQ(counts[0], kPointCapacity);
  EXPECT_EQ(out[2 * (kPointCapacity - 1)], 240 + (kPointCapacity - 1) % 200);

  // The whole polyline far from the view: no part, the out pointer untouched.
  int32_t* untouched = reinterpret_cast<int32_t*>(&n);
  const std::vector<int32_t> far = {0, 0, 10, 10};
  EXPECT_EQ(VIEW_LineToLine(far.data(), 2, &untouched, counts, 0, 10, 10, 0, &view_), 0);
  // The address of n serves only as a recognisable pointer value and is not read through.
  EXPECT_EQ(untouched, reinterpret_cast<int32_t*>(&n));
}

TEST_F(ClipEntryTest, PerspectivePolylinesEndAtTheFarEdge) {
  tagMEKMAPOBJECT o = Built(116319100, 39952600, 64, 1, 90);
  o.mode = kMekView3D;
  o.screenCenterY = 181;  // two thirds down: where the camera draws the centre
  // The mode and the screen centre are set before this call, so that the projection block read
  // next is computed from them.
  VIEW_RecomputeMapObject(&o, o.level, 0, 60, o.angle, 0);
  const ProjectionBlock b = ProjectionOf(o);
  ASSERT_EQ(b.perspective, 1);
  int32_t* out = nullptr;
  int32_t counts[kMaxParts] = {};
  // From the centre northwards far beyond the ground the camera sees.
  const std::vector<int32_t> north = {o.centerX, o.centerY, o.centerX, b.groundOuter.top + 1000 * o.unitsPerPixelY};
  ASSERT_EQ(VIEW_ClipPolyline(north.data(), 2, &out, counts, &o), 1);
  ASSERT_EQ(counts[0], 2);
  EXPECT_NEAR(out[0], o.screenCenterX, 1);
  EXPECT_NEAR(out[1], o.screenCenterY, 1);
  // The northern end lies 1,000 pixels beyond the ground's top, so the line has to stop on the far
  // edge's row.
  EXPECT_NEAR(out[3], State().farEdgeY, 1);
  EXPECT_LT(out[3], out[1]);
  EXPECT_EQ(VIEW_ClipPolylineByScale(north.data(), 2, &out, counts, &o), 1);

  // A model face in front of the camera, clipped to the screen.
  const float face[] = {-50, 0, 10, 50, 0, 10, 50, 30, 10, -50, 0, 10};
  int32_t* ring = nullptr;
  int32_t n = 0;
  EXPECT_EQ(VIEW_WorldAreaClip(face, 4, &ring, &n, &o), 1);
  // A triangle passed with its closing point comes back with at least three corners and the
  // closing one; cutting at the screen can add more.
  ASSERT_GE(n, 4);
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(ring[2 * i], 0);
    EXPECT_LE(ring[2 * i], 480);
  }
  EXPECT_EQ(ring[2 * (n - 1)], ring[0]);
  EXPECT_EQ(VIEW_WorldAreaClip(face, 4, &ring, &n, &view_), 0);  // a flat view has no camera
}

TEST_F(ClipEntryTest, GroundVerticesForTheThreeDLayer) {
  tagMEKMAPOBJECT o = Built(116319100, 39952600, 64, 1, 90);
  o.mode = kMekView3D;
  o.screenCenterY = 181;
  VIEW_RecomputeMapObject(&o, o.level, 0, 60, o.angle, 0);
  const ProjectionBlock b = ProjectionOf(o);
  const int32_t u = o.unitsPerPixelY;
  // Turned in place (north up: x shortened by cos(latitude)), then flat
  // pixels about the centre with x running west.
  std::vector<int32_t> points = {o.centerX + 100 * u, o.centerY + 30 * u, o.centerX, o.centerY - 20 * u};
  float* out = nullptr;
  int32_t n = -1;
  // The call writes into the caller's points as well as into the out buffer, which the next checks
  // rely on.
  ASSERT_EQ(VIEW_ProjectPointsF(points.data(), 2, &out, &n, &o), 1);
  ASSERT_EQ(n, 2);
  // The factor is fixed point with 8 fractional bits, where 256 stands for 1 and 128 would halve
  // the offset. The product is formed before the shift.
  EXPECT_EQ(points[0], o.centerX + (100 * u * b.rotCosLat >> 8));
  // Each vertex is three floats: x negated to run west, a height of 0, then the distance north.
  // The division by u is integer, so x is a whole number of pixels before it becomes a float.
  EXPECT_EQ(out[0], float(-((100 * u * b.rotCosLat >> 8) / u)));
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 30.0f);
  EXPECT_EQ(out[5], -20.0f);

  // A box on the ground passes; one beyond the far edge, or wholly in the
  // cut-off corner beside the near edge, does not.
  const WorldRect& g = b.groundOuter;
  // Refilled because the previous call turned the points in place.
  points = {o.centerX, o.centerY, o.centerX + u, o.centerY};
  EXPECT_EQ(VIEW_ProjectPointsFInView(points.data(), 2, o.centerX - u, o.centerY + u, o.centerX + u, o.centerY - u, &out, &n, &o), 1);
  EXPECT_EQ(n, 2);
  // The box starts 10 pixels north of the outer ground. The call still returns 1, so it is the
  // count that says whether anything came through.
  EXPECT_EQ(VIEW_ProjectPointsFInView(points.data(), 2, g.left, g.top + 20 * u, g.right, g.top + 10 * u, &out, &n, &o), 1);
  EXPECT_EQ(n, 0);
  // A spot inside the outer rectangle but beyond the slanted side. With the hand-made trapezoid's
  // numbers it would be (37, 50), where the side line stands at x 285.
  const int32_t cornerX = g.left + (b.groundInner.left - g.left) / 8, cornerY = g.bottom + (g.top - g.bottom) / 20;
  EXPECT_EQ(VIEW_ProjectPointsFInView(points.data(), 2, cornerX - u, cornerY, cornerX, g.bottom, &out, &n, &o), 1);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace view
