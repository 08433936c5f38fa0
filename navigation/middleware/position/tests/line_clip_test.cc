// A polyline clipped and projected by the main map of the engine started over
// the writer's city, checked point by point against the engine's own
// conversion of each point; coordinates converted on a view, a point beyond
// the perspective's horizon refused.
#include "guide_city.h"
#include "guidemid/midutil.h"
#include "guidemid/midview_modes.h"
#include "mapengine/mapengine.h"

// The engine's horizon row (parameter 63), scripted while not negative: the
// engine's own perspective refuses every point above its horizon itself.
namespace {
intptr_t g_horizon = -1;
}  // namespace
extern "C" intptr_t __real_MEK_GetParam(uint32_t id);
extern "C" intptr_t __wrap_MEK_GetParam(uint32_t id) {
  return id == 63 && g_horizon >= 0 ? g_horizon : __real_MEK_GetParam(id);
}

namespace {

class LineClipTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    // The main map, 800 x 480 pixels, at 116.31 E, 39.96 N.
    MEK_SetParam(0, 800 | 480 << 16);
    MEK_SetParam(10, 400 | 240 << 16);
    ASSERT_EQ(MEK_ZoomMap(nullptr, 9), 1);
    MEK_MoveMap(MEK_GetMainMapObject(), 1, Deg(116.31), Deg(39.96));
  }
};

TEST_F(LineClipTest, APolylineOnTheMapComesBackInScreenPoints) {
  const int32_t line[] = {Deg(116.309), Deg(39.959), Deg(116.31), Deg(39.96), Deg(116.311), Deg(39.9595)};
  int32_t* screen = nullptr;
  int32_t* parts = nullptr;
  int count = -1;
  ASSERT_EQ(QZMID_LineClipConvert(line, 3, &screen, &parts, &count), 0);
  ASSERT_EQ(count, 1) << "one part, wholly on the map";
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts[0], 3);
  ASSERT_NE(screen, nullptr);
  for (int i = 0; i < 3; ++i) {
    int32_t x = line[2 * i], y = line[2 * i + 1], sx = 0, sy = 0;
    ASSERT_EQ(MEK_ConvertCoord(1, &sx, &sy, &x, &y, MEK_GetMainMapObject()), 1);
    EXPECT_NEAR(screen[2 * i], sx, 1) << i;
    EXPECT_NEAR(screen[2 * i + 1], sy, 1) << i;
  }
}

TEST_F(LineClipTest, ALineLeavingTheMapIsCutAtItsEdge) {
  for (const double north : {+1.0, -1.0}) {
    SCOPED_TRACE(north);
    const int32_t line[] = {Deg(116.31), Deg(39.96), Deg(116.31), Deg(39.96 + north)};
    int32_t* screen = nullptr;
    int32_t* parts = nullptr;
    int count = -1;
    ASSERT_EQ(QZMID_LineClipConvert(line, 2, &screen, &parts, &count), 0);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(parts[0], 2);
    int32_t x = line[0], y = line[1], sx = 0, sy = 0;
    ASSERT_EQ(MEK_ConvertCoord(1, &sx, &sy, &x, &y, MEK_GetMainMapObject()), 1);
    EXPECT_NEAR(screen[0], sx, 1);
    EXPECT_NEAR(screen[1], sy, 1);
    EXPECT_TRUE(screen[3] <= 1 || screen[3] >= 479) << "cut at the top or bottom edge: " << screen[3];
  }
}

