// The route network files: rouidx.dat, route.dat blocks, roumap.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "bytes/bytes.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "mapwriter/formats.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/route_road_map.h"
#include "modules/route.h"
#include "route/costs.h"
#include "route/errors.h"
#include "route/road_services.h"
#include "route/route_module.h"
#include "route/route_tables.h"
#include "route_fixture.h"

namespace {

using routetest::kBias;

constexpr size_t kMeshTables = 160;

class RouteFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net_.plan = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
    net_.Write();
  }
  size_t EntryAt(int32_t mesh) const { return kMeshTables + 16 * (static_cast<size_t>(mesh) - 1); }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  routetest::WrittenNetwork net_;
};

TEST_F(RouteFilesTest, CityMeshesReadBackWithTheirBorders) {
  size_t boundaries = 0;
  for (const mapwriter::RouteMeshPlan& plan : net_.plan.levels[0]) {
    std::vector<route::RouteMesh> meshes;
    size_t found = 99;
    ASSERT_EQ(net_.files.LoadBlock(0, plan.mesh, true, &meshes, &found), 1u);
    ASSERT_EQ(found, 0u);
    const route::RouteMesh& m = meshes[0];
    EXPECT_EQ(m.mesh, plan.mesh);
    ASSERT_EQ(m.links.size(), plan.links.size());
    for (size_t i = 0; i < m.links.size(); ++i) {
      EXPECT_EQ(m.links[i].id, plan.links[i].id);
      EXPECT_EQ(m.links[i].length, plan.links[i].length);
      EXPECT_EQ(m.links[i].OneWay(), plan.links[i].oneWay);
    }
    for (const route::Node& n : m.nodes) {
      if (!n.boundary) continue;
      ++boundaries;
      const route::Boundary& b = m.boundaries[n.second];
      EXPECT_NE(b.neighbour, m.mesh);
    }
  }
  // Five north-south and five east-west streets cross the inner borders,
  // the highway crosses once: 11 crossings, seen from both sides.
  EXPECT_EQ(boundaries, 22u);
}

// Level 1 over the main roads of a generated 4 x 4-mesh grid: each level-0
// link's up position names the level-1 link that covers its id, with its
// length among the level-1 link's down lengths; runs cross level-1 borders.
TEST(RouteLevelOne, UpPositionsAndDownLengthsMatchTheLevelZeroLinks) {
  const mapwriter::GeneratedNetwork grid = mapwriter::MakeMeshGridNetwork(110947, 4, 4, 4, 3);
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder);
  mapwriter::AddUpperLevel(net.plan, 1);
  net.Write();
  ASSERT_EQ(net.plan.levels[1].size(), 4u);
  std::map<int32_t, route::RouteMesh> upper;
  size_t boundaries = 0;
  for (const mapwriter::RouteMeshPlan& plan : net.plan.levels[1]) {
    std::vector<route::RouteMesh> meshes;
    size_t found = 0;
    ASSERT_EQ(net.files.LoadBlock(1, plan.mesh, true, &meshes, &found), 1u);
    route::RouteMesh& m = meshes[found];
    ASSERT_EQ(m.links.size(), plan.links.size());
    for (uint32_t p = 1; p <= m.links.size(); ++p) {
      const route::Link& l = m.LinkAt(p);
      uint64_t sum = 0;
      for (uint32_t i = 0; i <= l.value; ++i) sum += m.downLengths[m.downStarts[p - 1] + i];
      EXPECT_EQ(sum, l.length);
    }
    for (const route::Node& n : m.nodes) {
      if (!n.boundary) continue;
      ++boundaries;
      EXPECT_NE(m.boundaries[n.second].neighbour, m.mesh);
    }
    upper[m.mesh] = std::move(m);
  }
  EXPECT_GT(boundaries, 0u);
  size_t covered = 0;
  for (const mapwriter::RouteMeshPlan& plan : net.plan.levels[0]) {
    std::vector<route::RouteMesh> meshes;
    size_t found = 0;
    ASSERT_EQ(net.files.LoadBlock(0, plan.mesh, false, &meshes, &found), 1u);
    const route::RouteMesh& m = meshes[found];
    ASSERT_EQ(m.upPositions.size(), m.links.size());
    for (uint32_t p = 1; p <= m.links.size(); ++p) {
      const route::Link& l = m.LinkAt(p);
      const uint32_t up = m.upPositions[p - 1];
      EXPECT_EQ(up != 0, l.RoadClass() == 2) << "link " << l.id;
      if (up == 0) continue;
      const route::RouteMesh& u = upper.at(mapwriter::LevelOneMesh(plan.mesh, net.plan.columns));
      ASSERT_TRUE(u.HasLink(up));
      const route::Link& run = u.LinkAt(up);
      ASSERT_GE(l.id, run.id);
      ASSERT_LE(l.id, run.id + run.value);
      EXPECT_EQ(u.downLengths[u.downStarts[up - 1] + (l.id - run.id)], l.length);
      ++covered;
    }
  }
  EXPECT_GT(covered, 0u);
}

