// The map module over the synthetic city: every record the writer wrote reads
// back from the mesh cache, the cache under eviction, admin codes, the area
// folder list and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../comm/tests/engine_fixture.h"
#include "bytes/bytes.h"
#include "comm/last_error.h"
#include "map/map_module.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/m3d_data.h"
#include "mapwriter/synthetic_city.h"
#include "modules/icon.h"
#include "modules/m3d.h"
#include "modules/map.h"
#include "modules/view.h"

namespace {

using mapdata::MeshRequest;
using mapwriter::Point;

int32_t Deg(double d) { return static_cast<int32_t>(d * 1000000 + 0.5); }

class MapDataTest : public EngineTest {
 protected:
  void WriteCity(int32_t bias = 0, const std::string& version = "0.1.2010.0139") {
    mapwriter::MapDatInfo info;
    info.versionText = version;
    mapwriter::WriteSyntheticCity(root_, city_, info);
    mapwriter::WriteCityMaps(root_, city_, maps_, bias);
  }
  void Start() { ASSERT_EQ(MAP_Init(root_.path().c_str()), 1); }
  // The city with more level-0 meshes, each holding one road, written under
  // the root (version "0.1").
  void WriteCityWithOneRoadMeshes(const std::vector<int32_t>& more) {
    const mapwriter::GridLevel grid = mapwriter::DefaultGridLevel(0);
    mapwriter::SyntheticCity wide = city_;
    wide.meshes[0].insert(wide.meshes[0].end(), more.begin(), more.end());
    mapwriter::MapDatInfo info;
    info.versionText = "0.1";
    mapwriter::WriteSyntheticCity(root_, wide, info);
    mapwriter::WriteCityMaps(root_, wide, maps_);
    for (int32_t mesh : more) {
      int32_t ox, oy;
      mapwriter::MeshOrigin(grid, mesh, &ox, &oy);
      mapwriter::MeshContent content;
      mapwriter::LineRecord line;
      // Moved in whole: gcc 12 at -O3 takes an initializer-list assign for a
      // copy from a null pointer here.
      line.points = std::vector<Point>{{ox + 400, oy - 300}, {ox + 4000, oy - 3000}};
      content.lines.push_back(line);
      mapwriter::WriteMeshBlock(root_, wide, 0, mesh, mapwriter::BuildMeshBlock(grid, ox, oy, content).unpacked);
    }
  }
  void TearDown() override {
    M3D_Release();
    MAP_Release();
  }

  // Loads the 2 x 2 level-0 meshes around a point.
  std::vector<MeshRequest> Load(int32_t x, int32_t y, int32_t half = 1000) {
    std::vector<MeshRequest> requests(mapdata::kMeshSlots);
    int n = mapdata::MAP_LoadMeshesForRect(0, requests.data(), x - half, y + half, x + half, y - half);
    requests.resize(size_t(n));
    return requests;
  }
  const mapdata::MeshSlot& SlotOf(int32_t mesh) {
    for (const mapdata::MeshSlot& s : mapdata::MapState()->slots) {
      if (s.mesh == mesh && s.HasLists()) return s;
    }
    static mapdata::MeshSlot none;
    ADD_FAILURE() << "mesh " << mesh << " not cached";
    return none;
  }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
};

struct ReadRoad {
  std::vector<uint8_t> head;
  std::vector<Point> points;
  std::vector<uint16_t> name, anchors;
};

ReadRoad ReadLine(const mapdata::MeshSlot& slot, const mapdata::RecordIndex& index) {
  ReadRoad road;
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  const uint8_t* head = nullptr;
  EXPECT_TRUE(in.seek(index.offset) && in.bytes(20, &head));
  road.head.assign(head, head + 20);
  const size_t n = size_t(head[6] | head[7] << 8);
  road.points.resize(n);
  for (Point& p : road.points) EXPECT_TRUE(in.i32le(&p.x) && in.i32le(&p.y));
  EXPECT_TRUE(in.skip(n > 2 ? (n - 1) / 2 : 0));
  road.name.resize(size_t(std::max<int>(static_cast<int8_t>(head[2]), 0) / 2));
  for (uint16_t& i : road.name) EXPECT_TRUE(in.u16le(&i));
  uint16_t k = 0;
  EXPECT_TRUE(in.u16le(&k));
  road.anchors.resize(k);
  for (uint16_t& a : road.anchors) EXPECT_TRUE(in.u16le(&a));
  return road;
}

TEST_F(MapDataTest, EveryRecordTheWriterWroteReadsBack) {
  WriteCity();
  Start();
  EXPECT_GE(maps_.RoadCount(), 60);
  // One view over the whole city: the four meshes in one request.
  std::vector<MeshRequest> requests = Load(Deg(116.375), 39916667, 60000);
  ASSERT_EQ(requests.size(), 4u);
  for (const MeshRequest& r : requests) EXPECT_GE(r.slot, 8);
  int roadsSeen = 0;
  for (const mapwriter::CityMeshBlock& mesh : maps_.meshes) {
    const mapdata::MeshSlot& slot = SlotOf(mesh.mesh);
    // E (less the triangle blocks left out) is what the loader wrote.
    EXPECT_EQ(slot.buffer.size(), size_t(mesh.built.expandedSize - mesh.built.triangleBytes));
    size_t a = 0, b = 0;
    for (const mapwriter::LineRecord& line : mesh.content.lines) {
      const mapdata::RecordIndex& index = line.listA ? slot.roadsA.at(a++) : slot.roadsB.at(b++);
      ReadRoad road = ReadLine(slot, index);
      EXPECT_EQ(road.points, line.points) << "mesh " << mesh.mesh << " road " << a;
      EXPECT_EQ(road.name, line.name);
      EXPECT_EQ(road.anchors, line.anchors);
      EXPECT_EQ(road.head[0], line.head[0]);   // class and direction
      EXPECT_EQ(road.head[3], line.head[3]);   // form
      EXPECT_EQ(road.head[10], line.head[10]); // flag and speed
      EXPECT_EQ(std::memcmp(&road.head[16], &line.head[16], 4), 0);  // country-wide id
      ++roadsSeen;
    }
    EXPECT_EQ(a, slot.roadsA.size());
    EXPECT_EQ(b, slot.roadsB.size());
    ASSERT_EQ(slot.areas.size(), mesh.content.areas.size());
    ASSERT_EQ(slot.points.size(), mesh.content.points.size());
    bytes::Reader label(slot.buffer.data() + slot.points[0].offset + 12, 11);
    Point at{};
    ASSERT_TRUE(label.i32le(&at.x) && label.i32le(&at.y));
    EXPECT_EQ(at, mesh.content.points[0].at);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(label.cursor()), 3), "POI");
  }
  EXPECT_EQ(roadsSeen, maps_.RoadCount());

  // Streets crossing a mesh border end on a boundary node of each mesh: the
  // same x on the west-east border, one unit apart on the north-south border.
  int boundaryPairs = 0;
  for (const mapwriter::CityMeshBlock& m1 : maps_.meshes) {
    for (const mapwriter::CityMeshBlock& m2 : maps_.meshes) {
      if (m1.mesh >= m2.mesh) continue;
      for (const auto& l1 : m1.content.lines) {
        for (const auto& l2 : m2.content.lines) {
          for (Point p : {l1.points.front(), l1.points.back()}) {
            for (Point q : {l2.points.front(), l2.points.back()}) {
              if (std::abs(p.x - q.x) <= 4 && std::abs(p.y - q.y) <= 3) ++boundaryPairs;
            }
          }
        }
      }
    }
  }
  EXPECT_GE(boundaryPairs, 10);
}

