// The distance digits under the alert badge on the GL path: one cached icon
// a digit, centred on its cell, with the digit's texture id, and the unit
// one cell wide after them (the software path widens it for four digits).
#include <array>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_safety.h"
#include "mapwriter/solid_picture.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

namespace overlaytest {
namespace {

constexpr int32_t kLeft = 21, kTop = 295;           // the strip's place without regions
constexpr int32_t kCellWidth = 17, kCellHeight = 25;  // a strip 13 cells and a pixel each wide

class GlDigitStrips : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x09050001, 13 * (kCellWidth + 1), kCellHeight, 0x07E0));
    OpenPack(pack);
    ASSERT_EQ(MidImg_LoadIconImage(&strip_, 0x09050001), 1);
    SetParam(0x1109, 1);
    DrawnIconGroups().clear();
  }
  void TearDown() override {
    MidImg_Destroy(&strip_);
    ClosePack();
    OverlayTest::TearDown();
  }
  // The cell rectangle at column `cell` from the left edge.
  static std::array<int32_t, 4> Cell(int32_t left, int32_t cell) {
    const int32_t centreX = left + kCellWidth / 2 + cell * kCellWidth, centreY = kTop + kCellHeight / 2;
    const int32_t x = centreX - kCellWidth / 2, y = centreY - kCellHeight / 2;
    return {x, y, x + kCellWidth, y + kCellHeight};
  }
  MidImage strip_{};
};

TEST_F(GlDigitStrips, DigitsAndUnitByTextureId) {
  struct Case {
    int32_t metres;
    int32_t left;  // moved right by a cell for one digit, by half a cell for two
    std::vector<uint32_t> ids;
  };
  for (const Case& c : {Case{7, kLeft + kCellWidth, {1118, 1121}}, Case{12, kLeft + kCellWidth / 2, {1112, 1113, 1121}},
                        Case{1234, kLeft, {1112, 1113, 1114, 1115, 1121}}}) {
    SCOPED_TRACE(c.metres);
    DrawnIconGroups().clear();
    MidIcon_DrawDistanceDigits(&strip_, c.metres);
    ASSERT_EQ(DrawnIconGroups().size(), c.ids.size());
    for (size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(DrawnIconGroups()[i].id, c.ids[i]) << i;
      ASSERT_EQ(DrawnIconGroups()[i].rectangles.size(), 1u);
      EXPECT_EQ(DrawnIconGroups()[i].rectangles[0], Cell(c.left, int32_t(i))) << i;
    }
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  // No digits for 0 or 10000, nor from a strip without pixels.
  DrawnIconGroups().clear();
  MidIcon_DrawDistanceDigits(&strip_, 0);
  MidIcon_DrawDistanceDigits(&strip_, 10000);
  MidImage empty = strip_;
  empty.pixels = nullptr;
  MidIcon_DrawDistanceDigits(&empty, 12);
  EXPECT_TRUE(DrawnIconGroups().empty());
}

// With regions the origin is region 0's corner in layout set 0, region 1's
// in set 1 (when the strip has it), else the default; a cell region with an
// empty size leaves the cell a thirteenth of the strip less a pixel.
TEST_F(GlDigitStrips, OriginByLayoutSetAndTheCellFromTheStrip) {
  constexpr int32_t kW = 11, kH = 15;  // a strip of 13 cells 12 wide and 15 high: cells of 11 x 15
  struct Case {
    const char* what;
    int32_t layoutSet;
    std::vector<std::array<int32_t, 4>> regions;
    int32_t left, top;
  };
  const Case cases[] = {
      {"set 0: region 0", 0, {{40, 50, 0, 0}, {60, 70, 0, 0}, {0, 0, 0, 0}}, 40, 50},
      {"set 1: region 1", 1, {{40, 50, 0, 0}, {60, 70, 0, 0}, {0, 0, 0, 9}}, 60, 70},
      {"set 1 without region 1", 1, {{40, 50, 0, 0}}, kLeft, kTop},
      {"set 2", 2, {{40, 50, 0, 0}, {60, 70, 0, 0}}, kLeft, kTop},
  };
  // The layout set sizes the view's frame, which holds no pixels on GL.
  MidBitmap glFrame = bitmap_;
  glFrame.pixels = nullptr;
  view_->frameBitmap = &glFrame;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x09050001, 13 * (kW + 1), kH, 0x07E0));
    pack.pictures.back().regions = c.regions;
    MidImg_Destroy(&strip_);
    ClosePack();
    OpenPack(pack);
    ASSERT_EQ(MidImg_LoadIconImage(&strip_, 0x09050001), 1);
    SetParam(0, c.layoutSet);
    DrawnIconGroups().clear();
    MidIcon_DrawDistanceDigits(&strip_, 12);
    ASSERT_EQ(DrawnIconGroups().size(), 3u);
    const int32_t first = c.left + kW / 2;  // two digits: half a cell in
    const int32_t centreX = first + kW / 2, centreY = c.top + kH / 2;
    EXPECT_EQ(DrawnIconGroups()[0].rectangles[0],
              (std::array<int32_t, 4>{centreX - kW / 2, centreY - kH / 2, centreX - kW / 2 + kW, centreY - kH / 2 + kH}));
  }
  view_->frameBitmap = &bitmap_;
}

}  // namespace
}  // namespace overlaytest
