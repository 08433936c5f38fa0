// The view's own exports and the map moves a caller makes through the
// engine: routes cut into visible parts, 3D faces clipped to the screen, the
// map info, and the free camera's modes and zoom frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_view.h"
#include "view_fixture.h"

namespace view {
namespace {

constexpr int32_t kCenterX = 116397000;
constexpr int32_t kCenterY = 39909000;
constexpr int32_t kWidth = 800, kHeight = 480;

enum class Look { kNorthUp, kTurned, kTilted };

struct LookCase {
  std::string name;
  Look look;
};

class ExportPathsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MEK_SetParam(0, kWidth | kHeight << 16);
    MEK_SetParam(10, kWidth / 2 | kHeight / 2 << 16);
    main_ = MEK_GetMainMapObject();
    MEK_MoveMap(main_, 1, kCenterX, kCenterY);
    ASSERT_EQ(MEK_ZoomMap(main_, 8), 1);
  }

  void Arrange(Look look) {
    ASSERT_EQ(MEK_SetMapMode(main_, look == Look::kTilted ? 2 : 1), 1);
    if (look == Look::kTilted) {
      ASSERT_EQ(MEK_SetParam(5, 50), 1);
    }
    MEK_SetMapMovieAngle(0, look == Look::kNorthUp ? 0 : 30, 0, 1.0, main_);
    ASSERT_EQ(ProjectionOf(*main_).perspective, look == Look::kTilted ? 1 : 0);
  }

  // Where the engine draws a world point on its own.
  bool Drawn(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
    return MEK_ConvertCoord(1, sx, sy, &x, &y, main_) == 1;
  }

  tagMEKMAPOBJECT* main_ = nullptr;
};

const std::vector<LookCase> kLooks = {{"north up", Look::kNorthUp}, {"turned", Look::kTurned}, {"tilted", Look::kTilted}};

TEST_F(ExportPathsTest, RoutesAreCutIntoTheirVisiblePartsAndDrawnWhereSinglePointsAre) {
  for (const LookCase& c : kLooks) {
    Arrange(c.look);
    if (HasFatalFailure()) return;
    const int32_t span = main_->worldRight - main_->worldLeft;
    // A route across the view, west to east through the centre, out far on both sides.
    std::vector<int32_t> across;
    for (int k = -20; k <= 20; ++k) {
      across.push_back(kCenterX + span / 10 * k);
      across.push_back(kCenterY + k * 3);
    }
    int32_t* out = nullptr;
    int32_t parts[20] = {};
    const int32_t count = int32_t(across.size() / 2);
    const int32_t left = across.front(), right = across[across.size() - 2];
    ASSERT_EQ(MEK_LineToLine(across.data(), count, &out, parts, left, kCenterY + 60, right, kCenterY - 60, main_), 1)
        << c.name;
    ASSERT_NE(out, nullptr);
    // Its points inside the view are drawn where the engine draws them alone.
    int checked = 0;
    for (int32_t i = 0; i < parts[0]; ++i) {
      for (int32_t k = 0; k < count; ++k) {
        int32_t sx, sy;
        if (!Drawn(across[size_t(2 * k)], across[size_t(2 * k + 1)], &sx, &sy)) continue;
        if (std::abs(sx - out[2 * i]) <= 1 && std::abs(sy - out[2 * i + 1]) <= 1) ++checked;
      }
    }
    EXPECT_GE(checked, 3) << c.name;

    // Out and back in: two parts.
    std::vector<int32_t> outAndBack = {kCenterX - span / 8, kCenterY, kCenterX, kCenterY + 50 * span,
                                       kCenterX + span / 8, kCenterY};
    EXPECT_EQ(MEK_LineToLine(outAndBack.data(), 3, &out, parts, kCenterX - span / 8, kCenterY + 50 * span,
                             kCenterX + span / 8, kCenterY, main_),
              2)
        << c.name;
    EXPECT_EQ(parts[0], 2) << c.name;
    EXPECT_EQ(parts[1], 2) << c.name;

    // A route whose box misses the view: nothing, and out left alone.
    int32_t* untouched = reinterpret_cast<int32_t*>(&checked);
    out = untouched;
    const int32_t far[4] = {kCenterX + 40 * span, kCenterY, kCenterX + 41 * span, kCenterY};
    EXPECT_EQ(MEK_LineToLine(far, 2, &out, parts, far[0], kCenterY, far[2], kCenterY, main_), 0) << c.name;
    EXPECT_EQ(out, untouched) << c.name;
  }
}

// A closed face of n corners (view-space X west, Y up, Z north, in flat
// pixels about the centre) as the three floats a vertex takes.
std::vector<float> Face(const std::vector<std::array<float, 2>>& corners) {
  std::vector<float> out;
  for (size_t k = 0; k <= corners.size(); ++k) {
    const auto& c = corners[k % corners.size()];
    out.insert(out.end(), {c[0], 0.0f, c[1]});
  }
  return out;
}

