// Areas, categories and input candidates through the exports over the real
// engine on the writer's small city (province 11 with one city; province 31
// with city 3101 and its districts 310101 and 310104).
#include "guidemid/midarea.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "guidemid/midcategory.h"
#include "guidemid/midparam.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_upper_maps.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/synthetic_city.h"
#include "search_fixture.h"

namespace {

class AreaTest : public SearchEngine {
 protected:
  void TearDown() override {
    MidArea_Cleanup();
    MidCategory_Cleanup();
    SearchEngine::TearDown();
  }
};

std::string Describe(const tagQADAREA* areas, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    text += std::to_string(areas[i].code);
    if (areas[i].subCount > 0) text += "(" + Describe(areas[i].subs, areas[i].subCount) + ")";
    if (i + 1 < count) text += " ";
  }
  return text;
}

TEST_F(AreaTest, TheTreeHasThreeLevels) {
  tagQADAREALIST* list = nullptr;
  // The engine lists an entry for the whole parent first (last, 0, for the
  // country) and the districts of a municipality under its province too.
  ASSERT_EQ(QZMID_GetAdareaList(0, &list), 0);
  EXPECT_EQ(Describe(list->items, list->count),
            "110000(110100(110100)) 310000(310100(310100 310101 310104) 310101(310101) 310104(310104)) 0");
  ASSERT_EQ(QZMID_GetAdareaList(310000, &list), 0);
  EXPECT_EQ(Describe(list->items, list->count), "310100(310100 310101(310101) 310104(310104)) 310101(310101) 310104(310104)");
  EXPECT_EQ(QZMID_GetAdareaList(990000, &list), 3);
  EXPECT_EQ(QZMID_GetAdareaList(0, nullptr), 1);
}

TEST_F(AreaTest, AreasWithDataHoldTheirCities) {
  tagQADAREALIST* list = nullptr;
  ASSERT_EQ(QZMID_GetAdareaWithDataList(0, &list), 0);
  EXPECT_EQ(Describe(list->items, list->count), "110000(110000) 310000(310000)");  // municipalities whole
}

// The host switches the map data of a province or city off and on; the list
// of areas with data follows. Unknown areas and statuses are refused.
TEST_F(AreaTest, DataStatusOfAnAreaSetByTheHost) {
  struct Case {
    int code, status, answer;
    const char* withData;
  };
  const Case cases[] = {{110000, 0, 0, "310000(310000)"},
                        {110000, 1, 0, "110000(110000) 310000(310000)"},
                        {310100, 0, 0, "110000(110000)"},
                        {310100, 1, 0, "110000(110000) 310000(310000)"},
                        {310100, 2, -1, "110000(110000) 310000(310000)"},
                        {310900, 0, -1, "110000(110000) 310000(310000)"},
                        {990000, 0, -1, "110000(110000) 310000(310000)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.status);
    EXPECT_EQ(QZMID_SetAdareaDataStatus(c.code, c.status), c.answer);
    tagQADAREALIST* list = nullptr;
    ASSERT_EQ(QZMID_GetAdareaWithDataList(0, &list), 0);
    EXPECT_EQ(Describe(list->items, list->count), c.withData);
  }
}

// A root of every data file the engine expects: the city's maps at levels 0
// and 2 (its area folder the country's), the route network with its regions,
// guidance data and POI data with the dictionary and the cell table apart.
void WriteCompleteRoot(const mapwriter::DataRoot& root) {
  constexpr int32_t kDataBias = 6;
  mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  city.areaFolder = "china";
  const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  mapwriter::WriteCityRoot(root, city, maps);
  mapwriter::WriteCityUpperMaps(root, city, mapwriter::MakeCityUpperMaps(city, maps, 2), kDataBias);
  const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps, city.areaFolder);
  mapwriter::WriteRouteNetwork(root, plan, kDataBias);
  mapwriter::WriteRouteRegions(root, mapwriter::RouteRegions{});
  mapwriter::WriteNetworkGuideData(root, maps, plan);
  mapwriter::PoiDataSet pois = mapwriter::SyntheticPoiSet();
  pois.dictionaryInIndex = false;
  pois.cellsInIndex = false;
  mapwriter::WritePoiData(root, pois, "");
}