void CheckExtensionLoads(bool wide) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(maps, city.areaFolder);
  const mapwriter::RouteMeshPlan& plan = net.plan.levels[0][0];
  const uint32_t id = plan.links[2].id;
  const uint16_t moved = routetest::MoveIntoExtension(net.plan, plan.mesh, 3, true);
  mapwriter::AddUpperLevel(net.plan, 1);  // the block's links get up positions
  if (wide) net.plan.wideMeshes[0] = {plan.mesh};
  net.Write();
  std::vector<route::RouteMesh> meshes;
  size_t found = 0;
  ASSERT_EQ(net.files.LoadBlock(0, plan.mesh, false, &meshes, &found), 1u);
  route::RouteMesh& m = meshes[found];
  EXPECT_EQ(m.wide, wide);
  ASSERT_EQ(m.links.size(), moved);
  EXPECT_EQ(m.baseLinks, moved - 1u);
  EXPECT_EQ(m.ExtensionOf(moved), 1u);
  EXPECT_FALSE(m.LinkAt(moved).Passable());
  // An avoid mark put on the position before the load stays on the link.
  m.links[moved - 1].avoidMarks = route::kMarkOne;
  ASSERT_TRUE(net.files.LoadExtension(&m, 1));
  EXPECT_EQ(m.LinkAt(moved).id, id);
  EXPECT_TRUE(m.LinkAt(moved).Passable());
  EXPECT_EQ(m.LinkAt(moved).avoidMarks, route::kMarkOne);
  EXPECT_FALSE(net.files.LoadExtension(&m, 2));
  // The road-id service answers no level-1 position for it.
  ASSERT_EQ(ROUTE_Init(net.root.path().c_str(), kBias), 1);
  int32_t level1 = -1, level2 = -1;
  EXPECT_EQ(ROUTE_GetRouteRoadId(plan.mesh, moved - 1, &level1, &level2), 1);
  EXPECT_EQ(level1, 0);
  ROUTE_Release();

  // The block opens with the extension header (16 bytes, 28 wide), whose
  // first word leads past the block data to the numbers.
  const std::string routeDat = "dbdata/" + city.areaFolder + "/route.dat";
  uint32_t word = 0, directory = 0;
  const auto entry = net.root.Read("dbdata/idx/rouidx.dat", 160 + 16 * (static_cast<size_t>(plan.mesh) - 1), 4);
  bytes::Reader(entry.data(), 4).u32le(&word);
  const size_t at = (word & 0x3FFFFFFF) - kBias;
  const auto head = net.root.Read(routeDat, at, 4);
  bytes::Reader(head.data(), 4).u32le(&directory);
  const size_t numbers = at + (wide ? 28 : 16) + directory;
  for (size_t position : {size_t{1}, size_t{moved}}) {
    const size_t byte = numbers + 2 * (position - 1);
    const uint8_t was = net.root.Read(routeDat, byte, 1)[0];
    net.root.Patch(routeDat, byte, {static_cast<uint8_t>(was ^ 1)});
    route::RouteFiles files;
    ASSERT_TRUE(files.Open(net.root.path(), kBias));
    meshes.clear();
    EXPECT_EQ(files.LoadBlock(0, plan.mesh, false, &meshes, &found), 0u) << "position " << position;
    net.root.Patch(routeDat, byte, {was});
  }
}


// A mesh with an extension, in the narrow and the wide form: its last link
// stays impassable until the extension loads; extension numbers that put
// one of the block's own links in an extension, or an extension link in
// none, refuse the block.
TEST(RouteExtensions, LinksLoadOnDemandAndNumbersAreChecked) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    CheckExtensionLoads(wide);
  }
}

// A block is kept decoded once read; every load hands out fresh copies, so
// what a search writes into its meshes never reaches the next one.
TEST_F(RouteFilesTest, KeptBlocksAreHandedOutAsCopies) {
  const mapwriter::RouteMeshPlan& plan = net_.plan.levels[0][0];
  std::vector<route::RouteMesh> first, second;
  size_t found = 0;
  ASSERT_EQ(net_.files.LoadBlock(0, plan.mesh, false, &first, &found), 1u);
  for (route::Link& l : first[0].links) {
    l.searchMarks = 0xFF;
    l.avoidMarks = 0x07;
  }
  first[0].links[0].length = 1;
  ASSERT_EQ(net_.files.LoadBlock(0, plan.mesh, false, &second, &found), 1u);
  EXPECT_EQ(second[0].links[0].length, plan.links[0].length);
  for (const route::Link& l : second[0].links) {
    EXPECT_EQ(l.searchMarks, 0);
    EXPECT_EQ(l.avoidMarks, 0);
  }
}

