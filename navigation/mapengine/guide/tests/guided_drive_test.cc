// Guidance along routes planned over the synthetic city, driven by the route
// simulation: the distance bands of every maneuver fire in order and once,
// the voice texts are compared as GBK bytes, the car arrives; matching reads
// the location heading in 1/100 degree; deviation and re-route; a drive
// through the roundabout, whose exit stays the maneuver on the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comm/geometry.h"
#include "comm/last_error.h"
#include "guide/guidance.h"
#include "mapengine/mapengine_guide.h"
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
  // text handed out on the way, and when asked, the point the car is on, the
  // guidance info and the width class other modules read at every fix.
  struct Fix {
    int32_t point;
    tagMEKGUIDEINFO info;
    int32_t widthClass, guideRoad;
  };
  std::vector<Spoken> Drive(tagMEKROUTE* route, int speed, std::vector<Fix>* fixes = nullptr, int maxSteps = 20000,
                            const std::function<void(const tagMEKGUIDEINFO&)>& onFix = {}) {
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
      tagMEKGUIDEINFO info;
      tagMEKVOICEPROMPT prompt;
      char text[400] = {};
      EXPECT_EQ(g.GetNavigateInfo(&info, &prompt, text, sizeof text, 0), 1);
      if (text[0] != 0) spoken.push_back({text, prompt.kind, prompt.distance, prompt.code, info.maneuverPoint});
      if (fixes != nullptr) {
        fixes->push_back({g.Progress().currentPoint, info, GUIDE_GetCurWidthClass(), GUIDE_GetCurGuideRoadId()});
      }
      if (info.maneuver == guide::kCodeArrived) break;
      if (onFix) onFix(info);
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

// The sound asked for at any fix (MEK_GetNaviSound): the distance prompt of
// the coming maneuver, refused within 5 m of it (0x400001C); the arrival
// names the destination of the journey record.
TEST_F(GuidedDrive, TheSoundOnRequestAndTheArrivalByName) {
  tagMEKBINDROAD start = On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05);
  tagMEKBINDROAD end = On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7);
  const std::string destination = Gbk("西单商场");
  std::snprintf(end.name, sizeof end.name, "%s", destination.c_str());
  RoutePtr r = Plan(kShortestKind, {start, end});
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  const std::map<int, std::string> turn = {{74, Gbk("右转[=zhuan3]")}, {78, Gbk("左转[=zhuan3]")}};
  int spoken = 0, refused = 0;
  const std::vector<Spoken> said = Drive(r.get(), 2, nullptr, 20000, [&](const tagMEKGUIDEINFO& info) {
    char sound[400] = {};
    tagMEKVOICEPROMPT asked{};
    COMM_SetLastError(0);
    if (MEK_GetNaviSound(&asked, sound) == 0) {
      EXPECT_LE(info.maneuverDistance, 5);
      EXPECT_EQ(COMM_GetLastError(), 0x0400001Cu);
      ++refused;
      return;
    }
    ++spoken;
    EXPECT_GT(info.maneuverDistance, 5);
    EXPECT_EQ(asked.kind, 3);
    EXPECT_EQ(asked.distance, info.maneuverDistance);
    const int code = r->points[info.maneuverPoint].maneuver;
    EXPECT_EQ(asked.code, code);
    const std::string text = sound;
    if (turn.count(code) != 0) {
      const std::string& phrase = turn.at(code);
      EXPECT_EQ(text.size() >= phrase.size() ? text.substr(text.size() - phrase.size()) : text, phrase);
    }
  });
  ASSERT_FALSE(said.empty());
  const std::string last = said.back().text;
  EXPECT_GT(spoken, 100);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(last, "[n1]" + Gbk("接近*目的地*") + destination + "," + Gbk("本次*导航*结束") + "[n0]");
  g.StopGuide();
  COMM_SetLastError(0);
  EXPECT_EQ(MEK_GetNaviSound(nullptr, nullptr), 0);  // not guiding
}

