/*
 * Drives the user module through its exported calls and checks what each answers: parameters,
 * start and release, folder switches and the current location. The module's state is global, so
 * within a test each call sees what the earlier ones left, and the order of the lines matters. The
 * fixture leaves the module stopped; a test that needs it running calls Start() itself. Effects
 * are read back through other exports, the last error, or the sizes of the files written under the
 * test's root folder.
 */
#include <functional>

#include "mapengine/mapengine.h"
#include "modules/view.h"
#include "user/errors.h"
#include "user/params.h"
#include "user_fixture.h"

namespace {

// Needs no start: parameters can be set and read while the module is stopped. Setting a known
// parameter answers 1 even when the value is not taken, so only the read back tells what happened.
TEST_F(UserTest, ParametersKeepOnlyTheirAcceptedValues) {
  struct Case {
    uint32_t id;
    intptr_t value;
    // May be a value left by an earlier row, so the rows cannot be reordered freely: 43 takes 30,
    // then 0 and 201 are ignored and it still reads 30.
    intptr_t readBack;
  };
  const Case cases[] = {
      {26, 7, 0x20}, {26, 0, 0},     {27, 1, 0x40},  {27, 0, 0},      {28, 2, 2},     {28, 3, 2},
      {28, -1, 2},   {29, 5, 1},     {43, 30, 30},   {43, 0, 30},     {43, 201, 30},  {44, 1, 1},
      {44, 201, 1},  {76, 1, 1},     {76, 2, 1},     {88, 0x1234, 0x1234},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(USER_SetParam(c.id, c.value), 1) << c.id;
    EXPECT_EQ(USER_GetParam(c.id), c.readBack) << c.id << " " << c.value;
  }
  EXPECT_EQ(USER_SetParam(30, 1), 0);
  // An unknown id reads 255, which is also the default of parameter 88 below, so 255 alone does
  // not mark an id as unknown.
  EXPECT_EQ(USER_GetParam(30), 255);
  // A start sets the defaults again.
  ASSERT_EQ(Start(), 1);
  // The loop left 2, 30, 1 and 0x1234 in these four, all different from the defaults, so a start
  // that kept old values would fail here.
  EXPECT_EQ(USER_GetParam(28), 1);
  EXPECT_EQ(USER_GetParam(43), 50);
  EXPECT_EQ(USER_GetParam(44), 200);
  EXPECT_EQ(USER_GetParam(88), 255);
}

TEST_F(UserTest, StartNeedsAFolderThatFitsAPath) {
  EXPECT_EQ(USER_Init(nullptr), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrMissing);
  // Adds 101 characters to the fixture's folder, the closing slash included.
  const std::string deep = folder_ + std::string(100, 'd') + "/";
  EXPECT_EQ(USER_Init(deep.c_str()), 0);
  tagMEKAVOIDINFO* list = nullptr;
  EXPECT_EQ(MEK_GetAllAvoidInfo(&list, 1), 0);
  // A release after a failed start must be harmless and leave the module stopped.
  USER_Release();
  EXPECT_EQ(MEK_DelAllAvoidInfo(), 0);  // not started
}

// Before the start and after the release every call answers 0 and touches
// nothing.
TEST_F(UserTest, EveryCallAnswersZeroWhileNotStarted) {
  tagMEKFAVORITE place{};
  place.x = usertest::kX;
  place.y = usertest::kY;
  tagMEKFAVORITE* favorites = nullptr;
  tagMEKFAVORITEOBJECT* objects = nullptr;
  tagMEKAVOIDINFO road{};
  // FolderSwitchAndBack adds this same road with result 1, so a 0 here comes from the module being
  // stopped and not from a bad argument.
  road.meshNo = 3;
  road.roadNo = 4;
  road.exclusion = 5;
  tagMEKAVOIDINFO* roads = nullptr;
  tagMEKTRACKINFO info{};
  tagMEKTRACKPOS position{};
  tagMEKTRACKOBJECT* lines = nullptr;
  tagMEKTRACKNAVIINFO navi{};
  tagMEKMAPOBJECT view{};
  int32_t status[18] = {};
  const int32_t categories[] = {0};
  const struct {
    const char* call;
    // std::function lets lambdas with and without captures share one table; the captured locals
    // outlive both rounds.
    std::function<int()> run;
  } calls[] = {
      {"add", [&] { return MEK_AddFavorite(place); }},
      {"add tagged", [&] { return MEK_AddTagToFavorite(place, "tag"); }},
      {"is favourited", [&] { return MEK_IsFavorited(place); }},
      {"delete", [&] { return MEK_DelFavoriteEx(place); }},
      {"delete from list", [&] { return MEK_DelFavoriteFromListEx(categories, 1, place); }},
      {"delete at", [] { return MEK_DelFavorite(0, 0); }},
      {"get", [&] { return MEK_GetFavorite(&favorites, 0); }},
      {"get from list", [&] { return MEK_GetFavoriteEx(&favorites, categories, 1); }},
      {"by tag", [&] { return MEK_GetFavoriteByTag(&place, "tag"); }},
      {"status", [&] { return MEK_GetFavoriteStatus(status); }},
      {"save", [] { return MEK_SaveFavorite(0); }},
      {"save all", [] { return MEK_SaveAllFavorite(0); }},
      {"capacity", [] { return MEK_SetMaxFavoriteNum(0, 10); }},
      {"objects", [&] { return MEK_GetFavoriteObject(&objects, &view); }},
      {"tag objects", [&] { return MEK_GetTagObject(&objects, &view); }},
      {"avoid", [&] { return MEK_AddAvoidInfo(road); }},
      {"change avoided", [&] { return MEK_ChgAvoidInfo(road); }},
      {"stop avoiding", [&] { return MEK_DelAvoidInfo(road); }},
      {"avoided list", [&] { return MEK_GetAllAvoidInfo(&roads, 0); }},
      {"avoided road", [] { return MEK_CheckAvoidRoad(3, 4); }},
      {"GPS time", [] { return MEK_SetGpsTime(26 | 12 << 8 | 1 << 16, 0); }},
      {"track info", [&] { return MEK_GetTrackInfo("walk", &info); }},
      {"load track", [&] { return MEK_LoadTrack("walk", &position); }},
      {"replay", [&] { return MEK_TrackReplaying(&position); }},
      {"track loaded", [] { return MEK_TrackIsLoaded("walk"); }},
      {"track lines", [&] { return MEK_GetTrackObject(&lines, &view); }},
      {"start track navigation", [] { return MEK_StartTrackNavi(1); }},
      {"deviation", [&] { return MEK_IsDeviation(&navi); }},
  };
  // The first round runs on a module never started in this test, the second after a start and
  // release, which would expose state that the release left usable.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : calls) EXPECT_EQ(c.run(), 0) << c.call << (round == 0 ? ", before the start" : ", released");
    if (round == 0) {
      ASSERT_EQ(Start(), 1);
      USER_Release();
    }
  }
}

