// POI search over the synthetic city: result lists and their order, the
// result sets against SQLite over the same decoded names, the records'
// fields, the callbacks' progress and a stop from within a callback.
#include <algorithm>
#include <climits>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "comm/last_error.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "poi/area_file.h"
#include "poi/dictionary.h"
#include "poi/search.h"
#include "poi/text.h"
#include "poi/user_data.h"
#include "poi_fixture.h"
#include "sqlite_in_order.h"
#include "next_char_text.h"

namespace {

using mapwriter::Gbk;

struct Delivered {
  std::vector<tagMEKPOI> records;
  int batches = 0;
  int progress = 0;
  bool stopInCallback = false;
  int (*stopInProgress)(uint32_t, intptr_t) = nullptr;  // sets parameter 72 to 1
};
Delivered* g_delivered = nullptr;
std::vector<tagMEKPOI>* g_damagedFound = nullptr;

int32_t OnResult(const tagMEKPOI* records, int32_t count) {
  ++g_delivered->batches;
  g_delivered->records.insert(g_delivered->records.end(), records, records + count);
  if (g_delivered->stopInCallback) POI_SetParam(72, 1);
  return 0;
}

int32_t OnProgress(int32_t, int32_t) {
  ++g_delivered->progress;
  if (g_delivered->stopInProgress) g_delivered->stopInProgress(72, 1);
  return 0;
}

class PoiSearchTest : public PoiDataTest {
 protected:
  void SetUp() override {
    PoiDataTest::SetUp();
    g_delivered = &delivered_;
  }
  void TearDown() override {
    g_delivered = nullptr;
    PoiDataTest::TearDown();
  }
  int Search(const std::string& utf8Keyword, int32_t admin = 310100, int32_t kind = 0, int32_t category = 0,
             int32_t keywordType = 0) {
    delivered_ = Delivered{};
    const std::string keyword = Gbk(utf8Keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.category = category;
    cond.adminCode = admin;
    cond.range = keywordType;
    cond.keyword = keyword.c_str();
    cond.progress = OnProgress;
    return MEK_SearchPOI(cond, OnResult);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const tagMEKPOI& r : delivered_.records) names.emplace_back(r.name);
    return names;
  }
  // The city's names in POI number order, as the writer was given them.
  static std::vector<std::string> CityNames() {
    std::vector<std::string> names;
    for (const auto& block : set_->areas[0].blocks)
      for (const auto& p : block.pois) names.push_back(p.name);
    return names;
  }
  // The POI numbers of the city's entries that pass a filter.
  template <typename Filter>
  static std::vector<int32_t> CityPois(Filter keep) {
    std::vector<int32_t> numbers;
    int32_t k = 0;
    for (const auto& block : set_->areas[0].blocks)
      for (const auto& p : block.pois) {
        if (keep(p)) numbers.push_back(k);
        ++k;
      }
    return numbers;
  }
  std::vector<int32_t> Numbers() const {
    std::vector<int32_t> numbers;
    for (const tagMEKPOI& r : delivered_.records) numbers.push_back(r.poiNumber);
    return numbers;
  }
  Delivered delivered_;
};

// The texts (GBK) that hold the keyword's characters in order, by SQLite.
std::vector<std::string> SqliteInOrder(const std::vector<std::string>& names, const std::string& keyword) {
  std::vector<std::string> found;
  for (size_t row : SqliteInOrderRows(names, keyword)) found.push_back(Gbk(names[row]));
  return found;
}

TEST_F(PoiSearchTest, NameSearchAgreesWithSqliteInOrderMatches) {
  // (keyword as typed, the same as the index spells it)
  const std::pair<const char*, const char*> keywords[] = {
      {"中餐", "中餐"},     {"加油站", "加油站"}, {"南路", "南路"},     {"人民廣场", "人民广场"},
      {"家汇", "家汇"},     {"路店", "路店"},     {"海馆", "海馆"},     {"京", "京"},
      {"地铁站口", "地铁站口"}, {"超市南", "超市南"}, {"西", "西"}};
  for (const auto& [typed, spelled] : keywords) {
    SCOPED_TRACE(typed);
    const int found = Search(typed);
    std::vector<std::string> expected = SqliteInOrder(CityNames(), spelled);
    std::vector<std::string> names = Names();
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, static_cast<int>(expected.size()));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(delivered_.batches, expected.empty() ? 0 : 1);
  }
}

TEST_F(PoiSearchTest, NameSearchOrdersByScore) {
  Search("中餐");
  EXPECT_EQ(Names(), (std::vector<std::string>{Gbk("淮海路中餐馆"), Gbk("新天地中餐馆"), Gbk("南京路中餐馆"),
                                               Gbk("人民广场中餐馆")}));
  // 淮海路中餐馆: (2000 - 6) - 10 x 6 - 4 (the end of the match), less its
  // 12 name bytes, plus 2000 for its priority 1 (this data carries priorities).
  EXPECT_EQ(delivered_.records[0].score, 1994 - 60 - 4 - 12 + 2000);
  // A keyword that is the whole name outranks every partial match.
  Search("南京路面馆");
  ASSERT_FALSE(delivered_.records.empty());
  EXPECT_EQ(std::string(delivered_.records[0].name), Gbk("南京路面馆"));
  EXPECT_GT(delivered_.records[0].score, 30000);
  // Two characters get no such bonus.
  Search("地铁");
  for (const tagMEKPOI& r : delivered_.records) EXPECT_LT(r.score, 30000);
}

