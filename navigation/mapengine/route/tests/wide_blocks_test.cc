// Route networks whose blocks are written wide (32-bit records, 60-byte mesh
// headers): every record reads back as its narrow twin, plans over wide,
// narrow and mixed networks drive the same links, and damaged wide blocks
// are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "guide/route_object.h"
#include "mapengine/mapengine_route.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/route_wide_blocks.h"
#include "mektest/recorder.h"
#include "modules/route.h"
#include "route/route_block_layout.h"
#include "route/route_module.h"
#include "route_fixture.h"

namespace wide_blocks_test {
namespace {

using mapwriter::RouteNetworkPlan;

// Mesh numbers start at 1: mesh 1's index entry lies at byte 160, mesh 3's at 160 + 16 * 2 = 192.
// EntryWord relies on both values.
constexpr size_t kMeshTables = 160, kMeshEntryBytes = 16;

// Every field a mesh read from its block holds, in one list.
std::vector<uint64_t> Fields(const route::RouteMesh& m) {
  // The wide flag stays out of the list because twins differ in it. The base, far-link and
  // shortcut ranges are absent too, so the extension test compares those on its own.
  std::vector<uint64_t> f = {uint64_t(m.mesh), m.keptLinks, m.words[0], m.words[1]};
  auto add = [&f](std::initializer_list<uint64_t> values) { f.insert(f.end(), values); };
  for (const route::TurnPair& p : m.barred) add({p.from, p.to});
  for (const route::TurnBan& b : m.bans) {
    add({b.from, b.to, b.windowCount});
    // Only the first windowCount windows are compared; the count goes in ahead of them, so bans
    // with different numbers of windows give different lists.
    for (size_t w = 0; w < b.windowCount; ++w) add({b.windows[w][0], b.windows[w][1]});
  }
  for (uint32_t s : m.successors) add({s});
  // The cast through int64_t is needed because a braced list refuses an implicit signed to
  // unsigned conversion. A neighbour of -1 turns into the same large value for both twins.
  for (const route::Boundary& b : m.boundaries) add({b.link, b.node, uint64_t(int64_t(b.neighbour))});
  for (const route::Node& n : m.nodes) {
    add({n.successorCount, n.banCount, n.barredCount, n.second, n.firstBan, n.firstBarred, n.flagT, n.turnCheck,
         n.boundary, n.junction});
  }
  for (const route::Junction& j : m.junctions) {
    add({j.successorCount, j.banCount, j.barredCount, j.firstSuccessor, j.firstBan, j.firstBarred, j.pairCount,
         j.firstPair});
  }
  for (const route::PairValue& v : m.pairValues) add({v.from, v.to, v.value});
  for (const route::Link& l : m.links) {
    add({l.fromNode, l.toNode, l.id, l.value, l.flags, l.passing, l.classByte, l.typeByte, l.routeNumber, l.headingTo,
         l.headingFrom, l.length});
  }
  for (uint32_t v : m.upPositions) add({v});
  for (uint32_t v : m.downStarts) add({v});
  for (uint32_t v : m.downLengths) add({v});
  return f;
}

// Fixture that holds one plan in memory and writes it to as many data roots as a test needs, so
// that any difference between two roots comes from the chosen block form and not from the network.
class WideBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    mektest::Reset();
    plan_ = mapwriter::MakeRouteNetwork(maps_, city_.areaFolder);
    // A windowed ban and a junction with a pair value, so that every record
    // kind is written.
    const mapwriter::RouteMeshPlan& first = plan_.levels[0].front();
    const mapwriter::RouteLink& a = first.links[0];
    for (const mapwriter::RouteLink& b : first.links) {
      // A partner for link a must be another link that touches a's end node, since the junction
      // added below is made of that node.
      if (&b == &a || !(b.from == a.to || b.to == a.to)) continue;
      // The ban from a to b has two windows and the one from b back to a has none. They are read
      // back in different lists: the first as the single entry of bans, the second as the single
      // entry of barred.
      mapwriter::AddTurnBan(plan_, first.mesh, {a.position, b.position, {{14, 4}, {34, 6}}});
      mapwriter::AddTurnBan(plan_, first.mesh, {b.position, a.position, {}});
      plan_.levels[0].front().junctions.push_back({{a.to}, {{a.position, b.position, 7}}});
      // One partner is enough, and the narrow-twin test counts on exactly one ban, one barred
      // pair, one junction and one pair value.
      break;
    }
  }
  // Also runs after tests that only open RouteFiles, and after PlanAll has already released the
  // module, so the release has to cope with having nothing to do.
  void TearDown() override { ROUTE_Release(); }

