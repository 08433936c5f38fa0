// The guide road list of a guided route as the host gets it, the roads' end
// points, the maneuver texts, and the cache behind them: fetched again only
// while guiding (registry id 0xa00) and when the route or mode changes or
// the registry marks it dirty.
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "guide_city.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_phrases.h"
#include "mapwriter/formats.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_poi.h"
#include "navi/mek_guide_records.h"

// The engine's nearest POI: scripted while set (the city's POIs lie far from
// its roads), with the centres asked for kept; else the engine's own.
namespace {
const tagMEKPOI* g_nearestPoi = nullptr;
std::vector<tagMEKSEARCHCOND> g_nearestAsked;
}  // namespace
extern "C" int __real_MEK_GetNearestPOI(tagMEKSEARCHCOND cond, tagMEKPOI* out);
extern "C" int __wrap_MEK_GetNearestPOI(tagMEKSEARCHCOND cond, tagMEKPOI* out) {
  if (g_nearestPoi == nullptr) return __real_MEK_GetNearestPOI(cond, out);
  g_nearestAsked.push_back(cond);
  *out = *g_nearestPoi;
  return 1;
}

namespace {

class RoadListTest : public GuideCity {
 protected:
  int Plan() {
    const int route = PlanCityRoute(true);
    // A first fix at the start, heading north, as the per-fix update gives it.
    tagMEKLOCINFO location{};
    location.x = Deg(116.29);
    location.y = Deg(39.955);
    location.heading = 90;
    const tagMEKGPSPOINT gps{};
    MEK_GUIDE_SetLocInfo(&location, &gps);
    return route;
  }
};

TEST_F(RoadListTest, TheRouteFromStartToDestination) {
  const int route = Plan();
  ASSERT_GT(route, 0);
  tagQGUIDEROADLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetGuideRoadList(route, 1, &list), 0);
  ASSERT_GE(list->count, 2);
  const tagQGUIDEROADINFO& first = list->items[0];
  const tagQGUIDEROADINFO& last = list->items[list->count - 1];
  EXPECT_EQ(first.type, 21) << "the start";
  EXPECT_EQ(last.type, 22) << "the destination";
  EXPECT_EQ(first.startDistance, 0);
  int32_t previous = 0;
  for (int i = 0; i < list->count; ++i) {
    EXPECT_GE(list->items[i].startDistance, previous) << i;
    previous = list->items[i].startDistance;
  }
  // North 1.5 km, east 3.4 km, south 0.8 km.
  EXPECT_NEAR(last.startDistance, 5700, 300);
  EXPECT_EQ(last.endX, Deg(116.33));
  EXPECT_NEAR(last.endY, Deg(39.962), 10);
  EXPECT_EQ(MidGuide_HasCrossView(last.key), 1);
  EXPECT_EQ(MidGuide_HasCrossView(-5), 0);

  tagQGUIDEROADNODELIST nodes{};
  ASSERT_EQ(QZMID_GetGuideRoadNodeList(route, &nodes), 0);
  ASSERT_EQ(nodes.count, list->count);
  EXPECT_EQ(nodes.points[2 * (nodes.count - 1)], last.endX);
  EXPECT_EQ(nodes.points[2 * (nodes.count - 1) + 1], last.endY);

  EXPECT_EQ(QZMID_GetGuideRoadList(route, 1, nullptr), kMidBadArgument);
  EXPECT_EQ(QZMID_GetGuideRoadNodeList(route, nullptr), kMidBadArgument);
  ASSERT_EQ(QZMID_StopGuidance(), 0);
  EXPECT_EQ(QZMID_GetGuideRoadList(route, 1, &list), kMidEngineNoData) << "not guiding: the freed cache";
}