TEST_F(MapDataTest, TheCacheEvictsAndReloadsTheSameRecords) {
  // Two more meshes east of the city, each with one road.
  const mapwriter::GridLevel grid = mapwriter::DefaultGridLevel(0);
  WriteCityWithOneRoadMeshes({mapwriter::MeshNumber(grid, Deg(116.55), Deg(39.95)),
                              mapwriter::MeshNumber(grid, Deg(116.55), Deg(39.85))});
  Start();
  const int32_t nw = city_.meshes[0][0];
  ASSERT_EQ(Load(Deg(116.375), 39916667).size(), 4u);
  const std::vector<uint8_t> first = SlotOf(nw).buffer;
  const std::vector<mapdata::RecordIndex> firstIndex = SlotOf(nw).roadsA;
  // Shifted one mesh east: two meshes stay, two new ones take the slots of
  // the west meshes.
  std::vector<MeshRequest> shifted = Load(Deg(116.5), 39916667);
  ASSERT_EQ(shifted.size(), 4u);
  for (const MeshRequest& r : shifted) EXPECT_GE(r.slot, 8) << r.mesh;
  for (const mapdata::MeshSlot& s : mapdata::MapState()->slots) EXPECT_NE(s.mesh, nw);
  ASSERT_EQ(Load(Deg(116.375), 39916667).size(), 4u);
  EXPECT_EQ(SlotOf(nw).buffer, first);
  ASSERT_EQ(SlotOf(nw).roadsA.size(), firstIndex.size());
  EXPECT_EQ(std::memcmp(SlotOf(nw).roadsA.data(), firstIndex.data(), firstIndex.size() * sizeof firstIndex[0]), 0);
}

TEST_F(MapDataTest, RepeatedViewsLoadNothingAndTheDataSetSwitchReloads) {
  WriteCity();
  Start();
  Load(Deg(116.375), 39916667);
  const uint8_t* before = SlotOf(city_.meshes[0][0]).buffer.data();
  Load(Deg(116.375), 39916667);
  EXPECT_EQ(SlotOf(city_.meshes[0][0]).buffer.data(), before);
  std::filesystem::remove(root_ / "dbdata/c1101/map0.dat");
  Load(Deg(116.375), 39916667);  // still cached: no file is needed
  EXPECT_TRUE(SlotOf(city_.meshes[0][0]).HasLists());
  EXPECT_EQ(MEK_MAP_FreeAllMeshData(), 1);
  for (const MeshRequest& r : Load(Deg(116.375), 39916667)) EXPECT_EQ(r.slot, -1);
  EXPECT_EQ(MEK_GetLastError(), mekerr::kMapBlockFile);
}

TEST_F(MapDataTest, CoarseLevelsCutLargeViewsToTheCache) {
  WriteCity();
  Start();
  // Level-1 meshes are 0.25 x 0.1667 degrees; the rectangle is widened by 0.01.
  std::vector<MeshRequest> requests(mapdata::kMeshSlots);
  const int32_t left = Deg(116.27), top = Deg(39.98);  // away from mesh edges
  auto count = [&](int level, double columns, double rows, double width, double height) {
    return mapdata::MAP_LoadMeshesForRect(level, requests.data(), left, top, left + Deg(width * (columns - 1)),
                                          top - Deg(height * (rows - 1)));
  };
  EXPECT_EQ(count(1, 4, 4, 0.25, 1.0 / 6), 6);   // 16 meshes: 2 columns x 3 rows
  EXPECT_EQ(count(1, 3, 4, 0.25, 1.0 / 6), 12);  // 12 meshes fit the slots
  EXPECT_EQ(requests[0].mesh + 1, requests[1].mesh);  // row by row, west to east
  EXPECT_EQ(count(2, 5, 5, 2.25, 1.5), 12);      // 25 meshes: 3 columns x 4 rows
  EXPECT_EQ(count(0, 3, 3, 0.125, 1.0 / 12), 4);  // level 0 always 2 x 2
  EXPECT_EQ(mapdata::MAP_LoadMeshesForRect(4, requests.data(), left, top, left, top), 0);
}

