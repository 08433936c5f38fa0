// Exit texts (a link's extra data read as a road name) in the spoken
// maneuvers: north on 116.29 E, right into 淮海路 at 39.88 N, whose link
// from the first street carries the exit text. With exit phrases on (guide
// parameter 49) the right turn names the exit's direction; a toll gate
// speaks its exit text at once; without either, the road turned into. An
// exit before an unnamed road is spoken alone; a guide post is named by it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "guided_city.h"
#include "mapengine/mapengine.h"
#include "mapwriter/formats.h"
#include "modules/poi.h"

namespace exit_phrase_test {

using guidetest::Deg;
using guidetest::GuidedCity;
using guidetest::RoutePtr;
using mapwriter::Gbk;

constexpr int kShortestKind = 3;
constexpr uint32_t kPoiNarrowOutput = 75;

class ExitPhrase : public GuidedCity {
 protected:
  void SetUp() override {
    GuidedCity::SetUp();
    mapwriter::WritePoiData(root_, mapwriter::SyntheticPoiSet());
    ASSERT_EQ(POI_Init(root_.path().c_str(), nullptr, 0, 0, 0), 1);  // road names
    ASSERT_EQ(POI_SetParam(kPoiNarrowOutput, 1), 1);  // exit signs' full-width colons read as ':'
  }
  void TearDown() override {
    POI_Uninit();
    GuidedCity::TearDown();
  }
  const mapwriter::CityRoad& North() const { return Road(116.29, 39.85, 116.29, 39.88); }
  const mapwriter::CityRoad& Huaihai() const { return Road(116.29, 39.88, 116.33, 39.88); }
  const mapwriter::CityRoad& LastStreet() const { return Road(116.33, 39.88, 116.33, 39.91); }
  // Rewrites the guidance data: the link from the first street into 淮海路
  // gets `code` and the exit text.
  void ExitInto(const std::string& exit, uint8_t code) { RewriteLinks(North(), Huaihai(), code, exit); }
  // Drives the route to the destination on the last street; the sentence of
  // the 500 m band of the maneuver at `point`, its record's code and third
  // text (read while guiding: the record points into the guidance state).
  std::string FiveHundredMetresBefore(int32_t* code, std::string* exitText, int32_t point = 0) {
    RoutePtr r = Plan(kShortestKind, {On(North(), 0, 0.05), On(LastStreet(), 0, 0.7)});
    EXPECT_NE(r, nullptr);
    if (r == nullptr) return {};
    std::string said;
    Drive(r.get(), true, [&](const tagMEKGUIDEINFO& info, const tagMEKVOICEPROMPT& prompt, const std::string& text) {
      if (text.empty() || prompt.distance != 500 || info.maneuverPoint != point) return true;
      said = text;
      *code = prompt.code;
      *exitText = prompt.exitText != nullptr ? prompt.exitText : "(none)";
      return false;
    });
    return said;
  }
};

// The exit text, the code and parameter 49; the sentence 500 m before.
TEST_F(ExitPhrase, TheExitTextInTheManeuverSentence) {
  struct Case {
    const char* name;
    const char* exit;
    uint8_t code;
    int exitPhrases;
    std::string sentence;
  };
  const std::string right = Gbk("前方*伍佰米*右转[=zhuan3]");
  const Case cases[] = {
      // The exit is not the road turned into: that road, a colon, the exit.
      {"another road, phrases on", "北京路", 74, 1, right + Gbk(",[n1]往*淮海路:北京路*方向[n0]")},
      // The exit is the road turned into: that road alone.
      {"the road turned into, phrases on", "淮海路", 74, 1, right + Gbk(",[n1]往*淮海路*方向[n0]")},
      // Phrases off: towards the road turned into, as without an exit text.
      {"phrases off", "北京路", 74, 0, right + Gbk("[n1]#至*淮海路[n0]")},
      // Exit texts of several directions, split at ':': a part naming the
      // road turned into is dropped; of the rest, a part a later road holds,
      // else the first, follows that road.
      {"two directions, the first the road turned into", "淮海路：北京路", 74, 1,
       right + Gbk(",[n1]往*淮海路:北京路*方向[n0]")},
      {"two directions, the last the road turned into", "北京路：淮海路", 74, 1,
       right + Gbk(",[n1]往*淮海路:北京路*方向[n0]")},
      {"two other directions: the first", "人民路：北京路", 74, 1, right + Gbk(",[n1]往*淮海路:人民路*方向[n0]")},
      {"two other directions, a later road holds the second", "北京路：海路", 74, 1,
       right + Gbk(",[n1]往*淮海路:海路*方向[n0]")},
      {"only the road turned into, twice", "淮海路：淮海路", 74, 1, right + Gbk(",[n1]往*淮海路*方向[n0]")},
      // A road number, read as single-byte characters, is a part like any other.
      {"a road number first", "Ｂ１：人民路", 74, 1, right + Gbk(",[n1]往*淮海路:B1*方向[n0]")},
      // A toll gate names its exit whatever parameter 49 says.
      {"toll gate", "北京路", 85, 0, Gbk("前方*伍佰米*到达收费站#[n1]北京路[n0]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExitInto(c.exit, c.code);
    ASSERT_EQ(guide::State()->SetParam(guide::kParamExitPhrases, c.exitPhrases), 1);
    int32_t code = 0;
    std::string exitText;
    EXPECT_EQ(FiveHundredMetresBefore(&code, &exitText), c.sentence);
    EXPECT_EQ(code, c.code);
    std::string narrow = c.exit;
    for (const auto& [wide, single] : {std::pair{"：", ":"}, {"Ｂ", "B"}, {"１", "1"}}) {
      for (size_t at; (at = narrow.find(wide)) != std::string::npos;) narrow.replace(at, std::strlen(wide), single);
    }
    EXPECT_EQ(exitText, Gbk(narrow)) << "the record's third text";
  }
}

// With exit phrases off, a road turned into whose name holds the terminal
// text (text 74) is spoken after "to" without name marks; other names are
// spoken as names.
TEST_F(ExitPhrase, ATerminalIsSpokenWithoutNameMarks) {
  const std::string right = Gbk("前方*伍佰米*右转[=zhuan3]");
  const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  struct Case {
    const char* name;
    std::string sentence;
  };
  const Case cases[] = {{"航站楼", right + Gbk("#至*航站楼")},
                        {"北京航站楼", right + Gbk("#至*北京航站楼")},
                        {"北京路", right + Gbk("[n1]#至*北京路[n0]")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (mapwriter::GuideRoadRecord& g : guide_) {
      if (g.guideRoad == static_cast<uint32_t>(Huaihai().countryId)) g.name = names.Encode(c.name);
    }
    ExitInto("北京路", 74);
    ASSERT_EQ(guide::State()->SetParam(guide::kParamExitPhrases, 0), 1);  // the towards phrase of the road
    int32_t code = 0;
    std::string exitText;
    EXPECT_EQ(FiveHundredMetresBefore(&code, &exitText), c.sentence);
  }
}

// The left turn from 淮海路 into the unnamed last street: with no road name
// to put before it, the exit alone is the direction spoken, as it is when
// no later road carries the exit's name.
TEST_F(ExitPhrase, AnExitBeforeAnUnnamedRoadIsSpokenAlone) {
  constexpr uint8_t kTurnLeft = 78;
  RewriteLinks(Huaihai(), LastStreet(), kTurnLeft, "北京路");
  ASSERT_EQ(MEK_SetParam(guide::kParamExitPhrases, 1), 1);
  int32_t code = 0;
  std::string exitText;
  EXPECT_EQ(FiveHundredMetresBefore(&code, &exitText, 1), Gbk("前方*伍佰米*左转[=zhuan3],[n1]往*北京路*方向[n0]"));
  EXPECT_EQ(code, kTurnLeft);
  EXPECT_EQ(exitText, Gbk("北京路"));
}

// A link of code 6 to 9 makes the first street's point a guide post of that
// kind, named by its exit text, up to the right turn that follows it; one
// bit of the guide post mask (parameter 45) lets each kind through: bit 0
// kind 6, bit 1 kinds 7 and 8, bit 2 kind 9.
TEST_F(ExitPhrase, GuidePostKindsAndTheirMaskBits) {
  constexpr double kMetresPerUnitY = 0.1111536;
  struct Kind {
    uint8_t code;
    int bit;
  };
  for (const Kind k : {Kind{6, 1}, Kind{7, 2}, Kind{8, 2}, Kind{9, 4}}) {
    SCOPED_TRACE("code " + std::to_string(k.code));
    RewriteLinks(North(), Huaihai(), k.code, "北京路");
    RoutePtr r = Plan(kShortestKind, {On(North(), 0, 0.05), On(LastStreet(), 0, 0.7)});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(MEK_StartGuide(r.get()), 1);
    tagMEKLOCINFO car{};
    car.x = North().points.front().x;
    car.y = Deg(39.865);
    car.heading = 90;  // north
    tagMEKGPSPOINT gps{};
    ASSERT_EQ(MEK_GUIDE_SetLocInfo(&car, &gps), 1);
    const double toCorner = (North().points.back().y - car.y) * kMetresPerUnitY;
    struct Case {
      int mask;
      int posts;
    };
    for (const Case c : {Case{7, 1}, Case{k.bit, 1}, Case{7 & ~k.bit, 0}}) {
      SCOPED_TRACE(c.mask);
      ASSERT_EQ(MEK_SetParam(guide::kParamGuidePostMask, c.mask), 1);
      tagMEKGUIDEPOST posts[3] = {};
      ASSERT_EQ(MEK_GetGuidePost(posts, 3), c.posts);
      if (c.posts == 0) continue;
      EXPECT_EQ(posts[0].kind, k.code);
      EXPECT_NEAR(posts[0].distance, toCorner, 2.0);
      EXPECT_EQ(std::string(posts[0].name), Gbk("北京路"));
    }
    MEK_StopGuide();
  }
}

// The same link's extra data as the guide road list's exit text of the
// turn; and the next-road text asked for as a direction: 淮海路, the very next
// road, for the right turn; for the left turn into the unnamed last street
// no named road follows, so the destination (the very next point: without
// " direction").
TEST_F(ExitPhrase, TheGuideRoadListAndTheDirectionText) {
  ExitInto("北京路", 74);
  RoutePtr r = Plan(kShortestKind, {On(North(), 0, 0.05), On(LastStreet(), 0, 0.7)});
  ASSERT_NE(r, nullptr);
  tagMEKGUIDEROAD* list = nullptr;
  const int32_t n = MEK_GetGuideRoadList(r.get(), &list, 1);
  int turns = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (list[i].pointNumber != 1 || list[i].maneuver != 74) continue;
    ++turns;
    ASSERT_NE(list[i].exitText, nullptr);
    EXPECT_EQ(std::string(list[i].exitText), Gbk("北京路"));
  }
  MEK_FreeGuideRoadList(&list, n);
  EXPECT_EQ(turns, 1);

  ASSERT_EQ(MEK_StartGuide(r.get()), 1);
  guide::State()->SetSimulating(true);
  tagMEKGPSPOINT gps{};
  auto directionAt = [&](int32_t point) {
    const tagMEKGUIDEPOINT& p = r->points[point];
    tagMEKLOCINFO loc{};
    loc.x = (p.shape[0] + p.shape[2]) / 2;
    loc.y = (p.shape[1] + p.shape[3]) / 2;
    loc.heading = p.shape[2] > p.shape[0] ? 0 : 90;  // east or north
    guide::State()->SetLocInfo(&loc, &gps);
    tagMEKGUIDEINFO info{};
    EXPECT_EQ(MEK_GetNavigateInfo(&info, nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(info.maneuverPoint, point);
    return std::string(info.nextRoadName != nullptr ? info.nextRoadName : "(none)");
  };
  EXPECT_EQ(directionAt(0), Gbk("淮海路"));
  EXPECT_EQ(directionAt(1), Gbk("目的地"));
}

}  // namespace exit_phrase_test
