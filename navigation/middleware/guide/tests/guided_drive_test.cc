// A route planned and guided through the exports over the synthetic city,
// driven by a receiver's NMEA log generated along the route (parsed and
// dispatched to positioning, whose matched position feeds guidance through
// the per-fix update): the prompts reach the sound callback in order, as GBK
// bytes, with their kinds; the last one repeats; guidance follows the car on
// roads heading every way; leaving the route is a deviation and the route is
// calculated again from the car; on the highway the service area ahead is
// reported and announced until the car passes it.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "guide_city.h"
#include "highway_city.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_car.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/formats.h"
#include "navi/mek_route_records.h"
#include "nmea_sentence.h"
#include "opened_view.h"

// The alert resets, counted on their way to the safety module.
namespace {
int g_cameraResets = 0, g_userResets = 0;
}  // namespace
extern "C" void __real_MidSafe_ResetCameraAlert(void);
extern "C" void __wrap_MidSafe_ResetCameraAlert(void) {
  ++g_cameraResets;
  __real_MidSafe_ResetCameraAlert();
}
extern "C" void __real_MidSafe_ResetUserAlert(void);
extern "C" void __wrap_MidSafe_ResetUserAlert(void) {
  ++g_userResets;
  __real_MidSafe_ResetUserAlert();
}

namespace {

struct Spoken {
  std::string text;
  tagQSPEACHTEXT kind;
};
std::vector<Spoken> g_spoken;
void Speak(const char* text, tagQSPEACHTEXT kind) { g_spoken.push_back({text, kind}); }

constexpr double kStepMetres = 5;

struct Fix {
  int32_t x, y;
  double course;  // degrees clockwise from north
};

// Points every `step` metres along the polyline (x, y in 1e-6 degree).
std::vector<Fix> Along(const std::vector<std::pair<int32_t, int32_t>>& line, double step) {
  constexpr double kMetresX = 0.0852077, kMetresY = 0.1111536;  // per 1e-6 degree near 39.9 N
  std::vector<Fix> fixes;
  for (size_t i = 1; i < line.size(); ++i) {
    const double dx = (line[i].first - line[i - 1].first) * kMetresX;
    const double dy = (line[i].second - line[i - 1].second) * kMetresY;
    const double length = std::hypot(dx, dy);
    if (length < 1) continue;
    double course = std::atan2(dx, dy) * 180.0 / M_PI;
    if (course < 0) course += 360;
    for (double at = 0; at < length; at += step) {
      fixes.push_back({line[i - 1].first + static_cast<int32_t>(dx * at / length / kMetresX),
                       line[i - 1].second + static_cast<int32_t>(dy * at / length / kMetresY), course});
    }
  }
  return fixes;
}

// The route's roads in travel order as one polyline (a point's shape runs
// the way the route goes, whichever way its road was drawn).
std::vector<std::pair<int32_t, int32_t>> RouteLine(const tagMEKROUTE& route) {
  std::vector<std::pair<int32_t, int32_t>> line;
  for (int32_t p = 0; p < route.pointCount; ++p) {
    const tagMEKGUIDEPOINT& point = route.points[p];
    for (int32_t k = 0; k < point.shapeCount; ++k) {
      const std::pair<int32_t, int32_t> xy{point.shape[2 * k], point.shape[2 * k + 1]};
      if (line.empty() || line.back() != xy) line.push_back(xy);
    }
  }
  return line;
}

class GuidedDrive : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    g_spoken.clear();
    MidLoc_ResetState();
    MidLoc_InitGps();
    QZMID_EnableO2(0);
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, Deg(116.29), Deg(39.955), 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    const int32_t spoken = 1;
    ASSERT_EQ(MidParam_Set(kMidParamSpokenGuidance, &spoken), kMidParamDone);
    const MidSoundCallback callback{Speak};
    ASSERT_EQ(QZMID_SetSoundCallback(&callback), 0);
  }
  // One second of the drive: the receiver's sentences parsed and dispatched,
  // positioning's matched car handed on by the per-fix update, the maneuver
  // polled.
  // As the host hands them over, the sentences go through the parse export
  // under the configured GPS data mode.
  void Drive(const Fix& fix, int second, bool asTheHost = false, double metresPerSecond = kStepMetres) {
    const std::string log = ReceiverFix(second, fix.x, fix.y, metresPerSecond * 3.6, fix.course);  // one step a second
    const int32_t tick = 100000 + second * 1000;
    if (asTheHost) {
      QZMID_LocParseGpsInfo(log.c_str(), static_cast<int>(log.size()), tick);
    } else {
      MidLoc_ParseNmea(kMidGpsModeGps, log.c_str());
    }
    int32_t x = 0, y = 0, radius = 0;
    tagMEKMAPLINEPACKET* packet = nullptr;
    if (MEK_LOC_IsNeedPacketData(&x, &y, &radius) == 1 && MEK_GetMapLine(radius, x, y, &packet) == 1) {
      MEK_LOC_PacketDataFromMap(x, y, packet);
    }
    QZMID_DispatchGps(tick);
    for (int32_t step = 250; step < 1000; step += 250) MEK_LOC_GeneratePos(tick + step);
    QZMID_SetLocInfo(tick + 1000);  // the last step, handed to the map, guidance and the view
    QZMID_GetManeuverInfo(nullptr);
  }
  // The route through the journey set, kept and guided; the guided route
  // object.
  static const tagMEKROUTE* GuideTheJourney() {
    int route = 0, count = 0;
    EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
    EXPECT_EQ(QZMID_AddGuideRoute(route), 0);
    EXPECT_EQ(QZMID_GuideTheRoute(route), 0);
    EXPECT_EQ(QZMID_StartGuidance(), 0);
    return reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  }
  // Positioning started afresh with the car standing at (x, y).
  static void PlaceCar(double x, double y) {
    MEK_LOC_UnInit();
    MidLoc_ResetState();
    MidLoc_InitGps();
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, Deg(x), Deg(y), 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
  }
  // The city route guided; the guided route object.
  const tagMEKROUTE* Guided() {
    EXPECT_GT(PlanCityRoute(true), 0);
    return reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute());
  }
  void TearDown() override {
    MidFavorite_Cleanup();
    MEK_LOC_UnInit();
    GuideCity::TearDown();
  }
};

