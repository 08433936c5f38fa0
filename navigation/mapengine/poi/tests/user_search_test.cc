// Searches of the user POI data set beside the main data: the data order,
// and the user twins of the main cores giving the main records of the same
// block (the synthetic user set holds the main city's second block).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_damage.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/search_cores.h"
#include "poi/user_data.h"
#include "next_char_text.h"

// Named: the test files of the module are compiled together.
namespace user_search_test {

constexpr int32_t kCity = 310100;
constexpr int32_t kFirstPoiOfTheUserBlock = 14;  // in the main city

// Main data under the root, user data under <root>user/.
struct UserSearchData {
  explicit UserSearchData(const mapwriter::PoiDataSet& user = mapwriter::SyntheticUserPoiSet(),
                          const mapwriter::PoiDataSet& main = mapwriter::SyntheticPoiSet()) {
    mapwriter::WritePoiData(root, main);
    mapwriter::WritePoiData(root, user, "user/");
  }
  ~UserSearchData() { POI_Uninit(); }
  int Init() { return POI_Init(root.path().c_str(), (root.path() + "user/").c_str(), 0, 0, 0); }
  mapwriter::DataRoot root;
};

struct Query {
  Query(const char* k, int32_t kd, int32_t c = 0, int32_t t = 0, int32_t a = kCity)
      : keyword(k), kind(kd), category(c), keywordType(t), admin(a) {}
  const char* keyword;  // UTF-8; letters and digits pass as they are
  int32_t kind, category, keywordType, admin;
  int32_t x = 0, y = 0, radius = 0;
};

// The user block's base point: its POIs lie within about 120 m of it.
constexpr int32_t kUserBlockX = 121600000, kUserBlockY = 31220000;

Query Around(const char* keyword, int32_t kind, int32_t category, int32_t radius) {
  Query q(keyword, kind, category, 0, 0);
  q.x = kUserBlockX + 40;
  q.y = kUserBlockY - 30;
  q.radius = radius;
  return q;
}

// Records of a search in the order delivered.
std::vector<tagMEKPOI> SearchRecords(const Query& q) {
  static std::vector<tagMEKPOI>* sink = nullptr;
  std::vector<tagMEKPOI> records;
  sink = &records;
  const std::string keyword = mapwriter::Gbk(q.keyword);
  tagMEKSEARCHCOND cond{};
  cond.kind = q.kind;
  cond.category = q.category;
  cond.range = q.keywordType;
  cond.adminCode = q.admin;
  cond.keyword = keyword.c_str();
  cond.x = q.x;
  cond.y = q.y;
  cond.radius = q.radius;
  MEK_SearchPOI(cond, [](const tagMEKPOI* r, int32_t n) -> int32_t {
    sink->insert(sink->end(), r, r + n);
    return 0;
  });
  sink = nullptr;
  return records;
}

std::vector<tagMEKPOI> SearchRecords(const char* keyword, int32_t kind) { return SearchRecords(Query{keyword, kind}); }

bool IsUserRecord(const tagMEKPOI& r) { return (static_cast<uint32_t>(r.category) & 0x80000000u) != 0; }

// (name, address, telephone, x, y, admin code, district, score, category, distance)
using Fields =
    std::tuple<std::string, std::string, std::string, int32_t, int32_t, int32_t, std::string, int32_t, int32_t, int32_t>;
Fields FieldsOf(const tagMEKPOI& r) {
  return Fields{r.name,     r.address, r.telephone,
                r.x,        r.y,       r.adminCode,
                r.district, r.score,   static_cast<int32_t>(static_cast<uint32_t>(r.category) & 0x7FFFFFFFu),
                r.distance};
}

// The user records and the main records of the block the user set holds,
// each sorted.
struct Twins {
  std::vector<Fields> user, main;
};
Twins SplitTwins(const std::vector<tagMEKPOI>& records) {
  Twins t;
  for (const tagMEKPOI& r : records) {
    if (IsUserRecord(r))
      t.user.push_back(FieldsOf(r));
    else if (r.poiNumber >= kFirstPoiOfTheUserBlock)
      t.main.push_back(FieldsOf(r));
  }
  std::sort(t.user.begin(), t.user.end());
  std::sort(t.main.begin(), t.main.end());
  return t;
}

// Searches with the user data first: some user records, equal to their main
// twins. The records delivered.
std::vector<tagMEKPOI> ExpectTwins(const Query& q) {
  SCOPED_TRACE(std::string(q.keyword) + " kind " + std::to_string(q.kind) + " category " + std::to_string(q.category) +
               " radius " + std::to_string(q.radius));
  const std::vector<tagMEKPOI> records = SearchRecords(q);
  const Twins t = SplitTwins(records);
  EXPECT_FALSE(t.user.empty());
  EXPECT_EQ(t.user, t.main);
  return records;
}

TEST(PoiUserSearch, DataOrderPutsTheUserDataFirstLastOrNowhere) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  // The user set holds the city's second block: five filling stations in
  // each set.
  for (int32_t order : {2, 3, 4}) {
    SCOPED_TRACE(order);
    ASSERT_EQ(POI_SetParam(73, order), 1);
    const std::vector<tagMEKPOI> records = SearchRecords("加油站", 0);
    ASSERT_EQ(records.size(), order == 4 ? 5u : 10u);
    for (size_t i = 0; i < records.size(); ++i) {
      const bool user = order == 2 ? i < 5 : order == 3 ? i >= 5 : false;
      EXPECT_EQ(IsUserRecord(records[i]), user) << i;
      if (IsUserRecord(records[i])) {
        EXPECT_EQ(records[i].poiNumber, 0);
      }
    }
  }
  // A closed user set adds nothing.
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  poi::PoiUser()->open = 0;
  EXPECT_EQ(SearchRecords("加油站", 0).size(), 5u);
}