  // The plan written under root with the given level-0 meshes wide.
  void WriteWith(mapwriter::DataRoot& root, const std::set<int32_t>& wide) {
    // The copy keeps plan_ free of wide meshes, so one test can write several roots from it in any
    // order.
    RouteNetworkPlan plan = plan_;
    plan.wideMeshes[0] = wide;
    mapwriter::WriteRouteNetwork(root, plan, routetest::kBias);
    mapwriter::WriteNetworkGuideData(root, maps_, plan);
  }
  std::set<int32_t> AllMeshes() const {
    std::set<int32_t> all;
    for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) all.insert(m.mesh);
    return all;
  }
  static uint32_t EntryWord(const mapwriter::DataRoot& root, int32_t mesh) {
    // The mesh must be at least 1, as 0 would wrap the unsigned offset. The four bytes read are
    // the entry's first word, in which the callers test the wide flag.
    const std::vector<uint8_t> entry =
        root.Read("dbdata/idx/rouidx.dat", kMeshTables + kMeshEntryBytes * (size_t(mesh) - 1), 4);
    uint32_t word = 0;
    bytes::Reader(entry.data(), entry.size()).u32le(&word);
    return word;
  }
  // The links each journey of the table drives (empty where no route).
  std::vector<std::vector<uint32_t>> PlanAll(const mapwriter::DataRoot& root) {
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(ROUTE_Init(root.path().c_str(), routetest::kBias), 1);
    std::vector<std::vector<uint32_t>> driven;
    const std::vector<mapwriter::CityRoad>& roads = maps_.roads;
    // Every seventh road is paired with its mirror from the end of the list. With 100 roads, road
    // 0 goes to 99, 7 to 92 and finally 91 to 8. Adding 7 to i, instead of subtracting it from the
    // size, avoids unsigned wrap on a short list.
    for (size_t i = 0; i + 7 < roads.size(); i += 7) {
      const mapwriter::CityRoad& from = roads[i];
      const mapwriter::CityRoad& to = roads[roads.size() - 1 - i];
      // The skip depends on maps_ alone, so the same journeys are dropped for every network and
      // the result lists stay aligned by index.
      if (!from.listA || !to.listA) continue;
      std::vector<tagMEKBINDROAD> journey = {routetest::Bound(from, 0, 5), routetest::Bound(to, 0, 5)};
      tagMEKROUTEREQUEST request{};
      request.journeyCount = static_cast<int32_t>(journey.size());
      request.journey = journey.data();
      const intptr_t r = MEK_GetRoutePlan(&request);
      std::vector<uint32_t> ids;
      // The plan call returns the route's address as an integer; zero or a negative value means
      // there is no route to read or free.
      if (r > 0) {
        std::unique_ptr<tagMEKROUTE, void (*)(tagMEKROUTE*)> route(reinterpret_cast<tagMEKROUTE*>(r), GUIDE_FreeRoute);
        // The travel direction is packed below the link id, so link 5 driven with travel 1 becomes
        // 11 and with travel 0 becomes 10. The same links driven the other way therefore count as
        // a difference.
        for (const routetest::DrivenLink& d : routetest::RouteDriven(*route)) ids.push_back(d.id << 1 | d.travel);
      }
      // A journey without a route still adds an empty list, so a route found over only one of the
      // networks shows up in the comparison.
      driven.push_back(ids);
    }
    // Closes this root's network so that the next PlanAll can start the module on another root.
    // The routes are already freed by then, at the end of their own loop pass.
    ROUTE_Release();
    return driven;
  }

  // city_ must stay declared before maps_, which is built from it during member initialisation.
  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
  RouteNetworkPlan plan_;
};

