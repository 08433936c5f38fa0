// The GL ES main map's own layers through the view's frame exports
// (QZMID_PreDrawMap, QZMID_DrawMap) with the GL flag set, over the real
// engine on the writer's city with areas of the ground classes 1-3 added,
// drawn on the 800 x 480 Mesa pbuffer and read back (PNGs under
// <build>/frames/draw3d/guidemid_gl_main_map_*): the one-way arrows of the
// world order by parameter 0x409 and their fallback, a favourite and a track
// in the world order and on the 2.5D ground, the ground's world areas in
// class runs and their colours, the ground's road list kept past the world
// areas' fetch and its highlights, a flat map object's one-way arrows kept
// past a world fetch, the car and marks flat or in the engine's
// world view (those steps through link seams, each then done), the guide
// route list of world objects.
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frametest/compose_pack.h"
#include "frametest/compose_user_marks.h"
#include "guidemid/midcfg.h"
#include "draw3d/styles.h"
#include "draw3d_testing/gles_frame.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midgl_scene.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_user.h"
#include "mapwriter/gbk_table.h"
#include "road_style_fixture.h"

// The car and mark steps the main map asked for since the last clear (each
// then done as it would be).
struct CarSteps {
  std::vector<std::array<int32_t, 4>> cars3D;  // kind, heading, x, y
  std::vector<std::array<int32_t, 2>> crosses;
  int32_t flatCars = 0, centreMarks = 0;
};
CarSteps& Steps() {
  static CarSteps steps;
  return steps;
}
extern "C" void __real_MidIcon_DrawCar3D(tagMEKMAPOBJECT*, MidBitmap*, int32_t, int32_t, int32_t, int32_t);
extern "C" void __wrap_MidIcon_DrawCar3D(tagMEKMAPOBJECT* object, MidBitmap* frame, int32_t kind, int32_t heading,
                                         int32_t x, int32_t y) {
  Steps().cars3D.push_back({kind, heading, x, y});
  __real_MidIcon_DrawCar3D(object, frame, kind, heading, x, y);
}
extern "C" void __real_MidFrame_DrawCursor3D(tagMEKMAPOBJECT*, int32_t, int32_t);
extern "C" void __wrap_MidFrame_DrawCursor3D(tagMEKMAPOBJECT* object, int32_t x, int32_t y) {
  Steps().crosses.push_back({x, y});
  __real_MidFrame_DrawCursor3D(object, x, y);
}
extern "C" void __real_MidFrame_DrawCarMark(tagMEKMAPOBJECT*, MidBitmap*, int32_t, MidCarPosition);
extern "C" void __wrap_MidFrame_DrawCarMark(tagMEKMAPOBJECT* object, MidBitmap* frame, int32_t kind,
                                            MidCarPosition car) {
  if (kind == 0) ++Steps().flatCars;
  __real_MidFrame_DrawCarMark(object, frame, kind, car);
}
extern "C" void __real_MidFrame_DrawCenterMark(tagMEKMAPOBJECT*, MidBitmap*);
extern "C" void __wrap_MidFrame_DrawCenterMark(tagMEKMAPOBJECT* object, MidBitmap* frame) {
  ++Steps().centreMarks;
  __real_MidFrame_DrawCenterMark(object, frame);
}