TEST_F(ExportPathsTest, FacesAreClippedToTheScreenInFrontOfAndBehindTheEye) {
  Arrange(Look::kTilted);
  if (HasFatalFailure()) return;
  const float eyeForward = float(ProjectionOf(*main_).cameraReal.eyeForward);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct FaceCase {
    std::string name;
    std::vector<std::array<float, 2>> corners;
    bool visible;
  };
  const std::vector<FaceCase> cases = {
      {"around the centre", {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}}, true},
      {"from behind the eye to beyond the centre",
       {{-60, -eyeForward - 300}, {60, -eyeForward - 300}, {60, 30}, {-60, 30}},
       true},
      {"far to the side", {{-9000, 0}, {-8000, 0}, {-8000, 100}, {-9000, 100}}, false},
      {"wholly behind the eye", {{-60, -eyeForward - 400}, {60, -eyeForward - 400}, {60, -eyeForward - 300}}, false},
      {"a corner that is no number", {{-40, -40}, {kNaN, -40}, {40, 40}, {-40, 40}}, false},
      {"a corner at infinity", {{-40, -40}, {40, -40}, {40, kInfinity}, {-40, 40}}, false},
      {"a corner behind the eye at minus infinity", {{-40, -40}, {40, -40}, {40, -kInfinity}, {-40, 40}}, false},
  };
  for (const FaceCase& c : cases) {
    const std::vector<float> face = Face(c.corners);
    int32_t* out = nullptr;
    int32_t n = -1;
    const int result = MEK_WorldAreaClip(face.data(), int32_t(face.size() / 3), &out, &n, main_);
    if (!c.visible) {
      EXPECT_EQ(n, 0) << c.name;
      continue;
    }
    ASSERT_EQ(result, 1) << c.name;
    ASSERT_GE(n, 4) << c.name;
    EXPECT_EQ(out[0], out[2 * (n - 1)]) << c.name << ": a closed ring";
    EXPECT_EQ(out[1], out[2 * (n - 1) + 1]) << c.name;
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_GE(out[2 * i], 0) << c.name;
      EXPECT_LE(out[2 * i], kWidth) << c.name;
      EXPECT_GE(out[2 * i + 1], 0) << c.name;
      EXPECT_LE(out[2 * i + 1], kHeight) << c.name;
    }
  }
  // Faces on the screen: their corners drawn where the engine draws their
  // world points, near the centre and out towards the frame's edges (a
  // camera other than the ground's would scale them about the middle); a
  // face reaching behind the eye, clipped as ground, keeps its far corners
  // there too.
  struct Drawn3D {
    std::vector<std::array<float, 2>> corners;
    std::vector<int> onScreen;  // the corners checked
  };
  const std::vector<Drawn3D> faces = {
      {cases[0].corners, {0, 1, 2, 3}},
      {{{-300, -150}, {300, -150}, {300, 200}, {-300, 200}}, {0, 1, 2, 3}},
      {{{-300, -eyeForward - 300}, {300, -eyeForward - 300}, {300, 200}, {-300, 200}}, {2, 3}}};
  int32_t* out = nullptr;
  int32_t n = 0;
  for (const Drawn3D& face : faces) {
    const std::vector<float> square = Face(face.corners);
    ASSERT_EQ(MEK_WorldAreaClip(square.data(), 5, &out, &n, main_), 1);
    ASSERT_GE(n, 5);
    for (int k : face.onScreen) {
      const auto& corner = face.corners[size_t(k)];
      int32_t sx, sy;
      // View space is the turned frame: its world point comes back through the turn.
      int32_t wx, wy;
      RotateBackExact(ProjectionOf(*main_), kCenterX - int32_t(corner[0]) * main_->unitsPerPixelX,
                      kCenterY + int32_t(corner[1]) * main_->unitsPerPixelY, &wx, &wy);
      ASSERT_TRUE(Drawn(wx, wy, &sx, &sy));
      ASSERT_TRUE(sx > 0 && sx < kWidth && sy > 0 && sy < kHeight) << "corner " << k << " on the screen";
      bool found = false;
      for (int32_t i = 0; i + 1 < n; ++i) found |= std::abs(out[2 * i] - sx) <= 1 && std::abs(out[2 * i + 1] - sy) <= 1;
      EXPECT_TRUE(found) << corner[0] << "," << corner[1] << " at " << sx << "," << sy;
    }
  }
  // A flat view has no faces.
  Arrange(Look::kNorthUp);
  const std::vector<float> square = Face(cases[0].corners);
  n = -1;
  EXPECT_EQ(MEK_WorldAreaClip(square.data(), 5, &out, &n, main_), 0);
  EXPECT_EQ(n, 0);
}