TEST_F(UserTest, FolderSwitchAndBack) {
  ASSERT_EQ(Start(), 1);
  EXPECT_TRUE(Exists("user/trc/AvoidInfo.ai"));
  root_.MakeFolder("other");
  const std::string other = root_ / "other/";
  ASSERT_EQ(MEK_SetFavoritePath(other.c_str()), 1);
  EXPECT_TRUE(Exists("other/trc/AvoidInfo.ai"));
  tagMEKAVOIDINFO road{};
  road.meshNo = 3;
  road.roadNo = 4;
  road.exclusion = 5;
  ASSERT_EQ(MEK_AddAvoidInfo(road), 1);
  // An empty list takes 120 bytes and one road adds 248, so 368 here and still 120 in the start
  // folder: the add is written at once, and only to the current folder.
  EXPECT_EQ(FileSize("other/trc/AvoidInfo.ai"), 120u + 248);
  EXPECT_EQ(FileSize("user/trc/AvoidInfo.ai"), 120u);
  ASSERT_EQ(MEK_SetFavoritePath(nullptr), 1);  // back to the start folder
  // A switch replaces the list in memory with the new folder's, so the road is unknown here and
  // comes back from the file on the next switch.
  EXPECT_EQ(MEK_CheckAvoidRoad(3, 4), 0);
  ASSERT_EQ(MEK_SetFavoritePath(other.c_str()), 1);
  EXPECT_EQ(MEK_CheckAvoidRoad(3, 4), 1);
  // A folder too long for the module's paths is refused; the current one stays.
  const std::string deep = other + std::string(250, 'd') + "/";
  EXPECT_EQ(MEK_SetFavoritePath(deep.c_str()), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrMissing);
  EXPECT_EQ(MEK_CheckAvoidRoad(3, 4), 1);
}

// The main map's location updates are the module's current location; another
// map object's car is not.
TEST_F(UserTest, TheMainMapsLocationIsTheCurrentLocation) {
  ASSERT_EQ(VIEW_Init(), 1);
  tagMEKLOCINFO car{};
  car.x = usertest::kX;
  car.y = usertest::kY;
  car.heading = 90;
  // A null map object stands for the main map.
  MEK_MAP_SetLocInfo(&car, nullptr);
  EXPECT_EQ(user::CurrentLocation().x, car.x);
  EXPECT_EQ(user::CurrentLocation().y, car.y);
  EXPECT_EQ(user::CurrentLocation().heading, 90);
  tagMEKMAPOBJECT other = *MEK_GetViewMapObject(1, 1);
  tagMEKLOCINFO elsewhere = car;
  elsewhere.x += 1000;
  MEK_MAP_SetLocInfo(&elsewhere, &other);
  EXPECT_EQ(user::CurrentLocation().x, car.x);
  // The same position is taken once it comes through the main map, so the update above was ignored
  // because of its map object, not its coordinates.
  MEK_MAP_SetLocInfo(&elsewhere, MEK_GetMainMapObject());
  EXPECT_EQ(user::CurrentLocation().x, elsewhere.x);
  VIEW_Release();
}

}  // namespace
