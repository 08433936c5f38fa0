// Service-area and notice prompts along a straight drive north on 116.29 E
// (39.8515 to 39.913 N over three streets): the guidance data gives the
// straight link at 39.88 N a service-area or notice code, and the drive
// hears what that code announces, at the distances it is announced at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guided_city.h"
#include "mapwriter/formats.h"

namespace notice_prompt_test {

using guidetest::GuidedCity;
using guidetest::RoutePtr;
using mapwriter::Gbk;

constexpr int kShortestKind = 3;

struct Heard {
  std::string text;
  tagMEKVOICEPROMPT prompt;
};

class NoticePrompt : public GuidedCity {
 protected:
  const mapwriter::CityRoad& First() const { return Road(116.29, 39.85, 116.29, 39.88); }
  const mapwriter::CityRoad& Second() const { return Road(116.29, 39.88, 116.29, 39.91); }
  const mapwriter::CityRoad& Third() const { return Road(116.29, 39.91, 116.29, 39.916667); }
  // Rewrites the guidance data with `code` on every link from the first
  // street into the second (or from `from` into `to`).
  void CodeTheCrossing(uint8_t code) { CodeTheCrossing(code, First(), Second()); }
  void CodeTheCrossing(uint8_t code, const mapwriter::CityRoad& from, const mapwriter::CityRoad& to) {
    for (mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad != static_cast<uint32_t>(from.countryId)) continue;
      for (mapwriter::GuideLinkRecord& l : g.links) {
        if (l.nextRoad == static_cast<uint32_t>(to.countryId)) l.code = code;
      }
    }
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
  }
  // The route north to the share `endShare` of the third street, its drive
  // with the simulator, every sentence heard.
  std::vector<Heard> DriveNorth(double endShare = 0.5) {
    RoutePtr r = Plan(kShortestKind, {On(First(), 0, 0.05), On(Third(), 0, endShare)});
    EXPECT_NE(r, nullptr);
    if (r == nullptr) return {};
    std::vector<Heard> heard;
    Drive(r.get(), true, [&](const tagMEKGUIDEINFO&, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
      if (!text.empty()) heard.push_back({text, prompt});
      return true;
    });
    return heard;
  }
  static std::vector<Heard> WithCode(const std::vector<Heard>& heard, int code) {
    std::vector<Heard> out;
    for (const Heard& h : heard) {
      if (h.prompt.code == code) out.push_back(h);
    }
    return out;
  }
};

// A service area at the crossing, 3.2 km ahead at the start: announced at
// 2 km, 1 km and 500 m, each once, as a kind-3 prompt with code 6.
TEST_F(NoticePrompt, AServiceAreaIsAnnouncedAtTwoOneAndHalfAKilometre) {
  CodeTheCrossing(6);
  const std::vector<Heard> service = WithCode(DriveNorth(), 6);
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {2000, Gbk("两公里后*有*高速公路*服务区")},
      {1000, Gbk("壹公里后*有*高速公路*服务区")},
      {500, Gbk("伍佰米[=mi3]后*有*高速公路*服务区")}};
  ASSERT_EQ(service.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(service[i].prompt.kind, 3);
    EXPECT_EQ(service[i].prompt.distance, expected[i].first);
    EXPECT_EQ(service[i].text, expected[i].second);
  }
}

// A notice at the crossing on a city street (class 18: window 31 to 99 m,
// the next maneuver more than 400 m on): spoken once by its code's text;
// with notice prompts off, the codes that only advise keep silent and the
// others are still spoken.
TEST_F(NoticePrompt, ANoticeIsSpokenOnceAheadOfItsPoint) {
  struct Case {
    const char* name;
    uint8_t code;
    bool notices;
    const char* text;  // nullptr: silent
  };
  const Case cases[] = {
      {"bridge", 12, true, "通过大桥*注意慢行[=xing2]"},
      {"tunnel", 13, true, "进入*隧道*请开*大灯"},
      {"merge, notices off", 9, false, "高速合并道"},
      {"bridge, notices off", 12, false, nullptr},
      {"keep straight, notices off", 5, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeTheCrossing(c.code);
    guide::State()->SetParam(guide::kParamNotices, c.notices ? 1 : 0);
    const std::vector<Heard> notice = WithCode(DriveNorth(), c.code);
    if (c.text == nullptr) {
      EXPECT_TRUE(notice.empty());
      continue;
    }
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].text, Gbk(c.text));
    EXPECT_EQ(notice[0].prompt.kind, 3);
    EXPECT_GE(notice[0].prompt.distance, 31);
    EXPECT_LE(notice[0].prompt.distance, 99);
  }
}

// A notice at the crossing into the third street (740 m long) is spoken
// only while the next maneuver, the destination, is more than 400 m ahead
// when the car comes within 31-99 m of the notice.
TEST_F(NoticePrompt, ANoticeCloseBeforeTheNextManeuverIsNotSpoken) {
  struct Case {
    double endShare;  // of the third street
    size_t spoken;
  };
  const Case cases[] = {{0.3, 0}, {0.9, 1}};
  CodeTheCrossing(12, Second(), Third());
  guide::State()->SetParam(guide::kParamNotices, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endShare);
    const std::vector<Heard> notice = WithCode(DriveNorth(c.endShare), 12);
    EXPECT_EQ(notice.size(), c.spoken);
  }
}

// The notice's window by the class of the road the car is on (the second
// street, given that class in the guidance data): it is spoken as the car
// comes within `window` metres of the notice, and only while the
// destination, the next maneuver, is more than `far` ahead (each pair of
// rows sits either side of that bound); other classes: 99 and 400 m. The
// simulated fixes come about 40 m apart (here 134 and 94 m before the
// notice, so classes 12 and 13 are heard at the same fix).
TEST_F(NoticePrompt, TheNoticeWindowFollowsTheClassOfTheCurrentRoad) {
  struct Case {
    int roadClass;   // 0: the writer's own (a city street)
    int32_t beyond;  // the destination, metres past the notice
    int32_t window;  // 0: never spoken
  };
  const Case cases[] = {
      {0, 350, 99},   {10, 350, 0}, {10, 600, 279}, {11, 300, 0},  {11, 600, 199},
      {12, 200, 0},   {12, 350, 99}, {13, 200, 0},  {13, 350, 129},
  };
  constexpr int32_t kFixStep = 40;
  const int32_t thirdMetres = On(Third(), 0, 1).alongDistance;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "class " << c.roadClass << ", " << c.beyond << " m beyond");
    for (mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad == static_cast<uint32_t>(Second().countryId)) g.roadClass = c.roadClass != 0 ? c.roadClass : 18;
    }
    CodeTheCrossing(12, Second(), Third());
    guide::State()->SetParam(guide::kParamNotices, 1);
    const std::vector<Heard> notice = WithCode(DriveNorth(static_cast<double>(c.beyond) / thirdMetres), 12);
    if (c.window == 0) {
      EXPECT_TRUE(notice.empty());
      continue;
    }
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_LE(notice[0].prompt.distance, c.window);
    EXPECT_GT(notice[0].prompt.distance, c.window - kFixStep) << "spoken as the window opens";
  }
}

}  // namespace notice_prompt_test