namespace roadstyletest {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr MidParamId kParamGlFlag = 0x1109;
constexpr MidParamId kParamMapRect = 0x100;
constexpr MidParamId kParamArrowIcons = 0x409;
constexpr MidParamId kParamOverviewRect = 0x107;
constexpr int32_t kRouteListKind = 5;
constexpr uint32_t kEngineTriangles = 78;
constexpr int32_t kEngineDrawTracks = 26;
constexpr int32_t kEngineRecording = 27;

// Pack pictures in colours no palette class has (its red is never below 0x40).
constexpr uint32_t kFavoriteIcon = 0x08020001;  // point kind 100 = 99 + category 1
constexpr uint32_t kOneWayIcon = 0x04070001;
constexpr uint32_t kCarArrowIcon = 0x04070003;
constexpr uint16_t kFavoriteColour = 0xF81F;
constexpr uint16_t kOneWayColour = 0x001F;
constexpr uint16_t kCarArrowColour = 0x07E0;
constexpr uint16_t kTrackColour = 0x07FF;
constexpr int32_t kIconSide = 16;

// Where the ground areas lie: west of the one-way roads, in one mesh.
constexpr double kGroundX = 116.276;
constexpr double kGroundY = 39.933;

int32_t Deg(double degrees) { return int32_t(degrees * 1000000 + (degrees < 0 ? -0.5 : 0.5)); }

mapwriter::PackPicture Plain(uint32_t id, uint16_t colour) {
  return frametest::Plain(id, kIconSide, kIconSide, colour);
}

class GlMainMapTest : public RoadStyleTest {
 protected:
  void SetUp() override {
    // Ground areas west of the one-way roads, classes 1, 2 and 3 side by
    // side, then class 1 again (four runs besides the city's park and lake).
    const uint8_t classes[] = {1, 2, 3, 1};
    for (int32_t i = 0; i < 4; ++i) {
      const double left = kGroundX - 0.0016 + 0.0008 * i;
      objects_.areas.push_back({classes[i],
                                {{Deg(left), Deg(kGroundY - 0.0003)},
                                 {Deg(left + 0.0006), Deg(kGroundY - 0.0003)},
                                 {Deg(left + 0.0006), Deg(kGroundY + 0.0003)},
                                 {Deg(left), Deg(kGroundY + 0.0003)}}});
    }
    RoadStyleTest::SetUp();
    if (!draw3d_testing::SharedGlesFrame(kWidth, kHeight)) GTEST_SKIP() << "no EGL GL ES 1.1";
    // The label font where the drawing engine looks for it: in the root,
    // with the code table it reads names through.
    root_.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    const std::string font = root_ / "fonts/label.ttf";
    std::filesystem::create_symlink(kFont, font);
    ASSERT_GT(MidGL_CreateEngine((root_ / "RESPACK.DAT").c_str(), font.c_str(), (root_ / "debug3d.log").c_str(), 1, 1, 0), 0);
    MidGL_InitGLES();
    ASSERT_EQ(MidGL_State()->engineReady, 1);
    view_->autoDayNight = 0;
    ASSERT_NE(MidView_SetSetting(40, 1), -1);
    MidParam_Get(kParamMapRect, savedRect_);
    MidParam_Get(kParamOverviewRect, savedOverviewRect_);
    const int32_t rect[4] = {0, 0, kWidth - 1, kHeight - 1};
    ASSERT_EQ(MidParam_Set(kParamMapRect, rect), kMidParamDone);
    MEK_SetParam(kEngineTriangles, 1);
    SetParam(kParamGlFlag, 1);
    MidView_ChooseGlPath();
    ASSERT_NO_FATAL_FAILURE(OpenPack({}));
  }
  void TearDown() override {
    if (packOpen_) {
      MidView_FreeImages();
      frametest::ClosePack();
    }
    MEK_SetParam(kEngineRecording, 0);
    MEK_SetParam(kEngineDrawTracks, 0);
    MidGL_ResetArrowIcons();
    *MidGL_FrameObjects() = MidGlFrameObjects{};
    MidGL_DestroyEngine();
    draw3d::ResetStyleTables();
    SetParam(kParamGlFlag, 0);
    MidView_ChooseGlPath();
    RoadStyleTest::TearDown();
    MidParam_Set(kParamMapRect, savedRect_);
    MidParam_Set(kParamOverviewRect, savedOverviewRect_);
  }
  // The favourite icon and the given pictures, the view's images on them.
  void OpenPack(std::vector<mapwriter::PackPicture> pictures) {
    if (packOpen_) {
      MidView_FreeImages();
      frametest::ClosePack();
    }
    pictures.push_back(Plain(kFavoriteIcon, kFavoriteColour));
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    ASSERT_EQ(MidView_AllocImages(), 1);
    MidIcon_ResetState();
    packOpen_ = true;
  }
  // The main map centred on the point as a host's move leaves it (browsed).
  void LookAt(int32_t x, int32_t y, int32_t level) {
    MEK_MoveMap(main_, 1, x, y);
    ASSERT_EQ(MEK_ZoomMap(main_, level), 1);
    SetParam(0x403, level);
    MidView_SetObjectSlot(main_, kMidViewBrowsed);
  }
  void LookAtOneWays(int32_t level) {
    const mapwriter::CityRoad& road = objects_.oneWays[0];
    LookAt((road.points.front().x + road.points.back().x) / 2, (road.points.front().y + road.points.back().y) / 2, level);
  }
  // The map mode 2 view at a level above 10: the 2.5D ground.
  void LookAtGround(int32_t level) {
    ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
    SetParam(0x400, 2);
    ASSERT_NO_FATAL_FAILURE(LookAt(Deg(kGroundX), Deg(kGroundY), level));
  }
  // The pre-draw, then the first fetched line marked as the engine marks a
  // world object (the writer's city has none): the world order.
  void PreDrawWorldOrder() {
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_GT(view_->lineCount, 0);
    view_->lineObjects[0].worldValue = 1;
    ASSERT_EQ(MidView_IsFirstObjectMarked(), 1);
  }
  void Draw(const std::string& name) {
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    picture_ = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture_, "guidemid_gl_main_map_" + name);
  }
  // The read-back pixel as RGB565 (each channel's high bits).
  uint16_t Gl(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    const uint8_t* p = picture_.At(x, y);
    return To565(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
  }
  int64_t Count(uint16_t colour, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = kWidth, int32_t y1 = kHeight) const {
    int64_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) n += Gl(x, y) == colour;
    return n;
  }
  int64_t CountNear(int32_t x, int32_t y, int32_t r, uint16_t colour) const {
    return Count(colour, x - r, y - r, x + r + 1, y + r + 1);
  }
  // The fetched one-way arrows inside the frame.
  std::vector<tagMEKARROWOBJECT> ArrowsOnScreen() const {
    std::vector<tagMEKARROWOBJECT> arrows;
    for (int32_t i = 0; i < view_->frame.oneWayArrowCount; ++i) {
      const tagMEKARROWOBJECT& a = view_->frame.oneWayArrows[i];
      if (a.x > 12 && a.y > 12 && a.x < kWidth - 12 && a.y < kHeight - 12) arrows.push_back(a);
    }
    return arrows;
  }
  // How many of the on-screen arrows have the colour within 4 pixels.
  int32_t ArrowsIn(const std::vector<tagMEKARROWOBJECT>& arrows, uint16_t colour) const {
    int32_t n = 0;
    for (const tagMEKARROWOBJECT& a : arrows) n += CountNear(a.x, a.y, 4, colour) > 0;
    return n;
  }