// The sky ends on its horizon row, where the ground the camera draws ends:
// the far edge of the ground the view hands the drawing engine, drawn by the
// engine's own conversion and by the fixture's camera, lies on that row
// (within a pixel), on small and large screens, from nearly level to steep.
TEST_F(ExportPathsTest, TheSkyEndsWhereTheFarGroundBegins) {
  struct Screen {
    int32_t width, height;
  };
  const Reference reference;
  int32_t skies = 0;
  for (const Screen screen : {Screen{kWidth, kHeight}, Screen{480, 272}}) {
    MEK_SetParam(0, screen.width | screen.height << 16);
    MEK_SetParam(10, screen.width / 2 | (screen.height * 2 / 3) << 16);
    ASSERT_EQ(MEK_ZoomMap(main_, 11), 1);  // a street level: the camera may go low
    for (int32_t pitch : {10, 15, 20, 30, 45, 50}) {
      SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height << ", pitch " << pitch);
      ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
      MEK_SetMapMovieAngle(0, 0, 0, 1.0, main_);  // north up
      ASSERT_EQ(MEK_SetMapMovieAngle(1, pitch, 0, 1.0, main_), 1);
      ASSERT_EQ(ProjectionOf(*main_).perspective, 1);
      tagMEKMAPOBJECTINFO info{};
      ASSERT_EQ(MEK_GetMapObjectInfo(main_, &info), 1);
      ViewRecord record{};
      ASSERT_EQ(MEK_GetMatrixInfo(&record, main_), 1);
      // The far edge's middle: straight ahead of the centre in a north-up view.
      const float farZ = record.groundCorners[2];
      ASSERT_FLOAT_EQ(record.groundCorners[5], farZ);
      const int32_t farY = main_->centerY + int32_t(farZ) * main_->unitsPerPixelY;
      int32_t sx = 0, sy = 0, x = main_->centerX, y = farY;
      MEK_ConvertCoord(1, &sx, &sy, &x, &y, main_);
      const ScreenPoint expected = reference.Project(*main_, main_->centerX, farY);
      const int32_t horizon = info.horizonWord;  // the row the sky painter reads
      EXPECT_NEAR(horizon, expected.y, 1.0) << "the fixture's camera";
      EXPECT_NEAR(horizon, sy, 1.0) << "the engine's conversion";
      skies += horizon > 0;
    }
  }
  EXPECT_GE(skies, 4) << "nearly level views show a sky";
}

// The map layer asks a tilted view for world points it can hand to flat
// drawing: where the camera draws a point, as flat world units.
TEST_F(ExportPathsTest, KeptWorldPointsOfATiltedViewAreDrawnFlatWhereTheCameraDrawsThem) {
  Arrange(Look::kTilted);
  if (HasFatalFailure()) return;
  const int32_t span = main_->worldRight - main_->worldLeft;
  int checked = 0;
  for (int i = -4; i <= 4; ++i) {
    for (int j = -4; j <= 4; ++j) {
      const int32_t x = kCenterX + span / 10 * i, y = kCenterY + span / 10 * j;
      int32_t screen[2], kept[2];
      const int inView = VIEW_WorldToScreen(x, y, screen, main_, 0);
      EXPECT_EQ(VIEW_WorldToScreen(x, y, kept, main_, 1), inView);
      if (screen[0] < 0 || screen[0] > kWidth) {
        // Beside the screen: the screen point itself.
        EXPECT_EQ(kept[0], screen[0]);
        EXPECT_EQ(kept[1], screen[1]);
        continue;
      }
      int32_t flatX, flatY;
      VIEW_WorldToScreenPlain(kept[0], kept[1], &flatX, &flatY, main_);
      EXPECT_NEAR(flatX, screen[0], 1) << i << "," << j;
      EXPECT_NEAR(flatY, screen[1], 1) << i << "," << j;
      ++checked;
    }
  }
  EXPECT_GE(checked, 10);
}

// A turned flat view hands out kept world points turned into the screen's
// frame: the flat projection by scale alone draws them where the view draws
// the points.
TEST_F(ExportPathsTest, KeptWorldPointsOfATurnedViewAreDrawnByScaleWhereTheViewDrawsThem) {
  Arrange(Look::kTurned);
  if (HasFatalFailure()) return;
  const int32_t span = main_->worldRight - main_->worldLeft;
  for (int i = -4; i <= 4; ++i) {
    for (int j = -4; j <= 4; ++j) {
      const int32_t x = kCenterX + span / 10 * i, y = kCenterY + span / 10 * j;
      int32_t screen[2], kept[2];
      const int inView = VIEW_WorldToScreen(x, y, screen, main_, 0);
      EXPECT_EQ(VIEW_WorldToScreen(x, y, kept, main_, 1), inView);
      if (i != 0 || j != 0) {
        EXPECT_TRUE(kept[0] != x || kept[1] != y) << i << "," << j;
      }  // turned
      int32_t flatX, flatY;
      VIEW_WorldToScreenPlain(kept[0], kept[1], &flatX, &flatY, main_);
      EXPECT_EQ(flatX, screen[0]) << i << "," << j;
      EXPECT_EQ(flatY, screen[1]) << i << "," << j;
    }
  }
}

