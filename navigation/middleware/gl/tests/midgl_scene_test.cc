// The GL frame's 3D scene on the 800 x 480 pbuffer with the writer's theme,
// inside a 3D stage looking down on the ground: the route's 3D segments in
// the route and passed colours, the scene's gates (map mode 2, level 8, the
// host's scene flag), a landmark model drawn while another cannot load, and
// the bus guide lines and the sky (the drawing engine's or the sky picture)
// seen through link seams (PNGs under <build>/frames/draw3d/guidemid_gl_scene_*).
#include <map>
#include <string>
#include <vector>

#include "gl_ground_view.h"
#include "gl_painters_fixture.h"
#include "guidemid/midicon.h"
#include "guidemid/midparam.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_scene.h"
#include "guidemid/midview_frame_state.h"
#include "mapengine/mapengine.h"
#include "mapwriter/model_buffer.h"

namespace {

// How often the scene called each seamed step since the last clear.
std::map<std::string, int>& SceneSteps() {
  static std::map<std::string, int> steps;
  return steps;
}

}  // namespace

extern "C" int32_t __real_QRE_DrawSkyES();
extern "C" int32_t __wrap_QRE_DrawSkyES() {
  ++SceneSteps()["engine sky"];
  return __real_QRE_DrawSkyES();
}
extern "C" void __real_MidFrame_DrawSky(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
extern "C" void __wrap_MidFrame_DrawSky(tagMEKMAPOBJECT* mapObject, MidBitmap* frame) {
  ++SceneSteps()["sky picture"];
  __real_MidFrame_DrawSky(mapObject, frame);
}
extern "C" int32_t __wrap_MidCanvas_DrawBusScheme(tagMEKMAPOBJECT*) {
  ++SceneSteps()["bus guide lines"];
  return 1;
}

namespace {

using namespace gltest;

struct Segment3D {
  tagMEKPATHLINE3D record{};
  std::vector<float> points;
};

Segment3D Along(float x, uint8_t flags) {
  Segment3D segment;
  segment.points = {x, 0, 600, x, 0, 1200, x, 0, 2000};
  segment.record.flags = flags;
  segment.record.pointCount = 3;
  return segment;
}

class MidGlSceneTest : public MidGlPaintersTest {
 protected:
  bool StartScene(int32_t level) {
    if (!Start(level)) return false;
    MidView_Current()->mapMode = 2;
    MidGL_SceneWords()->sceneFlag = 1;
    Set(36, 0);
    Set(33, 0);
    BeginThreeD(&view_);
    return true;
  }
  void TearDown() override {
    *MidGL_SceneWords() = MidGlSceneWords{};
    *MidGL_FrameObjects() = MidGlFrameObjects{};
    MidView_Current()->frame.mainPath = nullptr;
    MidGlPaintersTest::TearDown();
  }
  static void BeginThreeD(ViewRecord* view) { BeginGroundView(view, 400, kWidth, kHeight); }
  // Pixels in the rectangle that pass the test (the 3D stage shades its
  // colours, so they are told apart by kind, not matched exactly).
  template <typename Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(picture_.At(x, y));
    return n;
  }
  static bool Painted(const uint8_t* p) { return p[0] < 250 || p[1] < 250 || p[2] < 250; }
  static bool Reddish(const uint8_t* p) { return p[0] > 60 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }
  // The route's remaining part along x 300 (left of the centre line on the
  // screen), the passed part along x -300 (right of it); each ribbon is
  // narrower than the gap between them.
  void SetRoute() {
    segments_ = {Along(300, kMekPathAhead), Along(-300, 0)};
    records_.clear();
    for (Segment3D& s : segments_) {
      s.record.points = s.points.data();
      records_.push_back(s.record);
    }
    path_ = tagMEKPATHOBJECT{};
    path_.lines3D = records_.data();
    path_.line3DCount = int32_t(records_.size());
  }
  int RemainingSide() const { return Count(0, 300, kWidth / 2 - 10, kHeight, Painted); }
  int PassedSide() const { return Count(kWidth / 2 + 10, 300, kWidth, kHeight, Painted); }

  ViewRecord view_{};
  std::vector<Segment3D> segments_;
  std::vector<tagMEKPATHLINE3D> records_;
  tagMEKPATHOBJECT path_{};
};

// Both forms draw the remaining part and the passed part; setting 33 leaves
// the passed part out.
TEST_F(MidGlSceneTest, RouteOnTheGroundInItsColoursAndThePassedPartUnlessHidden) {
  if (!StartScene(9)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  SetRoute();
  struct Case {
    int32_t segmentForm, passedHidden;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    QRE_BeginGLESRend(nullptr);
    BeginThreeD(&view_);
    Set(36, c.segmentForm);
    Set(33, c.passedHidden);
    MidGL_DrawRoute3D(&frame_, &path_);
    Read("guidemid_gl_scene_route_" + std::to_string(c.segmentForm) + std::to_string(c.passedHidden));
    EXPECT_GT(RemainingSide(), 0) << c.segmentForm;
    EXPECT_EQ(PassedSide() > 0, c.passedHidden == 0) << c.segmentForm << " " << c.passedHidden;
  }
}

// The scene needs map mode 2, level 8 and the host's 3D-scene flag; it
// sends the 3D styles when the day/night half changed since the last one.
TEST_F(MidGlSceneTest, SceneOnlyInMapModeTwoFromLevelEightWithTheSceneFlag) {
  struct Case {
    int32_t level, mapMode, sceneFlag;
    bool drawn;
  };
  for (const Case c : {Case{7, 2, 1, false}, Case{8, 0, 1, false}, Case{8, 2, 0, false}, Case{8, 2, 1, true}}) {
    if (!StartScene(c.level)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
    MidView_Current()->mapMode = c.mapMode;
    MidGL_SceneWords()->sceneFlag = c.sceneFlag;
    SetRoute();
    MidView_Current()->frame.mainPath = &path_;
    MidGL_State()->lastSentDayNight = -1;
    MidGL_DrawScene3D(nullptr, &frame_);
    Read("guidemid_gl_scene_level_" + std::to_string(c.level) + "_mode_" + std::to_string(c.mapMode) + "_flag_" +
         std::to_string(c.sceneFlag));
    EXPECT_EQ(RemainingSide() > 0, c.drawn) << c.level << " " << c.mapMode << " " << c.sceneFlag;
    EXPECT_EQ(MidGL_State()->lastSentDayNight, c.drawn ? MidView_Current()->nightMode : -1);
    MidGL_DestroyEngine();
  }
}

// A landmark whose model the map engine cannot give is skipped; the one the
// drawing engine already holds is drawn where it stands.
TEST_F(MidGlSceneTest, LoadedModelDrawnWhileAnotherCannotLoad) {
  if (!StartScene(9)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  const std::vector<uint8_t> model = mapwriter::SampleModelBuffer(0, 0xF800);
  ASSERT_EQ(QRE_LoadModelFronBuf_ES(model.data(), 0, 42), 1);
  const tagMEK3DMODELPOS placements[2] = {{99, 0, 0, 0, 100, 0, 900}, {42, 0, 0, 0, -100, 0, 900}};
  tagMEK3DWORLDAREA areas[2] = {};
  for (int i = 0; i < 2; ++i) {
    areas[i].hasModel = 1;
    areas[i].placement = &placements[i];
  }
  view_.viewScale = 2;  // the model drawn 50 times its size
  MidGL_DrawModels(areas, 2, &view_);
  Read("guidemid_gl_scene_models");
  EXPECT_GT(Count(0, 0, kWidth, kHeight, Reddish), 0);  // the red model
  EXPECT_EQ(QRE_HasModelLoaded(99), 0);
}

// The bus guide lines while parameter 0x1105 is 2; the drawing engine's sky
// for a pack of layout 1, else the sky picture while the map object has a
// horizon.
TEST_F(MidGlSceneTest, GuideLinesAndSkyOrSkyPictureByPackLayout) {
  if (!StartScene(9)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  const int32_t savedHorizon = main->horizonY;
  int32_t savedBus = 0;
  MidParam_Get(0x1105, &savedBus);
  struct Case {
    uint16_t packMajor;
    int32_t horizon, busDisplay;
    int engineSky, skyPicture, guideLines;
  };
  for (const Case c : {Case{2, 0, 2, 1, 0, 1}, Case{0, 40, 1, 1, 0, 0}, Case{3, 40, 0, 0, 1, 0},
                       Case{3, 0, 2, 0, 0, 1}}) {
    MidImg_SetPackMajorVersion(c.packMajor);
    main->horizonY = c.horizon;
    const int32_t bus = c.busDisplay;
    ASSERT_EQ(MidParam_Set(0x1105, &bus), kMidParamDone);
    SceneSteps().clear();
    QRE_BeginGLESRend(nullptr);
    BeginThreeD(&view_);
    MidGL_DrawScene3D(main, &frame_);
    const std::string what = "pack major " + std::to_string(c.packMajor) + ", horizon " + std::to_string(c.horizon) +
                             ", 0x1105 " + std::to_string(c.busDisplay);
    EXPECT_EQ(SceneSteps()["engine sky"], c.engineSky) << what;
    EXPECT_EQ(SceneSteps()["sky picture"], c.skyPicture) << what;
    EXPECT_EQ(SceneSteps()["bus guide lines"], c.guideLines) << what;
  }
  MidImg_SetPackMajorVersion(0);
  MidParam_Set(0x1105, &savedBus);
  main->horizonY = savedHorizon;
}

}  // namespace