  draw3d_testing::Picture picture_;
  int32_t savedRect_[4] = {};
  int32_t savedOverviewRect_[4] = {};
  bool packOpen_ = false;
};

// The one-way arrows of the world order by parameter 0x409 (the map
// engine's display mode, parameter 67, 0-2; kept through the pre-draw while
// the configuration's pre-draw flag is on): the car-arrow icon at every
// arrow at 0 and 1, the one-way icon at 2; the direction marks in colour
// (42, 0) when the car-arrow icon is missing.
TEST_F(GlMainMapTest, OneWayArrowsOfTheWorldOrderByParameter0x409) {
  const uint16_t kShapes = To565(InnerRgb(42));
  uint8_t* live = MidCfg_LiveBlock();
  ASSERT_NE(live, nullptr);
  struct PreDrawFlag {
    uint8_t* word;
    int32_t saved = 0;
    explicit PreDrawFlag(uint8_t* w) : word(w) {
      std::memcpy(&saved, word, sizeof saved);
      const int32_t on = 1;
      std::memcpy(word, &on, sizeof on);
    }
    ~PreDrawFlag() { std::memcpy(word, &saved, sizeof saved); }
  } preDrawFlag(live + midcfg::kPreDrawFlag);
  struct Case {
    int32_t arrowIcons;
    bool oneWayIcon;
    bool carArrowIcon;
    uint16_t drawn;
  };
  for (const Case& c : {Case{0, true, true, kCarArrowColour}, Case{1, true, true, kCarArrowColour},
                        Case{1, false, true, kCarArrowColour}, Case{1, true, false, kShapes},
                        Case{2, true, true, kOneWayColour}}) {
    SCOPED_TRACE(testing::Message() << "0x409 " << c.arrowIcons << " one-way icon " << c.oneWayIcon
                                    << " car-arrow icon " << c.carArrowIcon);
    MidGL_ResetArrowIcons();
    std::vector<mapwriter::PackPicture> pictures;
    if (c.oneWayIcon) pictures.push_back(Plain(kOneWayIcon, kOneWayColour));
    if (c.carArrowIcon) pictures.push_back(Plain(kCarArrowIcon, kCarArrowColour));
    ASSERT_NO_FATAL_FAILURE(OpenPack(pictures));
    SetParam(kParamArrowIcons, c.arrowIcons);
    ASSERT_EQ(MidView_ParamWord(kParamArrowIcons), c.arrowIcons);
    ASSERT_NO_FATAL_FAILURE(LookAtOneWays(11));
    ASSERT_NO_FATAL_FAILURE(PreDrawWorldOrder());
    ASSERT_EQ(MidView_ParamWord(kParamArrowIcons), c.arrowIcons);
    ASSERT_NO_FATAL_FAILURE(Draw("one_ways_" + std::to_string(c.arrowIcons) + "_" + std::to_string(c.oneWayIcon) +
                                 std::to_string(c.carArrowIcon)));
    const std::vector<tagMEKARROWOBJECT> arrows = ArrowsOnScreen();
    ASSERT_GE(arrows.size(), 3u);
    EXPECT_EQ(ArrowsIn(arrows, c.drawn), int32_t(arrows.size()));
    for (uint16_t other : {kCarArrowColour, kOneWayColour, kShapes}) {
      if (other != c.drawn) {
        EXPECT_EQ(Count(other), 0) << std::hex << other;
      }
    }
  }
}

