// The GL ES main map through the view's frame exports while memory runs
// short: operator new refuses every block of 1 MiB and more. The car mark's
// picture at its heading is 600 x 600, so that its texture image (1024 x
// 1024) does not fit the drawing engine's scratch buffer after the decoded
// picture and needs a block of its own: without it the picture gets no
// texture and the frame completes without the car; the next frame, with the
// memory back, offers the picture again and shows it. Frames read back from the 800 x 480 pbuffer (PNGs
// under <build>/frames/draw3d/).
#include <new>
#include <vector>

#include "frametest/compose_traffic.h"
#include "gl_compose_city_fixture.h"
#include "failalloc/failalloc.h"

namespace gltest {
namespace {

using frametest::Deg;

constexpr int32_t kLargeCarSide = 600;
constexpr uint32_t kTurnedPicture = 9;
constexpr size_t kMiB = size_t{1} << 20;

class GlComposeShortMemoryTest : public GlComposeCityTest {
 protected:
  // The GL frame turns one picture of each family, number 9: those are the
  // large ones.
  std::vector<mapwriter::PackPicture> Pictures() const override {
    std::vector<mapwriter::PackPicture> pictures = GlComposeCityTest::Pictures();
    for (mapwriter::PackPicture& picture : pictures) {
      if ((picture.id & 0xFFFF) == kTurnedPicture) {
        picture = frametest::Plain(picture.id, kLargeCarSide, kLargeCarSide, kCarColour);
      }
    }
    return pictures;
  }
  // One main-map frame with blocks from `refusedFrom` on refused (0: none);
  // false when an exception left the frame exports.
  bool DrawRefusingFrom(size_t refusedFrom) {
    failalloc::ShortMemory shortMemory(refusedFrom);
    try {
      EXPECT_EQ(QZMID_PreDrawMap(0), 0);
      EXPECT_EQ(QZMID_DrawMap(0), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};

TEST_F(GlComposeShortMemoryTest, ACarPictureWithoutItsTextureLeavesTheFrameWithoutTheCar) {
  const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
  const int32_t x = (street.points.front().x + street.points.back().x) / 2, y = street.points.front().y;
  Look(x, y, 7);
  SetParam(0x403, 7);
  StoreCar(x - Deg(0.002), y + Deg(0.002));

  ASSERT_TRUE(DrawRefusingFrom(kMiB)) << "std::bad_alloc left the frame exports";
  Read("compose_short_memory_no_car");
  const MidRasterPoint carScreen = Screen(car_.x, car_.y);
  ASSERT_TRUE(OnScreen(carScreen)) << carScreen.x << "," << carScreen.y;
  EXPECT_EQ(Box(carScreen, 20, kCarColour), 0);

  Clear();
  ASSERT_TRUE(DrawRefusingFrom(0));
  Read("compose_short_memory_car_back");
  EXPECT_EQ(Box(carScreen, 20, kCarColour), 41 * 41);
}

}  // namespace
}  // namespace gltest
