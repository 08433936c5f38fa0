// The traffic events for the host over the writer's city and its traffic
// data: the list with the filter's types and route mode and each event's
// distance, an event's roads into the engine's avoid list, and the floating
// car data of the current fix.
#include <cmath>
#include <string>
#include <vector>

#include "guidemid/midloc.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_user.h"
#include "nmea_sentence.h"
#include "traffic_city.h"

namespace {

using namespace traffic_city;

class TrafficEvents : public TrafficCity {
 protected:
  // An accident on the route's eastward road and a jam off the route.
  void TwoEvents() {
    ASSERT_EQ(Update({{0x30030001, kAccident, 116.30, 39.97}, {0x30030002, kJam, 116.2935, 39.959}}), 0);
  }
  static std::vector<tagQEVENTINFO> List() {
    tagQEVENTINFO* list = nullptr;
    int count = 0;
    if (QZMID_GetEventInfo(&list, &count) != 0) return {};
    return std::vector<tagQEVENTINFO>(list, list + count);
  }
};

TEST_F(TrafficEvents, TheFilterChoosesAndTheRouteGivesTheDistance) {
  tagQEVENTINFO* list = nullptr;
  int count = -1;
  EXPECT_EQ(QZMID_GetEventInfo(&list, &count), kMidNoResult) << "no events yet";
  EXPECT_EQ(count, 0);
  EXPECT_EQ(QZMID_GetEventInfo(nullptr, &count), kMidBadArgument);
  ASSERT_GT(PlanCityRoute(true), 0);
  TwoEvents();

  std::vector<tagQEVENTINFO> events = List();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, kAccident);
  EXPECT_EQ(events[0].secondWord, 0x30030001);
  EXPECT_NE(events[0].roadId, 0) << "bound to its road";
  // Along the route to the end of the event's road: past the 1.5 km north
  // and the 850 m east to the event.
  constexpr double kMetresPerMicroDegreeX = 0.0852077;
  const double toEvent =
      (39.97 - 39.956) * 1e6 * kMetresPerMicroDegreeY + (116.30 - 116.29) * 1e6 * kMetresPerMicroDegreeX;
  EXPECT_GE(events[0].distance, toEvent - 30) << "along the route";
  EXPECT_LT(events[0].distance, toEvent + 3500);
  const double east = (116.2935 - 116.29) * 1e6 * kMetresPerMicroDegreeX;
  const double up = (39.959 - 39.956) * 1e6 * kMetresPerMicroDegreeY;
  EXPECT_NEAR(events[1].distance, std::hypot(east, up), 15) << "straight from the car";

  struct Case {
    std::vector<int> types;
    int mode;
    std::vector<int32_t> listed;
  };
  for (const Case& c : {Case{{kJam}, 0, {kJam}}, Case{{}, 1, {kAccident}}, Case{{kJam}, 1, {}},
                        Case{{kJam, kAccident}, 0, {kAccident, kJam}}}) {
    const int* types = c.types.empty() ? nullptr : c.types.data();
    ASSERT_EQ(QZMID_FilterTMCEvent(types, static_cast<int>(c.types.size()), c.mode), 0);
    std::vector<int32_t> listed;
    for (const tagQEVENTINFO& e : List()) listed.push_back(e.type);
    EXPECT_EQ(listed, c.listed) << c.mode << " " << c.types.size();
  }
}

TEST_F(TrafficEvents, AnEventOnTheRouteBecomesAvoidAreas) {
  ASSERT_GT(PlanCityRoute(true), 0);
  TwoEvents();
  const std::vector<tagQEVENTINFO> events = List();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(QZMID_AddAvoidEventInfo(&events[1]), kMidEngineFailed) << "the jam is off the route";
  EXPECT_EQ(QZMID_AddAvoidEventInfo(nullptr), kMidBadArgument);
  ASSERT_EQ(QZMID_AddAvoidEventInfo(&events[0]), 0);
  tagMEKAVOIDINFO* avoided = nullptr;
  const int count = MEK_GetAllAvoidInfo(&avoided, 0);
  ASSERT_GE(count, 1) << "at least the accident's own road";
  EXPECT_EQ(avoided[0].meshNo, events[0].roadId);
  EXPECT_EQ(static_cast<int16_t>(avoided[0].roadNo), static_cast<int16_t>(events[0].roadValue));
  EXPECT_EQ(avoided[0].exclusion, 5);
}

