// The styles as the drawing engine keeps them after they are sent, against
// class lists typed from the style rules and colours widened from the
// writer's theme.
#include <set>
#include <vector>

#include "gl_fixture.h"

namespace {

// Colour bytes of an RGB565 value: each channel widened by a shift.
DrawColour Widened(uint16_t c) {
  // The shift leaves the low bits zero, so a full channel does not reach 255: 0x07E0 has green 63
  // and widens to 252, and 0xF800 has red 31 and widens to 248. Alpha is fixed at 255.
  return DrawColour{uint8_t((c & 0x1F) << 3), uint8_t(((c >> 5) & 0x3F) << 2), uint8_t((c >> 11) << 3), 255};
}

// Both ends of a range are included, so {4, 11} adds eight classes and {25, 25} adds one.
std::vector<int32_t> Classes(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  std::vector<int32_t> classes;
  for (auto [first, last] : ranges) {
    for (int32_t c = first; c <= last; ++c) classes.push_back(c);
  }
  return classes;
}

// Element classes with a line style: 1, 4-11, 25, 38-52, 60, 62, 67-75, 83.
const std::vector<int32_t> kElementLines =
    Classes({{1, 1}, {4, 11}, {25, 25}, {38, 52}, {60, 60}, {62, 62}, {67, 75}, {83, 83}});
// Element classes with an area style: 1-39, 41-59, 61, 63-67, 70, 71, 84.
const std::vector<int32_t> kElementAreas =
    Classes({{1, 39}, {41, 59}, {61, 61}, {63, 67}, {70, 71}, {84, 84}});

void ExpectColour(const DrawColour& got, const DrawColour& want, int32_t c) {
  EXPECT_EQ(got.blue, want.blue) << c;
  EXPECT_EQ(got.green, want.green) << c;
  EXPECT_EQ(got.red, want.red) << c;
  EXPECT_EQ(got.alpha, want.alpha) << c;
}

class MidGlStylesTest : public MidGlEngineTest {
 protected:
  // A fatal failure here makes the test framework skip the test body, so the tests may rely on
  // Create() having succeeded.
  void SetUp() override {
    MidGlEngineTest::SetUp();
    ASSERT_GT(Create(), 0);
  }
  // As a fixture member it is built before SetUp calls Create() and destroyed after TearDown.
  draw3d_testing::GlRecorder gl;
};

TEST_F(MidGlStylesTest, LineStylesOfTheElementRoadAndTrafficRuns) {
  MidGL_ApplyStyles();
  // Element classes expected with ThinLine 1; the other element classes must read back 0.
  const std::set<int32_t> plainGl = {60, 68, 69, 72, 73, 74, 75};
  const std::set<int32_t> elements(kElementLines.begin(), kElementLines.end());
  for (int32_t c = 0; c < 150; ++c) {
    DrawLineStyle got{};
    ASSERT_EQ(QRE_GetLineInfo(c, &got), 1) << c;
    DrawLineStyle want{};
    // The theme class of a drawing class is normally 151 higher: class 60 reads theme class 211.
    int32_t theme = c + 151;
    int32_t widthSlot = 2, innerSlot = 5;
    if (elements.count(c) != 0) {
      want.ThinLine = plainGl.count(c) != 0 ? 1 : 0;
    } else if (c >= 140 && c <= 142) {
      // Classes 140-142 take theme classes 401-403, with width and fill both from slot 0. This
      // branch has to precede the one for 101 and up, which would catch them too.
      theme = c + 261;
      widthSlot = 0;
      innerSlot = 0;
      want.ThinLine = 1;
      want.BorderColour = Widened(ThemeColour(theme, 1));
    } else if (c >= 101) {
      want.ThinLine = 1;
      want.BorderColour = Widened(ThemeColour(theme, 6));
    } else {
      // Classes in none of the groups, such as 0, 2 or 100, must still have zero width, which
      // shows that no style reached them.
      EXPECT_EQ(got.Width, 0.0f) << "class " << c << " is not sent";
      continue;
    }
    want.Width = float(ThemeWidth(theme, widthSlot));
    want.FillColour = Widened(ThemeColour(theme, innerSlot));
    EXPECT_EQ(got.ThinLine, want.ThinLine) << c;
    EXPECT_EQ(got.Width, want.Width) << c;
    ExpectColour(got.FillColour, want.FillColour, c);
    // For element classes the wanted border was never filled in, so this expects all four bytes
    // zero, alpha included.
    ExpectColour(got.BorderColour, want.BorderColour, c);
  }
  // Classes 150-226 are sent, and refused.
  DrawLineStyle past{};
  // The style table ends at class 149, so both the read just past it and the write at the last
  // sent class answer 0.
  EXPECT_EQ(QRE_GetLineInfo(150, &past), 0);
  EXPECT_EQ(QRE_SetLineInfo(226, past), 0);
}

TEST_F(MidGlStylesTest, AreaStylesCarryTheDayWordAndTheSameColourForNinetyFiveNinetyAndNinetyOne) {
  for (int32_t night : {0, 1}) {
    SetNight(night);
    MidGL_ApplyStyles();
    std::vector<std::pair<int32_t, int32_t>> sent;  // class, theme class of its colour
    for (int32_t c : kElementAreas) sent.push_back({c, c + 151});
    // All three share theme class 235, the one element class 84 uses, instead of their own number
    // plus 151.
    for (int32_t c : {95, 90, 91}) sent.push_back({c, 84 + 151});
    for (int32_t c = 101; c <= 126; ++c) sent.push_back({c, c + 151});
    for (auto [c, theme] : sent) {
      DrawAreaStyle got{};
      ASSERT_EQ(QRE_GetAreaInfo(c, &got), 1) << c;
      EXPECT_EQ(got.Kind, c == 102 || c == 103 ? 2 : 1) << c;
      ExpectColour(got.Colour, Widened(ThemeColour(theme, 4, night)), c);
      // The flag is the inverse of the night setting: 1 by day, 0 by night.
      EXPECT_EQ(got.Flag, night == 0 ? 1 : 0) << c;
    }
  }
  EXPECT_EQ(MidGL_State()->lastSentDayNight, -1);
}

TEST_F(MidGlStylesTest, BuildingStylesTakeTheWallAndRoofSlots) {
  MidGL_SendBuildingStyles();
  // Classes 1-83 read theme classes 152-234, without the gaps of the line and area lists.
  for (int32_t c = 1; c <= 83; ++c) {
    DrawBuildingStyle got{};
    ASSERT_EQ(QRE_GetBuildingInfo(c, &got), 1) << c;
    EXPECT_EQ(got.Kind, 2) << c;
    ExpectColour(got.Colour1, Widened(ThemeColour(c + 151, 9)), c);
    ExpectColour(got.Colour2, Widened(ThemeColour(c + 151, 10)), c);
  }
}

TEST_F(MidGlStylesTest, TwoDStylesOfTheElementClasses) {
  MidGL_Send2DLineStyles();
  MidGL_Send2DAreaStyles();
  const std::set<int32_t> lines(kElementLines.begin(), kElementLines.end());
  const std::set<int32_t> areas(kElementAreas.begin(), kElementAreas.end());
  for (int32_t c = 0; c < 150; ++c) {
    DrawStrLineInfo line{};
    ASSERT_EQ(QRE_Get2DStrLineRendInfo(c, &line), 1) << c;
    DrawStrAreaInfo area{};
    ASSERT_EQ(QRE_Get2DStrAreaRendInfo(c, &area), 1) << c;
    if (lines.count(c) != 0) {
      EXPECT_EQ(line.Width, float(ThemeWidth(c + 151, 2))) << c;
      // The 2D records keep the theme's 16-bit colour as it is, so nothing is widened here.
      EXPECT_EQ(line.Colour, ThemeColour(c + 151, 0)) << c;
    } else {
      EXPECT_EQ(line.Colour, 0) << c;
    }
    if (areas.count(c) != 0) {
      EXPECT_EQ(area.FillColour, ThemeColour(c + 151, 0)) << c;
      EXPECT_EQ(area.OutlineColour, ThemeColour(c + 151, 1)) << c;
    } else {
      EXPECT_EQ(area.FillColour, 0) << c;
    }
  }
}

// A change of the day/night half sends every style again, with the night
// colours and day word 0; the same half applied again sends nothing.
TEST_F(MidGlStylesTest, ADayNightChangeSendsEveryStyleAgain) {
  // Empties the engine's tables and sets the marker to 0, a value different from the -1 expected
  // after a send, so that a later non-zero style or a -1 can only come from the call under test.
  const auto clearSent = [] {
    draw3d::ResetStyleTables();
    MidGL_State()->lastSentDayNight = 0;
  };
  clearSent();
  // No apply or send function is called in this test; the change of half alone has to fill the
  // line, area, building and 2D tables.
  SetNight(1);
  DrawLineStyle line{};
  ASSERT_EQ(QRE_GetLineInfo(101, &line), 1);
  ExpectColour(line.FillColour, Widened(ThemeColour(101 + 151, 5, 1)), 101);
  DrawAreaStyle area{};
  ASSERT_EQ(QRE_GetAreaInfo(101, &area), 1);
  ExpectColour(area.Colour, Widened(ThemeColour(101 + 151, 4, 1)), 101);
  EXPECT_EQ(area.Flag, 0);
  DrawBuildingStyle building{};
  ASSERT_EQ(QRE_GetBuildingInfo(1, &building), 1);
  ExpectColour(building.Colour2, Widened(ThemeColour(1 + 151, 10, 1)), 1);
  DrawStrLineInfo line2D{};
  ASSERT_EQ(QRE_Get2DStrLineRendInfo(1, &line2D), 1);
  EXPECT_EQ(line2D.Colour, ThemeColour(1 + 151, 0, 1));
  DrawStrAreaInfo area2D{};
  ASSERT_EQ(QRE_Get2DStrAreaRendInfo(1, &area2D), 1);
  EXPECT_EQ(area2D.OutlineColour, ThemeColour(1 + 151, 1, 1));
  EXPECT_EQ(MidGL_State()->lastSentDayNight, -1) << "the next 3D frame sends its styles too";

  clearSent();
  SetNight(1);
  // The read answers 1 for an emptied class as well, so the zero width is what shows that nothing
  // was sent.
  ASSERT_EQ(QRE_GetLineInfo(101, &line), 1);
  EXPECT_EQ(line.Width, 0.0f) << "nothing sent for the half already applied";
  EXPECT_EQ(MidGL_State()->lastSentDayNight, 0);
}

}  // namespace
