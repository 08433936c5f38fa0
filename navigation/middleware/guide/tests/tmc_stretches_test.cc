// The traffic stretch list and the congested runs of the event list over a
// guide road list made here (the engine's list and statistics answered
// through link seams; the real engine otherwise), and a turn-by-turn route through the host's points over the
// writer's city.
#include <cstring>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "guide_city.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midtmc.h"
#include "guidemid/midview_route_paths.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_user.h"
#include "opened_view.h"
#include "route_plan_seam.h"

namespace {

std::vector<tagMEKGUIDEROAD>* g_roads = nullptr;  // the engine's list while set
constexpr int32_t kRouteLength = 10000;

}  // namespace

extern "C" {
int32_t __real_MEK_GetGuideRoadList(tagMEKROUTE* route, tagMEKGUIDEROAD** out, int32_t all);
int32_t __wrap_MEK_GetGuideRoadList(tagMEKROUTE* route, tagMEKGUIDEROAD** out, int32_t all) {
  if (g_roads == nullptr) return __real_MEK_GetGuideRoadList(route, out, all);
  *out = g_roads->data();
  return static_cast<int32_t>(g_roads->size());
}
void __real_MEK_FreeGuideRoadList(tagMEKGUIDEROAD** list, int32_t count);
void __wrap_MEK_FreeGuideRoadList(tagMEKGUIDEROAD** list, int32_t count) {
  if (g_roads != nullptr && list != nullptr && *list == g_roads->data()) {
    *list = nullptr;
    return;
  }
  __real_MEK_FreeGuideRoadList(list, count);
}
int __real_MEK_GetPathStatisticInfo(tagMEKROUTE* route, tagMEKPATHSTATISTIC* out, int32_t update);
int __wrap_MEK_GetPathStatisticInfo(tagMEKROUTE* route, tagMEKPATHSTATISTIC* out, int32_t update) {
  if (g_roads == nullptr) return __real_MEK_GetPathStatisticInfo(route, out, update);
  *out = tagMEKPATHSTATISTIC{};
  out->length = kRouteLength;
  return 1;
}
}

// Lets another test of the program answer the engine's road list with its
// own (null: the engine's again).
void UseTestGuideRoads(std::vector<tagMEKGUIDEROAD>* roads) { g_roads = roads; }

namespace {

char g_start[64], g_unnamed[64], g_a[] = "A", g_bridge[] = "Bridge", g_bridgeSide[] = "Bridge Side", g_c[] = "C";

tagMEKGUIDEROAD Road(int32_t toDestination, int32_t length, int32_t state, int32_t key, uint8_t maneuver,
                     int32_t minutes, char* name) {
  tagMEKGUIDEROAD road{};
  road.toDestination = toDestination;
  road.fromPrevious = length;
  road.trafficState = state;
  road.pointNumber = key;
  road.trafficEvent = 0x210800 + key;
  road.maneuver = maneuver;
  road.minutesFromCar = minutes;
  road.roadName = name;
  return road;
}

// Guidance runs on a city route (the road list is fetched only while the
// engine guides); the engine's road list is then the test's.
class TmcStretchTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    MidText_InitPhrases();
    MidText_SelectLanguage(0);
    std::snprintf(g_start, sizeof g_start, "%s", MidText_GetPhrase(44));
    std::snprintf(g_unnamed, sizeof g_unnamed, "%s", MidText_GetPhrase(29));
    PlanCityRoute(true);
    MidGuide_MarkRoadListDirty();
    g_roads = &roads_;
  }
  void TearDown() override {
    GuideCity::TearDown();
    g_roads = nullptr;
  }
  std::vector<tagMEKGUIDEROAD> roads_;
};