TEST_F(MapDataTest, MeshesAroundAPointForTheRoadSearches) {
  WriteCity();
  Start();
  const int32_t nw = city_.meshes[0][0], ne = city_.meshes[0][1], sw = city_.meshes[0][2], se = city_.meshes[0][3];
  std::vector<MeshRequest> entries(4);
  mapdata::MeshSlot* slots = nullptr;
  // Within 10,000 units of the city's centre corner all four meshes are candidates.
  ASSERT_EQ(mapdata::MAP_FindCachedMeshes(entries.data(), &slots, Deg(116.37), Deg(39.92), Deg(116.37), Deg(39.92)), 4);
  EXPECT_EQ(slots, mapdata::MapState()->slots);
  for (const MeshRequest& e : entries) EXPECT_EQ(e.slot, -1);
  EXPECT_EQ(entries[0].mesh, nw);
  EXPECT_EQ(entries[3].mesh, se);

  Load(Deg(116.30), Deg(39.95));  // caches the north-west mesh only
  ASSERT_EQ(mapdata::MAP_FindCachedMeshes(entries.data(), &slots, Deg(116.37), Deg(39.92), Deg(116.37), Deg(39.92)), 4);
  EXPECT_GE(entries[0].slot, 8);
  EXPECT_EQ(entries[1].slot, -1);
  int32_t uncached[14];
  ASSERT_EQ(mapdata::MAP_ListUncachedMeshes(0, uncached, Deg(116.37), Deg(39.92), Deg(116.37), Deg(39.92)), 3);
  EXPECT_EQ(std::vector<int32_t>(uncached, uncached + 3), (std::vector<int32_t>{ne, sw, se}));
  EXPECT_EQ(mapdata::MAP_ListUncachedMeshes(3, uncached, 0, 0, 0, 0), 1);
  EXPECT_EQ(uncached[0], 65535);
  EXPECT_EQ(mapdata::MAP_ListUncachedMeshes(4, uncached, 0, 0, 0, 0), 0);
  // Sixteen level-1 meshes are cut to 2 x 3.
  EXPECT_EQ(mapdata::MAP_ListUncachedMeshes(1, uncached, Deg(116.27), Deg(39.98), Deg(117.02), Deg(39.48)), 6);

  // A point on the north-west mesh's west or north edge belongs to it.
  EXPECT_EQ(mapdata::MAP_FindMeshOfPoint(Deg(116.25), Deg(39.95), 0), nw);
  EXPECT_EQ(mapdata::MAP_FindMeshOfPoint(Deg(116.30), Deg(40.0), 0), nw);
  EXPECT_EQ(mapdata::MAP_FindMeshOfPoint(Deg(116.30), Deg(39.95), 5), 0);

  // The road searches' own load: road list A only, into a spare slot.
  const mapdata::MeshSlot* spare = mapdata::MAP_LoadMeshRoads(sw, mapdata::kRoadSpareSlot);
  ASSERT_NE(spare, nullptr);
  const mapwriter::CityMeshBlock& block = maps_.meshes[2];
  EXPECT_EQ(spare->buffer.size(), size_t(block.built.roadsASize));
  EXPECT_EQ(spare->roadsA.size(), size_t(std::count_if(block.content.lines.begin(), block.content.lines.end(),
                                                       [](const mapwriter::LineRecord& l) { return l.listA; })));
  EXPECT_TRUE(spare->roadsB.empty() && spare->areas.empty());
  mapdata::MAP_FreeMeshSlot(mapdata::kRoadSpareSlot);
  EXPECT_EQ(mapdata::MapState()->slots[mapdata::kRoadSpareSlot].mesh, -1);
  EXPECT_EQ(mapdata::MAP_LoadMeshRoads(sw + 2, mapdata::kRoadSpareSlot), nullptr);  // no data there
}

TEST_F(MapDataTest, MeshesOfTheMainViewNotYetCached) {
  WriteCity();
  Start();
  VIEW_GetMainMapObject()->level = 12;
  int32_t level = -1, meshes[14] = {};
  // Around the centre corner: all four level-0 meshes, none cached yet.
  ASSERT_EQ(MEK_GetMapDataInfo(Deg(116.375), 39916667, &level, meshes), 4);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(VIEW_GetMainMapObject()->centerX, Deg(116.375));
  Load(Deg(116.375), 39916667);
  EXPECT_EQ(MEK_GetMapDataInfo(-1, 39916667, &level, meshes), 0);  // the centre stays, all cached
  VIEW_GetMainMapObject()->level = 1;
  ASSERT_EQ(MEK_GetMapDataInfo(-1, -1, &level, meshes), 1);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(meshes[0], 65535);
}

TEST_F(MapDataTest, PerMeshFilesStandInForAMissingIndex) {
  mapwriter::MapDatInfo info;
  info.versionText = "6.1.2010.0139";
  root_.Write("dbdata/china/map.dat", mapwriter::BuildMapDat(info));
  const int32_t nw = city_.meshes[0][0], ne = city_.meshes[0][1];
  bytes::Writer head;
  head.zeros(8);
  head.i32le(Deg(116.25));
  head.i32le(Deg(40.0));
  root_.Write("dbdata/china/0_" + std::to_string(nw) + "_V 6.1.2010.0139.dat", head.data());
  EXPECT_EQ(MAP_Init(root_.path().c_str()), 0);  // no index files
  COMM_SetLastError(0);
  std::vector<MeshRequest> r = Load(Deg(116.375), 39916667);
  ASSERT_EQ(r.size(), 4u);
  ASSERT_GE(r[0].slot, 8);
  const mapdata::MeshSlot& slot = mapdata::MapState()->slots[r[0].slot];
  EXPECT_EQ(slot.mesh, nw);
  EXPECT_EQ(slot.index.originX, Deg(116.25));
  EXPECT_EQ(slot.index.originY, Deg(40.0));
  EXPECT_FALSE(slot.HasLists());  // only the head is read
  EXPECT_EQ(r[1].slot, -1);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kMapBlockFile);
  // An empty file ends the fallback: the meshes after it are not tried.
  root_.Write("dbdata/china/0_" + std::to_string(ne) + "_V 6.1.2010.0139.dat", {});
  MEK_MAP_FreeAllMeshData();
  COMM_SetLastError(0);
  r = Load(Deg(116.375), 39916667);
  EXPECT_GE(r[0].slot, 8);
  EXPECT_EQ(r[1].slot, -1);
  EXPECT_EQ(COMM_GetLastError(), 0u);
}

TEST_F(MapDataTest, WestOfTheGridGivesColumnOne) {
  WriteCity();
  Start();
  std::vector<MeshRequest> r = Load(71000000, 55990000);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].mesh, 1);
}

TEST_F(MapDataTest, TheOffsetBiasIsTakenOffBlockPositions) {
  WriteCity(6, "6.1.2010.0139");
  Start();
  EXPECT_EQ(mapdata::MapState()->files.offsetBias, 6);
  EXPECT_EQ(mapdata::MapState()->files.versionText, "V 6.1.2010.0139");
  for (const MeshRequest& r : Load(Deg(116.375), 39916667)) EXPECT_GE(r.slot, 8);
}

TEST_F(MapDataTest, DamagedFilesFailTheirMeshOnly) {
  struct Case {
    const char* what;
    int32_t bias;
    std::string version;
    uint32_t error;
  };
  const int32_t nw = city_.meshes[0][0];
  for (const Case& c : {Case{"bad bias", 0, "3.1.2010.0139", 0x7777}, Case{"truncated frame", 0, "0.1", 0x7777},
                        Case{"count past the end", 0, "0.1", 0x7777}}) {
    mapwriter::DataRoot root;
    mapwriter::MapDatInfo info;
    info.versionText = c.version;
    mapwriter::WriteSyntheticCity(root, city_, info);
    mapwriter::WriteCityMaps(root, city_, maps_, c.bias);
    const std::string blocks = root / "dbdata/c1101/map0.dat";
    if (std::string(c.what) == "truncated frame") {
      std::filesystem::resize_file(blocks, std::filesystem::file_size(blocks) - 5);  // the last mesh's stream
    }
    if (std::string(c.what) == "count past the end") {
      std::vector<uint8_t> block = maps_.meshes[0].built.unpacked;
      block[12] = 0xFF;  // road list A count 255
      mapwriter::WriteMeshBlock(root, city_, 0, nw, block);
    }
    MAP_Release();
    ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
    COMM_SetLastError(c.error);
    std::vector<MeshRequest> r = Load(Deg(116.375), 39916667);
    ASSERT_EQ(r.size(), 4u) << c.what;
    int failed = 0;
    for (const MeshRequest& q : r) failed += q.slot < 0;
    if (std::string(c.what) == "bad bias") {
      EXPECT_EQ(failed, 4) << c.what;  // every position is three bytes early
    } else {
      EXPECT_EQ(failed, 1) << c.what;
      const int32_t broken = std::string(c.what) == "truncated frame" ? city_.meshes[0][3] : nw;
      for (const MeshRequest& q : r) EXPECT_EQ(q.slot < 0, q.mesh == broken) << c.what;
    }
    EXPECT_EQ(COMM_GetLastError(), c.error) << c.what;  // unpack failures leave the word
  }
}

