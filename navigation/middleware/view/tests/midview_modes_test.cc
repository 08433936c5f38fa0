// The view-mode, scale, rotation and elevation exports driven as the host
// drives them, over the real registry and engine: the level the
// three-dimensional mode returns to, the animated transition step by step,
// rotations within one turn, the pitch limits, the map view handles.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "guidemid/midview_car.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_overlay_reset.h"
#include "host_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/synthetic_city.h"
#include "midtest/doubles.h"
#include "settings_fixture.h"

namespace {
// The wrapped event count below answers with this value. It starts at 0 (no traffic), and the
// switches test raises it to 2 so that index 1 is the last one accepted and index 2 the first
// refused.
int32_t g_trafficStretches = 0;
}  // namespace

// The traffic stretches guidance holds, without a guided route.
extern "C" int32_t __wrap_MidTmc_GetEventCount(void) { return g_trafficStretches; }

namespace {

using namespace hosttest;

// Call lists are compared whole, so a test clears the record after its setup; otherwise the
// setup's own engine calls would be counted in the result.
class ViewModeTest : public HostView {
 protected:
  // The car where the view reads it, heading as the location result holds it.
  void PlaceCar(int32_t heading) {
    // A heading of 90 needs no turn. The expected turn is 90 - heading brought into 0-359: heading
    // 120 gives -30, which becomes 330, and heading 80 gives 10.
    tagMEKLOCINFO location{};
    location.x = 116300000;
    location.y = 39900000;
    location.heading = heading;
    MidView_StoreCarPosition(&location);
  }
  // Keeps the angle animation calls alone, so the mode, zoom and parameter calls of the same
  // transition do not disturb the comparison.
  static Calls Movies() { return Named({"MEK_SetMapMovieAngle"}); }
};

// Entering mode 2 stores the current level and forces 11, and leaving writes the stored level
// back. With level 8 the sequence is 8, 11, 8.
TEST_F(ViewModeTest, ThreeDimensionalModeKeepsTheLevelToReturnTo) {
  SetParam(kScaleLevel, 8);
  EXPECT_EQ(QZMID_SetViewMode(2), 0);
  EXPECT_EQ(Param(kScaleLevel), 11);
  EXPECT_EQ(Param(kMapMode), 2);
  EXPECT_EQ(record().savedScaleLevel, 8);
  EXPECT_EQ(QZMID_SetViewMode(0), 0);
  EXPECT_EQ(Param(kScaleLevel), 8);
  EXPECT_EQ(Param(kThreeDScaleLevel), 8);
  EXPECT_EQ(Param(kMapMode), 0);

  // Modes run from 0 to 2. A refused mode answers 3, and the mode set just before has to survive
  // it.
  EXPECT_EQ(QZMID_SetViewMode(7), 3);
  EXPECT_EQ(Param(kMapMode), 0) << "a bad mode writes nothing";
}

TEST_F(ViewModeTest, NextModeWithoutAnimationCyclesAndRestoresTheLevel) {
  SetParam(kScaleLevel, 6);
  int32_t mode = -1;
  // Indexed by step. The modes after each step are 1, 2 and 0, so only the middle entry is the
  // forced level 11, and the last shows level 6 coming back.
  const int32_t expectedLevels[] = {6, 11, 6};
  for (int32_t step = 0; step < 3; ++step) {
    QZMID_ToNextViewModeEx();
    ASSERT_EQ(QZMID_GetMapMode(&mode), 0);
    EXPECT_EQ(mode, (step + 1) % 3);
    EXPECT_EQ(Param(kScaleLevel), expectedLevels[step]) << "after step " << step;
  }
}

// Each step's angle is the whole turn divided by the step count, times the steps done, and the
// last step lands on the full turn. Here 330 / 5 = 66 divides evenly; the three-step case below
// has the remainder, where 10 / 3 = 3 gives 3, 6 and then 10 instead of 9.
TEST_F(ViewModeTest, HeadingUpTransitionTurnsInEqualStepsWithTheRemainderLast) {
  QZMID_SetDynamicFrameMax(5, 1);
  PlaceCar(120);
  SetParam(kScaleLevel, 7);
  for (int32_t step = 0; step < 5; ++step) EXPECT_EQ(QZMID_ToNextViewMode(step), 0) << step;
  EXPECT_EQ(Movies(), (Calls{"MEK_SetMapMovieAngle(0,66,1,main)", "MEK_SetMapMovieAngle(0,132,1,main)",
                             "MEK_SetMapMovieAngle(0,198,1,main)", "MEK_SetMapMovieAngle(0,264,1,main)",
                             "MEK_SetMapMovieAngle(0,330,1,main)"}));
  EXPECT_EQ(Param(kMapMode), 1);
  EXPECT_EQ(Param(kThreeDScaleLevel), 7);
  // The car point: x half the width, y three quarters of the height.
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(10,"),
            (Calls{"MEK_SetParam(10," + std::to_string(204 << 16 | 240) + ")"}));

  ViewCalls().clear();
  QZMID_SetDynamicFrameMax(3, 1);
  PlaceCar(80);  // 10 degrees in three steps: 3, 6, 10
  // The finished transition left mode 1, from which the next one would go to mode 2. Going back to
  // mode 0 makes this another heading-up turn.
  QZMID_SetViewMode(0);
  for (int32_t step = 0; step < 3; ++step) QZMID_ToNextViewMode(step);
  EXPECT_EQ(Movies(), (Calls{"MEK_SetMapMovieAngle(0,3,1,main)", "MEK_SetMapMovieAngle(0,6,1,main)",
                             "MEK_SetMapMovieAngle(0,10,1,main)"}));

  ViewCalls().clear();
  PlaceCar(90);  // already heading up: no turn, every step at angle 0
  QZMID_SetViewMode(0);
  for (int32_t step = 0; step < 3; ++step) QZMID_ToNextViewMode(step);
  EXPECT_EQ(Movies(), (Calls{"MEK_SetMapMovieAngle(0,0,1,main)", "MEK_SetMapMovieAngle(0,0,1,main)",
                             "MEK_SetMapMovieAngle(0,0,1,main)"}));
}

TEST_F(ViewModeTest, ThreeDimensionalTransitionPitchesDownThenBackToTheElevation) {
  QZMID_SetDynamicFrameMax(5, 1);
  // The transition depends on the mode it starts from, and mode 1 is the one that leads to the
  // pitch animation.
  QZMID_SetViewMode(1);
  SetParam(kScaleLevel, 5);
  for (int32_t step = 0; step < 5; ++step) QZMID_ToNextViewMode(step);
  // (90 - 20) / 5 = 14 a step from flat; step 4 adds the current elevation.
  EXPECT_EQ(Movies(), (Calls{"MEK_SetMapMovieAngle(1,76,0.2,main)", "MEK_SetMapMovieAngle(1,62,0.5,main)",
                             "MEK_SetMapMovieAngle(1,48,0.8,main)", "MEK_SetMapMovieAngle(1,34,0.9,main)",
                             "MEK_SetMapMovieAngle(1,20,1,main)", "MEK_SetMapMovieAngle(1,20,1,main)"}));
  EXPECT_EQ(Param(kMapMode), 2);
  EXPECT_EQ(Param(kScaleLevel), 11);
  EXPECT_EQ(record().savedScaleLevel, 5);

  // The same five steps now start from mode 2 and lead to north up, the pitch rising from 20 by 14
  // a step: 34 first and 90 last.
  ViewCalls().clear();
  for (int32_t step = 0; step < 5; ++step) QZMID_ToNextViewMode(step);
  const Calls movies = Movies();
  // front() and back() need a filled list, so this has to stop the test when no call was made. The
  // steps in between are left open.
  ASSERT_GE(movies.size(), 2u);
  EXPECT_EQ(movies.front(), "MEK_SetMapMovieAngle(1,34,0.9,main)");
  EXPECT_EQ(movies.back(), "MEK_SetMapMovieAngle(1,90,0,main)");
  EXPECT_EQ(Param(kMapMode), 0);
  EXPECT_EQ(Param(kScaleLevel), 5) << "north up returns to the kept level";
}

TEST_F(ViewModeTest, TransitionRefusesStepCountsAndStepsOutsideItsTables) {
  // Counts 0, 6 and -1 lie outside the supported 1-5. The other pairs have a good count but a step
  // outside 0 to count - 1. Spelling out the type of the first pair lets the bare braces after it
  // be read as pairs.
  for (const auto& [frames, step] : {std::pair{0, 0}, {6, 0}, {-1, 0}, {5, 5}, {5, -1}, {3, 3}}) {
    QZMID_SetDynamicFrameMax(frames, 1);
    EXPECT_EQ(QZMID_ToNextViewMode(step), 1) << frames << " frames, step " << step;
  }
  // Refusal comes before any effect: no angle reaches the engine and the mode does not advance.
  EXPECT_TRUE(Movies().empty());
  EXPECT_EQ(Param(kMapMode), 0);
}

TEST_F(ViewModeTest, RotationsStayWithinOneTurnEitherWay) {
  int handle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &handle), 0);
  // Whole turns are dropped and the sign is kept: 725 - 720 = 5 and -725 + 720 = -5. Exactly 360
  // passes through as 360, so a plain remainder, which gives 0, would fail the last pair.
  for (const auto& [angle, applied] : {std::pair{725, 5}, {-725, -5}, {-90, -90}, {360, 360}}) {
    ViewCalls().clear();
    EXPECT_EQ(QZMID_RotateMapView(handle, angle, 1), 0);
    EXPECT_EQ(Named({"MEK_SetMapAngle"}), Calls{"MEK_SetMapAngle(main," + std::to_string(applied) + ")"}) << angle;
  }
  EXPECT_EQ(QZMID_RotateMapView(99, 10, 1), 1) << "an unknown handle";
  EXPECT_EQ(QZMID_RotateMap(30), 0);
  // Reading the flag also clears it, so one rotation is reported once and the second read answers
  // 0.
  EXPECT_EQ(MidView_TakeRotationChanged(), 1);
  EXPECT_EQ(MidView_TakeRotationChanged(), 0);
}

