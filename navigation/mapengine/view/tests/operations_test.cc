// What the middleware does to a view: zoom, rotate, move, animate, follow the
// car, and the car symbol and coordinate conversions.
#include <vector>

#include "view_fixture.h"

namespace view {
namespace {

class OperationsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    VIEW_SetParam(0, 480 | 272 << 16);
    VIEW_SetParam(10, 240 | 136 << 16);
    main_ = VIEW_GetMainMapObject();
  }
  tagMEKMAPOBJECT* main_ = nullptr;
};

// Over every level: the zoom takes the level's row, the angle holds from
// level 4, and moving to a screen point puts that point's world position in
// the middle.
TEST_F(OperationsTest, ZoomRotateAndMoveOverTheThirteenLevels) {
  ASSERT_EQ(VIEW_SetMapMode(main_, 1), 1);
  for (int level = 12; level >= 0; --level) {
    EXPECT_EQ(VIEW_ZoomMap(main_, level), level == 7 ? 1 : 1);
    EXPECT_EQ(main_->level, level);
    EXPECT_EQ(main_->unitsPerPixelY, State().rows[size_t(level)].subSteps[1]) << level;
    EXPECT_EQ(main_->flags & kZoomApplying, 0u);
    EXPECT_EQ(VIEW_SetMapAngle(main_, 30), 1);
    EXPECT_EQ(main_->angle, level <= 3 ? 0 : 30) << level;
    // The point 40 pixels right of the centre, in world units, becomes the centre.
    int32_t sx = 280, sy = 136, wx = 0, wy = 0;
    ASSERT_EQ(VIEW_ConvertCoord(0, &sx, &sy, &wx, &wy, main_), 1);
    VIEW_MoveMap(main_, 0, 280, 136);
    EXPECT_NEAR(main_->centerX, wx, 2 * main_->unitsPerPixelXTrue) << level;
    EXPECT_NEAR(main_->centerY, wy, 2 * main_->unitsPerPixelY) << level;
    EXPECT_TRUE(main_->flags & kMovedFromCar);
    int32_t px = 0, py = 0, cx = main_->centerX, cy = main_->centerY;
    VIEW_ConvertCoord(1, &px, &py, &cx, &cy, main_);
    EXPECT_NEAR(px, 240, 1) << level;
    EXPECT_NEAR(py, 136, 1) << level;
    // The world box covers the whole screen.
    for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {480, 0}, {0, 272}, {480, 272}}) {
      int32_t corner[2] = {x, y}, w[2];
      VIEW_ConvertCoord(0, &corner[0], &corner[1], &w[0], &w[1], main_);
      EXPECT_GE(w[0], main_->worldLeft) << level;
      EXPECT_LE(w[0], main_->worldRight) << level;
      EXPECT_GE(w[1], main_->worldBottom) << level;
      EXPECT_LE(w[1], main_->worldTop) << level;
    }
    VIEW_MoveMap(main_, 2, 0, 0);
    EXPECT_FALSE(main_->flags & kMovedFromCar);
  }
  EXPECT_EQ(VIEW_ZoomMap(main_, 0), 1);  // unchanged: nothing to do
  EXPECT_EQ(VIEW_ZoomMap(main_, 13), 0);
  EXPECT_EQ(VIEW_ZoomMap(main_, -1), 0);
  EXPECT_EQ(main_->level, 0);
}

TEST_F(OperationsTest, AnglesWrapOnceAndStayNorthUpAtLowLevels) {
  VIEW_ZoomMap(main_, 5);
  EXPECT_EQ(VIEW_SetMapAngle(main_, 370), 1);
  EXPECT_EQ(main_->angle, 10);
  EXPECT_EQ(VIEW_SetMapAngle(main_, -30), 1);
  EXPECT_EQ(main_->angle, 330);
  VIEW_ZoomMap(main_, 3);
  EXPECT_EQ(main_->angle, 0);
  EXPECT_EQ(VIEW_SetMapAngle(main_, 45), 1);
  EXPECT_EQ(main_->angle, 0);
  EXPECT_EQ(VIEW_SetMapMode(main_, 3), 0);
  EXPECT_EQ(VIEW_SetMapMovieAngle(main_, 2, 10, 0, 1.0), 0);
  VIEW_ZoomMap(main_, 6);
  EXPECT_EQ(VIEW_SetMapMovieAngle(main_, 0, 400, 0, 1.0), 1);
  EXPECT_EQ(main_->angle, 40);
  EXPECT_EQ(VIEW_SetMapMovieAngle(main_, 1, 70, 0, 0.5), 1);
  EXPECT_EQ(main_->mode, kMekView3D);
  EXPECT_EQ(main_->pitch, 70);
  EXPECT_EQ(main_->heightFactor, 0.5);
  EXPECT_EQ(ProjectionOf(*main_).perspective, 1);
}

