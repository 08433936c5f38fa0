// The single-byte coding's searches: names and addresses by English words
// against SQLite LIKE over the same English texts, whole-area and block by
// block, around a point, and the English word set.
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/formats.h"
#include "poi_fixture.h"

namespace {

std::vector<tagMEKPOI>* g_english = nullptr;

int32_t KeepEnglish(const tagMEKPOI* records, int32_t count) {
  g_english->insert(g_english->end(), records, records + count);
  return 0;
}

// The POI numbers of the records whose text holds the words in order, each
// after a blank that follows the one before, by SQLite.
std::set<int32_t> SqliteWords(const std::vector<tagMEKPOI>& all, bool addresses, const std::string& words) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE poi(number INTEGER, text TEXT)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO poi VALUES(?, ?)", -1, &insert, nullptr);
  for (const tagMEKPOI& r : all) {
    sqlite3_bind_int(insert, 1, r.poiNumber);
    sqlite3_bind_text(insert, 2, addresses ? r.address : r.name, -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  std::string pattern = "%";
  for (char c : words) pattern += c == ' ' ? std::string("% %") : std::string(1, c);
  pattern += "%";
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT number FROM poi WHERE text LIKE ?", -1, &query, nullptr);
  sqlite3_bind_text(query, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
  std::set<int32_t> found;
  while (sqlite3_step(query) == SQLITE_ROW) found.insert(sqlite3_column_int(query, 0));
  sqlite3_finalize(query);
  sqlite3_close(db);
  return found;
}

class PoiEnglishTest : public PoiDataTest {
 protected:
  void SetUp() override {
    PoiDataTest::SetUp();
    ASSERT_EQ(POI_SetParam(34, 1), 1);
    g_english = &found_;
  }
  void TearDown() override {
    g_english = nullptr;
    PoiDataTest::TearDown();
  }
  int Search(int32_t kind, const std::string& keyword, int32_t radius = 0, int32_t x = 0, int32_t y = 0,
             int32_t admin = 310100) {
    found_.clear();
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.adminCode = admin;
    cond.radius = radius;
    cond.x = x;
    cond.y = y;
    cond.keyword = keyword.c_str();
    return MEK_SearchPOI(cond, KeepEnglish);
  }
  std::set<int32_t> Numbers() const {
    std::set<int32_t> numbers;
    for (const tagMEKPOI& r : found_) numbers.insert(r.poiNumber);
    return numbers;
  }
  std::vector<tagMEKPOI> found_;
};

TEST_F(PoiEnglishTest, NamesAndAddressesByWordsAgreeWithSqlite) {
  // Every POI of the city, listed by an empty keyword, with its English texts.
  EXPECT_EQ(Search(0, ""), 30);
  const std::vector<tagMEKPOI> all = found_;
  ASSERT_EQ(all.size(), 30u);
  EXPECT_STREQ(all[22].name, "Nanjinglu Gas Station");
  struct Case {
    int32_t kind;
    const char* keyword;
  };
  const Case cases[] = {{0, "gas"},      {0, "Gas Station"}, {0, "jing lu"}, {0, "guan"}, {0, "gas sta"},
                        {0, "qwerty"},   {5, "dong kou"},    {5, "shanghai shi"}, {5, "lu"},  {5, "3 hao"}};
  for (int blockWise : {0, 1}) {
    POI_SetParam(40, blockWise);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.keyword) + (blockWise ? " block-wise" : ""));
      std::string lower = c.keyword;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      const std::set<int32_t> expected = SqliteWords(all, c.kind == 5, lower);
      EXPECT_EQ(Search(c.kind, c.keyword), static_cast<int>(expected.size()));
      EXPECT_EQ(Numbers(), expected);
    }
  }
}

