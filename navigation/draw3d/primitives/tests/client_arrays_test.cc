// The client arrays between exports over the recording GL table, which reads
// every enabled array at each draw: an icon's vertices live only for its
// call, so no later export may draw with an array still pointing at them
// (under the address sanitizer such a draw is a use after free).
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
  void ExpectNoStrayArrays(const char* after) const {
    EXPECT_FALSE(gl.texCoordArray.enabled) << after;
    EXPECT_FALSE(gl.normalArray.enabled) << after;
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

}  // namespace
}  // namespace draw3d
