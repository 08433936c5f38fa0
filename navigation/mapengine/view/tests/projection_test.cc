// World to screen and back, flat and through the camera, against the
// double-precision reference of the fixture.
#include <cmath>
#include <string>
#include <vector>

#include "navi/view_record.h"
#include "view_fixture.h"

namespace view {
namespace {

constexpr int32_t kBeijingX = 116319100, kBeijingY = 39952600;

struct ViewCase {
  std::string name;
  tagMEKMAPOBJECT object;
};

// North-up, heading-up (turned) and perspective views at several levels.
std::vector<ViewCase> ViewTable() {
  std::vector<ViewCase> table;
  for (int32_t units : {30000, 2000, 300, 64, 8}) {
    table.push_back({"north up " + std::to_string(units), ViewTest::Built(kBeijingX, kBeijingY, units, 0, 0)});
  }
  for (double heading : {0.0, 30.0, 135.0, 271.0}) {
    table.push_back({"heading up " + std::to_string(int(heading)), ViewTest::Built(kBeijingX, kBeijingY, 64, 1, heading)});
  }
  table.push_back({"south, portrait", ViewTest::Built(113264000, 23129000, 150, 1, 200, 272, 480)});
  for (int32_t pitch : {90, 70, 50}) {
    for (int32_t angle : {0, 40}) {
      tagMEKMAPOBJECT o = ViewTest::Built(kBeijingX, kBeijingY, 64, 1, 90 - angle);
      o.mode = kMekView3D;
      o.pitch = pitch;
      o.screenCenterY = 272 * 2 / 3;
      VIEW_RecomputeMapObject(&o, o.level, 0, pitch, o.angle, 0);
      table.push_back({"perspective " + std::to_string(pitch) + " turned " + std::to_string(angle), o});
    }
  }
  // The centre in the middle row: the camera takes it 2% of the height higher.
  tagMEKMAPOBJECT middle = ViewTest::Built(kBeijingX, kBeijingY, 64, 1, 90);
  middle.mode = kMekView3D;
  VIEW_RecomputeMapObject(&middle, middle.level, 0, 60, middle.angle, 0);
  table.push_back({"perspective 60 centred", middle});
  return table;
}

// World points over the whole screen of the view (and beyond), from a grid of
// screen positions turned back through the reference.
std::vector<std::pair<int32_t, int32_t>> WorldGrid(const tagMEKMAPOBJECT& o) {
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int i = -6; i <= 6; ++i) {
    for (int j = -6; j <= 6; ++j) {
      const double span = o.unitsPerPixelY * 40.0;
      points.push_back({o.centerX + int32_t(i * span / std::cos(o.centerY * kPi / 180e6)), o.centerY + int32_t(j * span * 0.6)});
    }
  }
  return points;
}

class ProjectionTest : public ViewTest {};

TEST_F(ProjectionTest, PointsLandWithinAPixelOfTheReference) {
  const Reference reference;
  Reference exact;
  exact.exactTrig = true;
  for (const ViewCase& c : ViewTable()) {
    const tagMEKMAPOBJECT& o = c.object;
    int checked = 0;
    for (auto [x, y] : WorldGrid(o)) {
      int32_t point[2];
      const int inView = VIEW_WorldToScreen(x, y, point, &o, 0);
      const ScreenPoint r = reference.Project(o, x, y);
      const bool onScreen = r.x >= 0 && r.x <= o.screenRight && r.y >= 0 && r.y <= o.screenBottom;
      if (!onScreen) continue;
      ++checked;
      // Within a pixel (the view truncates; a thousandth of slack for the
      // camera's table trigonometry).
      EXPECT_NEAR(point[0], r.x, 1.001) << c.name << " at " << x << "," << y;
      EXPECT_NEAR(point[1], r.y, 1.001) << c.name << " at " << x << "," << y;
      EXPECT_EQ(inView, 1) << c.name;
      if (ProjectionOf(o).perspective == 1) continue;
      // Against exact trigonometry the 8-bit coefficients cost up to a
      // 256th of the distance from the centre.
      const ScreenPoint e = exact.Project(o, x, y);
      const double slack = 1.0 + std::hypot(e.x - o.screenCenterX, e.y - o.screenCenterY) / 256;
      EXPECT_NEAR(point[0], e.x, slack) << c.name;
      EXPECT_NEAR(point[1], e.y, slack) << c.name;
      // The float variant keeps the fraction of the pixel: off by no more
      // than the turned point's whole unit.
      float fx, fy;
      VIEW_WorldToScreenF(x, y, &fx, &fy, &o);
      EXPECT_NEAR(fx, r.x, 1.01 / o.unitsPerPixelX) << c.name;
      EXPECT_NEAR(fy, r.y, 1.01 / o.unitsPerPixelY) << c.name;
    }
    EXPECT_GT(checked, 20) << c.name;
  }
}

// A ground point behind the eye of a perspective view has no place on the
// screen: the float variant answers 0 with -1, -1.
TEST_F(ProjectionTest, FloatPointsBehindTheEye) {
  const tagMEKMAPOBJECT o = Built(116400000, 39900000, 20, kMekView3D, 0);
  ASSERT_EQ(ProjectionOf(o).perspective, 1);
  float fx = 0, fy = 0;
  ASSERT_EQ(VIEW_WorldToScreenF(o.centerX, o.centerY, &fx, &fy, &o), 1);
  // Heading 0 in a perspective view looks east: west of the centre is behind.
  for (int32_t back : {1000000, 20000000}) {
    fx = fy = 0;
    EXPECT_EQ(VIEW_WorldToScreenF(o.centerX - back, o.centerY, &fx, &fy, &o), 0) << back;
    EXPECT_EQ(fx, -1.0f) << back;
    EXPECT_EQ(fy, -1.0f) << back;
  }
}

TEST_F(ProjectionTest, ScreenPointsTurnBackIntoTheirWorldPoints) {
  for (const ViewCase& c : ViewTable()) {
    tagMEKMAPOBJECT o = c.object;
    const bool perspective = ProjectionOf(o).perspective == 1;
    for (auto [x, y] : WorldGrid(o)) {
      int32_t sx = 0, sy = 0, wx = x, wy = y;
      if (VIEW_ConvertCoord(1, &sx, &sy, &wx, &wy, &o) != 1 || sy > o.screenBottom) continue;
      int32_t bx = 0, by = 0;
      ASSERT_EQ(VIEW_ConvertCoord(0, &sx, &sy, &bx, &by, &o), 1) << c.name;
      // One screen pixel, seen on the ground: wider far away in perspective.
      double reachX = o.unitsPerPixelX / ProjectionOf(o).cosLatitude + 1, reachY = o.unitsPerPixelY + 1.0;
      if (perspective) {
        const double far = (y - o.centerY) / double(o.unitsPerPixelY);
        reachX *= 2 + std::fabs(far) / 60;
        reachY *= 2 + std::fabs(far) / 25;
      }
      EXPECT_NEAR(bx, x, 2 * reachX) << c.name << " from " << sx << "," << sy;
      EXPECT_NEAR(by, y, 2 * reachY) << c.name << " from " << sx << "," << sy;
    }
  }
}

TEST_F(ProjectionTest, RotationCoefficientsAndTheNoRotationCase) {
  tagMEKMAPOBJECT country = Built(kBeijingX, kBeijingY, 124062, 0, 0);
  ASSERT_EQ(country.level, 0);
  ProjectionBlock b = ProjectionOf(country);
  EXPECT_EQ(b.noRotation, 1);
  int32_t point[2];
  VIEW_WorldToScreen(kBeijingX + 124062 * 10, kBeijingY, point, &country, 0);
  EXPECT_EQ(point[0], 240 + 10);  // by scale only: x is not shortened at levels 0 and 1

  tagMEKMAPOBJECT city = Built(kBeijingX, kBeijingY, 300, 0, 0);
  ASSERT_EQ(city.level, 5);
  b = ProjectionOf(city);
  EXPECT_EQ(b.noRotation, 0);
  EXPECT_EQ(b.rotCos, 256);
  EXPECT_EQ(b.rotSin, 0);
  EXPECT_EQ(b.rotCosLat, int(256 * std::cos(kBeijingY * kPi / 180e6)));
  EXPECT_EQ(city.unitsPerPixelX, city.unitsPerPixelY);
  EXPECT_DOUBLE_EQ(city.unitsPerPixelXTrue, 300 / std::cos(kBeijingY * kPi / 180e6));
  EXPECT_NEAR(VIEW_GetHorizontalScale(), std::cos(kBeijingY * kPi / 180e6), 1e-12);  // the main view's
}

// Far points are shifted before they are turned, so that the 32-bit products
// of the engine never overflow: they still land on their side of the screen.
TEST_F(ProjectionTest, FarPointsArePreShiftedAndKeepTheirSide) {
  for (double heading : {90.0, 60.0, 300.0}) {
    const tagMEKMAPOBJECT o = Built(kBeijingX, kBeijingY, 64, 1, heading);
    int32_t east[2], west[2];
    VIEW_WorldToScreen(kBeijingX + 9000000, kBeijingY, east, &o, 0);
    VIEW_WorldToScreen(kBeijingX - 9000000, kBeijingY, west, &o, 0);
    const ScreenPoint r = Reference().Project(o, kBeijingX + 9000000, kBeijingY);
    EXPECT_NEAR(east[0], r.x, std::fabs(r.x - 240) / 100) << heading;
    EXPECT_NEAR(east[1], r.y, std::fabs(r.y - 136) / 100 + 2) << heading;
    EXPECT_EQ(east[0] > 240, r.x > 240) << heading;
    EXPECT_NEAR(west[0] - 240, 240 - east[0], 4) << heading;
    int32_t north[2];
    VIEW_WorldToScreen(kBeijingX, kBeijingY + 9000000, north, &o, 0);
    const ScreenPoint n = Reference().Project(o, kBeijingX, kBeijingY + 9000000);
    EXPECT_NEAR(north[0], n.x, std::fabs(n.x - 240) / 100 + 2) << heading;
    EXPECT_NEAR(north[1], n.y, std::fabs(n.y - 136) / 100 + 2) << heading;
  }
  // Whole-range coordinates neither overflow nor wrap.
  const tagMEKMAPOBJECT o = Built(kBeijingX, kBeijingY, 64, 1, 30);
  int32_t point[2];
  EXPECT_EQ(VIEW_WorldToScreen(INT32_MAX, INT32_MIN, point, &o, 0), 0);
  EXPECT_GT(point[0], 240);
  // The plain projection takes the point unturned: its offset from the
  // centre can pass 32 bits, and stays on its side.
  const tagMEKMAPOBJECT flat = Built(kBeijingX, kBeijingY, 64, 0, 0);
  VIEW_WorldToScreenPlain(INT32_MIN, kBeijingY, &point[0], &point[1], &flat);
  EXPECT_LT(point[0], 240);
  EXPECT_EQ(point[1], 136);
}

// Views centred at the ends of the 32-bit range (as a caller may build them)
// keep their rectangles in order: the inner rectangle lies a quarter outside
// the clip rectangle at the top and bottom, held at the range's edge.
TEST_F(ProjectionTest, ViewsAtTheEndsOfTheRangeKeepTheirRectanglesInOrder) {
  const int32_t ends[2] = {INT32_MIN, INT32_MAX};
  for (int32_t x : ends) {
    for (int32_t y : ends) {
      for (int mode : {0, 1, 2}) {
        for (int level : {2, 7, 12}) {
          tagMEKMAPOBJECT o = Built(x, y, 64, mode, 30);
          ASSERT_EQ(VIEW_ZoomMap(&o, level), 1);
          const ProjectionBlock b = ProjectionOf(o);
          const std::string at = std::to_string(x) + ", " + std::to_string(y) + " mode " + std::to_string(mode) +
                                 " level " + std::to_string(level);
          EXPECT_LE(o.worldLeft, o.worldRight) << at;
          EXPECT_LE(o.worldBottom, o.worldTop) << at;
          EXPECT_LE(b.innerRect.left, b.innerRect.right) << at;
          EXPECT_LE(b.innerRect.bottom, b.innerRect.top) << at;
          EXPECT_GE(b.innerRect.top, b.perspective == 1 ? b.groundInner.top : b.clipRect.top) << at;
          EXPECT_LE(b.innerRect.bottom, b.perspective == 1 ? b.groundInner.bottom : b.clipRect.bottom) << at;
        }
      }
    }
  }
}

TEST_F(ProjectionTest, PerspectiveCameraLimits) {
  const std::vector<ViewCase> table = ViewTable();
  tagMEKMAPOBJECT o = table[10].object;  // perspective 90, north up
  ASSERT_EQ(o.pitch, 90);
  ProjectionBlock b = ProjectionOf(o);
  EXPECT_NEAR(b.cameraReal.pitchUnits, 89 * 256.0 / 360, 1e-9);  // straight down is taken as 89
  EXPECT_EQ(b.perspective, 1);
  // Beyond the far edge of the ground: out of view.
  int32_t sx = 0, sy = 0, wx = o.centerX, wy = b.groundOuter.top + 50 * o.unitsPerPixelY;
  EXPECT_EQ(VIEW_ConvertCoord(1, &sx, &sy, &wx, &wy, &o), 0);
  // The flat view has no camera to hand a ground point to.
  tagMEKMAPOBJECT flat = Built(kBeijingX, kBeijingY, 64, 0, 0);
  float x, y, z;
  EXPECT_EQ(VIEW_TransfTo3dWor(&flat, kBeijingX, kBeijingY, &x, &y, &z), 0);
  o = table[12].object;  // perspective 70, north up
  EXPECT_EQ(VIEW_TransfTo3dWor(&o, o.centerX + 100 * o.unitsPerPixelX, o.centerY + 20 * o.unitsPerPixelY, &x, &y, &z), 1);
  // The camera's x runs west, in flat pixels shortened by cos(latitude).
  EXPECT_EQ(x, float(-((100 * o.unitsPerPixelX * ProjectionOf(o).rotCosLat >> 8) / o.unitsPerPixelX)));
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(z, 20.0f);
  // The horizon lies above the screen centre and below the top of the far ground.
  EXPECT_LT(o.horizonY, o.screenCenterY);
}

TEST_F(ProjectionTest, TheViewRecordCarriesTheCamera) {
  tagMEKMAPOBJECT o = ViewTable()[12].object;  // perspective 70, north up
  ViewRecord record;
  std::memset(&record, 0x5A, sizeof record);
  ASSERT_EQ(VIEW_GetMatrixInfo(&o, &record), 1);
  const ProjectionBlock b = ProjectionOf(o);
  EXPECT_EQ(record.pitch, float(b.cameraReal.pitchUnits));
  EXPECT_EQ(record.pitchFixed, FixedFromDouble(b.cameraReal.pitchUnits));
  EXPECT_EQ(record.angle, 0.0f);
  EXPECT_EQ(record.eye[1], float(b.cameraReal.eyeHeight));
  EXPECT_EQ(record.eye[2], float(b.cameraReal.eyeForward));
  EXPECT_EQ(record.viewport[2], 480);
  EXPECT_EQ(record.viewport[3], 272);
  EXPECT_EQ(record.centerRatioX, 0.5);
  EXPECT_EQ(record.cameraRealCombined[10], b.cameraReal.combined[10]);
  // 100 pixels of height: 100 units a pixel of millionths of a degree north.
  EXPECT_NEAR(record.viewScale, 100 * o.unitsPerPixelY * 0.1111949, 1);
  // Far corners wider than near ones, far ahead of them.
  EXPECT_LT(record.groundCorners[0], record.groundCorners[9]);
  EXPECT_GT(record.groundCorners[2], record.groundCorners[8]);
  for (int32_t word : record.zero0) EXPECT_EQ(word, 0);
  EXPECT_EQ(record.zero1, 0);
}

}  // namespace
}  // namespace view

namespace view {
namespace {

// A screen centre off the middle splits the frustum: the centre is still
// drawn there, and points east of it to its right.
TEST_F(ProjectionTest, AnOffCentreCameraDrawsTheCentreWhereItIsAsked) {
  tagMEKMAPOBJECT o = Built(kBeijingX, kBeijingY, 64, 1, 90);
  o.mode = kMekView3D;
  o.screenCenterX = 200;
  o.screenCenterY = 181;
  VIEW_RecomputeMapObject(&o, o.level, 0, 60, o.angle, 0);
  ASSERT_NEAR(ProjectionOf(o).centerRatioX, 200.0 / 480, 1e-12);
  int32_t point[2];
  VIEW_WorldToScreen(o.centerX, o.centerY, point, &o, 0);
  EXPECT_NEAR(point[0], 200, 1);
  EXPECT_NEAR(point[1], 181, 1);
  VIEW_WorldToScreen(o.centerX + 50 * o.unitsPerPixelX, o.centerY, point, &o, 0);
  EXPECT_GT(point[0], 220);
}

}  // namespace
}  // namespace view
