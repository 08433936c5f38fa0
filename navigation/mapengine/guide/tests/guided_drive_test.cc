// Guidance along routes planned over the synthetic city, driven by the route
// simulation: the distance bands of every maneuver fire in order and once,
// the voice texts are compared as GBK bytes, the car arrives; matching reads
// the location heading in 1/100 degree; deviation and re-route.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "guide/guidance.h"
#include "mapwriter/formats.h"
#include "modules/guide.h"
#include "route_fixture.h"
#include "sim/simulator.h"

namespace guided_drive_test {

using guidetest::CityRoutes;
using guidetest::RoutePtr;
using mapwriter::Gbk;

constexpr int kShortestKind = 3;

// One spoken sentence: its text and record.
struct Spoken {
  std::string text;
  int32_t kind, distance, code, point;
};

class GuidedDrive : public CityRoutes {
 protected:
  void SetUp() override {
    CityRoutes::SetUp();
    ASSERT_TRUE(guide::CreateState());
  }
  void TearDown() override {
    guide::State()->StopGuide();
    guide::DropState();
    CityRoutes::TearDown();
  }
  // North 3 km, right at the corner, east 3.4 km, left at the next corner,
  // north again to the destination: legs of 2 km and more.
  RoutePtr ThreeLegs() {
    const tagMEKBINDROAD start = On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05);
    const tagMEKBINDROAD end = On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7);
    return Plan(kShortestKind, {start, end});
  }
  // Drives the current route with the simulator until arrival; every voice
  // text handed out on the way. afterFix runs once each fix is taken.
  std::vector<Spoken> Drive(tagMEKROUTE* route, int speed, int maxSteps = 20000,
                            const std::function<void()>& afterFix = nullptr) {
    guide::Guidance& g = *guide::State();
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, speed);
    car.Start(route->points, route->pointCount);
    g.SetSimulating(true);
    std::vector<Spoken> spoken;
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    for (int step = 0; step < maxSteps; ++step) {
      tagMEKLOCINFO loc;
      if (car.Step(&loc) != 1) break;
      gps.second = static_cast<uint8_t>(step % 60);
      g.SetLocInfo(&loc, &gps);
      if (afterFix) afterFix();
      tagMEKGUIDEINFO info;
      tagMEKVOICEPROMPT prompt;
      char text[400] = {};
      EXPECT_EQ(g.GetNavigateInfo(&info, &prompt, text, sizeof text, 0), 1);
      if (text[0] != 0) spoken.push_back({text, prompt.kind, prompt.distance, prompt.code, info.maneuverPoint});
      if (info.maneuver == guide::kCodeArrived) break;
    }
    return spoken;
  }
};

TEST_F(GuidedDrive, EveryBandOfEveryManeuverSpeaksOnceInOrder) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  // The maneuvers the route holds, each with its code.
  std::vector<int32_t> maneuvers;
  for (int32_t i = 0; i + 1 < r->pointCount; ++i) {
    if (g.IsManeuverPoint(r->points[i])) maneuvers.push_back(i);
  }
  ASSERT_EQ(maneuvers.size(), 2u);
  EXPECT_EQ(r->points[maneuvers[0]].maneuver, 74);  // right
  EXPECT_EQ(r->points[maneuvers[1]].maneuver, 78);  // left

  const std::vector<Spoken> spoken = Drive(r.get(), 2);
  const std::map<int, std::string> turn = {{74, Gbk("右转[=zhuan3]")}, {78, Gbk("左转[=zhuan3]")}};
  const std::vector<std::pair<int, std::string>> bands = {
      {1500, Gbk("前方*1.5公里*")}, {1000, Gbk("前方*壹公里*")}, {500, Gbk("前方*伍佰米*")},
      {300, Gbk("前方*三佰米*")},   {200, Gbk("前方*两佰米*")},  {100, Gbk("前方*壹佰米*")}};
  for (int32_t m : maneuvers) {
    SCOPED_TRACE("maneuver point " + std::to_string(m));
    const int code = r->points[m].maneuver;
    std::vector<Spoken> banded;
    for (const Spoken& s : spoken) {
      if (s.point == m && s.kind == 3 && s.code == code && s.distance <= 1500) banded.push_back(s);
    }
    ASSERT_EQ(banded.size(), bands.size());
    for (size_t b = 0; b < bands.size(); ++b) {
      EXPECT_EQ(banded[b].distance, bands[b].first);
      // Unnamed roads: no towards phrase; the next maneuver is far: no following phrase.
      EXPECT_EQ(banded[b].text, bands[b].second + turn.at(code));
    }
  }
  ASSERT_FALSE(spoken.empty());
  EXPECT_EQ(spoken.back().text, Gbk("接近*目的地*,本次*导航*结束"));
  EXPECT_EQ(spoken.back().code, guide::kCodeArrived);
  EXPECT_EQ(g.Info().maneuver, guide::kCodeArrived);
}