TEST(PoiUserSearch, UserTwinsGiveTheMainRecordsOfTheSameBlock) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  const Query queries[] = {
      {"超市", 0},
      {"加油", 0},
      {"人民广场超市", 0},
      {"地铁站口", 0},
      {"南京路", 0},
      {"CS", 2},
      {"JYZ", 2},
      {"RMGC", 2},
      {"", 1, 20000},             // a class
      {"", 1, 30100},             // a second level
      {"南京", 1, 30000},         // a class narrowed by a keyword on the names
      {"NJ", 1, 20100, 2},        // ... on their initials
      {"南京", 0, 20100},         // a name search in a category becomes one
      {"2120", 3},                // telephone
      {"212000", 3},
      {"东口", 5},                // address
      {"上海市人民广场", 5},
      {"SHSRM", 5, 0, 2},         // address initials
      {"加油站", 0, 0, 0, 0},     // nationwide
      {"", 1, 20000, 0, 0},
  };
  for (const Query& q : queries) ExpectTwins(q);
}

TEST(PoiUserSearch, EnglishTwinsGiveTheMainRecords) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(34, 1), 2);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  const Query queries[] = {{"gas station", 0}, {"nanjinglu", 0}, {"renminguangchang", 5}, {"dongkou", 5}};
  for (const Query& q : queries) ExpectTwins(q);
}

TEST(PoiUserSearch, WhatTheUserDataDoesNotSearch) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  const Query queries[] = {
      {"", 1, 30201},        // the third level: the main data's sub-category search alone
      {"南京路", 0, 190200},  // crossings
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.category);
    for (const tagMEKPOI& r : SearchRecords(q)) EXPECT_FALSE(IsUserRecord(r));
  }
  EXPECT_FALSE(SearchRecords(Query{"", 1, 30201}).empty());
}

// The next characters of a keyword in the city: the number of matching
// names, the list as (character or letter -> count).
int32_t NextChars(const char* utf8, int32_t kind, std::map<std::string, int32_t>* got) {
  const std::string keyword = mapwriter::Gbk(utf8);
  tagMEKSEARCHCOND cond{};
  cond.kind = kind;
  cond.adminCode = kCity;
  cond.keyword = keyword.c_str();
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  const int32_t found = MEK_GetNextCharSet(cond, &count, &list);
  got->clear();
  for (int32_t i = 0; i < count; ++i)
    (*got)[NextCharText(list[i])] +=
        list[i].count;
  return found;
}

