#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "comm/last_error.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/formats.h"
#include "poi/dictionary.h"
#include "poi/text.h"
#include "poi_fixture.h"

mapwriter::PoiDataSet* PoiDataTest::set_ = nullptr;
mapwriter::PoiDictionary* PoiDataTest::dict_ = nullptr;
mapwriter::DataRoot* PoiDataTest::root_ = nullptr;

namespace {

constexpr int32_t kShanghaiCity = 310100;

std::string Gbk(const poi::PoiIndexState& s, const std::vector<uint16_t>& numbers) {
  return poi::CodesToBytes(poi::DecodeCodes(s.dict, numbers));
}

TEST_F(PoiDataTest, StartsWithDefaultsAndTheIndexHeader) {
  EXPECT_EQ(state().header.dataLayout, 0);
  EXPECT_EQ(state().header.versionText, "V 19.0.0001.0003");
  EXPECT_EQ(state().priority, 1);  // 19.x with a fourth number above 2
  EXPECT_EQ(POI_GetParam(34), 0);
  EXPECT_EQ(POI_GetParam(68), 0);  // -1 given: not a flag
  EXPECT_EQ(POI_GetParam(74), 6);
  EXPECT_EQ(POI_GetParam(75), 0);
  EXPECT_EQ(POI_GetParam(99), -1);
  tagMEKVERSION v{};
  EXPECT_EQ(POI_GetIndexVersion(root_->path().c_str(), &v), 1);
  EXPECT_EQ(v.first, 19);
}

TEST_F(PoiDataTest, ParametersKeepTheirRanges) {
  EXPECT_EQ(POI_SetParam(74, 4), 0);
  EXPECT_EQ(POI_GetParam(74), 6);
  EXPECT_EQ(POI_SetParam(74, 5), 1);
  EXPECT_EQ(POI_SetParam(40, 2), 0);
  EXPECT_EQ(POI_SetParam(40, -1), 0);
  EXPECT_EQ(POI_SetParam(40, 1), 1);
  // The stop flag is the user data's too: both setters answer 1.
  for (const auto& [id, setters] : {std::pair{68u, 1}, std::pair{72u, 2}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(POI_SetParam(id, 1), setters);
    EXPECT_EQ(POI_SetParam(id, 2), 0);
    EXPECT_EQ(POI_GetParam(id), 1);
    EXPECT_EQ(POI_SetParam(id, 0), setters);
    EXPECT_EQ(POI_GetParam(id), 0);
  }
  EXPECT_EQ(POI_SetParam(34, 0), 2);  // unchanged: the index and the (closed) user data both answer 1
  // A coding out of range is refused by both and changes nothing, whatever
  // the coding in force.
  for (const intptr_t coding : {0, 1}) {
    SCOPED_TRACE(coding);
    ASSERT_GE(POI_SetParam(34, coding), 1);
    for (const intptr_t bad : {intptr_t(3), intptr_t(-1)}) {
      EXPECT_EQ(POI_SetParam(34, bad), 0);
      EXPECT_EQ(POI_GetParam(34), coding);
    }
  }
  ASSERT_GE(POI_SetParam(34, 0), 1);
  EXPECT_EQ(POI_SetParam(73, 4), 1);
  EXPECT_EQ(POI_GetParam(73), 4);
  EXPECT_EQ(POI_SetParam(73, 5), 0);
}

TEST_F(PoiDataTest, AdminTreeReadsBackWithChildren) {
  const poi::AdminTable& t = state().admin;
  ASSERT_EQ(t.provinceCount, 2);
  ASSERT_EQ(t.areas.size(), 6u);  // two provinces, two cities, two districts
  const poi::AdminArea& shanghai = t.areas[1];
  EXPECT_EQ(shanghai.number, 31);
  EXPECT_EQ(Gbk(state(), shanghai.name), mapwriter::Gbk("上海市"));
  EXPECT_EQ(shanghai.initials, "SHS");
  const poi::AdminArea& city = t.areas[static_cast<size_t>(shanghai.firstChild)];
  EXPECT_EQ(city.childCount, 2);
  EXPECT_EQ(city.countryCode, 21);
  const poi::AdminArea& xuhui = t.areas[static_cast<size_t>(city.firstChild + 1)];
  EXPECT_EQ(xuhui.number, 4);
  EXPECT_EQ(Gbk(state(), xuhui.name), mapwriter::Gbk("徐汇区"));
  EXPECT_EQ(xuhui.x, 121430000);
}

TEST_F(PoiDataTest, CategoryTreeReadsBackWithChildren) {
  const poi::CategoryTree& tree = state().categories;
  ASSERT_EQ(tree.tops.size(), 3u);
  ASSERT_EQ(tree.children.size(), 5u);
  EXPECT_EQ(tree.tops[2].number, 3);  // class = stored number + 1
  EXPECT_EQ(tree.tops[2].countOrValue, 2);
  EXPECT_EQ(Gbk(state(), tree.tops[2].name), mapwriter::Gbk("交通"));
  EXPECT_EQ(tree.tops[2].secondName, "Transport");
  EXPECT_EQ(Gbk(state(), tree.children[3].name), mapwriter::Gbk("加油站"));  // the keyword-like word
  EXPECT_EQ(tree.children[3].number, 1);
}

TEST_F(PoiDataTest, CellTableGivesItsRecords) {
  using Records = std::vector<std::pair<int32_t, int32_t>>;
  const uint32_t cell = poi::PointToGridCell(121470000, 31230000);
  EXPECT_EQ(poi::GetCellEntries(state(), cell), (Records{{310101, 8}, {310104, 6}}));
  EXPECT_EQ(poi::GetCellEntries(state(), cell + 1), (Records{{310104, 16}}));
  EXPECT_TRUE(poi::GetCellEntries(state(), cell + 2).empty());
  EXPECT_TRUE(poi::GetCellEntries(state(), poi::kCellCount).empty());
}

TEST_F(PoiDataTest, SelectsAreasByCode) {
  EXPECT_EQ(POI_SelectArea(kShanghaiCity, poi::kModeNames), poi::kSelectCity);
  EXPECT_EQ(state().currentArea, kShanghaiCity);
  EXPECT_EQ(POI_SelectArea(kShanghaiCity, poi::kModeNames), poi::kSelectCity);  // nothing reloaded
  EXPECT_EQ(POI_SelectArea(310104, poi::kModeNames), poi::kSelectCity);      // same city
  EXPECT_EQ(state().districtSlot, 2);
  EXPECT_EQ(POI_SelectArea(310199, poi::kModeNames), poi::kSelectFailed);   // not a district of the city
  EXPECT_EQ(POI_SelectArea(319900, poi::kModeNames), poi::kSelectFailed);   // not a city of the province
  EXPECT_EQ(POI_SelectArea(310000, poi::kModeNames), poi::kSelectProvince);
  EXPECT_TRUE(state().names.empty());  // area buffers freed
  EXPECT_EQ(POI_SelectArea(110100, poi::kModeNames), poi::kSelectFailed);   // Beijing has no data
  EXPECT_EQ(state().currentArea, 0);
  EXPECT_EQ(POI_SelectArea(990100, poi::kModeNames), poi::kSelectFailed);
  EXPECT_EQ(POI_SelectArea(5, poi::kModeNames), poi::kSelectFailed);
  EXPECT_EQ(POI_SetCurAdarea(310000), 1);  // raised to its city
  EXPECT_EQ(state().currentArea, kShanghaiCity);
  for (const int32_t noCity : {0, 320000}) {  // nothing to select: answered 1, the city kept
    EXPECT_EQ(POI_SetCurAdarea(noCity), 1);
    EXPECT_EQ(state().currentArea, kShanghaiCity);
  }
}

TEST_F(PoiDataTest, SelectsTheAreaOfAPoint) {
  // A point's grid cell lists the admin areas with POIs there.
  const auto records = poi::GetCellEntries(state(), poi::PointToGridCell(121600000, 31220000));
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(POI_SelectArea(records[0].first, poi::kModeNames), poi::kSelectCity);
  EXPECT_EQ(state().currentArea, 310104);
  EXPECT_EQ(state().districtSlot, 2);
  EXPECT_EQ(poi::PointToGridCell(72000000, 56000000), 1u);  // first column, first row
  EXPECT_EQ(poi::PointToGridCell(71999999, 40000000), 0u);
  EXPECT_EQ(poi::PointToGridCell(100000000, 56000001), 0u);
}

TEST_F(PoiDataTest, EveryPoiOfTheAreaReadsBack) {
  ASSERT_EQ(POI_SelectArea(kShanghaiCity, poi::kModeNames), poi::kSelectCity);
  const poi::PoiIndexState& s = state();
  const mapwriter::PoiArea& area = set_->areas[0];
  ASSERT_EQ(s.blocks.size(), area.blocks.size());
  size_t nameAt = 0, poiNumber = 0;
  for (size_t b = 0; b < area.blocks.size(); ++b) {
    const poi::BlockDescriptor& d = s.blocks[b];
    const mapwriter::PoiBlock& wb = area.blocks[b];
    EXPECT_EQ(d.baseX(), wb.baseX);
    EXPECT_EQ(d.poiCount(), static_cast<int32_t>(wb.pois.size()));
    EXPECT_EQ(d.firstPoi(), static_cast<int32_t>(poiNumber));
    std::vector<poi::PoiRecord> records;
    ASSERT_TRUE(poi::ReadPoiRecords(*s.areaData, static_cast<uint64_t>(s.areaHead.recordBase) + 2u * s.areaHead.poiCount +
                                                     poi::kPoiRecordBytes * poiNumber,
                                    wb.pois.size(), &records));
    uint64_t addressAt = static_cast<uint64_t>(d.addressOffset()), phoneAt = static_cast<uint64_t>(d.phoneOffset());
    int classTotal = 0;
    for (int c = 0; c < 24; ++c) classTotal += d.words[8 + static_cast<size_t>(c)];
    EXPECT_EQ(classTotal, d.poiCount());
    for (size_t i = 0; i < wb.pois.size(); ++i, ++poiNumber) {
      const mapwriter::PoiEntry& e = wb.pois[i];
      SCOPED_TRACE(e.name);
      const poi::PoiFlags flags(s.flagWords[poiNumber]);
      std::vector<uint16_t> name(s.names.begin() + static_cast<std::ptrdiff_t>(nameAt),
                                 s.names.begin() + static_cast<std::ptrdiff_t>(nameAt + 2u * flags.nameLength()));
      std::vector<uint16_t> numbers;
      for (size_t k = 0; k < name.size(); k += 2) numbers.push_back(static_cast<uint16_t>(name[k] | name[k + 1] << 8));
      nameAt += 2u * flags.nameLength();
      EXPECT_EQ(Gbk(s, numbers), mapwriter::Gbk(e.name));
      std::vector<uint16_t> address;
      ASSERT_TRUE(poi::ReadNumbers(*s.areaData, addressAt, static_cast<size_t>(flags.addressLength()), &address));
      addressAt += 2u * flags.addressLength();
      EXPECT_EQ(Gbk(s, address), mapwriter::Gbk(e.address));
      EXPECT_EQ(flags.district(), e.district);
      EXPECT_EQ(flags.hasPhone(), e.phone != 0);
      if (flags.hasPhone()) {
        std::vector<uint16_t> phone;
        ASSERT_TRUE(poi::ReadNumbers(*s.areaData, phoneAt, 2, &phone));
        phoneAt += 4;
        EXPECT_EQ(int32_t(phone[0] | phone[1] << 16), e.phone);
      }
      const poi::PoiRecord& r = records[i];
      EXPECT_EQ(r.category6, e.category6);
      EXPECT_EQ(r.category4, e.category4);
      EXPECT_EQ(r.meshKey, e.meshKey);
      EXPECT_EQ(r.secondDx, e.secondDx);
      EXPECT_EQ(r.secondDy, e.secondDy);
      EXPECT_EQ(r.priority, e.priority);
      EXPECT_EQ(r.extra, e.extra);
      int32_t x, y;
      poi::DecodeRelativePoint(d.baseX(), d.baseY(), r.dx, r.dy, &x, &y);
      EXPECT_EQ(x, wb.baseX + 4 * e.dx);
      EXPECT_EQ(y, wb.baseY - 3 * e.dy);
    }
  }
}

TEST_F(PoiDataTest, BlockTableModeLoadsOnlyTheHead) {
  ASSERT_EQ(POI_SetParam(40, 1), 1);
  EXPECT_EQ(POI_SetCurAdarea(kShanghaiCity), 1);
  EXPECT_EQ(state().areaHead.blockCount, 2);
  EXPECT_TRUE(state().names.empty());
}

TEST_F(PoiDataTest, BlocksLoadOneAtATime) {
  ASSERT_EQ(POI_SetParam(40, 1), 1);
  ASSERT_EQ(POI_SetCurAdarea(kShanghaiCity), 1);
  poi::PoiIndexState& s = state();
  std::array<poi::BlockDescriptor, 2> table;
  ASSERT_TRUE(poi::ReadBlockPair(*s.areaData, static_cast<uint64_t>(s.locator.headOffset) + poi::kAreaHeadBytes, &table));
  const mapwriter::PoiArea& area = set_->areas[0];
  // The name of POI i of the loaded block, from the block's names.
  auto name = [&](size_t i) {
    size_t at = 0;
    for (size_t k = 0; k < i; ++k) at += 2u * static_cast<size_t>(poi::PoiFlags(s.flagWords[k]).nameLength());
    std::vector<uint16_t> numbers;
    for (int k = 0; k < poi::PoiFlags(s.flagWords[i]).nameLength(); ++k, at += 2)
      numbers.push_back(static_cast<uint16_t>(s.names.at(at) | s.names.at(at + 1) << 8));
    return Gbk(s, numbers);
  };
  ASSERT_EQ(POI_LoadBlock(&table[0], &table[1]), 1);
  EXPECT_EQ(s.blocks[1].firstPoi(), table[1].firstPoi());
  EXPECT_EQ(name(0), mapwriter::Gbk(area.blocks[0].pois[0].name));
  EXPECT_EQ(name(13), mapwriter::Gbk(area.blocks[0].pois[13].name));
  // The next block's names start where this one's end: they are not read.
  const size_t blockNames = static_cast<size_t>(table[1].nameOffset() - table[0].nameOffset());
  EXPECT_EQ(s.names.at(blockNames), 0);
  EXPECT_NE(s.names.at(blockNames - 1) | s.names.at(blockNames - 2), 0);
  ASSERT_EQ(POI_LoadBlock(&table[1], nullptr), 1);  // the last block: names up to the area's end
  EXPECT_EQ(s.blocks[0].firstPoi(), 14);
  EXPECT_EQ(name(15), mapwriter::Gbk(area.blocks[1].pois[15].name));

  poi::BlockDescriptor broken = table[1];
  broken.words[2] = set_->blockPoiCapacity + 1;  // more POIs than a block holds
  EXPECT_EQ(POI_LoadBlock(&broken, nullptr), 0);
  broken = table[1];
  broken.words[4] = 1 << 30;  // its head beyond the file
  EXPECT_EQ(POI_LoadBlock(&broken, nullptr), 0);
  broken.words[2] = 0;
  EXPECT_EQ(POI_LoadBlock(&broken, nullptr), 0);
}

TEST(PoiStartTest, RefusesBadRootsAndMissingFiles) {
  EXPECT_EQ(POI_Init(nullptr, nullptr, 0, 0, 0), 0);
  POI_Uninit();
  const std::string longRoot(300, 'a');
  EXPECT_EQ(POI_Init((longRoot + "/").c_str(), nullptr, 0, 0, 0), 0);  // refused, never cut
  POI_Uninit();
  mapwriter::DataRoot empty;
  COMM_SetLastError(0);
  EXPECT_EQ(POI_Init(empty.path().c_str(), nullptr, 0, 0, 0), 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiFile);
  EXPECT_EQ(POI_SelectArea(310100, poi::kModeNames), poi::kSelectFailed);
  // A coding set while the index is closed is kept for the next read; with
  // no tables to reread the setter answers 0.
  EXPECT_EQ(POI_SetParam(34, 1), 0);
  EXPECT_EQ(POI_GetParam(34), 1);
  POI_Uninit();
  EXPECT_EQ(POI_GetParam(74), -1);  // no state
}

// The POI records carry their priority from index version 20, or 19 with a
// fourth number above 2 (no user data beside them here).
TEST(PoiStartTest, PriorityFollowsTheIndexVersion) {
  const struct {
    const char* version;
    int priority;
  } cases[] = {
      {"V 19.0.0001.0003", 1}, {"V 19.9.0001.0002", 0}, {"V 20.0.0000.0000", 1},
      {"V 18.9.0009.0009", 0}, {"V 21.1.0001.0001", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    mapwriter::DataRoot root;
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    set.versionText = c.version;
    mapwriter::WritePoiData(root, set);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 1);
    EXPECT_EQ(poi::PoiIndex()->priority, c.priority);
    POI_Uninit();
  }
}

TEST(PoiStartTest, FlagsOutsideTheirRangeBecomeZero) {
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
  const struct {
    int32_t coding, blockWise, outside;  // given
    intptr_t codingKept, blockWiseKept, outsideKept;
  } cases[] = {
      {2, 7, 1, 2, 0, 1}, {1, 1, 0, 1, 1, 0}, {3, -1, 2, 0, 0, 0}, {-1, 2, -1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coding << " " << c.blockWise << " " << c.outside);
    EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, c.coding, c.blockWise, c.outside), 1);
    EXPECT_EQ(POI_GetParam(34), c.codingKept);
    EXPECT_EQ(POI_GetParam(40), c.blockWiseKept);
    EXPECT_EQ(POI_GetParam(68), c.outsideKept);
    POI_Uninit();
  }
  EXPECT_EQ(POI_SelectArea(310100, poi::kModeNames), poi::kSelectFailed);  // no state
}

