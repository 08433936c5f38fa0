// Data sets split over several files: area files per province (layout 2) and
// per city (layout 3) with their area values, the dictionary in allidx2.pdt
// and the cell table in allidx1.pdt.
#include <cstdio>
#include <string>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/synthetic_city.h"
#include "modules/map.h"
#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/text.h"

namespace {

// The name of the n-th POI of the loaded area, as GBK.
std::string LoadedName(const poi::PoiIndexState& s, size_t n) {
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) at += 2u * static_cast<size_t>(poi::PoiFlags(s.flagWords[i]).nameLength());
  std::vector<uint16_t> numbers;
  for (int k = 0; k < poi::PoiFlags(s.flagWords[n]).nameLength(); ++k, at += 2)
    numbers.push_back(static_cast<uint16_t>(s.names[at] | s.names[at + 1] << 8));
  return poi::CodesToBytes(poi::DecodeCodes(s.dict, numbers));
}

struct SplitSet {
  explicit SplitSet(uint8_t layout) : set(mapwriter::SyntheticPoiSet()) {
    set.dataLayout = layout;
    set.dictionaryInIndex = false;
    set.cellsInIndex = false;
    set.provinceValues = {{31, 7}, {11, 8}, {45, 9}};  // 45 is not in the table
    set.cityValues = {{310100, 70}, {110100, 80}, {459900, 90}};
    mapwriter::WritePoiData(root, set);
  }
  ~SplitSet() { POI_Uninit(); }
  bool Exists(const std::string& relative) const { return poi::DataFile::Open(root.path() + relative) != nullptr; }
  mapwriter::PoiDataSet set;
  mapwriter::DataRoot root;
};

TEST(PoiLayouts, PerCityFilesLoadTheirAreaAndValues) {
  SplitSet data(3);
  EXPECT_EQ(mapwriter::PoiAreaFolder(data.set, 1, 0), "shs3101");
  ASSERT_TRUE(data.Exists("dbdata/shs3101/allpoi.pdt"));
  EXPECT_TRUE(data.Exists("dbdata/idx/extadarea.pdt"));
  EXPECT_FALSE(data.Exists("dbdata/china/allpoi.pdt"));
  ASSERT_EQ(POI_Init(data.root.path().c_str(), nullptr, 0, 0, 0), 1);
  poi::PoiIndexState& s = *poi::PoiIndex();

  // A mode without a loader answers as the city's files open: nothing is loaded.
  EXPECT_EQ(POI_SelectArea(310101, 0), poi::kSelectCity);
  EXPECT_TRUE(s.flagWords.empty());
  EXPECT_EQ(POI_SelectArea(110100, 0), poi::kSelectFailed);
  ASSERT_EQ(POI_SelectArea(310101, poi::kModeNames), poi::kSelectCity);
  EXPECT_EQ(LoadedName(s, 0), mapwriter::Gbk(data.set.areas[0].blocks[0].pois[0].name));
  EXPECT_EQ(LoadedName(s, 20), mapwriter::Gbk(data.set.areas[0].blocks[1].pois[6].name));
  EXPECT_EQ(POI_SelectArea(110100, poi::kModeNames), poi::kSelectFailed);  // no folder of its own

  // The city has area data and a posting index; Beijing has no files.
  int32_t value = 0;
  EXPECT_EQ(s.admin.areas[static_cast<size_t>(s.admin.areas[1].firstChild)].status, 2);
  EXPECT_EQ(MEK_GetAdareaDataStatus(310104, &value), 1);  // the municipality's city
  EXPECT_EQ(value, 70);
  EXPECT_EQ(MEK_GetAdareaDataStatus(110100, &value), 0);
  EXPECT_EQ(value, 80);
  EXPECT_EQ(POI_GetAreaDataStatus(110000, &value), 0);
  EXPECT_EQ(value, 0);  // province values are for layout 2
}

// Without extadarea.pdt the index opens and its areas carry no values.
TEST(PoiLayouts, WithoutTheAreaValuesFileAreasHaveNoValues) {
  SplitSet data(3);
  ASSERT_EQ(std::remove((data.root.path() + "dbdata/idx/extadarea.pdt").c_str()), 0);
  ASSERT_EQ(POI_Init(data.root.path().c_str(), nullptr, 0, 0, 0), 1);
  int32_t value = -1;
  EXPECT_EQ(MEK_GetAdareaDataStatus(310104, &value), 1);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(POI_SelectArea(310101, poi::kModeNames), poi::kSelectCity);
}

