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

}  // namespace
}  // namespace overlaytest