// Global data counts as available only when every data file is present.
TEST_F(AreaTest, GlobalDataNeedsEveryFile) {
  mapwriter::DataRoot complete;
  WriteCompleteRoot(complete);
  struct Case {
    std::string root;
    int flag;
  };
  const Case cases[] = {{complete.path(), 1}, {data_.path(), 0} /* POI data only */, {data_ / "nothing/", 0}};
  for (const Case& c : cases) {
    int flag = -1;
    EXPECT_EQ(QZMID_IsGlobalDataAvailable(c.root.c_str(), &flag), 0) << c.root;
    EXPECT_EQ(flag, c.flag) << c.root;
  }
  EXPECT_EQ(QZMID_IsGlobalDataAvailable(complete.path().c_str(), nullptr), 1);
}

TEST_F(AreaTest, InfoOfAnArea) {
  tagQADAREAINFOEX info{};
  ASSERT_EQ(QZMID_GetAdareaInfoEx(310104, &info), 0);
  EXPECT_EQ(info.code, 310104);
  EXPECT_EQ(info.x, 121430000);
  EXPECT_EQ(info.y, 31180000);
  EXPECT_EQ(info.addedInfo, 10);
  EXPECT_EQ(info.statusPresent, 1);
  EXPECT_EQ(QZMID_GetAdareaInfoEx(-1, &info), 1);
  EXPECT_EQ(QZMID_GetAdareaInfoEx(990000, &info), 3);
}

TEST_F(AreaTest, TheCurrentAreaIsKeptEvenWhenItsLevelRefusesIt) {
  struct Case {
    int level, code, result;
  };
  for (const Case& c : {Case{1, 110000, 1}, Case{2, 310100, 1}, Case{3, 310100, 1}, Case{3, 0, 0},
                        Case{1, 310104, 0}, Case{2, 310000, 0}}) {
    EXPECT_EQ(QZMID_SetCurAdarea(c.level, c.code), c.result) << c.level << " " << c.code;
    EXPECT_EQ(MidArea_GetCurrent(), c.code);
  }
}

TEST_F(AreaTest, ChineseNamesAndTheCurrentAreasRecord) {
  tagQADAREAINFOEX info{};
  tagMEKADAREA names{};
  ASSERT_EQ(MEK_GetAdareaInfoExChn(310104, &names), 1);
  ASSERT_EQ(QZMID_GetAdareaInfoExChn(310104, &info), 0);
  EXPECT_EQ(info.code, 310104);
  EXPECT_STREQ(info.districtName, names.district);
  EXPECT_EQ(QZMID_GetAdareaInfoExChn(-1, &info), 1);
  EXPECT_EQ(QZMID_GetAdareaInfoExChn(990000, &info), 3);

  EXPECT_EQ(QZMID_GetCurAdarea(nullptr), 1);
  QZMID_SetCurAdarea(3, 310104);
  ASSERT_EQ(QZMID_GetCurAdarea(&info), 0);
  EXPECT_EQ(info.code, 310104);
  EXPECT_EQ(info.x, 121430000);
}

// With no current area of its own (as before any was set, or after the
// host set "none", -1, which the level check refuses but keeps) the export
// answers with the engine's current area, and 13 while the engine has none
// either.
TEST_F(AreaTest, WithoutAnAreaTheEnginesCurrentOne) {
  tagQADAREAINFOEX info{};
  EXPECT_EQ(QZMID_SetCurAdarea(3, kMidNoCurrentArea), 1);
  EXPECT_EQ(QZMID_GetCurAdarea(&info), 13) << "neither has one";
  ASSERT_EQ(MEK_SetCurAdarea(310101), 1);
  ASSERT_EQ(QZMID_GetCurAdarea(&info), 0);
  EXPECT_EQ(info.code, 310101);
  tagQADAREAINFOEX direct{};
  ASSERT_EQ(QZMID_GetAdareaInfoEx(310101, &direct), 0);
  EXPECT_EQ(info.x, direct.x);
  EXPECT_STREQ(info.districtName, direct.districtName);
}

