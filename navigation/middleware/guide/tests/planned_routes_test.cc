// Routes the host never keeps: the alternatives it passes over, a plan it
// drops, a route guided without a slot; and the handles of routes the engine
// freed. Under the address sanitizer a route left unfreed fails the program
// at exit, a handle naming a freed route at the first use. The handles show which routes were freed and which the
// engine still holds.
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midguide_services.h"
#include "mapengine/mapengine_guide.h"

namespace {

constexpr int kGuideRouteSlots = 6;

class PlannedRouteTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    const tagQPOI start = Poi(116.29, 39.955), end = Poi(116.33, 39.962);
    ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyStart, &start), 0);
    ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &end), 0);
  }
  // The handles of a multiple plan's routes, first the one it answers with.
  static std::vector<int> PlanAlternatives() {
    int route = 0, count = 0;
    EXPECT_EQ(QZMID_StartRouteCalculation(1, &route, &count, 0), 0);
    std::vector<int> handles;
    for (int i = 0; i < count; ++i) handles.push_back(route + i);
    return handles;
  }
  static int PlanOne() {
    int route = 0, count = 0;
    EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
    return route;
  }
  // Whether the handle still names a route.
  static bool Names(int handle) {
    tagQGUIDEROUTEINFO info{};
    return QZMID_GetGuideRouteInfo(handle, &info) == 0;
  }
  static std::vector<int> Slots() {
    int listed[kGuideRouteSlots] = {};
    int count = 0;
    EXPECT_EQ(QZMID_GetGuideRouteList(listed, kGuideRouteSlots, &count), 0);
    return {listed, listed + count};
  }
};

TEST_F(PlannedRouteTest, AlternativesPassedOverGoWithTheNextPlan) {
  const std::vector<int> routes = PlanAlternatives();
  ASSERT_GE(routes.size(), 2u) << "the city gives alternatives";
  ASSERT_EQ(QZMID_AddGuideRoute(routes[0]), 0);
  for (int handle : routes) EXPECT_TRUE(Names(handle)) << handle;

  const int next = PlanOne();
  EXPECT_TRUE(Names(routes[0])) << "the kept route stays";
  for (size_t i = 1; i < routes.size(); ++i) EXPECT_FALSE(Names(routes[i])) << "freed " << routes[i];
  EXPECT_EQ(Slots(), std::vector<int>{routes[0]});
  EXPECT_TRUE(Names(next));  // never kept: freed at clean-up
}

// Stopping guidance clears the guide routes, yet a route just calculated
// must survive it: the turn-by-turn items keep it only afterwards.
TEST_F(PlannedRouteTest, ClearingTheGuideRoutesLeavesAPlanToKeep) {
  const std::vector<int> routes = PlanAlternatives();
  ASSERT_FALSE(routes.empty());
  EXPECT_EQ(QZMID_StopGuidance(), 0);
  EXPECT_EQ(QZMID_ClearGuideRoute(), 0);
  for (int handle : routes) EXPECT_TRUE(Names(handle)) << handle;
  EXPECT_EQ(QZMID_AddGuideRoute(routes[0]), 0);
}

TEST_F(PlannedRouteTest, AFullSetOfSlotsKeepsItsOrder) {
  std::vector<int> kept;
  for (int i = 0; i < kGuideRouteSlots; ++i) {
    kept.push_back(PlanOne());
    ASSERT_EQ(QZMID_AddGuideRoute(kept.back()), 0);
  }
  const std::vector<int> routes = PlanAlternatives();
  ASSERT_FALSE(routes.empty());
  EXPECT_NE(QZMID_AddGuideRoute(routes[0]), 0) << "no slot left";
  PlanOne();
  for (int handle : routes) EXPECT_FALSE(Names(handle)) << handle;
  EXPECT_EQ(Slots(), kept);
}

