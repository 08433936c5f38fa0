// Roads queued per class and flushed, one-pixel street lines, polylines of
// the 2D and 2.5D map, the 3D line layer and the road texture set, seen
// through the recording GL table.
#include <functional>
#include <numeric>

#include "draw3d/gl_state.h"
#include "draw3d/qre.h"
#include "draw3d/road_lines.h"
#include "draw3d/road_textures.h"
#include "draw3d/scratch.h"
#include "draw3d/tessellate.h"
#include "primitives_fixture.h"

namespace draw3d {
namespace {

using draw3d_testing::GlCall;

MapLine2D Road(int8_t cls, const std::vector<MapPoint2D>& points, int8_t onePixel = 0) {
  MapLine2D line{};
  line.Class = cls;
  line.OnePixel = onePixel;
  line.PointCount = int32_t(points.size());
  line.Points = points.data();
  return line;
}

class RoadLines : public PrimitivesTest {};

TEST_F(RoadLines, ThinLinesOnlyWhereGlDrawsWideLines) {
  const std::vector<MapPoint2D> points = {{0, 0}, {50, 0}, {50, 50}};
  struct Case {
    float maxLineWidth;
    int32_t width, texture;
    bool thin;
  } cases[] = {
      {8, 2, 0, true},    // narrow and untextured: GL lines
      {8, 3, 0, false},   // wider than 2: textured strip with texture 0
      {8, 1, 4, false},   // a road texture asks for a strip
      {2, 1, 0, false},   // GL lines no wider than 2: strips for every road
      {3, 2, 0, true},
  };
  for (const Case& c : cases) {
    gl.lineWidthRange[1] = c.maxLineWidth;
    const MapLine2D road = Road(12, points);
    EXPECT_EQ(QRE_DrawRoadLine2D(&road, c.width, 0xF800, c.texture), 1);
    gl.Clear();
    EXPECT_EQ(QRE_DrawRoadLine2DFlush(), 1);
    const auto lines = Draws(GL_LINES);
    const auto strips = Draws(GL_TRIANGLE_STRIP);
    SCOPED_TRACE(c.maxLineWidth * 100 + c.width * 10 + c.texture);
    ASSERT_EQ(lines.size() + strips.size(), 1u);
    if (c.thin) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0]->numbers[2], 4);  // 2 x (points - 1)
      EXPECT_EQ(Unpack<int16_t>(lines[0]->data), (std::vector<int16_t>{0, 0, 50, 0, 50, 0, 50, 50}));
      EXPECT_EQ(gl.Named("glLineWidth").back()->numbers[0], c.width);
    } else {
      ASSERT_EQ(strips.size(), 1u);
      EXPECT_EQ(strips[0]->numbers[2], 8);
      EXPECT_EQ(gl.Named("glBindTexture").back()->numbers[1], RoadTexture(c.texture));
    }
    EXPECT_EQ(Colour(0), (std::vector<int>{248, 0, 0}));
    EXPECT_EQ(QueuedRoadVertices(12), 0);
  }
}

TEST_F(RoadLines, OneDrawPerClassAndFrame) {
  gl.lineWidthRange[1] = 1;  // as narrow as a GL can be: every road a strip
  std::vector<std::vector<MapPoint2D>> shapes;
  for (int i = 0; i < 60; ++i) shapes.push_back({{i, 0}, {i + 10, 20}, {i + 30, 20}});
  int32_t expected[3] = {};
  for (int i = 0; i < 60; ++i) {
    const MapLine2D road = Road(int8_t(10 + (i % 3) * 10), shapes[size_t(i)]);
    ASSERT_EQ(QRE_DrawRoadLine2D(&road, 4, 0x07E0, 2), 1);
    expected[i % 3] += (expected[i % 3] > 0 ? 2 : 0) + 8;  // two quads, bridged after the first road
  }
  EXPECT_EQ(QueuedRoadVertices(20), expected[1]);
  EXPECT_EQ(DrawCount(), 0u);  // nothing drawn while queued
  QRE_DrawRoadLine2DFlush();
  const auto strips = Draws(GL_TRIANGLE_STRIP);
  ASSERT_EQ(strips.size(), 3u);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(strips[size_t(b)]->numbers[2], expected[b]);
  // The strip is continuous: each bridge repeats the last vertex of one road
  // and the first of the next.
  const auto xy = Unpack<int16_t>(strips[0]->data);
  EXPECT_EQ(xy[2 * 8], xy[2 * 7]);
  EXPECT_EQ(xy[2 * 9], xy[2 * 10]);
  EXPECT_EQ(xy[2 * 10], 3 - 4);  // the second road of class 10 starts at x 3, offset by its half width
}