TEST(PoiUserSearch, NextCharactersAddTheUserNames) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  const std::string you = mapwriter::Gbk("油"), jing = mapwriter::Gbk("京");
  std::map<std::string, int32_t> got;
  // 加油站: five names in the main city, five in the user set; a name with
  // 南京: seven in the main city, three of them in the block the user holds.
  struct Case {
    int32_t order;
    int32_t gasStations, nanjing;
  } cases[] = {{2, 10, 10}, {3, 10, 10}, {4, 5, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_EQ(POI_SetParam(73, c.order), 1);
    EXPECT_EQ(NextChars("加", 0, &got), c.gasStations);
    EXPECT_EQ(got[you], c.gasStations);
    EXPECT_EQ(NextChars("南", 0, &got), c.nanjing);
    EXPECT_EQ(got[jing], c.nanjing);
    EXPECT_EQ(NextChars("JY", 2, &got), c.gasStations);
    EXPECT_EQ(got["Z"], c.gasStations);
  }
  // The user names add to the main data's.
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  poi::PoiUserState& u = *poi::PoiUser();
  // Asked again, the same keyword gives the same list: eight names in each
  // set, whatever ran between.
  for (int again = 0; again < 3; ++again) {
    SCOPED_TRACE(again);
    EXPECT_EQ(NextChars("超", 0, &got), 16);
    EXPECT_EQ(got[mapwriter::Gbk("市")], 16);
    EXPECT_EQ(got.size(), 1u);
    tagMEKSEARCHCOND around{};
    around.adminCode = kCity;
    around.x = 116350000;
    around.y = 39910000;
    tagMEKPOI nearest{};
    MEK_GetNearestPOI(around, &nearest);
  }
  u.open = 0;
  EXPECT_EQ(NextChars("超", 0, &got), 8);
  EXPECT_EQ(got[mapwriter::Gbk("市")], 8);
}

// Only names (kind 0) and initials (kind 2) have next characters: the other
// kinds answer none from either set, whatever the keyword matches.
TEST(PoiUserSearch, NextCharactersOfTheOtherKindsAreNone) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  std::map<std::string, int32_t> got;
  for (int32_t kind : {1, 3, 4, 5, 10}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(NextChars("加", kind, &got), 0);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(NextChars("JY", kind, &got), 0);
    EXPECT_TRUE(got.empty());
  }
  EXPECT_EQ(NextChars("加", 0, &got), 10);
  EXPECT_EQ(NextChars("JY", 2, &got), 10);
}

