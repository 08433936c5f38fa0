// Waypoints while a real (not simulated) drive is guided, through the MEK_
// calls a caller makes: the waypoint is announced in the distance bands and
// by name when near, with a maneuver close after it, and counts as passed
// (on a straight route within 80 m); a car that turns up beyond a
// waypoint it never came near has missed it (MEK_GetLastMissedWaypoint
// answers it once); with guide mode 4 the wide search stops at the join of
// the first waypoint still to come, so such a fix does not match at all.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "comm/geometry.h"
#include "guided_city.h"
#include "mapwriter/formats.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/signpost_pictures.h"
#include "modules/icon.h"
#include "route/route_files.h"

namespace waypoint_progress_test {

using guidetest::GuidedCity;
using guidetest::RoutePtr;
using mapwriter::Gbk;

constexpr int kShortestKind = 3;
constexpr int32_t kNorth = 90;  // location heading, degrees from east

class WaypointProgress : public GuidedCity {
 protected:
  // North from 116.29 E 39.8515 N, a waypoint halfway up the first street
  // (1.35 km on), right at its corner, east 4 km, left and north to the
  // destination 2.1 km up the last street.
  RoutePtr WithWaypoint() {
    const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
    tagMEKBINDROAD waypoint = On(first, 0, 0.5);
    std::snprintf(waypoint.name, sizeof waypoint.name, "%s", waypointName_.c_str());
    return Plan(kShortestKind, {On(first, 0, 0.05), waypoint, On(LastStreet(), 0, 0.7)});
  }
  const mapwriter::CityRoad& LastStreet() const { return Road(116.33, 39.88, 116.33, 39.91); }
  // A fix on the last street, the share `along` of the way up, heading north.
  tagMEKLOCINFO OnLastStreet(double along) const {
    const tagMEKBINDROAD at = On(LastStreet(), 0, along);
    tagMEKLOCINFO loc{};
    loc.x = at.x;
    loc.y = at.y;
    loc.heading = kNorth;
    return loc;
  }
  static int Fix(const tagMEKLOCINFO& loc) {
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    return MEK_GUIDE_SetLocInfo(&loc, &gps);
  }

  // The near prompt of the waypoint: kind 5, 50 m, code 86, its name as the
  // second text.
  void ExpectWaypointNear(const tagMEKVOICEPROMPT& p) const {
    EXPECT_EQ(p.kind, 5);
    EXPECT_EQ(p.distance, 50);
    EXPECT_EQ(p.code, 86);
    ASSERT_NE(p.nextRoadName, nullptr);
    EXPECT_EQ(std::string(p.nextRoadName), waypointName_);
  }

  // Drives r and checks the waypoint spoken with the turn before it: the
  // prompts that end with "approaching the waypoint" (at least one; each
  // checked by `turnPrompt`), one near prompt naming the waypoint, and the
  // waypoint passed, not missed.
  void ExpectSpokenWithTheTurn(tagMEKROUTE* r,
                               const std::function<void(const tagMEKVOICEPROMPT&, const std::string&)>& turnPrompt) {
    const std::string following = "*" + Gbk("接近途经地[=di4]");
    const std::string near = "[n1]" + Gbk("前方*到达*途经地[=di4]*") + waypointName_ + "[n0]";
    int withFollowing = 0, nears = 0;
    Drive(r, false, [&](const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
      if (text.size() > following.size() &&
          text.compare(text.size() - following.size(), following.size(), following) == 0) {
        ++withFollowing;
        turnPrompt(prompt, text);
      }
      if (text == near) {
        ++nears;
        ExpectWaypointNear(prompt);
      }
      return true;
    });
    EXPECT_GE(withFollowing, 1);
    EXPECT_EQ(nears, 1);
    EXPECT_EQ(r->journey[1].x, 0) << "the waypoint is passed";
    EXPECT_EQ(MEK_GetLastMissedWaypoint(), 0);
  }

