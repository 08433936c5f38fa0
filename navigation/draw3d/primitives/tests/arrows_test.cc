// Guide arrows, route paths and traffic ribbons through the recording GL
// table: results, draw order, what is skipped.
#include "draw3d/qre.h"
#include "draw3d/ribbon.h"
#include "draw3d/tessellate.h"
#include "primitives_fixture.h"

namespace draw3d {
namespace {

class Arrows : public PrimitivesTest {
 protected:
  std::vector<MapPoint3D> shaft = {{0, 0, 0}, {0, 0, 30}, {20, 0, 30}};
  std::vector<ArrowPart> parts = {{{0, 0}, 3, shaft.data()}};
  GuideArrow3D Arrow3D(float headX = 20) const {
    GuideArrow3D a{};
    a.PartCount2 = 1;
    a.PartCount = 1;
    a.Head[0] = headX;
    a.Head[2] = 30;
    a.HeadAngle = 0;
    a.Parts = parts.data();
    return a;
  }
  const uint8_t fill[3] = {0, 0, 255};      // red, as blue, green, red
  const uint8_t outline[3] = {255, 0, 0};   // blue
};

TEST_F(Arrows, Arrow2ResultsInTheirOrder) {
  const GuideArrow3D a = Arrow3D();
  EXPECT_EQ(QRE_Arrow2(nullptr, 0, 0, 0, 2, nullptr, nullptr), -100);  // type 2 first
  EXPECT_EQ(QRE_Arrow2(nullptr, 1, 4, 6, 0, fill, outline), 1);
  EXPECT_EQ(QRE_Arrow2(&a, 1, 4, 6, 0, nullptr, outline), 1);
  EXPECT_EQ(QRE_Arrow2(&a, 0, 4, 6, 0, fill, outline), 4);
  EXPECT_EQ(QRE_Arrow2(&a, 1, 0, 6, 0, fill, outline), 3);
  EXPECT_EQ(QRE_Arrow2(&a, 1, 4, 1e-9f, 0, fill, outline), 3);
  EXPECT_EQ(QRE_Arrow2(&a, 1, 4, 6, 1, fill, nullptr), 2);
  EXPECT_EQ(DrawCount(), 0u);
  EXPECT_EQ(QRE_Arrow2(&a, 1, 4, 6, 0, fill, nullptr), 1);  // no outline colour: the fill stands in
  EXPECT_EQ(DrawCount(), 4u);
}

TEST_F(Arrows, Arrow2ShaftOutlineHeadFill) {
  GuideArrow3D a = Arrow3D();
  ASSERT_EQ(QRE_Arrow2(&a, 1, 4, 6, 0, fill, outline), 1);
  const auto tris = Draws(GL_TRIANGLES);
  ASSERT_EQ(tris.size(), 3u);  // outline shaft, head, fill shaft
  EXPECT_EQ(Draws(GL_LINE_LOOP).size(), 1u);
  EXPECT_EQ(Colour(0), (std::vector<int>{0, 0, 248}));  // outline first, through RGB 5-6-5
  EXPECT_EQ(Colour(1), (std::vector<int>{248, 0, 0}));  // head fill
  // Outline half width 4 + 2, fill 4.
  EXPECT_EQ(Unpack<float>(tris[0]->data)[0], 6);
  EXPECT_EQ(Unpack<float>(tris[2]->data)[0], 4);
  // The head: heading 0 points along -x from (20, 0, 30); twice the width long.
  const auto head = Unpack<float>(tris[1]->data);
  ASSERT_EQ(head.size(), 9u);
  EXPECT_NEAR(head[3], 20 - 8, 1e-4);
  EXPECT_NEAR(head[5], 30, 1e-4);
  gl.Clear();
  a.Head[0] = a.Head[1] = a.Head[2] = -20;  // no head
  ASSERT_EQ(QRE_Arrow2(&a, 1, 4, 6, 0, fill, outline), 1);
  EXPECT_EQ(Draws(GL_TRIANGLES).size(), 2u);
  EXPECT_EQ(Draws(GL_LINE_LOOP).size(), 0u);
}

TEST_F(Arrows, ArrowDrawsAtMostThreeLastFirst) {
  GuideArrow3D arrows[5];
  for (int i = 0; i < 5; ++i) arrows[i] = Arrow3D(float(100 * i));
  EXPECT_EQ(QRE_Arrow(arrows, 5, 10, 0, 2, fill, outline), -100);
  EXPECT_EQ(QRE_Arrow(nullptr, 5, 10, 0, 0, fill, outline), 1);
  EXPECT_EQ(QRE_Arrow(arrows, 0, 10, 0, 0, fill, outline), 4);
  EXPECT_EQ(QRE_Arrow(arrows, 5, 0, 0, 0, fill, outline), 3);
  EXPECT_EQ(QRE_Arrow(arrows, 5, 10, 15, 1, fill, outline), 0);
  const auto translations = gl.Named("glTranslatef");
  ASSERT_EQ(translations.size(), 3u);
  EXPECT_EQ(translations[0]->numbers[0], 200);  // the third first
  EXPECT_EQ(translations[2]->numbers[0], 0);
  EXPECT_EQ(gl.Named("glRotatef").size(), 6u);  // heading and tilt
  EXPECT_EQ(gl.Named("glPushMatrix").size(), gl.Named("glPopMatrix").size());
  // Type 1: an outline ribbon, the head, a fill ribbon per arrow.
  EXPECT_EQ(Draws(GL_TRIANGLE_STRIP).size(), 6u);
  EXPECT_EQ(Draws(GL_TRIANGLE_STRIP)[0]->numbers[2], 2 * 3 + 4);
}

TEST_F(Arrows, GuideArrow2DOutlineHeadFill) {
  const std::vector<MapPoint2D> shaft2D = {{100, 200}, {100, 100}};
  const ArrowPart part{{0, 0}, 2, shaft2D.data()};
  GuideArrow2D arrow{100, 100, 90, 1, &part, {}};
  EXPECT_EQ(QRE_DrawGuideArrow2D(&arrow, 1, 5, 0, 0xF800, 0x001F), 1);
  const auto tris = Draws(GL_TRIANGLES);
  ASSERT_EQ(tris.size(), 3u);
  // Heading 90: D = (sin 0, cos 0) x 100, the tip three widths along it.
  const auto head = Unpack<float>(tris[1]->data);
  ASSERT_EQ(head.size(), 6u);
  EXPECT_EQ(head[2], 100);
  EXPECT_EQ(head[3], 100 + 15);
  EXPECT_EQ(Colour(0), (std::vector<int>{0, 0, 248}));  // outline shaft first
}

TEST_F(Arrows, RoutePathsAndTraffic) {
  const std::vector<MapPoint3D> road = {{0, 0, 0}, {0, 0, 50}, {40, 0, 50}};
  RoutePathPart pathParts[2] = {};
  pathParts[0].PointCount = 3;
  pathParts[0].Points = road.data();
  pathParts[1] = pathParts[0];
  pathParts[1].Flags = kRoutePartSecondColours;
  const RoutePath path{{}, 2, pathParts};
  EXPECT_EQ(QRE_PolyPathRE3D2(nullptr, 10, 1, 2, 3, 4, 0), 4);
  EXPECT_EQ(QRE_PolyPathRE3D2(&path, 0, 1, 2, 3, 4, 0), 3);
  ASSERT_EQ(QRE_PolyPathRE3D2(&path, 10, 0x0000FF, 0x00FF00, 0xFF0000, 0x010101, 0), 0);
  const auto strips = Draws(GL_TRIANGLE_STRIP);
  ASSERT_EQ(strips.size(), 4u);
  EXPECT_EQ(Colour(0), (std::vector<int>{0, 255, 0}));  // outline
  EXPECT_EQ(Colour(1), (std::vector<int>{1, 1, 1}));    // second outline
  EXPECT_EQ(Colour(2), (std::vector<int>{0, 0, 255}));  // fill
  EXPECT_EQ(Colour(3), (std::vector<int>{255, 0, 0}));  // second fill
  EXPECT_NEAR(Unpack<float>(strips[2]->data)[3 * 2], 6, 1e-4);  // fill half width 0.6 x 10
  // No road texture 0: refused with the diagnostic.
  Restart({}, 0);
  CollectDiagnostics();
  EXPECT_EQ(QRE_PolyPathRE3D2(&path, 10, 1, 2, 3, 4, 0), -1);
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"No line texture.\n"}));
}