TEST(PoiUserSearch, NextCharactersOnlyTheUserNamesHoldAreAppendedAndNarrowed) {
  // The user block plus 加油泵站 and 加油３号: after 加油 the main city has
  // only 站 (five names), the user set 站 five times, 泵 and ３ once.
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  for (const char* name : {"加油泵站", "加油３号"}) {
    mapwriter::PoiEntry e = user.areas[0].blocks[0].pois.back();
    e.name = name;
    user.areas[0].blocks[0].pois.push_back(e);
  }
  UserSearchData data(user);
  using Counts = std::map<std::string, int32_t>;
  const std::string zhan = mapwriter::Gbk("站"), beng = mapwriter::Gbk("泵");
  const struct {
    int32_t order, narrow;
    const char* keyword;
    int32_t found;
    Counts expected;
  } cases[] = {
      {2, 0, "加油", 12, {{zhan, 10}, {beng, 1}, {mapwriter::Gbk("３"), 1}}},
      {3, 0, "加油", 12, {{zhan, 10}, {beng, 1}, {mapwriter::Gbk("３"), 1}}},
      {2, 1, "加油", 12, {{zhan, 10}, {beng, 1}, {"3", 1}}},
      {4, 1, "加油", 5, {{zhan, 5}}},
      // 地铁站Ｂ口: three names in each set, the full-width letter narrowed.
      {2, 1, "地铁站", 6, {{"B", 6}}},
      {2, 0, "地铁站", 6, {{mapwriter::Gbk("Ｂ"), 6}}},
      // 加油泵: the user names alone; their list is handed out as it is.
      {2, 0, "加油泵", 1, {{zhan, 1}}},
      {3, 0, "加油泵", 1, {{zhan, 1}}},
      {4, 0, "加油泵", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.order) + " " + std::to_string(c.narrow) + " " + c.keyword);
    // Afresh: a repeated keyword would hand out the list of the run before.
    POI_Uninit();
    ASSERT_EQ(data.Init(), 1);
    ASSERT_EQ(POI_SetParam(73, c.order), 1);
    ASSERT_EQ(POI_SetParam(75, c.narrow), 1);
    Counts got;
    EXPECT_EQ(NextChars(c.keyword, 0, &got), c.found);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(PoiUserSearch, ASearchAfterNextCharacterRunsScansTheFlaggedNames) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  std::map<std::string, int32_t> got;
  ASSERT_GT(NextChars("加", 0, &got), 0);
  ASSERT_GT(NextChars("加油", 0, &got), 0);
  ASSERT_GT(NextChars("加油站", 0, &got), 0);
  poi::PoiUserState& u = *poi::PoiUser();
  ASSERT_EQ(u.rememberedKeyword, mapwriter::Gbk("加油站"));
  // A name the runs matched, unflagged behind their back: the search that
  // follows leaves it out, as it reads only the flagged names.
  size_t flagged = 0;
  for (uint8_t f : u.matchFlags) flagged += (f & poi::kMatchedFlag) ? 1 : 0;
  ASSERT_EQ(flagged, 5u);
  for (uint8_t& f : u.matchFlags)
    if (f & poi::kMatchedFlag) {
      f = 0;
      break;
    }
  size_t user = 0;
  for (const tagMEKPOI& r : SearchRecords("加油站", 0)) user += IsUserRecord(r) ? 1 : 0;
  EXPECT_EQ(user, 4u);
  // Another keyword scans them all again.
  user = 0;
  for (const tagMEKPOI& r : SearchRecords("油站", 0)) user += IsUserRecord(r) ? 1 : 0;
  EXPECT_EQ(user, 5u);
}

TEST(PoiUserSearch, AroundAPointTheUserBlocksGiveTheMainRecords) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  const Query queries[] = {
      Around("", 4, 0, 1000),          // everything near
      Around("", 4, 0, 6),             // the radius drops the farther ones
      Around("超市", 4, 0, 1000),      // by name
      Around("", 4, 30100, 1000),      // by category
      Around("东口", 10, 0, 1000),     // by address
      Around("", 4, 0, 6000),          // the ring of cells around the point's
  };
  for (const Query& q : queries) {
    const std::vector<tagMEKPOI> records = ExpectTwins(q);
    for (const tagMEKPOI& r : records) EXPECT_LE(r.distance, q.radius);
  }
  EXPECT_LT(SplitTwins(SearchRecords(Around("", 4, 0, 6))).user.size(), 16u);
  // No user area stays selected: a city search that follows loads its names.
  EXPECT_EQ(poi::PoiUser()->currentArea, 0);
  const Twins t = SplitTwins(SearchRecords("超市", 0));
  EXPECT_EQ(t.user.size(), 8u);
  EXPECT_EQ(t.user, t.main);
}

TEST(PoiUserSearch, AroundAPointUserTwinsOfOneNameAndPlaceStayTwoWhenTheirScoresDiffer) {
  // The block's second POI takes the first one's name, 4 units east of it,
  // one priority step higher; both sets hold that block.
  mapwriter::PoiDataSet main = mapwriter::SyntheticPoiSet();
  std::vector<mapwriter::PoiEntry>& pois = main.areas[0].blocks[1].pois;
  pois[1].name = pois[0].name;
  pois[1].dx = static_cast<int16_t>(pois[0].dx + 1);
  pois[1].dy = pois[0].dy;
  pois[1].priority = static_cast<uint8_t>(pois[0].priority + 1);
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  user.areas[0].blocks[0] = main.areas[0].blocks[1];
  UserSearchData data(user, main);
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  const std::string name = mapwriter::Gbk(pois[0].name);
  const Twins t = SplitTwins(SearchRecords(Around("", 4, 0, 1000)));
  const auto named = [&name](const std::vector<Fields>& f) {
    return std::count_if(f.begin(), f.end(), [&name](const Fields& x) { return std::get<0>(x) == name; });
  };
  // Every POI of the block with that name, the pair included.
  const auto held = std::count_if(pois.begin(), pois.end(),
                                  [&pois](const mapwriter::PoiEntry& e) { return e.name == pois[0].name; });
  ASSERT_GE(held, 2);
  EXPECT_EQ(named(t.main), held);
  EXPECT_EQ(named(t.user), held);
  EXPECT_EQ(t.user, t.main);
}

