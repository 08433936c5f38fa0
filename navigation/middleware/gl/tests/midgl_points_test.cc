// The GL frame's point labels and icons: the 55 label lists by type and
// switches, carved from a work buffer too small for them, and the writer's
// city points drawn by the real drawing engine on an 800 x 480 Mesa pbuffer
// (saved under <build>/frames/draw3d/, checked at sampled pixels against the
// theme's label colours).
#include <string>
#include <utility>
#include <vector>

#include "frametest/engine_pictures.h"
#include "gl_pbuffer_fixture.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_points.h"
#include "mapwriter/icon_data.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/formats.h"

// The product variant as the test sets it (the build's word in the user
// configuration otherwise).
namespace {
int32_t g_productVariant = 0;
}  // namespace
extern "C" int32_t __wrap_MidCfg_IsProductVariant(void) { return g_productVariant; }

namespace {

using frametest::EnginePictures;
using gltest::Point;

class MidGlPointsTest : public gltest::MidGlPbufferTest {
 protected:
  void SetUp() override {
    MidGlPbufferTest::SetUp();
    EnginePictures().clear();
  }
};

std::vector<int32_t> ListsHolding(const MidGlLabelLists& lists, int32_t index) {
  std::vector<int32_t> found;
  for (int32_t l = 0; l < kMidGlLabelLists; ++l) {
    for (int32_t k = 0; k < lists.lists[l].filled; ++k) {
      if (lists.lists[l].indexes[k] == index) found.push_back(l);
    }
  }
  return found;
}

// Which list a point goes to, by summary type and the two parameters.
TEST_F(MidGlPointsTest, LabelListsByTypeAndSwitches) {
  struct Case {
    int32_t type;
    int32_t cityPoints;
    int32_t otherPoints;
    std::vector<int32_t> lists;
  };
  const Case cases[] = {
      {10, 0, 0, {0}},  {20, 0, 0, {10}}, {15, 3, 0, {}},   {26, 0, 0, {11}}, {36, 0, 4, {21}},
      {30, 0, 3, {}},   {37, 0, 0, {22}}, {60, 0, 0, {45}}, {40, 0, 1, {25}}, {40, 0, 2, {}},
      {90, 0, 0, {46}}, {97, 3, 3, {53}}, {61, 0, 0, {}},   {21, 0, 0, {54}}, {120, 0, 0, {54}},
  };
  for (const Case& c : cases) {
    SetRegistry(0x419, c.cityPoints);
    SetRegistry(0x420, c.otherPoints);
    const tagMEKLABELOBJECT points[] = {Point(c.type, "A", 10, 10)};
    MidGlLabelLists lists{};
    MidGL_SortPointLabels(points, 1, &lists, MidGL_WorkMemory());
    EXPECT_EQ(ListsHolding(lists, 0), c.lists) << "type " << c.type << " 0x419 " << c.cityPoints << " 0x420 "
                                                << c.otherPoints;
  }
}

// Names up to 36 full-width characters are listed; one more is left out.
TEST_F(MidGlPointsTest, NamesWiderThanThirtySixCellsAreLeftOut) {
  const std::string fits(36, '\xb0');  // a byte of 128 or above counts a cell
  const std::string tooWide(38, '\xb0');
  const tagMEKLABELOBJECT points[] = {Point(12, fits, 10, 10), Point(12, tooWide, 10, 10)};
  MidGlLabelLists lists{};
  MidGL_SortPointLabels(points, 2, &lists, MidGL_WorkMemory());
  EXPECT_EQ(ListsHolding(lists, 0), std::vector<int32_t>{2});
  EXPECT_TRUE(ListsHolding(lists, 1).empty());
}

// Five names in two lists over room for three indexes: the first list
// keeps its three, the second gets none, and the word after the room is
// left alone.
TEST_F(MidGlPointsTest, ListsStayInsideTheRoomTheyAreGiven) {
  int32_t room[4] = {0, 0, 0, 0x5A5A5A5A};
  MidGlIndexMemory memory{room, 3, 0};
  std::vector<tagMEKLABELOBJECT> points;
  for (int32_t type : {10, 10, 10, 10, 30}) points.push_back(Point(type, "A", 1, 1));
  MidGlLabelLists lists{};
  MidGL_SortPointLabels(points.data(), int32_t(points.size()), &lists, &memory);
  EXPECT_EQ(lists.lists[0].filled, 3);
  EXPECT_EQ(lists.lists[15].filled, 0);
  EXPECT_EQ(memory.used, 3);
  EXPECT_EQ(room[3], 0x5A5A5A5A);
  MidGL_SortPointLabels(nullptr, 5, &lists, &memory);
  EXPECT_EQ(lists.lists[0].filled, 0);
}

// Sizes from the theme by type, cut to what an entry holds.
TEST_F(MidGlPointsTest, LabelSizesFromTheThemeByType) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  SetRegistry(0x405, 1);  // slot 0
  // A width byte of 0 or below: class 145's types take their own default.
  MidThemeData* theme = MidView_Current()->theme;
  ASSERT_NE(theme, nullptr);
  for (int32_t level = 0; level < kMidThemeLevels; ++level) {
    theme->classTable[(145 * kMidThemeLevels + level) * kMidThemeClassBytes] = -3;
  }
  MidGlLabelSizes sizes{};
  MidGL_FillLabelSizes(&sizes);
  EXPECT_EQ(sizes.fonts[12].Size, 20);
  EXPECT_EQ(sizes.fonts[63].Size, ThemeWidth(98, 0, 5));
  EXPECT_EQ(sizes.fonts[73].Size, ThemeWidth(67, 0, 5));
  EXPECT_EQ(sizes.fonts[80].CharWidth, ThemeWidth(109, 0, 5));
  EXPECT_EQ(sizes.fonts[80].CharHeight, ThemeWidth(109, 0, 5));
  EXPECT_EQ(sizes.fonts[145].Size, 17);
  EXPECT_EQ(sizes.fonts[146].Size, ThemeWidth(146, 0, 5));
  EXPECT_EQ(sizes.fonts[12].LayoutMode, 0);
  SetRegistry(1, 1);
  MidGL_FillLabelSizes(&sizes);
  EXPECT_EQ(sizes.fonts[12].LayoutMode, 2);
}

