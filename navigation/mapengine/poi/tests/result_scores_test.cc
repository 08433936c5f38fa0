// Result scores of a name search: names holding the full-width bar (｜, GBK
// A3FC), counted as far as their bar so that a place's branches rank by the
// place; and a city with more matches than the candidate array holds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"

namespace {

using mapwriter::Gbk;

constexpr int32_t kCity = 310100;

// Overflow names, in a block of their own after the city's others: first
// loose ones (子...卯 with a gap, five characters), then tight ones (子卯,
// side by side in three characters).
constexpr int kLooseNames = 1030;
constexpr int kTightNames = 600;
constexpr int32_t kSpacing = 10;  // x steps of 4 units: no two records are twins
constexpr uint16_t kPenalisedCategory = 1507;

// The synthetic set with five names of our own at the head of the city's
// first block, in its first POI's category, and the overflow block.
mapwriter::PoiDataSet SetWithBars(int32_t* category) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  for (const auto& [ch, syllable] : std::vector<std::pair<std::string, std::string>>{
           {"甲", "Jia"}, {"乙", "Yi"}, {"丙", "Bing"}, {"丁", "Ding"}, {"戊", "Wu"}, {"｜", ""},
           {"子", "Zi"}, {"丑", "Chou"}, {"寅", "Yin"}, {"卯", "Mao"}, {"辰", "Chen"}})
    set.chars[ch] = mapwriter::PoiCharInfo{syllable, "", ""};
  mapwriter::PoiBlock overflow = set.areas[0].blocks[0];
  overflow.pois.clear();
  for (int i = 0; i < kLooseNames + kTightNames; ++i) {
    mapwriter::PoiEntry e = set.areas[0].blocks[0].pois.front();
    e.name = i < kLooseNames ? "子丑寅卯辰" : "子卯丑";
    e.address.clear();
    e.phone = 0;
    e.dx = static_cast<int16_t>(i * kSpacing);
    e.dy = 0;
    overflow.pois.push_back(e);
  }
  set.areas[0].blocks.push_back(overflow);
  std::vector<mapwriter::PoiEntry>& pois = set.areas[0].blocks[0].pois;
  const mapwriter::PoiEntry first = pois.front();
  *category = first.category6;
  for (const char* name : {"甲｜乙丙丁", "乙丙｜甲丁", "甲乙丙丁戊", "｜甲乙丙", "乙｜", "丙乙", "丁乙"}) {
    mapwriter::PoiEntry e = first;
    e.name = name;
    e.address.clear();
    e.phone = 0;
    // Category number 1507 for one of two names alike in their scores.
    if (e.name == "丙乙") e.category4 = kPenalisedCategory;
    pois.insert(pois.begin(), e);
  }
  return set;
}

class ResultScoresTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*root_, SetWithBars(&category_));
  }
  static void TearDownTestSuite() { delete root_; }
  void SetUp() override { ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, 0, -1), 1); }
  void TearDown() override { POI_Uninit(); }

  // Score by name (GBK) of the records a search hands out.
  static std::map<std::string, int32_t> Scores(int32_t kind, const std::string& keyword, int32_t* matches = nullptr,
                                               std::vector<int32_t>* scores = nullptr) {
    const std::string gbk = Gbk(keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.adminCode = kCity;
    cond.category = kind == 1 ? category_ : 0;
    cond.keyword = gbk.c_str();
    found_.clear();
    delivered_.clear();
    const int32_t n = MEK_SearchPOI(cond, [](const tagMEKPOI* records, int32_t count) -> int32_t {
      for (int32_t i = 0; i < count; ++i) {
        found_[records[i].name] = records[i].score;
        delivered_.push_back(records[i].score);
      }
      return 0;
    });
    if (matches) *matches = n;
    if (scores) *scores = delivered_;
    return found_;
  }

  static mapwriter::DataRoot* root_;
  static int32_t category_;
  static std::map<std::string, int32_t> found_;
  static std::vector<int32_t> delivered_;
};
mapwriter::DataRoot* ResultScoresTest::root_ = nullptr;
int32_t ResultScoresTest::category_ = 0;
std::map<std::string, int32_t> ResultScoresTest::found_;
std::vector<int32_t> ResultScoresTest::delivered_;