TEST_F(ViewModeTest, ElevationIsHeldToFlatAndTheFreeCameraToItsCap) {
  // Parameter 5 holds the elevation. 75 + 30 = 105 is cut to 90, and the view's own elevation
  // value has to follow the limited result, not the sum.
  MEK_SetParam(5, 75);
  EXPECT_EQ(QZMID_AdjustMapElevation(30), 0);
  EXPECT_EQ(Movies(), Calls{"MEK_SetMapMovieAngle(1,90,1,main)"});
  EXPECT_EQ(MidView_GetElevationAngle(), 90);

  MEK_SetParam(64, 1);  // pitch as a level 0-9
  MEK_SetParam(5, 9);
  // In this unit the top is 9, so 9 + 1 stays at 9 instead of being measured against 90.
  EXPECT_EQ(QZMID_AdjustMapElevation(1), 0);
  EXPECT_EQ(MEK_GetParam(5), 9);
  MEK_SetParam(64, 0);

  ViewCalls().clear();
  // With parameter 85 set, the pitch may pass 90 up to a cap that depends on the frame's shape and
  // the level, so both are set before the call. 100 + 20 = 120 is cut to 102.
  MEK_SetParam(85, 1);
  MEK_SetParam(5, 100);
  record().frameBitmap->width = 272;  // higher than wide: the cap at level 11 is 102
  record().frameBitmap->height = 480;
  QZMID_SetMapScaleLevel(11);
  EXPECT_EQ(QZMID_AdjustMapElevation(20), -1) << "beyond flat is applied and reported";
  EXPECT_EQ(Movies(), Calls{"MEK_SetMapMovieAngle(1,102,1,main)"});
  MEK_SetParam(85, 0);
}