// A car-arrow icon that failed to load is given up for the process: the
// marks stay after the pack gains the icon.
TEST_F(GlMainMapTest, AMissingCarArrowIconIsGivenUpForGood) {
  const uint16_t kShapes = To565(InnerRgb(42));
  ASSERT_NO_FATAL_FAILURE(LookAtOneWays(11));
  for (bool iconInPack : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(OpenPack(iconInPack ? std::vector<mapwriter::PackPicture>{Plain(kCarArrowIcon,
                                                                                             kCarArrowColour)}
                                                : std::vector<mapwriter::PackPicture>{}));
    ASSERT_NO_FATAL_FAILURE(PreDrawWorldOrder());
    ASSERT_NO_FATAL_FAILURE(Draw(iconInPack ? "car_arrow_given_up" : "car_arrow_missing"));
    const std::vector<tagMEKARROWOBJECT> arrows = ArrowsOnScreen();
    ASSERT_GE(arrows.size(), 3u);
    EXPECT_EQ(ArrowsIn(arrows, kShapes), int32_t(arrows.size())) << iconInPack;
    EXPECT_EQ(Count(kCarArrowColour), 0) << iconInPack;
  }
}

// A favourite and a recorded track are drawn by the world order of the flat
// map, on the 2.5D ground and on the guide route list (kind 5), which draws
// its roads also without a route-choice object.
TEST_F(GlMainMapTest, FavouriteAndTrackInTheWorldOrderOnTheGroundAndOnTheRouteList) {
  const mapwriter::CityRoad& road = objects_.oneWays[0];
  const int32_t cx = (road.points.front().x + road.points.back().x) / 2;
  const int32_t cy = (road.points.front().y + road.points.back().y) / 2;
  ASSERT_NO_FATAL_FAILURE(frametest::AddFavorite(cx + Deg(0.0002), cy + Deg(0.0004), 1));
  MEK_SetParam(kEngineRecording, 1);
  MEK_SetParam(kEngineDrawTracks, 1);
  ASSERT_EQ(MEK_SetDefaultColor(kTrackColour, kTrackColour), 1);
  for (uint8_t i = 0; i < 4; ++i) {
    ASSERT_NO_FATAL_FAILURE(frametest::RecordTrackPoint(cx - Deg(0.0006) + i * Deg(0.0004), cy - Deg(0.0004), i));
  }
  const int32_t wholeFrame[4] = {0, 0, kWidth - 1, kHeight - 1};
  ASSERT_EQ(MidParam_Set(kParamOverviewRect, wholeFrame), kMidParamDone);
  enum class Form { kRouteList, kWorldOrder, kGround };
  for (const Form form : {Form::kRouteList, Form::kWorldOrder, Form::kGround}) {
    SCOPED_TRACE(form == Form::kRouteList ? "route list" : form == Form::kGround ? "2.5D ground" : "world order");
    ASSERT_NO_FATAL_FAILURE(LookAt(cx, cy, 11));
    if (form == Form::kRouteList) {
      ASSERT_EQ(view_->routeOverview6, nullptr);
      ASSERT_EQ(QZMID_PreDrawMap(kRouteListKind), 0);
      ASSERT_EQ(QZMID_DrawMap(kRouteListKind), 0);
      picture_ = draw3d_testing::ReadFrame();
      draw3d_testing::SavePng(picture_, "guidemid_gl_main_map_user_marks_route_list");
      int64_t roadPixels = 0;
      for (int32_t i = 0; i < view_->lineCount; ++i) roadPixels += Count(To565(InnerRgb(view_->lineObjects[i].roadClass)));
      EXPECT_GT(roadPixels, 2000);
    } else {
      if (form == Form::kGround) {
        ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
        SetParam(0x400, 2);
        ASSERT_EQ(QZMID_PreDrawMap(0), 0);
        ASSERT_EQ(view_->mapMode, 2);
        ASSERT_EQ(MidGL_FrameObjects()->threeDData, 0);
      } else {
        ASSERT_NO_FATAL_FAILURE(PreDrawWorldOrder());
      }
      ASSERT_NO_FATAL_FAILURE(Draw(form == Form::kGround ? "user_marks_ground" : "user_marks_world_order"));
    }
    EXPECT_GE(Count(kFavoriteColour), kIconSide * kIconSide / 2);
    EXPECT_GE(Count(kTrackColour), 60);
  }
}