  const std::string waypointName_ = Gbk("王府井");
};

// Driven past it: the 500 m band names the waypoint (its code's text, and
// in Chinese the journey name as the towards phrase), the near prompt
// between 20 and 90 m says "approaching the waypoint" (in Chinese with its
// name; kind 5, 50 m, code 86, the name as second text); the waypoint is
// passed, not missed.
TEST_F(WaypointProgress, AWaypointDrivenPastIsAnnouncedAndPassed) {
  struct Case {
    const char* name;
    int language;
    std::string band500, near;
  };
  const std::string named = "[n1]" + waypointName_ + "[n0]";
  const Case cases[] = {
      {"Chinese", 0, Gbk("前方*伍佰米*") + Gbk("接近途经地[=di4]") + named,
       "[n1]" + Gbk("前方*到达*途经地[=di4]*") + waypointName_ + "[n0]"},
      {"English", guide::kLanguageEnglish, "in five hundred meters waypoint is nearby.", "approach waypoint "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutePtr r = WithWaypoint();
    ASSERT_NE(r, nullptr);
    guide::State()->SetParam(guide::kParamLanguage, c.language);
    std::vector<std::string> texts;
    std::vector<tagMEKVOICEPROMPT> prompts;
    int32_t lastCode = 0;
    Drive(r.get(), false, [&](const tagMEKGUIDEINFO& info, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
      lastCode = info.maneuver;
      if (!text.empty()) {
        texts.push_back(text);
        prompts.push_back(prompt);
      }
      return true;
    });
    int bands = 0, nears = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] == c.band500) {
        ++bands;
        EXPECT_EQ(prompts[i].kind, 3);
        EXPECT_EQ(prompts[i].distance, 500);
        EXPECT_EQ(prompts[i].code, 86);
      }
      if (texts[i] == c.near) {
        ++nears;
        ExpectWaypointNear(prompts[i]);
      }
    }
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(nears, 1);
    EXPECT_EQ(lastCode, 99) << "the car arrives";
    EXPECT_EQ(r->journey[1].x, 0) << "the waypoint is passed";
    EXPECT_EQ(MEK_GetLastMissedWaypoint(), 0);
  }
}

// The guide road list's waypoint entry tells on which side of the road the
// waypoint's own point lies, seen along the road (north on the first
// street): 1 right (east of it), 2 left (west), 0 on the road.
TEST_F(WaypointProgress, TheRoadListTellsTheWaypointsSide) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  struct Case {
    int32_t east;  // units
    int32_t side;
  };
  for (const Case c : {Case{235, 1}, Case{-235, 2}, Case{0, 0}}) {
    SCOPED_TRACE(c.east);
    tagMEKBINDROAD waypoint = On(first, 0, 0.5);
    waypoint.x += c.east;
    RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), waypoint, On(LastStreet(), 0, 0.7)});
    ASSERT_NE(r, nullptr);
    tagMEKGUIDEROAD* list = nullptr;
    const int32_t n = MEK_GetGuideRoadList(r.get(), &list, 0);
    ASSERT_GT(n, 0);
    int waypoints = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (list[i].maneuver != 86) continue;
      ++waypoints;
      EXPECT_EQ(list[i].side, c.side);
    }
    EXPECT_EQ(waypoints, 1);
    MEK_FreeGuideRoadList(&list, n);
  }
}

// In English no sentence names the waypoint: neither the start sentence, made
// at the start of guidance before any band, nor the sound asked for then or
// at any later fix. Each speaks the waypoint's text with no towards phrase.
TEST_F(WaypointProgress, EnglishSentencesCarryNoNameMarks) {
  RoutePtr r = WithWaypoint();
  ASSERT_NE(r, nullptr);
  guide::State()->SetParam(guide::kParamLanguage, guide::kLanguageEnglish);
  const std::string nearby = " waypoint is nearby.";
  auto endsNearby = [&](const std::string& s) {
    return s.size() >= nearby.size() && s.compare(s.size() - nearby.size(), nearby.size(), nearby) == 0;
  };
  auto askSound = [&] {
    char sound[400] = {};
    EXPECT_EQ(MEK_GetNaviSound(nullptr, sound), 1);
    EXPECT_TRUE(endsNearby(sound)) << sound;
  };
  ASSERT_EQ(MEK_StartGuide(r.get()), 1);
  tagMEKGUIDEINFO info{};
  tagMEKVOICEPROMPT prompt{};
  char start[400] = {};
  ASSERT_EQ(MEK_GetNavigateInfo(&info, &prompt, start, sizeof start, 0), 1);
  EXPECT_EQ(r->points[info.maneuverPoint].maneuver, 86);
  EXPECT_TRUE(endsNearby(start)) << start;
  askSound();
  int asked = 0;
  Drive(r.get(), false, [&](const tagMEKGUIDEINFO& at, const tagMEKVOICEPROMPT&, const std::string& text) {
    EXPECT_EQ(text.find("[n1]"), std::string::npos) << text;
    if (r->points[at.maneuverPoint].maneuver != 86 || at.maneuverDistance <= 5) return true;
    askSound();
    ++asked;
    return true;
  });
  EXPECT_GT(asked, 10);
}