// Three runs: free (start, the car's road), jammed (a waypoint, a name twice,
// a name holding an earlier one, an unnamed road), slow (the destination).
TEST_F(TmcStretchTest, RunsOfOneStateWithTheirNamesDelaysAndMarks) {
  roads_ = {
      Road(10000, 2000, 0, 1, 21, 30, g_start),   Road(8000, 1000, 0, 2, 0, 25, g_a),
      Road(7000, 1500, 4, 3, 86, 20, g_bridge),   Road(5500, 1000, 4, 4, 0, 15, g_bridgeSide),
      Road(4500, 2000, 4, 5, 0, 12, g_unnamed),   Road(2500, 2500, 2, 6, 22, 5, g_c)};
  roads_[1].flags = 0x04;  // the car's road
  tagQGUIDETMCLIST list{};
  ASSERT_EQ(QZMID_GetGuideRoadTMCList(&list), 0);
  EXPECT_EQ(list.routeLength, kRouteLength);
  EXPECT_EQ(list.currentStretch, 0);
  EXPECT_EQ(list.currentRemaining, 7000);
  ASSERT_EQ(list.stretchCount, 3);
  EXPECT_EQ(MidTmc_GetEventCount(), 3) << "the traffic events the view steps through";
  struct Expected {
    int32_t firstKey, lastKey, remaining, length, roadCount, state, delay;
    const char* names;
  };
  // A stretch's remaining distance is counted from the end of its first road
  // (10000 - 2000, 7000 - 1500), not of its last (7000, 2500).
  const Expected expected[3] = {{1, 2, 8000, 3000, 2, 0, 0, "A"},
                                {3, 5, 5500, 4500, 3, 4, 4500 / 50 + (20 - 12), "Bridge,Bridge Side"},
                                {6, 6, 0, 2500, 1, 2, 2500 / 250 + 0, "C"}};
  for (int i = 0; i < 3; ++i) {
    const tagQGUIDETMCSTRETCH& s = list.stretches[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.firstKey, e.firstKey);
    EXPECT_EQ(s.lastKey, e.lastKey);
    EXPECT_EQ(s.remaining, e.remaining);
    EXPECT_EQ(s.length, e.length);
    EXPECT_EQ(s.roadCount, e.roadCount);
    EXPECT_EQ(s.trafficState, e.state);
    EXPECT_EQ(s.delay, e.delay);
    EXPECT_STREQ(s.roadNames, e.names);
  }
  EXPECT_EQ(list.stretches[1].roads[0].maneuverCode, 0x210803);
  EXPECT_EQ(list.stretches[1].roads[2].remaining, 2500);
  EXPECT_EQ(list.marks[0].stretch, 0);
  EXPECT_EQ(list.marks[0].distance, 0);
  EXPECT_EQ(list.marks[1].stretch, 1) << "waypoint 1";
  EXPECT_EQ(list.marks[1].distance, 7000);
  EXPECT_EQ(list.marks[2].distance, 0) << "no waypoint 2";
  EXPECT_EQ(list.marks[6].stretch, 2);
  EXPECT_EQ(list.marks[6].distance, kRouteLength);

  EXPECT_EQ(QZMID_GetGuideRoadTMCList(nullptr), kMidBadArgument);
  roads_.clear();
  MidGuide_MarkRoadListDirty();
  EXPECT_EQ(QZMID_GetGuideRoadTMCList(&list), kMidNoResult) << "no roads";
  EXPECT_EQ(MidTmc_GetEventCount(), 0);
}

// Memory running out at each block of the stretch list in turn (one block
// and every block from it on): 2 (no memory) with no stretch left for the
// views, or the whole list; with the memory back the list is whole again.
TEST_F(TmcStretchTest, AListShortOfMemoryAnswersNoMemory) {
  roads_ = {
      Road(10000, 2000, 0, 1, 21, 30, g_start),   Road(8000, 1000, 0, 2, 0, 25, g_a),
      Road(7000, 1500, 4, 3, 86, 20, g_bridge),   Road(5500, 1000, 4, 4, 0, 15, g_bridgeSide),
      Road(4500, 2000, 4, 5, 0, 12, g_unnamed),   Road(2500, 2500, 2, 6, 22, 5, g_c)};
  tagQGUIDETMCLIST list{};
  ASSERT_EQ(QZMID_GetGuideRoadTMCList(&list), 0);
  ASSERT_EQ(list.stretchCount, 3);
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    int shortOfMemory = 0;
    for (long k = 0;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int answer = QZMID_GetGuideRoadTMCList(&list);
      if (failalloc::Stop() == 0) {
        ASSERT_EQ(answer, 0);
        EXPECT_EQ(list.stretchCount, 3);
        break;
      }
      if (answer == kMidNoMemory) {
        ++shortOfMemory;
        EXPECT_EQ(MidTmc_GetEventCount(), 0) << "no half-built list for the views";
      } else {
        EXPECT_EQ(answer, 0);
      }
      ASSERT_EQ(QZMID_GetGuideRoadTMCList(&list), 0);
      EXPECT_EQ(list.stretchCount, 3);
    }
    EXPECT_GT(shortOfMemory, 0);
  }
}

