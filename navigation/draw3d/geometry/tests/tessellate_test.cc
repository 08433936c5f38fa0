// The tessellators on worked polylines: vertex positions and counts, caps,
// joints, strip bridges, degenerate and collinear points, capacity limits.
#include "draw3d/tessellate.h"

#include <vector>

#include "gtest/gtest.h"

namespace draw3d {
namespace {

struct P2 {
  int x, y;
};
struct P3 {
  float x, y, z;
};

std::vector<P2> Positions(const LaneVertex2D* v, int from, int to) {
  std::vector<P2> out;
  for (int i = from; i < to; ++i) out.push_back({v[i].x, v[i].y});
  return out;
}
std::vector<P3> Positions(const LaneVertex3D* v, int from, int to) {
  std::vector<P3> out;
  for (int i = from; i < to; ++i) out.push_back({v[i].x, v[i].y, v[i].z});
  return out;
}
bool operator==(const P2& a, const P2& b) { return a.x == b.x && a.y == b.y; }
bool operator==(const P3& a, const P3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
std::ostream& operator<<(std::ostream& o, const P2& p) { return o << "(" << p.x << ", " << p.y << ")"; }
std::ostream& operator<<(std::ostream& o, const P3& p) { return o << "(" << p.x << ", " << p.y << ", " << p.z << ")"; }

// Every tessellator on one table of worked polylines (half width 5,
// untextured): the vertices each writes.
TEST(Tessellators, VertexCountsOnWorkedPolylines) {
  struct Case {
    const char* name;
    std::vector<MapPoint2D> points;
    int strip, indexed2D, indexed25D, batch, joint, miter;
  };
  const Case cases[] = {
      // Two capped ends; a batch quad with its dropped centre and two caps.
      {"straight", {{0, 0}, {40, 0}}, 4, 8, 8, 8, 18, 8},
      // A second segment: an end cap only, a joint fan, a mitred corner.
      {"corner", {{0, 0}, {40, 0}, {40, 40}}, 8, 14, 14, 13, 30, 10},
      {"collinear", {{0, 0}, {20, 0}, {40, 0}}, 8, 14, 14, 13, 30, 10},
      // A repeated point builds nothing of its own (the ribbon keeps its pair).
      {"repeated", {{0, 0}, {40, 0}, {40, 0}, {40, 40}}, 8, 14, 14, 13, 30, 12},
      // A point within 4 of the anchor: skipped by the distance-testing drivers.
      {"close", {{0, 0}, {2, 1}, {40, 0}}, 4, 8, 8, 13, 30, 10},
      {"one point", {{5, 5}}, 0, 0, 0, 0, 0, 0},
      {"one place", {{5, 5}, {5, 5}}, 0, 0, 0, 0, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = int32_t(c.points.size());
    std::vector<MapPoint3D> ground;
    for (const MapPoint2D& p : c.points) ground.push_back({float(p.x), 0, float(p.y)});
    LaneVertex2D v2[64];
    LaneVertex3D v3[64];
    uint16_t idx[256];
    EXPECT_EQ(Tess_StripPolyline2D(c.points.data(), n, 5, false, {v2, 64}, 0), c.strip);
    IndexedMesh2D mesh2{v2, 64, idx, 256, 0, 0};
    Tess_IndexedPolyline2D(c.points.data(), n, 5, false, &mesh2);
    EXPECT_EQ(mesh2.vertexCount, c.indexed2D);
    IndexedMesh3D mesh3{v3, 64, idx, 256, 0, 0};
    Tess_IndexedPolyline25D(ground.data(), n, 5, false, &mesh3);
    EXPECT_EQ(mesh3.vertexCount, c.indexed25D);
    StripBatch batch{v3, idx, 0, 0, 64, 256};
    Tess_StripBatch25D(ground.data(), n, 5, false, &batch);
    EXPECT_EQ(batch.vertexCount, c.batch);
    EXPECT_EQ(Tess_JointPolyline2D(c.points.data(), n, 5, false, {v2, 64}, 0), c.joint);
    MiterStrip strip;
    EXPECT_EQ(Tess_MiterPolyline3D(ground.data(), n, 5, &strip), c.miter);
  }
}

TEST(StripPolyline2D, AxisAlignedOffsetsFollowTheDirection) {
  struct Case {
    MapPoint2D from, to;
    std::vector<P2> expected;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {{0, 2}, {0, -2}, {10, 2}, {10, -2}}},     // x-major, forwards
      {{10, 0}, {0, 0}, {{10, -2}, {10, 2}, {0, -2}, {0, 2}}},     // x-major, backwards
      {{0, 0}, {3, 10}, {{-2, 0}, {2, 0}, {1, 10}, {5, 10}}},      // y-major, down
      {{0, 10}, {0, 0}, {{2, 10}, {-2, 10}, {2, 0}, {-2, 0}}},     // y-major, up
      {{0, 0}, {7, -7}, {{2, 0}, {-2, 0}, {9, -7}, {5, -7}}},      // a diagonal counts as y-major
  };
  for (const Case& c : cases) {
    const MapPoint2D points[] = {c.from, c.to};
    LaneVertex2D v[8];
    ASSERT_EQ(Tess_StripPolyline2D(points, 2, 2.9f, false, {v, 8}, 0), 4);
    EXPECT_EQ(Positions(v, 0, 4), c.expected) << c.from.x << "," << c.from.y;
    EXPECT_EQ(v[0].u, kLaneULeft);
    EXPECT_EQ(v[1].u, kLaneURight);
    EXPECT_EQ(v[3].v, 0.5f);  // untextured: v stays at its start
  }
}

TEST(StripPolyline2D, SegmentsBridgesAndLimits) {
  LaneVertex2D v[32] = {};
  // Interior points within 4 of the anchor are skipped; the last point is forced.
  const MapPoint2D close[] = {{0, 0}, {2, 0}, {3, 1}, {20, 0}};
  EXPECT_EQ(Tess_StripPolyline2D(close, 4, 2, false, {v, 32}, 0), 4);
  EXPECT_EQ(Positions(v, 2, 4), (std::vector<P2>{{20, 2}, {20, -2}}));
  // Collinear points still make one quad each.
  const MapPoint2D straight[] = {{0, 0}, {10, 0}, {20, 0}};
  EXPECT_EQ(Tess_StripPolyline2D(straight, 3, 2, false, {v, 32}, 0), 8);
  // Continuing a strip of 8: the new quads start at 10, 8 repeats 7 and 9 repeats 10.
  const MapPoint2D next[] = {{0, 50}, {0, 60}};
  EXPECT_EQ(Tess_StripPolyline2D(next, 2, 2, false, {v, 32}, 8), 14);
  EXPECT_EQ(Positions(v, 8, 10), (std::vector<P2>{{20, -2}, {-2, 50}}));
  EXPECT_EQ(Positions(v, 10, 11), (std::vector<P2>{{-2, 50}}));
  // Textured: v runs on by ApproxLength / 64 x 10 a segment from 0.5.
  ASSERT_EQ(Tess_StripPolyline2D(straight, 3, 2, true, {v, 32}, 0), 8);
  EXPECT_FLOAT_EQ(v[2].v, 0.5f + 1.5625f);
  EXPECT_FLOAT_EQ(v[7].v, 0.5f + 2 * 1.5625f);
  // Degenerate: one point, or a zero segment, adds nothing and no bridge.
  v[8].x = 99;
  EXPECT_EQ(Tess_StripPolyline2D(straight, 1, 2, false, {v, 32}, 8), 8);
  const MapPoint2D same[] = {{5, 5}, {5, 5}};
  EXPECT_EQ(Tess_StripPolyline2D(same, 2, 2, false, {v, 32}, 8), 8);
  EXPECT_EQ(v[8].x, 99);
  // A negative half width builds nothing; null inputs give 0.
  EXPECT_EQ(Tess_StripPolyline2D(straight, 3, -1, false, {v, 32}, 0), 0);
  EXPECT_EQ(Tess_StripPolyline2D(nullptr, 3, 2, false, {v, 32}, 4), 0);
  EXPECT_EQ(Tess_StripPolyline2D(straight, 3, 2, false, {nullptr, 32}, 4), 0);
  // The capacity stops whole segments: 7 places hold one quad, not two.
  LaneVertex2D small[8];
  small[4].x = 77;
  EXPECT_EQ(Tess_StripPolyline2D(straight, 3, 2, false, {small, 7}, 0), 4);
  EXPECT_EQ(small[4].x, 77);
  // Continuing needs room for the bridge too.
  EXPECT_EQ(Tess_StripPolyline2D(straight, 3, 2, false, {small, 8}, 3), 3);
}

TEST(IndexedPolyline2D, CapsAndThinQuads) {
  LaneVertex2D v[64];
  uint16_t idx[128];
  const MapPoint2D corner[] = {{0, 0}, {20, 0}, {20, 20}};
  IndexedMesh2D mesh{v, 64, idx, 128, 0, 0};
  ASSERT_EQ(Tess_IndexedPolyline2D(corner, 3, 5.0f, false, &mesh), 1);
  // First segment with both caps (8), then one with an end cap (6).
  EXPECT_EQ(mesh.vertexCount, 14);
  EXPECT_EQ(mesh.triangleCount, 10);
  EXPECT_EQ(Positions(v, 0, 8),
            (std::vector<P2>{{-5, -5}, {-5, 5}, {0, -5}, {0, 5}, {20, -5}, {20, 5}, {25, -5}, {25, 5}}));
  EXPECT_EQ(Positions(v, 8, 14), (std::vector<P2>{{25, 0}, {15, 0}, {25, 20}, {15, 20}, {25, 25}, {15, 25}}));
  EXPECT_EQ(v[0].v, 0.0f);  // cap
  EXPECT_EQ(v[2].v, 0.5f);  // body, untextured
  const std::vector<uint16_t> second(idx + 18, idx + 30);
  EXPECT_EQ(second, (std::vector<uint16_t>{8, 9, 10, 10, 9, 11, 10, 11, 12, 12, 11, 13}));
  // Textured quads never take caps, and V runs on: 20 / 64 x 15 / 5 each.
  mesh = {v, 64, idx, 128, 0, 0};
  ASSERT_EQ(Tess_IndexedPolyline2D(corner, 3, 5.0f, true, &mesh), 1);
  EXPECT_EQ(mesh.vertexCount, 8);
  EXPECT_EQ(mesh.triangleCount, 4);
  EXPECT_FLOAT_EQ(v[4].v, 0.9375f);
  EXPECT_FLOAT_EQ(v[7].v, 1.875f);
  // At a half width of 3 and below: axis-aligned thin quads, no caps.
  mesh = {v, 64, idx, 128, 0, 0};
  ASSERT_EQ(Tess_IndexedPolyline2D(corner, 3, 2.5f, false, &mesh), 1);
  EXPECT_EQ(mesh.vertexCount, 8);
  EXPECT_EQ(Positions(v, 0, 8),
            (std::vector<P2>{{0, 2}, {0, -2}, {20, 2}, {20, -2}, {17, 0}, {22, 0}, {17, 20}, {22, 20}}));
  // A mesh that already holds vertices: indices continue from its count.
  mesh = {v, 64, idx, 128, 4, 2};
  ASSERT_EQ(Tess_IndexedPolyline2D(corner, 2, 2.0f, false, &mesh), 1);
  EXPECT_EQ(idx[6], 4);
  // Full arrays stop at a whole segment.
  mesh = {v, 10, idx, 128, 0, 0};
  ASSERT_EQ(Tess_IndexedPolyline2D(corner, 3, 5.0f, false, &mesh), 1);
  EXPECT_EQ(mesh.vertexCount, 8);
  mesh = {v, 64, idx, 20, 0, 0};
  ASSERT_EQ(Tess_IndexedPolyline2D(corner, 3, 5.0f, false, &mesh), 1);
  EXPECT_EQ(mesh.triangleCount, 6);
  EXPECT_EQ(Tess_IndexedPolyline2D(nullptr, 3, 5.0f, false, &mesh), 0);
}

TEST(IndexedPolyline25D, DropsAShortLastStepAndLiesOnTheGround) {
  LaneVertex3D v[64];
  uint16_t idx[128];
  IndexedMesh3D mesh{v, 64, idx, 128, 0, 0};
  const MapPoint3D points[] = {{0, 7, 0}, {10, 7, 0.9f}, {13, 7, 0}};
  ASSERT_EQ(Tess_IndexedPolyline25D(points, 3, 2, false, &mesh), 1);
  EXPECT_EQ(mesh.vertexCount, 8);  // the point 3 past the anchor is not drawn
  EXPECT_EQ(Positions(v, 0, 8), (std::vector<P3>{{-2, 0, -2},
                                                 {-2, 0, 2},
                                                 {0, 0, -2},
                                                 {0, 0, 2},
                                                 {10, 0, -2},
                                                 {10, 0, 2},
                                                 {12, 0, -2},
                                                 {12, 0, 2}}));
  // A lone second point is the first segment and is forced.
  mesh = {v, 64, idx, 128, 0, 0};
  const MapPoint3D two[] = {{0, 0, 0}, {0, 0, 3}};
  ASSERT_EQ(Tess_IndexedPolyline25D(two, 2, 2, true, &mesh), 1);
  EXPECT_EQ(mesh.vertexCount, 4);
  EXPECT_FLOAT_EQ(v[2].v, 3.0f / 64);
}

TEST(StripBatch25D, CapsJointFansAndBridges) {
  LaneVertex3D v[64];
  uint16_t idx[128];
  StripBatch batch{v, idx, 0, 0, 64, 128};
  const MapPoint3D corner[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  ASSERT_EQ(Tess_StripBatch25D(corner, 3, 2, false, &batch), 1);
  // Start cap 2, two quads with their centres (the last one replaced by the end cap).
  EXPECT_EQ(batch.vertexCount, 13);
  EXPECT_EQ(std::vector<uint16_t>(idx, idx + batch.indexCount),
            (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 5, 8, 8, 6, 7, 4, 7, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Positions(v, 6, 7), (std::vector<P3>{{10, 0, 0}}));  // the corner's centre
  EXPECT_EQ(v[6].u, kJointU);
  EXPECT_EQ(Positions(v, 11, 13), (std::vector<P3>{{12, 0, 12}, {8, 0, 12}}));
  // A second polyline is bridged from the last vertex.
  const MapPoint3D line[] = {{0, 0, 50}, {20, 0, 50}};
  ASSERT_EQ(Tess_StripBatch25D(line, 2, 2, false, &batch), 1);
  EXPECT_EQ(std::vector<uint16_t>(idx + 20, idx + 24), (std::vector<uint16_t>{12, 13, 13, 14}));
  // Textured: quads only, bridged once.
  const int32_t before = batch.indexCount;
  ASSERT_EQ(Tess_StripBatch25D(corner, 3, 2, true, &batch), 1);
  EXPECT_EQ(batch.indexCount - before, 2 + 8);
  EXPECT_EQ(idx[before], batch.vertexCount - 9);
  // Refusals leave the batch as it was.
  const StripBatch kept = batch;
  const MapPoint3D same[] = {{1, 0, 1}, {1.5f, 0, 1.5f}};
  EXPECT_EQ(Tess_StripBatch25D(same, 2, 2, false, &batch), 0);  // no start cap on the grid
  EXPECT_EQ(Tess_StripBatch25D(corner, 3, 0, false, &batch), 0);
  EXPECT_EQ(Tess_StripBatch25D(corner, 0, 2, false, &batch), 0);
  StripBatch tight{v, idx, 0, 0, 12, 128};  // 3 points may need 17 vertices
  EXPECT_EQ(Tess_StripBatch25D(corner, 3, 2, false, &tight), 0);
  EXPECT_EQ(tight.vertexCount, 0);
  EXPECT_EQ(batch.vertexCount, kept.vertexCount);
  EXPECT_EQ(batch.indexCount, kept.indexCount);
}

TEST(JointPolyline2D, FansAtEveryCornerAndCounts) {
  LaneVertex2D v[64] = {};
  const MapPoint2D corner[] = {{0, 0}, {20, 0}, {20, 20}};
  // New strip: 4 opening + 12 per segment + 2 end cap.
  ASSERT_EQ(Tess_JointPolyline2D(corner, 3, 5, false, {v, 64}, 0), 30);
  EXPECT_EQ(Positions(v, 0, 4), (std::vector<P2>{{-5, -5}, {-5, 5}, {0, -5}, {0, 5}}));
  EXPECT_EQ(Positions(v, 17, 18), (std::vector<P2>{{20, 0}}));  // second joint's centre
  EXPECT_EQ(v[17].u, kJointU);
  EXPECT_EQ(Positions(v, 28, 30), (std::vector<P2>{{25, 25}, {15, 25}}));
  // Continuing a strip of 4: a + 6 + 12k + 2.
  ASSERT_EQ(Tess_JointPolyline2D(corner, 3, 5, false, {v, 64}, 4), 36);
  EXPECT_EQ(Positions(v, 5, 6), Positions(v, 6, 7));  // the bridge repeats the first cap vertex
  // Textured: strip quads only, v running by ApproxLength / 32.
  ASSERT_EQ(Tess_JointPolyline2D(corner, 3, 5, true, {v, 64}, 0), 8);
  EXPECT_FLOAT_EQ(v[2].v, 0.5f + 0.625f);
  // No buildable start segment: the total stays as it was.
  const MapPoint2D same[] = {{3, 3}, {3, 3}, {3, 3}};
  EXPECT_EQ(Tess_JointPolyline2D(same, 3, 5, false, {v, 64}, 12), 12);
  // Too small for a joint: stops after what fits.
  EXPECT_EQ(Tess_JointPolyline2D(corner, 3, 5, false, {v, 20}, 0), 16);
}

TEST(MiterPolyline3D, CornersMeetAndCollinearPointsFallBack) {
  MiterStrip strip;
  const MapPoint3D straight[] = {{0, 1, 0}, {10, 1, 0}, {20, 1, 0}};
  ASSERT_EQ(Tess_MiterPolyline3D(straight, 3, 2, &strip), 10);
  // Collinear: the offset lines never cross, the plain offsets stand.
  EXPECT_EQ(Positions(strip.vertices, 2, 8),
            (std::vector<P3>{{0, 1, -2}, {0, 1, 2}, {10, 1, -2}, {10, 1, 2}, {20, 1, -2}, {20, 1, 2}}));
  // Caps one half width past the ends, v 0.02.
  EXPECT_EQ(Positions(strip.vertices, 0, 2), (std::vector<P3>{{-2, 1, -2}, {-2, 1, 2}}));
  EXPECT_EQ(Positions(strip.vertices, 8, 10), (std::vector<P3>{{22, 1, -2}, {22, 1, 2}}));
  EXPECT_FLOAT_EQ(strip.vertices[9].v, 0.02f);
  EXPECT_FLOAT_EQ(strip.vertices[4].v, 0.5f);
  // A right-angle corner is mitred on both sides.
  const MapPoint3D corner[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  ASSERT_EQ(Tess_MiterPolyline3D(corner, 3, 2, &strip), 10);
  EXPECT_NEAR(strip.vertices[4].x, 12, 1e-4);
  EXPECT_NEAR(strip.vertices[4].z, -2, 1e-4);
  EXPECT_NEAR(strip.vertices[5].x, 8, 1e-4);
  EXPECT_NEAR(strip.vertices[5].z, 2, 1e-4);
  // Too many or too few points: nothing built, the previous strip stays.
  std::vector<MapPoint3D> many(98, MapPoint3D{0, 0, 0});
  for (size_t i = 0; i < many.size(); ++i) many[i].x = float(i);
  EXPECT_EQ(Tess_MiterPolyline3D(many.data(), 98, 2, &strip), 0);
  EXPECT_EQ(Tess_MiterPolyline3D(corner, 1, 2, &strip), 0);
  EXPECT_EQ(strip.count, 10);
  EXPECT_EQ(Tess_MiterPolyline3D(many.data(), 97, 2, &strip), 198);
}

TEST(LineIntersect, CrossingsAndFailures) {
  double out[2];
  const double a[] = {0, 0}, b[] = {10, 0}, c[] = {5, -5}, d[] = {5, 5};
  ASSERT_TRUE(LineIntersect(a, b, c, d, out));
  EXPECT_NEAR(out[0], 5, 1e-9);
  EXPECT_NEAR(out[1], 0, 1e-9);
  const double e[] = {3, 3}, f[] = {7, 7};
  ASSERT_TRUE(LineIntersect(e, f, c, d, out));  // beyond the segment ends
  EXPECT_NEAR(out[0], 5, 1e-9);
  EXPECT_NEAR(out[1], 5, 1e-9);
  const double g[] = {0, 0.5}, h[] = {0.9, 0.1};
  EXPECT_FALSE(LineIntersect(g, h, c, d, out));  // one grid point: no line
  const double p[] = {0, 3}, q[] = {10, 3.5};
  EXPECT_FALSE(LineIntersect(a, b, p, q, out));  // parallel on the grid
}

TEST(SplitScratch, TwoMegabytes) {
  std::vector<uint8_t> buffer(2097152);
  StripBatch batch{nullptr, nullptr, 5, 5, 0, 0};
  ASSERT_EQ(Tess_SplitScratch(&batch, buffer.data(), int32_t(buffer.size())), 1);
  EXPECT_EQ(batch.vertexCapacity, 84562);
  EXPECT_EQ(batch.indexCapacity, 202952);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(batch.indices) - buffer.data(), 1691248);
  EXPECT_EQ(batch.vertexCount, 0);
  EXPECT_EQ(Tess_SplitScratch(&batch, nullptr, 100), 0);
}

}  // namespace
}  // namespace draw3d
