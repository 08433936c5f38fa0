// Zoom and move driven as the host does: animated zooms frame by frame, the
// level to return to, the re-centring on the car at the overview levels, the
// browse mark, moves by offset and to points, shown POIs and junctions.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midview_browse.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_zoom.h"
#include "host_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_view.h"
#include "midtest/doubles.h"

// The junction pictures guidance has, by key.
std::vector<int32_t> g_crossViews;
extern "C" int32_t __wrap_MidGuide_HasCrossView(int32_t key) {
  for (int32_t have : g_crossViews) {
    if (have == key) return 1;
  }
  return 0;
}

namespace {

using namespace hosttest;

constexpr int32_t kCarX = 116300000;
constexpr int32_t kCarY = 39900000;

class ZoomMoveTest : public HostView {
 protected:
  void SetUp() override {
    HostView::SetUp();
    MidView_ResetZoomState();
    tagMEKLOCINFO location{};
    location.x = kCarX;
    location.y = kCarY;
    MidView_StoreCarPosition(&location);
    ASSERT_EQ(QZMID_GetMapViewHandle(0, &main_), 0);
    ViewCalls().clear();  // the map follows the car from the start
  }
  static std::string BackToCar() {
    return "MEK_MoveMap(main,1," + std::to_string(kCarX) + "," + std::to_string(kCarY) + ")";
  }
  int main_ = 0;
};

TEST_F(ZoomMoveTest, AnimatedZoomInHandsTheEngineEachFrameAndKeepsTheLevel) {
  SetParam(kScaleLevel, 5);
  for (int32_t step = 0; step < 3; ++step) EXPECT_EQ(QZMID_ZoomIn(step), 0);
  EXPECT_EQ(Named({"MEK_SetMapMovieScale"}), (Calls{"MEK_SetMapMovieScale(5,6,1,main)",
                                                     "MEK_SetMapMovieScale(5,6,2,main)",
                                                     "MEK_SetMapMovieScale(5,6,3,main)"}));
  EXPECT_EQ(record().savedScaleLevel, 6);

  record().host.poiShown = 1;  // a shown point holds the level to return to
  QZMID_ZoomOut(0);
  EXPECT_EQ(Named({"MEK_SetMapMovieScale"}).back(), "MEK_SetMapMovieScale(5,4,1,main)");
  EXPECT_EQ(record().savedScaleLevel, 6);

  ViewCalls().clear();
  SetParam(kScaleLevel, 12);
  EXPECT_EQ(QZMID_ZoomIn(0), 0);
  SetParam(kScaleLevel, 0);
  EXPECT_EQ(QZMID_ZoomOut(0), 0);
  EXPECT_TRUE(Named({"MEK_SetMapMovieScale"}).empty()) << "nothing beyond the top or bottom level";
  EXPECT_EQ(QZMID_ZoomIn(-1), 1);
}

// A host that steps an animation on past the engine's last frame: each zoom
// hands the engine the largest frame it counts, between the levels its
// step 0 chose.
TEST_F(ZoomMoveTest, AnimationsSteppedPastTheLastFrameHoldTheLargestFrame) {
  SetParam(kScaleLevel, 5);
  SetParam(kAnimatedZoom, 1);
  const struct {
    const char* what;
    int (*zoom)(int main, int step);
  } zooms[] = {
      {"out", [](int, int step) { return QZMID_ZoomOut(step); }},
      {"in", [](int, int step) { return QZMID_ZoomIn(step); }},
      {"map view to 7", [](int main, int step) { return QZMID_MapViewZoomTo(main, 7, step); }},
      {"map view in", [](int main, int step) { return QZMID_MapViewZoomInEx(main, step); }},
      {"map view out", [](int main, int step) { return QZMID_MapViewZoomOutEx(main, step); }},
  };
  for (const auto& z : zooms) {
    SCOPED_TRACE(z.what);
    ViewCalls().clear();
    EXPECT_EQ(z.zoom(main_, 0), 0);
    EXPECT_EQ(z.zoom(main_, INT32_MAX), 0);
    const Calls calls = Named({"MEK_SetMapMovieScale"});
    ASSERT_EQ(calls.size(), 2u);
    std::string last = calls[0];
    last.replace(last.find(",1,main)"), 8, ",2147483647,main)");
    EXPECT_EQ(calls[1], last);
  }
}

TEST_F(ZoomMoveTest, StepZoomOutStopsAtZeroAndCentresOnTheCarAtLevelThree) {
  SetParam(kMapMode, 0);
  SetParam(kScaleLevel, 0);
  EXPECT_EQ(QZMID_ZoomOutEx(), 0);
  EXPECT_EQ(Param(kScaleLevel), 0);
  EXPECT_TRUE(Named({"MEK_MoveMap"}).empty());

  SetParam(kScaleLevel, 4);
  EXPECT_EQ(QZMID_ZoomOutEx(), 0);
  EXPECT_EQ(Param(kScaleLevel), 3);
  EXPECT_EQ(Named({"MEK_MoveMap"}), (Calls{BackToCar(), "MEK_MoveMap(main,2,0,0)"}));

  ViewCalls().clear();
  tagQMOVEMAP away = {0, 10, 10};
  QZMID_MoveMap(&away);
  SetParam(kScaleLevel, 4);
  QZMID_ZoomOutEx();
  EXPECT_EQ(Named({"MEK_MoveMap"}).size(), 1u) << "a browsed map stays where the host moved it";
}

TEST_F(ZoomMoveTest, StepZoomInOfTheThreeDimensionalMapStaysAtEleven) {
  SetParam(kMapMode, 2);
  SetParam(kScaleLevel, 11);
  EXPECT_EQ(QZMID_ZoomInEx(), 0);
  EXPECT_EQ(Param(kScaleLevel), 11);
  SetParam(kMapMode, 0);
  SetParam(kScaleLevel, 12);
  EXPECT_EQ(QZMID_ZoomInEx(), 0);
  EXPECT_EQ(Param(kScaleLevel), 12);
}

// The step zooms by map mode: modes 0 and 1 step the scale level within
// 0-12 (the level to return to follows), re-centring on the car when the
// main map is not browsed and the level reaches 4 (in) or 3 (out); mode 2
// holds level 11, and with engine parameter 65 set (the main map's 3D data)
// steps the elevation instead: in by one up to 9, out by one raised to 9.
TEST_F(ZoomMoveTest, StepZoomsByMapMode) {
  struct Case {
    const char* what;
    int32_t mode, threeDData, level, elevation;
    bool in;
    int32_t levelAfter;
    Calls pitchWrites;  // engine parameter 5, the pitch
    bool centred;
  };
  const Case cases[] = {
      {"mode 0 in", 0, 0, 6, 4, true, 7, {}, false},
      {"mode 1 in to 4 centres", 1, 0, 3, 4, true, 4, {}, true},
      {"mode 0 in at 12 writes nothing", 0, 0, 12, 4, true, 12, {}, false},
      {"mode 1 out", 1, 0, 8, 4, false, 7, {}, false},
      {"mode 0 out to 3 centres", 0, 0, 4, 4, false, 3, {}, true},
      {"mode 2 in below 11", 2, 0, 9, 4, true, 10, {}, false},
      {"mode 2 out below 11 rises to 11", 2, 0, 9, 4, false, 11, {}, false},
      {"mode 2 pitch in", 2, 1, 11, 4, true, 11, {"MEK_SetParam(5,5)"}, false},
      {"mode 2 pitch in at 9 stays", 2, 1, 11, 9, true, 11, {"MEK_SetParam(5,9)"}, false},
      {"mode 2 pitch in above 9 comes down", 2, 1, 11, 40, true, 11, {"MEK_SetParam(5,9)"}, false},
      {"mode 2 pitch out", 2, 1, 11, 40, false, 11, {"MEK_SetParam(5,39)"}, false},
      {"mode 2 pitch out rises to 9", 2, 1, 11, 4, false, 11, {"MEK_SetParam(5,9)"}, false},
      {"mode 2 pitch leaves a level below 11", 2, 1, 9, 4, true, 9, {"MEK_SetParam(5,5)"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetParam(kMapMode, c.mode);
    SetParam(kScaleLevel, c.level);
    // The engine keeps its pitch in degrees, 15 or more: the elevation the
    // step reads is answered for it.
    EngineParamAnswers() = {{65, c.threeDData}, {5, c.elevation}};
    record().savedScaleLevel = -1;
    ViewCalls().clear();
    midtest::Reset();
    EXPECT_EQ(c.in ? QZMID_ZoomInEx() : QZMID_ZoomOutEx(), 0);
    EngineParamAnswers().clear();
    EXPECT_EQ(Param(kScaleLevel), c.levelAfter);
    EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(5,"), c.pitchWrites);
    const bool stepped = c.mode != 2 && c.levelAfter != c.level;
    EXPECT_EQ(record().savedScaleLevel, stepped ? c.levelAfter : -1);
    EXPECT_EQ(!Named({"MEK_MoveMap"}).empty(), c.centred);
  }
}

// The map view zooms of an object in mode 2 (not a product variant) take it
// to level 11 whatever was asked, and leave it there.
TEST_F(ZoomMoveTest, MapViewZoomsOfTheThreeDimensionalMapGoToEleven) {
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MEK_SetMapMode(main, 2);
  struct Case {
    const char* what;
    int32_t level;
    int (*zoom)(int object);
  };
  auto to5 = [](int object) { return QZMID_MapViewZoomTo(object, 5, 0); };
  auto in = [](int object) { return QZMID_MapViewZoomInEx(object, 0); };
  auto out = [](int object) { return QZMID_MapViewZoomOutEx(object, 0); };
  const Case cases[] = {{"zoom to 5 from 8", 8, to5}, {"zoom to 5 at 11", 11, to5}, {"in from 8", 8, in},
                        {"in at 11", 11, in},         {"out from 12", 12, out},     {"out at 11", 11, out}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MEK_ZoomMap(main, c.level);
    ViewCalls().clear();
    EXPECT_EQ(c.zoom(main_), 0);
    EXPECT_EQ(Named({"MEK_ZoomMap", "MEK_SetMapMovieScale"}),
              c.level == 11 ? Calls{} : Calls{"MEK_ZoomMap(main,11)"});
  }
}

TEST_F(ZoomMoveTest, MapViewZoomRefusesLevelsOutsideTheScale) {
  MEK_SetMapMode(MEK_GetMainMapObject(), 0);
  ViewCalls().clear();
  for (int32_t level : {13, -1}) EXPECT_EQ(QZMID_MapViewZoomTo(main_, level, 0), 0);
  EXPECT_TRUE(Named({"MEK_ZoomMap", "MEK_SetMapMovieScale"}).empty());
  EXPECT_EQ(QZMID_MapViewZoomTo(main_, 7, 0), 0);
  EXPECT_EQ(Named({"MEK_ZoomMap"}), Calls{"MEK_ZoomMap(main,7)"});

  ViewCalls().clear();
  SetParam(kAnimatedZoom, 1);
  QZMID_MapViewZoomTo(main_, 9, 0);
  QZMID_MapViewZoomTo(main_, 9, 1);
  EXPECT_EQ(Named({"MEK_SetMapMovieScale"}), (Calls{"MEK_SetMapMovieScale(7,9,1,main)",
                                                     "MEK_SetMapMovieScale(7,9,2,main)"}));
  EXPECT_EQ(QZMID_MapViewZoomTo(4321, 5, 0), 1);
}

TEST_F(ZoomMoveTest, HeadingUpViewGetsItsRotationBackAtLevelFour) {
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MEK_SetMapMode(main, 1);
  MEK_ZoomMap(main, 4);
  MEK_SetMapAngle(main, 37);
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(main, &info);
  ASSERT_EQ(info.mapMode, 1);
  ASSERT_EQ(info.angle, 37);

  EXPECT_EQ(QZMID_MapViewZoomOutEx(main_, 0), 0);
  MEK_SetMapAngle(main, 200);
  ViewCalls().clear();
  EXPECT_EQ(QZMID_MapViewZoomInEx(main_, 0), 0);
  EXPECT_EQ(Named({"MEK_ZoomMap", "MEK_SetMapAngle"}), (Calls{"MEK_ZoomMap(main,4)", "MEK_SetMapAngle(main,37)"}));
}

// From the start the main map follows the car, so a zoom to a level brings
// it back onto the car; a map the host moved stays where it was moved.
TEST_F(ZoomMoveTest, ZoomToRecentresOnTheCarUnlessTheHostMovedTheMap) {
  EXPECT_EQ(QZMID_ZoomTo(6), 0);
  EXPECT_EQ(Named({"MEK_MoveMap"}), (Calls{BackToCar(), "MEK_MoveMap(main,2,0,0)"}));
  EXPECT_EQ(Param(kScaleLevel), 6);

  ASSERT_EQ(QZMID_MoveMapByGeoCoord(kCarX + 5000, kCarY - 3000), 0);
  ViewCalls().clear();
  EXPECT_EQ(QZMID_ZoomTo(7), 0);
  EXPECT_TRUE(Named({"MEK_MoveMap"}).empty());
  EXPECT_EQ(Param(kScaleLevel), 7);
}

TEST_F(ZoomMoveTest, MovesMarkTheMapBrowsedAndTheCarClearsTheMark) {
  EXPECT_EQ(MidView_GetObjectSlot(nullptr), kMidViewFollowsCar);
  const tagQMOVEMAP toPoint = {4, 116400000, 39950000};
  EXPECT_EQ(QZMID_MoveMap(&toPoint), 0);
  EXPECT_EQ(ViewCalls(), Calls{"MEK_MoveMap(main,1,116400000,39950000)"}) << "no road name asked";
  EXPECT_EQ(MidView_GetObjectSlot(nullptr), kMidViewBrowsed);

  ViewCalls().clear();
  tagMEKMAPINFO centre{};
  MEK_GetMapInfo(&centre, MEK_GetMainMapObject());
  const tagQMOVEMAP byOffset = {0, 30, -20};
  EXPECT_EQ(QZMID_MoveMap(&byOffset), 0);
  EXPECT_EQ(ViewCalls(), (Calls{"MEK_MoveMap(main,0," + std::to_string(centre.screenX + 30) + "," +
                                    std::to_string(centre.screenY - 20) + ")",
                                "MEK_GetCurRoadName(260,-1)"}));
  const tagQMOVEMAP far = {0, INT32_MAX, INT32_MIN};
  EXPECT_EQ(QZMID_MoveMap(&far), 0);
  EXPECT_EQ(QZMID_MoveMap(nullptr), 3);

  EXPECT_EQ(QZMID_GoToCCP(), 0);
  EXPECT_EQ(MidView_GetObjectSlot(nullptr), kMidViewFollowsCar);
  EXPECT_EQ(MidView_GetSetting(0x12), 0);
}

// A map view object moved by a screen offset from its centre's screen
// point; the first move of a heading-up view not yet browsed counts the
// vertical offset from the middle of the main screen (parameter 0x100) and
// hands that offset back in the host's record. The second screen's middle
// lies above the centre's row.
TEST_F(ZoomMoveTest, MapViewMovesByAScreenOffset) {
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  constexpr int32_t kDx = 30;
  constexpr int32_t kDy = -20;
  struct Case {
    int32_t mode;
    bool browsed;
    int32_t screenTop;
  };
  for (const Case c : {Case{0, false, 0}, Case{1, true, 0}, Case{1, false, 0}, Case{0, false, 80},
                       Case{1, true, 80}, Case{1, false, 80}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.browsed ? " browsed" : "") << ", screen top "
                                    << c.screenTop);
    const int32_t screen[4] = {0, c.screenTop, 479, 271};
    ASSERT_EQ(QZMID_SetParam(0x100, screen), 0);
    ASSERT_EQ(MEK_SetMapMode(main, c.mode), 1);
    MidView_SetObjectSlot(main, c.browsed ? kMidViewBrowsed : kMidViewFollowsCar);
    tagMEKMAPOBJECTINFO info{};
    MEK_GetMapObjectInfo(main, &info);
    int32_t centreX = 0, centreY = 0;
    MEK_ConvertCoord(1, &centreX, &centreY, &info.centerX, &info.centerY, main);
    const bool fromMiddle = c.mode == 1 && !c.browsed;
    const int32_t middle = (271 - c.screenTop) / 2;
    const int32_t y = fromMiddle ? middle + kDy : centreY + kDy;
    tagQMOVEMAP move = {0, kDx, kDy};
    ViewCalls().clear();
    EXPECT_EQ(QZMID_MoveMapView(&move, main_), 0);
    EXPECT_EQ(Named({"MEK_MoveMap"}),
              Calls{"MEK_MoveMap(main,0," + std::to_string(centreX + kDx) + "," + std::to_string(y) + ")"});
    EXPECT_EQ(move.dx, kDx);
    EXPECT_EQ(move.dy, fromMiddle ? y - centreY : kDy);
    EXPECT_EQ(MidView_GetObjectSlot(main), kMidViewBrowsed);
  }
  tagQMOVEMAP byOffset = {0, kDx, kDy};
  EXPECT_EQ(QZMID_MoveMapView(nullptr, main_), 1);
  EXPECT_EQ(QZMID_MoveMapView(&byOffset, 77), 1);
}

TEST_F(ZoomMoveTest, ShownPointsNeedAPlaceAndKeepTheirName) {
  tagQPOI poi{};
  poi.y = 39950000;
  std::memset(poi.firstText, 'a', sizeof poi.firstText);  // no terminator within the field
  EXPECT_EQ(QZMID_MapViewPOI(&poi, 1), 1);
  EXPECT_TRUE(Named({"MEK_MoveMap"}).empty());
  EXPECT_EQ(QZMID_ViewPOI(&poi, 1), 0);
  EXPECT_EQ(Named({"MEK_MoveMap"}), Calls{"MEK_MoveMap(main,1,0,39950000)"});
  EXPECT_EQ(std::strlen(record().host.poiName), 128u);
  EXPECT_EQ(record().host.poiShown, 1);
  EXPECT_EQ(Param(kScaleLevel), 10);
  EXPECT_EQ(QZMID_ViewPOI(nullptr, 1), 1);

  EXPECT_EQ(QZMID_SetShowPOIName(1), 0);
  EXPECT_EQ(record().host.poiShown, 1);
  EXPECT_EQ(QZMID_SetShowPOIName(0), 0);
  EXPECT_EQ(record().host.poiShown, 0);
  EXPECT_EQ(record().host.poiName[0], 0);

  EXPECT_EQ(QZMID_ViewSP(nullptr, 1), 3);
  EXPECT_EQ(QZMID_ViewSP("not a code", 1), 3);
  EXPECT_EQ(record().host.poiShown, 0);
}

TEST_F(ZoomMoveTest, CrossViewOnlyForPicturesTheGuidanceHas) {
  g_crossViews = {2};
  EXPECT_EQ(QZMID_ViewCross(2), 0);
  EXPECT_EQ(record().host.crossIndex, 2);
  EXPECT_EQ(QZMID_ViewCross(3), 3);
  EXPECT_EQ(record().host.crossIndex, -1);
}

}  // namespace