TEST_F(PoiSearchTest, RecordsCarryTheDataFilesFields) {
  const mapwriter::PoiEntry& source = set_->areas[0].blocks[0].pois[1];  // 淮海路中餐馆
  ASSERT_EQ(Search("淮海路中餐馆"), 1);
  ASSERT_EQ(delivered_.records.size(), 1u);
  const tagMEKPOI& r = delivered_.records[0];
  EXPECT_EQ(r.poiNumber, 1);
  EXPECT_EQ(r.x, 121470000 + 4 * source.dx);
  EXPECT_EQ(r.y, 31230000 - 3 * source.dy);
  EXPECT_EQ(r.secondDx, 4 * source.secondDx);
  EXPECT_EQ(r.secondDy, -3 * source.secondDy);
  EXPECT_EQ(r.category, source.category4 * 100);
  EXPECT_EQ(std::string(r.address), Gbk(source.address));
  EXPECT_EQ(std::string(r.telephone), std::to_string(source.phone));
  EXPECT_EQ(r.adminCode, 310101);
  EXPECT_EQ(std::string(r.district), Gbk("黄浦区"));
  EXPECT_EQ(r.distance, 0);

  // The third POI with a telephone number in its block reads the third number.
  ASSERT_GE(Search("徐家汇面馆"), 1);
  EXPECT_EQ(std::string(delivered_.records.at(0).telephone), std::to_string(set_->areas[0].blocks[0].pois[4].phone));
  EXPECT_EQ(std::string(delivered_.records.at(0).address), Gbk(set_->areas[0].blocks[0].pois[4].address));
}

TEST_F(PoiSearchTest, DistancesFromTheReferencePoint) {
  delivered_ = Delivered{};
  const std::string keyword = Gbk("加油站");
  tagMEKSEARCHCOND cond{};
  cond.adminCode = 310100;
  cond.keyword = keyword.c_str();
  cond.x = 121601000;  // about 95 m east of the stations
  cond.y = 31220000;
  ASSERT_EQ(MEK_SearchPOI(cond, OnResult), 5);
  ASSERT_EQ(delivered_.records.size(), 5u);
  for (const tagMEKPOI& r : delivered_.records) {
    EXPECT_GT(r.distance, 85);
    EXPECT_LT(r.distance, 105);
  }
}

TEST_F(PoiSearchTest, EmptyKeywordListsTheAreaInIndexOrder) {
  EXPECT_EQ(Search(""), 0);
  const size_t total = CityNames().size();
  ASSERT_EQ(delivered_.records.size(), total);
  for (size_t i = 0; i < total; ++i) {
    EXPECT_EQ(delivered_.records[i].poiNumber, static_cast<int32_t>(i));
    EXPECT_EQ(std::string(delivered_.records[i].name), Gbk(CityNames()[i]));
  }
}

TEST_F(PoiSearchTest, NationwideWalkReportsProgressAndStops) {
  EXPECT_EQ(Search("加油站", 0), 5);
  const int cities = delivered_.progress;
  EXPECT_GE(cities, 2);  // Beijing (no data) and Shanghai
  EXPECT_EQ(delivered_.batches, 1);

  delivered_ = Delivered{};
  delivered_.stopInCallback = true;
  const std::string keyword = Gbk("加油站");
  tagMEKSEARCHCOND cond{};
  cond.keyword = keyword.c_str();
  cond.progress = OnProgress;
  EXPECT_EQ(MEK_SearchPOI(cond, OnResult), 5);
  EXPECT_EQ(delivered_.batches, 1);
  EXPECT_EQ(delivered_.progress, cities - 1);  // none after the stopping city
  // The next search clears the stop flag. A city is one area: one progress
  // call after it, none once its callback stopped the search.
  EXPECT_EQ(Search("加油站"), 5);
  EXPECT_EQ(delivered_.progress, 1);
  delivered_ = Delivered{};
  delivered_.stopInCallback = true;
  cond.adminCode = 310100;
  EXPECT_EQ(MEK_SearchPOI(cond, OnResult), 5);
  EXPECT_EQ(delivered_.progress, 0);
}

TEST_F(PoiSearchTest, RefusesLongKeywordsAndUnknownKinds) {
  COMM_SetLastError(0);
  EXPECT_EQ(Search(std::string(128, 'a')), 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiBadArgument);
  EXPECT_EQ(delivered_.batches, 0);
  COMM_SetLastError(0);
  Search(std::string(127, 'a'));
  EXPECT_EQ(COMM_GetLastError(), 0u);
  for (int kind : {6, 8, 11}) {
    EXPECT_EQ(Search("加油站", 310100, kind), 0);
    EXPECT_EQ(delivered_.batches, 0);
  }
  // A province searched as its one city.
  EXPECT_EQ(Search("加油站", 310000), 5);
  // An admin code below 0 answers 0 with the argument error, for every kind.
  for (int kind : {0, 1, 4}) {
    COMM_SetLastError(0);
    EXPECT_EQ(Search("加油站", -1, kind), 0) << kind;
    EXPECT_EQ(delivered_.batches, 0);
    EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiBadArgument) << kind;
  }
}

TEST_F(PoiSearchTest, CategorySearchTakesTheClassLevelOrThirdLevel) {
  const auto cls = [](int c) { return [c](const mapwriter::PoiEntry& e) { return e.category6 / 10000 == c; }; };
  struct Case {
    int32_t category;
    std::vector<int32_t> expected;  // in index order
  };
  const Case cases[] = {
      {10000, CityPois(cls(1))},
      {10200, CityPois([](const mapwriter::PoiEntry& e) { return e.category4 == 102; })},
      {30200, CityPois([](const mapwriter::PoiEntry& e) { return e.category4 == 302; })},  // every third level
      {30201, CityPois([](const mapwriter::PoiEntry& e) { return e.category6 == 30201; })},
      {30203, {}},
      {5000, CityPois([](const mapwriter::PoiEntry&) { return true; })},  // no class: every entry
      {250000, {}},                                                       // no such class
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(Search("", 310100, 1, c.category), static_cast<int>(c.expected.size()));
    EXPECT_EQ(Numbers(), c.expected);
    EXPECT_EQ(delivered_.batches, c.expected.empty() ? 0 : 1);
  }
  ASSERT_EQ(Search("", 310100, 1, 30201), 1);
  EXPECT_EQ(std::string(delivered_.records[0].name), Gbk("淮海路地铁站Ｂ口"));
}

