// Each step of the simulated drive does what a fix does: the main map
// follows and turns with the car, guidance gets the car with a GPS record of
// its position and course, the safety alerts run (the search ahead along the
// guided route while guidance holds its roads, else over every road, the
// user points, the pending alert sounds) and the step's tick is the time of
// the last fix. The receiver's fixes are held while the demo drives.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "bytes/bytes.h"
#include "guide_city.h"
#include "guidemid/middemo.h"
#include "guidemid/midloc.h"
#include "guidemid/midsafe_draw_services.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "opened_view.h"

namespace {

struct SafetyCalls {
  std::vector<int32_t> routeRanges;  // of each search along the route
  std::vector<int32_t> aheadLinks;   // the link count of each search over roads
  std::vector<int32_t> namedLinks;   // the (mesh, road) pairs of the last search that named roads
  int userPoints = 0;
  int sounds = 0;
};
SafetyCalls g_calls;

// What guidance was handed last: the location record and the GPS record's
// position and course.
struct GuidanceFix {
  tagMEKLOCINFO location{};
  int32_t x = 0, y = 0;
  double course = -1;
};
std::vector<GuidanceFix> g_guidanceFixes;

}  // namespace

// The positions the per-fix updates asked positioning for (read by the track
// replay test too).
int g_positionsGenerated = 0;

extern "C" {
int32_t __real_MidSafe_CheckRouteAhead(int32_t range);
int32_t __wrap_MidSafe_CheckRouteAhead(int32_t range) {
  g_calls.routeRanges.push_back(range);
  return __real_MidSafe_CheckRouteAhead(range);
}
int32_t __real_MidSafe_SearchAhead(int32_t linkCount, const int32_t* links);
int32_t __wrap_MidSafe_SearchAhead(int32_t linkCount, const int32_t* links) {
  g_calls.aheadLinks.push_back(links == nullptr ? -linkCount - 1 : linkCount);  // -1: none given
  if (links != nullptr && linkCount > 0) g_calls.namedLinks.assign(links, links + 2 * linkCount);
  return __real_MidSafe_SearchAhead(linkCount, links);
}
int32_t __real_MidSafe_CheckUserPoints(void);
int32_t __wrap_MidSafe_CheckUserPoints(void) {
  ++g_calls.userPoints;
  return __real_MidSafe_CheckUserPoints();
}
void __real_MidSafe_PlayAlertSound(void);
void __wrap_MidSafe_PlayAlertSound(void) {
  ++g_calls.sounds;
  __real_MidSafe_PlayAlertSound();
}
int __real_MEK_GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps);
int __wrap_MEK_GUIDE_SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) {
  GuidanceFix fix;
  if (location != nullptr) fix.location = *location;
  if (gps != nullptr) {
    bytes::Reader head(gps->head, sizeof gps->head);
    head.i32le(&fix.x);
    head.i32le(&fix.y);
    std::memcpy(&fix.course, gps->tail, sizeof fix.course);
  }
  g_guidanceFixes.push_back(fix);
  return __real_MEK_GUIDE_SetLocInfo(location, gps);
}
int __real_MEK_LOC_GeneratePos(int32_t time);
int __wrap_MEK_LOC_GeneratePos(int32_t time) {
  ++g_positionsGenerated;
  return __real_MEK_LOC_GeneratePos(time);
}
}  // extern "C"