TEST_F(GuidedDrive, PromptsReachTheHostInOrderAndTheLastRepeats) {
  const tagMEKROUTE* guided = Guided();
  ASSERT_NE(guided, nullptr);
  std::vector<Fix> fixes = Along(RouteLine(*guided), kStepMetres);
  ASSERT_GT(fixes.size(), 100u);
  // The drive goes on 200 m south past the destination on its road
  // (positioning shows the car about 100 m behind the receiver).
  const tagQPOI& destination = MidJourney_Store()->points[kMidJourneyDestination];
  size_t nearest = 0;
  for (size_t i = 0; i < fixes.size(); ++i) {
    if (std::hypot(fixes[i].x - destination.x, fixes[i].y - destination.y) <
        std::hypot(fixes[nearest].x - destination.x, fixes[nearest].y - destination.y)) {
      nearest = i;
    }
  }
  fixes.resize(nearest + 1);
  const std::vector<Fix> on = Along({{destination.x, destination.y}, {destination.x, destination.y - 1800}}, kStepMetres);
  fixes.insert(fixes.end(), on.begin(), on.end());
  for (size_t i = 0; i < fixes.size(); ++i) Drive(fixes[i], static_cast<int>(i));

  // North to the corner (the road only goes on there), east 3.4 km, right
  // at 116.33 E, south to the destination: the start sentence and every band
  // of the right turn, once each; then the destination's bands that
  // positioning's steps of about 50 m reach, and the arrival.
  const std::string right = mapwriter::Gbk("右转[=zhuan3]"), near = mapwriter::Gbk("接近目的地");
  const std::vector<std::string> turn = {
      mapwriter::Gbk("前方*5公里*") + right,   mapwriter::Gbk("前方*1.5公里*") + right,
      mapwriter::Gbk("前方*壹公里*") + right,  mapwriter::Gbk("前方*伍佰米*") + right,
      mapwriter::Gbk("前方*三佰米*") + right,  mapwriter::Gbk("前方*两佰米*") + right,
      mapwriter::Gbk("前方*壹佰米*") + right,  mapwriter::Gbk("前方*") + right};
  ASSERT_GE(g_spoken.size(), turn.size() + 2);
  for (size_t i = 0; i < turn.size(); ++i) {
    EXPECT_EQ(g_spoken[i].text, turn[i]) << i;
    EXPECT_EQ(g_spoken[i].kind, kQSpeechManeuver) << i;
  }
  const std::vector<std::string> bands = {mapwriter::Gbk("前方*伍佰米*") + near, mapwriter::Gbk("前方*三佰米*") + near,
                                          mapwriter::Gbk("前方*两佰米*") + near, mapwriter::Gbk("前方*壹佰米*") + near};
  auto band = bands.begin();
  for (size_t i = turn.size(); i + 1 < g_spoken.size(); ++i) {
    band = std::find(band, bands.end(), g_spoken[i].text);
    ASSERT_NE(band, bands.end()) << "a destination band, nearer than the one before: " << i;
    ++band;
    EXPECT_EQ(g_spoken[i].kind, kQSpeechManeuver);
  }
  EXPECT_EQ(g_spoken.back().text, mapwriter::Gbk("接近*目的地*,本次*导航*结束"));
  EXPECT_EQ(g_spoken.back().kind, kQSpeechManeuver99);
  const std::string last = g_spoken.back().text;
  ASSERT_EQ(QZMID_RepeatNaviSound(), 0);
  EXPECT_EQ(g_spoken.back().text, last);
  EXPECT_EQ(g_spoken.back().kind, kQSpeechRepeat);
}

