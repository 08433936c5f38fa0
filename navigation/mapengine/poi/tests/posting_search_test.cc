// A city whose names stay on disk, searched through its posting lists in
// allpoi.idx: the same results and next characters as the same city with its
// names loaded, the same sets as SQLite over the names, the posting scores
// (a full-width bar, a POI posted twice, a character the dictionary lacks),
// the district and class filters, and damaged posting tables.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "comm/last_error.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/text.h"
#include "sqlite_in_order.h"
#include "next_char_text.h"

namespace {

using mapwriter::Gbk;

std::vector<tagMEKPOI>* g_records = nullptr;
int32_t KeepRecords(const tagMEKPOI* records, int32_t count) {
  g_records->insert(g_records->end(), records, records + count);
  return 0;
}

// Adds `count` POIs of one name and category to a block, 40 units apart so
// that no record is taken for a twin of another.
void AddApart(mapwriter::PoiBlock* block, const char* name, size_t count, int32_t category6) {
  for (size_t i = 0; i < count; ++i) {
    mapwriter::PoiEntry e;
    e.name = name;
    e.category6 = category6;
    e.category4 = static_cast<uint16_t>(category6 / 100);
    const int k = static_cast<int>(block->pois.size());
    e.dx = static_cast<int16_t>(k % 100 * 40);
    e.dy = static_cast<int16_t>(k / 100 * 40);
    block->pois.push_back(e);
  }
}

// (POI number, name, address, telephone, admin code, district name) of a record.
using PostingFound = std::multiset<std::tuple<int32_t, std::string, std::string, std::string, int32_t, std::string>>;

struct Query {
  int32_t kind;
  const char* keyword;
  int32_t admin;
  int32_t category;
};

class PoiPostingTest : public ::testing::Test {
 protected:
  struct NamedScore {
    const char* name;
    int32_t score;
  };
  // The names in a block of their own added to `set`, written with postings
  // into `root` and searched for 南京: each name's record holds its score.
  void ExpectPostingScores(mapwriter::PoiDataSet* set, const std::vector<NamedScore>& cases,
                           const mapwriter::DataRoot& root) {
    mapwriter::PoiBlock block{121500000, 31250000, {}};
    for (const NamedScore& c : cases) AddApart(&block, c.name, 1, 10100);
    set->areas[0].blocks.push_back(block);
    set->areas[0].postings = true;
    mapwriter::WritePoiData(root, *set);
    const std::vector<tagMEKPOI> got = Search(root, {0, "南京", 310100, 0});
    for (const NamedScore& c : cases) {
      const auto r = std::find_if(got.begin(), got.end(), [&](const tagMEKPOI& x) { return x.name == Gbk(c.name); });
      ASSERT_NE(r, got.end()) << c.name;
      EXPECT_EQ(r->score, c.score) << c.name;
    }
  }
  static void SetUpTestSuite() {
    set_ = new mapwriter::PoiDataSet(mapwriter::SyntheticPoiSet());
    loaded_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*loaded_, *set_);
    mapwriter::PoiDataSet onDisk = *set_;
    onDisk.areas[0].postings = true;
    onDisk_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*onDisk_, onDisk);
  }
  static void TearDownTestSuite() {
    delete onDisk_;
    delete loaded_;
    delete set_;
  }
  void TearDown() override {
    g_records = nullptr;
    POI_Uninit();
  }
  static void Open(const mapwriter::DataRoot& root) {
    POI_Uninit();
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  }
  // Runs a search; the records in the order delivered.
  std::vector<tagMEKPOI> Search(const mapwriter::DataRoot& root, const Query& q, int32_t* found = nullptr) {
    Open(root);
    std::vector<tagMEKPOI> records;
    g_records = &records;
    const std::string keyword = Gbk(q.keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = q.kind;
    cond.category = q.category;
    cond.adminCode = q.admin;
    cond.keyword = keyword.c_str();
    const int32_t n = MEK_SearchPOI(cond, KeepRecords);
    if (found) *found = n;
    g_records = nullptr;
    return records;
  }
  static PostingFound AsSet(const std::vector<tagMEKPOI>& records) {
    PostingFound out;
    for (const tagMEKPOI& r : records) out.emplace(r.poiNumber, r.name, r.address, r.telephone, r.adminCode, r.district);
    return out;
  }
  // The next-character list of a keyword as (code, count).
  std::map<std::string, int32_t> NextChars(const Query& q, int32_t* found) {
    const std::string keyword = Gbk(q.keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = q.kind;
    cond.category = q.category;
    cond.adminCode = q.admin;
    cond.keyword = keyword.c_str();
    int32_t count = 0;
    const tagMEKNEXTCHAR* list = nullptr;
    *found = MEK_GetNextCharSet(cond, &count, &list);
    std::map<std::string, int32_t> out;
    for (int32_t i = 0; i < count; ++i) out[NextCharText(list[i])] = list[i].count;
    return out;
  }
  static std::vector<std::string> CityNames() {
    std::vector<std::string> names;
    for (const auto& block : set_->areas[0].blocks)
      for (const auto& p : block.pois) names.push_back(p.name);
    return names;
  }

  static mapwriter::PoiDataSet* set_;
  static mapwriter::DataRoot* loaded_;
  static mapwriter::DataRoot* onDisk_;
};
mapwriter::PoiDataSet* PoiPostingTest::set_ = nullptr;
mapwriter::DataRoot* PoiPostingTest::loaded_ = nullptr;
mapwriter::DataRoot* PoiPostingTest::onDisk_ = nullptr;

TEST_F(PoiPostingTest, TheCityKeepsItsNamesOnDisk) {
  Open(*onDisk_);
  ASSERT_EQ(POI_SelectArea(310100, poi::kModeNames), poi::kSelectCity);
  EXPECT_TRUE(poi::PoiIndex()->names.empty());
  EXPECT_GT(poi::FindAreaIndexEntry(*poi::PoiIndex(), 310100), 0);
}

TEST_F(PoiPostingTest, SearchesFindWhatTheLoadedNamesFind) {
  const Query queries[] = {
      {0, "中餐", 310100, 0},      {0, "加油站", 310100, 0},  {0, "南路", 310100, 0},     {0, "人民广场", 310100, 0},
      {0, "家汇", 310100, 0},      {0, "路店", 310100, 0},    {0, "京", 310100, 0},       {0, "地铁站口", 310100, 0},
      {0, "超市南", 310100, 0},    {0, "馆", 310101, 0},      {0, "馆", 310104, 0},       {0, "路", 310104, 0},
      {0, "路", 310100, 10000},    {0, "路", 310100, 30000},  {0, "路馆", 310104, 10000}, {0, "西", 310100, 0},
      {2, "NJL", 310100, 0},       {2, "RMGC", 310100, 0},    {2, "N", 310100, 0},        {2, "DTZ", 310100, 0},
      {2, "X", 310104, 0},         {2, "L", 310100, 30000},   {2, "3", 310100, 0},        {2, "ZCG", 310101, 0},
      {2, "Q", 310100, 0},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(std::to_string(q.kind) + " " + q.keyword + " " + std::to_string(q.admin) + " " +
                 std::to_string(q.category));
    int32_t loadedCount = 0, onDiskCount = 0;
    const PostingFound expected = AsSet(Search(*loaded_, q, &loadedCount));
    const PostingFound got = AsSet(Search(*onDisk_, q, &onDiskCount));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(onDiskCount, static_cast<int32_t>(got.size()));
    if (q.kind == 0 && q.admin == 310100 && q.category == 0) {
      std::multiset<std::string> names, sqlite;
      for (const auto& f : got) names.insert(std::get<1>(f));
      for (size_t row : SqliteInOrderRows(CityNames(), q.keyword)) sqlite.insert(Gbk(CityNames()[row]));
      EXPECT_EQ(names, sqlite);
    }
  }
}

TEST_F(PoiPostingTest, ScoresRankSideBySideAboveGapsAndWholeNamesFirst) {
  // 南京路面馆 (POI 0, priority 0): 京 at position 1 side by side after 南:
  // 2000 - 1, less 13 for each of its 5 characters.
  std::vector<tagMEKPOI> records = Search(*onDisk_, {0, "南京", 310100, 0});
  ASSERT_FALSE(records.empty());
  const auto poi0 = std::find_if(records.begin(), records.end(), [](const tagMEKPOI& r) { return r.poiNumber == 0; });
  ASSERT_NE(poi0, records.end());
  EXPECT_EQ(poi0->score, 1999 - 13 * 5);
  // 南 ... 路 with a character between: 1000 lower than side by side.
  records = Search(*onDisk_, {0, "南路", 310100, 0});
  const auto gapped = std::find_if(records.begin(), records.end(), [](const tagMEKPOI& r) { return r.poiNumber == 0; });
  ASSERT_NE(gapped, records.end());
  EXPECT_EQ(gapped->score, 2000 - 2 - 1000 - 13 * 5);
  // The whole name of the keyword's length leads.
  records = Search(*onDisk_, {0, "人民广场中餐馆", 310100, 0});
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(std::string(records[0].name), Gbk("人民广场中餐馆"));
  EXPECT_GT(records[0].score, 30000);
}

// Names with the full-width bar (｜) found through the postings: the name is
// counted as far as its bar (q characters before it) when the threshold
// 2000 - q (1000 - q for a gapped match) is at most the candidate score, so
// a bar after the keyword cuts the count and one before it does not.
TEST_F(PoiPostingTest, ABarAfterTheKeywordCutsTheCountedName) {
  const std::vector<NamedScore> cases = {
      // 京 at 1: 1999; q 2, 1998 <= 1999: 13 x 2 counted.
      {"南京｜路", 1999 - 13 * 2},
      // q 3: 1997 <= 1999: 13 x 3, not the 5 characters.
      {"南京路｜店", 1999 - 13 * 3},
      // 京 at 3: 1997; q 1, 1999 > 1997: all 4 characters.
      {"路｜南京", 1997 - 13 * 4},
      // 南 ... 京 gapped, 京 at 2: 998; q 1, 999 > 998: all 3.
      {"南｜京", 998 - 13 * 3},
      // Gapped, 京 at 2: 998; q 3, 997 <= 998: 13 x 3 of 5.
      {"南路京｜店", 998 - 13 * 3},
      // No bar: all 4.
      {"南京路店", 1999 - 13 * 4},
  };
  mapwriter::PoiDataSet set = *set_;
  set.chars["｜"] = mapwriter::PoiCharInfo{"", "", ""};
  set.chars["店"] = mapwriter::PoiCharInfo{"Dian", "", ""};
  mapwriter::DataRoot onDisk;
  ASSERT_NO_FATAL_FAILURE(ExpectPostingScores(&set, cases, onDisk));
}

// A POI whose name holds the last keyword character more than once: the
// first posting gives the candidate, a later one right after the keyword's
// other character replaces its score (even a better one), a later gapped
// one changes nothing. A keyword character the dictionary lacks finds
// nothing.
TEST_F(PoiPostingTest, ALaterSideBySidePostingRescoresItsPoi) {
  const std::vector<NamedScore> cases = {
      // 京 at 2 after a gap (998), then 南京 at 3-4: 2000 - 4.
      {"南路京南京", 1996 - 13 * 5},
      // 南京 at 0-1 (1999), then at 3-4: 1996 as well.
      {"南京路南京", 1996 - 13 * 5},
      // 南京 at 0-1, then 京 at 3 after a gap: stays 1999.
      {"南京路京", 1999 - 13 * 4},
      // Gapped twice: the first, 998.
      {"南路京路京", 998 - 13 * 5},
  };
  mapwriter::PoiDataSet set = *set_;
  mapwriter::DataRoot onDisk;
  ASSERT_NO_FATAL_FAILURE(ExpectPostingScores(&set, cases, onDisk));
  for (const char* keyword : {"南鑫", "鑫南", "鑫"}) {
    ASSERT_EQ(set.chars.count("鑫"), 0u);
    int32_t found = -1;
    EXPECT_TRUE(Search(onDisk, {0, keyword, 310100, 0}, &found).empty()) << keyword;
    EXPECT_EQ(found, 0) << keyword;
  }
}

TEST_F(PoiPostingTest, NextCharactersPerKeystrokeMatchTheLoadedNames) {
  const Query keystrokes[] = {
      {0, "人", 310100, 0},  {0, "人民", 310100, 0}, {0, "人民广", 310100, 0}, {0, "人民", 310100, 0},
      {0, "南", 310100, 0},  {0, "南京", 310100, 0}, {0, "南京路", 310100, 0}, {0, "路", 310104, 0},
      {0, "加", 310100, 0},  {0, "上", 310100, 0},   {2, "N", 310100, 0},
      {2, "NJ", 310100, 0},  {2, "NJL", 310100, 0},  {2, "R", 310104, 0},     {2, "RMG", 310100, 0},
      {2, "3", 310100, 0},   {2, "X", 310101, 0},
      // A mark no initial holds: nothing follows, whichever way names are kept.
      {2, "N-", 310100, 0},  {2, "NJ-", 310100, 0},
  };
  std::vector<std::pair<std::map<std::string, int32_t>, int32_t>> expected;
  Open(*loaded_);
  for (const Query& q : keystrokes) {
    int32_t found = 0;
    auto list = NextChars(q, &found);
    expected.emplace_back(list, found);
  }
  Open(*onDisk_);
  for (size_t k = 0; k < std::size(keystrokes); ++k) {
    const Query& q = keystrokes[k];
    SCOPED_TRACE(std::to_string(q.kind) + " " + q.keyword + " " + std::to_string(q.admin));
    int32_t found = 0;
    const auto list = NextChars(q, &found);
    if (q.kind == 0) {
      EXPECT_EQ(found, expected[k].second);
      EXPECT_EQ(list, expected[k].first);
    } else {
      // The letters that follow; a one-letter count leaves out the names
      // where the letter is the last initial.
      if (std::string(q.keyword).size() > 1) {
        EXPECT_EQ(found, expected[k].second);
      }
      for (const auto& [code, count] : expected[k].first)
        EXPECT_EQ(list.count(code) ? list.at(code) : 0, count) << code;
    }
  }
  // A category class counts only the names of its blocks' group.
  int32_t found = 0;
  const auto list = NextChars({0, "路", 310100, 30000}, &found);
  std::map<std::string, int32_t> expectedClass;
  int32_t names = 0;
  for (const auto& block : set_->areas[0].blocks)
    for (const auto& p : block.pois) {
      const std::vector<std::string> chars = mapwriter::Utf8Chars(p.name);
      const auto at = std::find(chars.begin(), chars.end(), "路");
      if (p.category6 / 10000 != 3 || at == chars.end()) continue;
      ++names;
      if (at + 1 != chars.end()) ++expectedClass[Gbk(*(at + 1))];
    }
  EXPECT_EQ(found, names);
  EXPECT_EQ(list, expectedClass);
}

TEST_F(PoiPostingTest, DistrictsFilterByTheirPlaceInTheCity) {
  // 徐汇区 (310104) is the city's second district: its POIs carry 2.
  for (const mapwriter::DataRoot* root : {loaded_, onDisk_}) {
    const std::vector<tagMEKPOI> records = Search(*root, {0, "馆", 310104, 0});
    ASSERT_EQ(records.size(), 4u);
    for (const tagMEKPOI& r : records) {
      EXPECT_EQ(r.adminCode, 310104);
      EXPECT_EQ(std::string(r.district), Gbk("徐汇区"));
      EXPECT_EQ(r.poiNumber % 2, 0);
    }
  }
}

TEST_F(PoiPostingTest, OneLetterOverManyPostingsGoesByCategoryWithItsInitials) {
  // A third block: names without the letter first, then 2100 that begin
  // with it (N), and some of another class; apart, so that no record is
  // taken for a twin of another.
  mapwriter::PoiDataSet set = *set_;
  mapwriter::PoiBlock many{121500000, 31250000, {}};
  const auto add = [&many](const char* name, int cls, size_t count) { AddApart(&many, name, count, cls * 10000 + 100); };
  add("西天面馆", 1, 10);
  add("南京路面馆", 1, 2100);
  add("南京超市", 2, 5);
  set.areas[0].blocks.push_back(many);
  mapwriter::DataRoot loaded, onDisk;
  mapwriter::WritePoiData(loaded, set);
  set.areas[0].postings = true;
  mapwriter::WritePoiData(onDisk, set);
  const Query q{2, "N", 310100, 10000};
  int32_t loadedFound = 0, onDiskFound = 0;
  const std::vector<tagMEKPOI> expected = Search(loaded, q, &loadedFound);
  const std::vector<tagMEKPOI> got = Search(onDisk, q, &onDiskFound);
  // The category search of loaded names takes the first 512 names in all;
  // without names, block by block, it takes up to 512 a block.
  const PostingFound gotSet = AsSet(got), expectedSet = AsSet(expected);
  EXPECT_TRUE(std::includes(gotSet.begin(), gotSet.end(), expectedSet.begin(), expectedSet.end()));
  EXPECT_EQ(loadedFound, 512);
  EXPECT_EQ(onDiskFound, static_cast<int32_t>(got.size()));
  EXPECT_EQ(got.size(), 4 + 512u);  // the first block's four, then the third block's first 512
  for (const tagMEKPOI& r : got) {
    EXPECT_EQ(r.category / 10000, 1);
    EXPECT_EQ(std::string(r.name).rfind(Gbk("南京"), 0), 0u) << r.poiNumber;  // the class's names with an N
  }
}

TEST_F(PoiPostingTest, PastTheOverflowOnlySideBySideMatchesAreTaken) {
  // A third block after the synthetic city: 1024 names with 南 and 京 far
  // apart fill the candidates and halve them; the nearer-gapped names after
  // them are counted but not taken, the side-by-side 南京路 names still are.
  mapwriter::PoiDataSet set = *set_;
  mapwriter::PoiBlock many{121500000, 31250000, {}};
  const auto add = [&many](const char* name, size_t count) { AddApart(&many, name, count, 10100); };
  add("南西西西京", 1024);
  add("南西京", 100);
  add("南京路", 50);
  set.areas[0].blocks.push_back(many);
  set.areas[0].postings = true;
  mapwriter::DataRoot onDisk;
  mapwriter::WritePoiData(onDisk, set);
  size_t sideBySide = 0;
  for (const mapwriter::PoiBlock& b : set.areas[0].blocks)
    for (const mapwriter::PoiEntry& e : b.pois) sideBySide += e.name.find("南京") != std::string::npos;
  const std::vector<tagMEKPOI> got = Search(onDisk, Query{0, "南京", 310100, 0});
  ASSERT_EQ(got.size(), 512u);
  size_t gotSideBySide = 0, gotNearerGapped = 0;
  for (const tagMEKPOI& r : got) {
    gotNearerGapped += std::string(r.name) == Gbk("南西京");
    gotSideBySide += std::string(r.name).find(Gbk("南京")) != std::string::npos;
  }
  EXPECT_EQ(gotNearerGapped, 0u);
  EXPECT_EQ(gotSideBySide, sideBySide);
}

// Initials over the pair index: each POI whose initials hold the pair is a
// candidate, scored by where the pair stands (first place best). A third
// block after the synthetic city: names with the pair second (西南京), then
// names with it first (南京西). At 1024 candidates the ranking stops and
// keeps the best 512; fewer are ranked whole and cut to the best 512.
TEST_F(PoiPostingTest, InitialsPastTheCandidateArrayKeepTheBestFirstTaken) {
  size_t cityFirst = 0;  // the synthetic city's names with the pair first
  for (const std::string& name : CityNames()) {
    if (name.find("南京") != std::string::npos) {
      ASSERT_EQ(name.rfind("南京", 0), 0u) << name;
      ++cityFirst;
    }
  }
  ASSERT_GT(cityFirst, 0u);
  ASSERT_LT(cityFirst, 24u);
  struct Case {
    const char* name;
    size_t second, first;       // names with the pair second, then first
    size_t takenFirst;          // of the 512 delivered, names with the pair first
  };
  const Case cases[] = {
      // 1024 reached inside the first-place names: those after it are not ranked.
      {"array filled", 1000, 200, 1024 - 1000},
      // All ranked: every first-place name, then the best of the others.
      {"all ranked, then cut", 600, 200, 200 + cityFirst},
      {"just under the array", 1000, 23 - cityFirst, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mapwriter::PoiDataSet set = *set_;
    mapwriter::PoiBlock many{121500000, 31250000, {}};
    AddApart(&many, "西南京", c.second, 10100);
    AddApart(&many, "南京西", c.first, 10100);
    set.areas[0].blocks.push_back(many);
    set.areas[0].postings = true;
    mapwriter::DataRoot onDisk;
    mapwriter::WritePoiData(onDisk, set);
    const std::vector<tagMEKPOI> got = Search(onDisk, Query{2, "NJ", 310100, 0});
    ASSERT_EQ(got.size(), 512u);
    size_t takenFirst = 0, takenSecond = 0;
    for (const tagMEKPOI& r : got) {
      takenFirst += std::string(r.name).rfind(Gbk("南京"), 0) == 0;
      takenSecond += std::string(r.name) == Gbk("西南京");
    }
    EXPECT_EQ(takenFirst, c.takenFirst);
    EXPECT_EQ(takenFirst + takenSecond, 512u);
  }
}

TEST_F(PoiPostingTest, DamagedPostingTablesFindNothing) {
  struct Damage {
    const char* what;
    int32_t chars, pairs;
    bool findsNothing;
  };
  // Offsets into the entries themselves read counts and offsets that lie.
  const Damage damages[] = {{"tables past the end", 1 << 30, 1 << 30, true},
                            {"no pair table", 1 << 30, 0, true},
                            {"tables over the entries", 116, 120, false}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    mapwriter::PoiDataSet set = *set_;
    set.postingEntries = {{3101, d.chars, d.pairs}};
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, set);
    const std::vector<tagMEKPOI> byName = Search(root, {0, "南京", 310100, 0});
    COMM_SetLastError(0);
    const std::vector<tagMEKPOI> byInitials = Search(root, {2, "NJ", 310100, 0});
    if (d.findsNothing) {
      EXPECT_TRUE(byName.empty());
      EXPECT_TRUE(byInitials.empty());
    }
    if (d.pairs == 0) {
      EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiBadArgument);
    }
    for (const tagMEKPOI& r : byName) EXPECT_LT(r.poiNumber, 30);
    // The other city's searches still answer.
    EXPECT_FALSE(Search(root, {1, "", 310100, 30000}).empty());
  }
}