// A district code keeps the entries of that district (the writer's 1-based
// place among the city's districts) in the word searches of names and
// addresses, whole or block by block.
TEST_F(PoiEnglishTest, ADistrictCodeKeepsTheEntriesOfThatDistrict) {
  std::vector<uint8_t> districts;
  for (const auto& block : set_->areas[0].blocks)
    for (const auto& p : block.pois) districts.push_back(p.district);
  struct Case {
    int32_t kind;
    const char* keyword;
  };
  for (int blockWise : {0, 1}) {
    ASSERT_EQ(POI_SetParam(40, blockWise), 1);
    for (const Case& c : {Case{0, "guan"}, Case{0, "lu"}, Case{5, "hao"}, Case{5, "lu"}}) {
      Search(c.kind, c.keyword);
      const std::set<int32_t> city = Numbers();
      for (const auto& [code, place] : {std::pair{310101, 1}, std::pair{310104, 2}}) {
        SCOPED_TRACE(std::string(c.keyword) + " kind " + std::to_string(c.kind) + " in " + std::to_string(code) +
                     (blockWise ? " block-wise" : ""));
        std::set<int32_t> expected;
        for (int32_t n : city)
          if (districts.at(static_cast<size_t>(n)) == place) expected.insert(n);
        ASSERT_FALSE(expected.empty());
        ASSERT_LT(expected.size(), city.size());
        EXPECT_EQ(Search(c.kind, c.keyword, 0, 0, 0, code), static_cast<int>(expected.size()));
        EXPECT_EQ(Numbers(), expected);
      }
    }
  }
}

// Kind 7 leaves the choice to the keyword; in the single-byte coding it is
// always a name search.
TEST_F(PoiEnglishTest, KindSevenSearchesNames) {
  Search(0, "");
  const std::vector<tagMEKPOI> all = found_;
  for (const char* keyword : {"gas", "gas sta", "GAS"}) {
    SCOPED_TRACE(keyword);
    const std::set<int32_t> expected = SqliteWords(all, false, keyword == std::string("GAS") ? "gas" : keyword);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Search(7, keyword), static_cast<int>(expected.size()));
    EXPECT_EQ(Numbers(), expected);
  }
}

TEST_F(PoiEnglishTest, AroundAPointByWords) {
  Search(0, "");
  const std::vector<tagMEKPOI> all = found_;
  const int32_t x = 121600000, y = 31220000;
  std::set<int32_t> expected;
  for (int32_t n : SqliteWords(all, false, "gas"))
    for (const tagMEKPOI& r : all)
      if (r.poiNumber == n && COMM_CalcDistance(x, y, r.x, r.y) <= 20000) expected.insert(n);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Search(4, "Gas", 20000, x, y), static_cast<int>(expected.size()));
  EXPECT_EQ(Numbers(), expected);
}

TEST_F(PoiEnglishTest, WordSetGivesTheWordsThatBeginWithTheKeyword) {
  const auto words = [](const std::string& keyword) {
    tagMEKSEARCHCOND cond{};
    cond.keyword = keyword.c_str();
    int32_t count = -1;
    const tagMEKENGLISHWORD* list = nullptr;
    EXPECT_EQ(MEK_GetEnglishWordSet(cond, &count, &list), 1);
    std::set<std::string> out;
    for (int32_t k = 0; k < count; ++k) out.insert(std::string(list[k].text, list[k].length));
    return out;
  };
  EXPECT_EQ(words("s"), (std::set<std::string>{"Shanghai", "Station"}));
  EXPECT_EQ(words("S T"), (std::set<std::string>{"Station"}));  // blanks left out, any case
  EXPECT_EQ(words("bei"), (std::set<std::string>{"Beijing"}));
  EXPECT_EQ(words("ei"), std::set<std::string>{});  // inside a word is not its beginning
  EXPECT_EQ(words("s"), (std::set<std::string>{"Shanghai", "Station"}));  // asked again
  // Only in the single-byte coding.
  ASSERT_EQ(POI_SetParam(34, 0), 1);
  tagMEKSEARCHCOND cond{};
  cond.keyword = "s";
  int32_t count = -1;
  const tagMEKENGLISHWORD* list = nullptr;
  EXPECT_EQ(MEK_GetEnglishWordSet(cond, &count, &list), 0);
  EXPECT_EQ(count, 0);
}