// With spoken guidance off the prompts are consumed silently and there is
// nothing to repeat; switched on again, only new prompts are spoken.
TEST_F(GuidedDrive, SpokenGuidanceOffConsumesThePrompts) {
  ASSERT_NE(Guided(), nullptr);
  int flags = -1;
  EXPECT_EQ(QZMID_GetGuideFlags(&flags), 0);
  tagQBITMAP* icon = nullptr;
  EXPECT_EQ(QZMID_GetTurnIcon(74, 0, &icon), kMidNoResult) << "no icon pack";
  const int32_t off = 0, on = 1;
  MidParam_Set(kMidParamSpokenGuidance, &off);
  const std::vector<Fix> fixes = Along(RouteLine(*reinterpret_cast<const tagMEKROUTE*>(MEK_GetCurrentGuideRoute())),
                                       kStepMetres);
  for (int i = 0; i < 20; ++i) Drive(fixes[static_cast<size_t>(i)], i);
  EXPECT_TRUE(g_spoken.empty());
  EXPECT_EQ(QZMID_RepeatNaviSound(), kMidEngineFailed);
  MidParam_Set(kMidParamSpokenGuidance, &on);
  EXPECT_EQ(QZMID_RepeatNaviSound(), kMidEngineNoData) << "the repeat buffer was cleared";
  for (int i = 20; i < 40; ++i) Drive(fixes[static_cast<size_t>(i)], i);
  EXPECT_TRUE(g_spoken.empty()) << "the start sentence was consumed while silent";
  ASSERT_EQ(QZMID_SpeakNaviSound(), 0);
  ASSERT_EQ(g_spoken.size(), 1u);
  EXPECT_EQ(g_spoken[0].kind, kQSpeechNaviSound);
  EXPECT_NE(g_spoken[0].text.find(mapwriter::Gbk("右转[=zhuan3]")), std::string::npos);
  g_cameraResets = g_userResets = 0;
  EXPECT_EQ(QZMID_StopGuidance(), 0);
  EXPECT_EQ(g_cameraResets, 1) << "no camera alert pending from the drive is spoken after it";
  EXPECT_EQ(g_userResets, 1) << "nor a user point's";
  EXPECT_EQ(QZMID_GetManeuverInfo(nullptr), kMidEngineFailed) << "not guiding";
  EXPECT_EQ(QZMID_GetGuideFlags(&flags), kMidEngineNoData);
}