TEST_F(PoiSearchTest, CategorySearchWithKeywordAgreesWithSqlite) {
  const auto namesOf = [](int cls) {
    std::vector<std::string> names;
    for (const auto& block : set_->areas[0].blocks)
      for (const auto& p : block.pois)
        if (p.category6 / 10000 == cls) names.push_back(p.name);
    return names;
  };
  // (class code, keyword) by kind 1, and by a name search limited to the class.
  const std::pair<int32_t, const char*> cases[] = {{10000, "中餐"}, {10000, "南"}, {30000, "南京"},
                                                   {30000, "站口"}, {20000, "中餐"}};
  for (int kind : {0, 1})
    for (const auto& [category, keyword] : cases) {
      SCOPED_TRACE(std::string(keyword) + " in " + std::to_string(category) + " kind " + std::to_string(kind));
      const int found = Search(keyword, 310100, kind, category);
      std::vector<std::string> expected = SqliteInOrder(namesOf(category / 10000), keyword), names = Names();
      std::sort(expected.begin(), expected.end());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(found, static_cast<int>(expected.size()));
      EXPECT_EQ(names, expected);
    }
  // A second level in a name search runs as a category search of that level.
  EXPECT_EQ(Search("南京", 310100, 0, 10200), 2);
  EXPECT_EQ(Names(), std::vector<std::string>(2, Gbk("南京路快餐店")));
}

TEST_F(PoiSearchTest, KeywordNamingACategorySearchesTheCategory) {
  const auto transport = CityPois([](const mapwriter::PoiEntry& e) { return e.category6 / 10000 == 3; });
  // No name holds "交通": every POI of the class comes back, unfiltered.
  EXPECT_EQ(Search("交通", 310100, 1), static_cast<int>(transport.size()));
  std::vector<int32_t> numbers = Numbers();
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, transport);
  // A second-level name.
  EXPECT_EQ(Search("加油站", 310100, 1), 5);
  for (const tagMEKPOI& r : delivered_.records) EXPECT_EQ(r.category, 30100);
  // Two bytes never name a category: kind 1 without one lists every entry.
  EXPECT_EQ(Search("交", 310100, 1), static_cast<int>(CityNames().size()));
  // A keyword search (kind 0) never looks the keyword up.
  EXPECT_EQ(Search("交通", 310100, 0), 0);
}

TEST_F(PoiSearchTest, SecondLevel99TakesTheSwitchedOffChildren) {
  EXPECT_EQ(Search("", 310100, 1, 19900), 0);
  EXPECT_EQ(delivered_.batches, 0);
  ASSERT_EQ(MEK_SetPoiCategoryStatus(10200, 0), 1);
  EXPECT_EQ(Search("", 310100, 1, 19900), 6);
  for (const tagMEKPOI& r : delivered_.records) EXPECT_EQ(r.category, 10200);
  ASSERT_EQ(MEK_SetPoiCategoryStatus(10100, 0), 1);
  EXPECT_EQ(Search("", 310100, 1, 19900), 14);  // both children
}

TEST_F(PoiSearchTest, InitialsSearchAgreesWithSqlite) {
  const auto initialsOf = [](const std::string& utf8) {
    std::string out;
    for (const std::string& c : mapwriter::Utf8Chars(utf8)) out.push_back(set_->chars.at(c).syllable.at(0));
    return out;
  };
  std::vector<std::string> cityInitials;
  for (const std::string& name : CityNames()) cityInitials.push_back(initialsOf(name));
  // (as typed, the initials the index compares)
  const std::pair<const char*, const char*> keywords[] = {{"NJL", "NJL"}, {"njl", "NJL"}, {"ZC", "ZC"},
                                                          {"JYZ", "JYZ"}, {"RMGC", "RMGC"}, {"DZB", "DZB"},
                                                          {"3", "S"},     {"X", "X"},       {"QQ", "QQ"}};
  for (const auto& [typed, letters] : keywords) {
    SCOPED_TRACE(typed);
    const int found = Search(typed, 310100, 2);
    std::vector<std::string> expected = SqliteInOrder(cityInitials, letters), got;
    for (const tagMEKPOI& r : delivered_.records) got.push_back(cityInitials.at(static_cast<size_t>(r.poiNumber)));
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(found, static_cast<int>(expected.size()));
    EXPECT_EQ(got, expected);
  }
  // The whole name's initials outrank every partial match.
  Search("NJLMG", 310100, 2);
  ASSERT_FALSE(delivered_.records.empty());
  EXPECT_EQ(std::string(delivered_.records[0].name), Gbk("南京路面馆"));
  EXPECT_GT(delivered_.records[0].score, 30000);
  for (size_t k = 1; k < delivered_.records.size(); ++k) EXPECT_LT(delivered_.records[k].score, 30000);
  // Initials within a class: the category search with keyword type 2.
  EXPECT_EQ(Search("NJ", 310100, 2, 30000), 2);
  EXPECT_EQ(Search("NJ", 310100, 1, 30000, 2), 2);
}

TEST_F(PoiSearchTest, PhoneSearchAgreesWithSqlite) {
  std::vector<std::string> byNumber, listed;
  for (const auto& block : set_->areas[0].blocks)
    for (const auto& p : block.pois) {
      byNumber.push_back(p.phone ? std::to_string(p.phone) : "");
      if (p.phone) listed.push_back(byNumber.back());
    }
  for (const char* keyword : {"21", "2110", "0004", "21000004", "2120", "9", "211000051"}) {
    SCOPED_TRACE(keyword);
    const int found = Search(keyword, 310100, 3);
    std::vector<std::string> expected = SqliteInOrder(listed, keyword), got;
    for (const tagMEKPOI& r : delivered_.records) {
      got.push_back(byNumber.at(static_cast<size_t>(r.poiNumber)));
      EXPECT_EQ(std::string(r.telephone), got.back());
    }
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(found, static_cast<int>(expected.size()));
    EXPECT_EQ(got, expected);
  }
  // The whole number first.
  ASSERT_EQ(Search("21000004", 310100, 3), 1);
  EXPECT_GT(delivered_.records.at(0).score, 30000);
  EXPECT_EQ(Search(std::string(33, '1'), 310100, 3), 0);
  EXPECT_EQ(Search("", 310100, 3), 0);
}