// A waypoint 15 m past the first turn: the turn's prompts end with the
// waypoint's text (no towards phrase), the near prompt of the turn says
// "approaching the waypoint" with its name and the waypoint's code, and the
// waypoint counts as passed there.
TEST_F(WaypointProgress, AWaypointJustPastATurnIsSpokenWithTheTurn) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);  // 3.4 km
  tagMEKBINDROAD waypoint = On(east, 0, 15.0 / 3408);
  std::snprintf(waypoint.name, sizeof waypoint.name, "%s", waypointName_.c_str());
  RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), waypoint, On(LastStreet(), 0, 0.7)});
  ASSERT_NE(r, nullptr);
  ExpectSpokenWithTheTurn(r.get(), [](const tagMEKVOICEPROMPT& prompt, const std::string& text) {
    EXPECT_EQ(prompt.kind, 3) << text;
    EXPECT_NE(prompt.code, 86) << "the turn's own code";
  });
}

// A waypoint bound to the corner node itself (the turn east at 116.29 E
// 39.88 N) splits the road it leaves by at its first vertex: a guidance
// point of 0 m with the waypoint's code 86 right after the turn. It is
// spoken with the turn as a waypoint just past one is (the following
// phrase in the turn's bands, the near prompt by name) and passed there.
TEST_F(WaypointProgress, AWaypointOnTheTurnsNodeIsSpokenWithTheTurn) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  route::RouteFiles files;
  ASSERT_TRUE(files.Open(root_.path(), guidetest::kBias));
  std::vector<route::RouteMesh> meshes;
  size_t found = 0;
  ASSERT_GT(files.LoadBlock(0, first.mesh, false, &meshes, &found), 0u);
  tagMEKBINDROAD waypoint = On(first, 0, 1.0);
  waypoint.bindKind = 1;
  waypoint.nodePosition = static_cast<int32_t>(meshes[found].LinkAt(first.roadId).toNode);
  std::snprintf(waypoint.name, sizeof waypoint.name, "%s", waypointName_.c_str());
  RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), waypoint, On(LastStreet(), 0, 0.7)});
  ASSERT_NE(r, nullptr);
  const int32_t join = r->joinPoint[1];
  ASSERT_GE(join, 1);
  ASSERT_LT(join, r->pointCount);
  EXPECT_EQ(r->points[join].guideRoadNo, east.countryId);
  EXPECT_EQ(r->points[join].maneuver, 86);
  EXPECT_EQ(r->points[join].length, 0);
  ExpectSpokenWithTheTurn(r.get(), [](const tagMEKVOICEPROMPT& prompt, const std::string&) {
    EXPECT_EQ(prompt.code, 74) << "the turn's own code";
  });
}

// A waypoint on the last vertex of the road before the left turn north
// (116.33 E 39.88 N): the turn into the last street is still spoken with its
// own code (the writer's code for that junction) in every distance band it
// has on the route without the waypoint (the near prompt names the
// waypoint instead).
TEST_F(WaypointProgress, AWaypointOnARoadsLastVertexKeepsTheTurn) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  // East, then north: 90 degrees to the left, coded by the writer's rule.
  const int32_t turn = mapwriter::GuideManeuverCode(90, east.roadClass, LastStreet().roadClass, false);
  auto turnPrompts = [&](RoutePtr r) {
    int spoken = 0;
    if (r == nullptr) return -1;
    Drive(r.get(), false, [&](const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
      if (!text.empty() && prompt.kind == 3 && prompt.code == turn) ++spoken;
      return true;
    });
    return spoken;
  };
  const int without = turnPrompts(Plan(kShortestKind, {On(first, 0, 0.05), On(LastStreet(), 0, 0.7)}));
  ASSERT_GT(without, 0);
  tagMEKBINDROAD waypoint = On(east, 0, 1.0);
  std::snprintf(waypoint.name, sizeof waypoint.name, "%s", waypointName_.c_str());
  RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), waypoint, On(LastStreet(), 0, 0.7)});
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(turnPrompts(std::move(r)), without);
}