// A saved route loaded while every slot is taken is refused and freed; one
// loaded for the host and never kept goes with the next plan.
TEST_F(PlannedRouteTest, ALoadedRouteNoSlotTakesIsFreed) {
  const std::string path = root_ / "user/route.sav";
  std::vector<int> kept;
  for (int i = 0; i < kGuideRouteSlots; ++i) {
    kept.push_back(PlanOne());
    ASSERT_EQ(QZMID_AddGuideRoute(kept.back()), 0);
  }
  ASSERT_EQ(QZMID_SaveGuideRoute(kept[0], path.c_str(), 1), 0);
  EXPECT_EQ(QZMID_LoadGuideRoute(path.c_str(), nullptr), kMidRouteFileFailed) << "no slot left";
  EXPECT_EQ(Slots(), kept);
  int loaded = 0;
  ASSERT_EQ(QZMID_LoadGuideRoute(path.c_str(), &loaded), 0);
  EXPECT_TRUE(Names(loaded));
  PlanOne();
  EXPECT_FALSE(Names(loaded));
  EXPECT_EQ(Slots(), kept);
}

// Guided without a slot, the route is the engine's only while it is guided.
TEST_F(PlannedRouteTest, ARouteGuidedWithoutASlotIsFreedOnceStopped) {
  const int route = PlanOne();
  ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
  PlanOne();
  EXPECT_TRUE(Names(route)) << "the guided route is never freed";
  EXPECT_EQ(QZMID_StopGuidance(), 0);
  PlanOne();
  EXPECT_FALSE(Names(route));
}

// Confirmed guidance puts the route in the first slot: the engine frees it
// when the routes are cleared, and it must not be freed twice.
TEST_F(PlannedRouteTest, AConfirmedRouteIsTheEnginesToFree) {
  const int route = PlanOne();
  ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
  ASSERT_EQ(QZMID_StartGuidance(), 0);
  EXPECT_EQ(Slots(), std::vector<int>{route});
  EXPECT_EQ(QZMID_StopGuidance(), 0);
  EXPECT_TRUE(Slots().empty());
  PlanOne();
}

TEST_F(PlannedRouteTest, ARouteDeletedOrClearedNamesNothing) {
  const std::vector<int> routes = PlanAlternatives();
  ASSERT_GE(routes.size(), 2u);
  for (int handle : routes) ASSERT_EQ(QZMID_AddGuideRoute(handle), 0);
  EXPECT_EQ(QZMID_RemoveGuideRoute(routes[1]), 0);
  EXPECT_TRUE(Names(routes[1])) << "taken out of its slot, not freed";
  EXPECT_EQ(QZMID_DelGuideRoute(routes[0]), 0);
  EXPECT_FALSE(Names(routes[0]));
  EXPECT_EQ(QZMID_GuideTheRoute(routes[0]), kMidEngineFailed);
  EXPECT_EQ(QZMID_AddGuideRoute(routes[0]), kMidBadArgument);
  EXPECT_EQ(QZMID_ClearGuideRoute(), 0);
  for (size_t i = 2; i < routes.size(); ++i) EXPECT_FALSE(Names(routes[i])) << routes[i];
  EXPECT_TRUE(Names(routes[1])) << "no longer in a slot, so not cleared";
  EXPECT_EQ(QZMID_AddGuideRoute(routes[1]), 0);
}

// Confirming guidance frees every other slot route; stopping it frees the
// guided one.
TEST_F(PlannedRouteTest, ConfirmedGuidanceLeavesOnlyItsRoute) {
  const std::vector<int> routes = PlanAlternatives();
  ASSERT_GE(routes.size(), 2u);
  for (int handle : routes) ASSERT_EQ(QZMID_AddGuideRoute(handle), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(routes[1]), 0);
  ASSERT_EQ(QZMID_StartGuidance(), 0);
  for (int handle : routes) EXPECT_EQ(Names(handle), handle == routes[1]) << handle;
  EXPECT_EQ(QZMID_StopGuidance(), 0);
  EXPECT_FALSE(Names(routes[1]));
}