// A destination 20 m off the last street (driven north) is on the right
// when east of it, on the left when west: the arrival says so before the
// route is finished (language 2 in the second Chinese form); a destination
// named as an airport terminal is spoken without name marks.
TEST_F(GuidedDrive, TheArrivalSaysOnWhichSideTheDestinationLies) {
  const std::string finished = "," + Gbk("本次*导航*结束");
  struct Case {
    const char* name;
    int language;
    int32_t dx;  // 1e-6 degrees
    std::string destination, sentence;
  };
  const int32_t twentyMetres = static_cast<int32_t>(20 / 0.0852077);
  const std::string mall = Gbk("西单商场"), terminal = Gbk("首都机场航站楼"), near = Gbk("接近*目的地*");
  const Case cases[] = {
      {"east", 0, twentyMetres, mall, "[n1]" + near + mall + "," + Gbk("目的地位于道路右侧") + finished + "[n0]"},
      {"west", 0, -twentyMetres, mall, "[n1]" + near + mall + "," + Gbk("目的地位于道路左侧") + finished + "[n0]"},
      {"east, language 2", 2, twentyMetres, mall, "[n1]" + near + mall + "," + Gbk("目的地位于道路右側") + finished + "[n0]"},
      {"a terminal, on the road", 0, 0, terminal, near + terminal + finished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tagMEKBINDROAD end = On(Road(116.33, 39.88, 116.33, 39.91), 0, 0.7, c.dx);
    std::snprintf(end.name, sizeof end.name, "%s", c.destination.c_str());
    RoutePtr r = Plan(kShortestKind, {On(Road(116.29, 39.85, 116.29, 39.88), 0, 0.05), end});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(guide::State()->SetParam(guide::kParamLanguage, c.language), 1);
    ASSERT_EQ(guide::State()->StartGuide(r.get()), 1);
    const std::vector<Spoken> said = Drive(r.get(), 2, nullptr, 20000, [](const tagMEKGUIDEINFO&) {});
    guide::State()->StopGuide();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().text, c.sentence);
  }
}

// The language switched to English halfway up the first street: with no
// new fix, the current road (unnamed) is called by its English default and
// the sound asked for is English; switched back, Chinese again.
TEST_F(GuidedDrive, ALanguageSwitchWhileGuidingTakesEffectAtOnce) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  Drive(r.get(), 2, nullptr, 40);
  auto now = [](std::string* sound) {
    tagMEKGUIDEINFO info{};
    EXPECT_EQ(MEK_GetNavigateInfo(&info, nullptr, nullptr, 0, 0), 1);
    char text[400] = {};
    EXPECT_EQ(MEK_GetNaviSound(nullptr, text), 1);
    *sound = text;
    return std::string(info.currentRoadName != nullptr ? info.currentRoadName : "(none)");
  };
  auto english = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  std::string sound;
  EXPECT_EQ(now(&sound), Gbk("未知道路"));
  EXPECT_FALSE(english(sound)) << sound;
  ASSERT_EQ(g.SetParam(guide::kParamLanguage, guide::kLanguageEnglish), 1);
  EXPECT_EQ(now(&sound), "No Defined Road");
  EXPECT_TRUE(english(sound)) << sound;
  ASSERT_EQ(g.SetParam(guide::kParamLanguage, 0), 1);
  EXPECT_EQ(now(&sound), Gbk("未知道路"));
  EXPECT_FALSE(english(sound)) << sound;
  g.StopGuide();
}

