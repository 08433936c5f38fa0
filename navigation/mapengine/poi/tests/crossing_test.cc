// The crossing search (category 190200) over a city written as crossing
// data: road names, initials, "road A－road B" keywords, crossings around a
// point, the whole list and the next characters of road keywords.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "comm/geometry.h"
#include "found_pois.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"
#include "next_char_text.h"

namespace {

using mapwriter::Gbk;

constexpr int32_t kCrossingCategory = 190200;
constexpr int32_t kBeijing = 110100;
constexpr int kSearchResults = 512;

const char* const kRoads[] = {"南京路", "淮海路", "新天地路", "人民路"};
// (road, other road, x, y): each crossing once; the writer lists it under both.
struct Meeting {
  uint16_t a, b;
  int32_t x, y;
  uint8_t type;
};
const Meeting kMeetings[] = {{0, 1, 116400000, 39900000, 1}, {0, 2, 116401000, 39900000, 0},
                             {1, 3, 116402000, 39901000, 0}};

mapwriter::PoiDataSet CityWithCrossings() {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiArea beijing;
  beijing.provinceSlot = 0;
  beijing.citySlot = 0;
  for (const char* name : kRoads) beijing.roads.push_back({name, {}});
  for (const Meeting& m : kMeetings) {
    beijing.roads[m.a].crossings.push_back({m.b, 0, m.type, static_cast<uint16_t>(7 + m.a), m.x, m.y});
    beijing.roads[m.b].crossings.push_back({m.a, 0, m.type, static_cast<uint16_t>(7 + m.a), m.x, m.y});
  }
  set.areas.push_back(beijing);
  return set;
}

// The same with Shanghai's crossings too, of its district 1 (黄浦区), 2
// (徐汇区) and none; x tells them apart.
mapwriter::PoiDataSet CitiesWithCrossings() {
  mapwriter::PoiDataSet set = CityWithCrossings();
  std::vector<mapwriter::PoiRoad>& roads = set.areas[0].roads;
  roads = {{"南京路", {}}, {"淮海路", {}}, {"人民路", {}}};
  const struct {
    uint16_t a, b, district;
    int32_t x;
  } meetings[] = {{0, 1, 1, 121470000}, {0, 2, 2, 121471000}, {1, 2, 0, 121472000}};
  for (const auto& m : meetings) {
    roads[m.a].crossings.push_back({m.b, m.district, 0, 0, m.x, 31230000});
    roads[m.b].crossings.push_back({m.a, m.district, 0, 0, m.x, 31230000});
  }
  return set;
}

using poitest::FoundPois;
using poitest::PoiOwnSetTest;

// A crossing search of this kind in the city: keyword, the bytes as sent (the
// caller keeps them alive).
tagMEKSEARCHCOND CrossingCond(int32_t kind, const std::string& keyword, int32_t admin = kBeijing) {
  tagMEKSEARCHCOND cond{};
  cond.kind = kind;
  cond.category = kCrossingCategory;
  cond.adminCode = admin;
  cond.keyword = keyword.c_str();
  return cond;
}

// The next characters MEK_GetNextCharSet lists for cond, those it counts at
// all, with their counts; and its answer, the matches.
using NextCharCounts = std::set<std::pair<std::string, int32_t>>;
std::pair<int32_t, NextCharCounts> NextCharsOf(const tagMEKSEARCHCOND& cond) {
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  const int32_t matches = MEK_GetNextCharSet(cond, &count, &list);
  NextCharCounts chars;
  for (int32_t k = 0; k < count; ++k)
    if (list[k].count > 0) chars.emplace(NextCharText(list[k]), list[k].count);
  return {matches, chars};
}

class PoiCrossingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*root_, CityWithCrossings());
  }
  static void TearDownTestSuite() { delete root_; }
  void SetUp() override { ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, 0, -1), 1); }
  void TearDown() override { POI_Uninit(); }

  int Search(int32_t kind, const std::string& keyword, int32_t radius = 0, int32_t x = 0, int32_t y = 0) {
    keyword_ = Gbk(keyword);
    tagMEKSEARCHCOND cond = CrossingCond(kind, keyword_);
    cond.radius = radius;
    cond.x = x;
    cond.y = y;
    return Search(cond);
  }
  int Search(const tagMEKSEARCHCOND& cond) { return poitest::SearchPois(cond, &found_); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const tagMEKPOI& r : found_.records) names.insert(r.name);
    return names;
  }
  static std::string Joined(int a, int b) { return Gbk(std::string(kRoads[a]) + "－" + kRoads[b]); }

  static mapwriter::DataRoot* root_;
  FoundPois found_;
  std::string keyword_;
};
mapwriter::DataRoot* PoiCrossingTest::root_ = nullptr;