// Seventy multiple plans while guiding, more routes than there are handles:
// a handle is taken again only once its route was freed, so the guided
// route's handle names the guided route throughout (its journey, not the
// plans'), and each plan's routes get handles of their own.
TEST_F(PlannedRouteTest, SeventyPlansLeaveTheGuidedRoutesHandle) {
  const int guided = PlanOne();
  ASSERT_EQ(QZMID_AddGuideRoute(guided), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(guided), 0);
  ASSERT_EQ(QZMID_StartGuidance(), 0);
  const tagQPOI elsewhere = Poi(116.37, 39.97);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &elsewhere), 0);
  int planned = 0;
  for (int plan = 0; plan < 70; ++plan) {
    const std::vector<int> routes = PlanAlternatives();
    ASSERT_FALSE(routes.empty()) << plan;
    planned += static_cast<int>(routes.size());
    for (int handle : routes) {
      ASSERT_NE(handle, guided) << "plan " << plan;
      ASSERT_TRUE(Names(handle)) << "plan " << plan << ", handle " << handle;
    }
  }
  EXPECT_GT(planned, 64);
  EXPECT_EQ(MidGuide_RouteOfHandle(guided), reinterpret_cast<tagMEKROUTE*>(MEK_GetCurrentGuideRoute()));
  tagQGUIDEROUTEINFO info{};
  ASSERT_EQ(QZMID_GetGuideRouteInfo(guided, &info), 0);
  EXPECT_EQ(info.journeyPoints[kMidJourneyDestination].x, Deg(116.33)) << "the guided route's own destination";
  EXPECT_EQ(info.journeyPoints[kMidJourneyDestination].y, Deg(39.962));
}

// Routes read from a file are live until freed too: with every handle naming
// a live route the next one read gets none and the load is refused (4), the
// handles given out still name their routes; the next calculation frees the
// routes never kept and their handles are taken again.
TEST_F(PlannedRouteTest, WithEveryHandleLiveALoadIsRefused) {
  const int guided = PlanOne();
  ASSERT_EQ(QZMID_AddGuideRoute(guided), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(guided), 0);
  const std::string path = root_ / "user/route.sav";
  ASSERT_EQ(QZMID_SaveGuideRoute(guided, path.c_str(), 1), 0);
  std::vector<int> loaded;
  int answer = 0;
  for (int i = 0; i < 70 && answer == 0; ++i) {
    int handle = 0;
    answer = QZMID_LoadGuideRoute(path.c_str(), &handle);
    if (answer == 0) loaded.push_back(handle);
  }
  EXPECT_EQ(answer, kMidRouteFileFailed);
  EXPECT_EQ(loaded.size(), 63u) << "every handle but the guided route's";
  EXPECT_TRUE(Names(guided));
  for (int handle : loaded) ASSERT_TRUE(Names(handle)) << handle;
  const int next = PlanOne();
  EXPECT_GT(next, 0) << "the loaded routes were freed";
  EXPECT_NE(next, guided);
  for (int handle : loaded) EXPECT_EQ(Names(handle), handle == next) << handle;
}

// With every slot taken and the guided route in the last one, no route
// read from a file can be freed: once they and the slots' routes hold every
// handle, a calculation's route gets none and the calculation answers 2.
TEST_F(PlannedRouteTest, WithEveryHandleLiveACalculationAnswers2) {
  for (int i = 1; i < kGuideRouteSlots; ++i) ASSERT_EQ(QZMID_AddGuideRoute(PlanOne()), 0);
  const int guided = PlanOne();
  ASSERT_EQ(QZMID_AddGuideRoute(guided), 0);
  ASSERT_EQ(Slots().size(), static_cast<size_t>(kGuideRouteSlots));
  ASSERT_EQ(QZMID_GuideTheRoute(guided), 0);
  const std::string path = root_ / "user/route.sav";
  ASSERT_EQ(QZMID_SaveGuideRoute(guided, path.c_str(), 1), 0);
  int loaded = 0;
  for (int handle = 0; loaded < 70 && QZMID_LoadGuideRoute(path.c_str(), &handle) == 0; ++loaded) {
  }
  EXPECT_EQ(loaded, 64 - kGuideRouteSlots);
  int route = -1, count = -1;
  EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), kMidNoMemory);
  EXPECT_EQ(route, 0);
  EXPECT_TRUE(Names(guided));
}

}  // namespace
