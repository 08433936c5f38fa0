// Waypoints while a real (not simulated) drive is guided, through the MEK_
// calls a caller makes: the waypoint is announced in the distance bands and
// by name when near, and counts as passed; a car that turns up beyond a
// waypoint it never came near has missed it (MEK_GetLastMissedWaypoint
// answers it once); with guide mode 4 the wide search stops at the join of
// the first waypoint still to come, so such a fix does not match at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "guided_city.h"
#include "mapwriter/formats.h"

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
  std::vector<std::string> texts;
  std::vector<tagMEKVOICEPROMPT> prompts;
  Drive(r.get(), false, [&](const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
    if (!text.empty()) {
      texts.push_back(text);
      prompts.push_back(prompt);
    }
    return true;
  });
  const std::string following = "*" + Gbk("接近途经地[=di4]");
  const std::string near = "[n1]" + Gbk("前方*到达*途经地[=di4]*") + waypointName_ + "[n0]";
  int withFollowing = 0, nears = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    if (t.size() > following.size() && t.compare(t.size() - following.size(), following.size(), following) == 0) {
      ++withFollowing;
      EXPECT_EQ(prompts[i].kind, 3) << t;
      EXPECT_NE(prompts[i].code, 86) << "the turn's own code";
    }
    if (t == near) {
      ++nears;
      ExpectWaypointNear(prompts[i]);
    }
  }
  EXPECT_GE(withFollowing, 1);
  EXPECT_EQ(nears, 1);
  EXPECT_EQ(r->journey[1].x, 0) << "the waypoint is passed";
  EXPECT_EQ(MEK_GetLastMissedWaypoint(), 0);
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

}  // namespace waypoint_progress_test