// The label sizes take the theme slot of the map font-size class
// (parameter 0x405): 0 slot 3, 1 slot 0, 2 slot 2, another value slot 0.
TEST_F(MidGlPointsTest, LabelSizesBySlotOfTheFontSizeClass) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  struct Case {
    int32_t sizeClass, slot;
  };
  for (const Case c : {Case{0, 3}, Case{1, 0}, Case{2, 2}, Case{5, 0}}) {
    SCOPED_TRACE(c.sizeClass);
    SetRegistry(0x405, c.sizeClass);
    EXPECT_EQ(MidGL_LabelSizeSlot(), c.slot);
    MidGlLabelSizes sizes{};
    MidGL_FillLabelSizes(&sizes);
    EXPECT_EQ(sizes.fonts[146].Size, ThemeWidth(146, c.slot, 5));
  }
}

// The writer's city points (two fuel stations of type 12, three places of
// type 40 and a shield of type 95), two a row: names in their lists'
// colours, and those of type 40 gone while parameter 0x420 is 2.
class MidGlCityPointsTest : public MidGlPointsTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MidGlCityPointsTest, CityNamesInTheirListColours) {
  const int32_t otherPoints = GetParam();
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  SetRegistry(0x420, otherPoints);
  const mapwriter::CityViewObjects city = mapwriter::MakeCityViewObjects();
  std::vector<tagMEKLABELOBJECT> points;
  for (const mapwriter::CityPointPlan& plan : city.points) {
    const int32_t k = int32_t(points.size());
    points.push_back(Point(plan.type, mapwriter::Gbk(plan.name), 200 + 400 * (k % 2), 80 + 140 * (k / 2)));
  }
  MidGL_DrawPoints(&frame_, points.data(), int32_t(points.size()));
  Read("guidemid_gl_points_city_" + std::to_string(otherPoints));
  for (size_t k = 0; k < points.size(); ++k) {
    const tagMEKLABELOBJECT& p = points[k];
    const int x0 = p.anchorX - 80, x1 = p.anchorX + 80, y0 = p.textY, y1 = p.textY + 40;
    if (p.type == 12) {
      EXPECT_GT(Count(x0, y0, x1, y1, ThemeColour(100, 0, 0, 5)), 10) << k;  // list 2, class 100
    } else if (p.type == 40 && otherPoints == 1) {
      EXPECT_GT(Count(x0, y0, x1, y1, ThemeColour(122, 0, 0, 5)), 10) << k;  // list 25, class 122
    } else if (p.type == 40) {
      EXPECT_EQ(Inked(x0, y0, x1, y1), 0) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OtherPoints, MidGlCityPointsTest, ::testing::Values(1, 2));

// An 8 x 6 icon in one colour whose top-left pixel is the key colour.
std::vector<uint8_t> Icon(uint32_t colour) {
  std::vector<uint8_t> pixels(8 * 6, 0);
  pixels[0] = 1;
  return mapwriter::Bmp8(8, 6, pixels, {colour, 0x99FFBB});
}

// The engine's icons (setting 30 on) at each point; with setting 31 off
// none from the first point of type 37-53 on.
class MidGlPointIconsTest : public MidGlPointsTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MidGlPointIconsTest, SettingThirtyOneOffEndsTheIconsAtTypesThirtySevenToFiftyThree) {
  const int32_t largePoints = GetParam();
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  EnginePictures()[{9, 7}] = Icon(0x0000F8);
  Set(30, 1);
  Set(31, largePoints);
  const tagMEKLABELOBJECT points[] = {Point(12, "", 100, 100, 7), Point(40, "", 300, 100, 7),
                                      Point(12, "", 500, 100, 7)};
  MidGL_DrawPoints(&frame_, points, 3);
  Read("guidemid_gl_points_icons_" + std::to_string(largePoints));
  EXPECT_GT(Count(90, 90, 110, 110, 0x001F), 20);
  if (largePoints == 1) {
    EXPECT_GT(Count(290, 90, 310, 110, 0x001F), 20);
    EXPECT_GT(Count(490, 90, 510, 110, 0x001F), 20);
  } else {
    EXPECT_EQ(Inked(280, 80, 320, 120), 0);
    EXPECT_EQ(Inked(480, 80, 520, 120), 0);
  }
  // Without a point of those types every icon is drawn either way.
  const tagMEKLABELOBJECT small[] = {Point(12, "", 100, 300, 7), Point(30, "", 300, 300, 7)};
  QRE_BeginGLESRend(nullptr);
  QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
  MidGL_DrawPoints(&frame_, small, 2);
  Read("guidemid_gl_points_icons_small_" + std::to_string(largePoints));
  EXPECT_GT(Count(290, 290, 310, 310, 0x001F), 20);
}

INSTANTIATE_TEST_SUITE_P(Setting31, MidGlPointIconsTest, ::testing::Values(0, 1));

// A point without an icon id shows its type's picture (engine picture kind
// 10) when it is a POI of types 26-60 with no place on the merged sheet; one
// with an icon id shows that icon alone; city names (types 10-20), merged
// sheet places (negative types) and hidden POIs (0x420 at 1) none.
TEST_F(MidGlPointsTest, TypePicturesOfPoisWithoutAnIconId) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr uint16_t kTypeRed = 0xF800, kIconBlue = 0x001F;
  EnginePictures()[{10, 45}] = Icon(0xF80000);
  EnginePictures()[{10, 12}] = Icon(0xF80000);
  EnginePictures()[{9, 7}] = Icon(0x0000F8);
  Set(30, 1);
  Set(31, 1);
  struct Case {
    int32_t type;
    int16_t icon;
    int32_t otherPoints;  // parameter 0x420
    uint16_t colour;      // 0: nothing
  };
  const Case cases[] = {{45, 0, 0, kTypeRed}, {45, 7, 0, kIconBlue}, {12, 0, 0, 0}, {-45, 0, 0, 0}, {45, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " icon " << c.icon << " 0x420 " << c.otherPoints);
    SetRegistry(0x420, c.otherPoints);
    const tagMEKLABELOBJECT points[] = {Point(c.type, "", 300, 100, c.icon)};
    QRE_BeginGLESRend(nullptr);
    QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
    MidGL_DrawPoints(&frame_, points, 1);
    Read("guidemid_gl_points_type_picture");
    if (c.colour == 0) {
      EXPECT_EQ(Inked(280, 80, 320, 120), 0);
    } else {
      EXPECT_GT(Count(290, 90, 310, 110, c.colour), 20);
      EXPECT_EQ(Count(290, 90, 310, 110, c.colour == kTypeRed ? kIconBlue : kTypeRed), 0);
    }
  }
  SetRegistry(0x420, 0);
}

