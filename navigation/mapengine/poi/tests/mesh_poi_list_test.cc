// The map layer's mesh POI lists over the user data set: the POIs of a cell
// by category, their points and names (English ones that fill the field),
// repeats of one block left out, the 100-record buffer and the answers of a
// closed set.
#include <gtest/gtest.h>

#include <string>

#include "bytes/bytes.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"

namespace {

constexpr uint32_t kMeshCell = 297 * 576 + 397;  // the user block's base point

struct MeshPoiData {
  explicit MeshPoiData(const mapwriter::PoiDataSet& userSet) : user(userSet) {
    mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
    mapwriter::WritePoiData(root, user, "user/");
  }
  ~MeshPoiData() { POI_Uninit(); }
  int Init(int32_t coding = 0) { return POI_Init(root.path().c_str(), (root.path() + "user/").c_str(), coding, 0, 0); }
  const mapwriter::PoiBlock& block() const { return user.areas[0].blocks[0]; }

  mapwriter::DataRoot root;
  mapwriter::PoiDataSet user;
};

TEST(MeshPoiList, PoisOfACellByCategory) {
  MeshPoiData data(mapwriter::SyntheticUserPoiSet());
  ASSERT_EQ(data.Init(), 1);
  const tagMEKMESHPOI* records = nullptr;
  ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 16);
  const mapwriter::PoiBlock& b = data.block();
  for (int i = 0; i < 16; ++i) {
    const mapwriter::PoiEntry& e = b.pois[size_t(i)];
    EXPECT_EQ(records[i].x, b.baseX + 4 * e.dx) << i;
    EXPECT_EQ(records[i].y, b.baseY - 3 * e.dy) << i;
    EXPECT_EQ(records[i].category, e.category4 * 100) << i;
    EXPECT_EQ(std::string(records[i].name), mapwriter::Gbk(e.name)) << i;
  }
  // The writer's block: 8 supermarkets (20100), 5 gas stations (30100), 3
  // metro stations (30200).
  struct Case {
    int32_t category;
    int count;
    size_t first;
  };
  for (const Case& c : {Case{20000, 8, 0}, Case{20100, 8, 0}, Case{30000, 8, 8}, Case{30100, 5, 8}, Case{30200, 3, 13},
                        Case{10000, 0, 0}, Case{20200, 0, 0}, Case{250000, 16, 0}, Case{250100, 0, 0}}) {
    ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, c.category, &records), c.count) << c.category;
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(std::string(records[i].name), mapwriter::Gbk(b.pois[c.first + size_t(i)].name)) << c.category;
  }
  EXPECT_EQ(POI_GetMeshPoiList(kMeshCell + 1, 0, &records), 0);
  ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 16);
  EXPECT_EQ(POI_GetMeshPoiList(0x51000, 0, &records), 0);
  EXPECT_EQ(records[0].x, 0);  // cleared for every request
  EXPECT_STREQ(records[0].name, "");
  EXPECT_EQ(POI_GetMeshPoiList(kMeshCell, 0, nullptr), -1);
}

// The last cell of the grid is read like any other.
TEST(MeshPoiList, TheLastCellIsRead) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticUserPoiSet();
  set.blockCells = {{0x50FFF, {{0, 0}}}};
  MeshPoiData data(set);
  ASSERT_EQ(data.Init(), 1);
  const tagMEKMESHPOI* records = nullptr;
  ASSERT_EQ(POI_GetMeshPoiList(0x50FFF, 0, &records), 16);
  EXPECT_EQ(std::string(records[15].name), mapwriter::Gbk(data.block().pois[15].name));
  EXPECT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 0);
}

TEST(MeshPoiList, RepeatsOfOneBlockAndTheFullBuffer) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticUserPoiSet();
  mapwriter::PoiBlock& b = set.areas[0].blocks[0];
  b.pois.resize(2);
  b.pois[1] = b.pois[0];
  b.pois[1].dx = static_cast<int16_t>(b.pois[0].dx + 5);  // 20 units east: a repeat
  mapwriter::PoiEntry far = b.pois[0];
  far.dx = static_cast<int16_t>(b.pois[0].dx + 10);  // 40 units: a POI of its own
  b.pois.push_back(far);
  {
    MeshPoiData data(set);
    ASSERT_EQ(data.Init(), 1);
    const tagMEKMESHPOI* records = nullptr;
    ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 2);
    EXPECT_EQ(records[1].x, b.baseX + 4 * far.dx);
    EXPECT_EQ(records[2].x, 0);
  }
  // A block of 60 POIs listed twice in the cell: its repeats across blocks
  // stay, and the list stops at 100.
  b.pois.clear();
  for (int i = 0; i < 60; ++i) {
    mapwriter::PoiEntry e = far;
    e.dx = static_cast<int16_t>(20 * i);
    b.pois.push_back(e);
  }
  set.blockCells[kMeshCell] = {{0, 0}, {0, 0}};
  MeshPoiData data(set);
  ASSERT_EQ(data.Init(), 1);
  const tagMEKMESHPOI* records = nullptr;
  ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 100);
  EXPECT_EQ(records[60].x, records[0].x);
  EXPECT_EQ(records[99].x, records[39].x);
}