// A city of 30 + 1600 names, the 1600 copies (apart) of one named with "Gas":
// an empty keyword lists the first 512 entries and answers their number;
// "gas" fills the candidates, keeps the best 512 and then takes only tight
// matches (texts up to 4 x the keyword's length, which these copies are not),
// so the scan runs on and every match is counted.
TEST(PoiEnglishOverflow, ListsTheFirst512AndCountsEveryMatchPastTheOverflow) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  constexpr size_t kCopies = 1600;
  std::vector<mapwriter::PoiEntry> city;
  for (const mapwriter::PoiBlock& b : set.areas[0].blocks) city.insert(city.end(), b.pois.begin(), b.pois.end());
  mapwriter::PoiBlock copies{121500000, 31250000, std::vector<mapwriter::PoiEntry>(kCopies, city.at(22))};
  for (size_t i = 0; i < kCopies; ++i) {  // apart, so that no two are one record
    copies.pois[i].dx = static_cast<int16_t>(i % 100 * 40);
    copies.pois[i].dy = static_cast<int16_t>(i / 100 * 40);
  }
  set.areas[0].blocks.push_back(copies);
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  ASSERT_EQ(POI_SetParam(34, 1), 1);
  std::vector<tagMEKPOI> found;
  g_english = &found;
  const auto search = [&found](const char* keyword) {
    found.clear();
    tagMEKSEARCHCOND cond{};
    cond.adminCode = 310100;
    cond.keyword = keyword;
    return MEK_SearchPOI(cond, KeepEnglish);
  };
  EXPECT_EQ(search(""), 512);
  std::set<int32_t> numbers, first512;
  for (const tagMEKPOI& r : found) numbers.insert(r.poiNumber);
  for (int32_t k = 0; k < 512; ++k) first512.insert(k);
  EXPECT_EQ(numbers, first512);

  // The synthetic city's own matches, by SQLite over its English names.
  std::vector<tagMEKPOI> own(found.begin(), found.end());
  own.erase(std::remove_if(own.begin(), own.end(), [](const tagMEKPOI& r) { return r.poiNumber >= 30; }), own.end());
  const size_t ownGas = SqliteWords(own, false, "gas").size();
  ASSERT_GT(ownGas, 0u);
  EXPECT_EQ(search("gas"), static_cast<int>(ownGas + kCopies));
  g_english = nullptr;
  POI_Uninit();
}

// Fifty English words beginning alike: the first 48 of the dictionary are
// listed. Missing outputs, an index that did not open and a dictionary
// without English words answer 0.
TEST(PoiEnglishWordSet, ListsAtMost48WordsAndNeedsItsOutputs) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiWord many{"天园", {}};
  for (int k = 1; k <= 50; ++k) many.english.push_back("Sa" + std::to_string(100 + k));
  set.words.push_back(many);
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 1, 0, -1), 1);
  tagMEKSEARCHCOND cond{};
  cond.keyword = "sa";
  int32_t count = -1;
  const tagMEKENGLISHWORD* list = nullptr;
  ASSERT_EQ(MEK_GetEnglishWordSet(cond, &count, &list), 1);
  std::vector<std::string> got;
  for (int32_t k = 0; k < count; ++k) got.emplace_back(list[k].text, list[k].length);
  const std::vector<std::string> expected(many.english.begin(), many.english.begin() + 48);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(MEK_GetEnglishWordSet(cond, nullptr, &list), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(MEK_GetEnglishWordSet(cond, &count, nullptr), 0);
  EXPECT_EQ(count, 0);
  POI_Uninit();
  EXPECT_EQ(POI_Init((root.path() + "/none").c_str(), nullptr, 1, 0, -1), 0);
  count = -1;
  EXPECT_EQ(MEK_GetEnglishWordSet(cond, &count, &list), 0);
  EXPECT_EQ(count, 0);
  POI_Uninit();
  // A dictionary without English words.
  mapwriter::PoiDataSet plain = mapwriter::SyntheticPoiSet();
  for (auto& [ch, info] : plain.chars) info.english.clear();
  for (mapwriter::PoiWord& w : plain.words) w.english.clear();
  mapwriter::DataRoot plainRoot;
  mapwriter::WritePoiData(plainRoot, plain);
  ASSERT_EQ(POI_Init(plainRoot.path().c_str(), nullptr, 1, 0, -1), 1);
  count = -1;
  EXPECT_EQ(MEK_GetEnglishWordSet(cond, &count, &list), 0);
  EXPECT_EQ(count, 0);
  POI_Uninit();
}

}  // namespace