TEST_F(TrafficEvents, FloatingCarDataOfAValidFix) {
  tagQFCDINFO fcd{};
  EXPECT_EQ(QZMID_GetFCDInfo(&fcd), 9) << "switched off";
  const int32_t on = 1;
  ASSERT_EQ(MidParam_Set(0x1111, &on), kMidParamDone);
  MidLoc_ResetState();
  MidLoc_InitGps();
  EXPECT_EQ(QZMID_GetFCDInfo(&fcd), 0) << "the GPS reader's answer";
  EXPECT_EQ(fcd.fixValid, 0);
  EXPECT_EQ(fcd.word255, 255);
  EXPECT_EQ(fcd.time[0], '\0') << "nothing else without a fix";

  MidLoc_ParseNmea(kMidGpsModeGps,
                   Sentence("GPRMC,040506,A,3957.3600,N,11617.4000,E,21.6,000.0,150625,,,A").c_str());
  // Headings in 1/100 degree counter-clockwise from east; compass degrees.
  struct Case {
    int32_t heading, direction;
  };
  for (const Case& c : {Case{90, 0}, Case{0, 90}, Case{180, 270}, Case{270, 180}, Case{45, 45}}) {
    PlaceCar(Deg(116.29), Deg(39.956), c.heading);
    ASSERT_EQ(QZMID_GetFCDInfo(&fcd), 0);
    EXPECT_EQ(fcd.direction, c.direction) << c.heading;
  }
  EXPECT_EQ(fcd.fixValid, 1);
  EXPECT_STREQ(fcd.time, "2025615T1256") << "local time, no leading zeros";
  EXPECT_NEAR(fcd.longitude, 116.29, 1e-4);
  EXPECT_NEAR(fcd.latitude, 39.956, 1e-4);
  EXPECT_EQ(fcd.speed, 40) << "21.6 knots";
  EXPECT_EQ(QZMID_GetFCDInfo(nullptr), kMidBadArgument);
}

// Closing leaves no traffic city selected and says so: the same city is
// selected again rather than answered as the one already selected.
TEST_F(TrafficEvents, ClosingDeselectsTheCity) {
  constexpr int32_t kHaidian = 110108, kBeijing = 110000;
  int city = kHaidian;
  EXPECT_EQ(QZMID_TMC_SelectCity(&city), kMidTmcSameCity);
  EXPECT_EQ(QZMID_TMC_Close(), 0);
  EXPECT_EQ(QZMID_TMC_Close(), 0) << "a second close changes nothing";
  city = kHaidian;
  EXPECT_EQ(QZMID_TMC_SelectCity(&city), 0);
  EXPECT_EQ(city, kBeijing);
  EXPECT_EQ(QZMID_TMC_SelectCity(&city), kMidTmcSameCity);
}

// A city the engine has no traffic for is refused, written back cut down,
// and leaves no city selected: asked again it is refused again, and the city
// selected before it is selected anew rather than answered as the same.
TEST_F(TrafficEvents, ACityWithoutTrafficIsRefusedAndDeselects) {
  constexpr int32_t kHaidian = 110108, kBeijing = 110000, kFutian = 440304, kShenzhen = 440300;
  struct Case {
    int32_t asked;
    int result;
    int32_t written;
  };
  const Case cases[] = {{kHaidian, kMidTmcSameCity, kBeijing},
                        {kFutian, kMidNoResult, kShenzhen},
                        {kShenzhen, kMidNoResult, kShenzhen},
                        {kHaidian, 0, kBeijing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    int city = c.asked;
    EXPECT_EQ(QZMID_TMC_SelectCity(&city), c.result);
    EXPECT_EQ(city, c.written);
  }
  // With traffic hidden nothing is selected and the code is left as asked.
  const int32_t hidden = 0;
  ASSERT_EQ(MidParam_Set(kMidParamTrafficShown, &hidden), kMidParamDone);
  int city = -1;
  EXPECT_EQ(QZMID_TMC_SelectCity(&city), kMidTmcNotShown);
  EXPECT_EQ(city, -1);
}

// City 0 and city -1 are the city of the main map's centre, written back,
// also when no city is selected; a centre in no administrative area selects
// nothing and leaves the code asked; no other negative code names a city.
TEST_F(TrafficEvents, CityZeroIsTheMapCentresCity) {
  constexpr int32_t kBeijing = 110000;
  struct Case {
    double x, y;
    int32_t asked;
    int result;
    int32_t written;
  };
  const Case cases[] = {{116.31, 39.96, -1, 0, kBeijing},
                        {116.31, 39.96, 0, kMidTmcSameCity, kBeijing},
                        {116.31, 39.96, -1, kMidTmcSameCity, kBeijing},
                        {116.31, 39.96, -2, kMidBadArgument, -2},
                        {100.0, 30.0, 0, kMidNoResult, 0},
                        {100.0, 30.0, -1, kMidNoResult, -1}};
  ASSERT_EQ(QZMID_TMC_Close(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " asked " << c.asked);
    MEK_MoveMap(MEK_GetMainMapObject(), 1, Deg(c.x), Deg(c.y));
    int city = c.asked;
    EXPECT_EQ(QZMID_TMC_SelectCity(&city), c.result);
    EXPECT_EQ(city, c.written);
  }
  // With traffic hidden nothing is selected and the code is left as asked.
  const int32_t hidden = 0;
  ASSERT_EQ(MidParam_Set(kMidParamTrafficShown, &hidden), kMidParamDone);
  int city = -1;
  EXPECT_EQ(QZMID_TMC_SelectCity(&city), kMidTmcNotShown);
  EXPECT_EQ(city, -1);
}

}  // namespace
