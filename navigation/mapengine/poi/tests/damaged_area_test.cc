// A city of the area data file damaged on disk: heads whose counts or name
// bounds lie, flag words whose name lengths run past the name blob, address
// offsets below 0 and a file cut inside the names. Each either refuses the
// city or gives the texts it can read whole and empty texts for the rest;
// never a partial text, never a read past the data.
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comm/last_error.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_damage.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"
#include "poi/external.h"
#include "poi/poi_state.h"

namespace {

using mapwriter::Gbk;
using mapwriter::PoiAreaDamage;

constexpr int32_t kDamagedCity = 310100;

std::vector<tagMEKPOI>* g_fromDamaged = nullptr;

int32_t KeepFromDamaged(const tagMEKPOI* records, int32_t n) {
  g_fromDamaged->insert(g_fromDamaged->end(), records, records + n);
  return 0;
}

// The POIs around both blocks of the city whose names (kind 4) or addresses
// (kind 10) hold the keyword.
std::vector<tagMEKPOI> AroundBothBlocks(const mapwriter::PoiArea& area, int32_t kind, const std::string& keyword) {
  std::vector<tagMEKPOI> found;
  g_fromDamaged = &found;
  const std::string gbk = Gbk(keyword);
  for (const mapwriter::PoiBlock& b : area.blocks) {
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.radius = 3000;
    cond.x = b.baseX;
    cond.y = b.baseY;
    cond.keyword = gbk.c_str();
    MEK_SearchPOI(cond, KeepFromDamaged);
  }
  g_fromDamaged = nullptr;
  return found;
}

// The answer of the next-character set of a keyword in the city.
int32_t NextCharsInDamaged(int32_t kind, const std::string& keyword) {
  const std::string gbk = Gbk(keyword);
  tagMEKSEARCHCOND cond{};
  cond.kind = kind;
  cond.adminCode = kDamagedCity;
  cond.keyword = gbk.c_str();
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  return MEK_GetNextCharSet(cond, &count, &list);
}

enum class DamagedTexts { kWhole, kLastEmpty, kAllEmpty };

TEST(PoiDamagedArea, EachDamageRefusesTheCityOrEmptiesTheTextsItCannotRead) {
  struct Case {
    const char* what;
    PoiAreaDamage damage;
    bool namesOnDisk;
    int select;
    DamagedTexts names, addresses;
  };
  const Case cases[] = {
      {"POI count past the file", PoiAreaDamage::kCountsPastFile, false, poi::kSelectFailed, DamagedTexts::kWhole, DamagedTexts::kWhole},
      {"POI count past the file, names on disk", PoiAreaDamage::kCountsPastFile, true, poi::kSelectFailed, DamagedTexts::kWhole, DamagedTexts::kWhole},
      {"name end past the file", PoiAreaDamage::kNameEndPastFile, false, poi::kSelectFailed, DamagedTexts::kWhole, DamagedTexts::kWhole},
      {"name end past the file, names on disk", PoiAreaDamage::kNameEndPastFile, true, poi::kSelectCity,
       DamagedTexts::kWhole, DamagedTexts::kWhole},
      {"name offset below 0", PoiAreaDamage::kNameOffsetNegative, false, poi::kSelectFailed, DamagedTexts::kWhole, DamagedTexts::kWhole},
      {"name offset below 0, names on disk", PoiAreaDamage::kNameOffsetNegative, true, poi::kSelectCity,
       DamagedTexts::kAllEmpty, DamagedTexts::kWhole},
      {"name length past the blob", PoiAreaDamage::kNameLengthPastBlob, false, poi::kSelectCity, DamagedTexts::kLastEmpty,
       DamagedTexts::kWhole},
      {"address offsets below 0", PoiAreaDamage::kAddressOffsetNegative, false, poi::kSelectCity, DamagedTexts::kWhole,
       DamagedTexts::kAllEmpty},
      {"file cut in the names", PoiAreaDamage::kCutInNames, false, poi::kSelectFailed, DamagedTexts::kWhole, DamagedTexts::kWhole},
      {"file cut in the names, names on disk", PoiAreaDamage::kCutInNames, true, poi::kSelectCity, DamagedTexts::kLastEmpty,
       DamagedTexts::kAllEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    const mapwriter::PoiArea& area = set.areas[0];
    set.areas[0].postings = c.namesOnDisk;
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, set);
    mapwriter::DamagePoiArea(root, area.provinceSlot, area.citySlot, c.damage);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    EXPECT_EQ(POI_SelectArea(kDamagedCity, poi::kModeNames), c.select);
    const std::vector<tagMEKPOI> byName = AroundBothBlocks(area, 4, "站");
    const std::vector<tagMEKPOI> byAddress = AroundBothBlocks(area, 10, "广场");
    if (c.select == poi::kSelectFailed) {
      EXPECT_TRUE(byName.empty());
      EXPECT_TRUE(byAddress.empty());
      EXPECT_EQ(NextCharsInDamaged(0, "南京"), 0);  // the name and initials next characters
      EXPECT_EQ(NextCharsInDamaged(2, "NJ"), 0);
      EXPECT_EQ(poi::PoiIndex()->currentArea, 0);
      POI_Uninit();
      continue;
    }
    // The writer's texts by POI number; a text the damage leaves unreadable is "".
    std::vector<const mapwriter::PoiEntry*> byNumber;
    for (const mapwriter::PoiBlock& b : area.blocks)
      for (const mapwriter::PoiEntry& e : b.pois) byNumber.push_back(&e);
    const auto readable = [&byNumber](DamagedTexts t, size_t k, const std::string& text) {
      const bool last = k + 1 == byNumber.size();
      return t == DamagedTexts::kAllEmpty || (t == DamagedTexts::kLastEmpty && last) ? std::string() : text;
    };
    // A POI whose name cannot be read is not handed out.
    const auto check = [&](const std::vector<tagMEKPOI>& found, DamagedTexts t, const std::string& keyword,
                           bool names) {
      std::map<int32_t, std::string> expected, got;
      for (size_t k = 0; k < byNumber.size(); ++k) {
        const std::string s = readable(t, k, names ? byNumber[k]->name : byNumber[k]->address);
        if (s.find(keyword) != std::string::npos && !readable(c.names, k, byNumber[k]->name).empty())
          expected[int32_t(k)] = Gbk(s);
      }
      for (const tagMEKPOI& r : found) got[r.poiNumber] = names ? r.name : r.address;
      EXPECT_EQ(got, expected);
    };
    if (c.names == DamagedTexts::kWhole) {
      EXPECT_GT(NextCharsInDamaged(0, "南京"), 0);
      EXPECT_GT(NextCharsInDamaged(2, "NJ"), 0);
    }
    check(byName, c.names, "站", true);
    check(byAddress, c.addresses, "广场", false);
    POI_Uninit();
  }
}

}  // namespace

