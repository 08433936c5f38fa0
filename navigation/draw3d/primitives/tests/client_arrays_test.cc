// The client arrays between exports over the recording GL table, which reads
// every enabled array at each draw: an icon's vertices live only for its
// call, so no later export may draw with an array still pointing at them
// (under the address sanitizer such a draw is a use after free).
#include <functional>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "primitives_fixture.h"

namespace draw3d {
namespace {

class ClientArraysTest : public PrimitivesTest {
 protected:
  // An icon drawn through a slot, its vertices freed on return.
  void DrawIcon() {
    const std::vector<uint16_t> pixels(16 * 16, 0x07E0);
    ASSERT_EQ(QRE_Draw2DTex(1, 40, 40, pixels.data(), nullptr, int32_t(pixels.size() * 2), 0, 16, 16, 16, 16), 1);
  }
  void ExpectNoStrayArrays(const std::string& after) const {
    EXPECT_FALSE(gl.texCoordArray.enabled) << after;
    EXPECT_FALSE(gl.normalArray.enabled) << after;
    // Enabled only while it points at nothing.
    EXPECT_FALSE(gl.vertexArray.enabled && gl.vertexArray.pointer != nullptr) << after;
  }
};

// The exports that once enabled the texture-coordinate array without a new
// pointer (text with no labels, polylines with nothing to draw, the 3D arrow
// with nothing to draw), then the plain-coloured draws after them: the
// arrow's head and the untextured ground.
TEST_F(ClientArraysTest, NoDrawAfterAnIconReadsItsFreedVertices) {
  std::vector<MapPoint3D> shaft = {{0, 0, 0}, {0, 0, 30}, {20, 0, 30}};
  const ArrowPart part{{0, 0}, 3, shaft.data()};
  GuideArrow3D arrow{};
  arrow.PartCount2 = 1;
  arrow.PartCount = 1;
  arrow.Head[0] = 20;
  arrow.Head[2] = 30;
  arrow.Parts = &part;
  const uint8_t fill[3] = {0, 0, 255}, outline[3] = {255, 0, 0};
  const uint8_t ground[3] = {40, 80, 120};
  const MapPolyline none{};
  const int32_t order = 0;

  ASSERT_NO_FATAL_FAILURE(DrawIcon());
  ExpectNoStrayArrays("the icon");
  QRE_Draw2DStringES2(nullptr, nullptr, 0, nullptr, 0);
  ExpectNoStrayArrays("text without labels");
  QRE_Arrow(&arrow, 1, 4, 0, 0, fill, outline);
  ExpectNoStrayArrays("the 3D arrow");

  ASSERT_NO_FATAL_FAILURE(DrawIcon());
  QRE_DrawPolygonLines2D(&none, &order, 1, 4, 0xFFFF, 1);
  ExpectNoStrayArrays("polylines with nothing to draw");
  QRE_DrawGroundES(ground);
  ExpectNoStrayArrays("the ground");

  ASSERT_NO_FATAL_FAILURE(DrawIcon());
  QRE_Arrow2(&arrow, 0, 4, 6, 0, fill, outline);
  QRE_Arrow(&arrow, 1, 4, 0, 0, fill, outline);
  ExpectNoStrayArrays("the arrows");
  EXPECT_GT(DrawCount(), 4u);
}

// Each export draws from vertices of its own stack or of the scratch buffer;
// none leaves the vertex array pointing at them when it returns.
TEST_F(ClientArraysTest, NoExportLeavesTheVertexArrayOnItsVertices) {
  const std::vector<MapPoint2D> line = {{10, 10}, {60, 10}, {60, 50}};
  const ArrowPart part{{0, 0}, 3, line.data()};
  GuideArrow2D arrow{};
  arrow.HeadX = 60;
  arrow.HeadY = 50;
  arrow.HeadAngle = 90;
  arrow.PartCount = 1;
  arrow.Parts = &part;
  MapCircle2D circle{80, 80, 20, 2, {255, 0, 0, 255}, {0, 255, 0, 255}};
  MapLine2D road{};
  road.Class = 12;
  road.Points = line.data();
  road.PointCount = 3;
  const uint8_t white[4] = {255, 255, 255, 255};
  const std::vector<std::pair<const char*, std::function<void()>>> exports = {
      {"QRE_BeginGLESRend (the screen fill)", [&] { QRE_BeginGLESRend(white); }},
      {"QRE_DrawRectangle2D", [] { QRE_DrawRectangle2D(5, 5, 40, 30, 0xF800, 0x001F, 1); }},
      {"QRE_Draw2DCircle", [&] { QRE_Draw2DCircle(&circle, 1); }},
      {"QRE_DrawGuideArrow2D (the head)", [&] { QRE_DrawGuideArrow2D(&arrow, 1, 6, 0, 0x07E0, 0xFFFF); }},
      {"QRE_DrawPolygonLine2D (thin lines)", [&] { QRE_DrawPolygonLine2D(line.data(), 3, 1, 0xFFFF, 0); }},
      {"QRE_DrawRoadLine2DFlush (thin lines)",
       [&] {
         QRE_DrawRoadLine2D(&road, 1, 0xFFFF, 0);
         QRE_DrawRoadLine2DFlush();
       }},
  };
  for (const auto& [name, draw] : exports) {
    gl.Clear();
    draw();
    EXPECT_GT(DrawCount(), 0u) << name;
    ExpectNoStrayArrays(name);
  }
}

// Roads drawn from the scratch buffer (textured strips and thin lines), then
// a clean-up that frees it and a new start without GL state: no array points
// into the freed buffer, and the ground and the 3D arrow drawn now read only
// their own vertices (under the address sanitizer a stale array is a use
// after free).
TEST_F(ClientArraysTest, AGroundAfterACleanUpReadsNothingItFreed) {
  const std::vector<MapPoint2D> line = {{10, 10}, {200, 10}, {200, 150}};
  MapLine2D road{};
  road.Class = 12;
  road.Points = line.data();
  road.PointCount = 3;
  ASSERT_EQ(QRE_DrawRoadLine2D(&road, 8, 0xFFFF, 1), 1);
  road.Class = 13;
  ASSERT_EQ(QRE_DrawRoadLine2D(&road, 1, 0xFFFF, 0), 1);
  QRE_DrawRoadLine2DFlush();
  ASSERT_EQ(gl.Named("glDrawArrays").size(), 2u);
  QRE_ClearGLES();
  ExpectNoStrayArrays("the clean-up");
  QRE_CleanAQRE();
  StartEngine();
  gl.Clear();
  const uint8_t ground[3] = {40, 80, 120};
  EXPECT_EQ(QRE_DrawGroundES(ground), 0);
  const std::vector<MapPoint3D> shaft = {{0, 0, 0}, {0, 0, 30}, {20, 0, 30}};
  const ArrowPart part{{0, 0}, 3, shaft.data()};
  GuideArrow3D arrow{};
  arrow.PartCount = arrow.PartCount2 = 1;
  arrow.Parts = &part;
  EXPECT_EQ(QRE_Arrow(&arrow, 1, 4, 0, 0, ground, ground), 0);
  EXPECT_GT(DrawCount(), 1u);
  ExpectNoStrayArrays("the ground and the arrow");
}

}  // namespace
}  // namespace draw3d