TEST_F(TmcStretchTest, NamesStopAtTheirBound) {
  std::vector<std::string> names(60, std::string(9, 'x'));
  for (size_t i = 0; i < names.size(); ++i) {
    names[i][0] = static_cast<char>('A' + i / 26);
    names[i][1] = static_cast<char>('a' + i % 26);
    roads_.push_back(Road(10000 - static_cast<int32_t>(i) * 100, 100, 4, static_cast<int32_t>(i) + 1, 0, 0, &names[i][0]));
  }
  tagQGUIDETMCLIST list{};
  ASSERT_EQ(QZMID_GetGuideRoadTMCList(&list), 0);
  ASSERT_EQ(list.stretchCount, 1);
  EXPECT_EQ(std::strlen(list.stretches[0].roadNames), 51u * 9 + 50) << "51 whole names and 50 commas: 518 at most";
}

// The view shows congestion elements on the guide route: each becomes a run
// of the roads behind its road while they stay congested, measured in its
// first road's state.
TEST_F(TmcStretchTest, CongestedRunsOfTheViewJoinTheEventList) {
  roads_ = {Road(10000, 2000, 0, 1, 21, 30, g_start), Road(8000, 1000, 0, 2, 0, 25, g_a),
            Road(7000, 1500, 4, 3, 0, 20, g_bridge),  Road(5500, 1000, 3, 40, 0, 15, g_bridgeSide),
            Road(4500, 2000, 4, 5, 0, 12, g_unnamed), Road(2500, 2500, 2, 6, 22, 5, g_c)};
  for (size_t i = 0; i < roads_.size(); ++i) {
    roads_[i].meshNo = 500 + static_cast<uint32_t>(i);
    roads_[i].roadNo = static_cast<int16_t>(-10 - static_cast<int>(i));
    roads_[i].fromCar = 3000 + static_cast<int32_t>(i) * 1000;
    roads_[i].x = Deg(116.30);
    roads_[i].y = Deg(39.97 + 0.001 * static_cast<double>(i));
  }
  auto element = [](int32_t kind, int32_t point, int32_t value) {
    tagMEKPATHICON icon{};
    icon.kind = kind;
    icon.pointIndex = point;
    icon.eventId = value;
    return icon;
  };
  std::vector<tagMEKPATHICON> elements = {
      element(kMekIconTrafficEvent, 2, 4),         // the bridge: a jam of two states
      element(kMekIconTrafficEvent, 5, 3),         // C flows again: a record of its state
      element(kMekIconTrafficEvent, 3, 3),         // no road has key 4: the road at position 4
      element(kMekIconTrafficEvent, 9, 3),         // neither key 10 nor position 10
      element(kMekIconTrafficEvent, 2, 0x2109FF),  // an event code, not congestion
      element(kMekIconManeuver, 2, 4)};
  OpenedView view;
  view.record().routeEventPath.icons = elements.data();
  view.record().routeEventPath.iconCount = static_cast<int32_t>(elements.size());
  struct Handback {  // the elements are the test's: the view must not free them
    MidViewState& view;
    ~Handback() { view.routeEventPath = tagMEKPATHOBJECT{}; }
  } handback{view.record()};
  MidView_SetCurrentEventType(0);  // class 0: the guided route's elements

  tagQEVENTINFO* list = nullptr;
  int count = 0;
  ASSERT_EQ(QZMID_GetEventInfo(&list, &count), 0);
  struct Expected {
    int32_t type, length, roadIndex;
    const char* lastName;
  };
  const Expected expected[] = {{4, 1500 + 2000, 2, g_unnamed}, {2, 0, 5, g_unnamed}, {4, 2000, 4, g_unnamed}};
  ASSERT_EQ(count, 3);
  for (int i = 0; i < count; ++i) {
    const tagQEVENTINFO& e = list[i];
    const tagMEKGUIDEROAD& road = roads_[static_cast<size_t>(expected[i].roadIndex)];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.type, expected[i].type);
    EXPECT_EQ(e.length, expected[i].length);
    EXPECT_EQ(e.roadId, static_cast<int32_t>(road.meshNo));
    EXPECT_EQ(e.roadValue, road.roadNo) << "sign-extended";
    EXPECT_EQ(e.x, road.x);
    EXPECT_EQ(e.y, road.y);
    EXPECT_EQ(e.distance, road.fromCar);
    EXPECT_STREQ(e.text1, road.roadName);
    EXPECT_STREQ(e.text2, road.roadName);
    EXPECT_STREQ(e.text3, expected[i].lastName);
    EXPECT_EQ(e.secondWord, 0);
  }

  MidView_SetCurrentEventType(1);  // class 0 as well
  ASSERT_EQ(QZMID_GetEventInfo(&list, &count), 0);
  EXPECT_EQ(count, 3);
  MidView_SetCurrentEventType(2);  // class 1: the route overview, not drawn
  EXPECT_EQ(QZMID_GetEventInfo(&list, &count), kMidNoResult);
}

