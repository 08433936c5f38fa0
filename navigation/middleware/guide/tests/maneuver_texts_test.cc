// The maneuver texts of a guided route with several turns, a waypoint and a
// toll station, checked against the route's guide road list and against the
// writer's street grid: each text's distance is the length of the roads it
// covers, the first one's direction is the way the route sets off, and the
// turns are the ones the streets make. The same route's statistics, its
// missed waypoint and a POI search along it; first-road directions,
// roads going on under one name and each entry field's own road word, over
// the city and over road lists made here.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "guide_city.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midpoi_search.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/guide_toll_station.h"

void UseTestGuideRoads(std::vector<tagMEKGUIDEROAD>* roads);  // tmc_stretches_test.cc

// The condition of the engine's last POI search, its road list copied.
namespace {
tagMEKSEARCHCOND g_searched{};
std::vector<uint32_t> g_searchedRoads;  // id word, attribute, per road
}  // namespace
extern "C" int __real_MEK_SearchPOI(tagMEKSEARCHCOND cond, MEKSearchResult result);
extern "C" int __wrap_MEK_SearchPOI(tagMEKSEARCHCOND cond, MEKSearchResult result) {
  g_searched = cond;
  const auto* words = static_cast<const uint32_t*>(cond.roadList);
  g_searchedRoads.assign(words, words + (words != nullptr && cond.roadCount > 0 ? 2 * cond.roadCount : 0));
  return __real_MEK_SearchPOI(cond, result);
}

namespace {

// The writer's streets the route takes: the one along 116.29 E north to
// Xintianlu (39.97 N), Xintianlu east past the waypoint and the crossing at
// 116.33 E to 116.37 E, that street south to Renminlu (39.94 N), and Renminlu
// east through the mesh border at 116.375 E, where the toll station stands,
// to the destination.
constexpr double kStartX = 116.29, kStartY = 39.955, kWaypointX = 116.31, kDestinationX = 116.39;
constexpr double kXintianlu = 39.97, kRenminlu = 39.94, kTurnSouthX = 116.37, kTollX = 116.375;

class TollRouteTest : public GuideCity {
 protected:
  void WriteGuideRecords(const mapwriter::RouteNetworkPlan& plan, const mapwriter::PoiDictionary& names) override {
    std::vector<mapwriter::GuideRoadRecord> roads = mapwriter::NetworkGuideRoads(maps_, plan, &names);
    mapwriter::AddTollStation(roads, maps_, {Deg(kTollX), Deg(kRenminlu)}, names.Encode("北京"));
    mapwriter::WriteGuideData(root_, {"china"}, roads);
  }

  // The route guided, with the car at its start heading north; its handle.
  int Guide() {
    const tagQPOI start = Poi(kStartX, kStartY), waypoint = Poi(kWaypointX, kXintianlu),
                  end = Poi(kDestinationX, kRenminlu);
    EXPECT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
    EXPECT_EQ(QZMID_AddJourneyPoint(1, &waypoint), 0);
    EXPECT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
    int route = 0, count = 0;
    EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
    EXPECT_EQ(QZMID_AddGuideRoute(route), 0);
    EXPECT_EQ(QZMID_GuideTheRoute(route), 0);
    EXPECT_EQ(QZMID_StartGuidance(), 0);
    tagMEKLOCINFO location{};
    location.x = Deg(kStartX);
    location.y = Deg(kStartY);
    location.heading = 90;
    const tagMEKGPSPOINT gps{};
    MEK_GUIDE_SetLocInfo(&location, &gps);
    return route;
  }