TEST_F(WideBlocks, EveryRecordReadsBackAsItsNarrowTwin) {
  mapwriter::DataRoot narrow, wide;
  WriteWith(narrow, {});
  WriteWith(wide, AllMeshes());
  route::RouteFiles narrowFiles, wideFiles;
  ASSERT_TRUE(narrowFiles.Open(narrow.path(), routetest::kBias));
  ASSERT_TRUE(wideFiles.Open(wide.path(), routetest::kBias));
  for (const mapwriter::RouteMeshPlan& m : plan_.levels[0]) {
    EXPECT_EQ(EntryWord(narrow, m.mesh) & routelayout::kWideFlag, 0u);
    EXPECT_EQ(EntryWord(wide, m.mesh) & routelayout::kWideFlag, routelayout::kWideFlag) << m.mesh;
    std::vector<route::RouteMesh> a, b;
    size_t foundA = 0, foundB = 0;
    // A level-0 block is expected to hold one mesh, which is why the checks below read index 0.
    ASSERT_EQ(narrowFiles.LoadBlock(0, m.mesh, true, &a, &foundA), 1u) << m.mesh;
    ASSERT_EQ(wideFiles.LoadBlock(0, m.mesh, true, &b, &foundB), 1u) << m.mesh;
    EXPECT_FALSE(a[0].wide);
    EXPECT_TRUE(b[0].wide);
    EXPECT_EQ(Fields(b[0]), Fields(a[0])) << m.mesh;
  }
  const route::RouteMesh* banned = nullptr;
  std::vector<route::RouteMesh> first;
  size_t found = 0;
  ASSERT_EQ(wideFiles.LoadBlock(0, plan_.levels[0].front().mesh, true, &first, &found), 1u);
  banned = &first[0];
  // Equal twins alone would not show a record kind that both readers dropped, so the counts are
  // checked against what SetUp added. The assertion also guards the bans[0] below.
  ASSERT_EQ(banned->bans.size(), 1u) << "the windowed ban was written";
  EXPECT_EQ(banned->bans[0].windowCount, 2);
  EXPECT_EQ(banned->barred.size(), 1u);
  EXPECT_EQ(banned->junctions.size(), 1u);
  EXPECT_EQ(banned->pairValues.size(), 1u);
}

// A mesh with a link in extension 1, as its far-link or its shortcut range,
// written wide (28-byte extension header, 12-byte directory entries, 28-byte
// links) reads back as its narrow twin: the block, its extension directory,
// then the extension's links once loaded.
TEST_F(WideBlocks, ExtendedMeshesReadBackAsTheirNarrowTwins) {
  const int32_t mesh = plan_.levels[0].back().mesh;  // the first holds the bans, by link position
  for (bool farRange : {true, false}) {
    SCOPED_TRACE(farRange ? "far-link range" : "shortcut range");
    RouteNetworkPlan plan = plan_;
    routetest::MoveIntoExtension(plan, mesh, 1, farRange);
    mapwriter::DataRoot narrow, wide;
    for (bool w : {false, true}) {
      RouteNetworkPlan written = plan;
      if (w) written.wideMeshes[0] = AllMeshes();
      mapwriter::WriteRouteNetwork(w ? wide : narrow, written, routetest::kBias);
    }
    route::RouteFiles narrowFiles, wideFiles;
    ASSERT_TRUE(narrowFiles.Open(narrow.path(), routetest::kBias));
    ASSERT_TRUE(wideFiles.Open(wide.path(), routetest::kBias));
    std::vector<route::RouteMesh> a, b;
    size_t foundA = 0, foundB = 0;
    ASSERT_EQ(narrowFiles.LoadBlock(0, mesh, true, &a, &foundA), 1u);
    ASSERT_EQ(wideFiles.LoadBlock(0, mesh, true, &b, &foundB), 1u);
    ASSERT_TRUE(b[0].wide);
    ASSERT_TRUE(a[0].HasExtensions());
    // Compared before the extension is loaded and again after it, so a fault in the block is told
    // apart from one in the extension's links.
    EXPECT_EQ(Fields(b[0]), Fields(a[0]));
    const std::vector<uint32_t> range = {a[0].baseLinks, a[0].farFirst, a[0].farCount, a[0].shortcutFirst,
                                         a[0].shortcutCount};
    EXPECT_EQ((std::vector<uint32_t>{b[0].baseLinks, b[0].farFirst, b[0].farCount, b[0].shortcutFirst,
                                     b[0].shortcutCount}),
              range);
    // Exactly one link was moved, so the range picked by farRange must count one; this shows that
    // the writer used the intended range.
    EXPECT_EQ(farRange ? a[0].farCount : a[0].shortcutCount, 1u);
    ASSERT_TRUE(narrowFiles.LoadExtension(&a[0], 1));
    ASSERT_TRUE(wideFiles.LoadExtension(&b[0], 1));
    EXPECT_EQ(Fields(b[0]), Fields(a[0]));
    // Taken from plan_, which the move did not touch: there the link is still the mesh's first
    // one, while loading the extension puts it at the end.
    const mapwriter::RouteLink& moved = plan_.levels[0].back().links[0];
    EXPECT_EQ(a[0].links.back().id, moved.id) << "the moved link, last";
  }
}