namespace {

using DemoStepTest = GuideCity;

// Degrees counter-clockwise from east of the move from one point to the
// next (1e-6 degree, a degree of longitude shortened by the latitude).
double MoveDirection(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const double kRadiansPerMicroDegree = M_PI / 180e6;
  const double east = (x1 - x0) * std::cos(y0 * kRadiansPerMicroDegree);
  const double degrees = std::atan2(double(y1 - y0), east) * 180 / M_PI;
  return degrees < 0 ? degrees + 360 : degrees;
}

// How far apart two angles in degrees are, the short way round.
double AngleGap(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

// The city route runs north, east and south: a heading-up main map stands
// at 0, 90 and 180 degrees on the three legs, and on every straight step
// the map's turn, the heading guidance reads and the GPS record's course
// (all whole degrees) agree with the car's move.
TEST_F(DemoStepTest, AHeadingUpMapTurnsWithTheCarAndGuidanceGetsItsPositionAndCourse) {
  constexpr int32_t kStreetLevel = 8;
  constexpr double kToleranceDegrees = 1.5;
  PlanCityRoute(true);
  tagMEKMAPOBJECT* map = MEK_GetMainMapObject();
  ASSERT_EQ(MEK_ZoomMap(map, kStreetLevel), 1);
  ASSERT_EQ(MEK_SetMapMode(map, kMekViewHeadingUp), 1);
  g_guidanceFixes.clear();
  ASSERT_EQ(QZMID_StartDemo(), 0);
  int32_t lastX = map->centerX, lastY = map->centerY, lastAngle = map->angle;
  std::set<int32_t> straightAngles;
  int straightSteps = 0;
  for (int tick = 1; tick < 2000 && straightAngles.size() < 3; ++tick) {
    g_guidanceFixes.clear();
    ASSERT_EQ(QZMID_Demoing(tick), 0);
    ASSERT_EQ(g_guidanceFixes.size(), 1u);
    const GuidanceFix fix = g_guidanceFixes[0];
    ASSERT_EQ(map->centerX, fix.location.x) << "the map follows the car";
    ASSERT_EQ(map->centerY, fix.location.y);
    ASSERT_GE(map->angle, 0);
    ASSERT_LT(map->angle, 360);
    EXPECT_EQ(fix.x, fix.location.x) << "the GPS record holds the car's position";
    EXPECT_EQ(fix.y, fix.location.y);
    const bool moved = map->centerX != lastX || map->centerY != lastY;
    if (moved && map->angle == lastAngle) {  // not in the middle of a turn
      const double move = MoveDirection(lastX, lastY, map->centerX, map->centerY);
      EXPECT_LE(AngleGap(map->angle, 90 - move), kToleranceDegrees) << "step " << tick;
      EXPECT_LE(AngleGap(fix.location.heading, move), kToleranceDegrees) << "step " << tick;
      EXPECT_LE(AngleGap(fix.course, move), kToleranceDegrees) << "step " << tick;
      ++straightSteps;
      for (const int32_t leg : {0, 90, 180}) {
        if (AngleGap(map->angle, leg) <= kToleranceDegrees) straightAngles.insert(leg);
      }
    }
    lastX = map->centerX;
    lastY = map->centerY;
    lastAngle = map->angle;
  }
  EXPECT_EQ(straightAngles, (std::set<int32_t>{0, 90, 180})) << "north, east and south legs";
  EXPECT_GT(straightSteps, 20);
  QZMID_StopDemo();
}

// The receiver's fixes would put the car back where the receiver is: the
// per-fix update is held from the demo's first step to its stop; a demo
// that cannot start holds nothing.
TEST_F(DemoStepTest, TheReceiverIsHeldWhileTheDemoDrives) {
  g_positionsGenerated = 0;
  EXPECT_EQ(QZMID_StartDemo(), kMidEngineNoData) << "nothing guided to drive along";
  QZMID_SetLocInfo(100);
  EXPECT_EQ(g_positionsGenerated, 1);

  PlanCityRoute(true);
  ASSERT_EQ(QZMID_StartDemo(), 0);
  QZMID_SetLocInfo(200);
  ASSERT_EQ(QZMID_Demoing(300), 0);
  QZMID_SetLocInfo(400);
  EXPECT_EQ(g_positionsGenerated, 1);
  ASSERT_EQ(QZMID_StopDemo(), 0);
  QZMID_SetLocInfo(500);
  EXPECT_EQ(g_positionsGenerated, 2) << "positioning resumes after the stop";
}

// Once the drive stops, the view shows the receiver's car again and the
// alerts are those of the road nearest to it; with no car known there is no
// road to search.
TEST_F(DemoStepTest, TheStopSearchesForAlertsOnTheRoadNearestTheCar) {
  PlanCityRoute(true);
  ASSERT_EQ(QZMID_StartDemo(), 0);
  g_calls = SafetyCalls{};
  ASSERT_EQ(QZMID_StopDemo(), 0);
  EXPECT_TRUE(g_calls.aheadLinks.empty()) << "no view, no car";

  OpenedView view;
  tagMEKLOCINFO receiverCar{};
  receiverCar.x = 116330000;  // on the road of the route's end
  receiverCar.y = 39962000;
  MidView_StoreCarPosition(&receiverCar);
  tagMEKBINDROAD* roads = nullptr;
  ASSERT_EQ(MEK_GetNearestRoad(500, &roads, receiverCar.x, receiverCar.y, 1), 1);
  const std::vector<int32_t> nearest = {roads[0].meshNo, roads[0].roadId};
  ASSERT_EQ(QZMID_StartDemo(), 0);
  for (int tick = 1; tick <= 30; ++tick) ASSERT_EQ(QZMID_Demoing(tick * 100), 0);
  g_calls = SafetyCalls{};
  ASSERT_EQ(QZMID_StopDemo(), 0);
  EXPECT_EQ(g_calls.aheadLinks, (std::vector<int32_t>{1}));
  EXPECT_EQ(g_calls.namedLinks, nearest);
}

TEST_F(DemoStepTest, EachStepSearchesForAlertsAndKeepsItsTick) {
  PlanCityRoute(true);
  g_calls = SafetyCalls{};
  ASSERT_EQ(QZMID_StartDemo(), 0);
  ASSERT_EQ(QZMID_Demoing(1200), 0);
  ASSERT_EQ(QZMID_Demoing(1300), 0);
  EXPECT_EQ(MidLoc_GetLastTick(), 1300);
  EXPECT_EQ(g_calls.routeRanges, (std::vector<int32_t>{500, 500, 500})) << "the start's step and two more";
  EXPECT_EQ(std::count(g_calls.aheadLinks.begin(), g_calls.aheadLinks.end(), -1), 0) << "no search over every road";
  EXPECT_EQ(g_calls.userPoints, 3);
  EXPECT_EQ(g_calls.sounds, 3);

  QZMID_StopGuide();  // guidance lets go of its roads
  g_calls = SafetyCalls{};
  ASSERT_EQ(QZMID_Demoing(1400), 0);
  EXPECT_TRUE(g_calls.routeRanges.empty());
  EXPECT_EQ(g_calls.aheadLinks, (std::vector<int32_t>{-1})) << "every road, none named";
  EXPECT_EQ(g_calls.userPoints, 1);
  EXPECT_EQ(g_calls.sounds, 1);
  QZMID_StopDemo();  // the engine has ended the drive with guidance
}

}  // namespace