TEST_F(RoadLines, BusyBucketsClassesOutsideThePoolAndOnePixelRoads) {
  const std::vector<MapPoint2D> points = {{0, 0}, {40, 0}};
  const MapLine2D wide = Road(15, points), thin = Road(15, points);
  QRE_DrawRoadLine2D(&wide, 4, 0xFFFF, 1);
  const int32_t queued = QueuedRoadVertices(15);
  EXPECT_EQ(QRE_DrawRoadLine2D(&thin, 1, 0xFFFF, 0), 1);  // the bucket holds a strip: dropped
  EXPECT_EQ(QueuedRoadVertices(15), queued);
  QRE_DrawRoadLine2DFlush();
  EXPECT_EQ(QRE_DrawRoadLine2D(&thin, 1, 0xFFFF, 0), 1);  // after the flush it is taken
  EXPECT_EQ(QueuedRoadVertices(15), 2);
  QRE_DrawRoadLine2DFlush();
  gl.Clear();
  for (int8_t cls : {int8_t(9), int8_t(40), int8_t(41), int8_t(-3), int8_t(127)}) {
    const MapLine2D road = Road(cls, points);
    EXPECT_EQ(QRE_DrawRoadLine2D(&road, 4, 0xFFFF, 1), 1);
    EXPECT_EQ(QueuedRoadVertices(cls), 0) << int(cls);
  }
  const MapLine2D onePixel = Road(12, points, 1);
  EXPECT_EQ(QRE_DrawRoadLine2D(&onePixel, 4, 0xFFFF, 1), 0);
  EXPECT_EQ(QRE_DrawRoadLine2D(nullptr, 4, 0xFFFF, 1), 0);
  QRE_DrawRoadLine2DFlush();
  EXPECT_EQ(DrawCount(), 0u);
}

TEST_F(RoadLines, ASecondStartKeepsThePoolInLiveMemory) {
  // A frame of roads, then the surface is made again without QRE_ClearGLES:
  // roads queued before and after the second QRE_InitGLES still draw whole.
  gl.lineWidthRange[1] = 1;
  const std::vector<MapPoint2D> first = {{0, 0}, {40, 0}}, second = {{0, 30}, {40, 30}};
  const MapLine2D before = Road(14, first), after = Road(14, second);
  QRE_DrawRoadLine2D(&before, 4, 0x07E0, 2);
  QRE_DrawRoadLine2DFlush();
  QRE_DrawRoadLine2D(&before, 4, 0x07E0, 2);
  ASSERT_EQ(QRE_InitGLES(0, kTestScreenW, kTestScreenH), 0);
  QRE_DrawRoadLine2D(&after, 4, 0x07E0, 2);
  gl.Clear();
  QRE_DrawRoadLine2DFlush();
  const auto strips = Draws(GL_TRIANGLE_STRIP);
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0]->numbers[2], 4 + 2 + 4);  // both roads, bridged
  const auto xy = Unpack<int16_t>(strips[0]->data);
  // Each road spans its width either side of its line: y 0 +- 4, then 30 +- 4.
  EXPECT_EQ(xy, (std::vector<int16_t>{0, 4, 0, -4, 40, 4, 40, -4, 40, -4, 0, 34, 0, 34, 0, 26, 40, 34, 40, 26}));
}

