// Admin area lookups, data status, the code tables and the category calls,
// over the written POI data set.
#include <array>
#include <cstring>
#include <ostream>
#include <vector>
#include <string>

#include "comm/last_error.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/formats.h"
#include "poi/adarea.h"
#include "poi_fixture.h"

namespace {

using mapwriter::Gbk;

class AdareaTest : public PoiDataTest {};

TEST_F(AdareaTest, LookupFillsNamesPointAndAddedValues) {
  tagMEKADAREA a;
  int32_t x = 0, y = 0, added[4];
  ASSERT_EQ(POI_LookupAdarea(310104, &a, &x, &y, added), 1);
  EXPECT_EQ(a.code, 310104);
  EXPECT_EQ(std::string(a.province), Gbk("上海市"));
  EXPECT_EQ(std::string(a.city), Gbk("上海市"));
  EXPECT_EQ(std::string(a.district), Gbk("徐汇区"));
  EXPECT_EQ(x, 121430000);
  EXPECT_EQ(y, 31180000);
  // The district's country code is 0, so the city's stays.
  EXPECT_EQ(added[0], 310104);
  EXPECT_EQ(added[1], 10);
  EXPECT_EQ(added[3], 21);

  // A district that is not there: 0, with the names found so far.
  EXPECT_EQ(POI_LookupAdarea(310199, &a, &x, &y, added), 0);
  EXPECT_EQ(a.code, 310199);
  EXPECT_EQ(std::string(a.city), Gbk("上海市"));
  EXPECT_EQ(a.district[0], 0);
  EXPECT_EQ(POI_LookupAdarea(990000, &a, nullptr, nullptr, nullptr), 0);

  for (int32_t bad : {10000, 1000000, -5}) {
    COMM_SetLastError(0);
    EXPECT_EQ(POI_LookupAdarea(bad, &a, nullptr, nullptr, nullptr), 0) << bad;
    EXPECT_EQ(COMM_GetLastError(), 0x6030006u) << bad;
  }
}

TEST_F(AdareaTest, MunicipalityCodesAndDistrictsInTheCityField) {
  tagMEKADAREA a, b;
  ASSERT_EQ(MEK_GetAdareaInfoEx(310104, &a), 1);
  EXPECT_EQ(std::string(a.province), Gbk("上海市"));
  EXPECT_EQ(std::string(a.city), Gbk("徐汇区"));
  EXPECT_EQ(a.district[0], 0);

  ASSERT_EQ(MEK_GetAdareaInfoEx(310100, &a), 1);
  ASSERT_EQ(MEK_GetAdareaInfoEx(310000, &b), 1);
  EXPECT_EQ(a.code, 310000);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

  int32_t x = 0, y = 0;
  ASSERT_EQ(MEK_GetAdareaCoordPoint(0, &x, &y), 1);
  EXPECT_EQ(x, 116400000);
  EXPECT_EQ(y, 39900000);

  int32_t added[4];
  ASSERT_EQ(MEK_GetAdareaAddedInfo(310000, added), 1);  // looked up as the city 310100
  EXPECT_EQ(added[0], 310100);
  EXPECT_EQ(added[1], 30);
  EXPECT_EQ(MEK_GetAdareaPoiCount(310104, 10100), 10);
  EXPECT_EQ(MEK_GetAdareaPoiCount(-1, 10100), 0);
  EXPECT_EQ(MEK_GetAdareaCodeByCtryCode(10), 110100);
  EXPECT_EQ(MEK_GetAdareaCodeByCtryCode(21), 310100);
  EXPECT_EQ(MEK_GetAdareaCodeByCtryCode(77), 0);
  EXPECT_EQ(MEK_GetAdareaCodeByCtryCode(0), 0);
}

// A code the lookup refuses outright counts no POIs, whatever a count asked
// just before left behind.
TEST_F(AdareaTest, PoiCountOfARefusedCodeIsZero) {
  for (int32_t code : {0, 5000, 10000, 1000000, 2147483647}) {
    ASSERT_EQ(MEK_GetAdareaPoiCount(310104, 10100), 10);
    EXPECT_EQ(MEK_GetAdareaPoiCount(code, 10100), 0) << code;
  }
}

// Beijing's city holds crossing data: three roads that cross each other.
TEST(AdareaCrossings, CrossingCountComesFromTheRoadList) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiArea roads;
  roads.provinceSlot = 0;
  roads.citySlot = 0;
  roads.roads = {{"南京路", {{1, 0, 1, 5, 116400000, 39900000}, {2, 0, 0, 6, 116410000, 39900000}}},
                 {"淮海路", {{0, 0, 1, 5, 116400000, 39900000}, {2, 1, 0, 7, 116420000, 39910000}}},
                 {"人民广场", {{0, 0, 0, 6, 116410000, 39900000}, {1, 1, 0, 7, 116420000, 39910000}}}};
  set.areas.push_back(roads);
  const mapwriter::PoiDictionary dict = mapwriter::NumberPoiDictionary(set);
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 1);
  poi::PoiIndexState& s = *poi::PoiIndex();

  ASSERT_EQ(POI_SelectArea(310101, poi::kModeNames), poi::kSelectCity);
  const std::vector<uint8_t> names = s.names;
  EXPECT_EQ(MEK_GetAdareaPoiCount(110100, poi::kCrossingCategory), 3);  // six records, each crossing twice
  // The city selected before is selected again, with its names.
  EXPECT_EQ(s.currentArea, 310101);
  EXPECT_EQ(s.names, names);

  // The road list reads back: names, and crossing counts after the name lengths.
  ASSERT_EQ(POI_SelectArea(110100, poi::kModeRoads), poi::kSelectCity);
  EXPECT_EQ(s.roadCounts, (std::array<int32_t, 3>{3, 20, 6}));  // 18 name bytes rounded to 20
  EXPECT_EQ(POI_GetRoadName(3), dict.Encode("人民广场"));
  EXPECT_EQ(POI_GetRoadInitials(2), "HHL");
  EXPECT_EQ(s.flagWords[3], 2);  // crossings of road 0
  s.lastCategory = poi::kCrossingCategory;
  s.roadCounts[2] = 40;  // the loaded list answers, no file is read
  EXPECT_EQ(MEK_GetAdareaPoiCount(110100, poi::kCrossingCategory), 20);
  EXPECT_EQ(MEK_GetAdareaPoiCount(110000, poi::kCrossingCategory), 20);  // the municipality's city
  s.currentArea = 0;  // forgotten: the list is read again
  EXPECT_EQ(MEK_GetAdareaPoiCount(110100, poi::kCrossingCategory), 3);
  EXPECT_EQ(MEK_GetAdareaPoiCount(310100, poi::kCrossingCategory), 0);  // no road list there
  POI_Uninit();
}