TEST(PoiUserSearch, NearestKeepsTheNearerRecordInDataOrder) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  // On a POI both sets hold: the set asked first keeps it.
  tagMEKSEARCHCOND cond{};
  cond.x = kUserBlockX + 4 * (-3);  // the second supermarket
  cond.y = kUserBlockY - 3 * 2;
  struct Case {
    int32_t order;
    bool user;
  } cases[] = {{2, true}, {3, false}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_EQ(POI_SetParam(73, c.order), 1);
    tagMEKPOI out{};
    ASSERT_EQ(MEK_GetNearestPOI(cond, &out), 1);
    EXPECT_EQ(IsUserRecord(out), c.user);
    EXPECT_EQ(out.distance, 0);
    EXPECT_EQ(std::string(out.name), mapwriter::Gbk("新天地超市"));
  }
  EXPECT_EQ(poi::PoiUser()->currentArea, 0);
}

TEST(PoiUserSearch, ANearerUserPoiWinsWhenAskedLast) {
  // The user set's second supermarket moved 80 units east: alone on its point.
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  user.areas[0].blocks[0].pois[1].dx = static_cast<int16_t>(user.areas[0].blocks[0].pois[1].dx + 20);
  UserSearchData data(user);
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 3), 1);
  tagMEKSEARCHCOND cond{};
  cond.x = kUserBlockX + 4 * user.areas[0].blocks[0].pois[1].dx;
  cond.y = kUserBlockY - 3 * user.areas[0].blocks[0].pois[1].dy;
  tagMEKPOI out{};
  ASSERT_EQ(MEK_GetNearestPOI(cond, &out), 1);
  EXPECT_TRUE(IsUserRecord(out));
  EXPECT_EQ(out.distance, 0);
  // With the user data off the main data's nearest one, some metres off.
  ASSERT_EQ(POI_SetParam(73, 4), 1);
  ASSERT_EQ(MEK_GetNearestPOI(cond, &out), 1);
  EXPECT_FALSE(IsUserRecord(out));
  EXPECT_GT(out.distance, 0);
}