// East along 39.94 N, north up 116.33 E (a waypoint there), west along
// 39.97 N and south down 116.29 E, the sentences handed over as the host
// does: on every leg guidance keeps the car on the route (no deviation check asked for, no deviation), its maneuver point
// never going back and the metres to the destination falling by most of the
// leg.
TEST_F(GuidedDrive, GuidanceFollowsTheCarOnLegsHeadingEveryWay) {
  const tagQPOI start = Poi(116.31, 39.94), north = Poi(116.33, 39.955), end = Poi(116.29, 39.96);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyStart, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(1, &north), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &end), 0);
  const tagMEKROUTE* guided = GuideTheJourney();
  ASSERT_NE(guided, nullptr);
  const std::vector<Fix> fixes = Along(RouteLine(*guided), kStepMetres);

  struct Leg {
    const char* name;
    double course;  // clockwise from north, as the receiver sends it
    int fixes = 0, deviated = 0, pointBack = 0, checks = 0;
    int32_t firstRemaining = -1, lastRemaining = -1, firstPoint = -1, lastPoint = -1;
  };
  Leg legs[] = {{"east", 90}, {"north", 0}, {"west", 270}, {"south", 180}};
  constexpr double kStraightDegrees = 1;
  int32_t lastPoint = -1;
  for (size_t i = 0; i < fixes.size(); ++i) {
    Drive(fixes[i], static_cast<int>(i), true);
    tagMEKGUIDEINFO info{};
    if (MEK_GetNavigateInfo(&info, nullptr, nullptr, 0, 0) != 1) continue;
    if (info.maneuver == 99) break;  // arrived
    for (Leg& leg : legs) {
      if (std::fabs(fixes[i].course - leg.course) > kStraightDegrees) continue;
      ++leg.fixes;
      leg.deviated += info.maneuver == 96;
      leg.checks += MEK_IsNeedToCheckDeviate() != 0;
      leg.pointBack += info.maneuverPoint < lastPoint;
      if (leg.firstRemaining < 0) leg.firstRemaining = info.remainingLength;
      if (leg.firstPoint < 0) leg.firstPoint = info.maneuverPoint;
      leg.lastRemaining = info.remainingLength;
      leg.lastPoint = info.maneuverPoint;
    }
    lastPoint = info.maneuverPoint;
  }
  for (const Leg& leg : legs) {
    SCOPED_TRACE(leg.name);
    ASSERT_GT(leg.fixes, 150) << "the leg is driven";
    EXPECT_EQ(leg.checks, 0) << "guidance keeps the car on the route, asking for no deviation check";
    EXPECT_EQ(leg.deviated, 0);
    EXPECT_EQ(leg.pointBack, 0) << "the maneuver point never goes back";
    // Positioning trails the receiver by up to about 100 m at each end.
    EXPECT_GT(leg.firstRemaining - leg.lastRemaining, leg.fixes * kStepMetres - 400)
        << "the metres to the destination fall with the car";
  }
  for (size_t k = 1; k < 4; ++k) EXPECT_GT(legs[k].lastPoint, legs[k - 1].firstPoint) << legs[k].name;
}