TEST_F(PoiSearchTest, AddressSearchAgreesWithSqliteAndTriesNumerals) {
  std::vector<std::string> addresses, initials;
  for (const auto& block : set_->areas[0].blocks)
    for (const auto& p : block.pois) {
      addresses.push_back(p.address);
      std::string letters;
      for (const std::string& c : mapwriter::Utf8Chars(p.address)) {
        const mapwriter::PoiCharInfo& info = set_->chars.at(c);
        letters.push_back(info.syllable.empty() ? info.english.at(0) : info.syllable.at(0));
      }
      initials.push_back(letters);
    }
  struct Case {
    const char* typed;
    int32_t keywordType;
    std::vector<const char*> spellings;  // any of them, in order
  };
  const Case cases[] = {
      {"南京路", 0, {"南京路"}}, {"海三", 0, {"海三", "海３"}},      {"3号", 0, {"３号", "三号"}},
      {"三号", 0, {"三号", "３号"}}, {"１号", 0, {"１号"}}, {"上海南", 0, {"上海南"}},
      {"东口", 0, {"东口"}},     {"丁", 0, {}},             {"NJL", 2, {"NJL"}},
      {"3h", 2, {"3H"}},         {"SH", 2, {"SH"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<int32_t> expected;
    for (const char* spelling : c.spellings)
      for (size_t row : SqliteInOrderRows(c.keywordType == 2 ? initials : addresses, spelling))
        expected.push_back(static_cast<int32_t>(row));
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    const int found = Search(c.typed, 310100, 5, 0, c.keywordType);
    std::vector<int32_t> got = Numbers();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(found, static_cast<int>(expected.size()));
    EXPECT_EQ(got, expected);
  }
  // The whole address first.
  ASSERT_GE(Search("上海市南京路", 310100, 5), 1);
  EXPECT_EQ(std::string(delivered_.records.at(0).address), Gbk("上海市南京路"));
  EXPECT_GT(delivered_.records.at(0).score, 30000);
}

// A district code searches its city's entries of that district alone (the
// writer's 1-based place among the city's districts), in every core that
// scans the loaded city, whole or block by block; entries of the city
// itself belong to no district.
TEST_F(PoiSearchTest, ADistrictCodeKeepsTheEntriesOfThatDistrict) {
  struct Case {
    int32_t kind;
    const char* keyword;
    int32_t keywordType;
  };
  const Case cases[] = {{0, "馆", 0}, {0, "路", 0}, {0, "店", 0}, {2, "G", 0},
                        {3, "2100000", 0}, {5, "号", 0}, {5, "H", 2}};
  std::vector<uint8_t> districts;
  for (const auto& block : set_->areas[0].blocks)
    for (const auto& p : block.pois) districts.push_back(p.district);
  for (int blockWise : {0, 1}) {
    ASSERT_EQ(POI_SetParam(40, blockWise), 1);
    for (const Case& c : cases) {
      Search(c.keyword, 310100, c.kind, 0, c.keywordType);
      std::vector<int32_t> city = Numbers();
      std::sort(city.begin(), city.end());
      for (const auto& [code, place] : {std::pair{310101, 1}, std::pair{310104, 2}}) {
        SCOPED_TRACE(std::string(c.keyword) + " kind " + std::to_string(c.kind) + " in " + std::to_string(code) +
                     (blockWise ? " block-wise" : ""));
        std::vector<int32_t> expected;
        for (int32_t n : city)
          if (districts.at(static_cast<size_t>(n)) == place) expected.push_back(n);
        const int found = Search(c.keyword, code, c.kind, 0, c.keywordType);
        std::vector<int32_t> got = Numbers();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(found, static_cast<int>(expected.size()));
        for (const tagMEKPOI& r : delivered_.records) EXPECT_EQ(r.adminCode, code);
      }
    }
  }
}

TEST_F(PoiSearchTest, KeywordMatchInfoTakesNameThenKeyword) {
  const std::string name = Gbk("南京路中餐馆"), keyword = Gbk("中餐");
  int32_t mask = 0;
  EXPECT_GT(MEK_GetKeywordMatchInfo(0, name.c_str(), keyword.c_str(), &mask), 0);
  EXPECT_EQ(mask, 0x18);  // units 3 and 4 of the name
  // The other order (keyword first) asks for the name inside the keyword.
  EXPECT_EQ(MEK_GetKeywordMatchInfo(0, keyword.c_str(), name.c_str(), &mask), 0);
  EXPECT_EQ(mask, 0);
}

// The coding in force picks the matcher: units of GBK text (codings 0 and 2,
// by the given type) or English words (coding 1, whatever the type). Each
// pair gives 0 with the other matcher.
TEST_F(PoiSearchTest, KeywordMatchInfoFollowsTheCoding) {
  struct Case {
    int coding, type;
    std::string name, keyword;
    int32_t score, mask;
  } cases[] = {
      // 中 and 餐 at units 3 and 4 of six: 2000 - 4 - 13 x 6.
      {0, 0, Gbk("南京路中餐馆"), Gbk("中餐"), 2000 - 4 - 78, 0x18},
      {2, 0, Gbk("南京路中餐馆"), Gbk("中餐"), 2000 - 4 - 78, 0x18},
      // "RD" is "road": characters 0-3 and 5-8 of nine, 2000 - 3 x 9.
      {1, 0, "Main Road", "Main RD", 2000 - 27, 0x1EF},
      {1, 2, "Main Road", "Main RD", 2000 - 27, 0x1EF},
      // The byte walk takes "Main R" and finds no "D".
      {0, 2, "Main Road", "Main RD", 0, 0x3F},
      // Type 7 with brackets beside letters decides on GBK units: widened,
      // "(b)" stands at units 0-2 of four, 2000 - 2 - 13 x 4.
      {0, 7, "(b)x", "(b)", 2000 - 2 - 52, 0x7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "coding " << c.coding << ", type " << c.type);
    ASSERT_GE(POI_SetParam(34, c.coding), 1);
    int32_t mask = -1;
    EXPECT_EQ(MEK_GetKeywordMatchInfo(c.type, c.name.c_str(), c.keyword.c_str(), &mask), c.score);
    EXPECT_EQ(mask, c.mask);
  }
  // Nothing is matched while the index is not open (a root without data).
  POI_Uninit();
  ASSERT_EQ(POI_Init("/nonexistent/", nullptr, 0, 0, -1), 0);
  int32_t mask = -1;
  EXPECT_EQ(MEK_GetKeywordMatchInfo(0, Gbk("南京路中餐馆").c_str(), Gbk("中餐").c_str(), &mask), 0);
  EXPECT_EQ(mask, 0);
}

}  // namespace

namespace {

// The next characters of a keyword over the names, computed here: the
// character after the first in-order match of the keyword in each name.
std::map<std::string, int> ExpectedNextChars(const std::vector<std::string>& names, const std::string& keyword) {
  const std::vector<std::string> key = mapwriter::Utf8Chars(keyword);
  std::map<std::string, int> counts;
  for (const std::string& name : names) {
    const std::vector<std::string> chars = mapwriter::Utf8Chars(name);
    size_t at = 0, k = 0;
    for (; at < chars.size() && k < key.size(); ++at)
      if (chars[at] == key[k]) ++k;
    if (k == key.size() && at < chars.size()) ++counts[Gbk(chars[at])];
  }
  return counts;
}

class PoiNextCharTest : public PoiSearchTest {
 protected:
  int32_t NextChars(const std::string& utf8, std::map<std::string, int>* got, int32_t admin = 310100,
                    int32_t category = 0) {
    const std::string keyword = Gbk(utf8);
    tagMEKSEARCHCOND cond{};
    cond.adminCode = admin;
    cond.category = category;
    cond.keyword = keyword.c_str();
    int32_t count = -7;
    const tagMEKNEXTCHAR* list = nullptr;
    const int32_t found = MEK_GetNextCharSet(cond, &count, &list);
    got->clear();
    int32_t previous = INT32_MAX;
    for (int32_t i = 0; i < count; ++i) {
      (*got)[NextCharText(list[i])] = list[i].count;
      EXPECT_LE(list[i].count, previous) << "most frequent first";
      previous = list[i].count;
    }
    return found;
  }
};

TEST_F(PoiNextCharTest, EachKeystrokeMatchesTheNames) {
  // Typing, extending, deleting and retyping: each answer against the names.
  const char* keystrokes[] = {"人", "人民", "人民广", "人民", "南", "南京", "南京路", "南京路", "加油", "路", "西"};
  std::map<std::string, int> got;
  for (const char* keyword : keystrokes) {
    SCOPED_TRACE(keyword);
    const int32_t found = NextChars(keyword, &got);
    EXPECT_EQ(found, static_cast<int32_t>(SqliteInOrder(CityNames(), keyword).size()));
    EXPECT_EQ(got, ExpectedNextChars(CityNames(), keyword));
  }
}

TEST_F(PoiNextCharTest, SearchAfterTheSetScansTheMatchedNames) {
  std::map<std::string, int> got;
  ASSERT_GT(NextChars("人民", &got), 0);
  // The flags now say which names hold the keyword; the search reads them.
  EXPECT_EQ(Search("人民"), static_cast<int>(SqliteInOrder(CityNames(), "人民").size()));
  for (uint8_t& flag : state().matchFlags) flag = 0;
  EXPECT_EQ(Search("人民"), 0);  // the remembered keyword is trusted
  EXPECT_EQ(Search("人"), static_cast<int>(SqliteInOrder(CityNames(), "人").size()));
}

TEST_F(PoiNextCharTest, ClassCategoryCountsOnlyThatClass) {
  const auto classNames = [](int cls) {
    std::vector<std::string> names;
    for (const auto& block : set_->areas[0].blocks)
      for (const auto& p : block.pois)
        if (p.category6 / 10000 == cls) names.push_back(p.name);
    return names;
  };
  std::map<std::string, int> got;
  // A run over every class first leaves flags on names of other classes.
  ASSERT_GT(NextChars("南", &got), 0);
  // (class code, keyword as typed: one character, longer, one more)
  const std::pair<int32_t, const char*> cases[] = {{10000, "南"}, {30000, "南"}, {30000, "南京"},
                                                   {30000, "路"}};
  for (const auto& c : cases) {
    const int32_t category = c.first;
    const char* keyword = c.second;
    SCOPED_TRACE(std::to_string(category) + " " + keyword);
    const std::vector<std::string> names = classNames(category / 10000);
    const std::vector<std::string> matching = SqliteInOrder(names, keyword);
    ASSERT_FALSE(matching.empty());
    ASSERT_LT(matching.size(), SqliteInOrder(CityNames(), keyword).size()) << "other classes hold it too";
    EXPECT_EQ(NextChars(keyword, &got, 310100, category), static_cast<int32_t>(matching.size()));
    EXPECT_EQ(got, ExpectedNextChars(names, keyword));
    // Only the class's names stay flagged.
    const std::vector<int32_t> inClass =
        CityPois([&](const mapwriter::PoiEntry& e) { return e.category6 / 10000 == category / 10000; });
    for (size_t i = 0; i < state().matchFlags.size(); ++i)
      if (!std::binary_search(inClass.begin(), inClass.end(), static_cast<int32_t>(i))) {
        EXPECT_EQ(state().matchFlags[i], 0) << i;
      }
  }
}

TEST_F(PoiNextCharTest, EqualCountsComeInSelectionSortOrder) {
  // The list is the counted characters in dictionary number order, sorted
  // by a selection sort that swaps the greatest count into each place.
  for (const char* keyword : {"路", "南", "人"}) {
    SCOPED_TRACE(keyword);
    const std::string gbk = Gbk(keyword);
    tagMEKSEARCHCOND cond{};
    cond.adminCode = 310100;
    cond.keyword = gbk.c_str();
    int32_t count = 0;
    const tagMEKNEXTCHAR* list = nullptr;
    ASSERT_GT(MEK_GetNextCharSet(cond, &count, &list), 0);
    std::vector<std::pair<std::string, int32_t>> got, expected;
    for (int32_t i = 0; i < count; ++i) got.emplace_back(NextCharText(list[i]), list[i].count);
    expected = SelectionSortOrder(got, state().dict.codeA);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(PoiNextCharTest, AreaWithoutCityAndLongKeywords) {
  std::map<std::string, int> got;
  EXPECT_EQ(NextChars("南", &got, 440000), -1);
  EXPECT_EQ(NextChars("南", &got, 0), -1);
  EXPECT_EQ(NextChars("南", &got, 310000), static_cast<int32_t>(SqliteInOrder(CityNames(), "南").size()));
  COMM_SetLastError(0);
  EXPECT_EQ(NextChars(std::string(64, 'a') + std::string(64, 'b'), &got), 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiBadArgument);
  EXPECT_EQ(NextChars("丁", &got), 0);  // a character the index does not know
  EXPECT_TRUE(got.empty());
  // Only name (0) and initials (2) keywords have next characters: a keyword
  // of another kind answers 0 and no list.
  const std::string keyword = Gbk("南");
  for (int32_t kind : {1, 3, 5}) {
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.adminCode = 310100;
    cond.keyword = keyword.c_str();
    int32_t count = -7;
    const tagMEKNEXTCHAR* list = reinterpret_cast<const tagMEKNEXTCHAR*>(&got);
    EXPECT_EQ(MEK_GetNextCharSet(cond, &count, &list), 0) << kind;
    EXPECT_EQ(count, 0) << kind;
    EXPECT_EQ(list, nullptr) << kind;
  }
}

}  // namespace

namespace {

class PoiNextLetterTest : public PoiSearchTest {
 protected:
  static std::vector<std::string> CityInitials() {
    std::vector<std::string> out;
    for (const std::string& name : CityNames()) {
      std::string letters;
      for (const std::string& c : mapwriter::Utf8Chars(name)) letters.push_back(set_->chars.at(c).syllable.at(0));
      out.push_back(letters);
    }
    return out;
  }
  // The letters after the first in-order match of the keyword, counted here.
  static std::vector<int32_t> ExpectedLetters(const std::string& keyword) {
    std::vector<int32_t> counts(26, 0);
    for (const std::string& text : CityInitials()) {
      size_t at = 0, k = 0;
      for (; at < text.size() && k < keyword.size(); ++at)
        if (text[at] == keyword[k]) ++k;
      if (k == keyword.size() && at < text.size()) ++counts[static_cast<size_t>(text[at] - 'A')];
    }
    return counts;
  }
  int32_t NextLetters(const std::string& keyword, std::vector<int32_t>* counts) {
    tagMEKSEARCHCOND cond{};
    cond.kind = 2;
    cond.adminCode = 310100;
    cond.keyword = keyword.c_str();
    int32_t count = -7;
    const tagMEKNEXTCHAR* list = nullptr;
    const int32_t found = MEK_GetNextCharSet(cond, &count, &list);
    counts->clear();
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(list[i].code, 'A' + i) << "the letters in order";
      counts->push_back(list[i].count);
    }
    return found;
  }
};

TEST_F(PoiNextLetterTest, EachKeystrokeMatchesTheInitials) {
  // (as typed, as compared)
  const std::pair<const char*, const char*> keystrokes[] = {
      {"n", "N"},     {"NJ", "NJ"}, {"NJL", "NJL"}, {"NJ", "NJ"}, {"NJ", "NJ"},
      {"R", "R"},     {"RM", "RM"}, {"X", "X"},     {"3", "S"},   {"DZB", "DZB"}};
  std::vector<int32_t> got;
  for (const auto& [typed, letters] : keystrokes) {
    SCOPED_TRACE(typed);
    const int32_t found = NextLetters(typed, &got);
    EXPECT_EQ(found, static_cast<int32_t>(SqliteInOrder(CityInitials(), letters).size()));
    EXPECT_EQ(got, ExpectedLetters(letters));
  }
  // A search on the same keyword scans the flagged names only.
  ASSERT_GT(NextLetters("NJ", &got), 0);
  const int expected = static_cast<int>(SqliteInOrder(CityInitials(), "NJ").size());
  EXPECT_EQ(Search("NJ", 310100, 2), expected);
  for (uint8_t& flag : state().matchFlags) flag = 0;
  EXPECT_EQ(Search("NJ", 310100, 2), 0);  // the remembered keyword is trusted
  EXPECT_EQ(Search("N", 310100, 2), static_cast<int>(SqliteInOrder(CityInitials(), "N").size()));
}

}  // namespace

namespace {

// The synthetic city with a phrase pair and a character pair.
class PoiVariantTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    set.phrasePairs = {{"外滩", "南京路"}};
    set.charPairs = {{"京", "东"}};
    root_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*root_, set);
  }
  static void TearDownTestSuite() { delete root_; }
  void SetUp() override {
    ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, 0, -1), 1);
    g_delivered = &delivered_;
  }
  void TearDown() override {
    g_delivered = nullptr;
    POI_Uninit();
  }
  int Search(const std::string& utf8, int32_t admin = 310100, int32_t kind = 0) {
    delivered_ = Delivered{};
    const std::string keyword = Gbk(utf8);
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.adminCode = admin;
    cond.keyword = keyword.c_str();
    return MEK_SearchPOI(cond, OnResult);
  }
  static mapwriter::DataRoot* root_;
  Delivered delivered_;
};
mapwriter::DataRoot* PoiVariantTest::root_ = nullptr;