// The engine hands a point its day picture by day and its night picture by
// night under the one icon id: a night frame after a day frame shows the
// night picture, a day frame after it the day picture again.
TEST_F(MidGlPointsTest, SingleIconByDayThenByNight) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr uint16_t kDayRed = 0xF800, kNightBlue = 0x001F;
  Set(30, 1);
  Set(31, 1);
  const std::pair<int32_t, uint16_t> frames[] = {{0, kDayRed}, {1, kNightBlue}, {0, kDayRed}};
  for (const auto& [night, colour] : frames) {
    SCOPED_TRACE(testing::Message() << "night " << night);
    ASSERT_NO_FATAL_FAILURE(SetNight(night));
    EnginePictures()[{9, 7}] = Icon(night != 0 ? 0x0000F8 : 0xF80000);
    const tagMEKLABELOBJECT points[] = {Point(45, "", 300, 100, 7)};
    QRE_BeginGLESRend(nullptr);
    QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
    MidGL_DrawPoints(&frame_, points, 1);
    Read("guidemid_gl_points_icon_night_" + std::to_string(night));
    EXPECT_GT(Count(290, 90, 310, 110, colour), 20);
    EXPECT_EQ(Count(290, 90, 310, 110, colour == kDayRed ? kNightBlue : kDayRed), 0);
  }
}