// The maneuver ahead as the host gets it, a way into the route: each field
// the word of the engine's guidance information or route statistics that
// the record's layout gives it.
TEST_F(GuidedDrive, TheManeuverAheadFieldByField) {
  const tagMEKROUTE* guided = Guided();
  ASSERT_NE(guided, nullptr);
  const std::vector<Fix> fixes = Along(RouteLine(*guided), kStepMetres);
  ASSERT_GT(fixes.size(), 60u);
  for (int i = 0; i < 60; ++i) Drive(fixes[size_t(i)], i, true);
  tagQMANEUVERINFO* out = nullptr;
  ASSERT_EQ(QZMID_GetManeuverInfo(&out), 0);
  ASSERT_NE(out, nullptr);
  tagMEKGUIDEINFO info{};
  ASSERT_EQ(MEK_GetNavigateInfo(&info, nullptr, nullptr, 0, 0), 1);
  tagMEKPATHSTATISTIC statistic{};
  ASSERT_NE(MEK_GetPathStatisticInfo(nullptr, &statistic, 1), 0);
  ASSERT_GT(info.remainingLength, 0);
  ASSERT_LT(info.remainingLength, guided->statistic.length) << "the car is on its way";
  EXPECT_EQ(out->key, info.maneuverPoint + 1);
  EXPECT_EQ(out->type, info.maneuver);
  EXPECT_EQ(out->roadLength, info.maneuverDistance);
  EXPECT_EQ(out->time, info.minutes);
  EXPECT_EQ(out->startDistance, guided->statistic.length - info.remainingLength);
  EXPECT_EQ(out->statistic21, statistic.minutesAhead);
  EXPECT_EQ(out->x, info.maneuverX);
  EXPECT_EQ(out->y, info.maneuverY);
  EXPECT_STREQ(out->roadName, info.currentRoadName != nullptr ? info.currentRoadName : "");
  EXPECT_STREQ(out->nextRoadName, info.nextRoadName != nullptr ? info.nextRoadName : "");
  // Words that could pass for each other differ here.
  EXPECT_NE(info.maneuverDistance, info.minutes);
  EXPECT_NE(info.maneuverX, info.maneuverY);
  EXPECT_NE(std::string(out->roadName), std::string(out->nextRoadName));
}

// The upcoming maneuvers as the engine lists them: value 1 the maneuver
// byte, value 2 the entry's first word (its distance), the point and the
// road taken after it; never more than three, however many are asked for.
TEST_F(GuidedDrive, UpcomingManeuversAsTheEngineListsThem) {
  ASSERT_NE(Guided(), nullptr);
  struct Case {
    int capacity, result, count;
  };
  const Case cases[] = {{5, 0, 2}, {2, 0, 2}, {1, 0, 1}, {0, kMidBadArgument, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    tagQMANEUVERINFO entries[5] = {};
    int count = -1;
    ASSERT_EQ(QZMID_GetMultiManeuverInfo(entries, c.capacity, 0, &count), c.result);
    ASSERT_EQ(count, c.count) << "the city route's right turn and arrival";
    tagMEKMANEUVER engine[3] = {};
    ASSERT_EQ(MEK_GetManeuvers(engine, 3, 0), 2);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(entries[i].key, static_cast<int8_t>(engine[i].code)) << i;
      EXPECT_EQ(entries[i].type, engine[i].distance) << i;
      EXPECT_EQ(entries[i].roadLength, 0) << i;
      EXPECT_EQ(entries[i].time, 0) << i;
      EXPECT_EQ(entries[i].startDistance, 0) << i;
      EXPECT_EQ(entries[i].statistic21, 0) << i << ": the point is not shifted a word early";
      EXPECT_NE(engine[i].x, engine[i].y) << i << ": the point's words could pass for each other";
      EXPECT_EQ(entries[i].x, engine[i].x) << i;
      EXPECT_EQ(entries[i].y, engine[i].y) << i;
      EXPECT_STREQ(entries[i].nextRoadName, engine[i].text) << i;
      EXPECT_STREQ(entries[i].roadName, "") << i;
    }
  }
  int count = -1;
  EXPECT_EQ(QZMID_GetMultiManeuverInfo(nullptr, 3, 0, &count), kMidBadArgument);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(QZMID_StopGuidance(), 0);
  tagQMANEUVERINFO entries[3] = {};
  EXPECT_EQ(QZMID_GetMultiManeuverInfo(entries, 3, 0, &count), kMidEngineNoData) << "not guiding";
  EXPECT_EQ(count, 0);
}

// The points of the history favourites.
std::vector<std::pair<int32_t, int32_t>> History() {
  constexpr int kHistory = 7;
  tagQFAVORITELIST* list = nullptr;
  std::vector<std::pair<int32_t, int32_t>> points;
  if (QZMID_GetFavoriteList(kHistory, &list) != 0) return points;
  for (int i = 0; i < list->count; ++i) points.emplace_back(list->items[i].poi.x, list->items[i].poi.y);
  return points;
}