TEST_F(AreaTest, AdminCodeOfAPointAndConversions) {
  int code = -5;
  tagQADMINCODEREQUEST request{1, 121490000, 31230000};
  EXPECT_EQ(QZMID_GetAdminCode(&request, &code), 3);  // no map polygons or code grid in this root
  request = {0, 21, 0};  // the country code of Shanghai
  EXPECT_EQ(QZMID_GetAdminCode(&request, &code), 0);
  EXPECT_EQ(code, 310100);
  request = {7, 0, 0};
  EXPECT_EQ(QZMID_GetAdminCode(&request, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(QZMID_GetAdminCode(nullptr, &code), 1);
  int local = 310104, raw = 0;
  EXPECT_EQ(QZMID_ConvAdaCode(&local, &raw, 1), 0);
  EXPECT_EQ(raw, 310104);
  EXPECT_EQ(QZMID_ConvAdaCode(nullptr, &raw, 1), 1);
}

TEST_F(AreaTest, CategoriesHaveTwoLevels) {
  tagQPOICATEGORYLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetPOICategoryList(0, &list), 0);
  std::string text;
  for (int i = 0; i < list->count; ++i) {
    text += std::to_string(list->items[i].code) + "/" + std::to_string(list->items[i].subCount) + " ";
  }
  EXPECT_EQ(text, "0/0 10000/2 20000/1 30000/2 ");  // "all", then the three classes
  EXPECT_EQ(QZMID_GetPOICategoryList(-1, &list), 1);
}

TEST_F(AreaTest, CandidatesPerKeystroke) {
  ASSERT_EQ(QZMID_SetCurAdarea(2, 310100), 1);  // kept as the current area
  tagQCANDIDATECONDITION condition{};
  tagQCANDIDATELIST* list = nullptr;
  std::string text;
  for (const char* keyword : {"", "\xC4\xCF", "\xC4\xCF\xBE\xA9"}) {  // "", 南, 南京
    std::strcpy(condition.keyword, keyword);
    const int result = QZMID_GetCandidateList(&condition, &list);
    text += std::to_string(result) + ":";
    if (result == 0) {
      for (int i = 0; i < list->count; ++i) {
        text += std::to_string(static_cast<const tagQCANDIDATECHAR*>(list->entries)[i].character) + ",";
      }
    }
    text += " ";
  }
  // 京 after 南 (南京路), then 路 (GBK bytes read as little-endian words).
  EXPECT_EQ(text, "3: 0:" + std::to_string(0xA9BE) + ", 0:" + std::to_string(0xB7C2) + ", ");
  condition.type = 5;
  EXPECT_EQ(QZMID_GetCandidateList(&condition, &list), 1);
}

}  // namespace

namespace {

TEST_F(AreaTest, VersionsOfThePoiAndUserData) {
  tagMEKVERSION version{};
  ASSERT_EQ(QZMID_GetPoiIndexVersion((data_ / "poi/").c_str(), &version), 0);
  EXPECT_EQ(version.first, 19);
  EXPECT_EQ(QZMID_GetPoiIndexVersion((data_ / "none/").c_str(), &version), -1);
  EXPECT_EQ(QZMID_GetPoiIndexVersion(nullptr, &version), 1);

  tagMEKVERSION user{};
  ASSERT_EQ(QZMID_GetUserPOIVersion(&user), 0);
  EXPECT_EQ(user.first, 12);
  EXPECT_EQ(user.second, 5);
  EXPECT_EQ(QZMID_GetUserPOIVersion(nullptr), 1);

  tagMEKVERSION area{};
  EXPECT_EQ(QZMID_GetDataVerByAdaCode(310100, &area), 0);
  EXPECT_EQ(area.first, 19);
  EXPECT_EQ(QZMID_SetUserPOIPath(nullptr), 1);
  EXPECT_EQ(QZMID_SetUserPOIPath((data_ / "user/").c_str()), 0);
  EXPECT_EQ(QZMID_SetUserPOIPath((data_ / "none/").c_str()), -1);
}

TEST_F(AreaTest, AllAreasRestoreTheEnginesListMode) {
  tagQADAREALIST* list = nullptr;
  ASSERT_EQ(QZMID_GetAllAdareaList(310000, &list), 0);
  EXPECT_GT(list->count, 0);
  EXPECT_EQ(MEK_GetParam(74), 6);
  EXPECT_EQ(QZMID_GetAllAdareaList(990000, &list), 3);
  EXPECT_EQ(MEK_GetParam(74), 6);
}

TEST_F(AreaTest, SuggestedRegionsBecomeCandidateAreas) {
  tagQADAREALIST* list = nullptr;
  EXPECT_EQ(QZMID_GetNetCandidateAdareaList(&list), 3);
  PoiSuggestion regions[2] = {};
  std::strcpy(regions[0].adcode, "310100");
  std::strcpy(regions[0].name, "\xC9\xCF\xBA\xA3");  // 上海
  std::strcpy(regions[0].ename, "Shanghai");
  regions[0].total = 12;
  std::memset(regions[1].adcode, '1', sizeof regions[1].adcode);  // unterminated
  std::memset(regions[1].name, 'n', sizeof regions[1].name);
  ASSERT_EQ(QZMID_GetSuggestArea(regions, 2), 0);
  ASSERT_EQ(QZMID_GetNetCandidateAdareaList(&list), 0);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->items[0].code, 310100);
  EXPECT_STREQ(list->items[0].name, "\xC9\xCF\xBA\xA3");
  EXPECT_EQ(list->items[0].subCount, 12);
  EXPECT_EQ(std::string(list->items[1].name), std::string(128, 'n'));

