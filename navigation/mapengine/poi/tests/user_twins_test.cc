// The user data twins that nothing in the engine calls, each against its
// main data twin with the main city written as user data as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"
#include "poi/adarea.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/search_cores.h"
#include "poi/search_set.h"
#include "poi/user_data.h"

// Named: the test files of the module are compiled together.
namespace user_twins_test {

constexpr int32_t kCity = 310100;

// The main city under the root and the same city (all its blocks) as the
// user set under <root>user/.
struct SameCityData {
  SameCityData() {
    user.areas[0].blocks = main.areas[0].blocks;
    mapwriter::WritePoiData(root, main);
    mapwriter::WritePoiData(root, user, "user/");
  }
  ~SameCityData() { POI_Uninit(); }
  int Init() { return POI_Init(root.path().c_str(), (root.path() + "user/").c_str(), 0, 0, 0); }
  mapwriter::DataRoot root;
  const mapwriter::PoiDataSet main = mapwriter::SyntheticPoiSet();
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
};

using Item = std::tuple<int32_t, std::string, std::string>;
std::vector<Item> Items(const tagMEKADAREAITEM* list, int32_t count) {
  std::vector<Item> items;
  for (int32_t i = 0; list && i < count; ++i) items.emplace_back(list[i].code, list[i].name, list[i].initials);
  return items;
}

std::vector<Item> UserAreas(int32_t code) {
  int32_t count = -1;
  const tagMEKADAREAITEM* list = POI_GetUserAreaList(code, &count);
  EXPECT_GE(count, 0);
  return Items(list, count);
}

std::vector<Item> MainAreas(int32_t code) {
  const tagMEKADAREAITEM* list = nullptr;
  const int count = POI_ListSubAreas(code, &list);
  return Items(list, count);
}

TEST(PoiUserTwins, UserAreaListIsTheSubAreaListOfTheUserAdminTable) {
  SameCityData data;
  ASSERT_EQ(data.Init(), 1);
  for (int32_t coding : {0, 1}) {
    ASSERT_GE(POI_SetParam(34, coding), 1);
    for (int32_t code : {0, 310000, 310100, 310101, 320000}) {
      SCOPED_TRACE(std::to_string(coding) + " " + std::to_string(code));
      std::vector<Item> expected = MainAreas(code);
      // The main list ends with the whole country; the user list begins with it.
      if (code == 0 && !expected.empty()) std::rotate(expected.begin(), expected.end() - 1, expected.end());
      EXPECT_EQ(UserAreas(code), expected);
    }
    ASSERT_FALSE(UserAreas(0).empty());
    EXPECT_EQ(std::get<0>(UserAreas(0).front()), 0);
    EXPECT_EQ(std::get<2>(UserAreas(0).front()), "QG");
  }
  EXPECT_EQ(UserAreas(310000).size(), 2u);  // the whole province, then its city
  // The items come from the user table: its city's letters alone changed.
  poi::PoiUserState& u = *poi::PoiUser();
  const int shanghai = poi::FindProvince(u.admin, 31);
  ASSERT_GE(shanghai, 0);
  u.admin.areas[static_cast<size_t>(u.admin.areas[static_cast<size_t>(shanghai)].firstChild)].initials = "USER";
  EXPECT_EQ(std::get<2>(UserAreas(310000).at(1)), "USER");
  EXPECT_NE(std::get<2>(MainAreas(310000).at(1)), "USER");
  // Refused: a negative code, a province part above 99, a closed set.
  int32_t count = -1;
  EXPECT_EQ(POI_GetUserAreaList(-1, &count), nullptr);
  EXPECT_EQ(POI_GetUserAreaList(1000000, &count), nullptr);
  u.open = 0;
  EXPECT_EQ(POI_GetUserAreaList(310000, &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(MainAreas(310000).empty());
}

// The syllables of letter record numbers (0: none).
std::vector<std::string> Syllables(const poi::Dictionary& dict, const std::vector<uint16_t>& letters) {
  std::vector<std::string> out;
  for (uint16_t k : letters) out.push_back(k >= 1 && k <= dict.letters.size() ? dict.letters[k - 1u] : "");
  return out;
}

TEST(PoiUserTwins, UserLetterNumbersComeFromTheUserDictionary) {
  SameCityData data;
  ASSERT_EQ(data.Init(), 1);
  const poi::Dictionary& main = poi::PoiIndex()->dict;
  poi::PoiUserState& u = *poi::PoiUser();
  // The two dictionaries number their records apart: the same syllables.
  const mapwriter::PoiDictionary mainNumbers = mapwriter::NumberPoiDictionary(data.main);
  const mapwriter::PoiDictionary userNumbers = mapwriter::NumberPoiDictionary(data.user);
  for (const char* name : {"上海市", "徐汇区", "人民广场超市", "加油站"}) {
    SCOPED_TRACE(name);
    const std::vector<uint16_t> letters = POI_ExpandUserLetterNumbers(userNumbers.Encode(name));
    EXPECT_FALSE(letters.empty());
    EXPECT_EQ(Syllables(u.dict, letters), Syllables(main, poi::ExpandLetterNumbers(main, mainNumbers.Encode(name))));
  }
  // 徐 through the user letter table alone.
  const uint16_t xu = userNumbers.Encode("徐").at(0);
  ASSERT_NE(POI_ExpandUserLetterNumbers({xu}), std::vector<uint16_t>{1});
  u.dict.letterNo[xu - 1u] = 1;
  EXPECT_EQ(POI_ExpandUserLetterNumbers({xu}), std::vector<uint16_t>{1});
  u.open = 0;
  EXPECT_TRUE(POI_ExpandUserLetterNumbers(userNumbers.Encode("徐汇区")).empty());
}

poi::SearchRequest CityRequest(const std::string& keyword, int32_t kind, int32_t category = 0, int32_t type = 0) {
  poi::SearchRequest r;
  r.kind = kind;
  r.category = category;
  r.keywordType = type;
  r.admin = kCity;
  r.keyword = keyword;
  return r;
}

// (count, the 26 letters' counts) of a next-letter run.
using Letters = std::pair<int32_t, std::vector<int32_t>>;
Letters LettersOf(int32_t found, const std::vector<tagMEKNEXTCHAR>& list) {
  std::vector<int32_t> counts;
  for (size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ(list[k].code, 'A' + k);
    counts.push_back(list[k].count);
  }
  return {found, counts};
}

TEST(PoiUserTwins, UserNextLettersOfEnglishNamesAreTheMainCityLetters) {
  SameCityData data;
  ASSERT_EQ(data.Init(), 1);
  poi::PoiIndexState& s = *poi::PoiIndex();
  poi::PoiUserState& u = *poi::PoiUser();
  EXPECT_EQ(POI_NextUserLetters(CityRequest("G", 0)), 0);  // the two-byte coding has no English names
  ASSERT_EQ(POI_SetParam(34, 1), 2);
  // The user runs go on from the last keyword (of the same kind and
  // category); each main run starts afresh. Restaurants (class 1) hold no
  // filling station.
  constexpr int32_t kFood = 10000;
  const std::pair<const char*, int32_t> runs[] = {
      {"g", 0},   {"ga", 0},       {"gas", 0},   {"gas s", 0},   {"gas", 0}, {"gas", 0}, {"gas", kFood},
      {"gas", 0}, {"gas", kFood}, {"gas ", kFood}, {"n", 0},      {"nanj", 0}, {"nan", 0}, {"zzz", 0}};
  for (const auto& [keyword, category] : runs) {
    SCOPED_TRACE(std::string(keyword) + " " + std::to_string(category));
    const poi::SearchRequest r = CityRequest(keyword, 0, category);
    const Letters user = LettersOf(POI_NextUserLetters(r), u.nextList);
    s.rememberedKeyword.clear();
    const Letters main = LettersOf(poi::NextLettersOfNamesEn(poi::SearchSet::Main(s), r), s.nextList);
    EXPECT_EQ(user, main);
    EXPECT_EQ(user.second.size(), 26u);
  }
  // Five filling stations: "GAS STATION", the S after the blank.
  const Letters gas = LettersOf(POI_NextUserLetters(CityRequest("gas ", 0)), u.nextList);
  EXPECT_EQ(gas.first, 5);
  EXPECT_EQ(gas.second.at('S' - 'A'), 5);
  u.open = 0;
  EXPECT_EQ(POI_NextUserLetters(CityRequest("gas", 0)), 0);
}

// The records a core hands out, without the user data's category bit.
std::vector<tagMEKPOI>* g_sink = nullptr;
int32_t Collect(const tagMEKPOI* r, int32_t n) {
  g_sink->insert(g_sink->end(), r, r + n);
  return 0;
}
using Fields = std::tuple<std::string, std::string, int32_t, int32_t, int32_t, int32_t, uint32_t>;
template <typename Core>
std::vector<Fields> Delivered(Core core, poi::SearchRequest r, uint32_t* categoryBits) {
  std::vector<tagMEKPOI> records;
  g_sink = &records;
  r.result = Collect;
  core(r);
  g_sink = nullptr;
  std::vector<Fields> fields;
  for (const tagMEKPOI& p : records) {
    const auto category = static_cast<uint32_t>(p.category);
    *categoryBits |= category & 0x80000000u;
    fields.emplace_back(p.name, p.address, p.x, p.y, p.adminCode, p.score, category & 0x7FFFFFFFu);
  }
  std::sort(fields.begin(), fields.end());
  return fields;
}

TEST(PoiUserTwins, SecondUserCategoryCoreGivesTheMainCategoryRecords) {
  SameCityData data;
  ASSERT_EQ(data.Init(), 1);
  poi::PoiIndexState& s = *poi::PoiIndex();
  const poi::SearchRequest requests[] = {
      CityRequest("", 1, 20000),                          // a class
      CityRequest("", 1, 30100),                          // a second level
      CityRequest(mapwriter::Gbk("南京"), 1, 30000),      // narrowed on the names
      CityRequest("NJ", 1, 20100, 2),                     // ... on their initials
  };
  for (const poi::SearchRequest& r : requests) {
    SCOPED_TRACE(std::to_string(r.category) + " " + r.keyword);
    uint32_t userBits = 0, mainBits = 0;
    const std::vector<Fields> user = Delivered(POI_SearchUserCategoryAlt, r, &userBits);
    const std::vector<Fields> main =
        Delivered([&s](const poi::SearchRequest& q) { return poi::SearchByCategory(s, q); }, r, &mainBits);
    EXPECT_FALSE(user.empty());
    EXPECT_EQ(user, main);
    EXPECT_EQ(userBits, 0x80000000u);
    EXPECT_EQ(mainBits, 0u);
  }
  poi::PoiUser()->open = 0;
  uint32_t bits = 0;
  EXPECT_TRUE(Delivered(POI_SearchUserCategoryAlt, requests[0], &bits).empty());
}

}  // namespace user_twins_test