// The cache holds at most its budget, dropping the oldest block first, and
// never a block larger than the whole budget.
TEST_F(RouteFilesTest, TheBlockCacheKeepsToItsBudget) {
  std::vector<route::RouteMesh> meshes;
  size_t found = 0;
  ASSERT_EQ(net_.files.LoadBlock(0, net_.plan.levels[0][0].mesh, false, &meshes, &found), 1u);
  const size_t one = route::MeshBytes(meshes[0]);
  route::BlockCache cache(2 * one + one / 2);
  auto key = [](uint64_t offset) { return route::BlockCache::Key{0, "c1101", offset, false, false}; };
  for (uint64_t k = 1; k <= 3; ++k) {
    std::vector<route::RouteMesh> block{meshes[0]};
    cache.Add(key(k), &block);
  }
  EXPECT_EQ(cache.Find(key(1)), nullptr);
  ASSERT_NE(cache.Find(key(2)), nullptr);
  ASSERT_NE(cache.Find(key(3)), nullptr);
  EXPECT_EQ(cache.Find(key(3))->at(0).links.size(), meshes[0].links.size());
  EXPECT_LE(cache.HeldBytes(), 2 * one + one / 2);
  std::vector<route::RouteMesh> three{meshes[0], meshes[0], meshes[0]};
  cache.Add(key(4), &three);
  EXPECT_EQ(cache.Find(key(4)), nullptr);
  EXPECT_NE(cache.Find(key(3)), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Find(key(3)), nullptr);
  EXPECT_EQ(cache.HeldBytes(), 0u);
}

// A reader whose cache holds two of three blocks: a mesh whose block it has
// dropped is read afresh, never answered from the dropped block.
TEST_F(RouteFilesTest, AMeshWhoseBlockWasDroppedIsReadAgain) {
  const std::vector<mapwriter::RouteMeshPlan>& plans = net_.plan.levels[0];
  ASSERT_GE(plans.size(), 3u);
  std::vector<route::RouteMesh> whole[3];
  size_t found = 0, three = 0;
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(net_.files.LoadBlock(0, plans[i].mesh, false, &whole[i], &found), 1u);
    three += route::MeshBytes(whole[i][0]);
  }
  route::RouteFiles small(three - 1);
  ASSERT_TRUE(small.Open(net_.root.path(), routetest::kBias));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < 3; ++i) {
      std::vector<route::RouteMesh> meshes;
      ASSERT_EQ(small.LoadBlock(0, plans[i].mesh, false, &meshes, &found), 1u) << round << " " << i;
      EXPECT_EQ(meshes[0].mesh, plans[i].mesh);
      ASSERT_EQ(meshes[0].links.size(), whole[i][0].links.size());
      for (size_t k = 0; k < meshes[0].links.size(); ++k) {
        EXPECT_EQ(meshes[0].links[k].id, whole[i][0].links[k].id);
        EXPECT_EQ(meshes[0].links[k].length, whole[i][0].links[k].length);
      }
    }
  }
}

TEST_F(RouteFilesTest, DamagedOrMisplacedBlocksAreRefused) {
  const int32_t mesh = net_.plan.levels[0][0].mesh;
  std::vector<route::RouteMesh> meshes;
  size_t found = 0;
  // An offset below the bias: absent.
  net_.root.Patch("dbdata/idx/rouidx.dat", EntryAt(mesh), {kBias - 1, 0, 0, 0});
  EXPECT_EQ(net_.files.LoadBlock(0, mesh, false, &meshes, &found), 0u);
  // Offset equal to the bias: byte 0 of route.dat, the common header, which
  // is no block.
  net_.root.Patch("dbdata/idx/rouidx.dat", EntryAt(mesh), {kBias, 0, 0, 0});
  EXPECT_EQ(net_.files.LoadBlock(0, mesh, false, &meshes, &found), 0u);
  // A folder name outside the name rule is never opened.
  net_.root.Patch("dbdata/idx/rouidx.dat", EntryAt(mesh) + 8, {'.', '.', '/', 'x', 0, 0, 0, 0});
  EXPECT_EQ(net_.files.LoadBlock(0, mesh, false, &meshes, &found), 0u);
  EXPECT_TRUE(meshes.empty());
  // Beyond the level's mesh count, and at absent levels.
  EXPECT_EQ(net_.files.LoadBlock(0, 576 * 576 + 1, false, &meshes, &found), 0u);
  EXPECT_EQ(net_.files.LoadBlock(1, 1, false, &meshes, &found), 0u);
}