// A head that runs past the file's end fails every selection mode: whole
// names, road list and block table.
TEST(PoiDamagedArea, AHeadPastTheFileFailsEveryMode) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  for (const int mode : {poi::kModeNames, poi::kModeBlockTable}) {  // as written
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    EXPECT_EQ(POI_SelectArea(kDamagedCity, mode), poi::kSelectCity) << mode;
    POI_Uninit();
  }
  mapwriter::DamagePoiArea(root, set.areas[0].provinceSlot, set.areas[0].citySlot, PoiAreaDamage::kHeadPastFile);
  for (const int mode : {poi::kModeNames, poi::kModeRoads, poi::kModeBlockTable}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    EXPECT_EQ(POI_SelectArea(kDamagedCity, mode), poi::kSelectFailed);
    EXPECT_EQ(poi::PoiIndex()->currentArea, 0);
    POI_Uninit();
  }
}

// The external data of a damaged city: a head past allextern.pdt gives no
// gates and no members; a member whose name the cut file no longer holds
// fails its list rather than listing a partial name.
TEST(PoiDamagedArea, ExternalDataOfADamagedCity) {
  struct Case {
    const char* what;
    PoiAreaDamage damage;
    int gates, insideWhole, insideWithLast;
  };
  const Case cases[] = {
      {"external head past the file", PoiAreaDamage::kExternHeadPastFile, 0, 0, 0},
      {"file cut in the names", PoiAreaDamage::kCutInNames, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    const int32_t last = 29;
    mapwriter::PoiExternal& e = set.areas[0].external;
    e.gates = {{3, 1, {{121470100, 31230100}, {121470200, 31230200}}}};
    e.insides = {{13, 0, {{12, 0, 0}}}, {14, 0, {{15, 5, 6}, {last, 3, 4}}}};
    set.areas[0].postings = true;  // names stay on disk: the cut city still selects
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, set);
    mapwriter::DamagePoiArea(root, set.areas[0].provinceSlot, set.areas[0].citySlot, c.damage);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    const tagMEKPOIGATE* gates = nullptr;
    int32_t picture = 0;
    EXPECT_EQ(POI_GetPoiGateInfo(kDamagedCity, 3, &gates, &picture), c.gates);
    const tagMEKAREAMEMBER* members = nullptr;
    EXPECT_EQ(POI_GetSettAreaInsidePoi(kDamagedCity, 13, &members), c.insideWhole);
    EXPECT_EQ(POI_GetSettAreaInsidePoi(kDamagedCity, 14, &members), c.insideWithLast);
    POI_Uninit();
  }
}