TEST_F(RoadLines, AFullBucketDrawsEarlyAndNeverOverrunsItsSlot) {
  std::vector<MapPoint2D> points;
  for (int i = 0; i < 200; ++i) points.push_back({i * 10 % 300, i * 7 % 200});
  const MapLine2D road = Road(11, points);
  const int32_t capacity = bufManager().iBufSize / 384;
  int early = 0;
  for (int i = 0; i < 20; ++i) {
    QRE_DrawRoadLine2D(&road, 4, 0x001F, 3);
    early = int(Draws(GL_TRIANGLE_STRIP).size());
    ASSERT_LT(QueuedRoadVertices(11), capacity);
  }
  EXPECT_GE(early, 2);
  // A single road longer than a slot: the diagnostic, and the slot's end holds.
  CollectDiagnostics();
  std::vector<MapPoint2D> huge;
  for (int i = 0; i < 3000; ++i) huge.push_back({(i % 2) * 40, i});
  const MapLine2D giant = Road(11, huge);
  const uint8_t* nextSlot = bufManager().pBuf + 2 * (bufManager().iBufSize / 32);
  std::vector<uint8_t> before(nextSlot, nextSlot + 64);
  QRE_DrawRoadLine2D(&giant, 4, 0x001F, 3);
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"Type = 1,"}));
  EXPECT_LE(QueuedRoadVertices(11), capacity);
  EXPECT_EQ(std::vector<uint8_t>(nextSlot, nextSlot + 64), before);
}

// Thin roads of one bucket: queued GL lines are drawn early once the next
// road would fill the bucket's slot; what is left waits for the flush.
TEST_F(RoadLines, AFullThinBucketDrawsEarly) {
  std::vector<MapPoint2D> points;
  for (int i = 0; i < 200; ++i) points.push_back({i * 3, (i % 2) * 5});
  const MapLine2D road = Road(13, points);
  const int32_t capacity = bufManager().iBufSize / 32 / 4;  // i16 pairs of the slot
  const int32_t perRoad = 2 * (200 - 1);
  const int roads = capacity / perRoad + 5;
  for (int i = 0; i < roads; ++i) {
    ASSERT_EQ(QRE_DrawRoadLine2D(&road, 2, 0x07E0, 0), 1);
    ASSERT_LT(QueuedRoadVertices(13), capacity);
  }
  const auto early = Draws(GL_LINES);
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(int32_t(early[0]->numbers[2]) % perRoad, 0) << "whole roads only";
  EXPECT_EQ(QRE_DrawRoadLine2DFlush(), 1);
  const auto all = Draws(GL_LINES);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(early[0]->numbers[2] + all[1]->numbers[2], roads * perRoad) << "no road lost";
}