// A language switch runs guidance again from the stored car position. A
// position off the globe (north of the pole, as an unset fix may read) is
// the farthest one from every segment: the switch, and the fix itself,
// leave the car unmatched, and guidance goes on when real fixes come.
TEST_F(GuidedDrive, ALanguageSwitchWithTheCarOffTheGlobeKeepsGuiding) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  tagMEKLOCINFO nowhere{};
  nowhere.x = guidetest::Deg(116.3);
  nowhere.y = guidetest::Deg(90.0001);
  nowhere.heading = 90;
  EXPECT_EQ(MEK_GUIDE_SetLocInfo(&nowhere, nullptr), 0);
  ASSERT_EQ(g.SetParam(guide::kParamLanguage, guide::kLanguageEnglish), 1);
  ASSERT_EQ(g.SetParam(guide::kParamLanguage, 0), 1);
  EXPECT_FALSE(Drive(r.get(), 2).empty());
  g.StopGuide();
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

// Matching takes the location heading in whole degrees, whole turns dropped:
// 90 (or 450, or -270) is north, along the north-going street (penalty 1); 1
// is nearly east, across it (5), and so is 9000, 25 whole turns; 270 is
// south, against it, and never matches.
TEST_F(GuidedDrive, MatchingReadsTheHeadingInWholeDegrees) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  const tagMEKGUIDEPOINT& p = r->points[0];
  tagMEKLOCINFO loc{};
  loc.x = p.shape[0];
  loc.y = p.shape[1] + 2000;  // about 220 m up the street
  guide::RouteMatch m;
  struct Case {
    int32_t heading;
    bool matches;
    int32_t score;
  };
  for (const Case c : {Case{90, true, 1}, Case{450, true, 1}, Case{-270, true, 1}, Case{1, true, 5},
                       Case{9000, true, 5}, Case{270, false, 0}}) {
    loc.heading = c.heading;
    EXPECT_EQ(g.MatchToRoute(loc, &m), c.matches) << c.heading;
    if (c.matches) {
      EXPECT_EQ(m.point, 0) << c.heading;
      EXPECT_EQ(m.score, c.score) << c.heading;
    }
  }
}

// A fix just outside a corner has no perpendicular foot on either road: it
// matches the corner as the vertex that starts the road turned into, scored
// by its distance plus the heading penalty. The first corner lies within the
// near search; the second only within the wide search.
TEST_F(GuidedDrive, AFixOutsideACornerMatchesItsVertex) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  std::vector<int32_t> corners;
  for (int32_t i = 0; i + 1 < r->pointCount; ++i) {
    if (g.IsManeuverPoint(r->points[i])) corners.push_back(i);
  }
  ASSERT_EQ(corners.size(), 2u);
  // The car on point 0: the near search takes points 0 and 1, and point 2
  // only when neither had a foot (point 0 always has one here, far off).
  ASSERT_EQ(g.Progress().currentPoint, 0);
  ASSERT_EQ(corners[0] + 1, 1);
  ASSERT_EQ(corners[1] + 1, 2);
  struct Case {
    const char* name;
    int32_t corner;
    int32_t dx, dy;   // from the corner, outside the turn
    int32_t heading;  // along the road turned into
  } const cases[] = {
      // 5 m west, just short of it: a foot on the road driven, across the
      // heading (5 m + 5), which the wide search would take; the vertex is
      // nearer (5 m + 1).
      {"right turn, north then east: west of it", corners[0], -60, -5, 0},
      {"left turn, east then north: south-east of it", corners[1], 30, -30, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tagMEKGUIDEPOINT& turnedInto = r->points[c.corner + 1];
    const int32_t cx = turnedInto.shape[0], cy = turnedInto.shape[1];
    tagMEKLOCINFO loc{};
    loc.x = cx + c.dx;
    loc.y = cy + c.dy;
    loc.heading = c.heading;
    guide::RouteMatch m;
    EXPECT_TRUE(g.MatchToRoute(loc, &m));
    EXPECT_EQ(m.point, c.corner + 1);
    EXPECT_EQ(m.segment, 0);
    EXPECT_EQ(m.x, cx);
    EXPECT_EQ(m.y, cy);
    EXPECT_EQ(m.score, COMM_CalcDistance(loc.x, loc.y, cx, cy) + 1) << "along the road: penalty 1";
  }
}