TEST_F(ResultScoresTest, ABarCutsTheCountedLength) {
  struct Case {
    std::string name;
    int32_t listed;  // listed by category, no keyword: 64 less the counted length
    int32_t byKeyword;  // found by the keyword 乙
  };
  // Listed (score 64, below 65): the counted length is 2q for a bar at
  // character q >= 1, else the name's bytes.
  // By 乙 (one character): candidate c = (2000 - L) - 10 L - p, with L the
  // characters and p where 乙 stands. With a bar at q: h = bytes x 11 / 2,
  // t = 2000 - q - h; t <= c (乙 at or before the bar) gives c + h - 11 q -
  // 2q, else c - bytes.
  const std::vector<Case> cases = {
      // L 5, q 1, 乙 at 2: t = 1944 > c = 1943: 1943 - 10.
      {"甲｜乙丙丁", 64 - 2, 1933},
      // L 5, q 2, 乙 at 0: t = 1943 <= c = 1945: 1945 + 55 - 22 - 4.
      {"乙丙｜甲丁", 64 - 4, 1974},
      // No bar: c = 1944, less 10 bytes.
      {"甲乙丙丁戊", 64 - 10, 1934},
      // A bar in front does not count: L 4, 乙 at 2: 1954 - 8.
      {"｜甲乙丙", 64 - 8, 1946},
      // L 2: too short for the bar: 1978 - 4.
      {"乙｜", 64 - 4, 1974},
  };
  const std::map<std::string, int32_t> listed = Scores(1, "");
  const std::map<std::string, int32_t> byKeyword = Scores(0, "乙");
  for (const Case& c : cases) {
    const std::string name = Gbk(c.name);
    ASSERT_TRUE(listed.count(name)) << c.name;
    EXPECT_EQ(listed.at(name), c.listed) << c.name;
    ASSERT_TRUE(byKeyword.count(name)) << c.name;
    EXPECT_EQ(byKeyword.at(name), c.byKeyword) << c.name;
  }
}

// A POI of category number 1507 found by keyword ranks 64 lower than its
// like in another category. By 乙 (L 2, at 1): 2000 - 2 - 20 - 1, less its
// 4 bytes = 1973.
TEST_F(ResultScoresTest, CategoryFifteenOhSevenRanksLowerByKeyword) {
  const std::map<std::string, int32_t> byKeyword = Scores(0, "乙");
  const std::string penalised = Gbk("丙乙"), plain = Gbk("丁乙");
  ASSERT_TRUE(byKeyword.count(penalised) && byKeyword.count(plain));
  EXPECT_EQ(byKeyword.at(plain), 1973);
  EXPECT_EQ(byKeyword.at(penalised), 1973 - 64);
}

// Past 1,024 candidates the best 512 stay, and then only tight matches (a
// match above 1000 in a name at most twice the keyword) are added; the
// second time the array fills the scan ends. Matches left out still count.
TEST_F(ResultScoresTest, MoreMatchesThanTheCandidateArrayHolds) {
  struct Case {
    std::string keyword;
    int32_t matches;      // what the search returns
    std::string kept;     // the name of every record delivered
  };
  const Case cases[] = {
      // Only the loose names match 丑辰: all counted, 512 delivered.
      {"丑辰", kLooseNames, "子丑寅卯辰"},
      // 子卯: the loose names fill the array once (1,024), 6 more are
      // counted but not kept, then 512 tight ones fill it again and end the
      // scan; the best 512 are the tight ones.
      {"子卯", kLooseNames + 512, "子卯丑"},
  };
  for (const Case& c : cases) {
    int32_t matches = 0;
    std::vector<int32_t> scores;
    const std::map<std::string, int32_t> names = Scores(0, c.keyword, &matches, &scores);
    EXPECT_EQ(matches, c.matches) << c.keyword;
    EXPECT_EQ(scores.size(), 512u) << c.keyword;
    ASSERT_EQ(names.size(), 1u) << c.keyword;
    EXPECT_EQ(names.begin()->first, Gbk(c.kept)) << c.keyword;
  }
}

}  // namespace