// Long runs of polylines: each batch is drawn and restarted before the
// polyline that would take it to its limit; thin lines lose no vertex.
TEST_F(RoadLines, PolylineBatchesRestartBeforeTheirLimits) {
  constexpr int32_t kPoints = 100;
  std::vector<MapPoint2D> flat;
  std::vector<MapPoint3D> ground;
  for (int i = 0; i < kPoints; ++i) {
    flat.push_back({i * 3, (i % 2) * 5});
    ground.push_back({float(i * 3), 0, float((i % 2) * 5)});
  }
  const std::vector<MapPolyline> lines2D(40, MapPolyline{{0, 0}, kPoints, flat.data()});
  const std::vector<MapPolyline> lines3D(300, MapPolyline{{0, 0}, kPoints, ground.data()});
  std::vector<int32_t> order(300);
  std::iota(order.begin(), order.end(), 0);
  const int32_t perThinLine = 2 * (kPoints - 1);
  // The 2.5D strip batch's regions, laid over a buffer of the scratch buffer's size.
  std::vector<uint8_t> scratch(size_t(bufManager().iBufSize));
  StripBatch regions{};
  ASSERT_EQ(Tess_SplitScratch(&regions, scratch.data(), bufManager().iBufSize), 1);
  const struct {
    const char* what;
    std::function<int32_t()> draw;
    GLenum mode;
    int32_t limit;       // the draws stay below it
    int32_t draws;       // how many the rule gives; 0: more than one
    int32_t thinTotal;   // the vertices of every line; 0: not counted
  } cases[] = {
      {"2D thin: 500 vertices", [&] { return QRE_DrawPolygonLines2D(lines2D.data(), order.data(), 40, 2, 0xFFFF, 0); },
       GL_LINES, 500, 20, 40 * perThinLine},
      {"2D strips: 9,987 vertices", [&] { return QRE_DrawPolygonLines2D(lines2D.data(), order.data(), 40, 5, 0xFFFF, 0); },
       GL_TRIANGLE_STRIP, 9988, 0, 0},
      {"2.5D thin: 10,000 vertices",
       [&] { return QRE_DrawPolygonLines25D(lines3D.data(), order.data(), 300, 2, 0xFFFF, 0); }, GL_LINES, 10000, 6,
       300 * perThinLine},
      {"2.5D strips: the scratch buffer's indices",
       [&] { return QRE_DrawPolygonLines25D(lines3D.data(), order.data(), 300, 4, 0xFFFF, 2); }, GL_TRIANGLE_STRIP,
       regions.indexCapacity, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gl.Clear();
    ASSERT_EQ(c.draw(), 1);
    const auto draws = Draws(c.mode);
    if (c.draws != 0) {
      EXPECT_EQ(int32_t(draws.size()), c.draws);
    } else {
      EXPECT_GT(draws.size(), 1u);
    }
    int32_t total = 0;
    for (const GlCall* d : draws) {
      const int32_t count = int32_t(d->name == "glDrawElements" ? d->numbers[1] : d->numbers[2]);
      EXPECT_LT(count, c.limit);
      total += count;
    }
    if (c.thinTotal != 0) {
      EXPECT_EQ(total, c.thinTotal);
    }
  }
}

TEST_F(RoadLines, OnePixelStreetsPerClass) {
  DrawStrLineInfo on{};
  on.On = 1;
  on.Width = 1.5f;
  on.Colour = 0x001F;
  QRE_Set2DStrLineRendInfo(5, on);
  on.Width = 0;
  QRE_Set2DStrLineRendInfo(6, on);  // no width: not drawn
  const std::vector<MapPoint2D> three = {{0, 0}, {10, 0}, {10, 10}}, one = {{5, 5}};
  const MapLine2D lines[] = {Road(5, three, 1), Road(5, one, 1), Road(6, three, 1), Road(5, three, 0),
                             Road(5, three, 1), Road(-20, three, 1)};
  EXPECT_EQ(QRE_DrawOnePixelStrLine2D(lines, 6), 1);
  const auto draws = Draws(GL_LINES);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->numbers[2], 8);  // two lines of 3 points; the one-point line adds nothing
  EXPECT_EQ(gl.Named("glLineWidth")[0]->numbers[0], 1.5);
  EXPECT_EQ(Colour(0), (std::vector<int>{0, 0, 248}));
  EXPECT_EQ(QRE_DrawOnePixelStrLine2D(nullptr, 6), 0);
  EXPECT_EQ(QRE_DrawOnePixelStrLine2D(lines, 0), 0);
}