// The width class other modules ask for follows the car from point to point
// while guiding and is 0 before and after.
TEST_F(GuidedDrive, CurrentWidthClassAndGuideRoadFollowTheCar) {
  RoutePtr r = ThreeLegs();
  ASSERT_NE(r, nullptr);
  for (int32_t i = 0; i < r->pointCount; ++i) r->points[i].widthClass = static_cast<uint8_t>(10 + i);
  guide::Guidance& g = *guide::State();
  EXPECT_EQ(GUIDE_GetCurWidthClass(), 0) << "not guiding";
  EXPECT_EQ(GUIDE_GetCurGuideRoadId(), 0) << "not guiding";
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  EXPECT_EQ(GUIDE_GetCurWidthClass(), 10) << "the first point at the start";
  std::vector<Fix> fixes;
  Drive(r.get(), 2, &fixes);
  std::vector<int32_t> seen, roads;
  for (const Fix& f : fixes) {
    ASSERT_GE(f.point, 0);
    ASSERT_EQ(f.widthClass, 10 + f.point);
    if (seen.empty() || seen.back() != f.point) seen.push_back(f.point);
    if (roads.empty() || roads.back() != f.guideRoad) roads.push_back(f.guideRoad);
  }
  EXPECT_GE(seen.size(), 3u) << "the drive passes the maneuvers";
  // The guide road numbers (the writer numbers them by country-wide id) of
  // the three streets driven, in order.
  const std::vector<int32_t> streets = {Road(116.29, 39.85, 116.29, 39.88).countryId,
                                        Road(116.29, 39.88, 116.33, 39.88).countryId,
                                        Road(116.33, 39.88, 116.33, 39.91).countryId};
  EXPECT_EQ(roads, streets);
  g.StopGuide();
  EXPECT_EQ(GUIDE_GetCurWidthClass(), 0) << "after the stop";
  EXPECT_EQ(GUIDE_GetCurGuideRoadId(), 0) << "after the stop";
}

}  // namespace guided_drive_test

namespace roundabout_drive_test {

using guided_drive_test::GuidedDrive;
using guided_drive_test::Spoken;
using guidetest::RoutePtr;
using mapwriter::Gbk;

constexpr int kNorth = 1, kEast = 0;

// The roundabout with four spokes: from the north the east spoke is the
// third exit; from the east the north spoke is a right turn.
class RoundaboutDrive : public GuidedDrive {
 protected:
  RoundaboutDrive() { spokes_ = Spokes::kFour; }
  // The maneuver prompts spoken for the entering road (point 0), banded by
  // distance, and the near prompt.
  static std::vector<Spoken> EnteringPrompts(const std::vector<Spoken>& spoken, int code) {
    std::vector<Spoken> out;
    for (const Spoken& s : spoken) {
      if (s.point == 0 && s.code == code && (s.kind == 3 || s.kind == 4)) out.push_back(s);
    }
    return out;
  }
};

// Entering from the north, 1,090 m before the ring: every band from 1 km
// speaks the third-exit text with the towards phrase naming the ring (the
// roads after it up to the last are the ring's, unnamed), then the near
// prompt; the ring itself stays quiet; the destination's bands and the
// arrival follow on the exit road.
TEST_F(RoundaboutDrive, TheThirdExitIsSpokenInEveryBand) {
  RoutePtr r = Plan(3, {Towards(Spoke(kNorth), 0.98), Away(Spoke(kEast), 0.5)});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->points[0].maneuver, 53);
  guide::Guidance& g = *guide::State();
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  std::vector<Fix> fixes;
  const std::vector<Spoken> spoken = Drive(r.get(), 2, &fixes);
  const std::string exit = Gbk("进入*环岛*请从*第三*出口*驶出"), towards = Gbk("[n1]#至*环岛[n0]");
  const std::vector<std::pair<int, std::string>> expected = {
      {1000, Gbk("前方*壹公里*") + exit + towards}, {500, Gbk("前方*伍佰米*") + exit + towards},
      {300, Gbk("前方*三佰米*") + exit + towards},  {200, Gbk("前方*两佰米*") + exit + towards},
      {100, Gbk("前方*壹佰米*") + exit + towards},  {50, Gbk("前方*") + exit}};
  const std::vector<Spoken> prompts = EnteringPrompts(spoken, 53);
  ASSERT_EQ(prompts.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(prompts[k].distance, expected[k].first);
    EXPECT_EQ(prompts[k].text, expected[k].second) << "prompt " << k;
  }
  // Nothing is said on the ring, where the exit stays the maneuver (at 0 m);
  // the destination is announced once the car has left the ring.
  int ringFixes = 0;
  for (const Fix& f : fixes) {
    if (f.point < 1 || f.point > 3) continue;
    ++ringFixes;
    EXPECT_EQ(f.info.maneuverPoint, 0);
    EXPECT_EQ(f.info.maneuver, 53);
    EXPECT_EQ(f.info.maneuverDistance, 0);
  }
  EXPECT_GT(ringFixes, 20);
  const std::vector<std::pair<int, std::string>> after = {
      {500, Gbk("前方*伍佰米*接近目的地")}, {300, Gbk("前方*三佰米*接近目的地")}, {200, Gbk("前方*两佰米*接近目的地")},
      {100, Gbk("前方*壹佰米*接近目的地")}, {70, Gbk("接近*目的地*,本次*导航*结束")}};
  ASSERT_EQ(spoken.size(), prompts.size() + after.size());
  for (size_t k = 0; k < after.size(); ++k) {
    const Spoken& s = spoken[prompts.size() + k];
    EXPECT_EQ(s.point, 4);
    EXPECT_EQ(s.distance, after[k].first);
    EXPECT_EQ(s.text, after[k].second) << "prompt " << k << " after the ring";
  }
}