// A root so long that the index's path fits the path limit by one byte but
// a longer area folder's route.dat does not: the long area's meshes are not
// read (not even from the route.dat left open before), the others are.
TEST(RouteFilePaths, AnAreaWhosePathIsOverTheLimitIsNotOpened) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(mapwriter::MakeCityMaps(city), city.areaFolder);
  const int32_t far = net.plan.levels[0][0].mesh, near = net.plan.levels[0][1].mesh;
  const std::string longArea = "c1102far";
  net.plan.meshAreas[far] = longArea;
  net.Write();
  // root + "dbdata/c1101/route.dat" is 259 bytes, one under the limit.
  std::string root = net.root.path();
  ASSERT_EQ(root.back(), '/');
  const size_t rootBytes = kMekMaxPath - 1 - std::strlen("dbdata/c1101/route.dat");
  ASSERT_EQ(city.areaFolder, "c1101");
  ASSERT_LT(root.size(), rootBytes);
  while (root.size() + 2 <= rootBytes) root += "./";
  if (root.size() < rootBytes) root += "/";
  ASSERT_EQ(root.size(), rootBytes);

  route::RouteFiles files;
  ASSERT_TRUE(files.Open(root, kBias));
  std::vector<route::RouteMesh> meshes;
  size_t found = 0;
  ASSERT_EQ(files.LoadBlock(0, near, false, &meshes, &found), 1u);
  EXPECT_EQ(meshes[0].mesh, near);
  meshes.clear();
  COMM_SetLastError(0);
  EXPECT_EQ(files.LoadBlock(0, far, false, &meshes, &found), 0u);
  EXPECT_EQ(COMM_GetLastError(), route::kErrRouteDat);
  EXPECT_TRUE(meshes.empty());
  // The same root without the padding reads it.
  route::RouteFiles plain;
  ASSERT_TRUE(plain.Open(net.root.path(), kBias));
  meshes.clear();
  ASSERT_EQ(plain.LoadBlock(0, far, false, &meshes, &found), 1u);
  EXPECT_EQ(meshes[0].mesh, far);
}

// A narrow block of two meshes by hand: headers follow at 36 bytes each.
std::vector<uint8_t> TwoMeshBlock() {
  bytes::Writer out;
  out.u16le(2);
  for (uint32_t mesh : {11u, 12u}) {
    out.u32le(mesh);
    const uint16_t counts[12] = {0, 0, 1, 0, 2, 0, 1, 0, 0, 0, 1, 0};
    for (uint16_t c : counts) out.u16le(c);
    out.u32le(0);
    out.u32le(0);
  }
  for (int m = 0; m < 2; ++m) {
    out.u16le(1);  // successor: link 1
    for (int n = 0; n < 2; ++n) {
      out.u16le(n == 0 ? 1 : 0);  // one successor at the first node
      out.u16le(0);
      out.u16le(0);
      out.u16le(0);
    }
    out.u16le(1);
    out.u16le(2);
    out.u32le(500);  // link id
    out.u16le(0);
    out.u8(0);
    out.u8(0x46);
    out.u8(0x80);
    out.u8(3);
    out.u16le(0);
    out.u16le(0);
    out.u8(0);
    out.u8(0);
    out.u32le(1000);
  }
  return out.data();
}

TEST(RouteBlock, MeshHeadersFollowAtTheirOwnSizeAndEveryIndexIsChecked) {
  std::vector<uint8_t> block = TwoMeshBlock();
  std::vector<route::RouteMesh> meshes;
  ASSERT_EQ(route::ParseRouteBlock(block.data(), block.size(), false, true, &meshes), 2u);
  EXPECT_EQ(meshes[0].mesh, 11);
  EXPECT_EQ(meshes[1].mesh, 12);
  EXPECT_EQ(meshes[1].links[0].id, 500u);
  EXPECT_EQ(meshes[1].links[0].RoadClass(), 8);

  // A link naming node 3 of two, a successor naming link 2 of one, a
  // count running past the bytes: refused whole.
  for (size_t at : {size_t{2 + 72 + 2 + 16 + 2}, size_t{2 + 72}, size_t{2 + 4 + 8}}) {
    std::vector<uint8_t> bad = block;
    bad[at] = at == 2 + 4 + 8 ? 0xFF : 3;
    meshes.clear();
    EXPECT_EQ(route::ParseRouteBlock(bad.data(), bad.size(), false, true, &meshes), 0u) << "byte " << at;
    EXPECT_TRUE(meshes.empty());
  }
  block.pop_back();
  EXPECT_EQ(route::ParseRouteBlock(block.data(), block.size(), false, true, &meshes), 0u);
}