// A repeated next-character request is answered from the remembered table,
// without the posting index: zeroed behind the engine's back, it still
// answers the keyword it remembers, and nothing for another.
TEST_F(PoiPostingTest, ARepeatedNextCharacterRequestIsAnsweredFromMemory) {
  mapwriter::PoiDataSet onDisk = *set_;
  onDisk.areas[0].postings = true;
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, onDisk);
  Open(root);
  int32_t remembered = 0;
  const std::map<std::string, int32_t> first = NextChars({0, "南京", 310100, 0}, &remembered);
  ASSERT_GT(remembered, 0);
  ASSERT_FALSE(first.empty());
  std::string index;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
    if (entry.path().filename() == "allpoi.idx") index = entry.path().string().substr(root.path().size());
  }
  ASSERT_FALSE(index.empty());
  const size_t size = static_cast<size_t>(std::filesystem::file_size(root / index));
  root.Patch(index, mapwriter::kCommonHeaderBytes, std::vector<uint8_t>(size - mapwriter::kCommonHeaderBytes, 0));
  struct Step {
    const char* keyword;
    bool fromMemory;
  };
  for (const Step& step : {Step{"南京", true}, Step{"南京", true}, Step{"南京路", false}, Step{"人民", false}}) {
    SCOPED_TRACE(step.keyword);
    int32_t found = -1;
    const std::map<std::string, int32_t> list = NextChars({0, step.keyword, 310100, 0}, &found);
    if (step.fromMemory) {
      EXPECT_EQ(found, remembered);
      EXPECT_EQ(list, first);
    } else {
      EXPECT_EQ(found, 0);
      EXPECT_TRUE(list.empty());
    }
  }
}

}  // namespace