// The guided route's destination enters the history favourites, once: the
// route calculated again after leaving it adds nothing.
TEST_F(GuidedDrive, LeavingTheRouteIsADeviationAndTheRouteIsCalculatedAgain) {
  const int route = PlanCityRoute(true);
  ASSERT_GT(route, 0);
  const tagQPOI& destination = MidJourney_Store()->points[kMidJourneyDestination];
  const std::vector<std::pair<int32_t, int32_t>> history = {{destination.x, destination.y}};
  EXPECT_EQ(History(), history);
  // South along 116.29 E, against the route, which runs north, to the
  // east-west road at 39.94 N and along it.
  const std::vector<Fix> off =
      Along({{Deg(116.29), Deg(39.955)}, {Deg(116.29), Deg(39.94)}, {Deg(116.32), Deg(39.94)}}, 10);
  int deviated = 0;
  for (size_t i = 0; i < off.size() && deviated == 0; ++i) {
    Drive(off[i], static_cast<int>(i));
    deviated = QZMID_CheckDeviate();
  }
  ASSERT_EQ(deviated, 1);
  int again = 0;
  ASSERT_EQ(QZMID_RouteRecalculate(&again), 0);
  ASSERT_GT(again, 0);
  EXPECT_NE(again, route);
  EXPECT_EQ(MidJourney_IsRecalculated(), 1);
  EXPECT_EQ(QZMID_AddGuideRoute(again), 0);
  EXPECT_EQ(QZMID_GuideTheRoute(again), 0);
  EXPECT_EQ(History(), history);
}

// As a host drives guidance: a view holds the car, the receiver's RMC and GGA
// pair arrives once a second from before guidance starts, and the maneuver is
// polled four times a second from the frame loop. A first prompt due where
// the car stands is spoken at the start, for the car the view holds; no
// prompt is spoken twice, whether the first maneuver is far or near and the
// car slow or fast.
TEST_F(GuidedDrive, EachPromptIsSpokenOnceAtTheHostsCadence) {
  struct Case {
    double startX, startY;
    double metresPerSecond;
    size_t spokenAtStart;
  };
  const Case cases[] = {{116.29, 39.955, kStepMetres, 1},  // 5 km to the right turn: its 5 km band
                        {116.31, 39.97, 14, 0},            // 1.7 km: no band yet
                        {116.325, 39.97, 14, 0},           // 430 m: the 300 m band a few fixes on
                        {116.3285, 39.97, kStepMetres, 1}};  // 130 m: the 100 m band
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startX << ", " << c.startY << " at " << c.metresPerSecond << " m/s");
    OpenedView view;
    g_spoken.clear();
    PlaceCar(c.startX, c.startY);
    ASSERT_EQ(QZMID_ClearJourneyPoint(), 0);
    const tagQPOI start = Poi(c.startX, c.startY), end = Poi(116.33, 39.962);
    ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
    ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
    int route = 0, count = 0;
    ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
    ASSERT_EQ(QZMID_AddGuideRoute(route), 0);
    const std::vector<Fix> fixes = Along(RouteLine(*MidGuide_RouteOfHandle(route)), c.metresPerSecond);
    ASSERT_GT(fixes.size(), 8u);
    const auto second = [&](int at, int fix) {
      Drive(fixes[size_t(fix)], at, true, c.metresPerSecond);
      for (int poll = 0; poll < 3; ++poll) QZMID_GetManeuverInfo(nullptr);
    };
    for (int at = 0; at < 3; ++at) second(at, 0);  // standing at the start before guidance
    ASSERT_TRUE(g_spoken.empty());
    MidCarPosition car{};
    MidView_GetCarPosition(nullptr, &car);
    ASSERT_NEAR(car.x, Deg(c.startX), 1000) << "the view holds the car";
    ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
    ASSERT_EQ(QZMID_StartGuidance(), 0);
    for (int poll = 0; poll < 4; ++poll) QZMID_GetManeuverInfo(nullptr);
    EXPECT_EQ(g_spoken.size(), c.spokenAtStart) << "spoken at the start";
    for (int at = 3; at < 9; ++at) second(at, at - 3);
    for (const Spoken& spoken : g_spoken) {
      EXPECT_EQ(std::count_if(g_spoken.begin(), g_spoken.end(), [&](const Spoken& s) { return s.text == spoken.text; }), 1)
          << spoken.text;
    }
    ASSERT_EQ(QZMID_StopGuidance(), 0);
  }
}