// Five waypoints along the way (three up the first street, one on the road
// east, one up the last street): each is passed as the car drives over it,
// the fifth (code 90) too, and none is reported missed.
TEST_F(WaypointProgress, FiveWaypointsAreAllPassed) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& east = Road(116.29, 39.88, 116.33, 39.88);
  RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), On(first, 0, 0.3), On(first, 0, 0.5), On(first, 0, 0.7),
                                    On(east, 0, 0.5), On(LastStreet(), 0, 0.3), On(LastStreet(), 0, 0.7)});
  ASSERT_NE(r, nullptr);
  int codes = 0;
  for (int32_t i = 0; i < r->pointCount; ++i) codes += r->points[i].maneuver == 90;
  EXPECT_EQ(codes, 1);
  int missed = 0;
  Drive(r.get(), false, [&](const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT&, const std::string&) {
    missed += MEK_GetLastMissedWaypoint() != 0;
    return true;
  });
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(r->journey[k].x, 0) << "waypoint " << k << " passed";
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(MEK_GetLastMissedWaypoint(), 0);

  // In English the first four are announced at 500 m with the same words;
  // the fifth's text is empty in the text table, so its prompt names none.
  r = Plan(kShortestKind, {On(first, 0, 0.05), On(first, 0, 0.3), On(first, 0, 0.5), On(first, 0, 0.7),
                           On(east, 0, 0.5), On(LastStreet(), 0, 0.3), On(LastStreet(), 0, 0.7)});
  ASSERT_NE(r, nullptr);
  guide::State()->SetParam(guide::kParamLanguage, guide::kLanguageEnglish);
  std::map<int32_t, std::string> band500;
  Drive(r.get(), false, [&](const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
    if (prompt.kind == 3 && prompt.distance == 500 && prompt.code >= 86 && prompt.code <= 90) band500[prompt.code] = text;
    return true;
  });
  for (int32_t code = 86; code <= 89; ++code) {
    EXPECT_EQ(band500[code], "in five hundred meters waypoint is nearby.") << "code " << code;
  }
  EXPECT_EQ(band500[90].find("waypoint"), std::string::npos);
}

// A waypoint name filling all 200 bytes with no terminator: the route and
// its prompts hold its first 99 characters (198 bytes), terminated.
TEST_F(WaypointProgress, AJourneyNameFillingItsFieldIsKeptToWholeCharacters) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  tagMEKBINDROAD waypoint = On(first, 0, 0.5);
  const std::string one = Gbk("王");
  ASSERT_EQ(one.size(), 2u);
  std::string full, kept;
  for (int i = 0; i < 100; ++i) full += one;
  for (int i = 0; i < 99; ++i) kept += one;
  std::memcpy(waypoint.name, full.data(), sizeof waypoint.name);
  RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), waypoint, On(LastStreet(), 0, 0.7)});
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(r->journey[1].name, strnlen(r->journey[1].name, sizeof r->journey[1].name)), kept);
  int nears = 0;
  Drive(r.get(), false, [&](const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT& prompt, const std::string&) {
    if (prompt.kind == 5 && prompt.code == 86 && prompt.nextRoadName != nullptr) {
      ++nears;
      EXPECT_EQ(std::string(prompt.nextRoadName), kept);
    }
    return true;
  });
  EXPECT_GE(nears, 1);
}

