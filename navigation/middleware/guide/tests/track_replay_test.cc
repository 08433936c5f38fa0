// Track replay through its exports over a recorded track of the user data
// folder: the car follows the track point by point and stays at its last
// point when the replay stops; unloading puts back the car of before the
// first replay while the position is hidden; the track folder's path is cut
// to its 260 bytes.
#include <optional>
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/middemo.h"
#include "guidemid/midloc.h"
#include "guidemid/midtrack.h"
#include "guidemid/midview_fix_services.h"
#include "mapengine/mapengine_loc.h"
#include "mapwriter/user_data.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"

extern int g_positionsGenerated;  // demo_step_test.cc: the per-fix updates that reached positioning

namespace {

constexpr int32_t kStep = 1000;  // 1e-6 degree between the recorded points

class TrackReplay : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    view_.emplace();
    start_ = {Deg(116.29), Deg(39.95)};
    root_.Write("user/trc/drive.dat",
                mapwriter::BuildTrackFile(mapwriter::StraightTrack("drive", 5, start_.first, start_.second, kStep)));
    StoreCar(Deg(116.31), Deg(39.96), 30);
  }
  void TearDown() override {
    MidTrack_Reset();
    view_.reset();
    GuideCity::TearDown();
  }
  static void StoreCar(int32_t x, int32_t y, int32_t heading) {
    tagMEKLOCINFO car{};
    car.x = x;
    car.y = y;
    car.heading = heading;
    MidView_StoreCarPosition(&car);
  }
  static std::pair<int32_t, int32_t> Car() {
    const tagMEKLOCINFO* car = MidView_CarSlot();
    return {car->x, car->y};
  }

  std::optional<OpenedView> view_;
  std::pair<int32_t, int32_t> start_;
};

TEST_F(TrackReplay, ARecordedTrackIsReplayedAndTheCarPutBack) {
  const int32_t hidden = 1;  // the position hidden: positioning's location is not the car's
  ASSERT_EQ(MidParam_Set(0x1102, &hidden), kMidParamDone);
  const std::pair<int32_t, int32_t> before = Car();
  ASSERT_EQ(QZMID_LoadTrack("drive"), 0);
  int loaded = 0;
  ASSERT_EQ(QZMID_TrackIsLoaded("drive", &loaded, 0, 0), 0);
  EXPECT_EQ(loaded, 1);

  ASSERT_EQ(QZMID_StartTrackReplay("drive"), 0);
  std::vector<std::pair<int32_t, int32_t>> driven = {Car()};
  while (QZMID_TrackReplaying() == 0) driven.push_back(Car());
  // The start puts the car on the first point; the steps go through the
  // recorded points from the first to the last.
  ASSERT_EQ(driven.size(), 6u);
  EXPECT_EQ(driven[0], start_);
  for (size_t i = 1; i < driven.size(); ++i) {
    EXPECT_EQ(driven[i].first, start_.first + static_cast<int32_t>(i - 1) * kStep) << i;
    EXPECT_EQ(driven[i].second, start_.second) << i;
  }
  ASSERT_EQ(QZMID_StopTrackReplay(), 0);
  EXPECT_EQ(Car(), driven.back()) << "the car stays at the last point";

  // A second replay keeps the car of before the first.
  ASSERT_EQ(QZMID_StartTrackReplay("drive"), 0);
  ASSERT_EQ(QZMID_StopTrackReplay(), 0);
  ASSERT_EQ(QZMID_UnloadTrack("drive"), 0);
  EXPECT_EQ(Car(), before) << "the kept car, not positioning's location";
  ASSERT_EQ(QZMID_TrackIsLoaded("drive", &loaded, 0, 0), 0);
  EXPECT_EQ(loaded, 0);
}