TEST_F(ViewModeTest, MapViewElevationSetsTheThreeDimensionalMode) {
  int handle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &handle), 0);
  // A delta of 200 passes 90 from any starting elevation, so the result does not depend on what
  // the engine held. The mode has to be set before the angle.
  EXPECT_EQ(QZMID_AdjustMapViewElevationEx(handle, 200, 1), 0);
  EXPECT_EQ(ViewCalls(), (Calls{"MEK_SetMapMode(main,2)", "MEK_SetMapMovieAngle(1,90,1,main)"}));
  // An unknown handle answers -1 here, while the rotation export answers 1 for one.
  EXPECT_EQ(QZMID_AdjustMapViewElevationEx(77, 10, 1), -1);
}

TEST_F(ViewModeTest, MapViewModeZoomsTheThreeDimensionalViewToElevenAndBack) {
  int handle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &handle), 0);
  MEK_ZoomMap(MEK_GetMainMapObject(), 6);
  ViewCalls().clear();
  // A direction of 0 means the third argument names the mode itself; 1 and -1 step through the
  // modes instead.
  EXPECT_EQ(QZMID_SetMapViewMode(handle, 0, 2), 0);
  EXPECT_EQ(ViewCalls(), (Calls{"MEK_ZoomMap(main,11)", "MEK_SetMapMode(main,2)"}));
  EXPECT_EQ(record().savedScaleLevel, 6);
  ViewCalls().clear();
  EXPECT_EQ(QZMID_SetMapViewMode(handle, 0, 0), 0);
  EXPECT_EQ(ViewCalls(), (Calls{"MEK_ZoomMap(main,6)", "MEK_SetMapMode(main,0)"}));
  // -1 marks that no level is held. Returning uses the level up, so a later change of mode cannot
  // restore a stale one.
  EXPECT_EQ(record().savedScaleLevel, -1);

  EXPECT_EQ(QZMID_SetMapViewMode(0, 0, 2), 1) << "the main map is named by its handle";
  EXPECT_EQ(QZMID_SetMapViewMode(handle, 2, 0), 1);
}