TEST_F(RoadListTest, TheCacheIsFetchedAgainOnlyWhenAsked) {
  ASSERT_GT(Plan(), 0);
  tagMEKROUTE* routes[6] = {};
  ASSERT_EQ(MEK_GetGuideRouteList(routes, 6), 1);
  tagMEKGUIDEROAD* list = nullptr;
  ASSERT_GT(MidGuide_GetRoadList(routes[0], &list, 1), 0);
  // A mark written into the list handed out: the cache hands it out again
  // with the mark, a list fetched again comes without it (wherever its
  // memory lies: a new list may take the freed one's address).
  constexpr int32_t kCacheMark = 0x7A5EC0DE;
  const auto mark = [&list] { list[0].trafficEvent = kCacheMark; };
  const auto fromTheCache = [&list] { return list != nullptr && list[0].trafficEvent == kCacheMark; };
  mark();
  MidGuide_GetRoadList(routes[0], &list, 1);
  EXPECT_TRUE(fromTheCache()) << "same route and mode: the cache";
  MidGuide_MarkRoadListDirty();
  MidGuide_GetRoadList(routes[0], &list, 1);
  EXPECT_FALSE(fromTheCache()) << "marked dirty: fetched again";
  mark();
  MidGuide_GetRoadList(routes[0], &list, 0);
  EXPECT_FALSE(fromTheCache()) << "another mode";
  mark();

  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  MidGuide_GetRoadList(routes[0], &list, 0);
  EXPECT_FALSE(fromTheCache()) << "the language change marked it";
}

}  // namespace

namespace {

// The maneuver texts of the route: the start named after its journey point,
// the drive east and the right turn with their marks, the destination's
// text (type 5, as before every journey point entry) and its own entry;
// English puts blanks between the parts.
TEST_F(RoadListTest, ManeuverTextsWithTheirMarks) {
  const int route = Plan();
  ASSERT_GT(route, 0);
  MidText_InitPhrases();
  const int32_t chinese = 0, english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &chinese), kMidParamDone);
  MidJourney_Store()->points[0].firstText[0] = '\0';
  std::snprintf(MidJourney_Store()->points[6].firstText, 129, "%s", "\xce\xf7\xb5\xa5");
  tagQMANEUVERTEXTLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetManeuverTextList(route, &list), 0);
  ASSERT_GE(list->count, 3);
  std::vector<std::string> texts;
  for (int i = 0; i < list->count; ++i) texts.emplace_back(list->items[i].text);
  EXPECT_EQ(texts.front(), mapwriter::Gbk("起点")) << "an unnamed start on an unnamed road";
  EXPECT_EQ(texts.back(), "\xce\xf7\xb5\xa5") << "the destination's name";
  EXPECT_EQ(list->items[list->count - 2].type, 5);
  const std::string& arrival = texts[texts.size() - 2];
  EXPECT_EQ(arrival.rfind(mapwriter::Gbk("行驶") + "[d]", 0), 0u) << arrival;
  EXPECT_NE(arrival.find("[d]," + mapwriter::Gbk("到达") + "[n]" + mapwriter::Gbk("目的地") + "[n]("), std::string::npos)
      << arrival;
  bool turn = false;
  for (const std::string& text : texts) turn = turn || text.find("[t]") != std::string::npos;
  EXPECT_TRUE(turn) << "the right turn names the engine's maneuver";
  EXPECT_EQ(MidGuide_HasCrossView(list->items[list->count - 1].key), 1) << "the maneuver text list was built last";

  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  ASSERT_EQ(QZMID_GetManeuverTextList(route, &list), 0);
  const std::string english_arrival = list->items[list->count - 2].text;
  EXPECT_EQ(english_arrival.rfind("drive[d] ", 0), 0u) << english_arrival;
  EXPECT_NE(english_arrival.find("arrived to[n] destination[n]("), std::string::npos) << english_arrival;
  EXPECT_EQ(QZMID_GetManeuverTextList(route, nullptr), kMidBadArgument);
}