TEST_F(RouteFilesTest, ABlockWhoseUnpackedLengthDiffersIsRejected) {
  const int32_t mesh = net_.plan.levels[0][0].mesh;
  // The first block follows route.dat's header: its unpacked size at 116.
  const std::string routeDat = "dbdata/" + city_.areaFolder + "/route.dat";
  std::vector<route::RouteMesh> meshes;
  size_t found = 0;
  net_.root.Patch(routeDat, mapwriter::kCommonHeaderBytes + 4, {0xFF, 0x0F, 0, 0});
  route::RouteFiles files;
  ASSERT_TRUE(files.Open(net_.root.path(), kBias));
  EXPECT_EQ(files.LoadBlock(0, mesh, false, &meshes, &found), 0u);
}

TEST(RoadMap, EntriesAnswerTheirCountOnly) {
  mapwriter::DataRoot root;
  bytes::Writer out;
  mapwriter::PutCommonHeader(out, mapwriter::CommonHeader{});
  const int32_t mesh = 3;
  out.zeros(8 * (mesh + 1));
  const uint32_t at = static_cast<uint32_t>(out.size());
  for (uint32_t i = 0; i < 5; ++i) out.u32le((i + 1) | (i + 100) << 16);
  std::vector<uint8_t> bytes = out.data();
  const size_t entry = 112 + 8 * mesh;
  bytes[entry + 2] = 5;
  std::memcpy(&bytes[entry + 4], &at, 4);
  root.Write("dbdata/china/roumap.dat", bytes);
  root.Write("dbdata/idx/rouidx.dat", std::vector<uint8_t>(200));
  route::RouteFiles files;
  ASSERT_TRUE(files.Open(root.path(), kBias));
  uint16_t one = 0, two = 0;
  ASSERT_TRUE(files.RoadPositions(mesh, 4, &one, &two));
  EXPECT_EQ(one, 5);
  EXPECT_EQ(two, 104);
  EXPECT_FALSE(files.RoadPositions(mesh, 5, &one, &two));
  EXPECT_EQ(one, 0);
  EXPECT_EQ(two, 0);
  // The same through the module's road-id service.
  ASSERT_EQ(ROUTE_Init(root.path().c_str(), kBias), 1);
  int32_t level1 = -1, level2 = -1;
  EXPECT_EQ(ROUTE_GetRouteRoadId(mesh, 2, &level1, &level2), 1);
  EXPECT_EQ(level1, 3);
  EXPECT_EQ(level2, 102);
  EXPECT_EQ(ROUTE_GetRouteRoadId(mesh, 5, &level1, &level2), 0);
  EXPECT_EQ(level1, 0);
  EXPECT_EQ(level2, 0);
  ROUTE_Release();
}

// A packed roumap.dat entry (flag nonzero): a zlib frame that must unpack
// to exactly four bytes a road; anything else answers no positions.
TEST(RoadMap, PackedEntriesUnpackOnlyToTheirExactSize) {
  constexpr int32_t kMesh = 2;
  constexpr uint16_t kRoads = 6;
  std::vector<uint8_t> table;
  for (uint32_t i = 0; i < kRoads; ++i) {
    const uint32_t value = (i + 7) | (i + 300) << 16;
    for (int b = 0; b < 4; ++b) table.push_back(static_cast<uint8_t>(value >> (8 * b)));
  }
  const std::vector<uint8_t> stream = mapwriter::Deflate(table);
  struct Case {
    const char* what;
    uint32_t stored, unpacked;
    bool damaged;
    bool answers;
  };
  const uint32_t streamBytes = static_cast<uint32_t>(stream.size());
  const Case cases[] = {
      {"whole frame", streamBytes, kRoads * 4u, false, true},
      {"unpacked size one road short", streamBytes, kRoads * 4u - 4, false, false},
      {"unpacked size one road long", streamBytes, kRoads * 4u + 4, false, false},
      {"no stored bytes", 0, kRoads * 4u, false, false},
      {"stored size past the file", streamBytes + 64, kRoads * 4u, false, false},
      {"damaged stream", streamBytes, kRoads * 4u, true, false},
  };
  for (const Case& c : cases) {
    mapwriter::DataRoot root;
    bytes::Writer out;
    mapwriter::PutCommonHeader(out, mapwriter::CommonHeader{});
    out.zeros(8 * (kMesh + 1));
    const uint32_t at = static_cast<uint32_t>(out.size());
    out.u32le(c.stored);
    out.u32le(c.unpacked);
    std::vector<uint8_t> bytes = out.data();
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    if (c.damaged) bytes[at + 8 + stream.size() / 2] ^= 0xFF;
    const size_t entry = 112 + 8 * kMesh;
    bytes[entry] = 1;  // packed
    bytes[entry + 2] = kRoads;
    std::memcpy(&bytes[entry + 4], &at, 4);
    root.Write("dbdata/china/roumap.dat", bytes);
    root.Write("dbdata/idx/rouidx.dat", std::vector<uint8_t>(200));
    ASSERT_EQ(ROUTE_Init(root.path().c_str(), kBias), 1) << c.what;
    for (int32_t road : {0, kRoads - 1}) {
      int32_t level1 = -1, level2 = -1;
      EXPECT_EQ(ROUTE_GetRouteRoadId(kMesh, road, &level1, &level2), c.answers ? 1 : 0) << c.what;
      EXPECT_EQ(level1, c.answers ? road + 7 : 0) << c.what;
      EXPECT_EQ(level2, c.answers ? road + 300 : 0) << c.what;
    }
    ROUTE_Release();
  }
}