// The second argument of the engine call is 1 for a first request and 0 for a repeat. Asking for
// kind 1 in between makes the next request for kind 4 a first one again.
TEST_F(ViewModeTest, ViewHandlesAskTheEngineToSetUpOnlyTheFirstRequest) {
  int handle = 0;
  QZMID_GetMapViewHandle(4, &handle);
  QZMID_GetMapViewHandle(4, &handle);
  QZMID_GetMapViewHandle(1, &handle);
  QZMID_GetMapViewHandle(4, &handle);
  EXPECT_EQ(Named({"MEK_GetViewMapObject"}), (Calls{"MEK_GetViewMapObject(4,1)", "MEK_GetViewMapObject(4,0)",
                                                     "MEK_GetViewMapObject(4,1)"}));
  handle = 55;
  // Kind 12 does not exist and answers 1; kind 9 exists but has no object yet and answers -1.
  // Neither failure may touch the caller's handle, hence the marker 55.
  EXPECT_EQ(QZMID_GetMapViewHandle(12, &handle), 1);
  EXPECT_EQ(QZMID_GetMapViewHandle(9, &handle), -1) << "no journey overview yet";
  EXPECT_EQ(handle, 55);
}

// The host destroying its view: the elevation, the texture path, the first
// request of each view handle and the transition's step count start again.
TEST_F(ViewModeTest, OverlayResetBringsTheViewModulesBackToTheirStart) {
  int handle = 0;
  // Every state is moved off its start value before the reset, since a value already at its start
  // would pass without being reset.
  QZMID_GetMapViewHandle(4, &handle);
  MidView_SetElevationAngle(35);
  ASSERT_EQ(QZMID_SetTexturePath("/sdcard/navi/tex/"), 0);
  record().transitionSteps = 2;
  record().frame.markerWords[2] = 0;
  record().host.frameMax[1] = 2;
  ViewCalls().clear();
  MidView_ResetOverlayState();
  EXPECT_EQ(MidView_GetElevationAngle(), 20);
  // The filled first character shows that the getter itself writes the empty string.
  char path[kMidViewTexturePathSize] = {'x'};
  MidView_GetTexturePath(path);
  EXPECT_STREQ(path, "");
  EXPECT_EQ(record().transitionSteps, 5);
  EXPECT_EQ(record().frame.markerWords[2], -1);
  EXPECT_EQ(record().host.frameMax[1], 2) << "the host's own step count stays";
  QZMID_GetMapViewHandle(4, &handle);
  EXPECT_EQ(Named({"MEK_GetViewMapObject"}), (Calls{"MEK_GetViewMapObject(4,1)"})) << "a first request again";
}

