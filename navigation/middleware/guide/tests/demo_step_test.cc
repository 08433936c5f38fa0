// Each step of the simulated drive does what a fix does for the safety
// alerts: the search ahead (along the guided route while guidance holds its
// roads, else over every road), the user points, the pending alert sounds;
// and it leaves its tick as the time of the last fix.
#include <algorithm>
#include <vector>

#include "guide_city.h"
#include "guidemid/middemo.h"
#include "guidemid/midsafe_draw_services.h"

namespace {

struct SafetyCalls {
  std::vector<int32_t> routeRanges;  // of each search along the route
  std::vector<int32_t> aheadLinks;   // the link count of each search over roads
  int userPoints = 0;
  int sounds = 0;
};
SafetyCalls g_calls;

}  // namespace

extern "C" {
int32_t __real_MidSafe_CheckRouteAhead(int32_t range);
int32_t __wrap_MidSafe_CheckRouteAhead(int32_t range) {
  g_calls.routeRanges.push_back(range);
  return __real_MidSafe_CheckRouteAhead(range);
}
int32_t __real_MidSafe_SearchAhead(int32_t linkCount, const int32_t* links);
int32_t __wrap_MidSafe_SearchAhead(int32_t linkCount, const int32_t* links) {
  g_calls.aheadLinks.push_back(links == nullptr ? -linkCount - 1 : linkCount);  // -1: none given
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
}  // extern "C"

namespace {

using DemoStepTest = GuideCity;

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