// A repeat lies within 30 units both east-west (4 a step) and north-south (3
// a step): 21 units north is one, 42 units north is not, nor is 20 east with
// 42 south.
TEST(MeshPoiList, RepeatsAreNearInBothDirections) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticUserPoiSet();
  mapwriter::PoiBlock& b = set.areas[0].blocks[0];
  const mapwriter::PoiEntry first = b.pois[0];
  const auto moved = [&](int dx, int dy) {
    mapwriter::PoiEntry e = first;
    e.dx = static_cast<int16_t>(first.dx + dx);
    e.dy = static_cast<int16_t>(first.dy + dy);
    return e;
  };
  b.pois = {first, moved(0, -7), moved(0, -14), moved(5, 14)};
  MeshPoiData data(set);
  ASSERT_EQ(data.Init(), 1);
  const tagMEKMESHPOI* records = nullptr;
  ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 3);
  EXPECT_EQ(records[0].y, b.baseY - 3 * first.dy);
  EXPECT_EQ(records[1].y, b.baseY - 3 * first.dy + 42);
  EXPECT_EQ(records[1].x, records[0].x);
  EXPECT_EQ(records[2].x, records[0].x + 20);
  EXPECT_EQ(records[2].y, records[0].y - 42);
}

std::string Repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Names in the single-byte coding: syllables of single characters run
// together ("Shuang" then "shuang"), written into the 128-byte field while 3
// bytes or more are left after an item, the last one cut to leave a byte
// free. A name that reaches 127 characters ends in three full stops at bytes
// 124-126; one of 126 keeps all of them.
TEST(MeshPoiList, LongEnglishNamesEndInFullStopsFrom127Characters) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticUserPoiSet();
  set.chars["双"] = mapwriter::PoiCharInfo{"Shuang", "", ""};
  mapwriter::PoiBlock& b = set.areas[0].blocks[0];
  b.pois[0].name = Repeated("双", 21);                     // 21 x 6 = 126 characters, 2 bytes left
  b.pois[1].name = Repeated("双", 20) + Repeated("站", 2);  // 120 + 4, then 3 of the last "zhan"
  b.pois[2].name = "南站";
  MeshPoiData data(set);
  ASSERT_EQ(data.Init(1), 1);
  const tagMEKMESHPOI* records = nullptr;
  ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 16);
  EXPECT_EQ(std::string(records[0].name), "Shuang" + Repeated("shuang", 20));
  EXPECT_EQ(std::string(records[1].name), "Shuang" + Repeated("shuang", 19) + "zhan...");
  EXPECT_EQ(records[1].name[127], 0);
  EXPECT_EQ(std::string(records[2].name), "Nanzhan");
  // A name holding a number outside the dictionary reads as no text.
  MeshPoiData damaged(set);
  const std::string index = "user/userpoi/idx/allidx.pdt", area = "user/userpoi/china/allpoi.pdt";
  const auto word = [&](const std::string& file, size_t at) {
    const std::vector<uint8_t> b = damaged.root.Read(file, at, 4);
    bytes::Reader in(b.data(), b.size());
    int32_t v = 0;
    in.i32le(&v);
    return size_t(v);
  };
  const size_t cellRecords = word(index, word(index, 112 + 8) + 4 * size_t(kMeshCell));
  const size_t names = word(area, word(index, cellRecords + 4) + 4 * 5);
  damaged.root.Patch(area, names, {0xFF, 0xFF});
  ASSERT_EQ(damaged.Init(1), 1);
  ASSERT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), 16);
  EXPECT_STREQ(records[0].name, "");
  EXPECT_EQ(std::string(records[1].name), "Shuang" + Repeated("shuang", 19) + "zhan...");
}

TEST(MeshPoiList, ClosedSetAnswersMinusOne) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticUserPoiSet();
  set.versionText = "V 12.5.0059.0001";  // not a version the engine reads
  MeshPoiData data(set);
  ASSERT_EQ(data.Init(), 1);
  const tagMEKMESHPOI* records = nullptr;
  EXPECT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), -1);
  EXPECT_EQ(records, nullptr);
}

// Damaged user data: a block whose head, counts or class groups lie, and
// cell records that point past the file, give no records and no reads
// outside the file.
TEST(MeshPoiList, DamagedBlocksGiveNothing) {
  const mapwriter::PoiDataSet set = mapwriter::SyntheticUserPoiSet();
  // The cell's record: (area code / 100, block descriptor offset), through
  // the index's section table (cell table at word 2).
  const auto word = [](const std::vector<uint8_t>& b) {
    bytes::Reader in(b.data(), b.size());
    int32_t v = 0;
    in.i32le(&v);
    return v;
  };
  struct Damage {
    const char* what;
    size_t word;  // of the block descriptor (8 + k: class k + 1); 32 the cell record's offset
    int32_t value;
    int expected = 0;
  };
  for (const Damage& d : {Damage{"head past the file", 4, 0x7FFFFF00}, Damage{"POI count negative", 2, -5},
                          Damage{"first POI negative", 3, -1}, Damage{"class count over the block", 8 + 1, 17},
                          Damage{"classes before it negative", 8, -3}, Damage{"descriptor past the file", 32, 0x7FFFFF00},
                          Damage{"a class after it (no damage)", 8 + 12, 0, 8}}) {
    MeshPoiData data(set);
    const std::string index = "user/userpoi/idx/allidx.pdt", area = "user/userpoi/china/allpoi.pdt";
    const int32_t cells = word(data.root.Read(index, 112 + 8, 4));
    const int32_t records = word(data.root.Read(index, size_t(cells) + 4 * size_t(kMeshCell), 4));
    const int32_t descriptor = word(data.root.Read(index, size_t(records) + 4, 4));
    bytes::Writer patch;
    patch.i32le(d.value);
    if (d.word == 32) {
      data.root.Patch(index, size_t(records) + 4, patch.data());
    } else {
      data.root.Patch(area, size_t(descriptor) + 4 * d.word, patch.data());
    }
    ASSERT_EQ(data.Init(), 1) << d.what;
    const tagMEKMESHPOI* out = nullptr;
    EXPECT_EQ(POI_GetMeshPoiList(kMeshCell, 20100, &out), d.expected) << d.what;
  }
}

}  // namespace