// An index record whose origin is not its mesh's corner is refused as damage:
// its mesh does not load (nor overflows a coordinate), the others do.
TEST_F(MapDataTest, IndexOriginsThatLieRefuseTheirMesh) {
  const int32_t nw = city_.meshes[0][0];
  int32_t eastX = 0, eastY = 0;
  mapwriter::MeshOrigin(mapwriter::DefaultGridLevel(0), city_.meshes[0][1], &eastX, &eastY);
  for (Point origin : {Point{0x7FFFFFFF, 0x7FFFFFFF}, Point{eastX, eastY}, Point{Deg(116.25) + 4, Deg(40.0) - 3}}) {
    mapwriter::DataRoot root;
    mapwriter::WriteSyntheticCity(root, city_, mapwriter::MapDatInfo{});
    mapwriter::WriteCityMaps(root, city_, maps_, 6);
    bytes::Writer record;
    record.i32le(origin.x);
    record.i32le(origin.y);
    root.Patch("dbdata/idx/mapidx0.dat", 120 + 24 * size_t(nw - 1), record.data());
    MAP_Release();
    ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
    COMM_SetLastError(0);
    const bool withinAUnit = origin.x == Deg(116.25) + 4;
    for (const MeshRequest& q : Load(Deg(116.375), 39916667)) {
      EXPECT_EQ(q.slot < 0, q.mesh == nw && !withinAUnit) << origin.x;
    }
    EXPECT_EQ(COMM_GetLastError(), withinAUnit ? 0u : 0x1000040u);
    EXPECT_EQ(MEK_GetAdmincode(Deg(116.3), Deg(39.95)), withinAUnit ? 110101 : 0);
    EXPECT_EQ(mapdata::MAP_FindMeshOfPoint(Deg(116.3), Deg(39.95), 0), withinAUnit ? nw : 0) << origin.x;
    EXPECT_EQ(MEK_GetAdmincode(Deg(116.42), Deg(39.88)), 110102);
  }
}

// Points at the ends of the 32-bit range load the grid's edge meshes: the
// searches around them find nothing there, and their boxes and mesh units
// stay within 32 bits (the sanitizer build stops on an overflow).
TEST_F(MapDataTest, SearchesAtTheEndsOfTheRangeFindNothing) {
  const mapwriter::GridLevel grid = mapwriter::DefaultGridLevel(0);
  const int32_t west = 72000000, north = 56000000, south = 8000000;
  const int32_t corners[2] = {mapwriter::MeshNumber(grid, west + 1000, north - 1000),
                              mapwriter::MeshNumber(grid, west + 1000, south + 1000)};
  WriteCityWithOneRoadMeshes({corners[0], corners[1]});
  Start();
  const Point far[] = {{INT32_MIN, north - 1000}, {INT32_MIN + 150, north - 1000}, {west + 1000, INT32_MIN},
                       {west + 1000, INT32_MIN + 150}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX},
                       {INT32_MAX - 150, north - 1000}, {west + 1000, INT32_MAX - 150}};
  for (const Point& p : far) {
    const std::string at = std::to_string(p.x) + ", " + std::to_string(p.y);
    EXPECT_EQ(MEK_GetAdmincode(p.x, p.y), 0) << at;
    tagMEKNEARBYINFO info{};
    EXPECT_EQ(MEK_GetNearByInfo(p.x, p.y, 0, &info), 0) << at;
    EXPECT_EQ(MEK_GetNearByInfo(p.x, p.y, 1, &info), 0) << at;
    tagMEKAVOIDINFO avoid{};
    EXPECT_EQ(MEK_GetAvoidRoadInfo(&avoid, nullptr, nullptr, p.x, p.y), 0) << at;
    tagMEKBINDROAD* roads = nullptr;
    EXPECT_EQ(MEK_GetNearestRoad(100, &roads, p.x, p.y, 4), 0) << at;
  }
  // The corner meshes themselves answer.
  tagMEKBINDROAD* roads = nullptr;
  int32_t ox, oy;
  mapwriter::MeshOrigin(grid, corners[0], &ox, &oy);
  EXPECT_EQ(MEK_GetNearestRoad(100, &roads, ox + 400, oy - 300, 4), 1);
}

TEST_F(MapDataTest, MissingIndexFilesFailTheStart) {
  COMM_SetLastError(0);
  EXPECT_EQ(MAP_Init(root_.path().c_str()), 0);
  EXPECT_EQ(COMM_GetLastError(), 0x1020001u);
  EXPECT_EQ(MEK_GetAdmincode(Deg(116.3), Deg(39.95)), 0);
}

TEST_F(MapDataTest, GridWordsOfTheLevel0Index) {
  struct Case {
    uint16_t columns, rows;
    int32_t wantColumns, wantRows, eastEdge, southEdge;
  };
  WriteCity();
  for (const Case& c : {Case{0, 0, 576, 576, 144000000, 8000000}, Case{600, 0, 576, 576, 144000000, 8000000},
                        Case{864, 1752, 864, 1752, 180000000, -90000000},  // up to 180 E and 90 S
                        Case{865, 576, 576, 576, 144000000, 8000000},      // damaged: past the globe
                        Case{576, 0xFFFF, 576, 576, 144000000, 8000000},
                        Case{0xFFFF, 0xFFFF, 576, 576, 144000000, 8000000}}) {
    root_.Patch("dbdata/idx/mapidx0.dat", 112,
                {uint8_t(c.columns), uint8_t(c.columns >> 8), uint8_t(c.rows), uint8_t(c.rows >> 8)});
    MAP_Release();
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
    int32_t columns, rows, east, south;
    MAP_GetLevel0Grid(&columns, &rows, &east, &south);
    EXPECT_EQ(columns, c.wantColumns) << c.columns << " x " << c.rows;
    EXPECT_EQ(rows, c.wantRows) << c.columns << " x " << c.rows;
    EXPECT_EQ(east, c.eastEdge) << c.columns << " x " << c.rows;
    EXPECT_EQ(south, c.southEdge) << c.columns << " x " << c.rows;
  }
}