TEST_F(PoiVariantTest, NothingFoundInACityRetriesWithVariants) {
  // The phrase to its pair: 外滩面馆 -> 南京路面馆.
  EXPECT_EQ(Search("外滩面馆"), 1);
  ASSERT_EQ(delivered_.records.size(), 1u);
  EXPECT_EQ(std::string(delivered_.records[0].name), Gbk("南京路面馆"));
  // The second direction through the character pair: 南东路 -> 南京路.
  const int found = Search("南东路");
  EXPECT_GT(found, 0);
  for (const tagMEKPOI& r : delivered_.records) EXPECT_NE(std::string(r.name).find(Gbk("南京路")), std::string::npos);
  // Never nationwide, and never when the keyword found something.
  EXPECT_EQ(Search("外滩面馆", 0), 0);
  EXPECT_EQ(Search("南京路面馆"), 1);
  EXPECT_EQ(delivered_.batches, 1);
  // Nor for the telephone search.
  EXPECT_EQ(Search("外滩", 310100, 3), 0);
}

// A search around a point that finds nothing and is stopped from its
// progress callback does not retry with the variants: the retries answer to
// the user data's stop flag, set with the main data's by parameter 72.
TEST_F(PoiVariantTest, TheUserDataStopFlagEndsTheRetries) {
  ASSERT_EQ(Search("南京路面馆"), 1);
  const tagMEKPOI target = delivered_.records[0];
  struct Case {
    const char* flag;
    int (*stop)(uint32_t, intptr_t);
    bool found;
  };
  // The first variant (the phrase pair) or only the second (the character pair).
  for (const char* typed : {"外滩面馆", "南东路"})
    for (const Case& c : {Case{"both", POI_SetParam, false}, Case{"user data", POI_SetUserParam, false},
                          Case{"none", nullptr, true}}) {
      SCOPED_TRACE(std::string(c.flag) + " " + typed);
      delivered_ = Delivered{};
      delivered_.stopInProgress = c.stop;
      const std::string keyword = Gbk(typed);
      tagMEKSEARCHCOND cond{};
      cond.kind = 4;
      cond.adminCode = 310100;
      cond.radius = 1000;
      cond.x = target.x;
      cond.y = target.y;
      cond.keyword = keyword.c_str();
      cond.progress = OnProgress;
      const int found = MEK_SearchPOI(cond, OnResult);
      EXPECT_EQ(found > 0, c.found);
      EXPECT_GE(delivered_.progress, 1);
      EXPECT_EQ(static_cast<int>(delivered_.records.size()), found);
      for (const tagMEKPOI& r : delivered_.records) EXPECT_NE(std::string(r.name).find(Gbk("南京路")), std::string::npos);
    }
}