TEST_F(ViewModeTest, MapObjectInformationNeedsAHandleTheViewGave) {
  int handle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &handle), 0);
  // Handle 0 resolves to the main map inside the view, but this export refuses it, so the test
  // needs a real handle to begin with.
  ASSERT_NE(handle, 0);
  MEK_ZoomMap(MEK_GetMainMapObject(), 9);
  tagQMAPOBJECTINFO info{};
  EXPECT_EQ(QZMID_GetMapObjectInfo(handle, &info), 0);
  EXPECT_EQ(info.values[1], 9);
  tagMEKMAPOBJECTINFO engine{};
  MEK_GetMapObjectInfo(MEK_GetMainMapObject(), &engine);
  EXPECT_EQ(info.x, engine.centerX);
  EXPECT_EQ(info.y, engine.centerY);
  EXPECT_EQ(QZMID_GetMapObjectInfo(0, &info), -1);
  EXPECT_EQ(QZMID_GetMapObjectInfo(handle, nullptr), -1);
  EXPECT_EQ(QZMID_GetMapObjectInfo(1234, &info), -1);

  tagQMAPCENTERINFO centre{};
  EXPECT_EQ(QZMID_GetMapViewCenterInfo(handle, nullptr), 1);
  QZMID_GetMapViewCenterInfo(handle, &centre);
  // Whatever the lookup finds, the name has to end inside its array; the call's result is left
  // unchecked here.
  EXPECT_LT(std::strlen(centre.name), sizeof centre.name);
}

TEST_F(ViewModeTest, SwitchesKeepWhatTheHostGaveOrRefuseIt) {
  // Left and right are both 10, so the width is 0. The rectangle is refused and the stored size
  // stays 0.
  const tagQRECT flat = {10, 10, 10, 50};
  EXPECT_EQ(QZMID_ShowMapView(9, &flat), 1);
  EXPECT_EQ(record().host.overviewWidth, 0);
  const tagQRECT box = {10, 20, 110, 70};
  EXPECT_EQ(QZMID_ShowMapView(9, &box), 0);
  EXPECT_EQ(record().host.overviewWidth, 100);
  EXPECT_EQ(record().host.overviewHeight, 50);
  EXPECT_EQ(record().host.overviewX, 10);
  EXPECT_EQ(record().host.overviewY, 20);
  // Rectangles wider or taller than int holds keep INT_MAX as their size.
  struct Wide {
    tagQRECT rect;
    int32_t width, height;
  };
  // These spans do not fit in 32 bits: INT32_MAX - INT32_MIN is 4294967295, and 0 - INT32_MIN is
  // one more than INT32_MAX. The size is held at the limit while the left edge is stored
  // unchanged.
  for (const Wide& w : {Wide{{INT32_MIN, 0, INT32_MAX, 1}, INT32_MAX, 1}, Wide{{-1, INT32_MIN, 1, INT32_MAX}, 2, INT32_MAX},
                        Wide{{INT32_MIN, INT32_MIN, 0, 0}, INT32_MAX, INT32_MAX}}) {
    EXPECT_EQ(QZMID_ShowMapView(9, &w.rect), 0);
    EXPECT_EQ(record().host.overviewWidth, w.width);
    EXPECT_EQ(record().host.overviewHeight, w.height);
    EXPECT_EQ(record().host.overviewX, w.rect.left);
  }
  EXPECT_EQ(QZMID_ShowMapView(3, nullptr), 0);

  // The call answers 0, yet the count at index 1 stays 0, so a success code alone does not mean
  // that this count was set.
  EXPECT_EQ(QZMID_SetDynamicFrameMax(4, 2), 0);
  EXPECT_EQ(record().host.frameMax[1], 0);
  EXPECT_EQ(QZMID_ResetMapView(0), -1);
  EXPECT_EQ(QZMID_ResetMapView(1), 0);

  g_trafficStretches = 2;
  EXPECT_EQ(QZMID_ViewTmc(1), 0);
  EXPECT_EQ(record().host.trafficEventIndex, 1);
  // A refused index also clears the earlier selection to -1 instead of leaving stretch 1 chosen.
  EXPECT_EQ(QZMID_ViewTmc(2), 1);
  EXPECT_EQ(record().host.trafficEventIndex, -1);

  // The starting 7 is neither answer, so a call that wrote nothing would be noticed.
  int dynamic = 7;
  EXPECT_EQ(QZMID_GetDynamicFlag(nullptr), 1);
  EXPECT_EQ(QZMID_GetDynamicFlag(&dynamic), 0);
  EXPECT_EQ(dynamic, 0) << "software path";
  EXPECT_EQ(QZMID_SetPositioningAccuracy(1, 2, 3), 9) << "software path";
  ChooseGlPath(1);
  EXPECT_EQ(QZMID_SetPositioningAccuracy(1, 2, 3), 0);
  EXPECT_EQ(record().host.positioningAccuracy[2], 3);
  EXPECT_EQ(QZMID_GetDynamicFlag(&dynamic), 0);
  EXPECT_EQ(dynamic, 1);
  EXPECT_EQ(QZMID_LayerMgr_GetWinHandle(), 0);
  QZMID_LayerMgr_Reset();
  ChooseGlPath(0);  // the GL flag outlives the view: the next test starts on the software path
}