  static void English() {
    MidText_InitPhrases();
    const int32_t english = 1;
    ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  }
};

// Metres between two points of the grid on a sphere of the earth's mean
// radius.
double SphereMetres(double x1, double y1, double x2, double y2) {
  constexpr double kRadius = 6371000, kRadians = M_PI / 180;
  const double dLat = (y2 - y1) * kRadians, dLon = (x2 - x1) * kRadians;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(y1 * kRadians) * std::cos(y2 * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kRadius * std::asin(std::sqrt(a));
}

// The metres a text's "[d]...[d]" part says: "%dm" or kilometres with two
// decimals; -1 without one.
int TextMetres(const std::string& text) {
  const size_t open = text.find("[d]");
  const size_t close = open == std::string::npos ? open : text.find("[d]", open + 3);
  if (close == std::string::npos) return -1;
  const std::string d = text.substr(open + 3, close - open - 3);
  if (d.size() > 2 && d.compare(d.size() - 2, 2, "km") == 0) return static_cast<int>(std::lround(std::atof(d.c_str()) * 1000));
  return std::atoi(d.c_str());
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TollRouteTest, EveryTextCoversItsRoads) {
  const int route = Guide();
  ASSERT_GT(route, 0);
  English();
  tagQGUIDEROADLIST* roads = nullptr;
  ASSERT_EQ(QZMID_GetGuideRoadList(route, 1, &roads), 0);
  const std::vector<tagQGUIDEROADINFO> road(roads->items, roads->items + roads->count);
  tagQMANEUVERTEXTLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetManeuverTextList(route, &list), 0);

  // Each stretch of the writer's grid, the text that drives it and what the
  // text must say.
  struct Stretch {
    double fromX, fromY, toX, toY;
    std::vector<std::string> says;
    int type;  // of the text's entry
  };
  const Stretch stretches[] = {
      {kStartX, kStartY, kStartX, kXintianlu, {"along the road to[a] due north[a] direction", ",into[n] Xintianlu[n]"}, 5},
      {kStartX, kXintianlu, kWaypointX, kXintianlu, {"along[c] Xintianlu[c]", ",arrived to[n] midway point[n]("}, 5},
      {kWaypointX, kXintianlu, 116.33, kXintianlu, {"continue along[c] Xintianlu[c]", ",[t]go straight.[t]"}, 72},
      {116.33, kXintianlu, kTurnSouthX, kXintianlu, {"continue along[c] Xintianlu[c]", ",[t]turn right.[t]"}, 74},
      {kTurnSouthX, kXintianlu, kTurnSouthX, kRenminlu, {"drive[d] ", ",[t]turn left.[t] into[n] Renminlu[n]"}, 78},
      {kTurnSouthX, kRenminlu, kTollX, kRenminlu, {"along[c] Renminlu[c]", ",into[n] Beijing[n]"}, 85},
      {kTollX, kRenminlu, kDestinationX, kRenminlu, {"continue along[c] Renminlu[c]", ",arrived to[n] destination[n]("}, 5},
  };
  // The texts with a distance, in order; the start's and the journey points'
  // names have none.
  std::vector<const tagQMANEUVERTEXT*> driven;
  for (int i = 0; i < list->count; ++i) {
    if (TextMetres(list->items[i].text) >= 0) driven.push_back(&list->items[i]);
  }
  ASSERT_EQ(driven.size(), std::size(stretches));
  ASSERT_EQ(list->count, static_cast<int>(std::size(stretches)) + 3) << "the start, the waypoint and the destination";

  size_t covered = 1;  // the roads before it: the start entry
  for (size_t k = 0; k < driven.size(); ++k) {
    const tagQMANEUVERTEXT& text = *driven[k];
    const Stretch& s = stretches[k];
    SCOPED_TRACE(text.text);
    // The roads of the guide road list up to the one that ends the text.
    size_t last = covered;
    while (last < road.size() && road[last].key != text.key) ++last;
    ASSERT_LT(last, road.size());
    int32_t length = 0;
    for (size_t j = covered; j <= last; ++j) length += road[j].length;
    covered = last + 1;
    EXPECT_NEAR(TextMetres(text.text), length, 10) << "the roads' own lengths";
    EXPECT_EQ(text.distance, length);
    // The engine measures north-south streets 1% shorter than the sphere,
    // and the stretch up to the mesh border some 30 m longer.
    const double metres = SphereMetres(s.fromX, s.fromY, s.toX, s.toY);
    EXPECT_NEAR(TextMetres(text.text), metres, metres / 100 + 35) << "the writer's grid";
    EXPECT_NEAR(road[last].endX, Deg(s.toX), 300);
    EXPECT_NEAR(road[last].endY, Deg(s.toY), 300);
    for (const std::string& part : s.says) EXPECT_TRUE(Has(text.text, part)) << part;
    EXPECT_EQ(text.type, s.type);
  }
  EXPECT_EQ(covered, road.size()) << "the texts cover every road";
}

// The statistics of the one route: its length is where its road list ends,
// and the toll station is counted; the engine's route slots give four.
// Memory running out at each block of the maneuver texts in turn (one block
// and every block from it on): the call answers 2 (no memory) and hands out
// nothing, and the list handed out before holds no entries (its texts were
// being rebuilt), or the call hands out the whole list; with the memory back
// the next call hands out the whole list again.
TEST_F(TollRouteTest, TextsShortOfMemoryAnswerNoMemory) {
  const int route = Guide();
  ASSERT_GT(route, 0);
  English();
  tagQMANEUVERTEXTLIST* texts = nullptr;
  ASSERT_EQ(QZMID_GetManeuverTextList(route, &texts), 0);
  const tagQMANEUVERTEXTLIST* held = texts;
  const int32_t whole = texts->count;
  ASSERT_GT(whole, 1);
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int answer = QZMID_GetManeuverTextList(route, &texts);
      const long refused = failalloc::Stop();
      if (answer == 0) {
        ASSERT_EQ(texts->count, whole);
      } else {
        EXPECT_EQ(answer, 2);
        EXPECT_EQ(texts, nullptr);
        EXPECT_EQ(held->count, 0);
      }
      if (refused == 0) break;
      ASSERT_EQ(QZMID_GetManeuverTextList(route, &texts), 0);
      EXPECT_EQ(texts->count, whole);
    }
    EXPECT_GT(k, 0);
  }
}