// Parameter 0x419 at 2 loads the city icon and puts it above the names of
// types 10-20 from level 5 on (mirrored about the point from the name's
// start), not at level 4 nor in map mode 2.
class MidGlCityIconTest : public MidGlPointsTest, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(MidGlCityIconTest, CityIconAboveCityNamesFromLevelFive) {
  const auto [level, mapMode] = GetParam();
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  OpenPack({Solid(0x04060001, 12, 10, 0xF81F)});
  SetRegistry(0x1109, 1);
  MidView_ChooseGlPath();
  SetRegistry(0x419, 2);
  SetRegistry(0x403, level);
  SetRegistry(0x400, mapMode);
  const tagMEKLABELOBJECT points[] = {Point(12, "City", 400, 200), Point(30, "Hall", 600, 200)};
  MidGL_DrawPoints(&frame_, points, 2);
  Read("guidemid_gl_points_city_icon_" + std::to_string(level) + "_" + std::to_string(mapMode));
  SetRegistry(0x1109, 0);
  MidView_ChooseGlPath();
  const bool shown = level > 4 && mapMode != 2;
  EXPECT_EQ(Count(380, 150, 420, 210, 0xF81F) > 20, shown);
  EXPECT_EQ(Count(580, 150, 620, 210, 0xF81F), 0);  // type 30 is no city
}

INSTANTIATE_TEST_SUITE_P(LevelAndMapMode, MidGlCityIconTest,
                         ::testing::Values(std::make_pair(5, 0), std::make_pair(4, 0), std::make_pair(5, 2)));

// City names (type 12, list 2) by product variant, map mode and the 3D-data
// flag the pre-draw leaves in the frame's world objects: only the product
// variant in map mode 2 with 3D city data leaves them out; names of other
// types stay.
TEST_F(MidGlPointsTest, ProductVariantLeavesCityNamesToThe3DCity) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  struct Case {
    int32_t variant;
    int32_t mapMode;
    int32_t threeDData;
    bool cityNames;
  };
  const Case cases[] = {{1, 2, 1, false}, {1, 2, 0, true}, {1, 0, 1, true}, {0, 2, 1, true}};
  int32_t n = 0;
  for (const Case& c : cases) {
    g_productVariant = c.variant;
    SetRegistry(0x400, c.mapMode);
    MidGL_FrameObjects()->threeDData = c.threeDData;
    QRE_BeginGLESRend(nullptr);  // white again
    QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
    const tagMEKLABELOBJECT points[] = {Point(12, "Cityname", 200, 200), Point(40, "Placename", 600, 200)};
    MidGL_DrawPoints(&frame_, points, 2);
    Read("guidemid_gl_points_3d_city_" + std::to_string(n++));
    const std::string label = "variant " + std::to_string(c.variant) + " mode " + std::to_string(c.mapMode) +
                              " 3D data " + std::to_string(c.threeDData);
    EXPECT_EQ(Count(120, 212, 280, 252, ThemeColour(100, 0, 0, 5)) > 10, c.cityNames) << label;
    EXPECT_GT(Count(520, 212, 680, 252, ThemeColour(122, 0, 0, 5)), 10) << label;
  }
  g_productVariant = 0;
  MidGL_FrameObjects()->threeDData = 0;
}

}  // namespace