// The guide route list (kind 5) of world objects (the first fetched object
// marked as the engine marks a world object) takes the world areas and
// lines, which draw nothing while the engine's world layer is off (engine
// parameter 67, refused by an engine without 3D data as here): none of the
// roads in their own class colours, which the plain route list draws.
TEST_F(GlMainMapTest, RouteListOfWorldObjectsWithTheWorldLayerOff) {
  const int32_t wholeFrame[4] = {0, 0, kWidth - 1, kHeight - 1};
  ASSERT_EQ(MidParam_Set(kParamOverviewRect, wholeFrame), kMidParamDone);
  const mapwriter::CityRoad& road = objects_.oneWays[0];
  for (const bool world : {true, false}) {
    SCOPED_TRACE(world ? "world objects" : "plain");
    ASSERT_NO_FATAL_FAILURE(LookAt((road.points.front().x + road.points.back().x) / 2,
                                   (road.points.front().y + road.points.back().y) / 2, 11));
    ASSERT_EQ(QZMID_PreDrawMap(kRouteListKind), 0);
    ASSERT_GT(view_->lineCount, 0);
    ASSERT_EQ(MEK_GetParam(0x43), 0);
    if (world) view_->lineObjects[0].worldValue = 1;
    ASSERT_EQ(QZMID_DrawMap(kRouteListKind), 0);
    picture_ = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture_, std::string("guidemid_gl_main_map_route_list_") + (world ? "world" : "plain"));
    int64_t own = 0;
    for (int32_t i = 0; i < view_->lineCount; ++i) own += Count(To565(InnerRgb(view_->lineObjects[i].roadClass)));
    EXPECT_EQ(own > 1000, !world) << own;
  }
}

// The route list's labels take the world's classes while its world objects
// are drawn: a capital's name (type 20, the last city list) in the text
// colour of class 65 over world objects and of class 67 over plain ones,
// and class 67 again on the main map after a world route list.
TEST_F(GlMainMapTest, RouteListCapitalNamesInTheWorldColoursOverWorldObjects) {
  const int32_t wholeFrame[4] = {0, 0, kWidth - 1, kHeight - 1};
  ASSERT_EQ(MidParam_Set(kParamOverviewRect, wholeFrame), kMidParamDone);
  constexpr uint32_t kWorldCapital = 0xF8F800, kCapital = 0x00F8F8;
  palette_.SetColour(65, 0, kWorldCapital);
  palette_.SetColour(65, 1, kWorldCapital);
  palette_.SetColour(67, 0, kCapital);
  palette_.SetColour(67, 1, kCapital);
  ASSERT_EQ(palette_.Install(view_), 1);
  const mapwriter::CityRoad& road = objects_.oneWays[0];
  struct Case {
    int32_t kind;
    bool world;
    uint32_t colour;
  };
  for (const Case& c : {Case{kRouteListKind, true, kWorldCapital}, Case{kRouteListKind, false, kCapital},
                        Case{0, false, kCapital}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.world ? " world" : " plain"));
    ASSERT_NO_FATAL_FAILURE(LookAt((road.points.front().x + road.points.back().x) / 2,
                                   (road.points.front().y + road.points.back().y) / 2, 11));
    ASSERT_EQ(QZMID_PreDrawMap(c.kind), 0);
    ASSERT_GT(view_->lineCount, 0);
    if (c.world) view_->lineObjects[0].worldValue = 1;
    // The fetched points: a capital with a short name mid-frame.
    tagMEKLABELOBJECT capital{};
    capital.type = 20;
    capital.anchorX = capital.textX = kWidth / 2;
    capital.anchorY = capital.textY = kHeight / 2;
    std::memcpy(capital.text, "CAPITAL", 7);
    view_->pointObjects = &capital;
    view_->pointCount = 1;
    ASSERT_EQ(QZMID_DrawMap(c.kind), 0);
    picture_ = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture_, "guidemid_gl_main_map_capital_" + std::to_string(c.kind) +
                                          (c.world ? "_world" : "_plain"));
    const uint32_t other = c.colour == kCapital ? kWorldCapital : kCapital;
    EXPECT_GT(Count(To565(c.colour), kWidth / 2 - 80, kHeight / 2 - 30, kWidth / 2 + 80, kHeight / 2 + 30), 20);
    EXPECT_EQ(Count(To565(other)), 0);
    EXPECT_EQ(view_->frame.worldDrawing, 0);
    view_->pointObjects = nullptr;
    view_->pointCount = 0;
  }
}

