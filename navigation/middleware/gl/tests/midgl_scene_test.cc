// The GL frame's 3D scene on the 800 x 480 pbuffer with the writer's theme,
// inside a 3D stage looking down on the ground: the route's 3D segments in
// the route and passed colours with their mode arguments (through a link
// seam), the scene's gates (map mode 2, level 8, the
// host's scene flag), a landmark model drawn while another cannot load, and
// the bus guide lines and the sky (the drawing engine's or the sky picture)
// seen through link seams (PNGs under <build>/frames/draw3d/guidemid_gl_scene_*).
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gl_ground_view.h"
#include "gl_painters_fixture.h"
#include "guidemid/midicon.h"
#include "guidemid/midparam.h"
#include "guidemid/midtheme.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_scene.h"
#include "guidemid/midview_frame_state.h"
#include "mapengine/mapengine.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/model_buffer.h"
#include "navi/draw_records.h"

namespace {

// How often the scene called each seamed step since the last clear.
std::map<std::string, int>& SceneSteps() {
  static std::map<std::string, int> steps;
  return steps;
}

// The product variant as a test sets it (the build's word in the user
// configuration otherwise).
int32_t& ProductVariantSeam() {
  static int32_t variant = 0;
  return variant;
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
extern "C" int32_t __wrap_MidCfg_IsProductVariant(void) { return ProductVariantSeam(); }
extern "C" int32_t __wrap_MidCanvas_DrawBusScheme(tagMEKMAPOBJECT*) {
  ++SceneSteps()["bus guide lines"];
  return 1;
}

// The 3D car and cross mark the scene asked for since the last clear: the
// car's heading and screen point, the mark's map point.
struct SceneMarks {
  std::vector<std::array<int32_t, 3>> cars;
  std::vector<std::array<int32_t, 2>> crosses;
};
SceneMarks& Marks() {
  static SceneMarks marks;
  return marks;
}
extern "C" void __wrap_MidIcon_DrawCar3D(tagMEKMAPOBJECT*, MidBitmap*, int32_t kind, int32_t heading, int32_t x,
                                         int32_t y) {
  if (kind == 0) Marks().cars.push_back({heading, x, y});
}
extern "C" void __wrap_MidFrame_DrawCursor3D(tagMEKMAPOBJECT*, int32_t x, int32_t y) {
  Marks().crosses.push_back({x, y});
}

// The route ribbons the scene handed to the drawing engine since the last
// clear: the segment's points, the colour and the mode argument.
struct Ribbon {
  const void* points;
  uint16_t colour;
  int32_t mode;
};
std::vector<Ribbon>& Ribbons() {
  static std::vector<Ribbon> ribbons;
  return ribbons;
}
extern "C" int32_t __real_QRE_DrawPolygonLine25D(const MapPoint3D* points, int32_t count, int32_t width,
                                                 uint16_t colour, int32_t mode);
extern "C" int32_t __wrap_QRE_DrawPolygonLine25D(const MapPoint3D* points, int32_t count, int32_t width,
                                                 uint16_t colour, int32_t mode) {
  Ribbons().push_back({points, colour, mode});
  return __real_QRE_DrawPolygonLine25D(points, count, width, colour, mode);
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
  void SetRoute() { SetSegments({Along(300, kMekPathAhead), Along(-300, 0)}); }
  // The path object's 3D lines: one record a segment, in their order.
  void SetSegments(std::vector<Segment3D> segments) {
    segments_ = std::move(segments);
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

// The three-pass form's mode argument per segment: a segment flagged 0x10
// takes s (3, or 0 for the product variant); the others 0, except that with
// setting 37 on a segment flagged 0x40 takes 3, and with it off the product
// variant leaves a remaining segment flagged 0x40 out. Remaining segments go
// twice (outline, then fill), the passed ones once, after them, in the
// passed colour.
TEST_F(MidGlSceneTest, SegmentModesFollowTheirFlagsSettingThirtySevenAndTheProductVariant) {
  if (!StartScene(9)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  const std::vector<uint8_t> flags = {kMekPathAhead,        kMekPathAhead | 0x40, kMekPathAhead | 0x10, 0, 0x40,
                                      0x10};
  std::vector<Segment3D> segments;
  for (const uint8_t f : flags) segments.push_back(Along(300, f));
  SetSegments(std::move(segments));
  const int32_t outline = ThemeColour(41, 1, 0, level_), fill = Colour(41), passed = Colour(43);
  ASSERT_NE(outline, fill);
  ASSERT_NE(fill, passed);
  constexpr int32_t kLeftOut = -1;
  struct Case {
    int32_t variant, setting37;
    int32_t twin, remainingFlagged, passedFlagged;  // modes of segments 0x10, ahead 0x40, passed 0x40
  };
  for (const Case c : {Case{0, 0, 3, 0, 0}, Case{0, 1, 3, 3, 3}, Case{1, 0, 0, kLeftOut, 0}, Case{1, 1, 0, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", setting 37 " << c.setting37);
    ProductVariantSeam() = c.variant;
    Set(37, c.setting37);
    // Segment index, colour, mode in the order they are drawn.
    std::vector<std::array<int32_t, 3>> expected;
    for (const int32_t colour : {outline, fill}) {
      expected.push_back({0, colour, 0});
      if (c.remainingFlagged != kLeftOut) expected.push_back({1, colour, c.remainingFlagged});
      expected.push_back({2, colour, c.twin});
    }
    expected.push_back({3, passed, 0});
    expected.push_back({4, passed, c.passedFlagged});
    expected.push_back({5, passed, c.twin});
    Ribbons().clear();
    MidGL_DrawRoute3D(&frame_, &path_);
    std::vector<std::array<int32_t, 3>> drawn;
    for (const Ribbon& r : Ribbons()) {
      int32_t index = -1;
      for (size_t i = 0; i < segments_.size(); ++i) {
        if (r.points == segments_[i].points.data()) index = int32_t(i);
      }
      drawn.push_back({index, r.colour, r.mode});
    }
    EXPECT_EQ(drawn, expected);
  }
  ProductVariantSeam() = 0;
  Set(37, 0);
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

// The car and the cross mark close the scene while engine parameter 0x55
// is set: the car with the view's heading at its 3D screen point, the cross
// at the map point the host marked; neither while it is 0.
TEST_F(MidGlSceneTest, CarAndCrossMarkWhileTheEngineShowsTheCar) {
  if (!StartScene(9)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  const intptr_t saved = MEK_GetParam(0x55);
  MidCarDisplay& car = MidView_Current()->frame.car;
  car.heading = 135;
  car.screen3D[0] = 410;
  car.screen3D[1] = 380;
  MidGL_SceneWords()->markX = 116300000;
  MidGL_SceneWords()->markY = 39870000;
  for (const int32_t shown : {1, 0}) {
    SCOPED_TRACE(shown);
    Marks() = {};
    MEK_SetParam(0x55, shown);
    MidGL_DrawScene3D(nullptr, &frame_);
    if (shown == 0) {
      EXPECT_TRUE(Marks().cars.empty());
      EXPECT_TRUE(Marks().crosses.empty());
      continue;
    }
    ASSERT_EQ(Marks().cars.size(), 1u);
    EXPECT_EQ(Marks().cars[0], (std::array<int32_t, 3>{135, 410, 380}));
    ASSERT_EQ(Marks().crosses.size(), 1u);
    EXPECT_EQ(Marks().crosses[0], (std::array<int32_t, 2>{116300000, 39870000}));
  }
  MEK_SetParam(0x55, saved);
  car = MidCarDisplay{};
  MidGL_SceneWords()->markX = 0;
  MidGL_SceneWords()->markY = 0;
}

// World labels: each point's text standing on the ground at its world x
// and z, in the label colour of class 66; nothing without points.
TEST_F(MidGlSceneTest, WorldLabelsOnTheGroundAtTheirPoints) {
  if (!StartScene(9)) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  // The engine again on the font with the code table beside it: the labels'
  // text is GBK.
  data_.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
  std::filesystem::create_symlink(kFont, Path("fonts/font.ttf"));
  MidGL_DestroyEngine();
  ASSERT_GT(MidGL_CreateEngine(Path("RESPACK.DAT").c_str(), Path("fonts/font.ttf").c_str(),
                               Path("debug3d.log").c_str(), 1, 1, 0),
            0);
  MidGL_ApplyStyles();
  MidGL_InitGLES();
  // The writer's theme makes class 66 wider than the largest glyph the
  // drawing engine makes: a size it draws instead.
  MidThemeData* theme = MidView_Current()->theme;
  ASSERT_NE(theme, nullptr);
  theme->classTable[(66 * kMidThemeLevels + level_) * kMidThemeClassBytes] = 60;
  // On the centre line and to its left (world x grows to the left on the
  // screen), half-way to the view's far edge.
  std::vector<tagMEKLABELOBJECT> points(2);
  const float at[2][2] = {{0, 1000}, {400, 1000}};
  for (size_t i = 0; i < points.size(); ++i) {
    DisplayRecord record{};
    record.Kind = 12;
    record.WorldX = at[i][0];
    record.WorldZ = at[i][1];
    std::snprintf(record.Text, sizeof record.Text, "%s", "W");
    std::memcpy(&points[i], &record, sizeof record);
  }
  const uint16_t label = Colour(66);
  auto ink = [&](int x0, int x1) {
    return Count(x0, 0, x1, kHeight, [&](const uint8_t* p) {
      return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3) == label;
    });
  };
  for (const bool withPoints : {false, true}) {
    QRE_BeginGLESRend(nullptr);
    BeginThreeD(&view_);
    MidGL_DrawWorldLabels(withPoints ? points.data() : nullptr, withPoints ? int32_t(points.size()) : 0);
    Read(std::string("guidemid_gl_scene_world_labels") + (withPoints ? "" : "_none"));
    if (!withPoints) {
      EXPECT_EQ(Count(0, 0, kWidth, kHeight, Painted), 0);
      continue;
    }
    EXPECT_GT(ink(kWidth / 2 - 30, kWidth / 2 + 30), 5) << "the label on the centre line";
    EXPECT_GT(ink(0, kWidth / 2 - 30), 5) << "the label to the left";
    EXPECT_EQ(ink(kWidth / 2 + 30, kWidth), 0) << "nothing to the right";
  }
}

}  // namespace
