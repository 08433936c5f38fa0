// The user's own safety points: kept in dspoi.pat, saved, replaced, deleted,
// cleared, and searched ahead of the car.
#include <gtest/gtest.h>

#include <functional>

#include "mapwriter/safety_data.h"
#include "failalloc/failalloc.h"
#include "wrn/safety_files.h"
#include "wrn/safety_types.h"
#include "wrn/wrn_state.h"
#include "wrn_fixture.h"

namespace {

using namespace wrntest;
using namespace wrn;

std::vector<tagMEKUSERSAFEPOINT> Points(int32_t reload = 0) {
  int32_t count = -1;
  tagMEKUSERSAFEPOINT* points = nullptr;
  EXPECT_EQ(MEK_WRN_GetUserData(&count, &points, reload), 1);
  return count > 0 ? std::vector<tagMEKUSERSAFEPOINT>(points, points + count) : std::vector<tagMEKUSERSAFEPOINT>{};
}

// One search of the user's points for a car heading north at 70 km/h, with
// what it hands back.
struct UserSearch {
  int32_t flags = 0;
  int32_t count = 0;
  tagMEKUSERSAFEPOINT* results = nullptr;
  tagMEKUSERSAFEPOINT announced{};
  std::string text = std::string(1024, '\0');

  void At(int32_t x, int32_t y) {
    flags = MEK_WRN_SearchUserData(NorthAt(70), x, y, 0, 0, &count, &results, &text[0], &announced);
  }
  // The first searches from one place: the alert settles after a few fixes.
  void SettleAt(int32_t x, int32_t y) {
    for (int step = 0; step < 5; ++step) At(x, y);
  }
};

TEST_F(WrnTest, PointsAreSavedReplacedAndKeptInTheFile) {
  Start(false);
  EXPECT_TRUE(Points().empty());
  EXPECT_EQ(MEK_WRN_SaveUserData(UserPoint(4, kCarX, kCarY, 60)), 1);
  EXPECT_EQ(MEK_WRN_SaveUserData(UserPoint(101, kCarX + 10, kCarY)), 1);
  tagMEKUSERSAFE moved = UserPoint(5, kCarX, kCarY, 0, 1);
  EXPECT_EQ(MEK_WRN_SaveUserData(moved), 2);  // same place: replaced in place, and written
  std::vector<tagMEKUSERSAFEPOINT> points = Points(1);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].type, 101);  // new points go first
  EXPECT_EQ(points[1].type, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(points[1].callerData)), "home");

  // Out of the country: refused.
  for (auto [x, y] : {std::pair{69999999, kCarY}, {140000001, kCarY}, {kCarX, 14999999}, {kCarX, 60000001}})
    EXPECT_EQ(MEK_WRN_SaveUserData(UserPoint(4, x, y)), 0) << x << "," << y;
  EXPECT_EQ(MEK_WRN_GetUserData(nullptr, nullptr, 2), 0);
}

TEST_F(WrnTest, TheOldestPointFallsOffAtTwoHundred) {
  Start(false);
  for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(MEK_WRN_SaveUserData(UserPoint(4, kCarX + i, kCarY)), 1);
  EXPECT_EQ(MEK_WRN_SaveUserData(UserPoint(4, kCarX + 200, kCarY, 0, 1)), 1);
  const std::vector<tagMEKUSERSAFEPOINT> points = Points(1);
  ASSERT_EQ(points.size(), 200u);
  EXPECT_EQ(points.front().x, kCarX + 200);
  EXPECT_EQ(points.back().x, kCarX + 1);  // the first saved is gone
}

