// The safety data search over one mesh ahead of a car heading north.
#include <gtest/gtest.h>

#include "mapwriter/formats.h"
#include "failalloc/failalloc.h"
#include "wrn/wrn_state.h"
#include "wrn_fixture.h"

namespace {

using namespace wrntest;
using namespace wrn;

TEST_F(WrnTest, StartsOverTheSafetyDataWithDefaults) {
  Start();
  EXPECT_EQ(MEK_WRN_GetSystemParam(kCameraDistanceParam), 200);
  EXPECT_EQ(MEK_WRN_GetSystemParam(kZoneDistanceParam), 100);
  EXPECT_EQ(MEK_WRN_GetSystemParam(kHazardParam), 8);
  EXPECT_EQ(MEK_WRN_GetSystemParam(7), -1);
  EXPECT_EQ(MEK_WRN_SetSystemParam(kCameraDistanceParam, 301), 0);
  EXPECT_EQ(MEK_WRN_SetSystemParam(kRoundingParam, 5), 0);
  EXPECT_EQ(MEK_WRN_SetSystemParam(7, 1), 0);  // no such parameter
  EXPECT_EQ(MEK_WRN_SetSystemParam(-1, 1), 0);
  EXPECT_EQ(MEK_WRN_SetSystemParam(kCameraDistanceParam, 300), 1);
  EXPECT_EQ(MEK_WRN_GetSystemParam(kCameraDistanceParam), 300);
  char module[12], data[32];
  EXPECT_EQ(MEK_WRN_GetEVersion(module, data), 1);
  EXPECT_STREQ(module, "V03.00.0221");
  EXPECT_STREQ(data, "V 2.1.0003.0044");
}

// The car moves one mesh east (its meshes around it now the one it was in
// and new ones). Each allocation of that step fails once in turn; back at the
// same place the camera 150 m ahead is still found: a failed step never
// empties the meshes it kept.
TEST_F(WrnTest, AStepThatRunsOutOfMemoryKeepsTheMeshesItHeld) {
  constexpr int32_t kMeshWidth = 125000;
  const int32_t west = kCarX + 70000, east = west + kMeshWidth;  // the east halves of two meshes
  ASSERT_EQ(m3dgrid::MeshAt(east, kCarY), m3dgrid::MeshAt(west, kCarY) + 1);
  mapwriter::SafetyMesh ahead;
  ahead.mesh = m3dgrid::MeshAt(east, kCarY);
  ahead.originX = east;
  ahead.originY = kCarY;
  ahead.points = {{4, 60, 0, 7, 0, -450}};
  mapwriter::WriteSafetyData(root_, {ahead});
  bool failed = true;
  for (long n = 0; failed; ++n) {
    WRN_Init(root_.path().c_str(), (root_ / "user").c_str());
    SafetySteps(NorthAt(70), west, kCarY);
    failalloc::Refuse(n);
    SafetySteps(NorthAt(70), east, kCarY, 1);
    failed = failalloc::Stop();
    EXPECT_NE(SafetySteps(NorthAt(70), east, kCarY, 1) & kCameraFlag, 0) << "after allocation " << n;
  }
}

TEST_F(WrnTest, WithoutSafetyDataNothingIsSearched) {
  Start(false);
  EXPECT_EQ(MEK_WRN_GetSystemParam(kCameraDistanceParam), -1);
  EXPECT_EQ(MEK_WRN_SetSystemParam(kRoundingParam, 3), 0);
  EXPECT_EQ(SafetySteps(NorthAt(50), kCarX, kCarY), 0);
  char module[12];
  EXPECT_EQ(MEK_WRN_GetEVersion(module, nullptr), 1);
  EXPECT_EQ(MEK_WRN_GetEVersion(nullptr, nullptr), 0);
}

TEST_F(WrnTest, RecordsAheadAreFoundAndTheNearestAnnounced) {
  Start();
  ASSERT_EQ(MEK_WRN_SetSystemParam(kLanguageParam, 1), 1);
  EXPECT_EQ(SafetySteps(NorthAt(50), kCarX, kCarY, 4), 0);  // the heading is not steady yet
  EXPECT_EQ(count_, 0);
  const int32_t flags = SafetySteps(NorthAt(50), kCarX, kCarY, 1);
  EXPECT_EQ(flags, kZoneFlag | kCameraFlag | kSignFlag | kAnnouncedFlag);
  ASSERT_EQ(count_, 3);
  // Zone, camera, then the nearest crossing or sign (the bend sign at 60 m).
  EXPECT_EQ(results_[0].type, 101);
  EXPECT_EQ(results_[0].distance, 80);
  EXPECT_EQ(results_[1].type, 4);
  EXPECT_EQ(results_[1].distance, 150);
  EXPECT_EQ(results_[1].speedLimit, 60);
  EXPECT_EQ(results_[1].y, kCarY + 1350);
  EXPECT_EQ(results_[1].x, kCarX);
  EXPECT_EQ(results_[2].type, 22);
  EXPECT_EQ(results_[2].direction, 360);
  EXPECT_EQ(alert_.type, 101);
  EXPECT_EQ(alert_.speedLimit, 80);
  EXPECT_EQ(alert_.y, kCarY + 720);
  EXPECT_EQ(alert_.distance, 80);
  EXPECT_EQ(Text(), "[n2]Ahead, speed limit, 80 kilometers.[n0]");

  // The zone stays announced (no second text for it); the camera is next.
  EXPECT_EQ(SafetySteps(NorthAt(50), kCarX, kCarY, 1) & kAnnouncedFlag, kAnnouncedFlag);
  EXPECT_EQ(alert_.type, 4);
  EXPECT_EQ(Text(), "[n2]In about 150 meters, speed camera is located, speed limit, 60 kilometers.[n0]");
  EXPECT_EQ(SafetySteps(NorthAt(50), kCarX, kCarY, 1) & kAnnouncedFlag, 0);
}

// An announced speed zone (80 m ahead at 50 km/h: announced within 100 m,
// kept within 200 m) stays announced while the car is within 200 m of it and
// not on the other carriageway; beyond that it leaves range, and coming back
// announces it again.
TEST_F(WrnTest, AnAnnouncedZoneLeavesRangeAndIsAnnouncedAgain) {
  constexpr uint32_t kSouth = 270u | 50u << 16;
  constexpr int32_t kUnitsPerMetre = 9;
  struct Case {
    const char* name;
    uint32_t car;
    int32_t north;  // metres from the start
    bool kept;
  };
  const Case cases[] = {{"180 m before it", NorthAt(50), -100, true},
                        {"230 m before it", NorthAt(50), -150, false},
                        {"behind it", kSouth, 0, true},
                        {"100 m ahead on the other carriageway", kSouth, 180, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ASSERT_EQ(SafetySteps(NorthAt(50), kCarX, kCarY) & kAnnouncedFlag, kAnnouncedFlag);
    ASSERT_EQ(alert_.type, 101);
    const bool turned = c.car != NorthAt(50);
    const int32_t flags = SafetySteps(c.car, kCarX, kCarY + c.north * kUnitsPerMetre, turned ? 5 : 1);
    EXPECT_EQ((flags & kZoneFlag) != 0, c.kept);
    alert_ = {};
    const int32_t back = SafetySteps(NorthAt(50), kCarX, kCarY, turned ? 5 : 1);
    EXPECT_EQ((back & kAnnouncedFlag) != 0 && alert_.type == 101, !c.kept) << "announced again";
    WRN_Release();
  }
}

TEST_F(WrnTest, ChineseTextWithSpeedingAndRoundedDistance) {
  Start();
  ASSERT_EQ(MEK_WRN_SetSystemParam(kRoundingParam, 3), 1);
  // 100 km/h: cameras within 600 m, zones within 350 m; both limits exceeded.
  const int32_t flags = SafetySteps(NorthAt(100), kCarX, kCarY);
  EXPECT_EQ(flags & (kSpeedingFlag | kAnnouncedFlag), kSpeedingFlag | kAnnouncedFlag);
  EXPECT_EQ(Text(), "[n2]" + mapwriter::Gbk("前方限速") + "80" + mapwriter::Gbk("公里，您已超速！") + "[n0]");
  EXPECT_EQ(alert_.distance, 100);  // 80 m told as 100
  SafetySteps(NorthAt(100), kCarX, kCarY, 1);
  EXPECT_EQ(alert_.distance, 150);  // 150 m told as 150
  EXPECT_EQ(Text(), "[n2]" + mapwriter::Gbk("前方大约") + "150" + mapwriter::Gbk("米有限速摄像头限速") + "60" +
                        mapwriter::Gbk("公里，您已超速！") + "[n0]");
}

TEST_F(WrnTest, SpeedingPhraseCanBeLeftOut) {
  Start();
  ASSERT_EQ(MEK_WRN_SetSystemParam(kSpeedingParam, 6), 1);
  const int32_t flags = SafetySteps(NorthAt(100), kCarX, kCarY);
  EXPECT_EQ(flags & kSpeedingFlag, kSpeedingFlag);
  EXPECT_EQ(Text(), "[n2]" + mapwriter::Gbk("前方限速") + "80" + mapwriter::Gbk("公里") + "[n0]");
  EXPECT_EQ(alert_.distance, 80);
}

TEST_F(WrnTest, AnnouncedCameraIsPassed) {
  Start();
  SafetySteps(NorthAt(50), kCarX, kCarY);
  SafetySteps(NorthAt(50), kCarX, kCarY, 1);
  ASSERT_EQ(alert_.type, 4);
  // 20 m short of the camera at 100 km/h (27 m a step): passed, hit at 0 m.
  int32_t flags = SafetySteps(NorthAt(100), kCarX, kCarY + 1350 - 180, 1);
  EXPECT_EQ(flags & kPassedFlag, kPassedFlag);
  ASSERT_GE(count_, 2);
  EXPECT_EQ(results_[1].type, 4);
  EXPECT_EQ(results_[1].distance, 0);
  // Once passed it is neither announced nor passed again.
  flags = SafetySteps(NorthAt(100), kCarX, kCarY + 1350 + 90, 1);
  EXPECT_EQ(flags & (kPassedFlag | kCameraFlag), 0);
}

TEST_F(WrnTest, CameraBehindIsPassedNeverAnnounced) {
  Start();
  SafetySteps(NorthAt(50), kCarX, kCarY);
  SafetySteps(NorthAt(50), kCarX, kCarY, 1);
  ASSERT_EQ(alert_.type, 4);
  const int32_t flags = SafetySteps(NorthAt(50), kCarX, kCarY + 1350 + 300, 1);
  EXPECT_EQ(flags & kPassedFlag, kPassedFlag);
  EXPECT_EQ(flags & kAnnouncedFlag, 0);
}

TEST_F(WrnTest, LinkListKeepsOnlyTheCarsLinks) {
  Start();
  const int32_t mesh = CarMesh().mesh;
  const int32_t flags = SafetySteps(NorthAt(50), kCarX, kCarY, 5, {mesh, 7, mesh + 1, 8});
  EXPECT_EQ(flags, kCameraFlag | kAnnouncedFlag);
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(results_[0].type, 4);
  EXPECT_EQ(SafetySteps(NorthAt(50), kCarX, kCarY, 1, {mesh + 1, 7}), 0);
}

TEST_F(WrnTest, HazardSignsOnlyWhenAsked) {
  Start();
  ASSERT_EQ(MEK_WRN_SetSystemParam(kHazardParam, 7), 1);
  SafetySteps(NorthAt(50), kCarX, kCarY);
  ASSERT_EQ(count_, 3);
  EXPECT_EQ(results_[2].type, 12);  // the railway crossing; the bend sign is not searched
}

TEST_F(WrnTest, CarGoingTheOtherWayFindsNothing) {
  Start();
  const uint32_t south = 270u | 50u << 16;
  EXPECT_EQ(SafetySteps(south, kCarX, kCarY + 3000), 0);
  EXPECT_EQ(count_, 0);
}

}  // namespace