// Point lists of a tilted view (building corners, symbols) go through the
// camera one by one, where single points are drawn, without clipping.
TEST_F(ExportPathsTest, PointListsOfATiltedViewAreDrawnWhereSinglePointsAre) {
  Arrange(Look::kTilted);
  if (HasFatalFailure()) return;
  const int32_t span = main_->worldRight - main_->worldLeft;
  std::vector<int32_t> points;
  for (int k = -3; k <= 3; ++k) points.insert(points.end(), {kCenterX + span / 12 * k, kCenterY + span / 20 * k});
  int32_t* out = nullptr;
  int32_t n = 0;
  ASSERT_EQ(VIEW_ProjectPoints(points.data(), int32_t(points.size() / 2), &out, &n, main_), 1);
  ASSERT_EQ(n, int32_t(points.size() / 2));
  for (int32_t i = 0; i < n; ++i) {
    int32_t single[2];
    VIEW_WorldToScreen(points[size_t(2 * i)], points[size_t(2 * i + 1)], single, main_, 0);
    EXPECT_EQ(out[2 * i], single[0]) << i;
    EXPECT_EQ(out[2 * i + 1], single[1]) << i;
  }
}

TEST_F(ExportPathsTest, MapInfoAndAnotherObjectsScreenCentre) {
  Arrange(Look::kTurned);
  tagMEKMAPINFO info{};
  MEK_GetMapInfo(&info, main_);
  EXPECT_EQ(info.screenX, kWidth / 2);
  EXPECT_EQ(info.screenY, kHeight / 2);
  EXPECT_EQ(info.centerX, kCenterX);
  EXPECT_EQ(info.centerY, kCenterY);
  EXPECT_EQ(info.angle, 30);

  tagMEKMAPOBJECT other = *main_;
  EXPECT_EQ(MEK_SetMapViewParam(10, 300 | 330 << 16, &other), 1);
  MEK_GetMapInfo(&info, &other);
  EXPECT_EQ(info.screenX, 300);
  EXPECT_EQ(info.screenY, 330);
  EXPECT_EQ(main_->screenCenterX, kWidth / 2) << "the main view keeps its centre";
  // The other object now draws its centre at its own screen centre.
  int32_t sx = 0, sy = 0, wx = kCenterX, wy = kCenterY;
  EXPECT_EQ(MEK_ConvertCoord(1, &sx, &sy, &wx, &wy, &other), 1);
  EXPECT_NEAR(sx, 300, 1);
  EXPECT_NEAR(sy, 330, 1);
}

TEST_F(ExportPathsTest, TheFreeCameraLooksDownInEveryModeAndZoomsByItsFrames) {
  ASSERT_EQ(MEK_SetParam(85, 1), 1);
  const tagMEKLOCINFO car{kCenterX, kCenterY, 120, {}, 0, 0, 0, 0};
  MEK_MoveMap(main_, 2, 0, 0);  // follow the car
  MEK_MAP_SetLocInfo(&car, main_);
  struct ModeCase {
    int32_t mode;
    int32_t pitch, angle;
  };
  MEK_SetMapMovieAngle(1, 60, 0, 1.0, main_);
  ASSERT_EQ(main_->pitch, 60);
  for (const ModeCase& c : {ModeCase{2, 60, main_->angle}, ModeCase{0, 90, 0}, ModeCase{1, 90, 330}}) {
    ASSERT_EQ(MEK_SetMapMode(main_, c.mode), 1);
    EXPECT_EQ(main_->mode, kMekView3D) << c.mode;
    EXPECT_EQ(main_->pitch, c.pitch) << c.mode;
    EXPECT_EQ(main_->angle, c.angle) << c.mode;
    EXPECT_EQ(ProjectionOf(*main_).perspective, 1) << c.mode;
  }
  // Zooming in from 6 to 7: level 6's sub-steps, then level 7's first.
  for (int frame = 0; frame <= 4; ++frame) {
    ASSERT_EQ(MEK_SetMapMovieScale(6, 7, frame, main_), 1);
    const int level = frame == 4 ? 7 : 6, subStep = frame == 4 ? 0 : frame;
    const LevelRow& row = State().rows[size_t(level)];
    EXPECT_EQ(main_->level, level) << frame;
    EXPECT_EQ(main_->unitsPerPixelY, row.subSteps[size_t(2 * subStep + 1)]) << frame;
  }
}

}  // namespace
}  // namespace view