// The ground's world areas: consecutive areas of one class make a run (the
// writer's class 1, 2, 3, 1 after the map's own class-1 area: four runs, kept
// whether or not they are drawn); with setting 1 at 0 classes 1-3 in their
// theme colours at every level and setting 26 (the drawing engine's 2.5D
// polygon takes no mode for them to choose), with setting 1 set none.
TEST_F(GlMainMapTest, GroundWorldAreaRunsInTheirColours) {
  struct Case {
    int32_t noAreas;   // setting 1
    int32_t setting26;
    int32_t level;
  };
  for (const Case& c : {Case{0, 0, 11}, Case{0, 1, 11}, Case{0, 0, 12}, Case{0, 1, 12}, Case{1, 0, 11}}) {
    SCOPED_TRACE(testing::Message() << "setting 1 " << c.noAreas << " setting 26 " << c.setting26 << " level "
                                    << c.level);
    ASSERT_NE(MidView_SetSetting(1, c.noAreas), -1);
    ASSERT_NE(MidView_SetSetting(26, c.setting26), -1);
    ASSERT_NO_FATAL_FAILURE(LookAtGround(c.level));
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(MidGL_FrameObjects()->threeDData, 0);
    ASSERT_GT(MidGL_FrameObjects()->worldAreaCount, 0);
    ASSERT_NO_FATAL_FAILURE(Draw("ground_areas_" + std::to_string(c.noAreas) + std::to_string(c.setting26) + "_" +
                                 std::to_string(c.level)));
    EXPECT_EQ(view_->frame.worldAreaRunCount, 4);
    // The middle of the class-2 and class-3 areas, the class-1 ground round
    // them.
    const int32_t mx = kWidth / 2;
    const int32_t shown = c.noAreas == 0 ? 1 : 0;
    EXPECT_EQ(Count(To565(InnerRgb(2)), mx - 40, 0, mx + 40, kHeight) > 1000, shown == 1);
    EXPECT_EQ(Count(To565(InnerRgb(3)), mx - 40, 0, mx + 40, kHeight) > 1000, shown == 1);
    EXPECT_EQ(Count(To565(InnerRgb(1))) > 10000, shown == 1);
  }
}

// The 2.5D ground over the one-way roads (map mode 2 at level 11, no 3D
// data): its world areas restart the engine's shared object buffer, and the
// view's road list is still this map's after the pre-draw, record for record
// as the engine hands it out again; the ground then draws the flag-4
// highlight of those roads where the engine puts the road on the screen.
TEST_F(GlMainMapTest, TheGroundKeepsItsRoadListPastTheWorldAreas) {
  constexpr uint16_t kFlag4Colour = 0x00FF;
  ASSERT_NE(MidView_SetSetting(21, 1), -1);  // highlights
  ASSERT_NE(MidView_SetSetting(19, 1), -1);  // of flag-4 roads
  ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
  SetParam(0x400, 2);
  ASSERT_NO_FATAL_FAILURE(LookAtOneWays(11));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(MidGL_FrameObjects()->threeDData, 0);
  ASSERT_GT(MidGL_FrameObjects()->worldAreaCount, 0);
  const void* list = nullptr;
  const int32_t count = MEK_GetLineObject(&list, main_);  // appended: the view's list stays where it is
  ASSERT_GT(count, 0);
  ASSERT_EQ(view_->lineCount, count);
  const auto* engine = static_cast<const tagMEKLINEOBJECT*>(list);
  for (int32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const tagMEKLINEOBJECT& kept = view_->lineObjects[i];
    ASSERT_EQ(kept.roadClass, engine[i].roadClass);
    ASSERT_EQ(kept.pointCount, engine[i].pointCount);
    ASSERT_EQ(std::memcmp(kept.points, engine[i].points, sizeof(int32_t) * 2 * size_t(kept.pointCount)), 0);
  }
  EXPECT_EQ(view_->areaCount, 0);  // the flat areas share the buffer with the world areas: none kept
  for (int32_t i = 0; i < count; ++i) view_->lineObjects[i].flags |= 0x04;
  ASSERT_NO_FATAL_FAILURE(Draw("ground_highlights"));
  const mapwriter::CityRoad& road = objects_.oneWays[0];
  int32_t x = (road.points.front().x + road.points.back().x) / 2;
  int32_t y = (road.points.front().y + road.points.back().y) / 2;
  int32_t sx = -1, sy = -1;
  MEK_ConvertCoord(1, &sx, &sy, &x, &y, main_);
  EXPECT_GT(CountNear(sx, sy, 2, kFlag4Colour), 0) << sx << "," << sy;
}