// Levels 1 (framed) and 2 (stored as they are) written wide read back as
// their narrow twins, up positions and down lists included.
TEST_F(WideBlocks, UpperLevelMeshesReadBackAsTheirNarrowTwins) {
  RouteNetworkPlan plan = plan_;
  const auto all = [](const mapwriter::RouteLink&) { return true; };
  mapwriter::AddUpperLevel(plan, 1, all);
  mapwriter::AddUpperLevel(plan, 2, all);
  // Without meshes on both levels the loops below would compare nothing and still pass.
  ASSERT_FALSE(plan.levels[1].empty());
  ASSERT_FALSE(plan.levels[2].empty());
  mapwriter::DataRoot narrow, wide;
  // The narrow root has to be written before wideMeshes is filled, because both roots come from
  // the same plan object.
  mapwriter::WriteRouteNetwork(narrow, plan, routetest::kBias);
  for (int level : {1, 2}) {
    for (const mapwriter::RouteMeshPlan& m : plan.levels[level]) plan.wideMeshes[level].insert(m.mesh);
  }
  mapwriter::WriteRouteNetwork(wide, plan, routetest::kBias);
  route::RouteFiles narrowFiles, wideFiles;
  ASSERT_TRUE(narrowFiles.Open(narrow.path(), routetest::kBias));
  ASSERT_TRUE(wideFiles.Open(wide.path(), routetest::kBias));
  for (int level : {1, 2}) {
    for (const mapwriter::RouteMeshPlan& m : plan.levels[level]) {
      std::vector<route::RouteMesh> a, b;
      size_t foundA = 0, foundB = 0;
      ASSERT_EQ(narrowFiles.LoadBlock(level, m.mesh, true, &a, &foundA), 1u) << level << " " << m.mesh;
      ASSERT_EQ(wideFiles.LoadBlock(level, m.mesh, true, &b, &foundB), 1u) << level << " " << m.mesh;
      // Here the mesh is looked up through the index LoadBlock reports, not assumed to be the
      // first in its block.
      EXPECT_FALSE(a[foundA].wide);
      EXPECT_TRUE(b[foundB].wide);
      EXPECT_FALSE(b[foundB].downLengths.empty()) << level << " " << m.mesh;
      EXPECT_EQ(Fields(b[foundB]), Fields(a[foundA])) << level << " " << m.mesh;
    }
  }
}

