// The admin area search and its next characters over the synthetic set with
// a province of two cities beside the two municipalities.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "next_char_text.h"

namespace {

using mapwriter::Gbk;

mapwriter::PoiDataSet SetWithAProvince() {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  for (const auto& [ch, syllable] : std::vector<std::pair<std::string, std::string>>{
           {"江", "Jiang"}, {"苏", "Su"}, {"省", "Sheng"}, {"无", "Wu"}, {"锡", "Xi"}, {"全", "Quan"}, {"国", "Guo"}})
    set.chars[ch] = mapwriter::PoiCharInfo{syllable, "", ""};
  mapwriter::PoiAdminArea jiangsu{32, "江苏省", 118780000, 32040000, 0, 0, 0, {}};
  jiangsu.children = {{1, "南京市", 118780000, 32040000, 0, 0, 0, {}}, {2, "无锡市", 120300000, 31570000, 0, 0, 0, {}}};
  set.provinces.push_back(jiangsu);
  return set;
}

class AdareaSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*root_, SetWithAProvince());
  }
  static void TearDownTestSuite() { delete root_; }
  void SetUp() override { ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, 0, -1), 1); }
  void TearDown() override { POI_Uninit(); }

  // The codes found, in order.
  std::vector<int32_t> Find(const std::string& keyword, int32_t admin = 0, int32_t kind = 0) {
    const std::string gbk = Gbk(keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.adminCode = admin;
    cond.keyword = gbk.c_str();
    const tagMEKADAREAITEM* list = nullptr;
    const int n = MEK_SearchAdareaInfo(cond, &list);
    items_.assign(list, list + (n > 0 ? n : 0));
    std::vector<int32_t> codes;
    for (const tagMEKADAREAITEM& item : items_) codes.push_back(item.code);
    return codes;
  }
  int32_t Next(const std::string& keyword, std::vector<tagMEKNEXTCHAR>* out, int32_t kind = 0, int32_t admin = 0) {
    const std::string gbk = Gbk(keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.adminCode = admin;
    cond.keyword = gbk.c_str();
    int32_t count = 0;
    const tagMEKNEXTCHAR* list = nullptr;
    const int32_t found = MEK_GetAdareaNextCharSet(cond, &count, &list);
    out->assign(list, list + count);
    return found;
  }

  static mapwriter::DataRoot* root_;
  std::vector<tagMEKADAREAITEM> items_;
};
mapwriter::DataRoot* AdareaSearchTest::root_ = nullptr;

TEST_F(AdareaSearchTest, ByNameNationwide) {
  EXPECT_EQ(Find("南京"), (std::vector<int32_t>{320100}));
  EXPECT_EQ(std::string(items_.at(0).name), Gbk("南京市"));
  // Every name holds 市 at the same place: table order; the municipalities'
  // cities are not searched, the province's are.
  EXPECT_EQ(Find("市"), (std::vector<int32_t>{110000, 310000, 320100, 320200}));
  EXPECT_EQ(Find("江省"), (std::vector<int32_t>{320000}));
  // Equal scores keep table order.
  EXPECT_EQ(Find("京"), (std::vector<int32_t>{110000, 320100}));
  EXPECT_EQ(Find("全国"), (std::vector<int32_t>{0}));
  EXPECT_EQ(std::string(items_.at(0).initials), "QG");
  EXPECT_TRUE(Find("").empty());
  EXPECT_TRUE(Find("广州").empty());
}

TEST_F(AdareaSearchTest, ByInitialsAndWithinAProvince) {
  const std::vector<int32_t> qg = Find("qg", 0, 2);
  ASSERT_FALSE(qg.empty());
  EXPECT_EQ(qg[0], 0);
  EXPECT_EQ(Find("NJ", 0, 2), (std::vector<int32_t>{320100}));
  EXPECT_EQ(Find("锡", 320000), (std::vector<int32_t>{320200}));
  EXPECT_EQ(Find("市", 320000), (std::vector<int32_t>{320100, 320200}));  // the province's own name is not scored
  EXPECT_TRUE(Find("北", 320000).empty());
  EXPECT_TRUE(Find("市", 1000000).empty());  // province part above 99
}

TEST_F(AdareaSearchTest, AreasWithoutDataOnlyInTheListingModeThatShowsThem) {
  ASSERT_EQ(POI_SetAdareaDataStatus(320200, 0), 1);
  EXPECT_TRUE(Find("锡").empty());
  POI_SetParam(74, 5);
  EXPECT_EQ(Find("锡"), (std::vector<int32_t>{320200}));
}

TEST_F(AdareaSearchTest, NextCharacters) {
  std::vector<tagMEKNEXTCHAR> list;
  EXPECT_EQ(Next("南", &list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(NextCharText(list[0]), Gbk("京"));
  EXPECT_EQ(list[0].count, 1);
  // 京 in 北京市 and 南京市: 市 twice.
  EXPECT_EQ(Next("京", &list), 2);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].count, 2);
  // Initials: always the 26 letters, in order.
  EXPECT_EQ(Next("N", &list, 2), 1);
  ASSERT_EQ(list.size(), 26u);
  for (size_t k = 0; k < 26; ++k) {
    EXPECT_EQ(list[k].code, 'A' + k);
    EXPECT_EQ(list[k].count, k == 'J' - 'A' ? 1 : 0);
  }
  EXPECT_EQ(Next("Q", &list, 2), 1);  // the country's QG
  EXPECT_EQ(list['G' - 'A'].count, 1);
  EXPECT_EQ(Next("丁", &list), 0);
  EXPECT_TRUE(list.empty());
  // 市 ends 北京市, 上海市, 南京市 and 无锡市: four areas, nothing after it.
  EXPECT_EQ(Next("市", &list), 4);
  EXPECT_TRUE(list.empty());
  // The whole country is matched by a one-character keyword only.
  EXPECT_EQ(Next("全", &list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(NextCharText(list[0]), Gbk("国"));
  EXPECT_EQ(Next("全国", &list), 0);
  EXPECT_EQ(Next("南京", &list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(NextCharText(list[0]), Gbk("市"));
  // Within a province only its cities count, not its own name: 苏 of 江苏省
  // is not counted after 江.
  EXPECT_EQ(Next("江", &list, 0, 320000), 0);
  EXPECT_EQ(Next("无", &list, 0, 320000), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(NextCharText(list[0]), Gbk("锡"));
  EXPECT_EQ(Next("江", &list), 1);  // nationwide the province's name counts
}

// The record of a city of an ordinary province: its code and the province and
// city names, no district.
TEST_F(AdareaSearchTest, ChineseRecordOfACity) {
  tagMEKADAREA a{};
  ASSERT_EQ(MEK_GetAdareaInfoExChn(320200, &a), 1);
  EXPECT_EQ(a.code, 320200);
  EXPECT_EQ(std::string(a.province), Gbk("江苏省"));
  EXPECT_EQ(std::string(a.city), Gbk("无锡市"));
  EXPECT_EQ(a.district[0], 0);
}

// Refused requests answer 0 with empty outputs before the area list is
// cleared: the list a search handed out stays as it was.
TEST_F(AdareaSearchTest, NextCharactersRefused) {
  struct Case {
    const char* what;
    int coding;
    int32_t admin;
    std::string keyword;
  } cases[] = {
      {"single-byte coding", 1, 0, "Nan"},
      {"province part above 99", 0, 1000000, Gbk("南")},
      {"negative code", 0, -1, Gbk("南")},
      {"no keyword", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Find("南"), (std::vector<int32_t>{320100}));
    const tagMEKADAREAITEM* searched = nullptr;
    tagMEKSEARCHCOND cond{};
    const std::string found = Gbk("南");
    cond.keyword = found.c_str();
    ASSERT_EQ(MEK_SearchAdareaInfo(cond, &searched), 1);
    ASSERT_GE(POI_SetParam(34, c.coding), 1);
    cond.adminCode = c.admin;
    cond.keyword = c.keyword.c_str();
    int32_t count = -1;
    const tagMEKNEXTCHAR* list = reinterpret_cast<const tagMEKNEXTCHAR*>(searched);
    EXPECT_EQ(MEK_GetAdareaNextCharSet(cond, &count, &list), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(searched[0].code, 320100);
    ASSERT_GE(POI_SetParam(34, 0), 1);
  }
}

TEST_F(AdareaSearchTest, NextCharactersForgetThePoiKeyword) {
  const std::string keyword = Gbk("南京");
  tagMEKSEARCHCOND cond{};
  cond.adminCode = 310100;
  cond.keyword = keyword.c_str();
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  ASSERT_GT(MEK_GetNextCharSet(cond, &count, &list), 0);
  ASSERT_FALSE(poi::PoiIndex()->rememberedKeyword.empty());
  std::vector<tagMEKNEXTCHAR> areaList;
  Next("南", &areaList);
  EXPECT_TRUE(poi::PoiIndex()->rememberedKeyword.empty());
}

}  // namespace

namespace {

// Cities of one province whose names follow 无 with 江, 省, 苏 once each and
// 锡 twice: counts equal but for one, so that the order of equal counts
// shows.
TEST(AdareaNextCharOrderTest, EqualCountsComeInSelectionSortOrder) {
  mapwriter::PoiDataSet set = SetWithAProvince();
  std::vector<mapwriter::PoiAdminArea>& cities = set.provinces.back().children;
  uint8_t number = 3;
  for (const char* name : {"无江市", "无省市", "无苏市", "锡无锡"})
    cities.push_back({number++, name, 120300000, 31570000, 0, 0, 0, {}});
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const std::string keyword = Gbk("无");
  tagMEKSEARCHCOND cond{};
  cond.keyword = keyword.c_str();
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  ASSERT_EQ(MEK_GetAdareaNextCharSet(cond, &count, &list), 5);
  std::vector<std::pair<std::string, int32_t>> got;
  for (int32_t i = 0; i < count; ++i) got.emplace_back(NextCharText(list[i]), list[i].count);
  std::vector<std::pair<std::string, int32_t>> expected;
  for (const char* ch : {"江", "省", "苏"}) expected.emplace_back(Gbk(ch), 1);
  expected.emplace_back(Gbk("锡"), 2);
  expected = SelectionSortOrder(expected, poi::PoiIndex()->dict.codeA);
  EXPECT_EQ(got, expected);
  POI_Uninit();
}

// Provinces 81 (its cities never searched) and 71 after the two
// municipalities: listed, searched and counted only while the outside-mainland
// flag (parameter 68) is 1; the areas with data list both whole.
TEST(AdareaOutsideMainlandTest, OnlyWithTheFlag) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.provinces.push_back({81, "通站", 114170000, 22280000, 0, 0, 0, {{1, "通站市", 114170000, 22280000, 0, 0, 0, {}}}});
  set.provinces.push_back({71, "加油", 121560000, 25040000, 0, 0, 0, {{1, "加油市", 121560000, 25040000, 0, 0, 0, {}}}});
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 1);
  const auto listed = [](int32_t code) {
    const tagMEKADAREAITEM* list = nullptr;
    const int n = MEK_GetAdareaInfo(code, &list);
    std::vector<int32_t> codes;
    for (int i = 0; i < n; ++i) codes.push_back(list[i].code);
    return codes;
  };
  const auto found = [](const char* utf8) {
    const std::string keyword = Gbk(utf8);
    tagMEKSEARCHCOND cond{};
    cond.keyword = keyword.c_str();
    const tagMEKADAREAITEM* list = nullptr;
    const int n = MEK_SearchAdareaInfo(cond, &list);
    std::vector<int32_t> codes;
    for (int i = 0; i < n; ++i) codes.push_back(list[i].code);
    return codes;
  };
  using Pairs = std::vector<std::pair<std::string, int32_t>>;
  const auto next = [](const char* utf8, int32_t* matched) {
    const std::string keyword = Gbk(utf8);
    tagMEKSEARCHCOND cond{};
    cond.keyword = keyword.c_str();
    int32_t count = 0;
    const tagMEKNEXTCHAR* list = nullptr;
    *matched = MEK_GetAdareaNextCharSet(cond, &count, &list);
    Pairs pairs;
    for (int32_t i = 0; i < count; ++i) pairs.emplace_back(NextCharText(list[i]), list[i].count);
    return pairs;
  };
  const auto withData = [](int type) {
    std::vector<tagMEKADAREAITEM> items(8);
    const int n = MEK_GetHasDBAdareaList(items.data(), static_cast<int>(items.size()), type);
    std::vector<int32_t> codes;
    for (int i = 0; i < n; ++i) codes.push_back(items[static_cast<size_t>(i)].code);
    return codes;
  };
  int32_t matched = -1;
  EXPECT_EQ(listed(0), (std::vector<int32_t>{110000, 310000, 0}));
  EXPECT_TRUE(found("站").empty());
  EXPECT_TRUE(found("油").empty());
  EXPECT_TRUE(next("加", &matched).empty());
  EXPECT_EQ(matched, 0);
  EXPECT_EQ(withData(2), (std::vector<int32_t>{110000, 310000}));
  EXPECT_EQ(withData(3), (std::vector<int32_t>{110000, 310000}));

  ASSERT_EQ(POI_SetParam(68, 1), 1);
  EXPECT_EQ(listed(0), (std::vector<int32_t>{110000, 310000, 810000, 710000, 0}));
  EXPECT_EQ(listed(710000), (std::vector<int32_t>{710000, 710100}));
  EXPECT_EQ(found("站"), (std::vector<int32_t>{810000}));  // 2000 - 2 - 1 - 20; no city of 81
  EXPECT_EQ(found("油"), (std::vector<int32_t>{710000, 710100}));  // 1977, then 2000 - 3 - 1 - 30
  EXPECT_EQ(next("通", &matched), (Pairs{{Gbk("站"), 1}}));
  EXPECT_EQ(matched, 1);
  EXPECT_EQ(next("加", &matched), (Pairs{{Gbk("油"), 2}}));
  EXPECT_EQ(matched, 2);
  EXPECT_EQ(withData(2), (std::vector<int32_t>{110000, 310000, 810000, 710000}));
  EXPECT_EQ(withData(3), (std::vector<int32_t>{110000, 310000, 810000, 710000}));
  POI_Uninit();
}

// Eleven provinces of 99 cities, 1089 candidates for 南: long names
// (南南南南南市, 2000 - 6 - 0 - 60) but for the 1000th to 1029th, short ones
// (南市, 2000 - 2 - 0 - 20), 24 of them found before the list is first cut
// at 1024, 6 after it. The 30 short names lead the 48 areas handed out.
TEST(AdareaSearchOrderTest, ManyCandidatesKeepTheBest48) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  std::set<int32_t> best;
  int made = 0;
  for (uint8_t p : {33, 34, 35, 36, 37, 41, 42, 43, 44, 45, 46}) {
    mapwriter::PoiAdminArea province{p, "东西", 115000000, 30000000, 0, 0, 0, {}};
    for (uint8_t c = 1; c <= 99; ++c) {
      ++made;
      const bool shortName = made >= 1000 && made <= 1029;
      province.children.push_back({c, shortName ? "南市" : "南南南南南市", 115000000, 30000000, 0, 0, 0, {}});
      if (shortName) best.insert((p * 100 + c) * 100);
    }
    set.provinces.push_back(province);
  }
  ASSERT_EQ(best.size(), 30u);
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const std::string keyword = Gbk("南");
  tagMEKSEARCHCOND cond{};
  cond.keyword = keyword.c_str();
  const tagMEKADAREAITEM* list = nullptr;
  ASSERT_EQ(MEK_SearchAdareaInfo(cond, &list), 48);
  std::set<int32_t> first30, rest;
  for (int i = 0; i < 30; ++i) first30.insert(list[i].code);
  for (int i = 30; i < 48; ++i) rest.insert(list[i].code);
  EXPECT_EQ(first30, best);
  EXPECT_EQ(rest.size(), 18u);
  for (int32_t code : rest) EXPECT_EQ(best.count(code), 0u) << code;
  EXPECT_EQ(std::string(list[47].name), Gbk("南南南南南市"));
  POI_Uninit();
}

// 520 characters each follow 甲 once in a city's name, in the dictionary's
// order, and 乙, last in the dictionary, three times: the list is cut to 512
// after sorting, so 乙 leads it.
TEST(AdareaNextCharOrderTest, TheCutKeepsTheHighestCounts) {
  const auto utf8 = [](uint32_t code) {
    return std::string{static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                       static_cast<char>(0x80 | (code & 0x3F))};
  };
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.chars["甲"] = mapwriter::PoiCharInfo{"Jia", "", ""};
  set.chars["乙"] = mapwriter::PoiCharInfo{"Yi", "", ""};
  std::vector<std::string> names;
  for (uint32_t i = 0; i < 520; ++i) {
    const std::string ch = utf8(0x5000 + i);
    set.chars[ch] = mapwriter::PoiCharInfo{"Zi", "", ""};
    names.push_back("甲" + ch + "市");
  }
  for (int i = 0; i < 3; ++i) names.push_back("甲乙市");
  size_t next = 0;
  for (uint8_t p : {33, 34, 35, 36, 37, 41}) {
    mapwriter::PoiAdminArea province{p, "东西", 115000000, 30000000, 0, 0, 0, {}};
    for (uint8_t c = 1; c <= 99 && next < names.size(); ++c)
      province.children.push_back({c, names[next++], 115000000, 30000000, 0, 0, 0, {}});
    set.provinces.push_back(province);
  }
  ASSERT_EQ(next, names.size());
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const std::string keyword = Gbk("甲");
  tagMEKSEARCHCOND cond{};
  cond.keyword = keyword.c_str();
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  ASSERT_EQ(MEK_GetAdareaNextCharSet(cond, &count, &list), 523);
  ASSERT_EQ(count, 512);
  EXPECT_EQ(NextCharText(list[0]), Gbk("乙"));
  EXPECT_EQ(list[0].count, 3);
  for (int32_t i = 1; i < count; ++i) EXPECT_EQ(list[i].count, 1) << i;
  POI_Uninit();
}

// Cities found in table order with scores 1966, 1966 and 1967 (锡 at unit 1,
// 1 and 0 of a three-unit name: 2000 - 3 - p - 10 x 3). The selection sort
// takes the 1967 city first and swaps it with the first city, then keeps the
// first of the two equal ones it finds there: 320400, 320300, 320200.
TEST(AdareaSearchOrderTest, EqualScoresComeInSelectionSortOrder) {
  mapwriter::PoiDataSet set = SetWithAProvince();
  std::vector<mapwriter::PoiAdminArea>& cities = set.provinces.back().children;
  cities = {{2, "无锡市", 120300000, 31570000, 0, 0, 0, {}},
            {3, "江锡市", 120300000, 31570000, 0, 0, 0, {}},
            {4, "锡苏市", 120300000, 31570000, 0, 0, 0, {}}};
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const std::string keyword = Gbk("锡");
  for (const int32_t admin : {0, 320000}) {
    SCOPED_TRACE(admin);
    tagMEKSEARCHCOND cond{};
    cond.adminCode = admin;
    cond.keyword = keyword.c_str();
    const tagMEKADAREAITEM* list = nullptr;
    ASSERT_EQ(MEK_SearchAdareaInfo(cond, &list), 3);
    EXPECT_EQ(list[0].code, 320400);
    EXPECT_EQ(list[1].code, 320300);
    EXPECT_EQ(list[2].code, 320200);
    EXPECT_EQ(std::string(list[1].name), Gbk("江锡市"));
  }
  POI_Uninit();
}

}  // namespace