// The set asked first settles the answer with a POI under 3 m away, even
// when the other set holds one nearer still.
TEST(PoiUserSearch, ARecordUnder3mFromTheFirstSetSettlesTheNearest) {
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  mapwriter::PoiEntry& moved = user.areas[0].blocks[0].pois[1];
  tagMEKSEARCHCOND cond{};
  cond.x = kUserBlockX + 4 * moved.dx;  // the main set's supermarket
  cond.y = kUserBlockY - 3 * moved.dy;
  moved.dx = static_cast<int16_t>(moved.dx + 5);  // the user's, 20 units east
  UserSearchData data(user);
  ASSERT_EQ(data.Init(), 1);
  struct Case {
    int32_t order;
    bool user;
  } cases[] = {{2, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_EQ(POI_SetParam(73, c.order), 1);
    tagMEKPOI out{};
    ASSERT_EQ(MEK_GetNearestPOI(cond, &out), 1);
    EXPECT_EQ(IsUserRecord(out), c.user);
    if (c.user) {
      EXPECT_GT(out.distance, 0);
      EXPECT_LT(out.distance, 3);
    } else {
      EXPECT_EQ(out.distance, 0);
    }
  }
}

TEST(PoiUserSearch, EnglishWordSetListsTheUserWordsThatBeginWithTheKeyword) {
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  user.words.push_back({"大路", {"Road"}});
  user.words.push_back({"东路", {"Broad"}});
  UserSearchData data(user);
  ASSERT_EQ(data.Init(), 1);
  const auto words = [](const std::string& keyword) {
    int32_t count = -1;
    const tagMEKENGLISHWORD* list = nullptr;
    std::vector<std::string> out;
    if (POI_GetUserEnglishWordSet(keyword, &count, &list) != 1) return std::vector<std::string>{"refused"};
    for (int32_t i = 0; i < count; ++i) out.emplace_back(list[i].text, list[i].length);
    std::sort(out.begin(), out.end());
    return out;
  };
  // Whatever the coding of the searches; the main data has no such words.
  EXPECT_EQ(words("RO"), std::vector<std::string>{"Road"});
  EXPECT_EQ(words("r o"), std::vector<std::string>{"Road"});
  EXPECT_EQ(words("s"), (std::vector<std::string>{"Shanghai", "Station"}));
  EXPECT_EQ(words("oad"), std::vector<std::string>{});
  // The list belongs to the user state: the main data's request keeps its own.
  ASSERT_EQ(POI_SetParam(34, 1), 2);
  tagMEKSEARCHCOND cond{};
  cond.keyword = "ro";
  int32_t count = -1;
  const tagMEKENGLISHWORD* list = nullptr;
  ASSERT_EQ(MEK_GetEnglishWordSet(cond, &count, &list), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(words("RO"), std::vector<std::string>{"Road"});
  poi::PoiUser()->open = 0;
  EXPECT_EQ(words("RO"), std::vector<std::string>{"refused"});
}

// Fifty user words begin with the keyword: the list stops at 48.
TEST(PoiUserSearch, EnglishWordSetHoldsAtMost48Words) {
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  const std::vector<std::string> chars = {"东", "西", "大", "天", "园", "楼", "口", "新"};
  int made = 0;
  for (size_t a = 0; a < chars.size() && made < 50; ++a)
    for (size_t b = 0; b < chars.size() && made < 50; ++b)
      if (a != b) user.words.push_back({chars[a] + chars[b], {"Ro" + std::to_string(++made)}});
  UserSearchData data(user);
  ASSERT_EQ(data.Init(), 1);
  int32_t count = -1;
  const tagMEKENGLISHWORD* list = nullptr;
  ASSERT_EQ(POI_GetUserEnglishWordSet("ro", &count, &list), 1);
  ASSERT_EQ(count, 48);
  std::set<std::string> distinct;
  for (int32_t i = 0; i < count; ++i) {
    const std::string text(list[i].text, list[i].length);
    EXPECT_EQ(text.substr(0, 2), "Ro") << text;
    distinct.insert(text);
  }
  EXPECT_EQ(distinct.size(), 48u);
}

TEST(PoiUserSearch, NationwideTheUserCitiesNearestThePointComeFirst) {
  // The user set with a filling station in Beijing as well.
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  mapwriter::PoiBlock beijing{116400000, 39900000, {}};
  mapwriter::PoiEntry station = user.areas[0].blocks[0].pois[8];
  station.name = "北京加油站";
  beijing.pois.push_back(station);
  user.areas.push_back(mapwriter::PoiArea{0, 0, {beijing}, "", {}});
  UserSearchData data(user);
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  const auto userAdminCodes = [](int32_t x, int32_t y) {
    Query q("加油站", 0, 0, 0, 0);
    q.x = x;
    q.y = y;
    std::vector<int32_t> codes;
    for (const tagMEKPOI& r : SearchRecords(q))
      if (IsUserRecord(r)) codes.push_back(r.adminCode);
    return codes;
  };
  const std::vector<int32_t> beijingFirst = {110100, 310100, 310100, 310100, 310100, 310100};
  const std::vector<int32_t> shanghaiFirst = {310100, 310100, 310100, 310100, 310100, 110100};
  // Without a point the table's order; from a point in the user cell table's
  // Shanghai cell, Shanghai first.
  EXPECT_EQ(userAdminCodes(0, 0), beijingFirst);
  EXPECT_EQ(userAdminCodes(kUserBlockX, kUserBlockY), shanghaiFirst);
}

TEST(PoiUserSearch, StopFlagSetInACallbackEndsBothSets) {
  UserSearchData data;
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  static int batches = 0;
  batches = 0;
  const std::string keyword = mapwriter::Gbk("加油站");
  tagMEKSEARCHCOND cond{};
  cond.adminCode = 0;  // nationwide: more cities would follow
  cond.keyword = keyword.c_str();
  MEK_SearchPOI(cond, [](const tagMEKPOI* r, int32_t n) -> int32_t {
    ++batches;
    EXPECT_TRUE(IsUserRecord(r[0]));
    POI_SetParam(72, 1);
    return 0;
  });
  EXPECT_EQ(batches, 1);
  EXPECT_EQ(POI_GetUserParam(72), 1);
}

// The user data sizes a block's buffers to its count block within 1 to
// 5,242,880 name bytes and at most 500,000 POIs: outside them its blocks do
// not load, so a search around a point finds only main records, and the
// main data keeps answering.
TEST(PoiUserSearch, UserBlockCapacitiesOutsideTheLimitsLoadNothing) {
  struct Case {
    int32_t nameLimit, poiCapacity;
    bool loads;
  };
  const Case cases[] = {
      {5242880, 500000, true}, {5242881, 4096, false}, {0, 4096, false}, {65536, 500001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nameLimit) + " names, " + std::to_string(c.poiCapacity) + " POIs");
    mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
    user.blockNameLimit = c.nameLimit;
    user.blockPoiCapacity = c.poiCapacity;
    UserSearchData data(user);
    ASSERT_EQ(data.Init(), 1);
    ASSERT_EQ(POI_SetParam(73, 2), 1);
    const Twins t = SplitTwins(SearchRecords(Around("", 4, 0, 1000)));
    EXPECT_EQ(!t.user.empty(), c.loads);
    EXPECT_FALSE(t.main.empty());
    if (c.loads) {
      EXPECT_EQ(t.user, t.main);
    }
  }
}

// A user data file cut right after its block's descriptor: the cell's
// descriptor reads alone (none follows it) and the block's flag words are
// gone, so the user data gives nothing; the main data answers as before.
TEST(PoiUserSearch, AUserFileCutAfterTheBlockDescriptorGivesNothing) {
  UserSearchData data;
  const mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  mapwriter::DamagePoiArea(data.root, user.areas[0].provinceSlot, user.areas[0].citySlot,
                           mapwriter::PoiAreaDamage::kCutAfterFirstDescriptor, "user/userpoi/china/allpoi.pdt");
  ASSERT_EQ(data.Init(), 1);
  ASSERT_EQ(POI_SetParam(73, 2), 1);
  for (const Query& q : {Around("", 4, 0, 1000), Around("超市", 4, 0, 1000)}) {
    const Twins t = SplitTwins(SearchRecords(q));
    EXPECT_TRUE(t.user.empty()) << q.keyword;
    EXPECT_FALSE(t.main.empty()) << q.keyword;
  }
}

}  // namespace user_search_test

