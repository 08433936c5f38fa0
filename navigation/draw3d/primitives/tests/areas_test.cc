// Area groups of the 2D and 3D maps, polygons, rectangles and circles,
// through the recording GL table.
#include <cmath>
#include <cstdint>

#include "draw3d/params.h"
#include "draw3d/qre.h"
#include "draw3d/tessellate.h"
#include "primitives_fixture.h"

namespace draw3d {
namespace {

// A square of two triangles at (x, y), side s.
struct Square2D {
  std::vector<MapPoint2D> points;
  std::vector<uint16_t> triangles = {0, 1, 2, 2, 1, 3};
  Square2D(int x, int y, int s) : points{{x, y}, {x + s, y}, {x, y + s}, {x + s, y + s}} {}
  MapArea2D Area(int8_t cls, int8_t kind = 1) const {
    return {cls, kind, 2, int32_t(points.size()), points.data(), triangles.data()};
  }
};

struct Square3D {
  std::vector<MapPoint3D> points;
  std::vector<uint16_t> triangles = {0, 1, 2, 2, 1, 3};
  Square3D(float x, float z, float s) : points{{x, 0, z}, {x + s, 0, z}, {x, 0, z + s}, {x + s, 0, z + s}} {}
  MapArea3D Area(int8_t cls, int8_t kind = 1, int8_t subKind = 0) const {
    MapArea3D a{};
    a.Class = cls;
    a.Kind = kind;
    a.SubKind = subKind;
    a.PointCount = int32_t(points.size());
    a.TriangleCount = 2;
    a.Points = points.data();
    a.Triangles = triangles.data();
    return a;
  }
};

class Areas : public PrimitivesTest {
 protected:
  void SetFill(int cls, uint16_t fill, uint16_t outline = 0) { QRE_Set2DStrAreaRendInfo(cls, {0, 1, fill, outline, 0}); }
};

TEST_F(Areas, TwoDGroupsByClassWithTheTopClassesLast) {
  SetFill(1, 0x0001);
  SetFill(17, 0x0002);
  SetFill(30, 0x0003);
  SetFill(31, 0x0004);
  SetFill(45, 0x0005);
  DrawAreaStyle off{};
  off.Kind = 0;
  QRE_SetAreaInfo(32, off);  // class 32 is never a colour group
  const Square2D a(0, 0, 10), b(20, 0, 10), c(40, 0, 10);
  const MapArea2D areas[] = {a.Area(45), a.Area(30), b.Area(31), c.Area(30), a.Area(32), a.Area(2, 0),
                             b.Area(17), a.Area(90), a.Area(5, 3)};
  ASSERT_EQ(QRE_DrawStrArea2D(areas, 9), 1);
  const auto draws = Draws(GL_TRIANGLES);
  ASSERT_EQ(draws.size(), 5u);
  // Fill colours in draw order: group 0 (class 1's), group 1 (class 17's), 30, 31, then 45 on top.
  const uint16_t expected[] = {1, 2, 3, 4, 5};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Colour(i), (std::vector<int>{0, 0, expected[i] * 8})) << i;
  EXPECT_EQ(draws[2]->numbers[1], 12);  // two class-30 areas, one group
  // The second class-30 area's triangles follow the first's four points.
  const auto positions = Unpack<int16_t>(draws[2]->data);
  ASSERT_EQ(positions.size(), 16u);
  EXPECT_EQ(positions[2 * 4], 40);
  EXPECT_EQ(gl.Named("glDrawArrays").size(), 0u);  // no outlines with parameter 12 at 0
}

TEST_F(Areas, TwoDOutlinesWithParameterTwelve) {
  QRE_SetParam(kParamStrArea, 1);
  SetFill(30, 0x0003, 0xF800);
  SetFill(50, 0x0003, 0xF800);
  const Square2D a(0, 0, 10);
  const MapArea2D areas[] = {a.Area(30), a.Area(50)};
  ASSERT_EQ(QRE_DrawStrArea2D(areas, 2), 1);
  const auto lines = Draws(GL_LINES);
  ASSERT_EQ(lines.size(), 1u);  // class 30 only: classes 25-40 are outlined
  EXPECT_EQ(lines[0]->numbers[2], 6);  // not closed: three segments
  EXPECT_EQ(gl.Named("glLineWidth").back()->numbers[0], 1);
}

TEST_F(Areas, ThreeDGroupsAndTheirTextures) {
  DrawAreaStyle style{};
  style.Kind = 1;
  style.Colour = {0, 0, 200, 255};
  QRE_SetAreaInfo(30, style);
  QRE_SetAreaInfo(60, style);
  SetViewScale(128);
  const Square3D a(0, 0, 40), b(100, 0, 40);
  MapArea3D areas[] = {b.Area(45), a.Area(30), a.Area(1), a.Area(60, 1, 1), a.Area(42, 2), a.Area(17)};
  areas[0].RefX = 100;
  ASSERT_EQ(QRE_DrawAreaES2(areas, 6), 1);
  const auto draws = Draws(GL_TRIANGLES);
  ASSERT_EQ(draws.size(), 4u);  // groups 0, 1, class 30, group 2 (sub-kind 1 and kind 2 skipped)
  // Class 45 lies in group 2, drawn last, after every colour group.
  EXPECT_EQ(Unpack<float>(draws[3]->data)[0], 100);
  // Textured groups repeat every 128 / scale x 20 units (group 2 at half that).
  EXPECT_FLOAT_EQ(Unpack<float>(draws[0]->texCoords)[2], 40.0f / 20);
  EXPECT_FLOAT_EQ(Unpack<float>(draws[3]->texCoords)[2], 40.0f / 10);
  EXPECT_EQ(Colour(0), (std::vector<int>{200, 0, 0}));
}

TEST_F(Areas, GroupsThatDoNotFitTheScratchBuffer) {
  CollectDiagnostics();
  std::vector<MapPoint2D> points(60000, MapPoint2D{1, 1});
  std::vector<uint16_t> triangles(3 * 30000, 0);
  std::vector<MapArea2D> areas;
  for (int8_t cls = 25; cls < 60; ++cls) areas.push_back({cls, 1, 30000, 60000, points.data(), triangles.data()});
  EXPECT_EQ(QRE_DrawStrArea2D(areas.data(), int32_t(areas.size())), 0);
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"iMemOff >= bufManager.iBufSize in DistributeMem()\n"}));
  EXPECT_EQ(DrawCount(), 0u);
  // A triangle naming a point the area lacks is dropped.
  const Square2D a(0, 0, 10);
  MapArea2D bad = a.Area(30);
  std::vector<uint16_t> wrong = {0, 1, 9, 2, 1, 3};
  bad.Triangles = wrong.data();
  ASSERT_EQ(QRE_DrawStrArea2D(&bad, 1), 1);
  ASSERT_EQ(Draws(GL_TRIANGLES).size(), 1u);
  EXPECT_EQ(Draws(GL_TRIANGLES)[0]->numbers[1], 3);
}