// The guide road list of every point through the ring: the ring's roads give
// no entries of their own; the entering road's entry names the road taken
// after the ring (the last road, as the destination entry does).
TEST_F(RoundaboutDrive, TheRoadListSkipsTheRing) {
  RoutePtr r = Plan(3, {Towards(Spoke(kNorth), 0.98), Away(Spoke(kEast), 0.5)});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->pointCount, 5);  // entering, three arcs, leaving
  tagMEKGUIDEROAD* list = nullptr;
  const int32_t n = MEK_GetGuideRoadList(r.get(), &list, 1);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(list[0].maneuver, 21);
  EXPECT_EQ(list[1].pointNumber, 1);
  EXPECT_EQ(list[1].maneuver, 53);
  EXPECT_EQ(list[2].maneuver, 22);
  ASSERT_NE(list[1].nextRoadName, nullptr);
  ASSERT_NE(list[2].roadName, nullptr);
  EXPECT_STREQ(list[1].nextRoadName, list[2].roadName);
  MEK_FreeGuideRoadList(&list, n);
}

// In English the right turn at the roundabout, without a towards phrase.
TEST_F(RoundaboutDrive, EnglishRightTurnAtTheRoundabout) {
  RoutePtr r = Plan(3, {Towards(Spoke(kEast), 0.6), Away(Spoke(kNorth), 0.5)});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->points[0].maneuver, 47);
  guide::Guidance& g = *guide::State();
  g.SetParam(guide::kParamLanguage, guide::kLanguageEnglish);
  ASSERT_EQ(g.StartGuide(r.get()), 1);
  std::vector<std::string> texts;
  for (const Spoken& s : EnteringPrompts(Drive(r.get(), 2), 47)) texts.push_back(s.text);
  const std::vector<std::string> expected = {
      "in five hundred meters turn right at the roundabout.", "in three hundred meters turn right at the roundabout.",
      "in two hundred meters turn right at the roundabout.", "in one hundred meters turn right at the roundabout.",
      " turn right at the roundabout."};
  EXPECT_EQ(texts, expected);
}

}  // namespace roundabout_drive_test
