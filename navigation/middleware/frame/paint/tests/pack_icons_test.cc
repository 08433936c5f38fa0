// The painters' icons from a writer-made icon pack: the route arrow icon
// turned to the record's heading and centred on it, and the city shield
// picture above a city name (PNG under <build>/frames/guidemid_frame_paint/).
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapwriter/icon_pack.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

constexpr uint32_t kArrowRed = 0xF80000;
constexpr uint32_t kShieldGreen = 0x00FC00;
constexpr uint32_t kRoadShieldBlue = 0x0000F8;

mapwriter::PackPicture Plain(uint32_t id, int32_t width, int32_t height, uint32_t rgb) {
  mapwriter::PackPicture picture;
  picture.id = id;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width * height), rastertest::Rgb565(rgb));
  return picture;
}

class PackIconsTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    ASSERT_EQ(MidImg_Init(), 1);
    mapwriter::IconPack pack;
    pack.pictures.push_back(Plain(0x04060001, 8, 4, kShieldGreen));
    pack.pictures.push_back(Plain(0x04070002, 12, 4, kArrowRed));
    pack.pictures.push_back(Plain(0x06040001, 40, 20, kRoadShieldBlue));  // shields '_' of two characters
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    root_.Write("res/QResource.dat", bytes);
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    ASSERT_EQ(MidImg_OpenPack((root_ / "res/QResource.dat").c_str()), 1);
    ASSERT_EQ(MidView_AllocImages(), 1);
  }
  void TearDown() override {
    MidView_FreeImages();
    MidImg_ClosePack();
    MidImg_Cleanup();
    PaintTest::TearDown();
  }
};

TEST_F(PackIconsTest, RouteArrowIconTurnedToItsHeading) {
  const tagMEKARROWOBJECT arrows[] = {{200, 200, 0, {0, 0}}, {400, 200, 90, {0, 0}}};
  EXPECT_EQ(MidPaint_RouteArrowIcons(&bitmap_, arrows, 2, 0, 0), 1);
  Save("route_arrow_icons");
  EXPECT_EQ(Rgb(200, 200), kArrowRed);
  EXPECT_EQ(Rgb(195, 200), kArrowRed);  // 12 wide across
  EXPECT_EQ(Rgb(200, 196), kBackground);
  EXPECT_EQ(Rgb(400, 195), kArrowRed);  // turned: 12 high
  EXPECT_EQ(Rgb(395, 200), kBackground);
}

// With parameter 0x419 at 2 the shield stands on the city name's line
// (lifted by twice the engine's text offset) from level 5 on, off map mode 2.
TEST_F(PackIconsTest, ShieldAboveACityName) {
  SetParam(0x419, 2);
  SetParam(0x403, 6);
  tagMEKLABELOBJECT point{};
  point.type = 12;
  point.anchorX = 300;
  point.anchorY = 200;
  point.textY = 260;
  std::snprintf(point.text, sizeof point.text, "%s", "Town");
  MidPaint_Points(&bitmap_, &point, 1);
  Save("city_shield");
  ASSERT_EQ(TextCalls().size(), 1u);
  const int32_t lift = int32_t(uint32_t(MEK_GetParam(11)) >> 16);
  const int32_t bottom = 260 + 2 * lift;
  EXPECT_EQ(Rgb(300, bottom - 2), kShieldGreen);
  EXPECT_EQ(Rgb(300, bottom + 1), kBackground);
  SetParam(0x400, 2);
  frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
  bitmap_.pixels = frame_.pixels();
  MidImg_SetBlitTarget(kWidth, kHeight, reinterpret_cast<uint16_t*>(frame_.pixels()));
  MidPaint_Points(&bitmap_, &point, 1);
  EXPECT_EQ(frame_.CountNot(rastertest::Rgb565(kBackground)), 0);
}

// A point of type 95 without pictures gets the road shield of kind '_' with
// its number: the shield by its top-left corner on the point, the number in
// the shield inset by a pixel, in the font of the shield's class (less 4)
// and in the point painters' light grey, not the class's own colour.
// Type 61 and a shield kind with no picture of its length draw nothing.
TEST_F(PackIconsTest, RoadShieldForAPointWithoutPictures) {
  SetParam(0x40f, 0);  // no large fonts
  tagMEKLABELOBJECT points[3] = {};
  const int32_t types[] = {95, 61, 95};
  const char* names[] = {"G4", "Pic", "G"};
  for (int32_t i = 0; i < 3; ++i) {
    points[i].type = types[i];
    points[i].anchorX = 300 + 200 * i;
    points[i].anchorY = 200;
    std::snprintf(points[i].text, sizeof points[i].text, "%s", names[i]);
  }
  MidPaint_Points(&bitmap_, points, 3);
  Save("road_shield");
  EXPECT_EQ(Rgb(300, 200), kRoadShieldBlue);
  EXPECT_EQ(Rgb(339, 219), kRoadShieldBlue);
  EXPECT_EQ(Rgb(299, 199), kBackground);
  EXPECT_EQ(Rgb(340, 220), kBackground);
  EXPECT_EQ(Rgb(500, 200), kBackground);
  EXPECT_EQ(Rgb(700, 200), kBackground);
  ASSERT_EQ(TextCalls().size(), 1u);
  const TextCall& number = TextCalls()[0];
  EXPECT_EQ(number.text, "G4");
  EXPECT_EQ(number.left, 301);
  EXPECT_EQ(number.top, 201);
  ASSERT_NE(rastertest::Rgb565(kShieldText), rastertest::Rgb565(0xF0F0F0));
  EXPECT_EQ(number.colour, rastertest::Rgb565(0xF0F0F0));
  EXPECT_EQ(number.gw, kShieldFont - 4);
}

}  // namespace
}  // namespace painttest