// A maneuver closer than 250 m after a waypoint: every band of the waypoint
// from 500 m on ends with "then" and that maneuver's text, with the gap
// (rounded up to 10 m) unless the point after the waypoint leads straight to
// it (the second waypoint on the same street, the crossing driven straight
// on); a notice at the crossing is no maneuver, so the second waypoint
// follows 195 m on; from 250 m on there is no such phrase. A pair request
// while the waypoint is the maneuver ahead answers 2 for a next maneuver
// below 250 m on, else 1.
TEST_F(WaypointProgress, AManeuverCloseAfterAWaypointIsSpokenWithIt) {
  const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
  const mapwriter::CityRoad& second = Road(116.29, 39.88, 116.29, 39.91);
  const double firstMetres = On(first, 0, 1).alongDistance, secondMetres = On(second, 0, 1).alongDistance;
  const std::string then = Gbk("随后*"), reached = Gbk("接近途经地[=di4]");
  struct Case {
    const char* name;
    tagMEKBINDROAD one, two;
    std::string following;
    uint8_t crossingCode;  // 0: the writer's (go straight)
    int pair;              // MEK_GetManeuvers' pair answer at the waypoint
  };
  const Case cases[] = {
      {"95 m on along the same street", On(first, 0, 0.5), On(first, 0, 0.5 + 95 / firstMetres), "," + then + reached, 0, 2},
      {"195 m on, straight on at the crossing between", On(first, 0, 1 - 100 / firstMetres),
       On(second, 0, 95 / secondMetres), "," + then + Gbk("直行[=xing2]"), 0, 2},
      {"255 m on along the same street", On(first, 0, 0.5), On(first, 0, 0.5 + 255 / firstMetres), "", 0, 1},
      {"195 m on, a notice at the crossing between", On(first, 0, 1 - 100 / firstMetres),
       On(second, 0, 95 / secondMetres), "," + then + "200" + Gbk("米*") + reached, 12, 2},
  };
  const std::string leads[] = {Gbk("前方*伍佰米*"), Gbk("前方*三佰米*"), Gbk("前方*两佰米*"), Gbk("前方*壹佰米*")};
  const int32_t spoken[] = {500, 300, 200, 100};
  const std::string secondName = Gbk("西单");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tagMEKBINDROAD one = c.one, two = c.two;
    std::snprintf(one.name, sizeof one.name, "%s", waypointName_.c_str());
    std::snprintf(two.name, sizeof two.name, "%s", secondName.c_str());
    if (c.crossingCode != 0) {
      for (mapwriter::GuideRoadRecord& g : guide_) {
        if (g.guideRoad != static_cast<uint32_t>(first.countryId)) continue;
        for (mapwriter::GuideLinkRecord& l : g.links) {
          if (l.nextRoad == static_cast<uint32_t>(second.countryId)) l.code = c.crossingCode;
        }
      }
      mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
    }
    RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), one, two, On(LastStreet(), 0, 0.7)});
    ASSERT_NE(r, nullptr);
    std::vector<std::string> bands;
    std::set<int> pairs;
    Drive(r.get(), false, [&](const tagMEKGUIDEINFO& info, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
      if (!text.empty() && prompt.kind == 3 && prompt.code == 86 && prompt.distance <= 500) bands.push_back(text);
      tagMEKMANEUVER pair[2];
      if (info.maneuver == 86) pairs.insert(MEK_GetManeuvers(pair, 2, 1));
      return true;
    });
    EXPECT_EQ(pairs, std::set<int>{c.pair});
    ASSERT_EQ(bands.size(), std::size(leads));
    for (size_t i = 0; i < bands.size(); ++i) {
      SCOPED_TRACE(spoken[i]);
      EXPECT_EQ(bands[i], leads[i] + reached + "[n1]" + waypointName_ + "[n0]" + c.following);
    }
  }
}

// A straight route (plan kind 5) east along 39.9 N with a waypoint 852 m
// on: fixes at set distances before it, heading east. Every prompt's next
// road is the waypoint's name (the 100 m band among them), and the waypoint
// counts as passed only once the car is within 80 m of it (not at 85 m, as
// on a planned route), and never while simulating.
TEST_F(WaypointProgress, AStraightRoutesWaypointIsPassedWithinEightyMetres) {
  constexpr double kMetresPerEast = 0.0852077;  // at 39.9 N, per 1e-6 degree
  std::vector<tagMEKBINDROAD> journey(3);
  journey[0].x = guidetest::Deg(116.30);
  journey[1].x = guidetest::Deg(116.31);
  journey[2].x = guidetest::Deg(116.33);
  for (tagMEKBINDROAD& j : journey) j.y = guidetest::Deg(39.9);
  std::snprintf(journey[1].name, sizeof journey[1].name, "%s", waypointName_.c_str());
  const int32_t before[] = {300, 200, 120, 85, 75, 40};
  for (const bool simulating : {false, true}) {
    SCOPED_TRACE(simulating ? "simulating" : "driving");
    RoutePtr r = Plan(5, journey);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(MEK_StartGuide(r.get()), 1);
    guide::State()->SetSimulating(simulating);
    for (const int32_t metres : before) {
      SCOPED_TRACE(metres);
      tagMEKLOCINFO loc{};
      loc.x = journey[1].x - static_cast<int32_t>(metres / kMetresPerEast);
      loc.y = journey[1].y;
      loc.heading = 0;  // east
      tagMEKGPSPOINT gps{};
      gps.speedKmh = 50;
      guide::State()->SetLocInfo(&loc, &gps);
      tagMEKGUIDEINFO info{};
      tagMEKVOICEPROMPT prompt{};
      char text[400] = {};
      ASSERT_EQ(MEK_GetNavigateInfo(&info, &prompt, text, sizeof text, 0), 1);
      EXPECT_NEAR(info.maneuverDistance, metres, 2);
      if (text[0] != 0 && prompt.code == 86) {
        ASSERT_NE(prompt.nextRoadName, nullptr);
        EXPECT_EQ(std::string(prompt.nextRoadName), waypointName_);
      }
      if (metres == 120) {
        EXPECT_EQ(std::string(text), Gbk("前方*壹佰米*接近途经地[=di4]") + "[n1]" + waypointName_ + "[n0]");
      }
      EXPECT_EQ(r->journey[1].x != 0, simulating || metres > 80) << "the waypoint's coordinates";
    }
    MEK_StopGuide();
  }
}