// Zoom animations: in from 6 to 7 through 6's sub-steps onto 7's first; out
// from 7 to 6 through 6's sub-steps backwards. Frame 0 of a zoom out shows
// the level the animation starts from.
TEST_F(OperationsTest, ZoomAnimationFrames) {
  const std::vector<std::pair<int, int>> in = {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {7, 0}};
  for (int frame = 0; frame <= 4; ++frame) {
    ASSERT_EQ(VIEW_SetMapMovieScale(main_, 6, 7, frame), 1);
    EXPECT_EQ(std::make_pair(int(main_->level), int(main_->subStep)), in[size_t(frame)]) << frame;
    EXPECT_EQ(main_->unitsPerPixelY, State().rows[size_t(main_->level)].subSteps[size_t(2 * main_->subStep + 1)]);
  }
  const std::vector<std::pair<int, int>> out = {{7, 0}, {6, 3}, {6, 2}, {6, 1}, {6, 0}};
  for (int frame = 0; frame <= 4; ++frame) {
    ASSERT_EQ(VIEW_SetMapMovieScale(main_, 7, 6, frame), 1);
    EXPECT_EQ(std::make_pair(int(main_->level), int(main_->subStep)), out[size_t(frame)]) << frame;
  }
  EXPECT_EQ(VIEW_SetMapMovieScale(main_, 13, 6, 1), 0);
  EXPECT_EQ(VIEW_SetMapMovieScale(main_, 7, 13, 1), 0);
  EXPECT_EQ(VIEW_SetMapMovieScale(main_, 7, 6, 5), 0);  // no fifth frame
}

TEST_F(OperationsTest, MovesClampTheCentreAndTheCarIsFollowedUntilThen) {
  VIEW_MoveMap(main_, 1, 0, 0);
  EXPECT_EQ(main_->centerX, 73100124);
  EXPECT_EQ(main_->centerY, 3454400);
  EXPECT_TRUE(main_->flags & kMovedFromCar);
  VIEW_MoveMap(main_, 1, 200000000, 60000000);
  EXPECT_EQ(main_->centerX, 140914035);
  EXPECT_EQ(main_->centerY, 54132600);

  tagMEKLOCINFO car{};
  car.x = 116400000;
  car.y = 39900000;
  car.heading = 30;
  car.roadKey = 71;
  car.previousRoadKey = 70;
  VIEW_MAP_SetLocInfo(&car, main_);  // moved away: the view stays
  EXPECT_EQ(main_->centerX, 140914035);
  EXPECT_EQ(main_->carRoadId, 71) << "the object keeps the car's roads";
  EXPECT_EQ(main_->carPreviousRoadId, 70);
  VIEW_MoveMap(main_, 2, 0, 0);
  VIEW_MoveMap(main_, 7, 5, 5);  // no such move
  VIEW_MAP_SetLocInfo(&car, main_);
  EXPECT_EQ(main_->centerX, 116400000);
  car.roadKey = 72;
  VIEW_MAP_SetLocInfo(&car, main_);  // the car on another road where it stood
  EXPECT_EQ(main_->carRoadId, 72);
  EXPECT_EQ(main_->angle, 0);  // north up
  VIEW_SetMapMode(main_, 1);
  EXPECT_EQ(main_->angle, 60);  // heading up: 90 - 30
  car.heading = 120;
  VIEW_MAP_SetLocInfo(&car, main_);
  EXPECT_EQ(main_->angle, 330);  // 450 - 120
}

// A heading-up view follows the car's heading only from level 4 up, and a
// car that stands where the view already shows it, at its angle, leaves the
// view as it is.
TEST_F(OperationsTest, TheCarTurnsHeadingUpViewsFromLevelFourAndAStillCarRefreshesNothing) {
  ASSERT_EQ(VIEW_SetMapMode(main_, 1), 1);
  tagMEKLOCINFO car{};
  car.x = 116400000;
  car.y = 39900000;
  car.heading = 30;
  ASSERT_EQ(VIEW_ZoomMap(main_, 3), 1);
  VIEW_MAP_SetLocInfo(&car, main_);
  EXPECT_EQ(main_->angle, 0);
  ASSERT_EQ(VIEW_ZoomMap(main_, 4), 1);
  VIEW_MAP_SetLocInfo(&car, main_);
  EXPECT_EQ(main_->angle, 60);
  const int32_t left = main_->worldLeft;
  main_->worldLeft = 0;  // would be rewritten by a refresh
  VIEW_MAP_SetLocInfo(&car, main_);
  EXPECT_EQ(main_->worldLeft, 0);
  car.x += 1000;
  VIEW_MAP_SetLocInfo(&car, main_);
  EXPECT_NEAR(main_->worldLeft, left + 1000, 1);
}