TEST_F(TollRouteTest, TheRoutesStatisticsCountTheToll) {
  const int route = Guide();
  ASSERT_GT(route, 0);
  tagQGUIDEROADLIST* roads = nullptr;
  ASSERT_EQ(QZMID_GetGuideRoadList(route, 1, &roads), 0);
  tagQPATHSTATISTICLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetPathStatisticInfo(route, 1, 0, &list), 0);
  ASSERT_EQ(list->count, 1);
  constexpr int kLength = 0, kTollGates = 8;
  EXPECT_EQ(list->items[0].values[kLength], roads->items[roads->count - 1].startDistance);
  EXPECT_EQ(list->items[0].values[kTollGates], 1);
  ASSERT_EQ(QZMID_GetPathStatisticInfo(route, 1, 1, &list), 0);
  EXPECT_EQ(list->count, 4);
  EXPECT_EQ(QZMID_GetPathStatisticInfo(route, 1, 0, nullptr), kMidBadArgument);
  QZMID_StopGuide();
  EXPECT_EQ(QZMID_GetPathStatisticInfo(0, 1, 0, &list), kMidEngineNoData) << "no guided route to count";
  EXPECT_EQ(list, nullptr);
}

// A car found past the waypoint without having reached it missed it: the
// engine names the waypoint once.
TEST_F(TollRouteTest, AWaypointPassedByIsReportedOnce) {
  ASSERT_GT(Guide(), 0);
  int missed = -7;
  EXPECT_EQ(QZMID_GetLastMissedWaypoint(&missed), kMidEngineFailed) << "at the start";
  tagMEKLOCINFO location{};
  const tagMEKGPSPOINT gps{};
  location.heading = 0;  // east along Xintianlu
  location.y = Deg(kXintianlu);
  for (double x : {116.34, 116.345, 116.35}) {
    location.x = Deg(x);
    MEK_GUIDE_SetLocInfo(&location, &gps);
    QZMID_GetManeuverInfo(nullptr);
  }
  ASSERT_EQ(QZMID_GetLastMissedWaypoint(&missed), 0);
  EXPECT_EQ(missed, 1);
  missed = -7;
  EXPECT_EQ(QZMID_GetLastMissedWaypoint(&missed), kMidEngineFailed) << "reported once";
  EXPECT_EQ(missed, -7);
}