// A straight route (plan kind 5) starts wherever the car is: fixes away
// from the line, north of the start and then further east, each make the
// car the route's start (journey record 0, connector 0, inside the route
// box), and the distances shown are those from the car to the waypoint and
// on to the destination, not those of the line the plan was made on.
TEST_F(WaypointProgress, AStraightRouteStartsAtACarOffItsLine) {
  std::vector<tagMEKBINDROAD> journey(3);
  journey[0].x = guidetest::Deg(116.30);
  journey[1].x = guidetest::Deg(116.31);
  journey[2].x = guidetest::Deg(116.33);
  for (tagMEKBINDROAD& j : journey) j.y = guidetest::Deg(39.9);
  RoutePtr r = Plan(5, journey);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(MEK_StartGuide(r.get()), 1);
  const int32_t onward = COMM_CalcDistance(journey[1].x, journey[1].y, journey[2].x, journey[2].y);
  const struct {
    double east, north;
  } cars[] = {{116.30, 39.91}, {116.305, 39.905}};
  for (const auto& car : cars) {
    SCOPED_TRACE(car.east);
    tagMEKLOCINFO loc{};
    loc.x = guidetest::Deg(car.east);
    loc.y = guidetest::Deg(car.north);
    loc.heading = 0;
    ASSERT_EQ(Fix(loc), 1);
    tagMEKGUIDEINFO info{};
    tagMEKVOICEPROMPT prompt{};
    char text[400] = {};
    ASSERT_EQ(MEK_GetNavigateInfo(&info, &prompt, text, sizeof text, 0), 1);
    const int32_t toWaypoint = COMM_CalcDistance(loc.x, loc.y, journey[1].x, journey[1].y);
    EXPECT_NEAR(info.maneuverDistance, toWaypoint, 1);
    EXPECT_NEAR(info.remainingLength, toWaypoint + onward, 2);
    EXPECT_EQ(r->journey[0].x, loc.x);
    EXPECT_EQ(r->journey[0].y, loc.y);
    EXPECT_EQ(std::vector<int32_t>(r->connectors[0], r->connectors[0] + 4),
              (std::vector<int32_t>{loc.x, loc.y, loc.x, loc.y}));
    EXPECT_EQ(r->bound[1], loc.y) << "the route box reaches up to the car";
    EXPECT_EQ(r->points[1].startDistance, r->points[0].length);
  }
  MEK_StopGuide();
}

// A straight route whose start distances and length stand at int's end, as
// a saved route may hold them: a car north of the start lengthens the first
// leg, and the later points and the route length stay at int's end instead
// of overflowing.
TEST_F(WaypointProgress, AStraightRouteAtIntsEndStaysThereWhenTheCarMovesItsStart) {
  std::vector<tagMEKBINDROAD> journey(3);
  journey[0].x = guidetest::Deg(116.30);
  journey[1].x = guidetest::Deg(116.31);
  journey[2].x = guidetest::Deg(116.33);
  for (tagMEKBINDROAD& j : journey) j.y = guidetest::Deg(39.9);
  RoutePtr r = Plan(5, journey);
  ASSERT_NE(r, nullptr);
  for (int32_t i = 1; i < r->pointCount; ++i) r->points[i].startDistance = INT_MAX;
  r->statistic.length = INT_MAX;
  ASSERT_EQ(MEK_StartGuide(r.get()), 1);
  tagMEKLOCINFO loc{};
  loc.x = guidetest::Deg(116.30);
  loc.y = guidetest::Deg(39.91);
  ASSERT_EQ(Fix(loc), 1);
  for (int32_t i = 1; i < r->pointCount; ++i) EXPECT_EQ(r->points[i].startDistance, INT_MAX) << i;
  EXPECT_EQ(r->statistic.length, INT_MAX);
  MEK_StopGuide();
}