// One ribbon of the given width in the colour word (red, green, blue from
// its high byte down); a line without a segment draws nothing. The answer
// is 0 whatever is drawn.
TEST_F(Arrows, PolyLineRibbons) {
  const std::vector<MapPoint3D> road = {{0, 0, 0}, {0, 0, 50}, {40, 0, 50}};
  const struct {
    const char* what;
    const MapPoint3D* points;
    int32_t count;
    float width;
    uint32_t colour;
    bool drawn;
  } cases[] = {{"three points", road.data(), 3, 10, 0x00FF00, true},
               {"one segment, narrow", road.data(), 2, 4, 0xFF0000, true},
               {"one point", road.data(), 1, 10, 0x00FF00, false},
               {"no points", nullptr, 3, 10, 0x00FF00, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gl.Clear();
    EXPECT_EQ(QRE_PolyLineRE3D(c.points, c.count, c.width, c.colour), 0);
    const auto strips = Draws(GL_TRIANGLE_STRIP);
    ASSERT_EQ(strips.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    EXPECT_EQ(Colour(0), (std::vector<int>{int(c.colour >> 16 & 0xFF), int(c.colour >> 8 & 0xFF), int(c.colour & 0xFF)}));
    EXPECT_NEAR(Unpack<float>(strips[0]->data)[3 * 2], c.width, 1e-4);
  }
}

TEST_F(Arrows, TrafficRibbonsByState) {
  DrawLineStyle style{};
  for (int cls = 140; cls <= 142; ++cls) {
    style.FillColour = {uint8_t(cls), 0, 0, 255};
    QRE_SetLineInfo(cls, style);
  }
  const std::vector<MapPoint3D> road = {{0, 0, 0}, {0, 0, 50}};
  std::vector<TrafficLine> lines;
  for (uint8_t state : {0, 1, 2, 3, 4, 5, 6}) lines.push_back({0, state, 2, road.data()});
  EXPECT_EQ(QRE_DrawTrafficInfoES(lines.data(), 7, 100), 0);
  EXPECT_EQ(QRE_DrawTrafficInfoES(lines.data(), 7, -10), 0);
  EXPECT_EQ(QRE_DrawTrafficInfoES(nullptr, 7, 5), 0);
  EXPECT_EQ(DrawCount(), 0u);
  EXPECT_EQ(QRE_DrawTrafficInfoES(lines.data(), 7, 99), 1);
  ASSERT_EQ(Draws(GL_TRIANGLE_STRIP).size(), 5u);  // states 0 and 6 skipped
  const int blues[] = {142, 141, 141, 140, 140};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Colour(i), (std::vector<int>{0, 0, blues[i]})) << i;
  EXPECT_NEAR(Unpack<float>(Draws(GL_TRIANGLE_STRIP)[0]->data)[3 * 2], 8, 1e-4);  // half width 8
}

}  // namespace
}  // namespace draw3d