// Unnamed journey points take the name of the POI nearest to their road's
// end, asked with only that centre; a named point keeps its own name.
TEST_F(RoadListTest, UnnamedJourneyPointsTakeTheNearestPoisName) {
  const int route = Plan();
  ASSERT_GT(route, 0);
  MidText_InitPhrases();
  const int32_t chinese = 0;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &chinese), kMidParamDone);
  tagMEKPOI poi{};
  poi.x = Deg(116.3301);
  poi.y = Deg(39.9621);
  const std::string poiName = mapwriter::Gbk("西单商场");
  std::snprintf(poi.name, sizeof poi.name, "%s", poiName.c_str());
  struct Case {
    const char* startName;
    const char* destinationName;
    std::string firstText, lastText;
    bool asked;
  };
  const Case cases[] = {{"", "", poiName, poiName, true},
                        {"\xce\xf7", "", "\xce\xf7", poiName, true},
                        {"\xce\xf7", "\xb5\xa5", "\xce\xf7", "\xb5\xa5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstText + " / " + c.lastText);
    std::snprintf(MidJourney_Store()->points[0].firstText, 129, "%s", c.startName);
    std::snprintf(MidJourney_Store()->points[6].firstText, 129, "%s", c.destinationName);
    g_nearestAsked.clear();
    g_nearestPoi = &poi;
    tagQMANEUVERTEXTLIST* list = nullptr;
    const int answer = QZMID_GetManeuverTextList(route, &list);
    g_nearestPoi = nullptr;
    ASSERT_EQ(answer, 0);
    ASSERT_GE(list->count, 3);
    EXPECT_EQ(std::string(list->items[0].text), c.firstText);
    EXPECT_EQ(std::string(list->items[list->count - 1].text), c.lastText);
    ASSERT_EQ(!g_nearestAsked.empty(), c.asked);
    for (const tagMEKSEARCHCOND& asked : g_nearestAsked) {
      EXPECT_EQ(asked.kind, 0) << "only the centre is given";
      EXPECT_EQ(asked.category, 0);
      EXPECT_EQ(asked.radius, 0);
    }
    if (!c.asked) continue;
    const tagMEKSEARCHCOND& destination = g_nearestAsked.back();  // the end of the route's last road
    EXPECT_NEAR(destination.x, Deg(116.33), 300);
    EXPECT_NEAR(destination.y, Deg(39.962), 300);
  }
}

// Memory running out at each block of a guide road list in turn (one block
// and every block from it on), each refusal on a fresh guidance state (the
// list's entries keep their room across calls, so only a first list asks for
// it): the call answers 2 (no memory) or 6 (the engine's roads not had) and
// hands out nothing, or the whole list; with the memory back the next call
// hands out the whole list.
TEST_F(RoadListTest, AListShortOfMemoryHandsOutNothingHalfMade) {
  int route = Plan();
  tagQGUIDEROADLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetGuideRoadList(route, 1, &list), 0);
  const int32_t whole = list->count;
  ASSERT_GE(whole, 2);
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    bool noMemory = false;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      MidGuide_Cleanup();
      route = Plan();
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int answer = QZMID_GetGuideRoadList(route, 1, &list);
      const long refused = failalloc::Stop();
      if (answer == 0) {
        ASSERT_EQ(list->count, whole);
      } else {
        EXPECT_TRUE(answer == kMidNoMemory || answer == kMidEngineNoData) << answer;
        noMemory = noMemory || answer == kMidNoMemory;
        EXPECT_EQ(list, nullptr);
      }
      ASSERT_EQ(QZMID_GetGuideRoadList(route, 1, &list), 0);
      EXPECT_EQ(list->count, whole);
      EXPECT_EQ(list->items[whole - 1].type, 22) << "the destination";
      if (refused == 0) break;
    }
    EXPECT_GT(k, 0);
    EXPECT_TRUE(noMemory) << "no refusal reached the list's entries";
  }
}

// Memory running out at each block of starting guidance in turn, on a fresh
// guidance state each time: the start answers 2 (no memory for the route's
// roads) or -1 (the engine refused) and the safety check is left no half
// list of roads, or guidance starts with the route's roads; with the memory
// back the next start has them.
TEST_F(RoadListTest, AStartShortOfMemoryLeavesNoHalfRouteRoads) {
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    bool noMemory = false;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      MidGuide_Cleanup();
      const int route = PlanCityRoute(false);
      ASSERT_GT(route, 0);
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int answer = QZMID_StartGuide(route);
      const long refused = failalloc::Stop();
      if (answer == 0) {
        EXPECT_EQ(MidGuide_HasRouteRoads(), 1);
      } else {
        EXPECT_TRUE(answer == kMidNoMemory || answer == kMidEngineFailed) << answer;
        noMemory = noMemory || answer == kMidNoMemory;
        EXPECT_EQ(MidGuide_HasRouteRoads(), 0);
      }
      ASSERT_EQ(QZMID_StartGuide(route), 0);
      EXPECT_EQ(MidGuide_HasRouteRoads(), 1);
      if (refused == 0) break;
    }
    EXPECT_GT(k, 0);
    EXPECT_TRUE(noMemory) << "no refusal reached the route's roads";
  }
}

}  // namespace