// A frame's own flat map object over the one-way roads while the main map
// is in map mode 2 at level 11: the pre-draw of kind 0 goes by the view's
// map mode and fetches world objects, whose areas restart the engine's
// object buffer; the one-way arrows the view keeps are still the object's,
// as the engine hands them out again, and the flat draw of the object takes
// them.
TEST_F(GlMainMapTest, AFlatMapObjectsArrowsOutliveAWorldFetch) {
  ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
  SetParam(0x400, 2);
  ASSERT_NO_FATAL_FAILURE(LookAtOneWays(11));
  const mapwriter::CityRoad& road = objects_.oneWays[0];
  const int32_t cx = (road.points.front().x + road.points.back().x) / 2;
  const int32_t cy = road.points.front().y;
  const int32_t box[4] = {cx - Deg(0.0012), cy - Deg(0.0003), cx + Deg(0.0012), cy + Deg(0.0003)};
  tagMEKMAPOBJECT* own = MEK_CreateMapObject(0, kWidth, kHeight, 0, box);
  ASSERT_NE(own, nullptr);
  tagMEKMAPOBJECTINFO info{};
  ASSERT_NE(MEK_GetMapObjectInfo(own, &info), 0);
  ASSERT_NE(info.mapMode, 2);
  const int handle = MidView_HandleOf(own);
  ASSERT_EQ(QZMID_PreDrawMapView(handle), 0);
  ASSERT_GT(MidGL_FrameObjects()->worldAreaCount, 0);
  tagMEKARROWOBJECT* list = nullptr;
  const int32_t count = MEK_GetArrowObject(&list, own);  // appended: the view's list stays where it is
  ASSERT_GT(count, 0);
  ASSERT_EQ(view_->frame.oneWayArrowCount, count);
  for (int32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const tagMEKARROWOBJECT& kept = view_->frame.oneWayArrows[i];
    EXPECT_EQ(kept.x, list[i].x);
    EXPECT_EQ(kept.y, list[i].y);
    EXPECT_EQ(kept.heading, list[i].heading);
  }
  EXPECT_EQ(QZMID_DrawMapView(handle), 0);
  MEK_DestroyMapObject(own);
}

// The car and marks of the ground: flat (the car mark, the centre mark)
// while engine parameter 0x55 is 0; with it set the main map is the 3D map
// at any level, and the car and the cross mark stand in the 3D stage: the
// car with the view's heading at its 3D screen point, the cross at the
// marked map point, no flat car or centre mark.
TEST_F(GlMainMapTest, CarAndMarksFlatOrInTheWorldViewByParameter0x55) {
  const intptr_t saved = MEK_GetParam(0x55);
  MidGlSceneWords& words = *MidGL_SceneWords();
  for (const int32_t worldView : {0, 1}) {
    SCOPED_TRACE(worldView);
    ASSERT_NO_FATAL_FAILURE(LookAtGround(11));
    MEK_SetParam(0x55, worldView);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    MidCarDisplay& car = view_->frame.car;
    car.heading = 135;
    car.screen3D[0] = 410;
    car.screen3D[1] = 380;
    words.markX = Deg(kGroundX);
    words.markY = Deg(kGroundY);
    Steps() = CarSteps{};
    ASSERT_NO_FATAL_FAILURE(Draw("car_and_marks_" + std::to_string(worldView)));
    EXPECT_EQ(Steps().flatCars, worldView == 0 ? 1 : 0);
    EXPECT_EQ(Steps().centreMarks, worldView == 0 ? 1 : 0);
    if (worldView == 0) {
      EXPECT_TRUE(Steps().crosses.empty());
      continue;
    }
    ASSERT_EQ(Steps().cars3D.size(), 1u);
    EXPECT_EQ(Steps().cars3D[0], (std::array<int32_t, 4>{0, 135, 410, 380}));
    ASSERT_EQ(Steps().crosses.size(), 1u);
    EXPECT_EQ(Steps().crosses[0], (std::array<int32_t, 2>{Deg(kGroundX), Deg(kGroundY)}));
  }
  MEK_SetParam(0x55, saved);
  words.markX = words.markY = 0;
}