TEST_F(Areas, PolygonsWithAndWithoutOutlines) {
  const Square2D a(0, 0, 10), b(20, 20, 10);
  const MapArea2D polygons[] = {a.Area(1), b.Area(1)};
  const int32_t order[] = {1, 0};
  EXPECT_EQ(QRE_DrawPolygon2DEx(polygons, order, 2, 0xF800, 0x001F, 0, 0), 0);
  ASSERT_EQ(DrawCount(), 1u);  // both fills in one batch, no outline
  EXPECT_EQ(Draws(GL_TRIANGLES)[0]->numbers[1], 12);
  gl.Clear();
  QRE_DrawPolygon2DEx(polygons, order, 2, 0xF800, 0x001F, 0, 2);
  ASSERT_EQ(Draws(GL_LINES).size(), 1u);
  EXPECT_EQ(Draws(GL_LINES)[0]->numbers[1], 12);  // three segments a polygon
  EXPECT_EQ(gl.Named("glLineWidth").back()->numbers[0], 2);
  gl.Clear();
  const Square3D c(0, 0, 10);
  const MapArea3D polygons3D[] = {c.Area(1)};
  const int32_t first[] = {0};
  EXPECT_EQ(QRE_DrawPolygon25DEx(polygons3D, first, 1, 0x07E0), 0);
  ASSERT_EQ(Draws(GL_TRIANGLES).size(), 1u);
  EXPECT_EQ(Unpack<float>(Draws(GL_TRIANGLES)[0]->data)[3], 10);
  EXPECT_EQ(QRE_DrawPolygon2D(), 0);
}