// A fix at the start, then one on the last street, beyond the waypoint the
// car never came near. The wide search reaches the last street in the
// default mode: the fix matches, the waypoint is missed and answered once.
// With guide mode 4 the search ends at the waypoint's join: no match, and
// the waypoint stays to come.
TEST_F(WaypointProgress, AFixBeyondAWaypointStillToCome) {
  struct Case {
    const char* name;
    int guideMode;
    int matched;
    int32_t missed;
  };
  const Case cases[] = {{"default mode", 0, 1, 1}, {"mode 4", 4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutePtr r = WithWaypoint();
    ASSERT_NE(r, nullptr);
    guide::State()->SetParam(guide::kParamGuideMode, c.guideMode);
    ASSERT_EQ(MEK_StartGuide(r.get()), 1);
    tagMEKLOCINFO start{};
    start.x = r->points[0].shape[0];
    start.y = r->points[0].shape[1];
    start.heading = kNorth;
    ASSERT_EQ(Fix(start), 1);
    EXPECT_EQ(MEK_GetLastMissedWaypoint(), 0);
    EXPECT_EQ(Fix(OnLastStreet(0.3)), c.matched);
    EXPECT_EQ(MEK_GetLastMissedWaypoint(), c.missed);
    EXPECT_EQ(MEK_GetLastMissedWaypoint(), 0) << "answered once";
    EXPECT_EQ(r->journey[1].x != 0, c.missed == 0) << "a missed waypoint is cleared";
    MEK_StopGuide();
  }
}

// A waypoint between the highway's second and third vertices (its exit
// signpost moved onto the third, signpost pictures 1 and 2 in the picture
// module): the car before the waypoint is shown the one signpost at that
// vertex, as far ahead as the waypoint's foot and the step on from there.
TEST_F(WaypointProgress, TheSignpostAfterAWaypointIsShownAtItsVertex) {
  constexpr int32_t kSet = 2, kSignVertex = 2;
  mapwriter::WriteSignpostPictures(root_, "resc800_480", kSet);
  ASSERT_EQ(ICON_Init(root_.path().c_str(), kSet), 1);
  struct IconRelease {
    ~IconRelease() { ICON_Release(); }
  } release;
  const mapwriter::CityRoad& highway = Road(116.26, 39.838, 116.29, 39.838);
  const mapwriter::CityRoad& street = Road(116.29, 39.85, 116.29, 39.88);
  std::vector<mapwriter::Point> vertices;
  ASSERT_NO_FATAL_FAILURE(SplitInThirds(highway, &vertices));
  ASSERT_EQ(vertices.size(), 4u);
  mapwriter::GuideRoadRecord& record = Guide(highway.countryId);
  for (mapwriter::GuideSignRecord& sign : record.signs) {
    if (sign.signpost) *sign.signpost = {1, kSignVertex};
  }
  for (mapwriter::GuideLinkRecord& link : record.links) {
    if (link.signpost) link.signpost->first = 2;
  }
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  const tagMEKBINDROAD waypoint = On(highway, 0, 0.5);
  RoutePtr r = Plan(0, {On(highway, 0, 0.2), waypoint, On(street, 0, 0.5)});
  ASSERT_NE(r, nullptr);
  const mapwriter::Point sign = vertices[kSignVertex];
  bool seen = false;
  Drive(r.get(), false, [&](const tagMEKGUIDEINFO& info, const tagMEKVOICEPROMPT&, const std::string&) {
    EXPECT_EQ(info.maneuver, 86);
    tagMEKSIGNPOST posts[4] = {};
    EXPECT_EQ(MEK_GetSignPost(posts, 4, 0), 1);
    EXPECT_EQ(posts[0].x, sign.x);
    EXPECT_EQ(posts[0].y, sign.y);
    EXPECT_EQ(posts[0].pictures[0], 1);
    EXPECT_EQ(posts[0].pictures[1], 2);
    EXPECT_NEAR(posts[0].distance, info.maneuverDistance + COMM_CalcDistance(waypoint.x, waypoint.y, sign.x, sign.y), 2);
    seen = true;
    return false;
  });
  EXPECT_TRUE(seen);
}

}  // namespace waypoint_progress_test
