// The GL frame's road and area painters through the real drawing engine on
// an 800 x 480 Mesa pbuffer, with the writer's theme (a class's colour
// carries the class in its red bits, its width is class + 3 x level): each
// frame is read back, saved under <build>/frames/draw3d/ and checked at
// sampled pixels against the theme's colours.
#include <string>
#include <vector>

#include "gl_painters_fixture.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_zoom.h"
#include "mapengine/mapengine.h"

namespace {

using namespace gltest;

TEST_F(MidGlPaintersTest, WithSettingFortyAtZeroOnlyClassesTenToFourteenAreDrawn) {
  if (!Start(4)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  std::vector<Road> roads = {MakeRoad(12, {100, 100, 700, 100}), MakeRoad(20, {100, 300, 700, 300}),
                             MakeRoad(14, {400, 40, 400, 440})};
  const std::vector<tagMEKLINEOBJECT> records = Records(roads);
  MidGL_DrawRoadsSimple(records.data(), int32_t(records.size()));
  Read("guidemid_gl_roads_simple");
  EXPECT_EQ(At(200, 100), Colour(12));
  EXPECT_EQ(At(200, 300), kWhite);
  EXPECT_EQ(At(400, 200), Colour(14));
  EXPECT_EQ(At(400, 100), Colour(12));  // class 12 drawn after class 14
}

// An elevated class-10 road across an ordinary class-20 one: below level 7
// both are ordinary and class 10 is filled last; from level 7 the elevated
// list goes first and class 20 lies over it.
class MidGlElevatedTest : public MidGlPaintersTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MidGlElevatedTest, ElevatedRoadsGoUnderTheOrdinaryOnesFromLevelSeven) {
  const int32_t level = GetParam();
  if (!Start(level)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  Set(40, 1);
  std::vector<Road> roads = {MakeRoad(10, {100, 240, 700, 240}, 0x01), MakeRoad(20, {400, 40, 400, 440})};
  const std::vector<tagMEKLINEOBJECT> records = Records(roads);
  MidGL_DrawRoads(nullptr, records.data(), int32_t(records.size()));
  Read("guidemid_gl_roads_level_" + std::to_string(level));
  EXPECT_EQ(At(200, 240), Colour(10));
  EXPECT_EQ(At(400, 100), Colour(20));
  EXPECT_EQ(At(400, 240), Colour(level >= 7 ? 20 : 10));
}
INSTANTIATE_TEST_SUITE_P(Levels, MidGlElevatedTest, ::testing::Values(6, 7));

TEST_F(MidGlPaintersTest, AtLevelOneClassThirtyNineIsAFrameAndClassFortyTakesItsStyle) {
  if (!Start(1)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  Set(40, 1);
  // Class 39 spans (200, 150)-(600, 350); class 40 runs along the bottom.
  std::vector<Road> roads = {MakeRoad(39, {200, 150, 600, 150, 600, 350}), MakeRoad(39, {300, 250, 500, 250}),
                             MakeRoad(40, {100, 430, 700, 430})};
  const std::vector<tagMEKLINEOBJECT> records = Records(roads);
  MidGL_DrawRoads(nullptr, records.data(), int32_t(records.size()));
  Read("guidemid_gl_roads_frame");
  const uint16_t frame = Colour(39);
  EXPECT_TRUE(Near(200, 250, frame));  // left stroke
  EXPECT_TRUE(Near(599, 250, frame));  // right stroke
  EXPECT_TRUE(Near(400, 352, frame));  // bottom stroke, two pixels below the box
  EXPECT_TRUE(Near(400, 153, frame));  // top stroke
  EXPECT_EQ(At(400, 250), kWhite);     // no road lines
  EXPECT_EQ(At(400, 200), kWhite);
  EXPECT_EQ(At(400, 430), frame);  // class 40 in class 39's colour
}

TEST_F(MidGlPaintersTest, AreasAreFilledByRunInTheirClassColours) {
  if (!Start(5)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  Set(1, 0);
  std::vector<Area> areas = {MakeArea(3, 50, 50, 250, 250), MakeArea(3, 260, 50, 400, 250),
                             MakeArea(0x81, 450, 50, 750, 250), MakeArea(4, 50, 300, 250, 450),
                             MakeArea(9, 300, 300, 500, 450)};
  const std::vector<tagMEKAREAOBJECT> records = Records(areas);
  MidGL_DrawAreas2D(records.data(), int32_t(records.size()));
  Read("guidemid_gl_areas");
  EXPECT_EQ(At(150, 150), Colour(3));
  EXPECT_EQ(At(330, 150), Colour(3));
  EXPECT_EQ(At(600, 150), Colour(1));  // top-bit class 1: the colour of class 1
  EXPECT_EQ(At(150, 380), Colour(1));  // class 4 in class 1's colour
  EXPECT_EQ(At(400, 380), kWhite);     // class 9 is not an area class here
}

TEST_F(MidGlPaintersTest, WithSettingOneSetNoAreaIsDrawn) {
  if (!Start(5)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  Set(1, 1);
  Area area = MakeArea(3, 50, 50, 250, 250);
  area.record.points = area.points.data();
  area.record.triangles = area.triangles.data();
  MidGL_DrawAreas2D(&area.record, 1);
  Read("guidemid_gl_areas_off");
  EXPECT_EQ(At(150, 150), kWhite);
}

// The world layers draw only outside map mode 2 while the engine's world
// layer parameter is on.
class MidGlWorldTest : public MidGlPaintersTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  bool StartWorld(int32_t mapMode) {
    if (!Start(5)) return false;
    MidView_Current()->mapMode = mapMode;
    EXPECT_EQ(MEK_SetParam(0x43, 1), 1);
    EXPECT_GT(MEK_GetParam(0x43), 0);
    return true;
  }
};

TEST_P(MidGlWorldTest, WorldAreaRunsOfClassesOneHundredOneToThreeSkipOtherClasses) {
  const int32_t mapMode = GetParam();
  if (!StartWorld(mapMode)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  std::vector<Area> areas = {MakeArea(101, 50, 50, 250, 250), MakeArea(60, 300, 50, 500, 250),
                             MakeArea(101, 550, 50, 750, 250), MakeArea(103, 50, 300, 250, 450)};
  const std::vector<tagMEKAREAOBJECT> records = Records(areas);
  MidGL_DrawWorldAreas2D(records.data(), int32_t(records.size()));
  Read("guidemid_gl_world_areas_mode_" + std::to_string(mapMode));
  const bool drawn = mapMode != 2;
  EXPECT_EQ(At(150, 150), drawn ? Colour(252) : kWhite);
  EXPECT_EQ(At(650, 150), drawn ? Colour(252) : kWhite);
  EXPECT_EQ(At(150, 380), drawn ? Colour(254) : kWhite);
  EXPECT_NE(At(400, 150), Colour(60 + 151));  // class 60 makes no run of its own
  EXPECT_EQ(At(400, 380), kWhite);
}

TEST_P(MidGlWorldTest, WorldRoadsTakeTheirWorldClassStyles) {
  const int32_t mapMode = GetParam();
  if (!StartWorld(mapMode)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  Set(40, 1);
  std::vector<Road> roads = {MakeRoad(20, {100, 240, 700, 240})};
  const std::vector<tagMEKLINEOBJECT> records = Records(roads);
  MidGL_DrawWorldLines2D(nullptr, records.data(), int32_t(records.size()));
  Read("guidemid_gl_world_lines_mode_" + std::to_string(mapMode));
  EXPECT_EQ(At(400, 240), mapMode != 2 ? Colour(20 + 251) : kWhite);
}
INSTANTIATE_TEST_SUITE_P(MapModes, MidGlWorldTest, ::testing::Values(0, 2));

// The road under the car (flag 0x02) with parameter 0x416 on: an ordinary
// road while the main map follows the car, the under-car class 82 once the
// host moved the map away, ordinary again back at the car.
TEST_F(MidGlPaintersTest, TheRoadUnderTheCarIsMarkedWhileTheHostHasTheMapMovedAway) {
  if (!Start(5)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  Set(40, 1);
  int32_t on = 1;
  ASSERT_EQ(QZMID_SetParam(0x416, &on), kMidParamDone);
  std::vector<Road> roads = {MakeRoad(12, {100, 300, 700, 300}, 0x02)};
  const std::vector<tagMEKLINEOBJECT> records = Records(roads);
  const auto draw = [&](const std::string& name) {
    QRE_BeginGLESRend(nullptr);
    MidGL_DrawRoads(nullptr, records.data(), int32_t(records.size()));
    Read("guidemid_gl_under_car_" + name);
    return At(400, 300);
  };
  EXPECT_EQ(draw("following"), Colour(12));
  ASSERT_EQ(QZMID_MoveMapByGeoCoord(116400000, 39950000), 0);
  EXPECT_EQ(draw("moved_away"), Colour(82));
  ASSERT_EQ(QZMID_GoToCCP(), 0);
  EXPECT_EQ(draw("back_on_car"), Colour(12));
}

TEST_F(MidGlPaintersTest, FlagFourHighlightsAreDrawnInTheValueFFAndFlagTwoOnlyWhenBrowsed) {
  if (!Start(5)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  Set(21, 1);
  Set(19, 1);
  int32_t on = 1;
  ASSERT_EQ(QZMID_SetParam(0x416, &on), kMidParamDone);
  std::vector<Road> roads = {MakeRoad(12, {100, 100, 700, 100}, 0x04), MakeRoad(12, {100, 300, 700, 300}, 0x02)};
  const std::vector<tagMEKLINEOBJECT> records = Records(roads);
  MidGL_DrawRoadHighlights(nullptr, &frame_, records.data(), int32_t(records.size()));
  Read("guidemid_gl_road_highlights");
  EXPECT_EQ(At(400, 100), 0x00FF);
  EXPECT_EQ(At(400, 300), kWhite);  // the main view is not browsed

  // Browsed (the main view's slot off the car), in the main frame class
  // and with parameter 0x416 at 1, flag 2 is drawn in (82, 0).
  struct Case {
    int32_t slot, frameClass, param416;
    bool drawn;
  };
  MidViewState* view = MidView_Current();
  for (const Case c : {Case{kMidViewBrowsed, 0, 1, true}, Case{kMidViewBrowsed, 3, 1, false}, Case{kMidViewBrowsed, 0, 0, false},
                       Case{kMidViewFollowsCar, 0, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", frame class " << c.frameClass << ", 0x416 "
                                    << c.param416);
    MidView_SetObjectSlot(nullptr, c.slot);
    view->frameClass = c.frameClass;
    ASSERT_EQ(QZMID_SetParam(0x416, &c.param416), kMidParamDone);
    QRE_BeginGLESRend(nullptr);
    MidGL_DrawRoadHighlights(nullptr, &frame_, records.data(), int32_t(records.size()));
    Read("guidemid_gl_road_highlights_browsed");
    EXPECT_EQ(At(400, 300), c.drawn ? Colour(82) : kWhite);
    EXPECT_EQ(At(400, 100), 0x00FF);
  }
  MidView_SetObjectSlot(nullptr, kMidViewFollowsCar);
  view->frameClass = 0;

  Set(21, 0);
  QRE_BeginGLESRend(nullptr);
  MidGL_DrawRoadHighlights(nullptr, &frame_, records.data(), int32_t(records.size()));
  Read("guidemid_gl_road_highlights_off");
  EXPECT_EQ(At(400, 100), kWhite);
}

}  // namespace