TEST_F(WrnTest, DeleteAndClear) {
  Start(false);
  MEK_WRN_SaveUserData(UserPoint(4, kCarX, kCarY));
  MEK_WRN_SaveUserData(UserPoint(4 + 256, kCarX + 1, kCarY));  // low byte 4 as well
  MEK_WRN_SaveUserData(UserPoint(101, kCarX + 2, kCarY));
  EXPECT_EQ(MEK_WRN_DeleteUserData(UserPoint(101, kCarX + 3, kCarY)), 0);
  EXPECT_EQ(MEK_WRN_DeleteUserData(UserPoint(0, kCarX + 2, kCarY, 0, 1)), 1);
  EXPECT_EQ(Points(1).size(), 2u);
  int32_t remaining = -1;
  EXPECT_EQ(MEK_WRN_ClearUserData(101, &remaining), 1);
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(MEK_WRN_ClearUserData(4, &remaining), 1);
  EXPECT_EQ(remaining, 0);
  EXPECT_TRUE(Points(1).empty());
  MEK_WRN_SaveUserData(UserPoint(4, kCarX, kCarY, 0, 1));
  EXPECT_EQ(MEK_WRN_ClearUserData(-1, &remaining), 1);
  EXPECT_TRUE(Points(1).empty());
}

// Each allocation of a load of the user points fails once in turn; a point
// saved afterwards never writes dspoi.pat over the points it holds: a start
// or folder change leaves no user block, a reload keeps the list it had.
TEST_F(WrnTest, ALoadThatRunsOutOfMemoryNeverSavesOverTheFile) {
  Start(false);
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(MEK_WRN_SaveUserData(UserPoint(4, kCarX + 100 * i, kCarY, 0, 1)), 1);
  const std::string folder = root_ / "user";
  const tagMEKUSERSAFE added = UserPoint(5, kCarX, kCarY + 1000, 0, 1);
  struct Case {
    const char* what;
    std::function<void()> load;
  };
  const Case cases[] = {
      {"start", [&] { WRN_Init(root_.path().c_str(), folder.c_str()); }},
      {"folder change", [&] { MEK_WRN_SetUserDataPath(folder.c_str(), 0, 0, 0); }},
      {"reload", [] { MEK_WRN_GetUserData(nullptr, nullptr, 1); }},
  };
  for (const Case& c : cases) {
    bool failed = true;
    for (long n = 0; failed; ++n) {
      Start(false);
      failalloc::Refuse(n);
      c.load();
      failed = failalloc::Stop();
      MEK_WRN_SaveUserData(added);
      Start(false);
      EXPECT_GE(Points().size(), 3u) << c.what << ", allocation " << n;
      MEK_WRN_DeleteUserData(added);
    }
  }
}

TEST_F(WrnTest, UserFileFromTheWriterLoadsAndAFolderChangeReloads) {
  tagMEKUSERSAFEPOINT stored = UserPoint(28, kCarX, kCarY + 900, 40).point;
  stored.callerByte = 9;
  root_.Write("other/dspoi.pat", mapwriter::BuildUserSafetyFile({stored}));
  Start();
  EXPECT_TRUE(Points().empty());
  EXPECT_EQ(MEK_WRN_SetUserDataPath((root_ / "other").c_str(), 0, 0, 0), 1);  // no separator at the end
  std::vector<tagMEKUSERSAFEPOINT> points = Points();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].callerByte, 9);
  EXPECT_EQ(points[0].speedLimit, 40);
  EXPECT_EQ(points[0].y, kCarY + 900);
  EXPECT_EQ(MEK_WRN_SetUserDataPath((root_ / "missing/").c_str(), 0, 0, 0), 1);
  EXPECT_TRUE(Points().empty());
}

TEST_F(WrnTest, UserCameraAheadIsAnnouncedThenPassed) {
  Start();
  ASSERT_EQ(MEK_WRN_SetSystemParam(kLanguageParam, 1), 1);
  ASSERT_EQ(MEK_WRN_SetUserDataPath((root_ / "user/").c_str(), 0, 0, 0), 1);
  MEK_WRN_SaveUserData(UserPoint(4, kCarX, kCarY + 900, 60));  // 100 m ahead
  MEK_WRN_SaveUserData(UserPoint(101, kCarX, kCarY + 9000, 80));  // 1 km: out of range
  UserSearch search;
  search.SettleAt(kCarX, kCarY);
  EXPECT_EQ(search.flags, kCameraFlag | kAnnouncedFlag | kSpeedingFlag);
  ASSERT_EQ(search.count, 1);
  EXPECT_EQ(search.results[0].y, kCarY + 900);
  EXPECT_EQ(search.announced.type, 4);
  EXPECT_EQ(search.announced.alertState, kAnnounced);
  EXPECT_STREQ(search.text.c_str(),
               "[n2]In about 100 meters, speed camera is located, speed limit, 60 kilometers. Speeding warning.[n0]");
  search.At(kCarX, kCarY + 1200);
  EXPECT_EQ(search.flags & kPassedFlag, kPassedFlag);
  EXPECT_EQ(search.count, 0);
}