// A block descriptor counting one POI more than its city holds: the search by
// mesh list leaves that block out and still answers from the city's others.
TEST(PoiDamagedArea, AMeshListSkipsABlockPastTheCitysPois) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  const std::vector<mapwriter::PoiBlock>& blocks = set.areas[0].blocks;
  ASSERT_GE(blocks.size(), 2u);
  const auto meshOf = [](const mapwriter::PoiBlock& b) {
    return static_cast<uint32_t>((56000000 - b.baseY) / 83333 * 576 + (b.baseX - 72000000) / 125000 + 1);
  };
  // Every POI of the first and the last block listed under a key of its mesh.
  std::vector<uint32_t> pairs;
  std::vector<int32_t> numbers[2];
  int32_t poi = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const bool last = b + 1 == blocks.size();
    for (size_t k = 0; k < blocks[b].pois.size(); ++k, ++poi)
      if (b == 0 || last) numbers[last ? 1 : 0].push_back(poi);
  }
  const uint32_t meshes[2] = {meshOf(blocks.front()), meshOf(blocks.back())};
  for (int side = 0; side < 2; ++side) {
    set.meshEntries[meshes[side]].push_back({static_cast<uint16_t>(500 + side), kDamagedCity, numbers[side]});
    pairs.insert(pairs.end(), {meshes[side], static_cast<uint32_t>(500 + side)});
  }
  const auto search = [&](const mapwriter::DataRoot& root) {
    EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    std::vector<tagMEKPOI> found;
    g_fromDamaged = &found;
    tagMEKSEARCHCOND cond{};
    cond.kind = 9;
    cond.radius = 100000;
    cond.x = blocks.front().baseX;
    cond.y = blocks.front().baseY;
    cond.keyword = "";
    cond.roadCount = 2;
    cond.roadList = pairs.data();
    MEK_SearchPOI(cond, KeepFromDamaged);
    g_fromDamaged = nullptr;
    POI_Uninit();
    std::vector<int32_t> got;
    for (const tagMEKPOI& r : found) got.push_back(r.poiNumber);
    std::sort(got.begin(), got.end());
    return got;
  };
  mapwriter::DataRoot whole, damaged;
  mapwriter::WritePoiData(whole, set);
  mapwriter::WritePoiData(damaged, set);
  mapwriter::DamagePoiArea(damaged, set.areas[0].provinceSlot, set.areas[0].citySlot, PoiAreaDamage::kLastBlockPastPois);
  std::vector<int32_t> both = numbers[0];
  both.insert(both.end(), numbers[1].begin(), numbers[1].end());
  EXPECT_EQ(search(whole), both);
  EXPECT_EQ(search(damaged), numbers[0]);
}

// An index cut inside its category tree or admin area table, or with a top
// category of no entries, does not open: every query answers 0.
TEST(PoiDamagedIndex, CutOrLyingTablesLeaveTheIndexClosed) {
  for (const mapwriter::PoiIndexDamage damage :
       {mapwriter::PoiIndexDamage::kCutInCategories, mapwriter::PoiIndexDamage::kTopWithoutEntries,
        mapwriter::PoiIndexDamage::kCutInAdminAreas}) {
    SCOPED_TRACE(static_cast<int>(damage));
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
    mapwriter::DamagePoiIndex(root, damage);
    EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 0);
    EXPECT_EQ(poi::PoiIndex()->open, 0);
    EXPECT_EQ(POI_SelectArea(kDamagedCity, poi::kModeNames), poi::kSelectFailed);
    POI_Uninit();
  }
}

