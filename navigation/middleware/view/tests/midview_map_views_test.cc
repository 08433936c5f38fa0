// The map view objects driven as the host drives them: mode steps up and
// down with the level the three-dimensional mode returns to, the elevation
// by delta, moves by a screen offset, shown POIs and special points, and the
// zooms of a view object, animated, three-dimensional and for the products
// that zoom their three-dimensional views.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midview_browse.h"
#include "guidemid/midview_zoom.h"
#include "host_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_view.h"

namespace {
// The product variant answer; -1 leaves it to the loaded configuration.
int32_t g_productVariant = -1;
// The engine's current overview object of g_overviewKind, when set.
tagMEKMAPOBJECT* g_overviewObject = nullptr;
int32_t g_overviewKind = -1;
}  // namespace

extern "C" int32_t __real_MidCfg_IsProductVariant(void);
extern "C" int32_t __wrap_MidCfg_IsProductVariant(void) {
  return g_productVariant >= 0 ? g_productVariant : __real_MidCfg_IsProductVariant();
}

extern "C" tagMEKMAPOBJECT* __real_MEK_GetCurOverviewMapObject(int32_t kind);
extern "C" tagMEKMAPOBJECT* __wrap_MEK_GetCurOverviewMapObject(int32_t kind) {
  return g_overviewObject != nullptr && kind == g_overviewKind ? g_overviewObject
                                                               : __real_MEK_GetCurOverviewMapObject(kind);
}

