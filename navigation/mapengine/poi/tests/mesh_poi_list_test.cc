// The map layer's mesh POI lists over the user data set: the POIs of a cell
// by category, their points and names, repeats of one block left out, the
// 100-record buffer and the answers of a closed set.
#include <gtest/gtest.h>

#include <string>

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
  int Init() { return POI_Init(root.path().c_str(), (root.path() + "user/").c_str(), 0, 0, 0); }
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
                        Case{10000, 0, 0}, Case{20200, 0, 0}}) {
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

TEST(MeshPoiList, ClosedSetAnswersMinusOne) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticUserPoiSet();
  set.versionText = "V 12.5.0059.0001";  // not a version the engine reads
  MeshPoiData data(set);
  ASSERT_EQ(data.Init(), 1);
  const tagMEKMESHPOI* records = nullptr;
  EXPECT_EQ(POI_GetMeshPoiList(kMeshCell, 0, &records), -1);
  EXPECT_EQ(records, nullptr);
}

}  // namespace