TEST_F(MapDataTest, AdminCodesOfPolygons) {
  WriteCity();
  Start();
  struct Case {
    const char* where;
    int32_t x, y, code;
  };
  for (Case c : {Case{"inside the west district", Deg(116.30), Deg(39.95), 110101},
                 Case{"inside the east district", Deg(116.42), Deg(39.88), 110102},
                 Case{"on the district border", Deg(116.375), Deg(39.95), 110101},
                 Case{"on a corner", Deg(116.25), Deg(40.0), 110101},
                 Case{"on the east edge", Deg(116.47), Deg(39.87), 110102},
                 Case{"in the area resolved to the nearest district", Deg(116.485), Deg(39.965), 110102},
                 Case{"outside every polygon", Deg(116.485), Deg(39.85), 0},
                 Case{"west of the grid", 70000000, Deg(39.9), 0}}) {
    EXPECT_EQ(MEK_GetAdmincode(c.x, c.y), c.code) << c.where;
  }
}

// An area to be resolved, alone in the north-west mesh, and at most one
// district: a triangle filling half of the south-east mesh. The widened box
// around the point (x +- 62,500, y +- 50,000) stays within the 2 x 2 meshes
// from the north-west one and meets the triangle's bounding box at the
// south-east mesh's north-west corner either way. Measured by hand, the far
// triangle's nearest edge (the diagonal from the mesh's south-west to its
// north-east corner) lies about 11.4 km from the point, the near one's corner
// about 4.4 km.
TEST_F(MapDataTest, AreaResolvedOnlyToADistrictWithin10Km) {
  const Point at{Deg(116.33), Deg(39.935)};
  const int32_t west = Deg(116.375), east = Deg(116.5), south = 39833334, north = 39916667;
  struct Case {
    const char* district;
    std::vector<Point> triangle;
    int32_t code;
  };
  for (const Case& c : {Case{"none", {}, 0},
                        Case{"far", {{west, south}, {east, south}, {east, north}}, 0},
                        Case{"near", {{west, north}, {east, north}, {west, south}}, 110102}}) {
    mapwriter::CityMaps maps = maps_;
    for (mapwriter::CityMeshBlock& m : maps.meshes) m.content.areas.clear();
    mapwriter::AddAdminPolygon(maps, 2, 110100, {Deg(116.31), Deg(39.945)}, {Deg(116.35), Deg(39.925)});
    mapwriter::CityMeshBlock& southEast = maps.meshes[3];
    ASSERT_EQ(southEast.mesh, city_.meshes[0][3]);
    if (!c.triangle.empty()) {
      mapwriter::AreaRecord district;
      district.code = 110102;
      for (Point p : c.triangle) district.points.push_back(mapwriter::SnapToMesh(southEast, p));
      district.triangles = {0, 1, 2};
      southEast.content.areas.push_back(district);
    }
    for (mapwriter::CityMeshBlock& m : maps.meshes) {
      m.built = mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), m.originX, m.originY, m.content);
    }
    mapwriter::MapDatInfo info;
    info.versionText = "0.1";
    mapwriter::WriteSyntheticCity(root_, city_, info);
    mapwriter::WriteCityMaps(root_, city_, maps);
    MAP_Release();
    Start();
    EXPECT_EQ(MEK_GetAdmincode(at.x, at.y), c.code) << c.district;
  }
}

TEST_F(MapDataTest, CountryAreaBoxesIncludeTheirEdges) {
  struct Case {
    int32_t x, y, code;
  };
  for (Case c : {Case{125013717, 26000000, 158}, Case{125013718, 26000000, 156}, Case{118373844, 24542172, 158},
                 Case{118373843, 24542172, 156}, Case{121000000, 21605011, 158}, Case{121000000, 21605010, 156},
                 Case{Deg(116.3), Deg(39.9), 156}}) {
    EXPECT_EQ(MEK_GetCountryAreaCode(c.x, c.y), c.code) << c.x << "," << c.y;
  }
}

TEST_F(MapDataTest, AdminCodeGrid) {
  WriteCity();
  Start();
  struct Case {
    const char* where;
    int32_t x, y, code;
  };
  // NE mesh: x 116.375-116.5, y 39.9167-40; its sub-cells are 3.75' x 2.5'.
  for (Case c : {Case{"single code", Deg(116.30), Deg(39.95), 110100},
                 Case{"sub-grid north-west", Deg(116.38), Deg(39.99), 110100},
                 Case{"sub-grid south-east", Deg(116.49), Deg(39.92), 110000},
                 Case{"sub-grid index past the codes", Deg(116.49), Deg(39.84), 0},
                 Case{"sub-grid index 1", Deg(116.49), Deg(39.91), 110000},
                 Case{"no entry", Deg(116.30), Deg(39.85), 0},
                 Case{"west of the grid", 71000000, Deg(39.9), 0}}) {
    EXPECT_EQ(MEK_GetAdmincodeEx(c.x, c.y, root_.path().c_str()), c.code) << c.where;
    EXPECT_EQ(MEK_GetAdmincodeEx(c.x, c.y, nullptr), c.code) << c.where << " (current data)";
  }
  // Through the current data a mesh without level-0 data gives 0.
  EXPECT_EQ(MEK_GetAdmincodeEx(Deg(116.60), Deg(39.95), nullptr), 0);
}

TEST_F(MapDataTest, AreaFolderList) {
  WriteCity();
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 2), 1);  // the 800 x 480 pictures: "resc800_480/"
  ASSERT_EQ(M3D_Init(root_.path().c_str(), 1), 1);   // the "datam/" 3D detail set
  root_.Write("res/resc800_480/c1101/poi.dat", {1});
  root_.Write("3ddata/datam/c1101/3dmap0.dat", {1});
  root_.Write("res/res3d/c1101/3dobject.dat", {1});
  root_.Write("res/resc800_480/c1301/rfsp.dat", {1});
  std::vector<tagMEKAREADIR> list(10);
  int n = MEK_DAT_GetAdareaDirList(root_.path().c_str(), 110123, list.data(), 10);
  std::vector<std::string> got;
  for (int i = 0; i < n; ++i) {
    got.push_back(std::to_string(list[size_t(i)].kind) + std::to_string(list[size_t(i)].flag) + " " + list[size_t(i)].path);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"01 dbdata/c1101/", "01 res/resc800_480/c1101/", "01 3ddata/datam/c1101/",
                                           "01 res/res3d/c1101/", "10 dbdata/c1201/", "11 dbdata/c1301/",
                                           "11 res/resc800_480/c1301/"}));
  EXPECT_EQ(MEK_DAT_GetAdareaDirList(root_.path().c_str(), 110100, list.data(), 3), 3);
  EXPECT_STREQ(list[2].path, "3ddata/datam/c1101/");
  // The record named c1100 is never matched by a code.
  EXPECT_EQ(MEK_DAT_GetAdareaDirList(root_.path().c_str(), 110000, list.data(), 10), 0);
  EXPECT_EQ(MEK_DAT_GetAdareaDirList(root_.path().c_str(), 110100, list.data(), 0), 0);
  n = MEK_DAT_GetAdareaDirList(root_.path().c_str(), 500000, list.data(), 10);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(list[0].path, "dbdata/c5001/");
  EXPECT_STREQ(list[1].path, "dbdata/c5002/");
  mapwriter::DataRoot empty;
  EXPECT_EQ(MEK_DAT_GetAdareaDirList(empty.path().c_str(), 110100, list.data(), 10), 0);
  ICON_Release();
}