// A keyword whose first variant finds nothing is tried in its second: 南东馆
// becomes 南东楼 (馆 to 楼), then 南京馆 (东 to 京), which the two 南京路
// restaurants hold.
TEST(PoiVariantRetries, TheSecondVariantFollowsAFirstThatFindsNothing) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.phrasePairs = {{"外滩", "南京路"}};
  set.charPairs = {{"京", "东"}, {"馆", "楼"}};
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  Delivered delivered;
  g_delivered = &delivered;
  const std::string keyword = Gbk("南东馆");
  tagMEKSEARCHCOND cond{};
  cond.adminCode = 310100;
  cond.keyword = keyword.c_str();
  EXPECT_EQ(MEK_SearchPOI(cond, OnResult), 2);
  std::vector<std::string> names;
  for (const tagMEKPOI& r : delivered.records) names.emplace_back(r.name);
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {Gbk("南京路面馆"), Gbk("南京路中餐馆")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  g_delivered = nullptr;
  POI_Uninit();
}

// An index that did not open answers nothing, and a negative admin code
// sets no error then: the argument error is the open index's.
// An initials keyword of digits alone adds 32000 to the rank of each
// delivered record whose name holds those digits as full-width characters
// (narrowed names widened first); "S", the same initials in letters, adds
// nothing, so the two searches differ by 32000 on that record alone.
TEST(PoiDigitInitials, ANameHoldingTheDigitsRanksHigher) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiEntry numbered = set.areas[0].blocks[0].pois[0];
  numbered.name = "上海３号";
  set.areas[0].blocks[0].pois.push_back(numbered);
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  Delivered delivered;
  g_delivered = &delivered;
  const auto scores = [&delivered](const char* keyword) {
    delivered = Delivered{};
    tagMEKSEARCHCOND cond{};
    cond.kind = 2;
    cond.adminCode = 310100;
    cond.keyword = keyword;
    MEK_SearchPOI(cond, OnResult);
    std::map<std::string, int32_t> out;
    for (const tagMEKPOI& r : delivered.records) out[r.name] = r.score;
    return out;
  };
  for (int narrow : {0, 1}) {
    SCOPED_TRACE(narrow);
    ASSERT_EQ(POI_SetParam(75, narrow), 1);
    const std::map<std::string, int32_t> digits = scores("3"), letters = scores("S");
    ASSERT_EQ(digits.size(), letters.size());
    const std::string name = narrow ? Gbk("上海") + "3" + Gbk("号") : Gbk("上海３号");
    ASSERT_EQ(digits.count(name), 1u);
    for (const auto& [n, score] : digits) EXPECT_EQ(score - letters.at(n), n == name ? 32000 : 0) << n;
  }
  g_delivered = nullptr;
  POI_Uninit();
}