TEST_F(RoadLines, PolylinesTwoDJointStripsAndThinLines) {
  const std::vector<MapPoint2D> a = {{0, 0}, {30, 0}, {30, 30}}, b = {{100, 100}, {100, 100}, {140, 100}};
  const MapPolyline lines[] = {{{0, 0}, 3, a.data()}, {{0, 0}, 3, b.data()}};
  const int32_t order[] = {1, 0};
  // Thin: first point, interior points that move twice, last point.
  ASSERT_EQ(QRE_DrawPolygonLines2D(lines, order, 2, 2, 0xFFFF, 0), 1);
  auto thin = Draws(GL_LINES);
  ASSERT_EQ(thin.size(), 1u);
  EXPECT_EQ(Unpack<int16_t>(thin[0]->data),
            (std::vector<int16_t>{100, 100, 140, 100, 0, 0, 30, 0, 30, 0, 30, 30}));
  gl.Clear();
  // Textured: joint strips of both polylines in one draw.
  ASSERT_EQ(QRE_DrawPolygonLines2D(lines, order, 2, 5, 0xFFFF, 0), 1);
  auto strips = Draws(GL_TRIANGLE_STRIP);
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0]->numbers[2], (4 + 12 + 2) + (6 + 24 + 2));
  // GL lines narrower than 3: joint strips even at width 2.
  gl.Clear();
  gl.lineWidthRange[1] = 2.5f;
  ASSERT_EQ(QRE_DrawPolygonLines2D(lines, order, 2, 2, 0xFFFF, 0), 1);
  EXPECT_EQ(Draws(GL_TRIANGLE_STRIP).size(), 1u);
  EXPECT_EQ(Draws(GL_LINES).size(), 0u);
  EXPECT_EQ(QRE_DrawPolygonLines2D(lines, order, 0, 5, 0xFFFF, 0), 0);
  EXPECT_EQ(QRE_DrawPolygonLines2D(lines, nullptr, 2, 5, 0xFFFF, 0), 0);
}

TEST_F(RoadLines, PolylinesTwoAndAHalfD) {
  // Towards smaller x and z, with one repeated point.
  const std::vector<MapPoint3D> down = {{10, 0, 10}, {5, 0, 5}, {5, 0, 5}, {0, 0, 0}};
  const MapPolyline lines[] = {{{0, 0}, 4, down.data()}};
  const int32_t order[] = {0};
  ASSERT_EQ(QRE_DrawPolygonLines25D(lines, order, 1, 2, 0xFFFF, 0), 1);
  auto thin = Draws(GL_LINES);
  ASSERT_EQ(thin.size(), 1u);
  EXPECT_EQ(Unpack<float>(thin[0]->data), (std::vector<float>{10, 0, 10, 5, 0, 5, 5, 0, 5, 0, 0, 0}));
  gl.Clear();
  ASSERT_EQ(QRE_DrawPolygonLines25D(lines, order, 1, 4, 0xFFFF, 2), 1);
  auto strips = Draws(GL_TRIANGLE_STRIP);
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0]->numbers[1], 4 * 2);  // textured: two quads (the repeated point builds none)
  EXPECT_EQ(QRE_DrawPolygonLines25D(lines, order, 1, 0, 0xFFFF, 2), 0);
}

// Wide lines on the ground after the green belts and buildings, which leave
// back faces culled: the strips are drawn with culling off, whichever way
// the camera turns them.
TEST_F(RoadLines, WideGroundLinesAreNeverCulled) {
  const std::vector<MapPoint3D> points = {{0, 0, -3000}, {0, 0, 3000}};
  const MapPolyline lines[] = {{{0, 0}, 2, points.data()}};
  const int32_t order[] = {0};
  for (const int32_t texture : {0, 2}) {
    GLState_SetCullFace(GL_CW, GL_BACK, true);
    gl.Clear();
    ASSERT_EQ(QRE_DrawPolygonLines25D(lines, order, 1, 5, 0xE104, texture), 1);
    bool culled = true;
    bool drawn = false;
    for (const draw3d_testing::GlCall& c : gl.calls) {
      if (c.numbers.empty()) continue;
      if (c.name == "glDisable" && c.numbers[0] == GL_CULL_FACE) culled = false;
      if (c.name == "glEnable" && c.numbers[0] == GL_CULL_FACE) culled = true;
      if (c.name == "glDrawElements") {
        drawn = true;
        EXPECT_FALSE(culled) << texture;
      }
    }
    EXPECT_TRUE(drawn) << texture;
  }
}