// The five municipalities are selected through their city (code + 100):
// only Shanghai's has data here, so the others fail where an unraised
// province code would answer 1.
TEST_F(PoiDataTest, MunicipalitiesAreSelectedThroughTheirCity) {
  const struct {
    int32_t code;
    int answer;
  } cases[] = {{110000, 0}, {120000, 0}, {310000, 1}, {810000, 0}, {820000, 0}, {320000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(POI_SetCurAdarea(c.code), c.answer);
  }
}

TEST(PoiPostingReads, EntriesAndPostingsStayInsideTheFile) {
  bytes::Writer w;
  w.zeros(8);
  for (int32_t v : {3, 24, -1, 7, 0x7FFFFFFF}) w.i32le(v);
  const std::vector<uint8_t> data = w.data();
  std::unique_ptr<poi::DataFile> file = poi::DataFile::FromBytes(data);
  std::vector<int32_t> ints;
  ASSERT_TRUE(poi::ReadPostingInts(*file, 8, 5, &ints));
  EXPECT_EQ(ints, (std::vector<int32_t>{3, 24, -1, 7, 0x7FFFFFFF}));
  std::vector<poi::PostingEntry> entries;
  ASSERT_TRUE(poi::ReadPostingEntries(*file, 8, 2, &entries));
  EXPECT_EQ(entries[1].count, -1);
  EXPECT_EQ(entries[1].offset, 7);
  // Past the end, at a huge offset, or with a count whose size wraps: refused, out untouched.
  EXPECT_FALSE(poi::ReadPostingInts(*file, 12, 5, &ints));
  EXPECT_FALSE(poi::ReadPostingEntries(*file, ~uint64_t{0} - 3, 1, &entries));
  EXPECT_FALSE(poi::ReadPostingEntries(*file, 8, SIZE_MAX / 4, &entries));
  EXPECT_EQ(entries.size(), 2u);
  std::array<poi::BlockDescriptor, 2> pair;
  EXPECT_FALSE(poi::ReadBlockPair(*file, 0, &pair));
}

TEST(PoiStartTest, MissingAreaDataClosesTheIndex) {
  mapwriter::DataRoot root;
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  root.Write("dbdata/idx/allidx.pdt", mapwriter::BuildPoiIndexFile(set));
  COMM_SetLastError(0);
  EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, 0), 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiFile);
  POI_Uninit();
}

}  // namespace