// A search along the guided route hands the engine the route's roads: from
// the start while their lengths stay within the radius (the road that
// crosses it included), or the whole route with the radius widened to its
// length; the centre is the start.
TEST_F(TollRouteTest, ASearchAlongTheRouteTakesItsRoads) {
  const int route = Guide();
  ASSERT_GT(route, 0);
  tagQGUIDEROADLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetGuideRoadList(route, 1, &list), 0);
  const std::vector<tagQGUIDEROADINFO> roads(list->items, list->items + list->count);
  ASSERT_EQ(roads.size(), 8u);
  struct Case {
    int32_t scope, radius;
    size_t roads;
    int32_t engineRadius;
  };
  // The start entry, 1,653 m north, 1,704 m to the waypoint, ...: 2,000 m
  // end on the waypoint's road.
  const Case cases[] = {{0, 2000, 3, 2000}, {0, 1000, 2, 1000}, {2, 100, 8, roads.back().startDistance}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scope " << c.scope << ", radius " << c.radius);
    tagQSEARCHCONDITION condition{};
    condition.searchType = 5;
    condition.scope = c.scope;
    condition.radius = c.radius;
    ASSERT_EQ(QZMID_InitSearchCondition(&condition), 0);
    g_searchedRoads.clear();
    QZMID_StartSearchPOI(&condition);
    EXPECT_EQ(g_searched.kind & 0xffff, 9);
    EXPECT_EQ(g_searched.radius, c.engineRadius);
    EXPECT_EQ(g_searched.x, roads[0].endX);
    EXPECT_EQ(g_searched.y, roads[0].endY);
    ASSERT_EQ(g_searchedRoads.size(), 2 * c.roads);
    for (size_t i = 0; i < c.roads; ++i) {
      EXPECT_EQ(static_cast<int32_t>(g_searchedRoads[2 * i]), roads[i].roadId) << i;
      EXPECT_EQ(static_cast<uint16_t>(g_searchedRoads[2 * i + 1]), static_cast<uint16_t>(roads[i].attribute)) << i;
    }
  }
}

using FirstRoadTest = GuideCity;