// A receiver prints a due-north course as "000.0". Guided up the street at
// 116.33 E after turning left from the road along 39.94 N driving east, right
// driving west (the route turns at 116.37 E to get there), or north along it
// from the start: within three fixes of the turn (or of the start) the car
// heads north and stays so, guidance never finds a deviation, and the
// arrival is spoken.
struct NorthDrive {
  const char* name;
  double startX, startY;
};

void PrintTo(const NorthDrive& drive, std::ostream* out) { *out << drive.name; }

class DueNorthDrive : public GuidedDrive, public ::testing::WithParamInterface<NorthDrive> {};

TEST_P(DueNorthDrive, ACourseOfZeroIsNorth) {
  const NorthDrive& drive = GetParam();
  const tagQPOI start = Poi(drive.startX, drive.startY), end = Poi(116.33, 39.955);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyStart, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &end), 0);
  const tagMEKROUTE* guided = GuideTheJourney();
  ASSERT_NE(guided, nullptr);
  const std::vector<Fix> fixes = Along(RouteLine(*guided), kStepMetres);
  size_t north = 0;  // the first fix of the street north
  while (north < fixes.size() && fixes[north].course != 0) ++north;
  ASSERT_LT(north, fixes.size());
  ASSERT_LT(north, fixes.size() - 100) << "the street north is driven";

  constexpr int32_t kNorth = 9000, kTolerance = 1000;  // 1/100 degree, counter-clockwise from east
  constexpr size_t kFixesToTurn = 3;
  int deviations = 0, offNorth = 0;
  for (size_t i = 0; i < fixes.size(); ++i) {
    Drive(fixes[i], static_cast<int>(i));
    deviations += QZMID_CheckDeviate();
    tagMEKLOCINFO car{};
    MEK_LOC_GetLocInfo(&car);
    int32_t off = std::abs(car.heading - kNorth) % 36000;
    off = std::min(off, 36000 - off);
    if (i + 1 >= north + kFixesToTurn && off > kTolerance) {
      ADD_FAILURE() << "fix " << i - north << " up the street: heading " << car.heading / 100.0;
      if (++offNorth > 5) break;
    }
  }
  EXPECT_EQ(deviations, 0);
  ASSERT_FALSE(g_spoken.empty());
  EXPECT_EQ(g_spoken.back().kind, kQSpeechManeuver99) << "the arrival is spoken";
}

INSTANTIATE_TEST_SUITE_P(Turns, DueNorthDrive,
                         ::testing::Values(NorthDrive{"LeftAfterDrivingEast", 116.31, 39.94},
                                           NorthDrive{"RightAfterDrivingWest", 116.35, 39.94},
                                           NorthDrive{"NorthFromTheStart", 116.33, 39.925}),
                         [](const ::testing::TestParamInfo<NorthDrive>& info) { return std::string(info.param.name); });

// Guided over the city with the highway's facilities: west along the
// highway (39.838 N), past the service area at the mesh border (116.375 E),
// towards the exit at 116.29 E. Fixes come as the host hands them over, at
// highway speed.
using HighwayDrive = WithHighwayFacilities<GuidedDrive>;

constexpr double kBorderX = 116.375;
constexpr double kHighwaySpeed = 25;  // metres a second

