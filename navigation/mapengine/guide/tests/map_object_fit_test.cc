// Map objects fitted to a world rectangle: the fit rule on a table of sizes,
// and objects made through the engine that frame their rectangle, turned to
// a heading only while the view is close enough.
#include <gtest/gtest.h>

#include "guide/map_views.h"
#include "mapengine/mapengine_guide.h"
#include "modules/view.h"

namespace map_object_fit_test {

class MapObjectFit : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(VIEW_Init(), 1); }
  void TearDown() override { VIEW_Release(); }
};

// Scales worked by hand: 15 units a metre plus half the screen, over the
// screen; the y scale 0.98 of the x scale (rounded), never both below 3.
TEST(FitRule, TableOfSizes) {
  struct Case {
    int64_t widthMetres, heightMetres;
    int32_t width, height;
    int32_t x, y;
  };
  const Case cases[] = {
      {1000, 1000, 500, 500, 31, 30},  // square: x widened from y
      {2000, 500, 400, 400, 75, 74},   // wide: y follows x
      {100, 300, 100, 100, 46, 45},    // tall: x follows y
      {330, 324, 100, 100, 50, 49},    // exactly 0.98 apart: x from y
      {10, 10, 480, 272, 3, 3},        // too close: both 3
      {0, 0, 480, 272, 3, 3},
      {40, 0, 200, 200, 3, 3},
      {4000000, 10, 1, 1, 60000000, 58800000},  // one pixel, a country wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.widthMetres << " x " << c.heightMetres << " m on " << c.width << " x " << c.height);
    const guide::FitScales s = guide::FitScalesFor(c.widthMetres, c.heightMetres, c.width, c.height);
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
  }
}

// Every corner of the rectangle lies on the screen, and the rectangle fills
// most of it in one direction.
void ExpectFramed(const tagMEKMAPOBJECT& o, const int32_t rect[4]) {
  int32_t least[2] = {INT32_MAX, INT32_MAX}, most[2] = {INT32_MIN, INT32_MIN};
  for (int i = 0; i < 4; ++i) {
    int32_t p[2] = {};
    const int32_t x = rect[(i & 1) * 2], y = rect[1 + (i >> 1) * 2];
    EXPECT_EQ(VIEW_WorldToScreen(x, y, p, &o, 0), 1) << "corner " << i;
    for (int k = 0; k < 2; ++k) {
      least[k] = std::min(least[k], p[k]);
      most[k] = std::max(most[k], p[k]);
    }
  }
  const int32_t width = o.screenRight - o.screenLeft, height = o.screenBottom - o.screenTop;
  EXPECT_TRUE(most[0] - least[0] > width / 2 || most[1] - least[1] > height / 2)
      << "spans " << most[0] - least[0] << " x " << most[1] - least[1];
}

TEST_F(MapObjectFit, ObjectsFrameTheirRectangle) {
  struct Case {
    int32_t rect[4];
    int32_t width, height, angle;
    int8_t mode;
  };
  const Case cases[] = {
      {{116380000, 39890000, 116420000, 39910000}, 480, 272, 0, kMekViewNorthUp},
      {{116420000, 39910000, 116380000, 39890000}, 272, 480, 0, kMekViewNorthUp},  // corners swapped
      {{116400000, 39900000, 116404000, 39903000}, 480, 272, 45, kMekViewHeadingUp},
      {{116400000, 39900000, 116401000, 39900500}, 320, 240, 300, kMekViewHeadingUp},
      {{100000000, 30000000, 120000000, 40000000}, 800, 480, 0, kMekViewNorthUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect[0] << "," << c.rect[1] << " angle " << c.angle);
    tagMEKMAPOBJECT* o = MEK_CreateMapObject(9, c.width, c.height, c.angle, c.rect);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, 9);
    EXPECT_EQ(o->mode, c.mode);
    EXPECT_EQ(o->screenRight, c.width);
    EXPECT_EQ(o->screenBottom, c.height);
    ExpectFramed(*o, c.rect);
    MEK_DestroyMapObject(o);
  }
}

// A far view is never turned: when the turned rectangle needs a scale past
// level 2, the view is built north up.
TEST_F(MapObjectFit, TurnedOnlyWhileClose) {
  int32_t level2X = 0, level2Y = 0;
  VIEW_GetLevelUnits(2, &level2X, &level2Y);
  // 180 km wide, 1 km tall on 480 x 272: below level 2 north up; turned by 45
  // degrees the height needs far more.
  const int32_t rect[4] = {110000000, 30000000, 111870000, 30009000};
  const guide::FitScales flat = guide::FitScalesFor(180000, 1000, 480, 272);
  ASSERT_LT(flat.x, level2X);
  tagMEKMAPOBJECT* o = MEK_CreateMapObject(10, 480, 272, 45, rect);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->mode, kMekViewNorthUp);
  EXPECT_EQ(o->angle, 0);
  ExpectFramed(*o, rect);
  MEK_DestroyMapObject(o);
}

// Any heading a host gives, int's ends included, still frames the rectangle.
TEST_F(MapObjectFit, HeadingsAtTheEndsOfInt) {
  const int32_t rect[4] = {116300000, 39900000, 116310000, 39905000};
  for (int32_t heading : {-2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(heading);
    tagMEKMAPOBJECT* o = MEK_CreateMapObject(9, 480, 272, heading, rect);
    ASSERT_NE(o, nullptr);
    ExpectFramed(*o, rect);
    MEK_DestroyMapObject(o);
  }
}

TEST_F(MapObjectFit, RefusedArguments) {
  const int32_t rect[4] = {116380000, 39890000, 116420000, 39910000};
  EXPECT_EQ(MEK_CreateMapObject(9, 0, 272, 0, rect), nullptr);
  EXPECT_EQ(MEK_CreateMapObject(9, 480, -1, 0, rect), nullptr);
  EXPECT_EQ(MEK_CreateMapObject(9, 480, 272, 0, nullptr), nullptr);
  MEK_DestroyMapObject(nullptr);
}

}  // namespace map_object_fit_test