// What the pre-draw of the side kinds (7 and 11) fetches, by engine
// parameter 0x55, the map mode and the level: with 0x55 set, world objects
// (the engine's world view holds the main map in mode 2 whatever mode was
// asked for); with it 0, the flat objects outside map mode 2, world objects
// in map mode 2 from level 9 and nothing below.
TEST_F(GlMainMapTest, SideKindsFetchByTheWorldViewTheMapModeAndTheLevel) {
  const intptr_t saved = MEK_GetParam(0x55);
  enum class Fetch { kFlat, kWorld, kNone };
  struct Case {
    int32_t kind, worldView, mapMode, level;
    Fetch fetch;
  };
  for (const Case& c : {Case{7, 1, 0, 11, Fetch::kWorld}, Case{11, 1, 2, 11, Fetch::kWorld},
                        Case{7, 0, 0, 11, Fetch::kFlat}, Case{11, 0, 2, 11, Fetch::kWorld},
                        Case{7, 0, 2, 8, Fetch::kNone}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " 0x55 " << c.worldView << " map mode " << c.mapMode
                                    << " level " << c.level);
    MEK_SetParam(0x55, c.worldView);
    ASSERT_NO_FATAL_FAILURE(LookAt(Deg(kGroundX), Deg(kGroundY), c.level));
    ASSERT_EQ(MEK_SetMapMode(main_, c.mapMode), 1);
    SetParam(0x400, c.mapMode);
    *MidGL_FrameObjects() = MidGlFrameObjects{};
    view_->areaCount = 0;
    ASSERT_EQ(QZMID_PreDrawMap(c.kind), 0);
    // (A world fetch keeps no flat areas: the world areas take their place
    // in the engine's object buffer.)
    EXPECT_EQ(view_->areaCount > 0, c.fetch == Fetch::kFlat);
    EXPECT_EQ(MidGL_FrameObjects()->worldAreaCount > 0, c.fetch == Fetch::kWorld);
  }
  MEK_SetParam(0x55, saved);
}

// The POI view (kind 4, frame kind 7) and the special-point view (kind 5,
// frame kind 11) are the engine's copies of the main map made when the host
// first asks for their handle: asked before the world view (engine parameter
// 0x55) came on, they keep their own flat mode under it, and their pre-draw
// fetches their flat objects; a view in map mode 2 fetches world objects.
TEST_F(GlMainMapTest, SideViewsCopiedBeforeTheWorldViewFetchByTheirOwnMode) {
  const intptr_t saved = MEK_GetParam(0x55);
  struct Case {
    int32_t viewType, ownMode;
    bool flat;
  };
  for (const Case& c : {Case{4, 0, true}, Case{5, 0, true}, Case{4, 2, false}}) {
    SCOPED_TRACE(testing::Message() << "view type " << c.viewType << ", its map mode " << c.ownMode);
    MEK_SetParam(0x55, 0);
    ASSERT_NO_FATAL_FAILURE(LookAt(Deg(kGroundX), Deg(kGroundY), 11));
    ASSERT_EQ(MEK_SetMapMode(main_, 0), 1);
    SetParam(0x400, 0);
    MidView_ResetHandleFlags();  // the next ask copies the main map again
    int handle = 0;
    ASSERT_EQ(QZMID_GetMapViewHandle(c.viewType, &handle), 0);
    tagMEKMAPOBJECT* own = MidView_MapObjectOf(handle);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(MEK_SetMapMode(own, c.ownMode), 1);
    MEK_SetParam(0x55, 1);
    tagMEKMAPOBJECTINFO info{};
    ASSERT_NE(MEK_GetMapObjectInfo(main_, &info), 0);
    ASSERT_EQ(info.mapMode, 2) << "the world view holds the main map in mode 2";
    *MidGL_FrameObjects() = MidGlFrameObjects{};
    view_->areaCount = 0;
    ASSERT_EQ(QZMID_PreDrawMapView(handle), 0);
    EXPECT_EQ(view_->areaCount > 0, c.flat);
    EXPECT_EQ(MidGL_FrameObjects()->worldAreaCount > 0, !c.flat);
  }
  MEK_SetParam(0x55, saved);
  MidView_ResetHandleFlags();
}

// At most 511 runs on the ground: the last takes every later area whatever
// its class (the flat map's runs stop at 512).
TEST(GlGroundAreaRuns, TheLastOf511RunsTakesTheRest) {
  std::vector<tagMEKWORLDAREAOBJ> areas(600);
  std::vector<tagMEKAREAOBJECT> flat(600);
  for (size_t i = 0; i < areas.size(); ++i) areas[i].areaClass = flat[i].areaClass = uint8_t(1 + i % 2);
  static MidGlAreaRuns runs;
  ASSERT_EQ(MidGL_MakeGroundAreaRuns(areas.data(), int32_t(areas.size()), &runs, MidGL_WorkMemory()), 511);
  EXPECT_EQ(runs.runs[509].count, 1);
  EXPECT_EQ(runs.runs[510].areaClass, 1);
  EXPECT_EQ(runs.runs[510].count, 90);
  EXPECT_EQ(runs.runs[510].indexes[0], 510);
  EXPECT_EQ(runs.runs[510].indexes[89], 599);
  EXPECT_EQ(MidGL_MakeAreaRuns(flat.data(), int32_t(flat.size()), nullptr, &runs, MidGL_WorkMemory()), 512);
  EXPECT_EQ(MidGL_MakeGroundAreaRuns(nullptr, 5, &runs, MidGL_WorkMemory()), 0);
}

}  // namespace
}  // namespace roadstyletest