namespace {

using namespace hosttest;

// "EECL-H850-66K0" names this point.
constexpr int32_t kCodeX = 116300000;
constexpr int32_t kCodeY = 39900000;

std::string Zoom(int32_t level) { return "MEK_ZoomMap(main," + std::to_string(level) + ")"; }
std::string Mode(int32_t mode) { return "MEK_SetMapMode(main," + std::to_string(mode) + ")"; }

class MapViewTest : public HostView {
 protected:
  void SetUp() override {
    HostView::SetUp();
    MidView_ResetZoomState();
    ASSERT_EQ(QZMID_GetMapViewHandle(0, &main_), 0);
    g_productVariant = -1;
    ViewCalls().clear();
  }
  void TearDown() override {
    g_productVariant = -1;
    HostView::TearDown();
  }
  // The main map object in a mode at a level, the calls so far forgotten.
  static void Place(int32_t mode, int32_t level) {
    tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
    MEK_SetMapMode(main, mode);
    MEK_ZoomMap(main, level);
    ViewCalls().clear();
  }
  static tagMEKMAPOBJECTINFO Info(tagMEKMAPOBJECT* object) {
    tagMEKMAPOBJECTINFO info{};
    MEK_GetMapObjectInfo(object, &info);
    return info;
  }
  int main_ = 0;
};

// Stepping from each mode, up and down, after the first call of the process
// (the first step past mode 2 also re-reads the level 0x403 holds).
TEST_F(MapViewTest, ModeStepsZoomTheThreeDimensionalModeToElevenAndBack) {
  QZMID_SetMapViewMode(0, 0, 0);  // no later call is the first
  struct Case {
    int32_t mode, level, saved, direction;
    Calls calls;
    int32_t modeAfter, levelAfter, savedAfter;
  };
  const Case cases[] = {
      {0, 6, -1, 1, {Mode(1)}, 1, 6, -1},
      {1, 6, -1, 1, {Zoom(11), Mode(2)}, 2, 11, 6},
      {1, 11, -1, 1, {Mode(2)}, 2, 11, 11},
      {2, 11, 6, 1, {Zoom(6), Mode(0)}, 0, 6, -1},
      {2, 11, -1, 1, {Mode(0)}, 0, 11, -1},
      {0, 6, -1, -1, {Zoom(11), Mode(2)}, 2, 11, 6},
      {2, 11, 6, -1, {Zoom(6), Mode(1)}, 1, 6, -1},
      {1, 11, 6, -1, {Mode(0)}, 0, 11, 6},
  };
  for (const Case& c : cases) {
    const std::string name = "mode " + std::to_string(c.mode) + " level " + std::to_string(c.level) +
                             " direction " + std::to_string(c.direction);
    Place(c.mode, c.level);
    record().savedScaleLevel = c.saved;
    EXPECT_EQ(QZMID_SetMapViewMode(main_, c.direction, 0), 0) << name;
    EXPECT_EQ(ViewCalls(), c.calls) << name;
    const tagMEKMAPOBJECTINFO info = Info(MEK_GetMainMapObject());
    EXPECT_EQ(info.mapMode, c.modeAfter) << name;
    EXPECT_EQ(info.scaleLevel, c.levelAfter) << name;
    EXPECT_EQ(record().savedScaleLevel, c.savedAfter) << name;
  }
}

// The elevation from 0x402 plus the delta, held to 0-90, goes to the main
// map; the parameter itself is left to the engine.
TEST_F(MapViewTest, ElevationByDeltaIsHeldToFlat) {
  struct Case {
    int32_t elevation, delta, applied;
  };
  const Case cases[] = {{30, 20, 50}, {75, 30, 90}, {10, -40, 0}, {45, INT32_MAX, 90}, {45, INT32_MIN, 0}};
  for (const Case& c : cases) {
    Place(0, 6);  // flat, so the engine keeps the elevation written
    SetParam(kElevation, c.elevation);
    ASSERT_EQ(Param(kElevation), c.elevation);
    ViewCalls().clear();
    EXPECT_EQ(QZMID_AdjustMapElevationEx(c.delta), 0) << c.elevation << " + " << c.delta;
    EXPECT_EQ(Named({"MEK_SetMapMovieAngle"}),
              Calls{"MEK_SetMapMovieAngle(1," + std::to_string(c.applied) + ",1,main)"})
        << c.elevation << " + " << c.delta;
  }
}

// A move to a point (kind 4) goes to its coordinates; a missing record or
// an unknown view is refused.
TEST_F(MapViewTest, MoveToAPointTakesItsCoordinates) {
  tagQMOVEMAP toPoint = {4, kCodeX, kCodeY};
  EXPECT_EQ(QZMID_MoveMapView(&toPoint, main_), 0);
  EXPECT_EQ(ViewCalls(), Calls{"MEK_MoveMap(main,1,116300000,39900000)"});
  EXPECT_EQ(QZMID_MoveMapView(nullptr, main_), 1);
  EXPECT_EQ(QZMID_MoveMapView(&toPoint, 4321), 1);
}

// Back to the car: a route overview view goes to the car its overview
// placed (the overview of its frame class), the main map to the live car; an
// overview not fetched yet leaves the live car.
TEST_F(MapViewTest, BackToTheCarOfTheViewsFrameClass) {
  tagMEKLOCINFO live{};
  live.x = kCodeX;
  live.y = kCodeY;
  MidView_StoreCarPosition(&live);
  tagMEKOVERVIEWDATA overview{};
  overview.car.worldX = kCodeX + 5000;
  overview.car.worldY = kCodeY - 7000;
  struct Case {
    const char* name;
    int32_t kind;
    tagMEKOVERVIEWDATA** slot;
    tagMEKOVERVIEWDATA* overview;
    std::string move;
  };
  const Case cases[] = {
      {"main map", 0, &record().routeOverview, &overview, "MEK_MoveMap(main,1,116300000,39900000)"},
      {"route view", 1, &record().routeOverview, &overview, "MEK_MoveMap(object,1,116305000,39893000)"},
      {"route view, no overview", 1, &record().routeOverview, nullptr, "MEK_MoveMap(object,1,116300000,39900000)"},
      {"slot routes view", 3, &record().routeOverview6, &overview, "MEK_MoveMap(object,1,116305000,39893000)"},
      {"slot routes view, class 2 overview only", 3, &record().routeOverview, &overview,
       "MEK_MoveMap(object,1,116300000,39900000)"},
  };
  for (const Case& c : cases) {
    tagMEKMAPOBJECT standIn = *MEK_GetMainMapObject();
    standIn.kind = c.kind;
    g_overviewObject = &standIn;
    g_overviewKind = c.kind;
    int handle = main_;
    if (c.kind != 0) {
      ASSERT_EQ(QZMID_GetMapViewHandle(c.kind, &handle), 0) << c.name;
    }
    *c.slot = c.overview;
    tagMEKMAPOBJECT* object = MidView_MapObjectOf(handle);
    MidView_SetObjectSlot(object, kMidViewBrowsed);
    ViewCalls().clear();
    EXPECT_EQ(QZMID_GoToCCPMapView(handle), 0) << c.name;
    const std::string follow = c.kind == 0 ? "MEK_MoveMap(main,2,0,0)" : "MEK_MoveMap(object,2,0,0)";
    EXPECT_EQ(Named({"MEK_MoveMap"}), (Calls{c.move, follow})) << c.name;
    EXPECT_EQ(MidView_GetObjectSlot(object), kMidViewFollowsCar) << c.name;
    *c.slot = nullptr;
    g_overviewObject = nullptr;
  }
}

// Shown with show = 1: the point is remembered and the view set to level 10,
// heading up on a view object and north up on the main map.
TEST_F(MapViewTest, ShownPointsSetLevelTenAndTheirMode) {
  tagQPOI poi{};
  poi.x = kCodeX + 1000;
  poi.y = kCodeY - 1000;
  std::strcpy(poi.firstText, "Point");
  EXPECT_EQ(QZMID_MapViewPOI(&poi, 1), 0);
  EXPECT_EQ(ViewCalls(), (Calls{"MEK_GetViewMapObject(4,1)", "MEK_SetMapMode(object,1)", "MEK_ZoomMap(object,10)",
                                "MEK_MoveMap(object,1,116301000,39899000)"}));
  EXPECT_EQ(record().host.poiShown, 1);
  EXPECT_STREQ(record().host.poiName, "Point");
  EXPECT_EQ(record().host.poiX, poi.x);
  EXPECT_EQ(record().host.poiY, poi.y);
  EXPECT_EQ(Param(kMapMode), 1);
  EXPECT_EQ(Param(kScaleLevel), 10);
  int handle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(4, &handle), 0);
  EXPECT_EQ(MidView_GetObjectSlot(MidView_MapObjectOf(handle)), kMidViewBrowsed);