// Handles are slots of a table of 32: an object asked for again keeps its
// handle; once the table is full the slots are taken again in turn, so the
// last 32 objects handed out are all reachable by their handles.
TEST_F(ViewModeTest, HandlesNameTheLastThirtyTwoObjects) {
  // Made-up addresses, 8 bytes apart, used purely as distinct keys. The table stores and compares
  // them; nothing here may dereference one.
  const auto object = [](intptr_t i) { return reinterpret_cast<tagMEKMAPOBJECT*>(0x1000 + 8 * i); };
  std::vector<int32_t> handles;
  // 64 objects go round the 32 slots twice, so the second half replaces the first.
  for (intptr_t i = 0; i < 64; ++i) handles.push_back(MidView_HandleOf(object(i)));
  std::vector<int32_t> last(handles.end() - 32, handles.end());
  std::sort(last.begin(), last.end());
  // Sorting first brings equal handles together, which std::unique needs. 32 different values with
  // 1 lowest and 32 highest can only be 1 to 32.
  EXPECT_EQ(std::unique(last.begin(), last.end()), last.end()) << "32 different handles";
  EXPECT_EQ(last.front(), 1);
  EXPECT_EQ(last.back(), 32);
  for (intptr_t i = 32; i < 64; ++i) {
    EXPECT_EQ(MidView_MapObjectOf(handles[size_t(i)]), object(i)) << i;
    // Asking again has to find the existing slot; taking a new one would push out another object
    // and break the later rounds of this loop.
    EXPECT_EQ(MidView_HandleOf(object(i)), handles[size_t(i)]) << i;
  }
  // No object gives handle 0, yet handle 0 leads to the main map, so the two calls are not
  // inverses for null.
  EXPECT_EQ(MidView_HandleOf(nullptr), 0);
  EXPECT_EQ(MidView_MapObjectOf(0), MEK_GetMainMapObject());
  for (const int32_t outside : {-1, 33, INT32_MIN}) EXPECT_EQ(MidView_MapObjectOf(outside), nullptr) << outside;
}

// The host hands the list first and the count second; the engine takes
// count and list. A count the list cannot back never reaches the engine.
TEST_F(ViewModeTest, UserPointTypesReachTheEngineAsCountAndList) {
  const int banks[] = {122600, 122700};
  struct Case {
    const char* what;
    const int* types;
    int count;
    int result;
    const char* handed;  // "" when nothing reaches the engine
  };
  // A count of -1 stands for every type and 0 for none, and both are valid without a list. A
  // positive count needs one, and anything below -1 is refused. The third argument, 7, does not
  // appear in what the engine receives.
  const Case cases[] = {
      {"two types", banks, 2, 0, "MEK_SetUserPOITypes(2,122600 122700)"},
      {"every type, no list", nullptr, -1, 0, "MEK_SetUserPOITypes(-1,)"},
      {"none", nullptr, 0, 0, "MEK_SetUserPOITypes(0,)"},
      {"a count without its list", nullptr, 3, -1, ""},
      {"a count below every type", banks, -2, -1, ""},
  };
  for (const Case& c : cases) {
    ViewCalls().clear();
    EXPECT_EQ(QZMID_SetUserPOITypes(c.types, c.count, 7), c.result) << c.what;
    const std::vector<std::string> handed = Named({"MEK_SetUserPOITypes"});
    EXPECT_EQ(handed, c.handed[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.handed})
        << c.what;
  }
}