TEST_F(WideBlocks, PlansDriveTheSameLinksOverEitherForm) {
  mapwriter::DataRoot narrow, wide, mixed;
  WriteWith(narrow, {});
  WriteWith(wide, AllMeshes());
  std::set<int32_t> other;
  bool take = true;
  // The set iterates in ascending mesh number, so the first, third, fifth and so on become wide,
  // and routes can cross between the two forms.
  for (int32_t mesh : AllMeshes()) {
    if (take) other.insert(mesh);
    take = !take;
  }
  WriteWith(mixed, other);
  const std::vector<std::vector<uint32_t>> expected = PlanAll(narrow);
  size_t routes = 0;
  for (const std::vector<uint32_t>& ids : expected) routes += !ids.empty();
  // Two networks that find no routes would also compare equal, so at least half the journeys,
  // rounded down, must yield one.
  ASSERT_GE(routes, expected.size() / 2) << "the journeys find routes";
  EXPECT_EQ(PlanAll(wide), expected);
  EXPECT_EQ(PlanAll(mixed), expected);
}

TEST_F(WideBlocks, DamagedWideBlocksAreRefused) {
  const int32_t mesh = plan_.levels[0].front().mesh;
  for (mapwriter::RouteBlockDamage damage : {mapwriter::RouteBlockDamage::kGarbled,
                                             mapwriter::RouteBlockDamage::kRunsPastEnd,
                                             mapwriter::RouteBlockDamage::kNoMeshes}) {
    // A fresh root for each kind of damage, as the damage is done to the written files and would
    // otherwise add up.
    mapwriter::DataRoot root;
    WriteWith(root, AllMeshes());
    mapwriter::DamageRouteBlock(root, 0, mesh, routetest::kBias, damage);
    route::RouteFiles files;
    ASSERT_TRUE(files.Open(root.path(), routetest::kBias));
    std::vector<route::RouteMesh> meshes;
    size_t found = 0;
    EXPECT_EQ(files.LoadBlock(0, mesh, true, &meshes, &found), 0u) << int(damage);
    EXPECT_EQ(files.LoadBlock(0, plan_.levels[0].back().mesh, true, &meshes, &found), 1u) << "the others stay";
  }
  // Wide content cut or with a count beyond its bytes: refused whole.
  const std::vector<uint8_t> content = mapwriter::WidenRouteBlockContent(mapwriter::RouteBlockContents(plan_)[0]);
  std::vector<route::RouteMesh> meshes;
  // The uncut content must parse first; otherwise the refusals below could have another cause than
  // the cut.
  ASSERT_EQ(route::ParseRouteBlock(content.data(), content.size(), true, true, &meshes), 1u);
  for (size_t cut : {size_t{1}, size_t{30}, content.size() / 2, content.size() - 1}) {
    meshes.clear();
    EXPECT_EQ(route::ParseRouteBlock(content.data(), cut, true, true, &meshes), 0u) << "cut at " << cut;
  }
  std::vector<uint8_t> counted = content;
  // The count is little-endian, so 0x7F in its last byte claims at least 0x7F000000 links, about
  // 2.1 billion, far more than the content can hold.
  counted[2 + 4 + 4 * routelayout::kLinks + 3] = 0x7F;  // the link count's top byte
  meshes.clear();
  EXPECT_EQ(route::ParseRouteBlock(counted.data(), counted.size(), true, true, &meshes), 0u);
}

TEST(WideBlockWriter, RefusesBansOfMoreWindowsThanAWideBanHolds) {
  const mapwriter::SyntheticCity city = mapwriter::MakeSyntheticCity();
  const mapwriter::CityMaps maps = mapwriter::MakeCityMaps(city);
  RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(maps, city.areaFolder);
  const mapwriter::RouteMeshPlan& m = plan.levels[0].front();
  const mapwriter::RouteLink& a = m.links[0];
  for (const mapwriter::RouteLink& b : m.links) {
    // If no link met a's end, no ban would be added and nothing would throw, so the test would
    // fail instead of passing unnoticed.
    if (&b == &a || !(b.from == a.to || b.to == a.to)) continue;
    mapwriter::AddTurnBan(plan, m.mesh, {a.position, b.position, {{1, 1}, {3, 1}, {5, 1}, {7, 1}, {9, 1}}});
    break;
  }
  EXPECT_THROW(mapwriter::WidenRouteBlockContent(mapwriter::RouteBlockContents(plan)[0]), std::logic_error);
}

}  // namespace
}  // namespace wide_blocks_test