// The road ids of every map road of the city with both upper levels, from
// the writer's roumap.dat (plain and packed) and, without it, through the
// level-0 and level-1 blocks: the plan's up positions each time. A garbled
// level-1 block leaves the level-2 ids unknown (0), the level-1 ids stay.
TEST(RoadMap, WrittenRoadMapAndTheBlocksAgreeWithThePlan) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(mapwriter::MakeCityMaps(city), city.areaFolder);
  mapwriter::AddUpperLevel(plan, 1);
  mapwriter::AddUpperLevel(plan, 2);
  const std::map<int32_t, std::vector<uint32_t>> values = mapwriter::RoadMapValues(plan);
  int onLevelOne = 0, onLevelTwo = 0;
  for (const auto& [mesh, list] : values) {
    for (uint32_t v : list) {
      onLevelOne += (v & 0xFFFF) != 0;
      onLevelTwo += (v >> 16) != 0;
    }
  }
  ASSERT_GT(onLevelOne, 2);
  ASSERT_GT(onLevelTwo, 2);
  enum class Source { kBlocks, kPlain, kPacked, kDamagedLevelOne };
  for (Source source : {Source::kBlocks, Source::kPlain, Source::kPacked, Source::kDamagedLevelOne}) {
    SCOPED_TRACE(static_cast<int>(source));
    mapwriter::DataRoot root;
    mapwriter::WriteRouteNetwork(root, plan, kBias);
    if (source == Source::kPlain || source == Source::kPacked) mapwriter::WriteRoadMap(root, values, source == Source::kPacked);
    if (source == Source::kDamagedLevelOne) {
      mapwriter::DamageRouteBlock(root, 1, plan.levels[1][0].mesh, kBias, mapwriter::RouteBlockDamage::kGarbled);
    }
    ASSERT_EQ(ROUTE_Init(root.path().c_str(), kBias), 1);
    for (const auto& [mesh, list] : values) {
      for (size_t i = 0; i < list.size(); ++i) {
        int32_t level1 = -1, level2 = -1;
        EXPECT_EQ(ROUTE_GetRouteRoadId(mesh, static_cast<int32_t>(i), &level1, &level2), 1);
        EXPECT_EQ(level1, static_cast<int32_t>(list[i] & 0xFFFF)) << mesh << "/" << i;
        EXPECT_EQ(level2, source == Source::kDamagedLevelOne ? 0 : static_cast<int32_t>(list[i] >> 16)) << mesh << "/" << i;
      }
      // Past the mesh's roads: the road map says no, the blocks know no link.
      int32_t level1 = -1, level2 = -1;
      EXPECT_EQ(ROUTE_GetRouteRoadId(mesh, static_cast<int32_t>(list.size()), &level1, &level2),
                source == Source::kPlain || source == Source::kPacked ? 0 : 1);
      EXPECT_EQ(level1, 0);
      EXPECT_EQ(level2, 0);
    }
    ROUTE_Release();
  }
}