// The writer's city under the started engine.
class CentreInfoTest : public HostView {
 protected:
  void SetUp() override {
    // The files have to be written before the base setup starts the engine over them.
    mapwriter::WriteCityRoot(data_, city_, maps_);
    HostView::SetUp();
  }
  // The declaration order matters: members are initialized from top to bottom, and maps_ is built
  // from city_.
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
};

// The map centre's information over the writer's streets: the engine's
// point, nearest road point, distance, mesh, road and name in the host
// record's order, the road one the writer made.
TEST_F(CentreInfoTest, TheRoadNearTheCentreInTheHostsOrder) {
  const mapwriter::CityRoad& street = maps_.roads.front();
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  ASSERT_EQ(MEK_ZoomMap(main, 9), 1);
  // The offset of 300 and 200 from a street's first point keeps the centre near a road but off it,
  // so the centre and the nearest road point differ and a mix-up of the two would show.
  MEK_MoveMap(main, 1, street.points[0].x + 300, street.points[0].y + 200);
  int handle = 0;
  ASSERT_EQ(QZMID_GetMapViewHandle(0, &handle), 0);
  tagQMAPCENTERINFO info{};
  ASSERT_EQ(QZMID_GetMapViewCenterInfo(handle, &info), 0);
  // Asking the engine directly for the same centre gives the expected values, so the comparisons
  // check which field goes where, not the engine's own search.
  tagMEKMAPDETAIL detail{};
  ASSERT_EQ(MEK_GetMapDetailInfo(&detail, main), 1);
  EXPECT_EQ(info.x, detail.x);
  EXPECT_EQ(info.y, detail.y);
  EXPECT_EQ(info.secondX, detail.nearestX);
  EXPECT_EQ(info.secondY, detail.nearestY);
  EXPECT_EQ(info.values[0], detail.distance);
  EXPECT_EQ(info.values[1], detail.meshNo);
  EXPECT_EQ(info.values[2], detail.roadId);
  EXPECT_EQ(std::string(info.name), std::string(detail.name));
  EXPECT_GE(info.values[0], 0);
  EXPECT_TRUE(info.x != info.secondX || info.y != info.secondY) << "the centre lies off the road " << info.x << "," << info.y << " " << info.secondX << "," << info.secondY << " d " << info.values[0] << " street " << street.points[0].x << "," << street.points[0].y;
  // With equal mesh and road numbers, swapping the two fields would go unnoticed.
  EXPECT_NE(info.values[1], info.values[2]);
  // Mesh and road number have to match on the same road; finding each on a different one would not
  // prove the pair.
  const bool written = std::any_of(maps_.roads.begin(), maps_.roads.end(), [&](const mapwriter::CityRoad& r) {
    return r.mesh == info.values[1] && r.roadId == info.values[2];
  });
  EXPECT_TRUE(written) << info.values[1] << " " << info.values[2];
}

TEST(ViewKinds, FrameClassOfEveryKind) {
  // Indexed by kind, 0 to 9. The classes follow no formula, so a new kind needs its own entry here
  // and a longer loop. Kind 3, for example, gives class 6, and kinds just outside the range give
  // -1.
  const int32_t classes[] = {0, 2, 5, 6, 7, 11, 3, 9, 10, 12};
  for (int32_t kind = 0; kind < 10; ++kind) EXPECT_EQ(MidView_KindToFrameClass(kind), classes[kind]) << kind;
  EXPECT_EQ(MidView_KindToFrameClass(10), -1);
  EXPECT_EQ(MidView_KindToFrameClass(-1), -1);
}

}  // namespace