namespace user_search_test {

// The user city's buffers take at most 6000 blocks: a city whose head claims
// more does not load, so its searches give only main records, its selection
// is cleared (the next search tries the load again) and the user set stays
// open; 6000 blocks load.
TEST(PoiUserSearch, AUserCityOfMoreBlocksThanTheBuffersTakeIsNotLoaded) {
  struct Case {
    size_t blocks;
    bool loads;
  };
  for (const Case c : {Case{6000, true}, Case{6001, false}}) {
    SCOPED_TRACE(c.blocks);
    mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
    std::vector<mapwriter::PoiBlock>& blocks = user.areas[0].blocks;
    mapwriter::PoiBlock one = blocks.back();
    one.pois.resize(1);
    while (blocks.size() < c.blocks) blocks.push_back(one);
    UserSearchData data(user);
    ASSERT_EQ(data.Init(), 1);
    ASSERT_EQ(POI_SetParam(73, 2), 1);
    for (int again = 0; again < 2; ++again) {
      const std::vector<tagMEKPOI> records = SearchRecords("超市", 0);
      EXPECT_EQ(std::any_of(records.begin(), records.end(), IsUserRecord), c.loads);
      EXPECT_FALSE(std::all_of(records.begin(), records.end(), IsUserRecord));
      EXPECT_EQ(poi::PoiUser()->currentArea, c.loads ? kCity : 0);
      EXPECT_EQ(poi::PoiUser()->open, 1);
    }
  }
}

}  // namespace user_search_test