TEST(PoiSearchClosed, AnswersNothingAndSetsNoError) {
  mapwriter::DataRoot root;
  ASSERT_EQ(POI_Init((root.path() + "/none").c_str(), nullptr, 0, 0, -1), 0);
  Delivered delivered;
  g_delivered = &delivered;
  const std::string keyword = Gbk("南京");
  for (int32_t kind : {0, 1, 4})
    for (int32_t admin : {-1, 0, 310100}) {
      SCOPED_TRACE(std::to_string(kind) + " in " + std::to_string(admin));
      COMM_SetLastError(0);
      tagMEKSEARCHCOND cond{};
      cond.kind = kind;
      cond.adminCode = admin;
      cond.radius = 1000;
      cond.x = 121470000;
      cond.y = 31230000;
      cond.keyword = keyword.c_str();
      EXPECT_EQ(MEK_SearchPOI(cond, OnResult), 0);
      EXPECT_EQ(COMM_GetLastError(), 0u);
    }
  EXPECT_EQ(delivered.batches, 0);
  g_delivered = nullptr;
  POI_Uninit();
}

// A damaged area file whose second block (first POI 14) claims a POI count
// at the end of the 32-bit range, or starts far below the first POI too:
// the searches skip that block (or its records) and end at once.
TEST(PoiDamagedBlocks, ACountToTheEndOfTheRangeIsSkipped) {
  struct Damage {
    const char* what;
    int32_t count, first;
    bool searchesFind;  // the searches still find the first block's POIs
  };
  const Damage damages[] = {{"count", INT32_MAX, 14, true}, {"count and first", INT32_MAX, -(1 << 30), false}};
  struct Search {
    const char* what;
    int32_t kind;
    const char* keyword;
    int32_t radius;
    int32_t category;
  };
  const Search searches[] = {{"telephone", 3, "2100", 0, 0},      {"address", 5, "号", 0, 0},
                             {"around a point", 4, "", 1000, 0},  {"name", 0, "路", 0, 0},
                             {"category", 1, "", 0, 10100},       {"initials", 2, "NJL", 0, 0},
                             {"address around", 10, "号", 1000, 0}};
  for (const Damage& d : damages) {
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    ASSERT_EQ(MEK_SetCurAdarea(310100), 1);
    const int32_t head = poi::PoiIndex()->locator.headOffset;
    POI_Uninit();
    bytes::Writer words;  // words 2 and 3 of the descriptor: POI count, first POI
    words.i32le(d.count);
    words.i32le(d.first);
    root.Patch("dbdata/china/allpoi.pdt", size_t(head) + poi::kAreaHeadBytes + poi::kBlockDescriptorBytes + 8,
               words.data());
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    for (const Search& c : searches) {
      for (int blockWise : {0, 1}) {
        POI_SetParam(40, blockWise);
        SCOPED_TRACE(std::string(d.what) + ", " + c.what + (blockWise ? ", block-wise" : ""));
        std::vector<tagMEKPOI> found;
        g_damagedFound = &found;
        const std::string keyword = Gbk(c.keyword);
        tagMEKSEARCHCOND cond{};
        cond.kind = c.kind;
        cond.adminCode = 310100;
        cond.keyword = keyword.c_str();
        cond.radius = c.radius;
        cond.category = c.category;
        cond.x = 121470000;
        cond.y = 31230000;
        const int32_t result = MEK_SearchPOI(cond, [](const tagMEKPOI* records, int32_t n) {
          g_damagedFound->insert(g_damagedFound->end(), records, records + n);
          return int32_t{0};
        });
        if (d.searchesFind) {
          EXPECT_GT(result, 0);
        }
        g_damagedFound = nullptr;
      }
    }
    tagMEKSEARCHCOND near{};
    near.x = 121470100;
    near.y = 31229900;
    tagMEKPOI out{};
    EXPECT_EQ(MEK_GetNearestPOI(near, &out), 1) << d.what;
    POI_Uninit();
  }
}