// An index cut inside its header or its section table cannot be read: the
// start answers 0 with the file error, as for a missing index.
TEST(PoiDamagedIndex, ACutHeaderClosesTheIndexWithTheFileError) {
  for (const mapwriter::PoiIndexDamage damage :
       {mapwriter::PoiIndexDamage::kCutInHeader, mapwriter::PoiIndexDamage::kCutInSections}) {
    SCOPED_TRACE(static_cast<int>(damage));
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
    mapwriter::DamagePoiIndex(root, damage);
    COMM_SetLastError(0);
    EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 0);
    EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiFile);
    EXPECT_EQ(POI_SelectArea(kDamagedCity, poi::kModeNames), poi::kSelectFailed);
    POI_Uninit();
  }
}

namespace {

// A city written as crossing data (a road list of n roads, L name bytes and
// m crossing records) with its counts set after writing; kKeep leaves one.
constexpr int32_t kKeep = INT32_MIN;

struct RoadListCase {
  const char* what;
  int32_t roads, nameBytes, records;
  bool open;  // the index after the selection
};

void SelectDamagedRoadList(const RoadListCase& c) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiArea& area = set.areas[0];
  area.roads = {{"南京路", {}}, {"淮海路", {}}};
  area.roads[0].crossings.push_back({1, 0, 0, 0, 121470000, 31230000});
  area.roads[1].crossings.push_back({0, 0, 0, 0, 121470000, 31230000});
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  mapwriter::SetPoiRoadListCounts(root, area.provinceSlot, area.citySlot, c.roads == kKeep ? 2 : c.roads,
                                  c.nameBytes == kKeep ? 12 : c.nameBytes, c.records == kKeep ? 2 : c.records);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const bool whole = c.roads == kKeep && c.nameBytes == kKeep && c.records == kKeep;
  EXPECT_EQ(POI_SelectArea(kDamagedCity, poi::kModeRoads), whole ? poi::kSelectCity : poi::kSelectFailed);
  EXPECT_EQ(poi::PoiIndex()->open, c.open ? 1 : 0);
  POI_Uninit();
}

}  // namespace

// The road list's counts size the area buffers: 3n POIs (or m when more) up
// to 800,000 and L + 16m name bytes up to 7,340,032. Counts past those close
// the index until the next start, as any capacity the buffers cannot take;
// counts within them that run past the file, or below 1 (a negative m),
// fail the city and leave the index open.
TEST(PoiDamagedArea, RoadListCountsBeyondTheBuffersCloseTheIndex) {
  const RoadListCase cases[] = {
      {"as written", kKeep, kKeep, kKeep, true},
      {"266,666 roads: past the file", 266666, kKeep, kKeep, true},
      {"266,667 roads: 800,001 POIs", 266667, kKeep, kKeep, false},
      {"458,751 records: 7,340,032 bytes with L = 16", kKeep, 16, 458751, true},
      {"458,752 records: past the name bytes", kKeep, 16, 458752, false},
      {"names of 7,340,032 bytes", kKeep, 7340032, 0, true},
      {"names of 7,340,033 bytes", kKeep, 7340033, 0, false},
      {"no roads", 0, kKeep, kKeep, true},
      {"no names", kKeep, 0, kKeep, true},
      {"records below 0", kKeep, kKeep, -1, true},
  };
  for (const RoadListCase& c : cases) {
    SCOPED_TRACE(c.what);
    SelectDamagedRoadList(c);
  }
}

// A head claiming POIs in no block contradicts itself: its city fails to
// select and the index stays open for the others.
TEST(PoiDamagedArea, AHeadWithoutBlocksFailsItsCity) {
  for (const PoiAreaDamage damage : {PoiAreaDamage::kNoBlocks, PoiAreaDamage::kBlocksBelowZero}) {
    SCOPED_TRACE(static_cast<int>(damage));
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, set);
    mapwriter::DamagePoiArea(root, set.areas[0].provinceSlot, set.areas[0].citySlot, damage);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    EXPECT_EQ(POI_SelectArea(kDamagedCity, poi::kModeNames), poi::kSelectFailed);
    EXPECT_EQ(poi::PoiIndex()->open, 1);
    EXPECT_EQ(POI_SelectArea(kDamagedCity, poi::kModeBlockTable), poi::kSelectCity);  // its head still reads
    POI_Uninit();
  }
}