// Before the border the highway record holds the service area ahead, its
// metres falling with the car's and matching the car's way to it, and the
// toll station further on; once the car has passed it the area is no longer
// reported (3: none ahead). The area's three prompts are spoken in order,
// once each, as maneuver prompts.
TEST_F(HighwayDrive, TheServiceAreaAheadAndItsPromptsAsTheCarPassesIt) {
  // The host plans from the car as it drives west on the highway: the start
  // is bound to the car, heading west.
  OpenedView view;
  constexpr double kFromX = 116.435;
  PlaceCar(kFromX, kHighwayY);
  const std::vector<Fix> fixes = Along({{Deg(kFromX), Deg(kHighwayY)}, {Deg(116.32), Deg(kHighwayY)}}, kHighwaySpeed);
  constexpr size_t kBeforePlanning = 20;
  for (size_t i = 0; i < kBeforePlanning; ++i) Drive(fixes[i], static_cast<int>(i), true, kHighwaySpeed);
  ASSERT_EQ(QZMID_BindRoad(), 0) << "the start bound to the car";
  const tagQPOI end = Poi(116.33, 39.962);
  ASSERT_EQ(QZMID_AddJourneyPoint(kMidJourneyDestination, &end), 0);
  ASSERT_NE(GuideTheJourney(), nullptr);

  struct Seen {
    int before = 0, after = 0, rising = 0, offTheCar = 0, otherAnswers = 0;
    int32_t first = -1, last = -1, toll = -1;
    std::string name;
  } seen;
  for (size_t i = kBeforePlanning; i < fixes.size(); ++i) {
    Drive(fixes[i], static_cast<int>(i), true, kHighwaySpeed);
    tagMEKLOCINFO car{};
    MEK_LOC_GetLocInfo(&car);
    const double carX = car.x / 1e6;
    if (carX < 116.33) break;  // well past the border
    tagQHIGHWAYMANEUVERINFO* info = nullptr;
    const int answer = QZMID_GetHighwayManeuverInfo(&info);
    const bool ahead = carX > kBorderX + 0.0005, behind = carX < kBorderX - 0.0005;
    if (ahead && answer == 0 && info != nullptr && info->serviceAreaCount == 1) {
      const tagQSERVICEAREA& area = info->serviceAreas[0];
      seen.rising += seen.before++ > 0 && area.field16 > seen.last;
      seen.offTheCar += std::abs(area.field16 - MetresAlongHighway(carX, kBorderX)) > 60;
      if (seen.first < 0) seen.first = area.field16;
      seen.last = area.field16;
      seen.toll = info->tollField16;
      seen.name = area.name;
    } else if (behind && answer == kMidNoResult) {
      ++seen.after;
    } else if ((ahead || behind) && ++seen.otherAnswers == 1) {
      ADD_FAILURE() << "first at " << carX << " E: answer " << answer << ", "
                    << (answer == 0 ? info->serviceAreaCount : -1) << " areas";
    }
  }
  EXPECT_GT(seen.before, 150) << "the record on the highway before the border";
  EXPECT_EQ(seen.rising, 0) << "the metres to the area only fall";
  EXPECT_EQ(seen.offTheCar, 0) << "the metres from the car to the border";
  EXPECT_LT(seen.last, 100) << "down to the border: from " << seen.first;
  EXPECT_FALSE(seen.name.empty());
  constexpr double kExitX = 116.29, kRampEndY = 39.85;
  EXPECT_NEAR(seen.toll, seen.last + MetresAlongHighway(kBorderX, kExitX) + MetresNorth(kHighwayY, kRampEndY), 60)
      << "the toll station at the exit ramp's end";
  EXPECT_GT(seen.after, 50) << "the passed area no longer reported";
  EXPECT_EQ(seen.otherAnswers, 0);

  const std::string area = mapwriter::Gbk("*有*高速公路*服务区");
  const std::vector<std::string> prompts = {mapwriter::Gbk("两公里后") + area, mapwriter::Gbk("壹公里后") + area,
                                            mapwriter::Gbk("伍佰米[=mi3]后") + area};
  std::vector<std::string> spoken;
  for (const Spoken& s : g_spoken) {
    if (s.text.find(area) == std::string::npos) continue;
    spoken.push_back(s.text);
    EXPECT_EQ(s.kind, kQSpeechManeuver);
  }
  EXPECT_EQ(spoken, prompts);
}

}  // namespace
