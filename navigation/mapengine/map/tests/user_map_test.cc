// User map layers: records of the meshes in view become labels at close
// scales with map parameter 87 on; a mesh that leaves the view is freed;
// damaged index and block files give no records.
#include <cstring>
#include <string>

#include "bytes/bytes.h"
#include "mapengine/mapengine_map.h"
#include "view_objects_fixture.h"

namespace {

int32_t Deg(double d) { return static_cast<int32_t>(std::lround(d * 1000000)); }

class UserMapTest : public ViewObjectsTest {
 protected:
  // The user map labels of a view (the label list starts empty).
  std::vector<mapdata::Label> Labels(const tagMEKMAPOBJECT& o) {
    mapdata::MAP_ClearLabels();
    mapdata::MAP_DrawUserMapLabels(&o, 0);
    const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
    return std::vector<mapdata::Label>(v.labels, v.labels + v.labelCount);
  }
  bool Cached(int32_t mesh) const {
    for (const mapdata::UserMapEntry& e : mapdata::ViewObjectState()->userMaps) {
      if (e.mesh == mesh && !e.records.empty()) return true;
    }
    return false;
  }
  tagMEKMAPOBJECT southWest_ = View(Deg(116.31), Deg(39.885), 9);
};

TEST_F(UserMapTest, RecordsInViewBecomeLabels) {
  EXPECT_TRUE(Labels(southWest_).empty());  // parameter 87 is 0
  ASSERT_EQ(MAP_SetParam(87, 1), 1);
  const std::vector<mapdata::Label> labels = Labels(southWest_);
  const std::vector<mapwriter::UserMapMesh> layer = mapwriter::CityUserMapLayer(city_);
  int seen = 0;
  for (const mapwriter::UserMapRecord& r : layer[0].records) {
    int32_t at[2];
    if (!Screen(southWest_, r.at, at)) continue;
    ++seen;
    bool found = false;
    for (const mapdata::Label& l : labels) {
      found = found || (l.object.type == 61 && l.object.picture == r.kind && std::string(l.object.text) == r.name &&
                        int32_t(l.anchorX) == at[0] && int32_t(l.anchorY) == at[1] && l.style == 5);
    }
    EXPECT_TRUE(found) << r.name;
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(static_cast<int>(labels.size()), seen);
  EXPECT_TRUE(Cached(city_.meshes[0][2]));

  // Not at scale 8, nor in 3D, and nothing is loaded for them.
  mapdata::FreeUserMapLayers();
  EXPECT_TRUE(Labels(View(Deg(116.31), Deg(39.885), 8)).empty());
  EXPECT_TRUE(Labels(View(Deg(116.31), Deg(39.885), 10, kMekView3D)).empty());
  EXPECT_FALSE(Cached(city_.meshes[0][2]));

  // A view that moves away frees the mesh at the next pass.
  Labels(southWest_);
  ASSERT_TRUE(Cached(city_.meshes[0][2]));
  const std::vector<mapdata::Label> north = Labels(View(Deg(116.44), Deg(39.99), 9));
  EXPECT_FALSE(Cached(city_.meshes[0][2]));
  ASSERT_EQ(north.size(), 1u);
  EXPECT_STREQ(north[0].object.text, "Camp D");
}

TEST_F(UserMapTest, LongNamesAreCutAndStayTerminated) {
  std::vector<tagMEKLABELOBJECT> records;
  const std::vector<uint8_t> block = mapwriter::BuildUserMapBlock(mapwriter::CityUserMapLayer(city_)[0].records);
  ASSERT_TRUE(mapdata::ParseUserMapRecords(block.data(), block.size(), &records));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(std::strlen(records[2].text), 199u);
  EXPECT_EQ(records[2].picture, -3);
  // Cut at every field, and a count that lies.
  for (size_t cut = 0; cut < block.size(); ++cut) {
    EXPECT_FALSE(mapdata::ParseUserMapRecords(block.data(), cut, &records)) << cut;
  }
  std::vector<uint8_t> lying = block;
  lying[0] = 4;
  EXPECT_FALSE(mapdata::ParseUserMapRecords(lying.data(), lying.size(), &records));
  lying[0] = 0xFF;
  lying[3] = 0x7F;
  EXPECT_FALSE(mapdata::ParseUserMapRecords(lying.data(), lying.size(), &records));
}

// Views at the ends of the 32-bit range (a world box held at the range's
// edge) draw no user map labels, and their widened box stays within 32 bits.
TEST_F(UserMapTest, ViewsAtTheEndsOfTheRangeDrawNothing) {
  ASSERT_EQ(MAP_SetParam(87, 1), 1);
  for (const mapwriter::Point at : {mapwriter::Point{INT32_MAX, INT32_MAX}, mapwriter::Point{INT32_MIN, INT32_MIN},
                                    mapwriter::Point{INT32_MIN, INT32_MAX}, mapwriter::Point{INT32_MAX, INT32_MIN}}) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    for (int level : {9, 12}) {
      tagMEKMAPOBJECT o = View(at.x, at.y, level);
      EXPECT_TRUE(Labels(o).empty());
      tagMEKLABELOBJECT* list = nullptr;
      EXPECT_EQ(MEK_GetPointObject(&list, &o), 0);
    }
  }
  EXPECT_EQ(Labels(southWest_).size(), 2u);  // the city's still load
}

struct Damage {
  const char* what;
  int32_t areaNameBytes;
  std::string folder;
  int32_t unpackedDelta;
};

TEST_F(UserMapTest, DamagedFilesGiveNoRecords) {
  const Damage cases[] = {{"name record too long", 300, "c1101", 0},
                          {"folder outside the data", 8, "../c1101", 0},
                          {"unpacked length too long", 8, "c1101", 1},
                          {"unpacked length too short", 8, "c1101", -1}};
  ASSERT_EQ(MAP_SetParam(87, 1), 1);
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    mapdata::FreeUserMapLayers();
    mapwriter::SyntheticCity city = city_;
    city.areaFolder = d.folder;
    if (d.folder.rfind("../", 0) == 0) root_.MakeFolder("dbdata/x");
    mapwriter::WriteUserMapLayer(root_, city, 0, mapwriter::CityUserMapLayer(city_), d.areaNameBytes);
    if (d.unpackedDelta != 0) {
      const std::string file = "dbdata/" + d.folder + "/usermap0.dat";
      const std::vector<uint8_t> head = root_.Read(file, 112 + 4, 4);
      bytes::Reader in(head.data(), head.size());
      int32_t unpacked = 0;
      in.i32le(&unpacked);
      bytes::Writer patched;
      patched.i32le(unpacked + d.unpackedDelta);
      root_.Patch(file, 112 + 4, patched.data());
    }
    EXPECT_TRUE(Labels(southWest_).empty());
  }
  // The intact files load again.
  mapdata::FreeUserMapLayers();
  mapwriter::WriteUserMapLayer(root_, city_, 0, mapwriter::CityUserMapLayer(city_));
  EXPECT_EQ(Labels(southWest_).size(), 2u);
}

}  // namespace