// A coding switch rereads the word tables only: what the files and the
// user decided about areas and categories stays as it was.
TEST(PoiLayouts, ACodingSwitchKeepsAreaAndCategoryStatus) {
  SplitSet data(3);
  ASSERT_EQ(POI_Init(data.root.path().c_str(), nullptr, 0, 0, 0), 1);
  poi::PoiIndexState& s = *poi::PoiIndex();
  const std::vector<poi::GbkCode> tableA = s.dict.codeA, tableB = s.dict.codeB;
  ASSERT_NE(tableA, tableB);
  ASSERT_EQ(MEK_SetPoiCategoryStatus(20000, 0), 1);
  ASSERT_EQ(MEK_SetPoiCategoryStatus(30200, 0), 1);
  for (const intptr_t coding : {2, 1, 0}) {
    SCOPED_TRACE(coding);
    ASSERT_GE(POI_SetParam(34, coding), 1);
    EXPECT_EQ(s.dict.codeA, coding == 2 ? tableB : tableA);
    int32_t value = -1;
    EXPECT_EQ(MEK_GetAdareaDataStatus(310104, &value), 1);
    EXPECT_EQ(value, 70);
    EXPECT_EQ(MEK_GetAdareaDataStatus(110100, &value), 0);  // no files
    EXPECT_EQ(value, 80);
    EXPECT_EQ(MEK_GetPoiCategoryStatus(20000), 0);
    EXPECT_EQ(MEK_GetPoiCategoryStatus(30200), 0);
    EXPECT_EQ(MEK_GetPoiCategoryStatus(30100), 1);
  }
}

TEST(PoiLayouts, PerProvinceFilesLoadTheirAreaAndValues) {
  SplitSet data(2);
  EXPECT_EQ(mapwriter::PoiAreaFolder(data.set, 1, 0), "shs31");
  ASSERT_TRUE(data.Exists("dbdata/shs31/allpoi.pdt"));
  ASSERT_EQ(POI_Init(data.root.path().c_str(), nullptr, 0, 0, 0), 1);
  poi::PoiIndexState& s = *poi::PoiIndex();
  ASSERT_EQ(POI_SelectArea(310104, poi::kModeNames), poi::kSelectCity);
  EXPECT_EQ(LoadedName(s, 3), mapwriter::Gbk(data.set.areas[0].blocks[0].pois[3].name));

  int32_t value = 0;
  EXPECT_EQ(POI_GetAreaDataStatus(310000, &value), 1);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(s.admin.areas[1].status, 2);
  EXPECT_EQ(POI_GetAreaDataStatus(110000, &value), 0);
  EXPECT_EQ(value, 8);
}

TEST(PoiLayouts, DictionaryAndCellsFromTheirOwnFiles) {
  SplitSet data(0);
  ASSERT_TRUE(data.Exists("dbdata/idx/allidx1.pdt"));
  ASSERT_TRUE(data.Exists("dbdata/idx/allidx2.pdt"));
  ASSERT_EQ(POI_Init(data.root.path().c_str(), nullptr, 0, 0, 0), 1);
  poi::PoiIndexState& s = *poi::PoiIndex();
  EXPECT_EQ(s.header.sections[2], 0);
  EXPECT_EQ(s.header.sections[3], 0);
  const auto records = poi::GetCellEntries(s, poi::PointToGridCell(121470000, 31230000));
  EXPECT_EQ(records, (std::vector<std::pair<int32_t, int32_t>>{{310101, 8}, {310104, 6}}));
  ASSERT_EQ(POI_SelectArea(310100, poi::kModeNames), poi::kSelectCity);
  EXPECT_EQ(LoadedName(s, 0), mapwriter::Gbk(data.set.areas[0].blocks[0].pois[0].name));

  // Without allidx.pdt only the dictionary is read.
  poi::PoiIndexState alone;
  alone.root = data.root.path();
  std::remove((data.root.path() + "dbdata/idx/allidx.pdt").c_str());
  EXPECT_EQ(poi::ReadIndexFile(alone), 1);
  EXPECT_EQ(alone.dict.characters(), s.dict.characters());
  EXPECT_TRUE(alone.admin.areas.empty());
  EXPECT_EQ(alone.cellFile, nullptr);
  std::remove((data.root.path() + "dbdata/idx/allidx2.pdt").c_str());
  EXPECT_EQ(poi::ReadIndexFile(alone), 0);
}