TEST_F(GuidedDrive, EnglishTextsAndTheDistancePromptForms) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  g.SetParam(guide::kParamLanguage, guide::kLanguageEnglish);
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  const std::vector<Spoken> spoken = Drive(r.get(), 2);
  std::vector<std::string> texts;
  for (const Spoken& s : spoken) texts.push_back(s.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "in one and a half kilometers turn right."), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "in one hundred meters turn left."), texts.end());
  // The start sentence speaks the whole distance to the first maneuver.
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().rfind(" ", 0), 0u);
  EXPECT_NE(texts.front().find(" kilometers turn right."), std::string::npos);
}

// The upcoming maneuvers at the start: the right turn, the left turn 3.4 km
// on, the destination; each with the next road's name (unnamed roads: the
// default text); a pair request answers 1 for maneuvers this far apart.
TEST_F(GuidedDrive, UpcomingManeuversFromTheStart) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  tagMEKMANEUVER out[5];
  ASSERT_EQ(g.GetManeuvers(out, 5, 0), 3);
  EXPECT_EQ(out[0].code, 74);
  EXPECT_EQ(out[1].code, 78);
  EXPECT_EQ(out[2].code, guide::kCodeDestination);
  EXPECT_EQ(out[0].distance, g.Info().maneuverDistance);
  EXPECT_NEAR(out[1].distance, 3400, 60);
  EXPECT_EQ(std::string(out[0].text), Gbk("未知道路"));
  EXPECT_EQ(std::string(out[2].text), Gbk("目的地"));
  EXPECT_EQ(out[0].y, r->points[g.Info().maneuverPoint].shape[2 * r->points[g.Info().maneuverPoint].lastShape + 1]);
  EXPECT_EQ(g.GetManeuvers(out, 5, 1), 1);
  EXPECT_EQ(g.GetManeuvers(out, 1, 0), 1);
  g.StopGuide();
  EXPECT_EQ(g.GetManeuvers(out, 5, 0), 0);
}

// Matching takes the location heading in 1/100 degree: 9000 is north, along
// the north-going street (penalty 1); 90 is nearly east, across it (5); 27000
// is south, against it, and never matches.
TEST_F(GuidedDrive, MatchingReadsTheHeadingInHundredthsOfADegree) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  const tagMEKGUIDEPOINT& p = r->points[0];
  tagMEKLOCINFO loc{};
  loc.x = p.shape[0];
  loc.y = p.shape[1] + 2000;  // about 220 m up the street
  guide::RouteMatch m;
  loc.heading = 9000;
  EXPECT_TRUE(g.MatchToRoute(loc, &m));
  EXPECT_EQ(m.point, 0);
  EXPECT_EQ(m.score, 1);
  loc.heading = 90;
  EXPECT_TRUE(g.MatchToRoute(loc, &m));
  EXPECT_EQ(m.score, 5);
  loc.heading = 27000;
  EXPECT_FALSE(g.MatchToRoute(loc, &m));
  EXPECT_EQ(guide::LocationHeadingDegrees(loc), 270);
}

// The width class other modules ask for follows the car from point to point
// while guiding and is 0 before and after.
TEST_F(GuidedDrive, CurrentWidthClassFollowsTheCar) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  for (int32_t i = 0; i < r->pointCount; ++i) r->points[i].widthClass = static_cast<uint8_t>(10 + i);
  guide::Guidance& g = *guide::State();
  EXPECT_EQ(GUIDE_GetCurWidthClass(), 0) << "not guiding";
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  EXPECT_EQ(GUIDE_GetCurWidthClass(), 10) << "the first point at the start";
  std::vector<int32_t> seen;
  bool followed = true;
  Drive(r.get(), 2, 20000, [&] {
    const int32_t point = g.Progress().currentPoint;
    followed = followed && point >= 0 && GUIDE_GetCurWidthClass() == 10 + point;
    if (seen.empty() || seen.back() != point) seen.push_back(point);
  });
  EXPECT_TRUE(followed);
  EXPECT_GE(seen.size(), 3u) << "the drive passes the maneuvers";
  g.StopGuide();
  EXPECT_EQ(GUIDE_GetCurWidthClass(), 0) << "after the stop";
}

}  // namespace guided_drive_test