TEST_F(OperationsTest, CarPictureBySector) {
  EXPECT_EQ(VIEW_GetCarId(0, main_), 0);
  EXPECT_EQ(VIEW_GetCarId(10, main_), 1);
  EXPECT_EQ(VIEW_GetCarId(355, main_), 0);
  EXPECT_EQ(VIEW_GetCarId(90, main_), 8);
  VIEW_SetMapMode(main_, 1);
  EXPECT_EQ(VIEW_GetCarId(200, main_), 8);  // following the car: it points up
  // Moved away from the car: the picture follows the map's turn. Turned by
  // 90 degrees, a car heading east points up and one heading north left.
  VIEW_MoveMap(main_, 1, main_->centerX, main_->centerY);
  VIEW_SetMapAngle(main_, 90);
  EXPECT_EQ(VIEW_GetCarId(0, main_), 8);
  EXPECT_EQ(VIEW_GetCarId(90, main_), 16);
  VIEW_SetMapAngle(main_, 300);
  EXPECT_EQ(VIEW_GetCarId(200, main_), 12);  // 90 - 300 - 200 wraps twice
  VIEW_SetMapAngle(main_, 0);
  EXPECT_EQ(VIEW_GetCarId(0, main_), 0);
  // Headings as far as 32 bits go: turns that stay out of 0-360 after the
  // two wraps have sector 0, as any such angle has.
  for (int32_t heading : {INT32_MIN, INT32_MIN + 1000, INT32_MAX - 1000, INT32_MAX}) {
    EXPECT_EQ(VIEW_GetCarId(heading, main_), 0) << heading;
  }
  EXPECT_EQ(VIEW_GetCarId(-720, main_), 0);  // d = 810, a = 450 - 810 = -360
  ASSERT_EQ(VIEW_SetParam(39, 16), 1);
  VIEW_MoveMap(main_, 2, 0, 0);
  EXPECT_EQ(VIEW_GetCarId(0, main_), 4);
}

TEST_F(OperationsTest, ConversionsOutsideTheViewAndMapInfo) {
  int32_t sx = 481, sy = 100, wx = 0, wy = 0;
  EXPECT_EQ(VIEW_ConvertCoord(0, &sx, &sy, &wx, &wy, main_), 1);
  EXPECT_EQ(wx, -1);
  EXPECT_EQ(wy, -1);
  wx = main_->worldRight + 100001;
  wy = main_->centerY;
  EXPECT_EQ(VIEW_ConvertCoord(1, &sx, &sy, &wx, &wy, main_), 0);
  EXPECT_EQ(sx, -1);
  EXPECT_EQ(sy, -1);
  wx = main_->worldRight + 50000;
  EXPECT_EQ(VIEW_ConvertCoord(1, &sx, &sy, &wx, &wy, main_), 0);  // near: projected, not in view
  EXPECT_GT(sx, 480);

  tagMEKMAPINFO info{};
  VIEW_SetMapAngle(main_, 20);
  VIEW_GetMapInfo(&info, main_);
  EXPECT_EQ(info.screenX, 240);
  EXPECT_EQ(info.screenY, 136);
  EXPECT_EQ(info.centerX, main_->centerX);
  EXPECT_EQ(info.angle, 20);
  VIEW_Set3DMapInfo(8, 77);
  EXPECT_EQ(main_->step3D, 8);
  EXPECT_EQ(main_->angle, 77);

  tagMEKMAPOBJECT other = *main_;
  VIEW_SetMapViewParam(&other, 0, 800 | 480 << 16);
  EXPECT_EQ(other.screenRight, 800);
  EXPECT_EQ(other.screenBottom, 480);
  EXPECT_EQ(main_->screenRight, 480);
  EXPECT_EQ(VIEW_GetParam(0), 480 | 272 << 16);  // the engine's screen stays
  // Another id changes nothing of the object but refreshes it.
  const tagMEKMAPOBJECT before = other;
  other.worldLeft = 0;
  VIEW_SetMapViewParam(&other, 5, 123 | 456 << 16);
  EXPECT_EQ(other.screenRight, before.screenRight);
  EXPECT_EQ(other.screenBottom, before.screenBottom);
  EXPECT_EQ(other.screenCenterX, before.screenCenterX);
  EXPECT_EQ(other.screenCenterY, before.screenCenterY);
  EXPECT_EQ(other.worldLeft, before.worldLeft);
}

}  // namespace
}  // namespace view