// A view handle as the host holds it converts on that view; a handle that
// names no view converts nothing.
TEST_F(LineClipTest, CoordinatesConvertOnTheViewAHandleNames) {
  int32_t wx = Deg(116.3105), wy = Deg(39.9597), sx = 0, sy = 0;
  ASSERT_EQ(MEK_ConvertCoord(1, &sx, &sy, &wx, &wy, MEK_GetMainMapObject()), 1);
  int mainHandle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &mainHandle), 0);
  ASSERT_NE(mainHandle, 0);
  for (int view : {0, mainHandle}) {
    tagQCOORD screen{-5, -5};
    tagQCOORD world{wx, wy};
    ASSERT_EQ(QZMID_CoordConvert(1, &screen, &world, view), 0) << view;
    EXPECT_EQ(screen.x, sx) << view;
    EXPECT_EQ(screen.y, sy) << view;
    tagQCOORD back{};
    ASSERT_EQ(QZMID_CoordConvert(0, &screen, &back, view), 0) << view;
    EXPECT_NEAR(back.x, wx, 20) << view;
    EXPECT_NEAR(back.y, wy, 20) << view;
  }
  tagQCOORD screen{}, world{wx, wy};
  EXPECT_EQ(QZMID_CoordConvert(1, &screen, &world, mainHandle + 1), -1) << "no view of that handle";
  EXPECT_EQ(QZMID_CoordConvert(1, nullptr, &world, 0), 1);
  EXPECT_EQ(QZMID_CoordConvert(1, &screen, nullptr, 0), 1);
}

// In the perspective view (registry id 0x400 = 2) a point of the main map
// that the engine places above a quarter of its horizon row lies beyond the
// horizon: its screen point becomes (-1, -1) and the conversion is refused.
// The flat view and a conversion to the map keep it.
TEST_F(LineClipTest, PointsBeyondTheHorizonAreRefusedInPerspective) {
  MEK_SetParam(5, 30);  // the perspective's pitch
  g_horizon = 200;      // points above row 50 lie beyond it
  struct Case {
    int32_t mode, direction;
    double east, north;  // degrees from the centre (up the screen: east in perspective, north flat)
    int result;
  };
  // Rows 249, 106 and 36 in perspective; row 32 flat.
  const Case cases[] = {{2, 1, 0.0, 0.0, 0},    {2, 1, 0.01, 0.0, 0}, {2, 1, 0.02, 0.0, -1},
                        {0, 1, 0.0, 0.0025, 0}, {0, 1, 0.0, 0.0, 0},  {2, 0, 0.0, 0.0, 0}};
  bool beyond = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.east << " east, " << c.north << " north");
    MEK_SetParam(3, c.mode);
    ASSERT_EQ(MEK_GetParam(3), c.mode);
    int32_t wx = Deg(116.31 + c.east), wy = Deg(39.96 + c.north), sx = 0, sy = 0;
    ASSERT_EQ(MEK_ConvertCoord(1, &sx, &sy, &wx, &wy, MEK_GetMainMapObject()), 1);
    tagQCOORD screen{sx, sy}, world{wx, wy};
    if (c.direction == 1) screen = tagQCOORD{};
    EXPECT_EQ(QZMID_CoordConvert(c.direction, &screen, &world, 0), c.result);
    if (c.result == 0) {
      EXPECT_EQ(screen.y, sy);
      continue;
    }
    beyond = true;
    EXPECT_LT(sy, 50);
    EXPECT_EQ(screen.x, -1);
    EXPECT_EQ(screen.y, -1);
  }
  g_horizon = -1;
  EXPECT_TRUE(beyond);
}

TEST_F(LineClipTest, FarOffOrRefused) {
  const int32_t far[] = {Deg(120.0), Deg(30.0), Deg(120.1), Deg(30.1)};
  int32_t* screen = nullptr;
  int32_t* parts = nullptr;
  int count = -1;
  ASSERT_EQ(QZMID_LineClipConvert(far, 2, &screen, &parts, &count), 0);
  EXPECT_EQ(count, 0) << "its box misses the map";
  EXPECT_EQ(QZMID_LineClipConvert(far, 1, &screen, &parts, &count), 1);
  EXPECT_EQ(QZMID_LineClipConvert(nullptr, 2, &screen, &parts, &count), 1);
  EXPECT_EQ(QZMID_LineClipConvert(far, 2, nullptr, &parts, &count), 1);
  EXPECT_EQ(QZMID_LineClipConvert(far, 2, &screen, nullptr, &count), 1);
  EXPECT_EQ(QZMID_LineClipConvert(far, 2, &screen, &parts, nullptr), 1);
}

}  // namespace