  // The special-point view moves there hidden but answers -1 until shown.
  ViewCalls().clear();
  EXPECT_EQ(QZMID_MapViewSP("EECL-H850-66K0", 0), -1);
  EXPECT_EQ(Named({"MEK_MoveMap"}), Calls{"MEK_MoveMap(object,1,116300000,39900000)"});
  ViewCalls().clear();
  EXPECT_EQ(QZMID_MapViewSP("EECL-H850-66K0", 1), 0);
  EXPECT_EQ(Named({"MEK_SetMapMode", "MEK_ZoomMap", "MEK_MoveMap"}),
            (Calls{"MEK_ZoomMap(object,10)", "MEK_SetMapMode(object,1)", "MEK_MoveMap(object,1,116300000,39900000)"}));

  struct Case {
    int show;
    int32_t modeAfter, levelAfter;
  };
  for (const Case& c : {Case{1, 0, 10}, Case{0, 1, 7}}) {
    QZMID_SetShowPOIName(0);
    SetParam(kMapMode, 1);
    SetParam(kScaleLevel, 7);
    MidView_SetObjectSlot(nullptr, kMidViewFollowsCar);
    ViewCalls().clear();
    EXPECT_EQ(QZMID_ViewSP("EECL-H850-66K0", c.show), 0) << "show " << c.show;
    EXPECT_EQ(Named({"MEK_MoveMap"}), Calls{"MEK_MoveMap(main,1,116300000,39900000)"}) << "show " << c.show;
    EXPECT_EQ(Param(kMapMode), c.modeAfter) << "show " << c.show;
    EXPECT_EQ(Param(kScaleLevel), c.levelAfter) << "show " << c.show;
    EXPECT_EQ(record().host.poiShown, 1) << "show " << c.show;
    EXPECT_EQ(MidView_GetObjectSlot(nullptr), kMidViewBrowsed) << "show " << c.show;
  }
}

// The zoom a view object gets, by its mode, the product and the animation
// parameter: three-dimensional views stay at 11 unless the product zooms
// them; animated zooms hand the engine each frame from the start recorded at
// step 0.
TEST_F(MapViewTest, ViewObjectZoomsByModeProductAndAnimation) {
  struct Case {
    const char* name;
    int32_t mode, level, variant, animated;
    bool in;
    Calls calls;
  };
  const Case cases[] = {
      {"3D in", 2, 8, 0, 0, true, {Zoom(11)}},
      {"3D in at 11", 2, 11, 0, 0, true, {}},
      {"3D out", 2, 8, 0, 0, false, {Zoom(11)}},
      {"variant 3D in", 2, 8, 1, 0, true, {Zoom(9), Zoom(10)}},
      {"variant 3D in at 12", 2, 12, 1, 0, true, {}},
      {"variant 3D out", 2, 8, 1, 0, false, {Zoom(7), Zoom(6)}},
      {"variant 3D out animated", 2, 8, 1, 1, false,
       {"MEK_SetMapMovieScale(8,7,1,main)", "MEK_SetMapMovieScale(8,7,2,main)"}},
      {"animated in", 0, 5, 0, 1, true,
       {"MEK_SetMapMovieScale(5,6,1,main)", "MEK_SetMapMovieScale(5,6,2,main)"}},
      {"animated in at 12", 0, 12, 0, 1, true, {}},
      {"animated out", 1, 5, 0, 1, false,
       {"MEK_SetMapMovieScale(5,4,1,main)", "MEK_SetMapMovieScale(5,4,2,main)"}},
      {"animated out at 0", 0, 0, 0, 1, false, {}},
      {"plain out", 0, 5, 0, 0, false, {Zoom(4), Zoom(3)}},
  };
  for (const Case& c : cases) {
    Place(c.mode, c.level);
    g_productVariant = c.variant;
    SetParam(kAnimatedZoom, c.animated);
    for (int step = 0; step < 2; ++step) {
      EXPECT_EQ(c.in ? QZMID_MapViewZoomInEx(main_, step) : QZMID_MapViewZoomOutEx(main_, step), 0) << c.name;
    }
    EXPECT_EQ(Named({"MEK_ZoomMap", "MEK_SetMapMovieScale"}), c.calls) << c.name;
  }
  EXPECT_EQ(QZMID_MapViewZoomInEx(main_, -1), 1);
  EXPECT_EQ(QZMID_MapViewZoomOutEx(4321, 0), 1);
}