// An item as (code, name, initials).
struct Item {
  int32_t code;
  std::string name, initials;
  bool operator==(const Item& o) const { return code == o.code && name == o.name && initials == o.initials; }
};
std::ostream& operator<<(std::ostream& os, const Item& i) { return os << i.code << " " << i.initials; }
std::vector<Item> Items(const tagMEKADAREAITEM* items, int count) {
  std::vector<Item> out;
  for (int i = 0; i < count; ++i) out.push_back({items[i].code, items[i].name, items[i].initials});
  return out;
}
// The sub-area list of `code`, read after the call has filled it in.
std::vector<Item> ListedSubAreas(int32_t code) {
  const tagMEKADAREAITEM* list = nullptr;
  const int count = POI_ListSubAreas(code, &list);
  return Items(list, count);
}

TEST_F(AdareaTest, AreaListsWithWholeAreaItems) {
  const Item shanghai{310000, Gbk("上海市"), "SHS"}, beijing{110000, Gbk("北京市"), "BJS"};
  const Item huangpu{310101, Gbk("黄浦区"), "HPQ"}, xuhui{310104, Gbk("徐汇区"), "XHQ"};
  const Item wholeCity{310100, Gbk("全市"), "QS"};
  struct Case {
    int32_t code;
    std::vector<Item> items;
  } cases[] = {
      {0, {beijing, shanghai, {0, Gbk("全国"), "QG"}}},
      {310000, {wholeCity, huangpu, xuhui}},  // the municipality is listed as its city
      {310100, {wholeCity, huangpu, xuhui}},
      {310104, {xuhui}},
      {310199, {}},
      {310200, {}},  // no such city
      {450000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const tagMEKADAREAITEM* list = nullptr;
    const int n = MEK_GetAdareaInfo(c.code, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(list, n), c.items);
  }
  // The province itself: a city province's whole item says City.
  const tagMEKADAREAITEM* list = nullptr;
  EXPECT_EQ(ListedSubAreas(310000),
            (std::vector<Item>{{310000, Gbk("全市"), "QS"}, {310100, Gbk("上海市"), "SHS"}}));
  COMM_SetLastError(0);
  EXPECT_EQ(MEK_GetAdareaInfo(1000000, &list), 0);
  EXPECT_EQ(COMM_GetLastError(), 0x6030006u);

  // Areas without data are listed only in listing mode 5.
  poi::AdminArea& city = state().admin.areas[static_cast<size_t>(state().admin.areas[1].firstChild)];
  city.status = 0;
  state().admin.areas[0].status = 0;
  EXPECT_EQ(ListedSubAreas(310000), (std::vector<Item>{{310000, Gbk("全市"), "QS"}}));
  EXPECT_EQ(ListedSubAreas(0), (std::vector<Item>{shanghai, {0, Gbk("全国"), "QG"}}));
  ASSERT_EQ(POI_SetParam(74, 5), 1);
  EXPECT_EQ(POI_ListSubAreas(310000, &list), 2);
  EXPECT_EQ(POI_ListSubAreas(0, &list), 3);

  // The other codings name the whole areas in their own words.
  ASSERT_GE(POI_SetParam(34, 1), 1);
  ASSERT_EQ(POI_ListSubAreas(0, &list), 3);
  EXPECT_EQ(Items(list, 3)[2], (Item{0, "Country", "QG"}));
  EXPECT_EQ(std::string(list[1].name), "Shanghai Shi");
  ASSERT_GE(POI_SetParam(34, 2), 1);
  ASSERT_EQ(POI_ListSubAreas(0, &list), 3);
  EXPECT_EQ(std::string(list[2].name), Gbk("全國"));
  state().admin.areas[1].number = 45;  // an ordinary province
  ASSERT_EQ(POI_ListSubAreas(450000, &list), 2);
  EXPECT_EQ(std::string(list[0].name), Gbk("全省"));
  // The provinces held as one city say City, in both codings; the others
  // Province.
  struct Whole {
    uint8_t province;
    const char* gbk;
    const char* english;
  };
  for (const Whole& w : {Whole{11, "全市", "City"}, Whole{12, "全市", "City"}, Whole{31, "全市", "City"},
                         Whole{50, "全市", "City"}, Whole{81, "全市", "City"}, Whole{82, "全市", "City"},
                         Whole{32, "全省", "Province"}, Whole{71, "全省", "Province"}}) {
    SCOPED_TRACE(int{w.province});
    state().admin.areas[1].number = w.province;
    ASSERT_GE(POI_SetParam(34, 0), 1);
    ASSERT_GE(POI_ListSubAreas(w.province * 10000, &list), 1);
    EXPECT_EQ(Items(list, 1)[0], (Item{w.province * 10000, Gbk(w.gbk), "QS"}));
    ASSERT_GE(POI_SetParam(34, 1), 1);
    ASSERT_GE(POI_ListSubAreas(w.province * 10000, &list), 1);
    EXPECT_EQ(std::string(list[0].name), w.english);
  }
}

// A damaged index whose area name holds a number past the dictionary: the
// area is listed without a name, never with the name listed before it.
TEST_F(AdareaTest, AnUndecodableNameListsEmpty) {
  state().admin.areas[1].name = {0xFFFF};
  for (int type : {2, 3}) {
    std::vector<tagMEKADAREAITEM> items(4);
    const int n = MEK_GetHasDBAdareaList(items.data(), 4, type);
    ASSERT_GE(n, 2) << type;
    EXPECT_EQ(items[0].code, 110000) << type;
    EXPECT_EQ(std::string(items[0].name), Gbk("北京市")) << type;
    EXPECT_EQ(std::string(items[1].name), "") << type;
  }
}

TEST_F(AdareaTest, AreasWithDataForTheClient) {
  std::vector<tagMEKADAREAITEM> items(4);
  items[3].code = 77;
  EXPECT_EQ(Items(items.data(), MEK_GetHasDBAdareaList(items.data(), 4, 2)),
            (std::vector<Item>{{110000, Gbk("北京市"), "BJS"}, {310000, Gbk("上海市"), "SHS"}}));
  EXPECT_EQ(items[3].code, 0);  // the whole array is cleared
  EXPECT_EQ(MEK_GetHasDBAdareaList(items.data(), 1, 2), 1);
  EXPECT_EQ(MEK_GetHasDBAdareaList(items.data(), 0, 2), 0);
  EXPECT_EQ(MEK_GetHasDBAdareaList(nullptr, 4, 2), 0);
  // Type 3: municipalities whole, the cities of other provinces.
  state().admin.areas[1].number = 45;
  EXPECT_EQ(Items(items.data(), MEK_GetHasDBAdareaList(items.data(), 4, 3)),
            (std::vector<Item>{{110000, Gbk("北京市"), "BJS"}, {450100, Gbk("上海市"), "SHS"}}));
  state().admin.areas[static_cast<size_t>(state().admin.areas[1].firstChild)].status = 0;
  EXPECT_EQ(MEK_GetHasDBAdareaList(items.data(), 4, 3), 1);
  state().admin.areas[0].status = 0;
  EXPECT_EQ(MEK_GetHasDBAdareaList(items.data(), 4, 2), 1);
}

// The traditional coding reads the second code table, where 黄 has its
// traditional form; the Chinese names stay simplified.
TEST(AdareaChinese, SimplifiedNamesWhateverTheCoding) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.chars["黄"].variant = "黃";
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 2, 0, 0), 1);
  tagMEKADAREA a;
  ASSERT_EQ(MEK_GetAdareaInfoEx(310101, &a), 1);
  EXPECT_EQ(std::string(a.city), Gbk("黃浦区"));
  ASSERT_EQ(MEK_GetAdareaInfoExChn(310101, &a), 1);
  EXPECT_EQ(a.code, 310101);
  EXPECT_EQ(std::string(a.province), Gbk("上海市"));
  EXPECT_EQ(std::string(a.city), Gbk("黄浦区"));  // the district in the city field
  EXPECT_EQ(a.district[0], 0);
  ASSERT_GE(POI_SetParam(34, 1), 1);
  ASSERT_EQ(MEK_GetAdareaInfoExChn(310100, &a), 1);
  EXPECT_EQ(a.code, 310000);
  EXPECT_EQ(std::string(a.province), Gbk("上海市"));
  EXPECT_EQ(a.city[0], 0);
  EXPECT_EQ(MEK_GetAdareaInfoExChn(310199, &a), 0);
  EXPECT_EQ(MEK_GetAdareaInfoExChn(310200, &a), 0);  // no such city
  EXPECT_EQ(MEK_GetAdareaInfoExChn(450000, &a), 0);  // no such province
  COMM_SetLastError(0);
  EXPECT_EQ(MEK_GetAdareaInfoExChn(10000, &a), 0);
  EXPECT_EQ(COMM_GetLastError(), 0x6030006u);
  POI_Uninit();
}