TEST_F(PoiCrossingTest, RoadNamesAndPairsFindTheirCrossingsOnce) {
  // found: the crossings matched, each counted through every road it was
  // found through; expected: the records, each crossing once.
  struct Case {
    int32_t kind;
    const char* keyword;
    int found;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {0, "南京", 2, {Joined(0, 1), Joined(0, 2)}},
      {0, "路", 6, {Joined(0, 1), Joined(0, 2), Joined(1, 3)}},
      {0, "南京路－淮海", 1, {Joined(0, 1)}},
      {0, "南京路淮海", 1, {Joined(0, 1)}},  // runs on from the road name into the crossing road's
      {0, "人民路－南京", 0, {}},
      {0, "吗", 0, {}},
      {2, "NJL", 2, {Joined(0, 1), Joined(0, 2)}},
      {2, "njl-hh", 1, {Joined(0, 1)}},
      {2, "XTDLNJ", 1, {Joined(2, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(Search(c.kind, c.keyword), c.found);
    EXPECT_EQ(Names(), c.expected);
    for (const tagMEKPOI& r : found_.records) {
      EXPECT_EQ(r.category, kCrossingCategory);
      EXPECT_EQ(r.flags, r.x == 116400000 ? 2 << 8 : 1 << 8);  // byte 17: 2 for the crossing of type 1, else 1
      EXPECT_EQ(r.adminCode, kBeijing);
      EXPECT_STREQ(r.district, Gbk("北京市").c_str());
    }
  }
  // The crossing of type 1 and its value.
  Search(0, "淮海路－南京");
  ASSERT_EQ(found_.records.size(), 1u);
  EXPECT_EQ(found_.records[0].flags, 2 << 8);
  EXPECT_EQ(found_.records[0].reserved, 7);
  EXPECT_EQ(found_.records[0].x, 116400000);
  EXPECT_EQ(found_.records[0].score, 63 - 3 - 3);
}

TEST_F(PoiCrossingTest, AroundAPointAndTheWholeList) {
  const int32_t x = 116400000, y = 39900000;
  for (int32_t radius : {50, 100, 300}) {
    SCOPED_TRACE(radius);
    std::set<std::pair<int32_t, int32_t>> expected;
    for (const Meeting& m : kMeetings)
      if (COMM_CalcDistance(x, y, m.x, m.y) <= radius) expected.emplace(m.x, m.y);
    EXPECT_EQ(Search(4, "", radius, x, y), static_cast<int>(2 * expected.size()));  // each through both roads
    std::set<std::pair<int32_t, int32_t>> points;
    for (const tagMEKPOI& r : found_.records) {
      points.emplace(r.x, r.y);
      EXPECT_EQ(r.distance, COMM_CalcDistance(x, y, r.x, r.y));
      EXPECT_EQ(r.score, 0);
    }
    EXPECT_EQ(points, expected);
    EXPECT_EQ(found_.records.size(), expected.size());
  }
  Search(4, "新天地", 300, x, y);
  EXPECT_EQ(Names(), std::set<std::string>{Joined(2, 0)});
  // Any other kind lists every crossing once.
  EXPECT_EQ(Search(3, ""), 3);
  EXPECT_EQ(Names(), (std::set<std::string>{Joined(0, 1), Joined(0, 2), Joined(1, 3)}));
}

// Around a point the crossings come nearest first, whatever the table order
// (here farthest first) and whatever their roads' match scores.
TEST_F(PoiCrossingTest, AroundAPointNearestFirst) {
  const int32_t x = 116402000, y = 39901000;  // at the third crossing
  std::vector<std::pair<int32_t, int32_t>> nearest;  // box distance, x
  for (const Meeting& m : kMeetings) nearest.emplace_back(std::abs(m.x - x) + std::abs(m.y - y) + 1, m.x);
  std::sort(nearest.begin(), nearest.end());
  std::vector<int32_t> expected;
  for (const auto& n : nearest) expected.push_back(n.second);
  for (const char* keyword : {"", "路"}) {
    SCOPED_TRACE(keyword);
    EXPECT_EQ(Search(4, keyword, 300, x, y), 6);
    std::vector<int32_t> got;
    for (const tagMEKPOI& r : found_.records) got.push_back(r.x);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(PoiCrossingTest, NextCharactersThenTheRememberedSearch) {
  const auto next = [this](int32_t kind, const std::string& keyword) {
    keyword_ = Gbk(keyword);
    return NextCharsOf(CrossingCond(kind, keyword_));
  };
  const std::string jing = Gbk("京"), huai = Gbk("淮"), xin = Gbk("新");
  // The road's next character, counted once per crossing.
  EXPECT_EQ(next(0, "南"), std::make_pair(2, NextCharCounts{{jing, 2}}));
  // A whole road name: the first characters of its crossing roads.
  EXPECT_EQ(next(0, "南京路"), std::make_pair(2, NextCharCounts{{huai, 1}, {xin, 1}}));
  // The search on the remembered keyword finds what a fresh search finds.
  Search(0, "南京路");
  const std::set<std::string> remembered = Names();
  EXPECT_EQ(remembered, (std::set<std::string>{Joined(0, 1), Joined(0, 2)}));
  // Initials: the 26 letters.
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  keyword_ = "NJL";
  EXPECT_EQ(MEK_GetNextCharSet(CrossingCond(2, keyword_), &count, &list), 2);
  ASSERT_EQ(count, 26);
  EXPECT_EQ(list['H' - 'A'].count, 1);
  EXPECT_EQ(list['X' - 'A'].count, 1);
  // The initials search on the remembered letters.
  EXPECT_EQ(Search(2, "NJL"), 2);
  EXPECT_EQ(Names(), (std::set<std::string>{Joined(0, 1), Joined(0, 2)}));
  // The name and initials searches need a keyword.
  for (const int32_t kind : {0, 2}) {
    EXPECT_EQ(Search(kind, ""), 0) << kind;
    EXPECT_TRUE(found_.records.empty()) << kind;
  }
}

TEST_F(PoiCrossingTest, CrossingAndNameSearchesTakeTurnsAcrossCities) {
  Search(0, "南京");
  const std::set<std::string> first = Names();
  const std::string keyword = Gbk("南京");
  tagMEKSEARCHCOND names{};
  names.adminCode = 310100;
  names.keyword = keyword.c_str();
  EXPECT_GT(Search(names), 0);
  for (const tagMEKPOI& r : found_.records) EXPECT_NE(r.category, kCrossingCategory);
  Search(0, "南京");
  EXPECT_EQ(Names(), first);
}

TEST_F(PoiCrossingTest, SingleByteCodingMatchesWordsOfTheEnglishRoadNames) {
  POI_Uninit();
  ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 1, 0, -1), 1);
  const auto search = [&](const std::string& keyword) {
    keyword_ = keyword;
    Search(CrossingCond(0, keyword_));
    std::set<std::string> names;
    for (const tagMEKPOI& r : found_.records) {
      names.insert(r.name);
      EXPECT_EQ(r.score, 128 - static_cast<int32_t>(std::string(r.name).size()) - 1);
    }
    return names;
  };
  using Names = std::set<std::string>;
  EXPECT_EQ(search("nanjinglu"), (Names{"Nanjinglu-Huaihailu", "Nanjinglu-Xintiandilu"}));
  EXPECT_EQ(search("Nanjinglu"), search("nanjinglu"));
  // Road A, '-', road B; or the two names running on without it.
  EXPECT_EQ(search("nanjinglu-huaihailu"), (Names{"Nanjinglu-Huaihailu"}));
  EXPECT_EQ(search("nanjinglu huaihailu"), (Names{"Nanjinglu-Huaihailu"}));
  EXPECT_EQ(search("huaihailu-renmin"), (Names{"Huaihailu-Renminlu"}));
  // Each crossing once, whichever of its roads found it.
  EXPECT_EQ(search("lu").size(), 3u);
  EXPECT_TRUE(search("shanghai").empty());
}

// Two roads meeting at 600 points along a line, listed farthest from the
// point first: each point is a candidate through both roads, so the 1024th
// candidate (road 2's 424th) cuts the array to its nearest 512 and the walk
// goes on; the 512 nearest candidates left at the end are the 256 nearest
// points, each found twice, delivered once each and nearest first.
using PoiCrossingAroundTest = PoiOwnSetTest;

TEST_F(PoiCrossingAroundTest, AnOverflowKeepsTheNearestCrossings) {
  constexpr int32_t kX = 116400000, kY = 39900000;
  constexpr int kPoints = 600;
  mapwriter::PoiDataSet set = CityWithCrossings();
  std::vector<mapwriter::PoiRoad>& roads = set.areas.back().roads;
  roads = {{"南京路", {}}, {"淮海路", {}}};
  for (int k = kPoints - 1; k >= 0; --k) {
    roads[0].crossings.push_back({1, 0, 0, 0, kX + 40 * k, kY});
    roads[1].crossings.push_back({0, 0, 0, 0, kX + 40 * k, kY});
  }
  ASSERT_EQ(Open(set), 1);
  tagMEKSEARCHCOND cond = poitest::AroundPoint(kX, kY, 5000, "");
  cond.category = kCrossingCategory;
  cond.adminCode = kBeijing;
  EXPECT_EQ(Search(cond), 2 * kPoints);
  std::vector<int32_t> expected, got;
  for (int k = 0; k < kSearchResults / 2; ++k) expected.push_back(kX + 40 * k);
  for (const tagMEKPOI& r : found_.records) got.push_back(r.x);
  EXPECT_EQ(got, expected);
}

// The crossings city with one crossing: 南京路（东段） meeting 人民路.
mapwriter::PoiDataSet CityWithARoadInParentheses() {
  mapwriter::PoiDataSet set = CityWithCrossings();
  std::vector<mapwriter::PoiRoad>& roads = set.areas.back().roads;
  roads = {{"南京路（东段）", {}}, {"人民路", {}}};
  roads[0].crossings.push_back({1, 0, 0, 0, 116400000, 39900000});
  roads[1].crossings.push_back({0, 0, 0, 0, 116400000, 39900000});
  return set;
}

// A road name with a part in parentheses meeting 人民路: a keyword that
// starts side by side over two characters before the parenthesis or inside
// it runs on into the crossing road's name; one character there does not.
TEST_F(PoiCrossingAroundTest, AKeywordRunsOnFromBesideAParenthesis) {
  ASSERT_EQ(Open(CityWithARoadInParentheses()), 1);
  const struct {
    const char* keyword;
    size_t found;
  } cases[] = {{"东段人民", 1}, {"南京人民", 1}, {"东人民", 0}, {"京路（人", 1}, {"路东人", 0}, {"路人民", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    const std::string keyword = Gbk(c.keyword);
    EXPECT_EQ(Search(CrossingCond(0, keyword)), static_cast<int>(c.found));
    EXPECT_EQ(found_.records.size(), c.found);
    if (c.found && !found_.records.empty()) {
      EXPECT_STREQ(found_.records[0].name, Gbk("南京路（东段）－人民路").c_str());
    }
  }
}

// Next characters over the same road: a keyword ending side by side right
// before a parenthesis (either one) counts the crossing road's first
// character, not the parenthesis; a keyword starting side by side after the
// left parenthesis runs on into the crossing road's name.
TEST_F(PoiCrossingAroundTest, NextCharactersBesideAParenthesis) {
  ASSERT_EQ(Open(CityWithARoadInParentheses()), 1);
  const struct {
    const char* keyword;
    int32_t matches;
    NextCharCounts expected;
  } cases[] = {
      {"南京路", 1, {{Gbk("人"), 1}}},
      {"东段", 1, {{Gbk("人"), 1}}},
      {"南", 1, {{Gbk("京"), 1}}},
      {"路", 2, {{Gbk("（"), 1}}},  // one character: the parenthesis itself (人民路 matches too)
      {"东段人", 1, {{Gbk("民"), 1}}},
      {"路东人", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    const std::string keyword = Gbk(c.keyword);
    const auto [matches, got] = NextCharsOf(CrossingCond(0, keyword));
    EXPECT_EQ(matches, c.matches);
    EXPECT_EQ(got, c.expected);
  }
}

using PoiCrossingDistrictTest = PoiOwnSetTest;

TEST_F(PoiCrossingDistrictTest, ADistrictKeepsItsCrossingsAndThoseWithoutOne) {
  ASSERT_EQ(Open(CitiesWithCrossings()), 1);
  // (x, admin code, district name) of each record.
  using Crossings = std::set<std::tuple<int32_t, int32_t, std::string>>;
  const std::tuple<int32_t, int32_t, std::string> huangpu{121470000, 310101, Gbk("黄浦区")},
      xuhui{121471000, 310104, Gbk("徐汇区")}, none{121472000, 310100, Gbk("上海市")},
      beijingA{116400000, kBeijing, Gbk("北京市")}, beijingB{116401000, kBeijing, Gbk("北京市")};
  const struct {
    int32_t admin;
    const char* keyword;
    Crossings expected;
  } cases[] = {
      {310100, "路", {huangpu, xuhui, none}},
      {310101, "路", {huangpu, none}},
      {310104, "路", {xuhui, none}},
      {310104, "南京", {xuhui}},
      {310101, "人民路－淮海", {none}},
      {0, "南京", {huangpu, xuhui, beijingA, beijingB}},  // every city's crossings
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.admin) + " " + c.keyword);
    const std::string keyword = Gbk(c.keyword);
    Search(CrossingCond(0, keyword, c.admin));
    Crossings got;
    for (const tagMEKPOI& r : found_.records) got.emplace(r.x, r.adminCode, r.district);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(found_.records.size(), c.expected.size());
  }
}

TEST_F(PoiCrossingDistrictTest, NextCharactersRunOnIntoTheCrossingRoadWithinADistrict) {
  ASSERT_EQ(Open(CitiesWithCrossings()), 1);
  // Shanghai: 南京路 x 淮海路 in 黄浦区 (310101), 南京路 x 人民路 in 徐汇区
  // (310104), 淮海路 x 人民路 in no district. The characters after the
  // keyword in "road name + crossing road name", with their counts.
  const struct {
    int32_t admin, kind;
    const char* keyword;
    int32_t matches;
    NextCharCounts expected;
  } cases[] = {
      {310100, 0, "南京路－淮", 1, {{Gbk("海"), 1}}},
      {310100, 0, "南京路淮", 1, {{Gbk("海"), 1}}},  // no hyphen: the road name runs on
      {310100, 0, "南京路－人", 1, {{Gbk("民"), 1}}},
      {310104, 0, "南京路－人", 1, {{Gbk("民"), 1}}},
      {310101, 0, "南京路－人", 0, {}},  // that crossing is in the other district
      {310104, 0, "南京路－淮", 0, {}},
      {310101, 0, "淮海路－人", 1, {{Gbk("民"), 1}}},  // one without a district passes
      {310104, 0, "人民路淮", 1, {{Gbk("海"), 1}}},
      {310100, 2, "NJL-H", 1, {{"H", 1}}},
      {310100, 2, "NJLR", 1, {{"M", 1}}},
      {310104, 2, "NJL-H", 0, {}},
      {310101, 2, "NJL-H", 1, {{"H", 1}}},
      {310101, 2, "RML-H", 1, {{"H", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.admin) + " " + c.keyword);
    const std::string keyword = c.kind == 2 ? std::string(c.keyword) : Gbk(c.keyword);
    const auto [matches, got] = NextCharsOf(CrossingCond(c.kind, keyword, c.admin));
    EXPECT_EQ(matches, c.matches);
    EXPECT_EQ(got, c.expected);
  }
}

using PoiCrossingOverflowTest = PoiOwnSetTest;

TEST_F(PoiCrossingOverflowTest, ManyCrossingsKeepTheBest512AndListTheFirst512) {
  // 南京路 crossed by 700 roads, each at its own point.
  constexpr int kOthers = 700;
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiArea beijing;
  beijing.roads.push_back({"南京路", {}});
  for (int k = 1; k <= kOthers; ++k) {
    const int32_t x = 116400000 + 100 * k;
    beijing.roads[0].crossings.push_back({static_cast<uint16_t>(k), 0, 0, 0, x, 39900000});
    beijing.roads.push_back({k % 2 ? "淮海路" : "人民路", {{0, 0, 0, 0, x, 39900000}}});
  }
  set.areas.push_back(beijing);
  ASSERT_EQ(Open(set), 1);
  const auto search = [&](int32_t kind, const char* keyword) { return Search(CrossingCond(kind, Gbk(keyword))); };
  const auto points = [this] {
    std::set<int32_t> xs;
    for (const tagMEKPOI& r : found_.records) xs.insert(r.x);
    return xs;
  };
  // Every road matches: 1400 candidates, the array sorted and cut at 1024;
  // the best 512 hold each crossing once.
  EXPECT_EQ(search(0, "路"), 2 * kOthers);
  EXPECT_LE(found_.records.size(), 512u);
  EXPECT_EQ(points().size(), found_.records.size());
  // Only the 350 roads named 淮海路: each of their crossings.
  EXPECT_EQ(search(0, "淮海"), kOthers / 2);
  EXPECT_EQ(found_.records.size(), static_cast<size_t>(kOthers / 2));
  // The whole list: the first 512 of table order (南京路's crossings), unsorted.
  EXPECT_EQ(search(3, ""), 512);
  ASSERT_EQ(found_.records.size(), 512u);
  for (size_t k = 0; k < found_.records.size(); ++k) EXPECT_EQ(found_.records[k].x, 116400000 + 100 * int32_t(k + 1));
}

using PoiCrossingDigitsTest = PoiOwnSetTest;

TEST_F(PoiCrossingDigitsTest, AnInitialsKeywordOfDigitsKeepsTheNamesThatHoldThem) {
  // 三号路 and 上海路 (both S...) cross 南京路 near the point; 三 reads "3" in English.
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiArea beijing;
  beijing.roads = {{"南京路", {{1, 0, 0, 0, 116400000, 39900000}, {2, 0, 0, 0, 116400500, 39900000}}},
                   {"三号路", {{0, 0, 0, 0, 116400000, 39900000}}},
                   {"上海路", {{0, 0, 0, 0, 116400500, 39900000}}}};
  set.areas.push_back(beijing);
  ASSERT_EQ(Open(set), 1);
  const auto around = [&](int32_t coding, const char* keyword) {
    POI_Uninit();
    EXPECT_EQ(POI_Init(root_.path().c_str(), nullptr, coding, 0, -1), 1);
    tagMEKSEARCHCOND cond = poitest::AroundPoint(116400000, 39900000, 300, keyword);
    cond.range = 2;
    cond.category = kCrossingCategory;
    cond.adminCode = kBeijing;
    Search(cond);
    std::set<int32_t> xs;
    for (const tagMEKPOI& r : found_.records) xs.insert(r.x);
    return xs;
  };
  // Letters alone: both roads; a digit: only names that hold it (the
  // two-byte names hold 三, not the full-width ３).
  EXPECT_EQ(around(0, "SHL"), (std::set<int32_t>{116400000, 116400500}));
  EXPECT_EQ(around(1, "SHL"), (std::set<int32_t>{116400000, 116400500}));
  EXPECT_EQ(around(1, "3HL"), (std::set<int32_t>{116400000}));
  EXPECT_TRUE(around(0, "3HL").empty());
}

TEST_F(PoiCrossingTest, SingleByteCodingFindsTheCrossingsOfTheTwoByteCoding) {
  // (kind, keyword type, two-byte keyword, single-byte keyword, radius)
  struct Case {
    int32_t kind, type;
    const char* wide;
    const char* english;
    int32_t radius;
  };
  const Case cases[] = {
      {2, 0, "NJL", "NJL", 0},          {2, 0, "njl-hh", "njl-hh", 0},    {2, 0, "XTDLNJ", "XTDLNJ", 0},
      {2, 0, "RML", "rml", 0},          {0, 0, "新天地", "xintiandi", 0}, {4, 0, "", "", 50},               {4, 0, "", "", 300},
      {4, 0, "新天地", "xintiandi", 300}, {4, 0, "路", "lu", 120},         {4, 2, "HHL", "HHL", 300},
      {4, 2, "HHL", "HHL", 50},         {3, 0, "", "", 0},                {1, 0, "", "", 0},
  };
  const int32_t x = 116400000, y = 39900000;
  using Points = std::multiset<std::tuple<int32_t, int32_t, int32_t>>;  // x, y, distance
  const auto run = [&](int32_t coding, const Case& c, std::vector<tagMEKPOI>* records) {
    POI_Uninit();
    EXPECT_EQ(POI_Init(root_->path().c_str(), nullptr, coding, 0, -1), 1);
    const bool letters = c.kind == 2 || c.type == 2;
    keyword_ = coding == 1 ? c.english : letters ? c.wide : Gbk(c.wide);
    tagMEKSEARCHCOND cond = CrossingCond(c.kind, keyword_);
    cond.range = c.type;
    if (c.radius > 0) {
      cond.radius = c.radius;
      cond.x = x;
      cond.y = y;
    }
    const int32_t n = Search(cond);
    *records = found_.records;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.english) + " " + std::to_string(c.kind) + " " + std::to_string(c.radius));
    std::vector<tagMEKPOI> wide, english;
    const int32_t wideFound = run(0, c, &wide);
    EXPECT_EQ(run(1, c, &english), wideFound);
    ASSERT_EQ(english.size(), wide.size());
    Points widePoints, englishPoints;
    for (size_t k = 0; k < wide.size(); ++k) {
      widePoints.emplace(wide[k].x, wide[k].y, wide[k].distance);
      englishPoints.emplace(english[k].x, english[k].y, english[k].distance);
      EXPECT_EQ(english[k].category, kCrossingCategory);
      // Named "road A-road B" in English, the room left as its rank score
      // (0 around the point without a keyword).
      const std::string name = english[k].name;
      EXPECT_NE(name.find('-'), std::string::npos) << name;
      EXPECT_EQ(english[k].score, c.kind == 4 && !*c.english ? 0 : 128 - static_cast<int32_t>(name.size()) - 1);
    }
    EXPECT_EQ(englishPoints, widePoints);
    if (c.radius > 0) {
      for (const tagMEKPOI& r : english) EXPECT_LE(r.distance, c.radius);
    }
  }
  // The names, road A being the road the crossing was found through.
  std::vector<tagMEKPOI> records;
  run(1, {2, 0, "", "XTDLNJ", 0}, &records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].name, "Xintiandilu-Nanjinglu");
  run(1, {4, 0, "", "xintiandi", 300}, &records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].name, "Xintiandilu-Nanjinglu");
}

}  // namespace