TEST(MapLevelChoiceTest, KindsAndScales) {
  tagMEKMAPOBJECT view{};
  struct Case {
    int kind, scale;
    uint8_t freeCamera;
    int level;  // -1: nothing at this scale
  };
  for (Case c : {Case{0, 1, 0, 3}, Case{0, 2, 0, 2}, Case{1, 4, 0, 2}, Case{3, 5, 0, 1}, Case{0, 6, 0, 1},
                 Case{1, 7, 0, 0}, Case{16, 2, 0, 3}, Case{16, 3, 0, 2}, Case{2, 8, 0, -1}, Case{2, 9, 0, 0},
                 Case{2, 9, 1, -1}, Case{2, 10, 1, 0}, Case{7, 10, 0, -1}, Case{7, 11, 0, 0}, Case{10, 0, 0, 0},
                 Case{14, 7, 0, -1}, Case{14, 8, 0, 0}, Case{17, 12, 0, -1}}) {
    view.level = static_cast<int16_t>(c.scale);
    view.freeCamera = c.freeCamera;
    int32_t word = 9;
    int level = -1, scale = -1;
    EXPECT_EQ(mapdata::MAP_ChooseDataLevel(&view, c.kind, &word, &level, &scale), c.level >= 0 ? 1 : 0)
        << "kind " << c.kind << " scale " << c.scale;
    EXPECT_EQ(scale, c.scale);
    if (c.level >= 0) {
      EXPECT_EQ(level, c.level) << "kind " << c.kind << " scale " << c.scale;
    }
  }
  int level = 42, scale = 0;
  int32_t word = 0;
  EXPECT_EQ(mapdata::MAP_ChooseDataLevel(&view, 12, &word, &level, &scale), 1);
  EXPECT_EQ(level, 42);  // the scale level only
}

TEST_F(MapDataTest, SelectionByKind) {
  WriteCity();
  Start();
  tagMEKMAPOBJECT* view = VIEW_GetMainMapObject();
  view->level = 12;
  int hits = 0, level = -1, scale = 0;
  // The label point of the north-west mesh (40,000 east, 30,000 south of its corner).
  const int32_t px = Deg(116.25) + 40000, py = Deg(40.0) - 30000;
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(18, px - 100, py + 100, px + 100, py - 100, &hits, &level, &scale), 1);
  ASSERT_EQ(hits, 1);
  EXPECT_EQ(mapdata::MapState()->hits[0].record, 0);
  // The grid streets through the centre crossing: roads once each, list B first.
  const int32_t cx = Deg(116.33), cy = Deg(39.94);
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(1, cx - 100, cy + 100, cx + 100, cy - 100, &hits, &level, &scale), 1);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(hits, 4);  // two north-south and two east-west links meet there
  for (const mapdata::MapHit& h : mapdata::MapState()->hits) EXPECT_EQ(h.listFlag, 1);
  // A street through two marked cells: roads report it once, main lines once per cell.
  const int32_t top = Deg(39.965), bottom = Deg(39.945);
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(1, cx - 100, top, cx + 100, bottom, &hits, &level, &scale), 1);
  EXPECT_EQ(hits, 1);
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(4, cx - 100, top, cx + 100, bottom, &hits, &level, &scale), 1);
  EXPECT_EQ(hits, 2);
  // Arrows need a closer view.
  view->level = 10;
  EXPECT_EQ(mapdata::MAP_SelectObjectsInRect(7, cx - 100, cy + 100, cx + 100, cy - 100, &hits, &level, &scale), 0);
  EXPECT_EQ(hits, 0);
  view->level = 11;
  EXPECT_EQ(mapdata::MAP_SelectObjectsInRect(7, cx - 100, cy + 100, cx + 100, cy - 100, &hits, &level, &scale), 1);
  EXPECT_EQ(hits, 4);  // main lines: once per marked cell
  EXPECT_EQ(mapdata::MAP_SelectObjectsInRect(12, cx - 100, cy + 100, cx + 100, cy - 100, &hits, &level, &scale), 0);
}

TEST_F(MapDataTest, CountryOverview) {
  WriteCity();
  ASSERT_EQ(MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str()), 1);  // the text mode cell
  tagMEKMAPOBJECT* view = VIEW_GetMainMapObject();
  view->level = 1;
  int hits = 0, level = -1, scale = 0;
  const int32_t l = Deg(116.3), t = Deg(40.0), r = Deg(116.5), b = Deg(39.8);
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(0, l, t, r, b, &hits, &level, &scale), 1);
  EXPECT_EQ(level, 3);
  ASSERT_EQ(hits, 1);  // the area round the city, not the one far east
  EXPECT_EQ(mapdata::MapState()->hits[0].record, 0);
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(1, l, t, r, b, &hits, &level, &scale), 1);
  EXPECT_EQ(hits, 2);  // every line of the overview
  // Points: at scale 1 the first group's unnamed point and the one of type 30 or less.
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(3, l, t, r, b, &hits, &level, &scale), 1);
  EXPECT_EQ(hits, 1);
  MEK_SetParam(34, 1);  // single-byte texts read the second group at scales 0 and 1
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(3, l, t, r, b, &hits, &level, &scale), 1);
  ASSERT_EQ(hits, 1);
  EXPECT_EQ(mapdata::MapState()->hits[0].record, 2);
  MEK_SetParam(34, 0);
  view->level = 2;  // kind 16 still reads the overview at scale 2: type above 30 only
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(16, l, t, r, b, &hits, &level, &scale), 1);
  ASSERT_EQ(hits, 1);
  EXPECT_EQ(mapdata::MapState()->hits[0].record, 1);
  EXPECT_EQ(MAP_FreeChinaSlot(), 1);
  COMM_SetLastError(0);
  EXPECT_EQ(MAP_FreeChinaSlot(), 1);
  EXPECT_EQ(COMM_GetLastError(), 0u);  // emptying is no memory failure
  EXPECT_FALSE(mapdata::MapState()->country.loaded);
  std::filesystem::remove(root_ / "dbdata/china/china.dat");
  view->level = 1;
  EXPECT_EQ(mapdata::MAP_SelectObjectsInRect(0, l, t, r, b, &hits, &level, &scale), 1);
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(COMM_GetLastError(), 0x1020001u);
  MEK_Release();
}