// A replay holds positioning; unloading the track switches it on again and
// puts the car on positioning's location, unless the position is hidden
// (registry id 0x1102): then positioning stays held and the car of before
// the replay comes back.
TEST_F(TrackReplay, UnloadingSwitchesPositioningBackOn) {
  const int32_t placed[4] = {Deg(116.33), Deg(39.97), 9000, 0};  // positioning's location
  ASSERT_EQ(QZMID_SetLocCarPos(placed), 0);
  tagMEKLOCINFO located{};
  MEK_LOC_GetLocInfo(&located);
  const std::pair<int32_t, int32_t> before = Car();
  ASSERT_NE(before, std::make_pair(located.x, located.y));
  struct Case {
    int32_t hidden;
    bool positioning;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.hidden);
    ASSERT_EQ(MidParam_Set(0x1102, &c.hidden), kMidParamDone);
    StoreCar(before.first, before.second, 30);
    ASSERT_EQ(QZMID_LoadTrack("drive"), 0);
    ASSERT_EQ(QZMID_StartTrackReplay("drive"), 0);
    g_positionsGenerated = 0;
    QZMID_SetLocInfo(1000);
    EXPECT_EQ(g_positionsGenerated, 0) << "held during the replay";
    ASSERT_EQ(QZMID_StopTrackReplay(), 0);
    ASSERT_EQ(QZMID_UnloadTrack("drive"), 0);
    const int32_t visible = 0;
    ASSERT_EQ(MidParam_Set(0x1102, &visible), kMidParamDone);
    QZMID_SetLocInfo(2000);
    EXPECT_EQ(g_positionsGenerated, c.positioning ? 1 : 0);
    EXPECT_EQ(Car(), c.positioning ? std::make_pair(located.x, located.y) : before);
    MidLoc_SetActive(1);
  }
}

// While a route demo drives, the engine reports itself simulating (registry
// id 0x800): unloading a track leaves positioning held, for the demo owns
// the car, and puts back the car the replay started from.
TEST_F(TrackReplay, UnloadingDuringARouteDemoKeepsPositioningHeld) {
  PlanCityRoute(true);
  ASSERT_EQ(QZMID_StartDemo(), 0);
  for (int tick = 1; tick <= 20; ++tick) ASSERT_EQ(QZMID_Demoing(tick * 100), 0);
  int32_t simulating = 0;
  ASSERT_EQ(MidParam_Get(0x800, &simulating), kMidParamDone);
  ASSERT_EQ(simulating, 1);
  const std::pair<int32_t, int32_t> demoCar = Car();
  ASSERT_EQ(QZMID_LoadTrack("drive"), 0);
  ASSERT_EQ(QZMID_StartTrackReplay("drive"), 0);
  ASSERT_EQ(QZMID_TrackReplaying(), 0);
  ASSERT_NE(Car(), demoCar);
  ASSERT_EQ(QZMID_StopTrackReplay(), 0);
  ASSERT_EQ(QZMID_UnloadTrack("drive"), 0);
  EXPECT_EQ(Car(), demoCar) << "the car the replay started from";
  g_positionsGenerated = 0;
  QZMID_SetLocInfo(5000);
  EXPECT_EQ(g_positionsGenerated, 0) << "positioning stays held while the demo drives";
  ASSERT_EQ(QZMID_StopDemo(), 0);
  QZMID_SetLocInfo(5100);
  EXPECT_EQ(g_positionsGenerated, 1);
}

TEST_F(TrackReplay, RefusalsAndTheTrackFolder) {
  EXPECT_EQ(QZMID_LoadTrack("missing"), kMidEngineFailed);
  EXPECT_EQ(QZMID_StartTrackReplay("missing"), kMidEngineFailed);
  EXPECT_EQ(QZMID_UnloadTrack("missing"), kMidEngineFailed);
  EXPECT_EQ(QZMID_LoadTrack(nullptr), kMidBadArgument);
  EXPECT_EQ(QZMID_StartTrackReplay(nullptr), kMidBadArgument);
  EXPECT_EQ(QZMID_UnloadTrack(nullptr), kMidBadArgument);
  int loaded = 0;
  EXPECT_EQ(QZMID_TrackIsLoaded("drive", nullptr, 0, 0), kMidBadArgument);
  EXPECT_EQ(QZMID_TrackIsLoaded(nullptr, &loaded, 0, 0), kMidBadArgument);

  std::snprintf(MidCfg_GetUserPath(), kMidPathSize, "/sdcard/navi/user/");
  char path[260];
  EXPECT_EQ(QZMID_GetTrackPath(path), path);
  EXPECT_STREQ(path, "/sdcard/navi/user/trc");
  // The longest user folder leaves room for one letter of "trc".
  const std::string longest(258, 'u');
  std::snprintf(MidCfg_GetUserPath(), kMidPathSize, "%s", longest.c_str());
  std::vector<char> exact(260, 'x');
  QZMID_GetTrackPath(exact.data());
  EXPECT_EQ(std::string(exact.data()), longest + "t");
  EXPECT_EQ(QZMID_GetTrackPath(nullptr), nullptr);
}

}  // namespace