// The data flag of a folder: 1 when it holds the index (0) or the area
// file (1) asked for, whatever else it holds.
TEST(PoiLayouts, DataFlagsTellWhetherAFolderHoldsTheFileAskedFor) {
  SplitSet data(3);
  struct Case {
    const char* folder;
    int which, flag;
  };
  for (const Case& c : {Case{"dbdata/idx/", 0, 1}, Case{"dbdata/idx/", 1, 0}, Case{"dbdata/shs3101/", 1, 1},
                        Case{"dbdata/shs3101/", 0, 0}, Case{"dbdata/shs3101/", 7, 1}, Case{"dbdata/china/", 1, 0}}) {
    EXPECT_EQ(MEK_GetAdareaDataFlagEx((data.root.path() + c.folder).c_str(), c.which), c.flag)
        << c.folder << " " << c.which;
  }
  EXPECT_EQ(MEK_GetAdareaDataFlagEx(nullptr, 0), 0);
  EXPECT_EQ(MEK_GetAdareaDataFlagEx(std::string(4096, 'a').c_str(), 0), 0);  // no path that long
}

TEST(PoiLayouts, DataVersionsByVersionLayout) {
  struct Case {
    uint8_t dataLayout, versionLayout;
    int32_t code;
    int found;
    uint16_t fourth;
  } cases[] = {
      {3, 3, 310104, 1, 7},  // the city's own file
      {3, 3, 310000, 1, 7},  // a municipality: its city
      {3, 3, 110100, 0, 0},  // no file
      {2, 2, 310104, 1, 7},  // the province's file
      {2, 1, 110100, 1, 3},  // the index's version
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dataLayout) << "/" << int(c.versionLayout) << " " << c.code);
    mapwriter::DataRoot root;
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    set.dataLayout = c.dataLayout;
    set.versionLayout = c.versionLayout;
    set.areas[0].versionText = "V 19.2.0001.0007";
    mapwriter::WritePoiData(root, set);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 1);
    tagMEKVERSION v{};
    EXPECT_EQ(MEK_GetDataVerByAdaCode(c.code, &v), c.found);
    EXPECT_EQ(v.fourth, c.fourth);
    POI_Uninit();
  }
  tagMEKVERSION v{};
  EXPECT_EQ(MEK_GetDataVerByAdaCode(310104, &v), 0);  // the index is closed
}

// A province's version (version layout 2) over one file per city: the asked
// city's file, else the first of the province's cities (in table order)
// whose file reads.
TEST(PoiLayouts, AProvinceVersionOverOneFilePerCityComesFromItsCities) {
  struct Case {
    int32_t code;
    const char* removed;  // a city's folder taken away
    int found;
    uint16_t fourth;
  } cases[] = {
      {320500, nullptr, 1, 6},    // Suzhou's own file
      {320100, nullptr, 1, 5},    // Nanjing's
      {320000, nullptr, 1, 5},    // the province: its first city
      {320000, "njs3201", 1, 6},  // its first city has no file: the next
      {320100, "njs3201", 1, 6},  // a city without a file: the province's next city
      {320000, "szs3205", 1, 5},
      {110100, nullptr, 1, 1},    // Beijing's file
      {110000, "bjs1101", 0, 0},  // no city of the province has a file
      {450100, nullptr, 0, 0},    // no such province
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << (c.removed ? c.removed : "-"));
    mapwriter::DataRoot root;
    mapwriter::PoiDataSet set = mapwriter::SyntheticNationalPoiSet();
    set.dataLayout = 3;
    set.versionLayout = 2;
    for (mapwriter::PoiArea& a : set.areas) {
      const std::string own = a.provinceSlot == 2 ? (a.citySlot == 0 ? "5" : "6") : "1";
      a.versionText = "V 19.2.0001.000" + own;
    }
    mapwriter::WritePoiData(root, set);
    if (c.removed) {
      const std::string removed = c.removed;
      ASSERT_EQ(mapwriter::PoiAreaFolder(set, removed == "bjs1101" ? 0 : 2, removed == "szs3205" ? 1 : 0), removed);
      ASSERT_EQ(std::remove((root.path() + "dbdata/" + c.removed + "/allpoi.pdt").c_str()), 0);
    }
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 1);
    tagMEKVERSION v{};
    EXPECT_EQ(MEK_GetDataVerByAdaCode(c.code, &v), c.found);
    EXPECT_EQ(v.fourth, c.fourth);
    POI_Uninit();
  }
}

