// Routes the host never keeps: the alternatives it passes over, a plan it
// drops, a route guided without a slot; and the handles of routes the engine
// freed. Each case runs in a process of its own under the address sanitizer:
// a route left unfreed fails it at exit, a handle naming a freed route at
// the first use. The handles show which routes were freed and which the
// engine still holds.
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/midguide_routes.h"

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

}  // namespace