// The first road's text names the way the route sets off, on the writer's
// streets (a start binds to its street in the street's point order: north
// and east) and on the roundabout around (116.43, 39.955), whose one-way
// arcs (radius 0.003 degrees) run counter-clockwise; a named road is named.
TEST_F(FirstRoadTest, TheDirectionIsTheWayTheRouteSetsOff) {
  MidText_InitPhrases();
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  // A point of the ring at the angle (degrees counter-clockwise from east).
  const auto ring = [](double degrees) {
    const double a = degrees * M_PI / 180;
    return Poi(116.43 + 0.003 * std::cos(a), 39.955 + 0.003 * std::sin(a));
  };
  struct Case {
    tagQPOI start, end;
    const char* begins;  // the text up to the distance
  };
  const Case cases[] = {
      {Poi(116.29, 39.955), Poi(116.29, 39.965), "along the road to[a] due north[a] direction drive[d] "},
      {Poi(116.30, 39.97), Poi(116.32, 39.97), "along[c] Xintianlu[c] to[a] due east[a] direction drive[d] "},
      // Each arc's first step from its end on an axis towards its middle.
      {ring(10), ring(80), "along[c] Roundabout[c] to[a] northwest[a] direction drive[d] "},
      {ring(100), ring(170), "along[c] Roundabout[c] to[a] southwest[a] direction drive[d] "},
      {ring(190), ring(260), "along[c] Roundabout[c] to[a] southeast[a] direction drive[d] "},
      {ring(280), ring(350), "along[c] Roundabout[c] to[a] northeast[a] direction drive[d] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begins);
    QZMID_ClearJourneyPoint();
    const int route = PlanRoute(c.start, c.end, true);
    ASSERT_GT(route, 0);
    tagQMANEUVERTEXTLIST* list = nullptr;
    ASSERT_EQ(QZMID_GetManeuverTextList(route, &list), 0);
    ASSERT_GE(list->count, 2);
    const std::string first = list->items[1].text;
    EXPECT_EQ(first.rfind(c.begins, 0), 0u) << first;
    ASSERT_EQ(QZMID_StopGuidance(), 0);
  }
}

// Roads of the kinds that go on under one name (81 and 82) whose name and
// next name agree do not end a text: it runs on to the next maneuver, sums
// the lengths and names that kind's maneuver; one whose names differ ends
// the text at its own maneuver.
TEST_F(FirstRoadTest, SameNameKindsRunIntoTheNextManeuver) {
  MidText_InitPhrases();
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  ASSERT_GT(PlanCityRoute(true), 0);
  char start[] = "Start", x[] = "Xroad", y[] = "Yroad", end[] = "Destination";
  const auto road = [](int32_t key, uint8_t type, int32_t length, char* name, char* next) {
    tagMEKGUIDEROAD r{};
    r.pointNumber = key;
    r.maneuver = type;
    r.fromPrevious = length;
    r.roadName = name;
    r.nextRoadName = next;
    return r;
  };
  // The engine's phrase of a maneuver without its '#', '*' and bracketed parts.
  const auto phrase = [](int32_t code) {
    std::string out;
    int depth = 0;
    for (const char* p = MEK_GetManeuverString(code); p != nullptr && *p != '\0'; ++p) {
      if (*p == '[') ++depth;
      if (depth == 0 && *p != '#' && *p != '*') out += *p;
      if (*p == ']' && depth > 0) --depth;
    }
    return out;
  };
  struct Case {
    uint8_t kind;
    bool sameName;
    int metres, maneuver, key;
  };
  const Case cases[] = {{81, true, 800, 81, 3}, {82, true, 800, 82, 3}, {81, false, 500, 81, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << (c.sameName ? " same name" : " renamed"));
    std::vector<tagMEKGUIDEROAD> roads = {road(1, 21, 0, start, x), road(2, c.kind, 500, x, c.sameName ? x : y),
                                          road(3, 74, 300, x, y), road(4, 0, 200, y, y), road(5, 22, 100, y, end)};
    UseTestGuideRoads(&roads);
    MidGuide_MarkRoadListDirty();
    tagQMANEUVERTEXTLIST* list = nullptr;
    const int answer = QZMID_GetManeuverTextList(0, &list);
    UseTestGuideRoads(nullptr);
    MidGuide_MarkRoadListDirty();
    ASSERT_EQ(answer, 0);
    ASSERT_GE(list->count, 2);
    const tagQMANEUVERTEXT& first = list->items[1];
    EXPECT_EQ(first.distance, c.metres);
    EXPECT_EQ(first.key, c.key);
    const std::string text = first.text;
    EXPECT_NE(text.find("drive[d] " + std::to_string(c.metres) + "m[d],[t]" + phrase(c.maneuver) + "[t]"),
              std::string::npos) << text;
  }
}

// Each field of a guide road entry and of a maneuver text entry comes from
// its own word of the engine's road: a list whose words all differ, the
// entries compared with the record's layout word by word.
TEST_F(FirstRoadTest, EveryFieldComesFromItsRoadsWord) {
  ASSERT_GT(PlanCityRoute(true), 0);
  char start[] = "Start", a[] = "Aroad", b[] = "Broad", end[] = "End";
  std::vector<tagMEKGUIDEROAD> roads(3);
  roads[0].maneuver = 21;
  roads[0].pointNumber = 1;
  roads[0].toDestination = 1000;
  roads[0].roadName = start;
  roads[0].nextRoadName = a;
  tagMEKGUIDEROAD& turn = roads[1];
  turn.meshNo = 4097;
  turn.guideRoadNo = 2002;
  turn.toDestination = 900;
  turn.fromPrevious = 600;
  turn.roadNo = 303;
  turn.trafficState = 4;
  turn.trafficEvent = 0x210801;
  turn.roadName = a;
  turn.nextRoadName = b;
  turn.maneuver = 74;
  turn.flags = 0x0c;
  turn.pointNumber = 2;
  turn.x = 5005;
  turn.y = 6006;
  turn.fromCar = 7007;
  turn.minutesFromCar = 8008;
  tagMEKGUIDEROAD& arrival = roads[2];
  arrival.meshNo = 4098;
  arrival.guideRoadNo = 2003;
  arrival.toDestination = 400;
  arrival.fromPrevious = 500;
  arrival.roadNo = 304;
  arrival.trafficState = 3;
  arrival.trafficEvent = 0x230401;
  arrival.roadName = b;
  arrival.nextRoadName = end;
  arrival.maneuver = 22;
  arrival.flags = 0x21;
  arrival.pointNumber = 3;
  arrival.x = 5006;
  arrival.y = 6007;
  arrival.fromCar = 7008;
  arrival.minutesFromCar = 8009;
  UseTestGuideRoads(&roads);
  MidGuide_MarkRoadListDirty();
  tagQGUIDEROADLIST* guide = nullptr;
  const int guideAnswer = QZMID_GetGuideRoadList(0, 1, &guide);
  std::vector<tagQGUIDEROADINFO> guideRoads;
  if (guideAnswer == 0) guideRoads.assign(guide->items, guide->items + guide->count);
  tagQMANEUVERTEXTLIST* texts = nullptr;
  const int textAnswer = QZMID_GetManeuverTextList(0, &texts);
  tagQGUIDEROADNODELIST nodes{};
  const int nodeAnswer = QZMID_GetGuideRoadNodeList(0, &nodes);
  UseTestGuideRoads(nullptr);
  MidGuide_MarkRoadListDirty();
  // As the list was planned: a 1,000 m route whose turn road ends 100 m from
  // the start and whose arrival road 600 m from it (900 and 400 m before the
  // destination).
  const int32_t plannedStart[] = {0, 100, 600};
  ASSERT_EQ(guideAnswer, 0);
  ASSERT_EQ(guideRoads.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    const tagMEKGUIDEROAD& r = roads[i];
    const tagQGUIDEROADINFO& g = guideRoads[i];
    EXPECT_EQ(g.key, r.pointNumber);
    EXPECT_EQ(g.type, r.maneuver);
    EXPECT_EQ(g.length, r.fromPrevious);
    EXPECT_EQ(g.time, r.minutesFromCar);
    EXPECT_EQ(g.startDistance, plannedStart[i]);
    EXPECT_STREQ(g.roadName, r.roadName);
    EXPECT_STREQ(g.nextRoadName, r.nextRoadName);
    EXPECT_EQ(g.trafficState, r.trafficState);
    EXPECT_EQ(g.maneuverCode, r.trafficEvent);
    EXPECT_EQ(g.secondId, r.guideRoadNo);
    EXPECT_EQ(g.flag, r.flags);
    EXPECT_EQ(g.further, r.fromCar);
    EXPECT_EQ(g.roadId, static_cast<int32_t>(r.meshNo));
    EXPECT_EQ(g.attribute, r.roadNo);
    EXPECT_EQ(g.endX, r.x);
    EXPECT_EQ(g.endY, r.y);
  }

  // The car's road is the turn's, the one whose flag byte has bit 2.
  ASSERT_EQ(nodeAnswer, 0);
  ASSERT_EQ(nodes.count, 3);
  EXPECT_EQ(nodes.currentRoad, 1);
  EXPECT_EQ(nodes.points[2], turn.x);
  EXPECT_EQ(nodes.points[3], turn.y);

  // The start, the turn, the destination road and the destination's name.
  ASSERT_EQ(textAnswer, 0);
  ASSERT_EQ(texts->count, 4);
  struct Expected {
    const tagMEKGUIDEROAD* road;
    int32_t type, distance, startDistance;
  };
  const Expected expected[] = {{&turn, 74, 600, 100}, {&arrival, 5, 500, 600}, {&arrival, 22, 0, 600}};
  for (size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    const tagMEKGUIDEROAD& r = *expected[k].road;
    const tagQMANEUVERTEXT& t = texts->items[k + 1];
    EXPECT_EQ(t.key, r.pointNumber);
    EXPECT_EQ(t.type, expected[k].type);
    EXPECT_EQ(t.distance, expected[k].distance);
    EXPECT_EQ(t.time, r.minutesFromCar);
    EXPECT_EQ(t.startDistance, expected[k].startDistance);
    EXPECT_EQ(t.trafficState, r.trafficState);
    EXPECT_EQ(t.maneuverCode, r.trafficEvent);
    EXPECT_EQ(t.secondId, r.guideRoadNo);
    EXPECT_EQ(t.flag, r.flags);
    EXPECT_EQ(t.further, r.fromCar);
    EXPECT_EQ(t.roadId, static_cast<int32_t>(r.meshNo));
    EXPECT_EQ(t.attribute, r.roadNo);
  }
}

// Two waypoints are numbered in route order with the side each lies on, and
// an unnamed waypoint road with no journey point name and no POI near it is
// the midway point; a first road into an unnamed road says nothing after
// its distance.
TEST_F(FirstRoadTest, TwoWaypointsAreNumbered) {
  MidText_InitPhrases();
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  ASSERT_GT(PlanCityRoute(true), 0);
  char start[] = "Start", r[] = "Rroad", x[] = "Xroad", unnamed[] = "", end[] = "End";
  const auto road = [](int32_t key, uint8_t type, int32_t length, char* name, char* next, int32_t side) {
    tagMEKGUIDEROAD g{};
    g.pointNumber = key;
    g.maneuver = type;
    g.fromPrevious = length;
    g.roadName = name;
    g.nextRoadName = next;
    g.side = side;
    return g;
  };
  std::vector<tagMEKGUIDEROAD> roads = {road(1, 21, 0, start, r, 90), road(2, 0, 300, r, unnamed, 0),
                                        road(3, 86, 400, x, x, 1),    road(4, 87, 500, unnamed, x, 2),
                                        road(5, 22, 600, x, end, 0)};
  UseTestGuideRoads(&roads);
  MidGuide_MarkRoadListDirty();
  tagQMANEUVERTEXTLIST* list = nullptr;
  const int answer = QZMID_GetManeuverTextList(0, &list);
  UseTestGuideRoads(nullptr);
  MidGuide_MarkRoadListDirty();
  ASSERT_EQ(answer, 0);
  const std::string right = MidText_GetPhrase(50), left = MidText_GetPhrase(51);
  const std::vector<std::string> expected = {
      "start point",
      "along[c] Rroad[c] to[a] due north[a] direction drive[d] 300m[d]",
      "along[c] Xroad[c] drive[d] 400m[d],arrived to[n] midway point 1[n](" + right + ")",
      "Xroad",
      "drive[d] 500m[d],arrived to[n] midway point 2[n](" + left + ")",
      "midway point",
      "along[c] Xroad[c] drive[d] 600m[d],arrived to[n] destination[n](End)",
      "Xroad"};
  ASSERT_EQ(list->count, static_cast<int>(expected.size()));
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(list->items[k].text, expected[k]) << k;
}

// A journey point right after the start is reached like any other: the
// first road's text says it arrives there, and the point's named entry
// follows.
TEST_F(FirstRoadTest, AJourneyPointRightAfterTheStartIsReached) {
  MidText_InitPhrases();
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  ASSERT_GT(PlanCityRoute(true), 0);
  char start[] = "Start", x[] = "Xroad", end[] = "End";
  const auto road = [](int32_t key, uint8_t type, int32_t length, char* name, char* next, int32_t side) {
    tagMEKGUIDEROAD g{};
    g.pointNumber = key;
    g.maneuver = type;
    g.fromPrevious = length;
    g.roadName = name;
    g.nextRoadName = next;
    g.side = side;
    return g;
  };
  const std::string right = MidText_GetPhrase(50);
  const std::string first = "along[c] Xroad[c] to[a] due north[a] direction drive[d] 400m[d]";
  struct Case {
    const char* name;
    std::vector<tagMEKGUIDEROAD> roads;
    std::vector<std::string> texts;
    std::vector<int32_t> types;
  };
  const Case cases[] = {
      {"waypoint",
       {road(1, 21, 0, start, x, 90), road(2, 86, 400, x, x, 1), road(3, 22, 100, x, end, 0)},
       {"start point", first + ",arrived to[n] midway point[n](" + right + ")", "Xroad",
        "continue along[c] Xroad[c] drive[d] 100m[d],arrived to[n] destination[n](End)", "Xroad"},
       {21, 5, 86, 5, 22}},
      {"destination",
       {road(1, 21, 0, start, x, 90), road(2, 22, 400, x, end, 0)},
       {"start point", first + ",arrived to[n] destination[n](End)", "Xroad"},
       {21, 5, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tagMEKGUIDEROAD> roads = c.roads;
    UseTestGuideRoads(&roads);
    MidGuide_MarkRoadListDirty();
    tagQMANEUVERTEXTLIST* list = nullptr;
    const int answer = QZMID_GetManeuverTextList(0, &list);
    UseTestGuideRoads(nullptr);
    MidGuide_MarkRoadListDirty();
    ASSERT_EQ(answer, 0);
    ASSERT_EQ(list->count, static_cast<int>(c.texts.size()));
    for (size_t k = 0; k < c.texts.size(); ++k) {
      EXPECT_EQ(list->items[k].text, c.texts[k]) << k;
      EXPECT_EQ(list->items[k].type, c.types[k]) << k;
    }
  }
}

// Unnamed roads going on into "No Defined Road" are one unnamed stretch,
// whose maneuver code is that of its first road with a stop or turn code;
// a toll station without a name is the toll station.
TEST_F(FirstRoadTest, UndefinedRoadsMergeAndAnUnnamedTollIsTheTollStation) {
  MidText_InitPhrases();
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  ASSERT_GT(PlanCityRoute(true), 0);
  std::string undefined = MidText_GetPhrase(29);
  char start[] = "Start", unnamed[] = "", y[] = "Yroad", end[] = "End";
  const auto road = [](int32_t key, uint8_t type, int32_t length, char* name, char* next, int32_t code) {
    tagMEKGUIDEROAD g{};
    g.pointNumber = key;
    g.maneuver = type;
    g.fromPrevious = length;
    g.roadName = name;
    g.nextRoadName = next;
    g.trafficEvent = code;
    return g;
  };
  std::vector<tagMEKGUIDEROAD> roads = {
      road(1, 21, 0, start, undefined.data(), 0), road(2, 0, 200, unnamed, undefined.data(), 0x111111),
      road(3, 0, 300, unnamed, undefined.data(), 0x230401), road(4, 0, 250, unnamed, y, 0x210801),
      road(5, 85, 100, y, y, 0), road(6, 22, 50, y, end, 0)};
  roads[0].side = 90;
  UseTestGuideRoads(&roads);
  MidGuide_MarkRoadListDirty();
  tagQMANEUVERTEXTLIST* list = nullptr;
  const int answer = QZMID_GetManeuverTextList(0, &list);
  UseTestGuideRoads(nullptr);
  MidGuide_MarkRoadListDirty();
  ASSERT_EQ(answer, 0);
  const std::vector<std::string> expected = {
      "start point",
      "along the road to[a] due north[a] direction drive[d] 750m[d],into[n] Yroad[n]",
      "along[c] Yroad[c] drive[d] 100m[d],into[n] " + std::string(MidText_GetPhrase(43)) + "[n]",
      "continue along[c] Yroad[c] drive[d] 50m[d],arrived to[n] destination[n](End)",
      "Yroad"};
  ASSERT_EQ(list->count, static_cast<int>(expected.size()));
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(list->items[k].text, expected[k]) << k;
  EXPECT_EQ(list->items[1].key, 4) << "the unnamed stretch ends at the road into Yroad";
  EXPECT_EQ(list->items[1].maneuverCode, 0x230401) << "the first stop or turn code of the stretch";
}

// The start entry's angle (degrees counter-clockwise from east) names the
// first road's direction: the axes exactly, the quarters between them, and
// due east for an angle out of range.
TEST_F(FirstRoadTest, EveryStartAngleHasItsPhrase) {
  MidText_InitPhrases();
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(kMidParamLanguage, &english), kMidParamDone);
  ASSERT_GT(PlanCityRoute(true), 0);
  char start[] = "Start", unnamed[] = "", end[] = "Destination";
  struct Case {
    int32_t angle;
    const char* direction;
  };
  const Case cases[] = {{0, "due east"},    {360, "due east"},   {1, "northeast"},  {89, "northeast"},
                        {90, "due north"},  {91, "northwest"},   {179, "northwest"}, {180, "due west"},
                        {181, "southwest"}, {269, "southwest"},  {270, "due south"}, {271, "southeast"},
                        {359, "southeast"}, {-5, "due east"},    {400, "due east"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    std::vector<tagMEKGUIDEROAD> roads(3);
    roads[0].maneuver = 21;
    roads[0].side = c.angle;
    roads[0].roadName = start;
    roads[1].pointNumber = 2;
    roads[1].fromPrevious = 400;
    roads[1].roadName = unnamed;
    roads[1].nextRoadName = unnamed;
    roads[2].pointNumber = 3;
    roads[2].maneuver = 22;
    roads[2].fromPrevious = 100;
    roads[2].roadName = unnamed;
    roads[2].nextRoadName = end;
    UseTestGuideRoads(&roads);
    MidGuide_MarkRoadListDirty();
    tagQMANEUVERTEXTLIST* list = nullptr;
    const int answer = QZMID_GetManeuverTextList(0, &list);
    UseTestGuideRoads(nullptr);
    MidGuide_MarkRoadListDirty();
    ASSERT_EQ(answer, 0);
    ASSERT_GE(list->count, 2);
    EXPECT_EQ(std::string(list->items[1].text).rfind(std::string("along the road to[a] ") + c.direction + "[a] direction", 0),
              0u) << list->items[1].text;
  }
}

}  // namespace