// The main map's plain zooms over two steps, by mode and product: the
// products that zoom their three-dimensional view set the level and flatten
// the elevation with no animation (each step the one target); any other
// mode or product animates from the start level, keeps the view's level at
// the target zooming in and at the start zooming out, and keeps that as the
// level to return to. Nothing happens past the top or bottom level.
TEST_F(MapViewTest, MainMapZoomsByModeAndProduct) {
  constexpr int32_t kSavedBefore = 2, kRaised = 20;
  auto movie = [](int32_t from, int32_t to) {
    return Calls{"MEK_SetMapMovieScale(" + std::to_string(from) + "," + std::to_string(to) + ",1,main)",
                 "MEK_SetMapMovieScale(" + std::to_string(from) + "," + std::to_string(to) + ",2,main)"};
  };
  // The elevation the engine reports once 0 is written at a level in a mode.
  auto flattened = [](int32_t mode, int32_t level) {
    Place(mode, level);
    SetParam(kScaleLevel, level);
    SetParam(kElevation, 0);
    return Param(kElevation);
  };
  struct Case {
    const char* name;
    int32_t mode, level, variant;
    bool in;
    Calls calls;
    int32_t levelAfter, viewLevelAfter, savedAfter;
    bool flattens;
  };
  const Case cases[] = {
      {"variant 3D in", 2, 8, 1, true, {}, 9, 8, kSavedBefore, true},
      {"variant 3D out", 2, 8, 1, false, {}, 7, 8, kSavedBefore, true},
      {"variant 3D in at 12", 2, 12, 1, true, {}, 12, 12, kSavedBefore, false},
      {"variant 3D out at 0", 2, 0, 1, false, {}, 0, 0, kSavedBefore, false},
      {"variant flat in", 1, 8, 1, true, movie(8, 9), -1, 9, 9, false},
      {"variant flat out", 0, 8, 1, false, movie(8, 7), -1, 8, 8, false},
      {"3D in", 2, 8, 0, true, movie(8, 9), -1, 9, 9, false},
      {"3D out", 2, 8, 0, false, movie(8, 7), -1, 8, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t flatElevation = flattened(c.mode, c.levelAfter < 0 ? c.level : c.levelAfter);
    Place(c.mode, c.level);
    SetParam(kScaleLevel, c.level);
    SetParam(kElevation, kRaised);
    const int32_t elevationBefore = Param(kElevation);
    if (c.flattens) {
      ASSERT_NE(elevationBefore, flatElevation) << "a case that tells flattening from keeping";
    }
    record().savedScaleLevel = kSavedBefore;
    g_productVariant = c.variant;
    ViewCalls().clear();
    for (int step = 0; step < 2; ++step) EXPECT_EQ(c.in ? QZMID_ZoomIn(step) : QZMID_ZoomOut(step), 0);
    EXPECT_EQ(Named({"MEK_ZoomMap", "MEK_SetMapMovieScale"}), c.calls);
    if (c.levelAfter >= 0) {
      EXPECT_EQ(Param(kScaleLevel), c.levelAfter);
    }
    EXPECT_EQ(record().scaleLevel, c.viewLevelAfter);
    if (c.calls.empty()) {
      EXPECT_EQ(Param(kElevation), c.flattens ? flatElevation : elevationBefore);
    }
    EXPECT_EQ(record().savedScaleLevel, c.savedAfter);
  }
}

}  // namespace