// User points other than cameras and speed limits (a railway crossing, a
// bend sign, a type the search does not know) are kept but never searched.
TEST_F(WrnTest, UserPointsOfOtherTypesAreNeverFound) {
  Start();
  ASSERT_EQ(MEK_WRN_SetUserDataPath((root_ / "user/").c_str(), 0, 0, 0), 1);
  for (int16_t type : {int16_t(12), int16_t(22), int16_t(99), int16_t(-1)}) {
    ASSERT_EQ(MEK_WRN_SaveUserData(UserPoint(type, kCarX, kCarY + 900 + type, 60)), 1) << type;
  }
  UserSearch search;
  search.SettleAt(kCarX, kCarY);
  EXPECT_EQ(search.flags, 0);
  EXPECT_EQ(search.count, 0);
  EXPECT_EQ(Points().size(), 4u);
}

// An announced user camera left beyond D2 (here 600 m: D1 400 at 70 km/h)
// goes idle: out of the results, and announced afresh when the car comes
// back within D1.
TEST_F(WrnTest, AUserCameraBeyondD2IsDroppedAndAnnouncedAgain) {
  Start();
  ASSERT_EQ(MEK_WRN_SetSystemParam(kLanguageParam, 1), 1);
  ASSERT_EQ(MEK_WRN_SetUserDataPath((root_ / "user/").c_str(), 0, 0, 0), 1);
  MEK_WRN_SaveUserData(UserPoint(4, kCarX, kCarY + 900, 60));  // 100 m ahead
  UserSearch search;
  search.SettleAt(kCarX, kCarY);
  ASSERT_EQ(search.announced.alertState, kAnnounced);
  struct Case {
    int32_t carY;
    int32_t count;
    int32_t state;
    bool told;  // a text in one of the searches there
  } cases[] = {
      {kCarY - 4000, 1, kAnnounced, false},  // 544 m: still within D2
      {kCarY - 5000, 0, 0, false},           // 655 m: beyond D2, idle
      {kCarY, 1, kAnnounced, true},          // back at 100 m: told again
  };
  for (const Case& c : cases) {
    bool told = false;
    for (int step = 0; step < 5; ++step) {
      search.text.assign(1024, '\0');
      search.At(kCarX, c.carY);
      told = told || search.text[0] != '\0';
    }
    EXPECT_EQ(search.count, c.count) << c.carY;
    EXPECT_EQ(search.count > 0 ? search.results[0].alertState : 0, c.state) << c.carY;
    EXPECT_EQ(told, c.told) << c.carY;
  }
}

// Beyond the pole a distance has no value: a camera there (from a stored
// file; a save refuses it) is never in range of a car just short of it.
TEST_F(WrnTest, AUserCameraBeyondThePoleIsNeverInRange) {
  root_.Write("other/dspoi.pat", mapwriter::BuildUserSafetyFile({UserPoint(4, kCarX, 90000100, 60).point}));
  Start();
  ASSERT_EQ(MEK_WRN_SetUserDataPath((root_ / "other/").c_str(), 0, 0, 0), 1);
  ASSERT_EQ(Points().size(), 1u);
  UserSearch search;
  search.SettleAt(kCarX, 89999900);
  EXPECT_EQ(search.count, 0);
  EXPECT_EQ(search.flags & (kCameraFlag | kAnnouncedFlag), 0);
  EXPECT_EQ(search.announced.alertState, 0);
}