TEST_F(RoadLines, SingleWideLinesAndTheirLimits) {
  const std::vector<MapPoint2D> points = {{0, 0}, {60, 0}};
  ASSERT_EQ(QRE_DrawPolygonLine2D(points.data(), 2, 5, 0x07E0, 1), 1);
  auto tris = Draws(GL_TRIANGLES);
  ASSERT_EQ(tris.size(), 1u);
  EXPECT_EQ(tris[0]->numbers[1], 18);  // both caps: 8 vertices, 6 triangles
  EXPECT_EQ(gl.Named("glBindTexture").back()->numbers[1], RoadTexture(1));
  // (points + 1) x 6 must stay below the vertex area over 12 bytes.
  const int32_t area = (bufManager().iBufSize / 3 + 3) & ~3;
  const int32_t refused = area / 12 / 6;
  std::vector<MapPoint2D> many(size_t(refused), MapPoint2D{0, 0});
  EXPECT_EQ(QRE_DrawPolygonLine2D(many.data(), refused - 2, 5, 0, 0), 1);
  EXPECT_EQ(QRE_DrawPolygonLine2D(many.data(), refused - 1, 5, 0, 0), 0);
  EXPECT_EQ(QRE_DrawPolygonLine2D(nullptr, 2, 5, 0, 0), 0);
  const MapLine2D street = Road(3, points);
  gl.Clear();
  EXPECT_EQ(QRE_DrawPolygonLineStreet2D(&street, 5, 0, 0), 1);
  EXPECT_EQ(Draws(GL_TRIANGLES).size(), 1u);
}

TEST_F(RoadLines, ThreeDLineLayer) {
  DrawLineStyle thin{};
  thin.ThinLine = 1;
  thin.Width = 2;
  thin.FillColour = {0, 0, 255, 255};
  QRE_SetLineInfo(7, thin);
  DrawLineStyle wide{};
  wide.Width = 3;
  wide.FillColour = {255, 255, 255, 255};
  wide.BorderColour = {0, 0, 0, 255};
  QRE_SetLineInfo(107, wide);
  const std::vector<MapPoint3D> points = {{0, 0, 0}, {100, 0, 0}};
  auto line = [&](int8_t kind) {
    MapLine3D l{};
    l.Class = 7;
    l.LineKind = kind;
    l.PointCount = 2;
    l.Points = points.data();
    return l;
  };
  const MapLine3D lines[] = {line(1), line(0), line(2)};
  SetViewScale(133);  // wide width 3 x 266 / 133 = 6
  EXPECT_EQ(QRE_DrawLineES2(lines, 3), 0);
  const auto thinDraws = Draws(GL_LINES);
  ASSERT_EQ(thinDraws.size(), 1u);
  EXPECT_EQ(thinDraws[0]->numbers[2], 4);  // kinds 1 and 2
  const auto wideDraws = Draws(GL_TRIANGLES);
  ASSERT_EQ(wideDraws.size(), 4u);  // kinds 0 and 2, outline then fill
  // Outline half width 10, fill 6: the first vertex lies one half width behind and beside.
  EXPECT_EQ(Unpack<float>(wideDraws[0]->data)[2], -10);
  EXPECT_EQ(Unpack<float>(wideDraws[1]->data)[2], -6);
  EXPECT_EQ(Colour(0), (std::vector<int>{255, 0, 0}));  // the thin line in FillColour
  EXPECT_EQ(Colour(1), (std::vector<int>{0, 0, 0}));    // the border first
  // No view scale yet: no wide pass.
  gl.Clear();
  SetViewScale(0);
  QRE_DrawLineES2(lines, 3);
  EXPECT_EQ(Draws(GL_TRIANGLES).size(), 0u);
}

