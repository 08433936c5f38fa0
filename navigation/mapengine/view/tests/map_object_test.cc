// Map objects: the start state, the build's level choice, the recompute's
// pitch limits and kept scales.
#include <vector>

#include "view_fixture.h"

namespace view {
namespace {

class MapObjectTest : public ViewTest {};

TEST_F(MapObjectTest, StartUpShowsLevelSevenAtItsFirstSubStep) {
  const tagMEKMAPOBJECT& main = *VIEW_GetMainMapObject();
  EXPECT_EQ(main.level, 7);
  EXPECT_EQ(main.subStep, 0);
  EXPECT_EQ(main.unitsPerPixelY, 120);
  EXPECT_EQ(main.unitsPerPixelX, 120);
  EXPECT_EQ(main.centerX, 116319100);
  EXPECT_EQ(main.centerY, 39952600);
  EXPECT_EQ(main.angle, 0);
  EXPECT_EQ(main.pitch, 50);
  EXPECT_EQ(main.step3D, 5);
  EXPECT_EQ(main.heightFactor, 1.0);
  EXPECT_EQ(VIEW_GetParam(0), 480 | 272 << 16);
  EXPECT_EQ(VIEW_GetParam(39), 32);
  EXPECT_EQ(VIEW_GetScaleLevel(&main), 7);
  EXPECT_EQ(main.screenRight, 0);  // no screen until the middleware sets one
  // A restart keeps the screen centre set before it in the main view, and
  // takes half the screen held before as the setting.
  ASSERT_EQ(VIEW_SetParam(0, 800 | 600 << 16), 1);
  ASSERT_EQ(VIEW_SetParam(10, 200 | 100 << 16), 1);
  ASSERT_EQ(VIEW_Init(), 1);
  EXPECT_EQ(main.screenCenterX, 200);
  EXPECT_EQ(main.screenCenterY, 100);
  EXPECT_EQ(VIEW_GetParam(10), 400 | 300 << 16);
  EXPECT_EQ(VIEW_GetParam(0), 480 | 272 << 16);
}

TEST_F(MapObjectTest, TheBuildChoosesTheLevelNearestItsScale) {
  struct Case {
    int32_t units, width, height, level;
  };
  const std::vector<Case> cases = {
      {200000, 480, 272, 0},  {124062, 480, 272, 0}, {9001, 480, 272, 1},  // (45000 - 9001) / 6000 under 6
      {9000, 480, 272, 2},    {9000, 800, 480, 1},                         // large: both units above 5600
      {6000, 480, 272, 2},    {3000, 480, 272, 3},   {1500, 480, 272, 3},  {1000, 480, 272, 4},
      {64, 480, 272, 7},      {100, 480, 272, 7},    {110, 480, 272, 6},   {3, 480, 272, 12},
      {1, 480, 272, 12},
  };
  // Away from Beijing's data cell corners, so that a level-2 view needs
  // no more than 3 x 3 cells of the data grid.
  const int32_t x = 115650000, y = 40500000;
  for (const Case& c : cases) {
    const tagMEKMAPOBJECT o = Built(x, y, c.units, 0, 0, c.width, c.height);
    EXPECT_EQ(o.level, c.level) << c.units << " on " << c.width << "x" << c.height;
    EXPECT_EQ(o.unitsPerPixelY, c.units);
  }
  // Large screens: y units 1000 over level 2's take level 1 beyond the
  // threshold, 900 on portrait screens, 1600 on landscape ones.
  tagMEKMAPOBJECT o{};
  VIEW_BuildMapObject(x, y, 0, 0, 480, 800, 5000, 7000, -1, -1, 0, 0, 0, &o);
  EXPECT_EQ(o.level, 1);
  VIEW_BuildMapObject(x, y, 0, 0, 800, 480, 5000, 7000, -1, -1, 0, 0, 0, &o);
  EXPECT_EQ(o.level, 2);
}

TEST_F(MapObjectTest, BuildPlacesTheScreenCentreAndKeepsLowLevelsNorthUp) {
  tagMEKMAPOBJECT o{};
  VIEW_BuildMapObject(116319100, 39952600, 0, 0, 480, 272, 64, 64, -1, 100, 1, 0, 30.0, &o);
  EXPECT_EQ(o.screenCenterX, 240);
  EXPECT_EQ(o.screenCenterY, 136);
  EXPECT_EQ(o.angle, 60);  // heading 30: the map turns by 90 - 30
  VIEW_BuildMapObject(116319100, 39952600, 0, 0, 480, 272, 64, 64, 100, 50, 1, 0, 100.0, &o);
  EXPECT_EQ(o.screenCenterX, 100);
  EXPECT_EQ(o.angle, 350);
  VIEW_BuildMapObject(116319100, 39952600, 0, 0, 480, 272, 64, 64, 100, 50, 2, 3, 100.0, &o);
  EXPECT_EQ(o.screenCenterX, 240);
  EXPECT_EQ(o.screenCenterY, 272 * 2 / 3);
  EXPECT_EQ(ProjectionOf(o).perspective, 1);
  EXPECT_EQ(o.pitch, 78);  // the level's fourth 3D pitch step
  VIEW_BuildMapObject(116319100, 39952600, 0, 0, 480, 272, 1400, 1400, -1, -1, 1, 0, 30.0, &o);
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.angle, 0);
}

// In perspective mode the pitch stays between the level's default less its
// span and its cap; flat pitches shrink the units per pixel.
TEST_F(MapObjectTest, PerspectivePitchLimitsAndScales) {
  struct Case {
    int32_t pitch, storedPitch, units;
  };
  // Level 7, sub-step 0 (120 units), landscape 480 x 272: minimum 45, cap 110.
  const std::vector<Case> cases = {
      {90, 90, 213},  // used as 89: x 1.78
      {60, 60, 144},  // x 60 / 50
      {50, 50, 120},
      {46, 46, 120},
      {20, 45, 120},  // raised to the minimum
      {200, 110, 264},
  };
  for (const Case& c : cases) {
    tagMEKMAPOBJECT o = *VIEW_GetMainMapObject();
    o.screenRight = 480;
    o.screenBottom = 272;
    o.screenCenterX = 240;
    o.screenCenterY = 181;
    o.mode = kMekView3D;
    VIEW_RecomputeMapObject(&o, 7, 0, c.pitch, 0, 0);
    EXPECT_EQ(o.pitch, c.storedPitch) << c.pitch;
    EXPECT_EQ(o.unitsPerPixelY, c.units) << c.pitch;
    EXPECT_EQ(ProjectionOf(o).perspective, 1);
  }
  // The free camera lowers its minimum by the span only when asked to.
  tagMEKMAPOBJECT o = *VIEW_GetMainMapObject();
  o.freeCamera = 1;
  VIEW_RecomputeMapObject(&o, 7, 0, 20, 0, 0);
  EXPECT_EQ(o.pitch, 50);
  VIEW_RecomputeMapObject(&o, 7, 0, 20, 0, 1);
  EXPECT_EQ(o.pitch, 45);
  // On a portrait screen pitches under 51 halve the scale, 15 and under take one more off.
  ASSERT_EQ(VIEW_SetParam(0, 272 | 480 << 16), 1);
  o = *VIEW_GetMainMapObject();
  o.mode = kMekView3D;
  VIEW_RecomputeMapObject(&o, 12, 0, 10, 0, 0);
  EXPECT_EQ(o.pitch, 15);  // portrait default 25 less the span twice: the row's and the recompute's
  EXPECT_EQ(o.unitsPerPixelY, 1);  // 2 halved, then not below 1
}

TEST_F(MapObjectTest, AMovedObjectOfKindOneKeepsItsScaleExceptWhileZooming) {
  tagMEKMAPOBJECT o = Built(116319100, 39952600, 100, 0, 0);
  o.kind = 1;
  VIEW_MoveMap(&o, 1, 116320000, 39950000);
  EXPECT_EQ(o.unitsPerPixelY, 100);  // kept: not a level row's
  VIEW_UpdateMainMapObject();
  VIEW_RecomputeMapObject(&o, o.level, 0, o.pitch, o.angle, 0);
  EXPECT_EQ(o.unitsPerPixelY, 100);
  EXPECT_EQ(VIEW_ZoomMap(&o, 8), 1);
  EXPECT_EQ(o.unitsPerPixelY, 52);  // the zoom takes level 8's row
  o.kind = 2;
  VIEW_MoveMap(&o, 1, 116320000, 39950000);
  o.unitsPerPixelY = 100;
  VIEW_RecomputeMapObject(&o, o.level, 0, o.pitch, o.angle, 0);
  EXPECT_EQ(o.unitsPerPixelY, 52);
}

TEST_F(MapObjectTest, ViewsNeedingTooManyDataCellsDropALevel) {
  // Level 5 over a 1600 x 1200 screen spans more than twelve 15' x 10' cells.
  tagMEKMAPOBJECT o = Built(116319100, 39952600, 300, 0, 0, 1600, 1200);
  EXPECT_EQ(o.level, 4);
  o = Built(116319100, 39952600, 300, 0, 0);
  EXPECT_EQ(o.level, 5);
  // Level 2 dropped to 1, north up: the view is then drawn unrotated.
  o = Built(116319100, 39952600, 5000, 0, 0, 480, 360);
  ASSERT_EQ(o.level, 2);
  EXPECT_EQ(ProjectionOf(o).noRotation, 0);
  o = Built(116319100, 39952600, 5000, 0, 0, 1600, 1200);
  EXPECT_EQ(o.level, 1);
  EXPECT_EQ(ProjectionOf(o).noRotation, 1);
}

}  // namespace
}  // namespace view