// The user's own speed limit 50 m ahead is a zone: announced with its limit
// while in reach (the car at 70 km/h is speeding at a limit of 60), kept as
// announced while the car is still near it, and dropped once it is farther
// than the zone's far distance.
TEST_F(WrnTest, UserSpeedLimitIsAnnouncedThenLeftBehind) {
  Start();
  ASSERT_EQ(MEK_WRN_SetUserDataPath((root_ / "user/").c_str(), 0, 0, 0), 1);
  ASSERT_EQ(MEK_WRN_SaveUserData(UserPoint(kUserSpeedLimit, kCarX, kCarY + 450, 60)), 1);
  UserSearch search;
  search.SettleAt(kCarX, kCarY);
  EXPECT_EQ(search.flags, kZoneFlag | kAnnouncedFlag | kSpeedingFlag);
  ASSERT_EQ(search.count, 1);
  EXPECT_EQ(search.announced.type, kUserSpeedLimit);
  EXPECT_FALSE(search.text.c_str()[0] == '\0');

  // 20 m past it: still listed as announced, not announced again.
  search.At(kCarX, kCarY + 630);
  EXPECT_EQ(search.flags, kZoneFlag | kSpeedingFlag);
  EXPECT_EQ(search.count, 1);
  // 1 km on: dropped.
  search.At(kCarX, kCarY + 9450);
  EXPECT_EQ(search.flags, 0);
  EXPECT_EQ(search.count, 0);
  int32_t stored = 0;
  tagMEKUSERSAFEPOINT* points = nullptr;
  ASSERT_EQ(MEK_WRN_GetUserData(&stored, &points, 0), 1);
  EXPECT_EQ(points[0].alertState, kIdle);
}

TEST_F(WrnTest, UserPointsNeedTheSafetyDistances) {
  Start(false);
  MEK_WRN_SaveUserData(UserPoint(4, kCarX, kCarY + 900, 60));
  int32_t flags = 0, count = 0;
  for (int step = 0; step < 5; ++step)
    flags = MEK_WRN_SearchUserData(NorthAt(70), kCarX, kCarY, 0, 0, &count, nullptr, nullptr, nullptr);
  EXPECT_EQ(flags, 0);
}

// An announced user camera counts down by the car's metres per second: the
// step whose distance less that falls below 1 m passes it (flag bit 2, a
// last hit at 0 m); a step that still leaves a metre keeps it announced.
TEST_F(WrnTest, AnAnnouncedUserCameraCountsDownToPassed) {
  Start();
  ASSERT_EQ(MEK_WRN_SetUserDataPath((root_ / "user/").c_str(), 0, 0, 0), 1);
  constexpr int32_t kUnitsPerMetre = 9;  // north, in 1e-6 degree
  const int32_t cameraY = kCarY + 100 * kUnitsPerMetre;
  struct Case {
    int32_t metresShort, speed;  // the step's distance to the camera and speed (km/h)
    bool passed;
  };
  for (const Case& c : {Case{60, 70, false}, Case{30, 50, false}, Case{10, 70, true}, Case{30, 120, true}}) {
    SCOPED_TRACE(testing::Message() << c.metresShort << " m short at " << c.speed << " km/h");
    int32_t remaining = -1;
    ASSERT_EQ(MEK_WRN_ClearUserData(-1, &remaining), 1);
    ASSERT_EQ(MEK_WRN_SaveUserData(UserPoint(4, kCarX, cameraY, 60)), 1);
    UserSearch search;
    search.SettleAt(kCarX, kCarY);
    ASSERT_EQ(search.announced.alertState, kAnnounced);
    int32_t count = 0;
    tagMEKUSERSAFEPOINT* results = nullptr;
    const int32_t flags = MEK_WRN_SearchUserData(NorthAt(c.speed), kCarX, cameraY - c.metresShort * kUnitsPerMetre,
                                                 0, 0, &count, &results, nullptr, nullptr);
    EXPECT_EQ(flags & kPassedFlag, c.passed ? kPassedFlag : 0);
    EXPECT_EQ(flags & kAnnouncedFlag, 0) << "not announced again";
    ASSERT_EQ(count, 1) << "the camera is still a result this step";
    EXPECT_EQ(results[0].alertState, c.passed ? kPassed : kAnnounced);
    // The step after: a passed camera is no result any more.
    const int32_t after = MEK_WRN_SearchUserData(NorthAt(c.speed), kCarX, cameraY - c.metresShort * kUnitsPerMetre,
                                                 0, 0, &count, &results, nullptr, nullptr);
    EXPECT_EQ(count, c.passed ? 0 : 1);
    EXPECT_EQ(after & kPassedFlag, 0);
  }
}

}  // namespace
