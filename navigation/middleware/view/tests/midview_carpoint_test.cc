// Where each frame puts the car, read back from the real engine's main map
// object: the placement kind chosen from the camera presets, the browse
// mark, the junction zoom view, the guide posts and the junction picture;
// the screen of the route frames, the look-ahead modes, the model demo's
// offset and the other layout set. Also the free camera's car points.
#include <string>
#include <vector>

#include "guidemid/midview_browse.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "host_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "midtest/doubles.h"

namespace {
int32_t g_demoOffset = 0;
}  // namespace

// The model demo's offset: nothing in the middleware moves it yet.
extern "C" int32_t __wrap_MidDemo_GetVerticalOffset(void) { return g_demoOffset; }

namespace {

using hosttest::HostView;
using hosttest::Named;
using hosttest::ViewCalls;

constexpr MidParamId kLayoutSet = 0x0;
constexpr MidParamId kMainScreen = 0x100;
constexpr MidParamId kMapMode = 0x400;
constexpr MidParamId kCameraPresets = 0x40a;
constexpr MidParamId kGuidePostsShown = 0x40d;

void SetRect(MidParamId id, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t rect[4] = {left, top, right, bottom};
  ASSERT_EQ(QZMID_SetParam(id, rect), 0) << id;
}
void SetPoint(MidParamId id, int32_t x, int32_t y) {
  const int32_t point[2] = {x, y};
  ASSERT_EQ(QZMID_SetParam(id, point), 0) << id;
}

struct Point {
  int32_t x, y;
  bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << '(' << p.x << ", " << p.y << ')'; }

// Layout set 0: the main screen 480 x 272, the route frames' screen 240 x
// 272; the car point at (300, 204), the insets at (120, 68), (360, 136) and
// (96, 34), so every placement lands on its own point.
class CarPointTest : public HostView {
 protected:
  void SetUp() override {
    HostView::SetUp();
    SetRect(kMainScreen, 0, 0, 479, 271);
    SetRect(0x101, 0, 0, 239, 271);
    SetPoint(0x300, 300, 204);
    SetPoint(0x301, 120, 68);
    SetPoint(0x302, 360, 136);
    SetPoint(0x306, 96, 34);
    MidView_ComputeScreenRatios();
  }
  // The car point the engine's main map object holds after a frame placed it.
  static Point Placed() {
    MidView_ApplyCarPoint(nullptr);
    const tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
    return Point{main->screenCenterX, main->screenCenterY};
  }
};

TEST_F(CarPointTest, EachFramePlacesTheCarByWhatItShows) {
  struct Case {
    const char* what;
    int32_t presets, browsed, zoomView, posts, postsShown, postBlock, junction, mapMode, frameClass;
    Point expected;
  };
  const Case cases[] = {
      {"nothing shown: the car point", 0, 0, 0, 0, 0, 0, 0, 0, 0, {300, 204}},
      {"camera presets: the first inset, whatever else", 1, 1, 1, 2, 1, 0, 1, 0, 0, {120, 68}},
      {"browsed: the screen's centre", 0, 1, 1, 2, 1, 0, 1, 0, 0, {240, 136}},
      {"junction zoom view: the first inset", 0, 0, 1, 2, 1, 0, 1, 0, 0, {120, 68}},
      {"guide posts shown: the second inset", 0, 0, 0, 2, 1, 0, 1, 0, 0, {360, 136}},
      {"guide posts blocked: the junction picture's inset", 0, 0, 0, 2, 1, 1, 1, 0, 0, {96, 34}},
      {"guide posts switched off: the junction picture's inset", 0, 0, 0, 2, 0, 0, 1, 0, 0, {96, 34}},
      {"guide posts switched off, no junction: the car point", 0, 0, 0, 2, 0, 0, 0, 0, 0, {300, 204}},
      {"heading up: a third lower", 0, 0, 0, 0, 0, 0, 0, 1, 0, {300, 272}},
      {"three-dimensional: a third lower", 0, 0, 0, 2, 1, 0, 0, 2, 0, {360, 181}},
      {"heading up and browsed: the centre stays", 0, 1, 0, 0, 0, 0, 0, 1, 0, {240, 136}},
      {"route frame: the route screen", 0, 0, 0, 0, 0, 0, 0, 0, 2, {150, 204}},
      {"route frame 6, browsed: its centre", 0, 1, 0, 0, 0, 0, 0, 0, 6, {120, 136}},
  };
  for (const Case& c : cases) {
    SetParam(kCameraPresets, c.presets);
    SetParam(kGuidePostsShown, c.postsShown);
    SetParam(kMapMode, c.mapMode);
    MidView_SetObjectSlot(nullptr, c.browsed);
    record().zoomViewShown = c.zoomView;
    record().frameClass = c.frameClass;
    record().host.guidePostCount = c.posts;
    record().host.guidePostBlock = c.postBlock;
    record().host.junctionPictureSource = c.junction;
    EXPECT_EQ(Placed(), c.expected) << c.what;
  }
}

TEST_F(CarPointTest, ABrowsedThreeDimensionalMapAddsHalfItsHorizonWord) {
  SetParam(kMapMode, 2);
  MidView_SetObjectSlot(nullptr, kMidViewBrowsed);
  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(MEK_GetMainMapObject(), &info), 1);
  EXPECT_EQ(Placed(), (Point{240, 136 + info.horizonWord / 2}));
}