// Level-2 mesh masks from roumesh.dat: the set of (region of start, region
// of end) in the plan kind's table, checked against the file's size.
TEST(RouteTables, MeshMaskByRegionsAndKind) {
  mapwriter::DataRoot root;
  std::vector<uint8_t> mask{9};
  EXPECT_FALSE(route::ReadMeshMask(root.path(), 576, 0, {1}, {2}, &mask));  // no file
  EXPECT_TRUE(mask.empty());
  mapwriter::RouteRegions regions;
  regions.regionCount = 3;
  regions.regionOfMesh = {{1, 1}, {2, 2}, {5, 3}, {1024, 3}};
  regions.passable[1][{1, 2}] = {1, 2};
  regions.passable[0][{1, 2}] = {1, 2, 3};
  regions.passable[4][{2, 1}] = {3};
  mapwriter::WriteRouteRegions(root, regions);
  struct Case {
    int kind;
    int32_t start, end;
    std::vector<size_t> open;  // meshes whose byte is 1
  };
  const Case cases[] = {{1, 1, 2, {1, 2}}, {0, 1, 2, {1, 2, 5, 1024}}, {4, 2, 1, {5, 1024}}, {4, 1, 2, {}},
                        {0, 3, 2, {}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(route::ReadMeshMask(root.path(), 576, c.kind, {c.start}, {c.end}, &mask)) << "kind " << c.kind;
    ASSERT_EQ(mask.size(), 1024u);
    std::vector<size_t> open;
    for (size_t i = 0; i < mask.size(); ++i) {
      if (mask[i]) open.push_back(i + 1);
    }
    EXPECT_EQ(open, c.open) << "kind " << c.kind << " from " << c.start << " to " << c.end;
  }
  EXPECT_FALSE(route::ReadMeshMask(root.path(), 576, 5, {1}, {2}, &mask));
  // A grid wider than the file's region table, a region beyond the count.
  EXPECT_FALSE(route::ReadMeshMask(root.path(), 1152, 0, {1}, {2}, &mask));
  root.Patch("dbdata/china/roumesh.dat", 112 + 2 * 5, {4, 0});
  EXPECT_FALSE(route::ReadMeshMask(root.path(), 576, 0, {1}, {2}, &mask));
}

// The cities between consecutive codes, from either table kind of
// roucity.dat; a code it does not list adds nothing.
TEST(RouteTables, CitiesBetweenFromBothTableKinds) {
  for (bool offsetTable : {false, true}) {
    mapwriter::DataRoot root;
    mapwriter::RouteCities cities;
    cities.codes = {110000, 120000, 130000, 140000, 150000, 160000, 170000, 180000, 190000};
    cities.offsetTable = offsetTable;
    cities.between[{0, 8}] = {2, 5, 7};
    cities.between[{8, 1}] = {3};
    mapwriter::WriteRouteCities(root, cities);
    std::vector<uint32_t> found;
    EXPECT_EQ(route::ReadCitiesBetween(root.path(), {110000, 190000, 120000}, &found), 7u) << offsetTable;
    EXPECT_EQ(found, (std::vector<uint32_t>{110000, 120000, 130000, 140000, 160000, 180000, 190000}));
    EXPECT_EQ(route::ReadCitiesBetween(root.path(), {110000, 999999, 190000}, &found), 2u);
    EXPECT_EQ(found, (std::vector<uint32_t>{110000, 190000}));
    EXPECT_EQ(route::ReadCitiesBetween(root.path(), {110000}, &found), 0u);
  }
  mapwriter::DataRoot root;
  std::vector<uint32_t> found;
  EXPECT_EQ(route::ReadCitiesBetween(root.path(), {110000, 190000}, &found), 0u);
  // A count beyond 1000, and a table cut short.
  mapwriter::RouteCities cities;
  cities.codes = {1, 2, 3};
  mapwriter::WriteRouteCities(root, cities);
  root.Patch("dbdata/china/roucity.dat", 112, {0xE9, 0x03, 0, 0});
  EXPECT_EQ(route::ReadCitiesBetween(root.path(), {1, 2}, &found), 0u);
  root.Write("dbdata/china/roucity.dat", std::vector<uint8_t>(112 + 4 + 12, 0));
  root.Patch("dbdata/china/roucity.dat", 112, {3, 0, 0, 0});
  root.Patch("dbdata/china/roucity.dat", 116, {1, 0, 0, 0, 2, 0, 0, 0});
  EXPECT_EQ(route::ReadCitiesBetween(root.path(), {1, 2}, &found), 0u);
}

TEST(RouteModule, ParametersAndMissingIndex) {
  mapwriter::DataRoot root;
  EXPECT_EQ(ROUTE_SetParam(21, 3), 0);  // before start: nothing kept
  EXPECT_EQ(ROUTE_GetParam(21), -1);
  EXPECT_EQ(ROUTE_Init(root.path().c_str(), kBias), 0);
  EXPECT_EQ(COMM_GetLastError(), route::kErrIndexClosed);
  EXPECT_EQ(ROUTE_GetParam(59), 10);
  EXPECT_EQ(ROUTE_GetParam(47), 15);
  EXPECT_EQ(ROUTE_SetParam(37, 0x30), 0);
  EXPECT_EQ(ROUTE_GetParam(37), 0x30);
  EXPECT_EQ(ROUTE_SetParam(48, 2), 0);
  EXPECT_TRUE(route::Module()->excluded[2]);
  ROUTE_SetParam(48, 6);
  EXPECT_FALSE(route::Module()->excluded[2]);
  ROUTE_SetParam(48, 8);
  EXPECT_EQ(ROUTE_GetParam(48), -1);
  ROUTE_Release();
  EXPECT_EQ(route::Module(), nullptr);
}

// Without a readable index the road services answer nothing: with none the
// index-closed code is set; with one cut inside the level entries, a level
// whose entry is cut and a mesh whose table is gone give no block.
TEST(RouteModule, RoadServicesWithoutAReadableIndexAnswerNothing) {
  int32_t links = -1, second = -1;
  const uint16_t* values = nullptr;
  {
    mapwriter::DataRoot empty;
    ASSERT_EQ(ROUTE_Init(empty.path().c_str(), kBias), 0);
    COMM_SetLastError(0);
    EXPECT_EQ(ROUTE_ReadLinkRecordWrap(110947, 1), 0u);
    EXPECT_EQ(COMM_GetLastError(), route::kErrIndexClosed);
    COMM_SetLastError(0);
    EXPECT_EQ(ROUTE_GetLinkRoadList(0, 110947, &links, &second, &values), 0);
    EXPECT_EQ(COMM_GetLastError(), route::kErrIndexClosed);
    ROUTE_Release();
  }
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  routetest::WrittenNetwork net;
  net.plan = mapwriter::MakeRouteNetwork(mapwriter::MakeCityMaps(city), city.areaFolder);
  net.Write();
  const int32_t mesh = net.plan.levels[0][0].mesh;
  ASSERT_EQ(ROUTE_Init(net.root.path().c_str(), kBias), 1);
  ASSERT_EQ(ROUTE_ReadLinkRecordWrap(mesh, 1), net.plan.levels[0][0].links[0].id);
  ROUTE_Release();
  // Levels 0 and 1 whole, level 2's entry cut after two bytes.
  std::filesystem::resize_file(net.root / "dbdata/idx/rouidx.dat", 150);
  ASSERT_EQ(ROUTE_Init(net.root.path().c_str(), kBias), 1);
  EXPECT_EQ(ROUTE_GetLinkRoadList(2, 1, &links, &second, &values), 0);
  EXPECT_EQ(ROUTE_GetLinkRoadList(0, mesh, &links, &second, &values), 0);
  EXPECT_EQ(ROUTE_ReadLinkRecordWrap(mesh, 1), 0u);
  EXPECT_EQ(values, nullptr);
  ROUTE_Release();
}

// A large level-2 mesh read trimmed keeps its first kept links, its up and
// down lists still read whole from behind the links left out; one keeping
// fewer than two links is left out of the block; a mesh of 500 links or
// fewer, and any mesh read whole, keeps every link.
TEST(RouteLevelTwo, LargeMeshesReadTrimmedKeepTheirFirstLinks) {
  const mapwriter::GeneratedNetwork grid = mapwriter::MakeMeshGridNetwork(110947, 8, 8, 8, 5);
  mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(grid.maps, grid.area.areaFolder);
  auto every = [](const mapwriter::RouteLink&) { return true; };
  mapwriter::AddUpperLevel(plan, 1, every);
  mapwriter::AddUpperLevel(plan, 2, every);
  auto largest = std::max_element(plan.levels[2].begin(), plan.levels[2].end(), [](const auto& a, const auto& b) {
    return a.links.size() < b.links.size();
  });
  ASSERT_GT(largest->links.size(), 501u);
  const size_t whole = largest->links.size();
  const size_t at = static_cast<size_t>(largest - plan.levels[2].begin());
  auto parse = [&](uint16_t kept, bool trim, std::vector<route::RouteMesh>* out) {
    plan.levels[2][at].keptLinks = kept;
    const std::vector<uint8_t> block = mapwriter::RouteBlockContents(plan, 2)[at];
    return route::ParseRouteBlock(block.data(), block.size(), false, true, out, 0, trim);
  };
  std::vector<route::RouteMesh> meshes;
  ASSERT_EQ(parse(300, true, &meshes), 1u);
  const route::RouteMesh& trimmed = meshes[0];
  ASSERT_EQ(trimmed.links.size(), 300u);
  EXPECT_EQ(trimmed.trimmedFrom, whole);
  const mapwriter::RouteLink& last = plan.levels[2][at].links[299];
  EXPECT_EQ(trimmed.links[299].id, last.id);
  EXPECT_EQ(trimmed.links[299].length, last.length);
  ASSERT_EQ(trimmed.downStarts.size(), whole);
  EXPECT_EQ(trimmed.downLengths[trimmed.downStarts[299]], last.downLengths[0]);

  meshes.clear();
  ASSERT_EQ(parse(300, false, &meshes), 1u);
  EXPECT_EQ(meshes[0].links.size(), whole);
  EXPECT_EQ(meshes[0].trimmedFrom, 0u);
  meshes.clear();
  EXPECT_EQ(parse(1, true, &meshes), 0u);
  EXPECT_TRUE(meshes.empty());

  // 500 links: read whole even when trimming.
  plan.levels[2][at].links.resize(500);
  for (mapwriter::RouteLink& l : plan.levels[2][at].links) l.up = 0;
  meshes.clear();
  plan.levels[2][at].keptLinks = 10;
  const std::vector<uint8_t> small = mapwriter::RouteBlockContents(plan, 2)[at];
  ASSERT_EQ(route::ParseRouteBlock(small.data(), small.size(), false, true, &meshes, 0, true), 1u);
  EXPECT_EQ(meshes[0].links.size(), 500u);
}

}  // namespace