TEST_F(RoadLines, RoadTextureSet) {
  // Eleven 2 x 2 luminance-alpha textures, loaded by QRE_InitGLES.
  std::vector<const GlCall*> uploads;
  gl.Clear();
  EXPECT_EQ(LoadRoadTextures(), 1);
  uploads = gl.Named("glTexImage2D");
  ASSERT_EQ(uploads.size(), 11u);
  EXPECT_EQ(uploads[0]->numbers[6], GL_LUMINANCE_ALPHA);
  EXPECT_EQ(uploads[0]->numbers[3], 2);
  EXPECT_EQ(uploads[0]->data.size(), 8u);
  for (int i = 0; i < kRoadTextures; ++i) EXPECT_NE(RoadTexture(i), 0u) << i;
  EXPECT_EQ(RoadTexture(11), 0u);
}

TEST_F(RoadLines, RoadTextureSetRefusals) {
  // Ten items: nothing loaded.
  Restart(PlainRoadTextures(), 10);
  EXPECT_EQ(RoadTexture(0), 0u);
  EXPECT_EQ(LoadRoadTextures(), 0);
  // A bad fifth texture: the four before it stay.
  auto textures = PlainRoadTextures();
  textures[4].headerSize = 51;
  Restart(textures);
  EXPECT_EQ(LoadRoadTextures(), -1);
  EXPECT_NE(RoadTexture(3), 0u);
  EXPECT_EQ(RoadTexture(4), 0u);
  // Pixels that run past the entry, and an RGBA mip chain that fits.
  textures = PlainRoadTextures();
  textures[10].pixels.resize(6);
  Restart(textures);
  EXPECT_EQ(LoadRoadTextures(), -1);
  textures = PlainRoadTextures();
  textures[0] = {4, 4, 2, mapwriter::kRoadFormatRgba | mapwriter::kRoadFlagMipmaps, 32, 1, 52,
                 std::vector<uint8_t>((16 + 4 + 1) * 4, 0x80)};
  Restart(textures);
  gl.Clear();
  EXPECT_EQ(LoadRoadTextures(), 1);
  const auto uploads = gl.Named("glTexImage2D");
  ASSERT_EQ(uploads.size(), 13u);
  EXPECT_EQ(uploads[2]->numbers[1], 2);  // level 2
  EXPECT_EQ(uploads[2]->numbers[3], 1);  // 1 x 1
  EXPECT_EQ(uploads[0]->numbers[6], GL_RGBA);
}

// Each header field out of its range refuses the texture (-1), the ones
// before it kept: sides 1-4096, 1-32 bits a pixel, at most 12 mipmap levels
// past the first and 6 surfaces.
TEST_F(RoadLines, RoadTextureHeaderRefusals) {
  struct Case {
    const char* what;
    void (*damage)(mapwriter::RoadTexture*);
  };
  const Case cases[] = {
      {"width 0", [](mapwriter::RoadTexture* t) { t->width = 0; }},
      {"width 4097", [](mapwriter::RoadTexture* t) { t->width = 4097; }},
      {"height 0", [](mapwriter::RoadTexture* t) { t->height = 0; }},
      {"height 4097", [](mapwriter::RoadTexture* t) { t->height = 4097; }},
      {"0 bits", [](mapwriter::RoadTexture* t) { t->bitsPerPixel = 0; }},
      {"33 bits", [](mapwriter::RoadTexture* t) { t->bitsPerPixel = 33; }},
      {"13 mipmaps", [](mapwriter::RoadTexture* t) { t->mipmapCount = 13; }},
      {"7 surfaces", [](mapwriter::RoadTexture* t) { t->surfaceCount = 7; }},
  };
  for (const Case& c : cases) {
    auto textures = PlainRoadTextures();
    c.damage(&textures[2]);
    Restart(textures);
    EXPECT_EQ(LoadRoadTextures(), -1) << c.what;
    EXPECT_NE(RoadTexture(1), 0u) << c.what;
    EXPECT_EQ(RoadTexture(2), 0u) << c.what;
  }
}

}  // namespace
}  // namespace draw3d