// One file per city: the province 500000 has its data under its first city
// 500100 or, failing that, under its second 500200.
TEST(PoiLayouts, TheChongqingVersionComesFromEitherOfItsCities) {
  struct Case {
    std::vector<int> cities;  // city numbers written with data, each its own version
    int found;
    uint16_t fourth;
  } cases[] = {{{1, 2}, 1, 1}, {{2}, 1, 2}, {{}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cities.size());
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    set.dataLayout = 3;
    set.versionLayout = 3;
    mapwriter::PoiAdminArea province{50, "上海市", 106550000, 29560000, 0, 0, 0, {}};
    province.children = {{1, "上海市", 106550000, 29560000, 0, 0, 0, {}},
                         {2, "北京市", 107000000, 29000000, 0, 0, 0, {}}};
    set.provinces.push_back(province);
    const int provinceSlot = static_cast<int>(set.provinces.size()) - 1;
    for (int city : c.cities) {
      mapwriter::PoiArea area = set.areas[0];
      area.provinceSlot = provinceSlot;
      area.citySlot = city - 1;
      area.versionText = "V 19.2.0001.000" + std::to_string(city);
      set.areas.push_back(area);
    }
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, set);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 1);
    tagMEKVERSION v{};
    EXPECT_EQ(MEK_GetDataVerByAdaCode(500000, &v), c.found);
    EXPECT_EQ(v.fourth, c.fourth);
    POI_Uninit();
  }
}

TEST(PoiLayouts, CitiesWithPostingsKeepTheirNamesOnDisk) {
  for (size_t shanghaiAt : {size_t{5}, size_t{550}}) {
    SCOPED_TRACE(shanghaiAt);
    mapwriter::DataRoot root;
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    for (int i = 0; i < 600; ++i)
      set.postingEntries.push_back({static_cast<int16_t>(9000 + i), 1000 + i, 2000 + i});
    set.postingEntries[shanghaiAt] = {3101, 4242, 4343};
    set.postingEntries[7] = {9001, 7777, 7878};  // the same city as entry 1
    mapwriter::WritePoiData(root, set);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 1);
    poi::PoiIndexState& s = *poi::PoiIndex();
    EXPECT_EQ(s.areaIndex.size(), poi::kAreaIndexEntries);  // 600 entries read as 512
    const bool listed = shanghaiAt < poi::kAreaIndexEntries;
    EXPECT_EQ(poi::FindAreaIndexEntry(s, 310104), listed ? 4242 : 0);
    EXPECT_EQ(s.areaIndexValue, listed ? 4343 : 0);
    EXPECT_EQ(poi::FindAreaIndexEntry(s, 900104), 1001);  // the first match wins
    ASSERT_EQ(POI_SelectArea(310100, poi::kModeNames), poi::kSelectCity);
    EXPECT_EQ(s.nameCapacity == 0, listed);  // names are searched through postings
    EXPECT_EQ(s.flagWords.size(), 30u);
    POI_Uninit();
  }
}

TEST(PoiGrid, CellsFollowTheMapModulesGrid) {
  const uint32_t defaultCell = 192 * 576 + 225;
  EXPECT_EQ(poi::PointToGridCell(100000000, 40000000), defaultCell);  // the map module is not started
  mapwriter::DataRoot root;
  mapwriter::WriteSyntheticCity(root, mapwriter::MakeSyntheticCity());
  // A 300 x 200 level-0 grid: its east edge at 109.5 and south edge near 39.33 degrees.
  bytes::Writer head;
  mapwriter::PutCommonHeader(head, mapwriter::CommonHeader{});
  head.u16le(300);
  head.u16le(200);
  root.Write("dbdata/idx/mapidx0.dat", head.data());
  ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
  EXPECT_EQ(poi::PointToGridCell(100000000, 40000000), 192u * 300 + 225);
  EXPECT_EQ(poi::PointToGridCell(72000000, 56000000), 1u);
  EXPECT_EQ(poi::PointToGridCell(110000000, 40000000), 0u);  // east of the smaller grid
  EXPECT_EQ(poi::PointToGridCell(100000000, 39000000), 0u);  // south of it
  MAP_Release();
  EXPECT_EQ(poi::PointToGridCell(100000000, 40000000), defaultCell);
}

}  // namespace