  // In English the regions are named by their English names.
  const int32_t english = 1;
  ASSERT_EQ(MidParam_Set(1, &english), kMidParamDone);
  ASSERT_EQ(QZMID_GetSuggestArea(regions, 1), 0);
  ASSERT_EQ(QZMID_GetNetCandidateAdareaList(&list), 0);
  ASSERT_EQ(list->count, 1);
  EXPECT_STREQ(list->items[0].name, "Shanghai");
  const int32_t chinese = 0;
  ASSERT_EQ(MidParam_Set(1, &chinese), kMidParamDone);

  EXPECT_EQ(QZMID_GetSuggestArea(regions, 0), 3);
  EXPECT_EQ(QZMID_GetNetCandidateAdareaList(&list), 3);
}

// The data folders of an area are refused without a path, room, count or
// with a negative room; with no room the count is 0.
TEST_F(AreaTest, DataFolderListRefusals) {
  tagQDATADIRINFO items[4] = {};
  int count = -1;
  const std::string root = data_.path();
  EXPECT_EQ(QZMID_GetAdareaDirList(nullptr, 110101, items, 4, &count), 1);
  EXPECT_EQ(QZMID_GetAdareaDirList(root.c_str(), 110101, nullptr, 4, &count), 1);
  EXPECT_EQ(QZMID_GetAdareaDirList(root.c_str(), 110101, items, 4, nullptr), 1);
  EXPECT_EQ(QZMID_GetAdareaDirList(root.c_str(), 110101, items, -1, &count), 1);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(QZMID_GetAdareaDirList(root.c_str(), 110101, items, 0, &count), 0);
  EXPECT_EQ(count, 0);
}

// Areas found by a keyword: provinces and the cities of the provinces that
// are not held as one city, so in the writer's city (two municipalities,
// 北京市 110000 and 上海市 310000) the provinces only; its districts
// (黄浦区 310101, 徐汇区 310104) are never searched. Every search type asks
// the same text search; a keyword that fills its field without an end is
// read no further.
TEST_F(AreaTest, AreasFoundByKeyword) {
  struct Case {
    int32_t type;
    std::string keyword;
    int answer;
    const char* found;
  };
  const Case cases[] = {
      {0, "\xC9\xCF\xBA\xA3", 0, "310000 \xC9\xCF\xBA\xA3\xCA\xD0"},              // 上海: 上海市
      {1, "\xB1\xB1\xBE\xA9", 0, "110000 \xB1\xB1\xBE\xA9\xCA\xD0"},              // 北京: 北京市
      {4, "\xBA\xA3\xCA\xD0", 0, "310000 \xC9\xCF\xBA\xA3\xCA\xD0"},              // 海市
      {6, "\xC9\xCF\xBA\xA3\xCA\xD0", 0, "310000 \xC9\xCF\xBA\xA3\xCA\xD0"},    // 上海市 whole
      {9, "\xB1\xB1\xBE\xA9", 0, "110000 \xB1\xB1\xBE\xA9\xCA\xD0"},              // a type out of range
      {0, "\xD0\xEC\xBB\xE3", 3, ""},                                             // 徐汇: a district
      {2, "\xBB\xC6\xC6\xD6", 3, ""},                                             // 黄浦: a district
      {0, "\xB9\xE3\xD6\xDD", 3, ""},                                             // 广州: not in the data
      {0, "", 3, ""},
      {0, std::string(sizeof(tagQSEARCHCONDITION::keyword), 'x'), 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.keyword);
    tagQSEARCHCONDITION condition{};
    condition.searchType = c.type;
    std::memcpy(condition.keyword, c.keyword.data(), std::min(c.keyword.size(), sizeof condition.keyword));
    tagQADAREAINFOLIST* list = nullptr;
    ASSERT_EQ(QZMID_SearchAdareaInfo(&condition, &list), c.answer);
    std::string found;
    for (int32_t i = 0; c.answer == 0 && i < list->count; ++i) {
      found += (i > 0 ? " " : "") + std::to_string(list->items[i].code) + " " + list->items[i].name;
    }
    EXPECT_EQ(found, c.found);
  }
  tagQSEARCHCONDITION condition{};
  tagQADAREAINFOLIST* list = nullptr;
  EXPECT_EQ(QZMID_SearchAdareaInfo(nullptr, &list), 1);
  EXPECT_EQ(QZMID_SearchAdareaInfo(&condition, nullptr), 1);
}