// An event's roads become avoid areas: a congestion event (type 3 or 4)
// from its road on the run of roads in that road's state; another event
// from its road on the roads its length reaches into; an event on no road
// of the route is refused.
TEST_F(TmcStretchTest, AnEventsRoadsBecomeAvoidAreas) {
  roads_ = {Road(10000, 2000, 0, 1, 21, 30, g_start), Road(8000, 1500, 4, 2, 0, 25, g_a),
            Road(6500, 1000, 4, 3, 0, 20, g_bridge),  Road(5500, 1000, 4, 4, 0, 15, g_bridgeSide),
            Road(4500, 2000, 2, 5, 0, 12, g_unnamed), Road(2500, 2500, 4, 6, 22, 5, g_c)};
  for (size_t i = 0; i < roads_.size(); ++i) {
    roads_[i].meshNo = 20000 + static_cast<uint32_t>(i);
    roads_[i].roadNo = static_cast<int16_t>(100 + i);
    roads_[i].x = Deg(116.29) + static_cast<int32_t>(i) * 1000;
    roads_[i].y = Deg(39.96);
  }
  struct Case {
    int32_t type, length;
    size_t road;
    int result;
    std::vector<size_t> avoided;
  };
  const Case cases[] = {{4, 0, 1, 0, {1, 2, 3}},        // the jam's run, up to the slow road
                        {3, 0, 4, 0, {4}},              // the slow road alone
                        {0x2109FF, 2000, 1, 0, {1, 2}},  // 1500 m, then 1000 m more reach past the length
                        {0x2109FF, 0, 5, 0, {5}},       // the event's own road at least
                        {4, 0, 99, kMidEngineFailed, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.road);
    MEK_DelAllAvoidInfo();
    tagQEVENTINFO event{};
    event.type = c.type;
    event.length = c.length;
    event.roadId = c.road < roads_.size() ? static_cast<int32_t>(roads_[c.road].meshNo) : 1;
    event.roadValue = c.road < roads_.size() ? roads_[c.road].roadNo : 1;
    EXPECT_EQ(QZMID_AddAvoidEventInfo(&event), c.result);
    tagMEKAVOIDINFO* avoided = nullptr;
    const int count = MEK_GetAllAvoidInfo(&avoided, 0);
    ASSERT_EQ(count, static_cast<int>(c.avoided.size()));
    for (int i = 0; i < count; ++i) {
      const tagMEKGUIDEROAD& road = roads_[c.avoided[static_cast<size_t>(i)]];
      EXPECT_EQ(avoided[i].meshNo, static_cast<int32_t>(road.meshNo)) << i;
      EXPECT_EQ(static_cast<int16_t>(avoided[i].roadNo), road.roadNo) << i;
      EXPECT_EQ(avoided[i].x, road.x) << i;
      EXPECT_EQ(avoided[i].exclusion, 5);
      EXPECT_STREQ(avoided[i].name, road.roadName);
    }
  }
  // With the engine's list of 200 avoided roads full, the jam's roads are
  // refused as such.
  MEK_DelAllAvoidInfo();
  for (int32_t i = 0; i < 200; ++i) {
    tagMEKAVOIDINFO kept{};
    kept.meshNo = 30000 + i;
    kept.roadNo = 1 + i;
    kept.x = Deg(116.30);
    kept.y = Deg(39.95);
    kept.exclusion = 5;
    ASSERT_EQ(MEK_AddAvoidInfo(kept), 1) << i;
  }
  tagQEVENTINFO jam{};
  jam.type = 4;
  jam.roadId = static_cast<int32_t>(roads_[1].meshNo);
  jam.roadValue = roads_[1].roadNo;
  EXPECT_EQ(QZMID_AddAvoidEventInfo(&jam), 12);
  tagMEKAVOIDINFO* avoided = nullptr;
  EXPECT_EQ(MEK_GetAllAvoidInfo(&avoided, 0), 200);
  MEK_DelAllAvoidInfo();
}