// The country overview cut anywhere, or counting more records than it
// holds, is not loaded: the load answers 0 and leaves no part of it behind.
TEST_F(MapDataTest, ADamagedCountryOverviewIsNotLoaded) {
  WriteCity();
  Start();
  const std::vector<uint8_t> whole = mapwriter::BuildCountryFile(mapwriter::MakeCountryData());
  auto empty = [] {
    const mapdata::CountrySlot& c = mapdata::MapState()->country;
    return !c.loaded && c.image.empty() && c.areas.empty() && c.lines.empty() && c.points.empty();
  };
  root_.Write("dbdata/china/china.dat", whole);
  ASSERT_EQ(mapdata::MAP_LoadCountryData(), 1);
  ASSERT_FALSE(mapdata::MapState()->country.points.empty());
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    root_.Write("dbdata/china/china.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
    EXPECT_EQ(mapdata::MAP_LoadCountryData(), 0) << "cut at " << cut;
    EXPECT_TRUE(empty()) << "cut at " << cut;
  }
}

TEST_F(MapDataTest, TheHitTableStopsAt34999) {
  mapwriter::MapDatInfo info;
  info.versionText = "0.1";
  mapwriter::WriteSyntheticCity(root_, city_, info);
  const int32_t nw = city_.meshes[0][0];
  int32_t ox, oy;
  mapwriter::MeshOrigin(mapwriter::DefaultGridLevel(0), nw, &ox, &oy);
  mapwriter::MeshContent dense;
  for (int i = 0; i < 36000; ++i) {
    mapwriter::LineRecord line;
    line.points = std::vector<Point>{{ox + 400, oy - 300}, {ox + 800, oy - 600}};
    line.listA = i < 20000;
    dense.lines.push_back(line);
  }
  mapwriter::WriteMeshBlock(root_, city_, 0, nw,
                            mapwriter::BuildMeshBlock(mapwriter::DefaultGridLevel(0), ox, oy, dense).unpacked);
  Start();
  int hits = 0, level = -1, scale = 0;
  ASSERT_EQ(mapdata::MAP_SelectObjectsInRect(5, ox + 300, oy - 200, ox + 900, oy - 700, &hits, &level, &scale), 1);
  EXPECT_EQ(hits, 34999);
}

TEST_F(MapDataTest, DataOfOneMesh) {
  WriteCity(6, "6.1");
  Start();
  const int32_t nw = city_.meshes[0][0];
  // 3D data for the mesh: block 1 present.
  mapwriter::M3dData data3d = mapwriter::SampleM3dData();
  data3d.mesh = nw;
  mapwriter::MeshOrigin(mapwriter::DefaultGridLevel(0), nw, &data3d.meshX, &data3d.meshY);
  mapwriter::WriteM3dData(root_, data3d);
  ASSERT_EQ(M3D_Init(root_.path().c_str(), 0), 1);
  int32_t word = 5;
  tagMEKMESHDATA* record = nullptr;
  ASSERT_EQ(MEK_GetDataByMeshNo(nw, 0, &word, &record), 2);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(word, 0);
  const int32_t expected[8] = {0, nw, Deg(116.25), Deg(40.0), 0, 0, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(record->words[i], expected[i]) << i;
  int32_t meshX = 0;
  std::memcpy(&meshX, &record->info3d[24], 4);  // the 3D mesh record after the 24-byte index record
  EXPECT_EQ(meshX, data3d.meshX);
  EXPECT_EQ(record->info3d[44], 1);  // block 1
  EXPECT_EQ(record->info3d[45], 0);
  // Level 1 has index records but no blocks: the words stay zero.
  root_.Write("dbdata/c1101/map1.dat", {0});
  ASSERT_EQ(MEK_GetDataByMeshNo(city_.meshes[1][0], 1, &word, &record), 2);
  EXPECT_EQ(record->words[1], 0);
  EXPECT_EQ(record->words[6], 0);

  COMM_SetLastError(0);
  EXPECT_EQ(MEK_GetDataByMeshNo(nw - 1, 0, &word, &record), 1);  // no data there
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kMapBlockFile);
  ASSERT_EQ(MEK_GetDataByMeshNo(0, 3, &word, &record), 2);
  EXPECT_EQ(record->words[0], 3);
  EXPECT_EQ(record->words[1], 65535);
  EXPECT_EQ(MEK_GetDataByMeshNo(nw, 4, &word, &record), 0);
  std::filesystem::remove(root_ / "dbdata/c1101/map0.dat");
  COMM_SetLastError(0);
  EXPECT_EQ(MEK_GetDataByMeshNo(nw, 0, &word, &record), 0);
  EXPECT_EQ(COMM_GetLastError(), mekerr::kMapBlockFile);
}

TEST_F(MapDataTest, PointArrayArrival) {
  WriteCity();
  Start();
  const int32_t inCity[] = {Deg(116.30), Deg(39.95), Deg(116.42), Deg(39.88), Deg(116.30), Deg(39.85)};
  EXPECT_EQ(MEK_MAP_GetPointArrayArrival(inCity, 3), 2);
  const int32_t secondOutside[] = {Deg(116.30), Deg(39.95), Deg(116.60), Deg(39.95), Deg(116.30), Deg(39.85)};
  EXPECT_EQ(MEK_MAP_GetPointArrayArrival(secondOutside, 3), 0);
  const int32_t firstWestOfTheGrid[] = {70000000, Deg(39.95), Deg(116.30), Deg(39.95)};
  EXPECT_EQ(MEK_MAP_GetPointArrayArrival(firstWestOfTheGrid, 2), -1);
  EXPECT_EQ(MEK_MAP_GetPointArrayArrival(nullptr, 3), -1);
  EXPECT_EQ(MEK_MAP_GetPointArrayArrival(inCity, 0), -1);
  EXPECT_EQ(MEK_MAP_GetPointArrayArrival(inCity, -2), -1);
}