// Memory running out at each block of each list call in turn (the C
// allocator and operator new alike, one block and every block from it on),
// in the engine as in the middleware: the call hands out its whole list or
// answers 2 (no memory), never a tree with a level missing nor 3 (nothing
// found), with nothing left behind; the next call succeeds.
tagQCANDIDATELIST* g_candidates = nullptr;

// The candidates of a keyword (GBK) of a type, the list in g_candidates.
int AskCandidates(uint32_t type, const char* keyword) {
  tagQCANDIDATECONDITION condition{};
  condition.type = type;
  std::strcpy(condition.keyword, keyword);
  return QZMID_GetCandidateList(&condition, &g_candidates);
}

// The characters of g_candidates, "code," each.
std::string CandidateText() {
  std::string text;
  for (int i = 0; i < g_candidates->count; ++i)
    text += std::to_string(static_cast<const tagQCANDIDATECHAR*>(g_candidates->entries)[i].character) + ",";
  return text;
}

class AreaMemory : public AreaTest, public ::testing::WithParamInterface<failalloc::SweepPart> {};

TEST_P(AreaMemory, Call) {
  ASSERT_EQ(QZMID_SetCurAdarea(2, 310100), 1);  // kept as the current area
  static tagQADAREALIST* areas = nullptr;
  static tagQPOICATEGORYLIST* categories = nullptr;
  static tagQADAREAINFOLIST* found = nullptr;
  static tagQSEARCHCONDITION shanghai{};
  std::memcpy(shanghai.keyword, "\xC9\xCF\xBA\xA3", 4);  // 上海
  const auto none = [] {};
  const auto categoryText = [] {
    std::string text;
    for (int i = 0; i < categories->count; ++i) {
      text += std::to_string(categories->items[i].code) + "/" + std::to_string(categories->items[i].subCount) + " ";
    }
    return text;
  };
  const std::vector<failalloc::SweepCall> calls = {
      {"QZMID_GetAdareaList", none, [] { return int64_t{QZMID_GetAdareaList(0, &areas)}; }, 0, {2}, none,
       [] {
         return Describe(areas->items, areas->count) ==
                "110000(110100(110100)) 310000(310100(310100 310101 310104) 310101(310101) 310104(310104)) 0";
       }},
      {"QZMID_GetAllAdareaList", none, [] { return int64_t{QZMID_GetAllAdareaList(310000, &areas)}; }, 0, {2}, none,
       [] {
         return MEK_GetParam(74) == 6 && Describe(areas->items, areas->count) ==
                                             "310100(310100 310101(310101) 310104(310104)) 310101(310101) 310104(310104)";
       }},
      {"QZMID_GetAdareaWithDataList", none, [] { return int64_t{QZMID_GetAdareaWithDataList(0, &areas)}; }, 0, {2},
       none, [] { return Describe(areas->items, areas->count) == "110000(110000) 310000(310000)"; }},
      {"QZMID_GetPOICategoryList", none, [] { return int64_t{QZMID_GetPOICategoryList(0, &categories)}; }, 0, {2},
       none, [categoryText] { return categoryText() == "0/0 10000/2 20000/1 30000/2 "; }},
      {"QZMID_SearchAdareaInfo", none, [] { return int64_t{QZMID_SearchAdareaInfo(&shanghai, &found)}; }, 0, {2},
       none, [] { return found->count == 1 && found->items[0].code == 310000; }},
      // 路 after 南京 (南京路), the run following one on 南 in Shanghai.
      {"QZMID_GetCandidateList names", [] { AskCandidates(0, "\xC4\xCF"); },
       [] { return int64_t{AskCandidates(0, "\xC4\xCF\xBE\xA9")}; }, 0, {2}, none,
       [] { return CandidateText() == std::to_string(0xB7C2) + ","; }},
      // 海 after 上 (上海市) in the area names.
      {"QZMID_GetCandidateList areas", none, [] { return int64_t{AskCandidates(2, "\xC9\xCF")}; }, 0, {2}, none,
       [] { return CandidateText() == std::to_string(0xA3BA) + ","; }},
  };
  failalloc::SweepTablePart(calls, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Parts, AreaMemory, ::testing::ValuesIn(failalloc::SweepParts(7)), failalloc::SweepPartName);

}  // namespace