using TurnByTurnTest = GuideCity;

TEST_F(TurnByTurnTest, GuidedToTheFarthestPointOnTheMap) {
  const int points[] = {Deg(116.29), Deg(39.955), Deg(116.31), Deg(39.97), Deg(116.33), Deg(39.962),
                        Deg(10.0),   Deg(10.0)};  // no map there: the route ends at the third point
  EXPECT_EQ(QZMID_SetTBTNaviItems(points, 4), 0);
  auto guided = reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  ASSERT_NE(guided, nullptr);
  EXPECT_NEAR(guided->journey[kMidJourneyDestination].x, Deg(116.33), 100);
  EXPECT_NEAR(guided->journey[kMidJourneyDestination].y, Deg(39.962), 100);

  struct Case {
    std::vector<int> points;
    int result;
  };
  const Case refused[] = {{{Deg(116.29), Deg(39.955)}, kMidBadArgument},
                          {{Deg(10.0), Deg(10.0), Deg(116.33), Deg(39.962)}, kMidBadArgument},
                          {{Deg(116.29), Deg(39.955), Deg(10.0), Deg(10.0)}, kMidBadArgument}};
  for (const Case& c : refused) {
    EXPECT_EQ(QZMID_SetTBTNaviItems(c.points.data(), static_cast<int>(c.points.size() / 2)), c.result);
  }
  EXPECT_EQ(QZMID_SetTBTNaviItems(nullptr, 3), kMidBadArgument);

  // A last point on the map but in no area cannot be the destination: the
  // point before it is tried; with none before it, its answer is the result.
  const int outsideAreas[] = {Deg(116.29), Deg(39.955), Deg(116.33), Deg(39.962), Deg(116.30), Deg(39.85)};
  ASSERT_NE(MEK_MAP_GetPointArrayArrival(outsideAreas + 4, 1), -1) << "on the map";
  EXPECT_EQ(QZMID_SetTBTNaviItems(outsideAreas, 3), 0);
  guided = reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  ASSERT_NE(guided, nullptr);
  EXPECT_NEAR(guided->journey[kMidJourneyDestination].x, Deg(116.33), 100);
  EXPECT_NEAR(guided->journey[kMidJourneyDestination].y, Deg(39.962), 100);
  const int onlyOutside[] = {Deg(116.29), Deg(39.955), Deg(116.30), Deg(39.85)};
  EXPECT_EQ(QZMID_SetTBTNaviItems(onlyOutside, 2), kMidJourneyOutsideAreas);

  // A route the engine cannot build (-4) is tried to each point before the
  // last; a search it cannot start (-6) ends the attempts at once. Both
  // answer 3.
  struct Plan {
    intptr_t answer;
    int plans;
  };
  for (const Plan& p : {Plan{-4, 2}, Plan{-6, 1}}) {
    guidetest::g_scriptPlan = true;
    guidetest::g_planAnswer = p.answer;
    guidetest::g_planCalls = 0;
    EXPECT_EQ(QZMID_SetTBTNaviItems(points, 3), kMidNoResult) << p.answer;
    EXPECT_EQ(guidetest::g_planCalls, p.plans) << p.answer;
  }
  guidetest::g_scriptPlan = false;
}

}  // namespace