TEST_F(MapDataTest, Parameters) {
  WriteCity();
  Start();
  EXPECT_EQ(MAP_SetParam(0, 512 + 272 * 65536), 1);
  EXPECT_EQ(MAP_GetParam(0), 512 + 272 * 65536);
  EXPECT_EQ(MAP_SetParam(0, -1), 1);
  EXPECT_EQ(MAP_GetParam(0), 512 + 272 * 65536);
  EXPECT_EQ(MAP_SetParam(14, 3), 1);
  EXPECT_EQ(MAP_GetParam(14), 0);
  EXPECT_EQ(MAP_SetParam(11, 0x00140014), 1);
  EXPECT_EQ(MAP_GetParam(66), 18 | 18 << 16);
  EXPECT_EQ(MAP_SetParam(33, 5), 1);
  EXPECT_EQ(MAP_GetParam(33), 0);
  EXPECT_EQ(reinterpret_cast<const int32_t*>(MAP_GetParam(89))[65], 704);
  EXPECT_EQ(MAP_SetParam(91, 1), 0);
  EXPECT_EQ(MAP_GetParam(91), 255);
}

// Each setting from its default through values it takes and values it
// ignores, in order on one module; every set is accepted (1).
TEST_F(MapDataTest, ParametersTakeOnlyTheirValues) {
  WriteCity();
  Start();
  struct Case {
    uint32_t id;
    intptr_t set;
    intptr_t got;  // the value read back after the set
  };
  const intptr_t pictureDefault = 16 | 16 << 16;
  for (const Case& c : {Case{12, 0, pictureDefault}, Case{12, -5, pictureDefault},
                        Case{12, 0x00200010, 0x00100010},  // both halves from the low half
                        Case{1, 0x00640096, 0x00640096}, Case{1, 0, 0x00640096},
                        Case{15, -1, 0}, Case{15, 7, 7}, Case{16, -3, -3},
                        Case{41, 256, 0}, Case{41, 0xFF, 0xFF}, Case{41, -1, 0xFF},
                        Case{68, 2, 0}, Case{68, 1, 1}, Case{68, -1, 1}, Case{68, 0, 0},
                        Case{78, 5, 5}, Case{87, 2, 0}, Case{87, 1, 1}}) {
    EXPECT_EQ(MAP_SetParam(c.id, c.set), 1) << c.id << " = " << c.set;
    EXPECT_EQ(MAP_GetParam(c.id), c.got) << c.id << " = " << c.set;
  }
}

// Before the map module starts and after it stops, every map export answers
// empty (0, no list, no record) and writes no caller memory beyond what it
// clears; none reads a module that is not there.
TEST(MapExportsWithoutTheModule, AnswerEmptyBeforeStartAndAfterRelease) {
  mapwriter::DataRoot root;
  mapwriter::WriteSyntheticCity(root, mapwriter::MakeSyntheticCity(), mapwriter::MapDatInfo{});
  const int32_t x = 116300000, y = 39900000;
  auto askEverything = [&](const char* when) {
    SCOPED_TRACE(when);
    tagMEKBINDROAD* roads = nullptr;
    EXPECT_EQ(MEK_GetAdmincode(x, y), 0);
    EXPECT_EQ(MEK_GetAdmincodeEx(x, y, nullptr), 0);
    EXPECT_EQ(MEK_GetNearestRoad(5000, &roads, x, y, 4), 0);
    EXPECT_EQ(MEK_GetNearestRoadEx(5000, &roads, x, y, 4), 0);
    EXPECT_EQ(MEK_GetBindRoadbyName(&roads, x, y, 4, "road"), 0);
    EXPECT_EQ(MEK_GetBindRoad(&roads, x, y, -1), 0);
    const int32_t point[3] = {x, y, 0};
    EXPECT_EQ(MEK_GetParallelRoad(point, &roads), 0);
    tagMEKBINDROAD one{};
    EXPECT_EQ(MEK_GetBindRoadbyChinaId(&one, x, y, -1, 1), 0);
    tagMEKBINDROADINFO infos[2];
    EXPECT_EQ(MEK_GetBindRoadInfoEx(infos, 2), 0);
    int32_t kind = -7, form = -7, distance = -7;
    EXPECT_EQ(MEK_GetRoadInfo(x, y, 1, &kind, &form), 0);
    EXPECT_EQ(MEK_CalDistByCarInfo(x, y, 1, 0, &distance), 0);
    char name[64] = {};
    EXPECT_EQ(MEK_GetCurRoadName(name, sizeof name, -1), 0);
    tagMEKNEARBYINFO nearby{};
    EXPECT_EQ(MEK_GetNearByInfo(x, y, 0, &nearby), 0);
    tagMEKAVOIDINFO avoid{};
    tagMEKAVOIDLINE* lines = nullptr;
    int32_t lineCount = 0;
    EXPECT_EQ(MEK_GetAvoidRoadInfo(&avoid, &lines, &lineCount, x, y), 0);
    tagMEKMAPLINEPACKET* packet = nullptr;
    EXPECT_EQ(MEK_GetMapLine(10, x, y, &packet), 0);
    int32_t word = 0;
    tagMEKMESHDATA* mesh = nullptr;
    EXPECT_EQ(MEK_GetDataByMeshNo(mapwriter::MeshNumber(mapwriter::DefaultGridLevel(0), x, y), 0, &word, &mesh), 0);
    const int32_t points[2] = {x, y};
    EXPECT_EQ(MEK_MAP_GetPointArrayArrival(points, 1), -1);  // no map index open
    int32_t level = -7, meshes[64] = {};
    EXPECT_EQ(MEK_GetMapDataInfo(-1, -1, &level, meshes), 0);
    tagMEKMAPOBJECT view{};
    VIEW_BuildMapObject(x, y, 0, 0, 480, 272, 100, 100, -1, -1, 0, 0, 0, &view);
    const void* list = nullptr;
    tagMEKLABELOBJECT* labels = nullptr;
    tagMEKARROWOBJECT* arrows = nullptr;
    EXPECT_EQ(MEK_GetAreaObject(&list, &view), 0);
    EXPECT_EQ(MEK_GetLineObject(&list, &view), 0);
    EXPECT_EQ(MEK_GetWorldAreaObj(&list, &view), 0);
    EXPECT_EQ(MEK_GetWorldLineObj(&list, &view), 0);
    EXPECT_EQ(MEK_GetPointObject(&labels, &view), 0);
    EXPECT_EQ(MEK_GetWorldPointObj(&labels, &view), 0);
    EXPECT_EQ(MEK_GetArrowObject(&arrows, &view), 0);
    tagMEKMAPDETAIL detail{};
    EXPECT_EQ(MEK_GetMapDetailInfo(&detail, &view), 0);
    const int32_t sizes[2] = {20, 22};
    MEK_SetFontSize(sizes, 2);
    MEK_SetSpecialPoi(2, sizes);
    MEK_SetUserPOITypes(2, sizes);
    MEK_MAP_FreeAllMeshData();
  };
  askEverything("before start-up");
  ASSERT_EQ(MAP_Init(root.path().c_str()), 1);
  MAP_Release();
  askEverything("after release");
}

}  // namespace
