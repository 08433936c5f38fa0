// The view's engine parameters and the zoom tables the screen size adapts.
#include "view_fixture.h"

namespace view {
namespace {

class ParamsTest : public ViewTest {
 protected:
  const LevelRow& Row(int level) { return State().rows[size_t(level)]; }
};

TEST_F(ParamsTest, ScreenSizesRescaleTheZoomTables) {
  ASSERT_EQ(VIEW_SetParam(0, 480 | 272 << 16), 1);
  EXPECT_EQ(Row(7).subSteps[0], 50);  // the second set's rows, even on a small screen
  EXPECT_EQ(State().tables.unitsY[7], 64);  // its live tables keep the first set
  EXPECT_EQ(Row(7).defaultPitch, 45);

  ASSERT_EQ(VIEW_SetParam(0, 800 | 480 << 16), 1);
  EXPECT_EQ(Row(7).subSteps[0], 50);
  EXPECT_EQ(Row(7).subSteps[1], 50);
  EXPECT_EQ(State().tables.unitsX[7], 50);
  EXPECT_EQ(Row(7).defaultPitch, 45);  // 50 less the span 5, landscape
  VIEW_UpdateMainMapObject();
  EXPECT_EQ(VIEW_GetMainMapObject()->unitsPerPixelY, 50);
  EXPECT_EQ(VIEW_GetMainMapObject()->screenRight, 800);

  ASSERT_EQ(VIEW_SetParam(0, 1280 | 720 << 16), 1);
  EXPECT_EQ(Row(7).subSteps[0], 40);
  EXPECT_EQ(Row(7).subSteps[2], 36);
  EXPECT_EQ(Row(7).subSteps[4], 32);
  EXPECT_EQ(Row(7).subSteps[6], 28);
  EXPECT_EQ(State().tables.unitsX[7], 25);
  EXPECT_EQ(Row(3).subSteps[0], 500);  // levels up to 6 halve
  EXPECT_EQ(Row(6).subSteps[0], 60);

  ASSERT_EQ(VIEW_SetParam(0, 1920 | 1080 << 16), 1);
  EXPECT_EQ(State().tables.unitsX[12], 1);  // 3 x 0.444
  EXPECT_EQ(State().tables.unitsX[0], 40000);
  EXPECT_EQ(Row(7).subSteps[0], 22);
  ASSERT_EQ(VIEW_SetParam(0, 3000 | 2000 << 16), 1);  // factor 0.267: 3 and 2 units would become 0
  EXPECT_EQ(State().tables.unitsX[12], 1);
  EXPECT_EQ(Row(12).subSteps[0], 1);
  VIEW_UpdateMainMapObject();
  EXPECT_GE(VIEW_GetMainMapObject()->unitsPerPixelY, 1);

  ASSERT_EQ(VIEW_SetParam(0, 480 | 800 << 16), 1);
  EXPECT_EQ(Row(9).defaultPitch, 55 - 10);  // portrait
  EXPECT_EQ(Row(9).pitchCap, 102);
  EXPECT_EQ(VIEW_SetParam(0, 0), 1);  // nothing to size: only a refresh
  EXPECT_EQ(VIEW_GetParam(0), 480 | 800 << 16);
}

TEST_F(ParamsTest, TheFreeCameraTakesItsOwnTables) {
  ASSERT_EQ(VIEW_SetParam(0, 800 | 480 << 16), 1);
  tagMEKMAPOBJECT& main = *VIEW_GetMainMapObject();
  ASSERT_EQ(VIEW_SetParam(85, 1), 1);
  EXPECT_EQ(main.freeCamera, 1);
  EXPECT_EQ(main.mode, kMekView3D);
  EXPECT_EQ(main.pitch, 90);
  EXPECT_EQ(VIEW_GetParam(3), 2);
  EXPECT_EQ(Row(0).subSteps[1], 80000);  // x and y pairs of the free camera's columns
  EXPECT_EQ(Row(12).subSteps[0], 2);
  EXPECT_EQ(Row(7).defaultPitch, 50);
  EXPECT_EQ(ProjectionOf(main).perspective, 1);
  EXPECT_EQ(VIEW_SetParam(64, 1), 1);  // no demo camera under the free one
  EXPECT_EQ(VIEW_GetParam(64), 0);
  ASSERT_EQ(VIEW_SetParam(0, 1024 | 600 << 16), 1);
  EXPECT_EQ(Row(7).subSteps[0], 25);  // halved beyond 800
  ASSERT_EQ(VIEW_SetParam(85, 0), 1);
  EXPECT_EQ(VIEW_GetParam(85), 0);
}

// Parameter 3 while the free camera is on: north up and heading up look
// straight down (heading up turned by the car's heading, never at levels
// 0-3), perspective keeps the camera's tilt and turn; the mode stays 2.
TEST_F(ParamsTest, TheModeWrittenUnderTheFreeCamera) {
  ASSERT_EQ(VIEW_SetParam(0, 800 | 480 << 16), 1);
  tagMEKMAPOBJECT& main = *VIEW_GetMainMapObject();
  const tagMEKLOCINFO car{main.centerX + 100, main.centerY, 120, {}, 0, 0, 0, 0};  // moved: the view follows
  VIEW_MAP_SetLocInfo(&car, &main);
  ASSERT_EQ(VIEW_SetParam(85, 1), 1);
  constexpr int32_t kKept = -1;  // the tilt or turn set before the write stays
  struct Case {
    int32_t level, mode, pitch, angle;
  };
  for (const Case& c : {Case{7, 0, 90, 0}, Case{7, 1, 90, 330}, Case{2, 1, 90, 0}, Case{7, 2, kKept, kKept},
                        Case{7, 3, kKept, kKept}, Case{9, 0, 90, 0}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " mode " << c.mode);
    ASSERT_EQ(VIEW_SetParam(8, c.level), 1);
    ASSERT_EQ(VIEW_SetParam(5, 60), 1);
    if (c.level > 3) {
      ASSERT_EQ(VIEW_SetParam(4, 45), 1);
    }
    const int32_t pitchBefore = main.pitch, angleBefore = main.angle;
    ASSERT_EQ(VIEW_SetParam(3, c.mode), 1);
    EXPECT_EQ(main.mode, kMekView3D);
    EXPECT_EQ(VIEW_GetParam(3), kMekView3D);
    EXPECT_EQ(main.pitch, c.pitch == kKept ? pitchBefore : c.pitch);
    EXPECT_EQ(main.angle, c.angle == kKept ? angleBefore : c.angle);
    EXPECT_EQ(main.freeCamera, 1);
  }
}

TEST_F(ParamsTest, SettingsAndTheirReadBacks) {
  tagMEKMAPOBJECT& main = *VIEW_GetMainMapObject();
  ASSERT_EQ(VIEW_SetParam(0, 480 | 272 << 16), 1);  // a screen for the camera
  ASSERT_EQ(VIEW_SetParam(8, 7), 1);
  EXPECT_EQ(VIEW_GetParam(9), 500);
  ASSERT_EQ(VIEW_SetParam(8, 12), 1);
  EXPECT_EQ(VIEW_GetParam(8), 12);
  EXPECT_EQ(VIEW_GetParam(9), 15);
  EXPECT_EQ(VIEW_SetParam(8, 13), 1);
  EXPECT_EQ(VIEW_GetParam(8), 12);

  ASSERT_EQ(VIEW_SetParam(8, 4), 1);
  ASSERT_EQ(VIEW_SetParam(4, -30), 1);
  EXPECT_EQ(VIEW_GetParam(4), 330);
  ASSERT_EQ(VIEW_SetParam(8, 3), 1);
  EXPECT_EQ(VIEW_GetParam(4), 0);
  ASSERT_EQ(VIEW_SetParam(4, -30), 1);
  EXPECT_EQ(VIEW_GetParam(4), 0);

  ASSERT_EQ(VIEW_SetParam(9, 1000), 1);  // 1000 units: level 3, sub-step 0
  EXPECT_EQ(main.level, 3);
  EXPECT_EQ(main.subStep, 0);
  ASSERT_EQ(VIEW_SetParam(9, 19), 1);
  EXPECT_EQ(main.level, 8);
  EXPECT_EQ(main.subStep, 3);
  ASSERT_EQ(VIEW_SetParam(9, 1), 1);  // below every entry: unchanged
  EXPECT_EQ(main.level, 8);

  for (auto [value, expected] : std::vector<std::pair<int, int>>{{10, 32}, {100, 32}, {16, 16}, {90, 90}}) {
    EXPECT_EQ(VIEW_SetParam(39, value), 1);
    EXPECT_EQ(VIEW_GetParam(39), expected) << value;
  }
  ASSERT_EQ(VIEW_SetParam(10, 200 | 150 << 16), 1);
  EXPECT_EQ(main.screenCenterX, 200);
  EXPECT_EQ(VIEW_GetParam(10), 200 | 150 << 16);

  ASSERT_EQ(VIEW_SetParam(5, 70), 1);
  EXPECT_EQ(main.pitch, 70);
  ASSERT_EQ(VIEW_SetParam(64, 1), 1);
  ASSERT_EQ(VIEW_SetParam(5, 3), 1);
  EXPECT_EQ(VIEW_GetParam(5), 3);  // the 3D step under the demo camera
  ASSERT_EQ(VIEW_SetParam(5, 12), 1);
  EXPECT_EQ(VIEW_GetParam(5), 3);
  ASSERT_EQ(VIEW_SetParam(3, 2), 1);
  EXPECT_EQ(VIEW_GetScaleLevel(&main), 9);  // demo camera in perspective
  EXPECT_EQ(ProjectionOf(main).perspective, 1);

  ASSERT_EQ(VIEW_SetParam(86, 0), 1);
  EXPECT_EQ(VIEW_GetParam(86), 0);
  ASSERT_EQ(VIEW_SetParam(86, 7), 1);
  EXPECT_EQ(VIEW_GetParam(86), 0);
  EXPECT_EQ(VIEW_SetParam(7, 1), 0);
  EXPECT_EQ(VIEW_GetParam(7), 255);
  EXPECT_EQ(VIEW_GetParam(61), 0);
}

// Parameters 6, 61 and 63 store nothing: a write refreshes the main view,
// and reads give the level switch (0) and the camera's horizon row.
TEST_F(ParamsTest, WritesThatOnlyRefreshTheMainView) {
  tagMEKMAPOBJECT& main = *VIEW_GetMainMapObject();
  ASSERT_EQ(VIEW_SetParam(0, 480 | 272 << 16), 1);
  ASSERT_EQ(VIEW_SetParam(3, 2), 1);  // tilted: the camera sets a horizon
  const int32_t horizon = main.horizonY;
  ASSERT_NE(horizon, 0);
  for (uint32_t id : {6u, 61u, 63u}) {
    const int32_t left = main.worldLeft;
    main.centerX += 100000;  // moved under the module's feet
    EXPECT_EQ(VIEW_SetParam(id, 77), 1) << id;
    EXPECT_EQ(main.worldLeft, left + 100000) << id;  // refreshed
  }
  EXPECT_EQ(VIEW_GetParam(61), 0);
  EXPECT_EQ(VIEW_GetParam(63), horizon);
}

}  // namespace
}  // namespace view