// Polygon batches: a batch is drawn before a polygon that would take it
// above 9,999 vertices (2.5D) or to 65,535 (2D), and a polygon alone larger
// than a batch is left out while the others are drawn. Each polygon here is
// one triangle over n points, so a draw's index count is 3 per polygon.
TEST_F(Areas, PolygonBatchesRestartAndLeaveOutPolygonsLargerThanABatch) {
  struct Case {
    const char* what;
    std::vector<int32_t> pointCounts;
    std::vector<int32_t> drawnPolygons;  // per draw
  };
  const Case cases3D[] = {
      {"three of 3,333 fill one batch", {3333, 3333, 3333}, {3}},
      {"a fourth starts the next", {3333, 3333, 3333, 3333}, {3, 1}},
      {"one that would make 10,000 starts the next", {3333, 3333, 3331, 3}, {3, 1}},
      {"one alone of 9,999", {9999}, {1}},
      {"one of 10,000 between two", {10, 10000, 10}, {2}},
  };
  auto polygons = [](const std::vector<int32_t>& counts, auto point, std::vector<std::vector<decltype(point(0))>>* store) {
    store->clear();
    for (int32_t n : counts) {
      std::vector<decltype(point(0))> points;
      for (int32_t k = 0; k < n; ++k) points.push_back(point(k));
      store->push_back(std::move(points));
    }
  };
  const std::vector<uint16_t> triangle = {0, 1, 2};
  for (const Case& c : cases3D) {
    SCOPED_TRACE(c.what);
    gl.Clear();
    std::vector<std::vector<MapPoint3D>> store;
    polygons(c.pointCounts, [](int32_t k) { return MapPoint3D{float(k % 100), 0, float(k / 100)}; }, &store);
    std::vector<MapArea3D> areas;
    std::vector<int32_t> order;
    for (const auto& points : store) {
      MapArea3D a{};
      a.Class = 1;
      a.Kind = 1;
      a.PointCount = int32_t(points.size());
      a.TriangleCount = 1;
      a.Points = points.data();
      a.Triangles = triangle.data();
      order.push_back(int32_t(areas.size()));
      areas.push_back(a);
    }
    EXPECT_EQ(QRE_DrawPolygon25DEx(areas.data(), order.data(), int32_t(order.size()), 0x07E0), 0);
    const auto draws = Draws(GL_TRIANGLES);
    ASSERT_EQ(draws.size(), c.drawnPolygons.size());
    for (size_t d = 0; d < draws.size(); ++d) EXPECT_EQ(draws[d]->numbers[1], 3 * c.drawnPolygons[d]) << d;
  }
  const Case cases2D[] = {
      {"two of 30,000 share a batch", {30000, 30000}, {2}},
      {"a third would reach 65,535", {30000, 30000, 5535}, {2, 1}},
      {"one alone of 65,535", {65535}, {1}},
      {"one of 65,536 between two", {10, 65536, 10}, {2}},
  };
  for (const Case& c : cases2D) {
    SCOPED_TRACE(c.what);
    gl.Clear();
    std::vector<std::vector<MapPoint2D>> store;
    polygons(c.pointCounts, [](int32_t k) { return MapPoint2D{k % 300, k / 300}; }, &store);
    std::vector<MapArea2D> areas;
    std::vector<int32_t> order;
    for (const auto& points : store) {
      order.push_back(int32_t(areas.size()));
      areas.push_back({1, 1, 1, int32_t(points.size()), points.data(), triangle.data()});
    }
    EXPECT_EQ(QRE_DrawPolygon2DEx(areas.data(), order.data(), int32_t(order.size()), 0xF800, 0, 0, 0), 0);
    const auto draws = Draws(GL_TRIANGLES);
    ASSERT_EQ(draws.size(), c.drawnPolygons.size());
    for (size_t d = 0; d < draws.size(); ++d) EXPECT_EQ(draws[d]->numbers[1], 3 * c.drawnPolygons[d]) << d;
  }
}