TEST_F(AdareaTest, CurrentAreaRecord) {
  tagMEKADAREA a;
  ASSERT_EQ(MEK_SetCurAdarea(310101), 1);
  ASSERT_EQ(MEK_GetCurAdareaInfoEx(&a), 1);
  EXPECT_EQ(a.code, 310101);
  EXPECT_EQ(std::string(a.city), Gbk("黄浦区"));
}

TEST_F(AdareaTest, DataStatusOfProvincesAndCities) {
  int32_t value = -1;
  EXPECT_EQ(MEK_GetAdareaDataStatus(310100, &value), 1);
  EXPECT_EQ(value, 0);
  // Switching the only city off switches its province off; one city on, on.
  EXPECT_EQ(MEK_SetAdareaDataStatus(310100, 0), 1);
  EXPECT_EQ(POI_GetAreaDataStatus(310100, &value), 0);
  EXPECT_EQ(POI_GetAreaDataStatus(310000, &value), 0);
  EXPECT_EQ(POI_GetAreaDataStatus(0, &value), 1);  // Beijing is still on
  EXPECT_EQ(MEK_SetAdareaDataStatus(310100, 1), 1);
  EXPECT_EQ(POI_GetAreaDataStatus(310000, &value), 1);
  // A province switches its cities with it.
  EXPECT_EQ(MEK_SetAdareaDataStatus(110000, 0), 1);
  EXPECT_EQ(POI_GetAreaDataStatus(110100, &value), 0);
  EXPECT_EQ(MEK_SetAdareaDataStatus(310000, 0), 1);
  EXPECT_EQ(POI_GetAreaDataStatus(0, &value), 0);

  EXPECT_EQ(MEK_SetAdareaDataStatus(310100, 2), 0);
  EXPECT_EQ(MEK_SetAdareaDataStatus(310900, 1), 0);
  EXPECT_EQ(MEK_SetAdareaDataStatus(990000, 1), 0);

  // A province number above 99 is an argument error.
  COMM_SetLastError(0);
  value = -1;
  EXPECT_EQ(MEK_GetAdareaDataStatus(1000000, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiBadArgument);
  COMM_SetLastError(0);
  EXPECT_EQ(MEK_GetAdareaDataStatus(990000, &value), 0);  // no such province: no error
  EXPECT_EQ(COMM_GetLastError(), 0u);
}

TEST(AdareaCodes, EngineAndOfficialCodes) {
  const struct {
    int32_t engine, official;
  } rows[] = {{110100, 110000}, {110128, 110228}, {120125, 120225}, {310130, 310230}, {411800, 419001},
              {429400, 429021}, {461700, 469005}, {462000, 469021}, {462900, 469030}, {659300, 659003},
              {810101, 810001}, {810118, 810018}, {820108, 820008}, {310104, 310104}};
  for (const auto& r : rows) {
    EXPECT_EQ(MEK_ConvAdaCodeL2Ori(r.engine), r.official) << r.engine;
    EXPECT_EQ(MEK_ConvAdaCodeOri2L(r.official), r.engine) << r.official;
  }
  // The official codes that map to an engine code outside the rows.
  for (const auto& [official, engine] : {std::pair{419000, 411800}, std::pair{310200, 310100},
                                         std::pair{110200, 110100}, std::pair{120200, 120100}})
    EXPECT_EQ(MEK_ConvAdaCodeOri2L(official), engine) << official;
  EXPECT_EQ(MEK_ConvAdaCodeL2Ori(810119), 810119);
}

std::vector<std::pair<int32_t, std::string>> List(int32_t code) {
  const tagMEKCATEGORYITEM* items = nullptr;
  const int n = MEK_GetPoiCategoryInfo(code, &items);
  std::vector<std::pair<int32_t, std::string>> out;
  for (int i = 0; i < n; ++i) out.emplace_back(items[i].code, items[i].name);
  return out;
}

TEST_F(AdareaTest, CategoryListsFollowTheirStatus) {
  using Items = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(List(0), (Items{{0, Gbk("全部")}, {10000, Gbk("餐饮")}, {20000, Gbk("购物")}, {30000, Gbk("交通")}}));
  EXPECT_EQ(List(30000), (Items{{30100, Gbk("加油站")}, {30200, Gbk("地铁站")}}));
  EXPECT_EQ(List(10200), (Items{{10200, Gbk("快餐店")}}));

  ASSERT_EQ(MEK_SetPoiCategoryStatus(20000, 0), 1);
  EXPECT_EQ(List(0).size(), 3u);
  EXPECT_EQ(List(20100).size(), 0u);
  EXPECT_EQ(MEK_GetPoiCategoryStatus(20100), 0);  // its top is off

  // A child switched on turns its top on; the other children keep theirs.
  ASSERT_EQ(MEK_SetPoiCategoryStatus(30200, 0), 1);
  ASSERT_EQ(MEK_SetPoiCategoryStatus(30000, 0), 1);
  ASSERT_EQ(MEK_SetPoiCategoryStatus(30100, 1), 1);
  EXPECT_EQ(MEK_GetPoiCategoryStatus(30000), 1);
  EXPECT_EQ(MEK_GetPoiCategoryStatus(30200), 0);
  EXPECT_EQ(List(30000), (Items{{30100, Gbk("加油站")}}));
  int32_t off[8];
  ASSERT_EQ(POI_ListDisabledSubCategories(300, off, 8), 1);
  EXPECT_EQ(off[0], 302);

  EXPECT_EQ(MEK_SetPoiCategoryStatus(30900, 1), 0);
  EXPECT_EQ(MEK_SetPoiCategoryStatus(250000, 1), 0);
  COMM_SetLastError(0);
  EXPECT_EQ(List(250000).size(), 0u);
  EXPECT_EQ(COMM_GetLastError(), 0x6030006u);
}

TEST_F(AdareaTest, CategoryNamesInTheSingleByteCodingAndChildValues) {
  ASSERT_EQ(POI_SetParam(34, 1), 1);
  using Items = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(List(0), (Items{{0, "All"}, {10000, "Food"}, {20000, "Shopping"}, {30000, "Transport"}}));
  EXPECT_EQ(POI_GetCategoryChildValue(2400), 512);
  EXPECT_EQ(POI_GetCategoryChildValue(900), 0);
  EXPECT_EQ(POI_GetCategoryChildValue(102), 5);
  EXPECT_EQ(POI_GetCategoryChildValue(100), 0);
}

}  // namespace