TEST(PoiKeywordVariants, GrownVariantsCountAsUnchanged) {
  poi::Dictionary dict;
  const auto codes = [](const char* utf8) { return poi::GbkUnits(mapwriter::Gbk(utf8)); };
  dict.phrasePairs = {poi::PhrasePair{{mapwriter::Gbk("南京"), mapwriter::Gbk("南京路")}}};
  std::vector<uint16_t> first, second;
  // 南京 -> 南京路 only grows around the keyword; back, 南京 stays.
  EXPECT_EQ(poi::MakeKeywordVariants(dict, codes("南京"), &first, &second), 0);
  EXPECT_EQ(poi::MakeKeywordVariants(dict, codes("南京路"), &first, &second), poi::kSecondVariant);
  EXPECT_EQ(second, codes("南京"));
  // Back, 南京 -> 南京路中山 only grows around it too.
  dict.phrasePairs = {poi::PhrasePair{{mapwriter::Gbk("南京路中山"), mapwriter::Gbk("南京")}}};
  EXPECT_EQ(poi::MakeKeywordVariants(dict, codes("南京"), &first, &second), 0);
  dict.phrasePairs = {poi::PhrasePair{{mapwriter::Gbk("南京"), mapwriter::Gbk("南京路")}}};
  dict.charPairs = {{codes("东")[0], codes("西")[0]}};
  EXPECT_EQ(poi::MakeKeywordVariants(dict, codes("东南京"), &first, &second), poi::kFirstVariant);
  EXPECT_EQ(first, codes("西南京路"));
  EXPECT_EQ(poi::MakeCharPairVariants(dict, codes("东西"), &first, &second), poi::kFirstVariant | poi::kSecondVariant);
  EXPECT_EQ(first, codes("西西"));
  EXPECT_EQ(second, codes("东东"));
  dict.phrasePairs.clear();
  EXPECT_EQ(poi::MakeKeywordVariants(dict, codes("东"), &first, &second), 0);
}

}  // namespace