TEST_F(Areas, RectanglesAndCircles) {
  EXPECT_EQ(QRE_DrawRectangle2D(10, 20, 30, 40, 0xF800, 0x001F, 1), 1);
  const auto fan = Draws(GL_TRIANGLE_FAN);
  ASSERT_EQ(fan.size(), 1u);
  EXPECT_EQ(Unpack<int16_t>(fan[0]->data), (std::vector<int16_t>{10, 60, 40, 60, 40, 20, 10, 20}));
  EXPECT_EQ(Draws(GL_LINE_LOOP).size(), 1u);
  gl.Clear();
  SetViewScale(50);
  MapCircle2D circles[3];
  for (int i = 0; i < 3; ++i) circles[i] = {float(50 * i), 10, 5, 2, {0, 0, 0, 255}, {0, 0, 255, 255}};
  EXPECT_EQ(QRE_Draw2DCircle(circles, 3), 1);
  const auto fans = Draws(GL_TRIANGLE_FAN);
  ASSERT_EQ(fans.size(), 3u);
  EXPECT_EQ(circles[1].Radius, 10);  // 5 x 100 / 50, written back
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fans[i]->numbers[2], 101);
    const auto v = Unpack<float>(fans[i]->data);
    EXPECT_NEAR(v[3] - v[0], 10 * std::cos(2 * M_PI / 100), 1e-4);  // the first perimeter point
    EXPECT_EQ(std::vector<float>(v.end() - 3, v.end()), std::vector<float>(v.begin() + 3, v.begin() + 6));
    EXPECT_NEAR(v[3 * 50] - v[0], -10, 1e-4);  // halfway round
  }
  const auto loops = Draws(GL_LINE_LOOP);
  ASSERT_EQ(loops.size(), 3u);
  EXPECT_EQ(loops[0]->numbers[1], 1);
  EXPECT_EQ(loops[0]->numbers[2], 100);
  EXPECT_EQ(QRE_Draw2DCircle(nullptr, 3), 0);
  EXPECT_EQ(QRE_Draw2DCircle(circles, -1), 0);
  gl.Clear();
  MapCircle3D ground{1, 2, 3, 5, 1, {0, 0, 0, 255}, {0, 0, 255, 255}};
  EXPECT_EQ(QRE_Draw3DCircle(&ground, 1), 1);
  const auto v = Unpack<float>(Draws(GL_TRIANGLE_FAN)[0]->data);
  EXPECT_EQ(v[1 * 3 + 1], 2);  // perimeter points stay at the centre's height
  EXPECT_NEAR(v[25 * 3 + 2], 3 + 10, 1e-4);  // a quarter round: along z
}

// Corners are i16: a rectangle reaching past that range keeps its part inside
// it instead of wrapping round to the far side of the frame.
TEST_F(Areas, RectangleCornersHeldToTheShortRange) {
  struct Case {
    int32_t x, y, w, h;
    std::vector<int16_t> corners;
  };
  const Case cases[] = {
      {30000, 0, 5000, 100, {30000, 100, 32767, 100, 32767, 0, 30000, 0}},
      {-40000, 10, 40100, 20, {-32768, 30, 100, 30, 100, 10, -32768, 10}},
      {INT32_MAX - 10, INT32_MIN + 10, 100, -100, {32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768}},
  };
  for (const Case& c : cases) {
    gl.Clear();
    EXPECT_EQ(QRE_DrawRectangle2D(c.x, c.y, c.w, c.h, 0xF800, 0x001F, 0), 1);
    const auto fan = Draws(GL_TRIANGLE_FAN);
    ASSERT_EQ(fan.size(), 1u);
    EXPECT_EQ(Unpack<int16_t>(fan[0]->data), c.corners) << c.x << ", " << c.w;
  }
}

}  // namespace
}  // namespace draw3d