TEST_F(CarPointTest, EveryPreDrawStartsWithoutGuidePostsOrJunctionPicture) {
  SetParam(kGuidePostsShown, 1);
  record().host.guidePostCount = 3;
  record().host.junctionPictureSource = 1;
  EXPECT_EQ(Placed(), (Point{360, 136}));
  MidView_ClearFrameObjects();
  EXPECT_EQ(Placed(), (Point{300, 204}));
}

TEST_F(CarPointTest, TheModelDemoLiftsTheCarByItsOffsetTheRouteDemoDoesNot) {
  g_demoOffset = -30;
  record().demoKind = 1;
  EXPECT_EQ(Placed(), (Point{300, 174}));
  record().demoKind = 2;
  EXPECT_EQ(Placed(), (Point{300, 204}));
  g_demoOffset = 0;
}

TEST_F(CarPointTest, AScreenLeftOfTheFrameKeepsTheCarsRow) {
  // x comes out negative; the engine takes it from the low half of the word
  // and the row from the high half, which must stay the car's.
  SetRect(kMainScreen, -400, 0, 79, 271);
  const Point placed = Placed();
  EXPECT_EQ(int16_t(placed.x), -100);
  EXPECT_EQ(placed.y, 204);
}

TEST_F(CarPointTest, TheOtherLayoutSetUsesItsOwnScreenAndRatios) {
  SetRect(0x200, 0, 0, 959, 543);
  SetPoint(0x303, 480, 136);
  MidView_ComputeScreenRatios();
  SetParam(kLayoutSet, 1);  // the main screen is now set 1's
  EXPECT_EQ(Placed(), (Point{480, 136}));
}

TEST_F(CarPointTest, WithoutAViewNothingIsPlaced) {
  int32_t point[2] = {7, 7};
  const int32_t rect[4] = {0, 0, 479, 271};
  view_.reset();
  MidView_GetCarScreenPoint(point, nullptr, 0, rect, kMidCarAtMainPoint);
  EXPECT_EQ(point[0], 0);
  EXPECT_EQ(point[1], 0);
  MidView_ApplyCarPoint(nullptr);  // nothing to read, nothing handed on
}

// The free camera puts the main view's car at the configured point in every
// map mode; switched off, the look-ahead modes have it lower again.
TEST_F(CarPointTest, TheFreeCameraMovesTheMainViewsCarPoints) {
  EXPECT_EQ(QZMID_SetFreeCamera(1), 0);
  EXPECT_EQ(MEK_GetParam(85), 1);
  EXPECT_EQ(Named({"MidView_SetSettingPair"}),
            (std::vector<std::string>{"MidView_SetSettingPair(0,300,204)", "MidView_SetSettingPair(1,300,204)",
                                      "MidView_SetSettingPair(2,300,204)"}));
  ViewCalls().clear();
  for (int32_t off : {0, 2, -1}) {
    EXPECT_EQ(QZMID_SetFreeCamera(off), 0);
    EXPECT_EQ(MEK_GetParam(85), 0) << off;
  }
  EXPECT_EQ(std::vector<std::string>(ViewCalls().end() - 3, ViewCalls().end()),
            (std::vector<std::string>{"MidView_SetSettingPair(0,300,204)", "MidView_SetSettingPair(1,300,272)",
                                      "MidView_SetSettingPair(2,300,306)"}));
}

}  // namespace