namespace {

// A dictionary of one character "徐" (syllable given) and one word of the
// given character-list length in bytes.
std::vector<uint8_t> TinyDictionary(uint8_t wordBytes, const std::string& syllable) {
  bytes::Writer w;
  w.i32le(1000);
  w.zeros(16);
  w.u16le(0);  // admin areas
  w.u16le(0);  // categories
  w.u16le(1);  // characters
  w.u16le(1);  // words
  w.u16le(1);  // letter records
  w.u16le(0);  // English records
  w.u16le(0);  // pairs
  w.zeros(14);
  w.bytes("\xD0\xEC\xD0\xEC", 4);  // code tables 1 and 2
  w.zeros(4);
  w.u16le(1);  // letter record 1
  w.u16le(0);
  w.u8(wordBytes);
  for (int i = 0; i < wordBytes; i += 2) w.u16le(1);
  for (int i = 0; i < wordBytes; i += 2) w.u16le(1);
  w.u8(0);
  w.u8(static_cast<uint8_t>(syllable.size()));
  for (char c : syllable) w.u8(static_cast<uint8_t>(c - 65));
  return w.data();
}

TEST(PoiDictionaryFile, TextsLongerThanTheirStoresAreRefused) {
  struct Case {
    const char* what;
    uint8_t wordBytes;
    std::string syllable;
    bool ok;
  } cases[] = {
      {"longest word and syllable", 12, "Xuxuxuxuxux", true},
      {"word list over 12 bytes", 14, "Xu", false},
      {"odd word list", 3, "Xu", false},
      {"syllable over 11 letters", 2, "Xuxuxuxuxuxu", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = TinyDictionary(c.wordBytes, c.syllable);
    bytes::Reader in(bytes.data(), bytes.size());
    poi::Dictionary d;
    EXPECT_EQ(poi::ReadDictionary(in, poi::Coding::kGbk, &d), c.ok);
    if (c.ok) {
      EXPECT_EQ(d.letters[0], c.syllable);
      EXPECT_EQ(poi::DecodeCodes(d, {2}).size(), 6u);  // the word: six characters
    }
    // Cut at every length: never read, always refused.
    for (size_t cut = 0; c.ok && cut < bytes.size(); ++cut) {
      bytes::Reader part(bytes.data(), cut);
      EXPECT_FALSE(poi::ReadDictionary(part, poi::Coding::kGbk, &d)) << cut;
    }
  }
}

TEST_F(PoiDataTest, AreaFoldersFromInitialsFollowTheFolderNameRule) {
  poi::PoiIndexState& s = state();
  s.header.dataLayout = 3;
  poi::AdminArea& city = s.admin.areas[static_cast<size_t>(s.admin.areas[1].firstChild)];
  EXPECT_EQ(poi::BuildAreaPath(s, 310100), root_->path() + "dbdata/shs3101/");
  city.initials = "S/";  // letter + 65 can wrap to '/' or '.'
  EXPECT_EQ(poi::BuildAreaPath(s, 310100), "");
  city.initials = "..";
  EXPECT_EQ(poi::BuildAreaPath(s, 310100), "");
  EXPECT_EQ(poi::BuildAreaPath(s, 0), root_->path() + "dbdata/china/");
  s.header.dataLayout = 0;
  EXPECT_EQ(poi::BuildAreaPath(s, 310100), "");  // national layouts have no area folders
}

// The area buffers take at most 6000 blocks: a city whose head claims more
// closes the index until the next start (its open flag 0), so that search
// and every later one find nothing; 6000 blocks load.
TEST(PoiAreaBuffers, MoreBlocksThanTheBuffersTakeCloseTheIndex) {
  struct Case {
    size_t blocks;
    bool open;
  };
  for (const Case c : {Case{6000, true}, Case{6001, false}}) {
    SCOPED_TRACE(c.blocks);
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    std::vector<mapwriter::PoiBlock>& blocks = set.areas[0].blocks;
    mapwriter::PoiBlock one = blocks.back();
    one.pois.resize(1);
    while (blocks.size() < c.blocks) blocks.push_back(one);
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, set);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    const std::string keyword = mapwriter::Gbk("南京");
    auto search = [&](int32_t city) {
      tagMEKSEARCHCOND cond{};
      cond.adminCode = city;
      cond.keyword = keyword.c_str();
      return MEK_SearchPOI(cond, [](const tagMEKPOI*, int32_t) -> int32_t { return 0; });
    };
    EXPECT_EQ(search(kShanghaiCity) > 0, c.open);
    EXPECT_EQ(poi::PoiIndex()->open, c.open ? 1 : 0);
    EXPECT_EQ(search(kShanghaiCity) > 0, c.open);
    POI_Uninit();
  }
}


// A block-wise search sizes the buffers to the count block's block
// capacities: names 0 to 7,340,032 bytes and 1 to 800,000 POIs. A file
// claiming more (or less) closes the index as too many blocks do.
TEST(PoiAreaBuffers, BlockCapacitiesOutsideTheLimitsCloseTheIndex) {
  struct Case {
    int32_t nameLimit, poiCapacity;
    bool open;
  };
  const Case cases[] = {
      {7340032, 800000, true}, {7340033, 4096, false}, {-1, 4096, false},
      {65536, 800001, false},  {65536, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nameLimit) + " names, " + std::to_string(c.poiCapacity) + " POIs");
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    set.blockNameLimit = c.nameLimit;
    set.blockPoiCapacity = c.poiCapacity;
    mapwriter::DataRoot root;
    mapwriter::WritePoiData(root, set);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 1, -1), 1);
    const std::string keyword = mapwriter::Gbk("南京");
    tagMEKSEARCHCOND cond{};
    cond.adminCode = kShanghaiCity;
    cond.keyword = keyword.c_str();
    EXPECT_EQ(MEK_SearchPOI(cond, [](const tagMEKPOI*, int32_t) -> int32_t { return 0; }) > 0, c.open);
    EXPECT_EQ(poi::PoiIndex()->open, c.open ? 1 : 0);
    POI_Uninit();
  }
}

}  // namespace
