// Searches around a point: the ring of mesh cells a radius asks for, the
// cells' blocks reached through the listed city's block descriptors, the
// radius filter and distances, against the POIs' own positions.
#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "comm/geometry.h"
#include "found_pois.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"

namespace {

using mapwriter::Gbk;

// The synthetic city with a third block just north of the mesh row border
// (y 31,250,099) above the first block.
constexpr int32_t kNorthBaseX = 121470000, kNorthBaseY = 31251000;
constexpr uint32_t kColumns = 576;

// The values of keyed in the order a selection sort on the keys leaves them,
// smallest first: each place takes the first of the smallest that remain and
// swaps it in, so equal keys can change their order.
template <typename Key, typename Value>
std::vector<Value> SelectionOrder(std::vector<std::pair<Key, Value>> keyed) {
  for (size_t place = 0; place + 1 < keyed.size(); ++place) {
    size_t pick = place;
    for (size_t i = place + 1; i < keyed.size(); ++i)
      if (keyed[i].first < keyed[pick].first) pick = i;
    std::swap(keyed[place], keyed[pick]);
  }
  std::vector<Value> order;
  for (const auto& k : keyed) order.push_back(k.second);
  return order;
}

mapwriter::PoiDataSet CityAcrossARowBorder() {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiBlock north{kNorthBaseX, kNorthBaseY, {}};
  for (int i = 0; i < 3; ++i) {
    mapwriter::PoiEntry e;
    e.name = i ? "北京路快餐店" : "北京路面馆";
    e.address = "北京路";
    e.category6 = 10200;
    e.category4 = 102;
    e.dx = static_cast<int16_t>(20 * i);
    north.pois.push_back(e);
  }
  set.areas[0].blocks.push_back(north);
  set.cells[296 * kColumns + 396] = {{310104, 3}};
  // The mesh table: the supermarkets of the second block (POIs 14-21, keys
  // 100-107) by their keys, one entry listing two of them, and an entry of
  // a city without data.
  const uint32_t mesh = 297 * kColumns + 397;
  for (uint16_t k = 0; k < 6; ++k) set.meshEntries[mesh].push_back({static_cast<uint16_t>(100 + k), 310100, {14 + k}});
  set.meshEntries[mesh].push_back({106, 310100, {20, 21}});
  set.meshEntries[mesh].push_back({300, 110100, {0}});
  return set;
}

using poitest::AroundPoint;
using poitest::CategoryNear;
using poitest::FoundPois;
using poitest::PoiOwnSetTest;

class PoiAroundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_ = new mapwriter::PoiDataSet(CityAcrossARowBorder());
    root_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*root_, *set_);
  }
  static void TearDownTestSuite() {
    delete root_;
    delete set_;
  }
  void SetUp() override { ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, 0, -1), 1); }
  void TearDown() override { POI_Uninit(); }

  int Around(int32_t x, int32_t y, int32_t radius, const std::string& keyword = "", int32_t category = 0,
             int32_t kind = 4) {
    const std::string gbk = Gbk(keyword);
    tagMEKSEARCHCOND cond = AroundPoint(x, y, radius, gbk.c_str());
    cond.kind = kind;
    cond.category = category;
    return Search(cond);
  }
  int Search(const tagMEKSEARCHCOND& cond) { return poitest::SearchPois(cond, &found_); }

  // Names of the POIs within radius of the point whose blocks lie in the
  // given cells, from the positions the writer was given.
  static std::multiset<std::string> Within(int32_t x, int32_t y, int32_t radius, const std::set<uint32_t>& cells,
                                           const std::string& keyword = "") {
    return WithinWhere(x, y, radius, cells,
                       [&](const mapwriter::PoiEntry& p) { return p.name.find(keyword) != std::string::npos; });
  }
  template <class Wanted>
  static std::multiset<std::string> WithinWhere(int32_t x, int32_t y, int32_t radius, const std::set<uint32_t>& cells,
                                                Wanted wanted) {
    std::multiset<std::string> names;
    for (const auto& block : set_->areas[0].blocks) {
      const uint32_t column = static_cast<uint32_t>((block.baseX - 72000000) / 125000 + 1);
      const uint32_t row = static_cast<uint32_t>((56000000 - block.baseY) / 83333);
      if (!cells.count(row * kColumns + column)) continue;
      for (const auto& p : block.pois)
        if (COMM_CalcDistance(x, y, block.baseX + 4 * p.dx, block.baseY - 3 * p.dy) <= radius && wanted(p))
          names.insert(Gbk(p.name));
    }
    return names;
  }
  std::multiset<std::string> Names() const {
    std::multiset<std::string> names;
    for (const tagMEKPOI& r : found_.records) names.insert(r.name);
    return names;
  }

  static mapwriter::PoiDataSet* set_;
  static mapwriter::DataRoot* root_;
  FoundPois found_;
};
mapwriter::PoiDataSet* PoiAroundTest::set_ = nullptr;
mapwriter::DataRoot* PoiAroundTest::root_ = nullptr;

constexpr uint32_t kRow296 = 296 * kColumns, kRow297 = 297 * kColumns, kRow298 = 298 * kColumns;

TEST_F(PoiAroundTest, RadiusSelectsTheRingOfCells) {
  // A point in the south half of row 297, 4.9 km south of the north block.
  const int32_t x = 121470000, y = 31207000;
  const std::set<uint32_t> twoByTwo = {kRow297 + 396, kRow297 + 397, kRow298 + 396, kRow298 + 397};
  std::set<uint32_t> fourByFour;
  for (uint32_t row : {kRow296 - kColumns, kRow296, kRow297, kRow298})
    for (uint32_t column = 395; column <= 398; ++column) fourByFour.insert(row + column);
  ASSERT_LT(COMM_CalcDistance(x, y, kNorthBaseX, kNorthBaseY), 5000);

  struct Case {
    int32_t radius;
    const std::set<uint32_t>& cells;
    size_t northFound;
  };
  for (const Case& c : {Case{500, twoByTwo, 0}, Case{5000, twoByTwo, 0}, Case{5001, fourByFour, 3}}) {
    SCOPED_TRACE(c.radius);
    const int found = Around(x, y, c.radius);
    const std::multiset<std::string> expected = Within(x, y, c.radius, c.cells);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(found, static_cast<int>(expected.size()));
    size_t north = 0;
    for (const tagMEKPOI& r : found_.records) {
      EXPECT_LE(r.distance, c.radius);
      EXPECT_EQ(r.distance, COMM_CalcDistance(x, y, r.x, r.y));
      EXPECT_EQ(r.score, 0);  // no keyword
      north += r.y >= kNorthBaseY ? 1 : 0;
    }
    EXPECT_EQ(north, c.northFound);
  }
  // The 500 m circle holds none of the POIs 2.5 km away.
  EXPECT_EQ(Around(x, y, 500), 0);
  EXPECT_GT(Around(121470000, 31230000, 500), 0);
}

TEST_F(PoiAroundTest, BlocksOnBothSidesOfARowBorder) {
  // Just south of the border: both rows, each block once.
  const int32_t x = 121470000, y = 31249000;
  const int found = Around(x, y, 3000);
  const std::set<uint32_t> cells = {kRow296 + 396, kRow296 + 397, kRow297 + 396, kRow297 + 397};
  EXPECT_EQ(Names(), Within(x, y, 3000, cells));
  EXPECT_EQ(found, static_cast<int>(found_.records.size()));
  EXPECT_EQ(found_.batches, 2);  // one batch per block, each block once
}

TEST_F(PoiAroundTest, KeywordAndCategoryFilter) {
  const int32_t x = 121600000, y = 31220000;
  EXPECT_EQ(Around(x, y, 20000, "加油站"), 5);
  EXPECT_EQ(Names(), Within(x, y, 20000, {kRow297 + 397}, "加油站"));
  for (const tagMEKPOI& r : found_.records) EXPECT_GT(r.score, 0);
  // Category 30200 (metro) in the same circle.
  EXPECT_EQ(Around(x, y, 20000, "", 30200), 3);
  for (const tagMEKPOI& r : found_.records) EXPECT_EQ(r.category, 30200);
}

TEST_F(PoiAroundTest, NearestPoiOfACategoryWithin500m) {
  // The nearest of the writer's POIs, by brute force: (distance, name).
  const auto nearest = [](int32_t x, int32_t y, int32_t c4) {
    std::pair<int32_t, std::string> best{501, ""};
    for (const auto& block : set_->areas[0].blocks)
      for (const auto& p : block.pois) {
        if (c4 > 0 && (p.category4 / 100 != c4 / 100 || (c4 % 100 != 0 && p.category4 != c4))) continue;
        const int32_t d = COMM_CalcDistance(x, y, block.baseX + 4 * p.dx, block.baseY - 3 * p.dy);
        if (d < best.first) best = {d, Gbk(p.name)};
      }
    return best;
  };
  struct Case {
    int32_t x, y, category;
  };
  const Case cases[] = {
      {121601000, 31220000, 0},      {121601000, 31220000, 30200}, {121601000, 31220000, 30000},
      {121470100, 31229900, 0},      {121470100, 31229900, 10200}, {121470000, 31250000, 0},  // across the row border
      {121600000, 31220000, 20100},  {121470300, 31230000, 10100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.category));
    const auto expected = nearest(c.x, c.y, c.category / 100);
    ASSERT_LE(expected.first, 500);
    tagMEKSEARCHCOND cond{};
    cond.category = c.category;
    cond.x = c.x;
    cond.y = c.y;
    tagMEKPOI out{};
    ASSERT_EQ(MEK_GetNearestPOI(cond, &out), 1);
    EXPECT_EQ(out.distance, expected.first);
    EXPECT_EQ(std::string(out.name), expected.second);
    EXPECT_EQ(out.distance, COMM_CalcDistance(c.x, c.y, out.x, out.y));
  }
  // Nothing within 500 m: 0 and a cleared record.
  tagMEKSEARCHCOND far{};
  far.x = 121530000;
  far.y = 31225000;
  ASSERT_GT(nearest(far.x, far.y, 0).first, 500);
  tagMEKPOI out;
  std::memset(&out, 0x5A, sizeof out);
  EXPECT_EQ(MEK_GetNearestPOI(far, &out), 0);
  const tagMEKPOI zero{};
  EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
  EXPECT_EQ(MEK_GetNearestPOI(far, nullptr), 0);
}

TEST_F(PoiAroundTest, LimitByCategoryKeepsTheNearestOfABlock) {
  // Six fast-food places (category value 5) within a few metres of the point.
  const auto search = [this](int32_t keywordType) {
    tagMEKSEARCHCOND cond = AroundPoint(121470000, 31230000, 500, nullptr);
    cond.category = 10200;
    cond.range = keywordType;
    return Search(cond);
  };
  EXPECT_EQ(search(0), 6);
  EXPECT_EQ(search(8), 5);
  ASSERT_EQ(found_.records.size(), 5u);
  for (const tagMEKPOI& r : found_.records) EXPECT_LT(r.x, 121470000 + 4 * 25) << "the farthest is left out";
  // The category search near a point takes no limit of its category.
  for (const int32_t keywordType : {0, 8}) {
    tagMEKSEARCHCOND cond = CategoryNear(310100, 121470000, 31230000, 500);
    cond.category = 10200;
    cond.range = keywordType;
    EXPECT_EQ(Search(cond), 6) << keywordType;
  }
}

TEST_F(PoiAroundTest, CategoryNearAPointTakesTheNearestBlockFirst) {
  const auto search = [this](int32_t category, int32_t radius) {
    tagMEKSEARCHCOND cond = CategoryNear(310100, 121601000, 31220000, radius);
    cond.category = category;
    return Search(cond);
  };
  // Every POI of the category in the circle, whatever cell its block lies in.
  const auto within = [](int32_t c4, int32_t radius) {
    std::multiset<std::string> names;
    for (const auto& block : set_->areas[0].blocks)
      for (const auto& p : block.pois)
        if ((c4 == 0 || p.category4 / 100 == c4 / 100) &&
            COMM_CalcDistance(121601000, 31220000, block.baseX + 4 * p.dx, block.baseY - 3 * p.dy) <= radius)
          names.insert(Gbk(p.name));
    return names;
  };
  for (const auto& [category, radius] : {std::pair<int32_t, int32_t>{30000, 20000}, {30000, 95}, {0, 20000}, {10000, 200}}) {
    SCOPED_TRACE(std::to_string(category) + " " + std::to_string(radius));
    const int found = search(category, radius);
    EXPECT_EQ(Names(), within(category / 100, radius));
    EXPECT_EQ(found, static_cast<int>(found_.records.size()));
    for (const tagMEKPOI& r : found_.records) EXPECT_LE(r.distance, radius);
  }
  // All three blocks, the one whose cell centre is nearest first: east of
  // the second block's cell centre that block comes first, west of it the
  // first block's cell wins.
  for (const auto& [x, eastBlockFirst] : {std::pair<int32_t, bool>{121700000, true}, {121601000, false}}) {
    EXPECT_EQ(Search(CategoryNear(310100, x, 31220000, 30000)), 33);
    EXPECT_EQ(found_.batches, 3);
    ASSERT_FALSE(found_.records.empty());
    EXPECT_EQ(found_.records[0].x > 121590000, eastBlockFirst);
  }
}

// Points and radii at the ends of their ranges: a point off the grid finds
// nothing, a radius beyond every distance finds what 150 km finds, and a
// radius below 0 finds nothing.
TEST_F(PoiAroundTest, PointsAndRadiiAtTheEndsOfTheirRange) {
  constexpr int32_t kX = 121470000, kY = 31230000;
  struct Case {
    int32_t x, y, radius;
    int32_t kind;
    const char* keyword;
  };
  const Case offGrid[] = {{INT32_MIN, INT32_MIN, 5000, 4, ""}, {INT32_MAX, INT32_MAX, 5000, 4, ""},
                          {INT32_MIN, INT32_MAX, 150000, 10, "北京路"}, {INT32_MAX, INT32_MIN, 150000, 4, "北京"},
                          {kX, kY, -1, 10, "北京路"}, {kX, kY, INT32_MIN, 4, ""}};
  for (const Case& c : offGrid) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.radius));
    EXPECT_EQ(Around(c.x, c.y, c.radius, c.keyword, 0, c.kind), 0);
    tagMEKSEARCHCOND cond{};
    cond.x = c.x;
    cond.y = c.y;
    tagMEKPOI out{};
    if (c.radius == 5000) {
      EXPECT_EQ(MEK_GetNearestPOI(cond, &out), 0);
    }
  }
  for (const int32_t kind : {4, 10}) {
    SCOPED_TRACE(kind);
    const int within150Km = Around(kX, kY, 150000, "北京路", 0, kind);
    const std::multiset<std::string> names = Names();
    EXPECT_GT(within150Km, 0);
    EXPECT_EQ(Around(kX, kY, INT32_MAX, "北京路", 0, kind), within150Km);
    EXPECT_EQ(Names(), names);
  }
}

TEST_F(PoiAroundTest, AddressAroundAPointWithNumeralVariants) {
  const int32_t x = 121470000, y = 31230000;
  const std::set<uint32_t> cells = {kRow297 + 396, kRow297 + 397, kRow298 + 396, kRow298 + 397};
  // keyword; the address pieces that hold it (a numeral keyword also finds
  // the full-width digit and the other way round).
  struct Case {
    const char* keyword;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {{"南京路", {"南京路"}},
                        {"三号", {"三号", "３号"}},
                        {"３号", {"三号", "３号"}},
                        {"人民１号", {"人民广场１号"}},
                        {"东口", {"东口"}},
                        {"吗", {}}};  // a character the index does not know
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const int found = Around(x, y, 3000, c.keyword, 0, 10);
    const std::multiset<std::string> expected = WithinWhere(x, y, 3000, cells, [&](const mapwriter::PoiEntry& p) {
      return std::any_of(c.pieces.begin(), c.pieces.end(),
                         [&](const std::string& piece) { return p.address.find(piece) != std::string::npos; });
    });
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(found, static_cast<int>(expected.size()));
    for (const tagMEKPOI& r : found_.records) {
      EXPECT_GT(r.score, 0);
      EXPECT_LE(r.distance, 3000);
    }
  }
  // Without a keyword kind 10 runs as kind 4.
  EXPECT_EQ(Around(x, y, 500, "", 0, 10), Around(x, y, 500));
  EXPECT_GT(found_.records.size(), 0u);
}

TEST_F(PoiAroundTest, MeshListFindsTheListedKeys) {
  const uint32_t mesh = kRow297 + 397;
  const int32_t x = 121600000, y = 31220000;
  const auto search = [&](std::vector<std::pair<uint32_t, uint32_t>> pairs, int32_t radius,
                          const std::string& keyword = "", int32_t category = 0) {
    std::vector<uint32_t> words;
    for (const auto& [m, key] : pairs) words.insert(words.end(), {m, key});
    const std::string gbk = Gbk(keyword);
    tagMEKSEARCHCOND cond = AroundPoint(x, y, radius, gbk.c_str());
    cond.kind = 9;
    cond.category = category;
    cond.roadCount = static_cast<int32_t>(pairs.size());
    cond.roadList = words.data();
    return Search(cond);
  };
  // The supermarkets whose keys are listed, within the radius, by brute force.
  const auto listed = [&](std::set<int> keys, int32_t radius, const std::string& keyword) {
    return WithinWhere(x, y, radius, {mesh}, [&](const mapwriter::PoiEntry& p) {
      return keys.count(p.meshKey) && p.name.find(keyword) != std::string::npos;
    });
  };
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    int32_t radius;
    const char* keyword;
    int32_t category;
    std::set<int> keys;
  };
  const Case cases[] = {
      {{{mesh, 100}, {mesh, 103}, {mesh, 103}}, 20000, "", 0, {100, 103}},
      {{{mesh, 0x10000 + 101}, {mesh, 106}}, 20000, "", 0, {101, 106, 107}},  // key 106 lists POIs 20 and 21
      {{{mesh, 100}, {mesh, 101}, {mesh, 102}, {mesh, 104}}, 20000, "南京", 0, {100, 101, 102, 104}},
      {{{mesh, 100}, {mesh, 101}, {mesh, 102}}, 20000, "", 20100, {100, 101, 102}},
      {{{mesh, 100}, {mesh, 105}}, 30, "", 0, {100, 105}},  // only the POIs within 30 m
      {{{mesh, 300}, {mesh, 999}, {mesh + 1, 100}, {0, 100}, {0x51001, 100}}, 20000, "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pairs.size()) + " " + c.keyword + std::to_string(c.radius));
    const int found = search(c.pairs, c.radius, c.keyword, c.category);
    const std::multiset<std::string> expected = listed(c.keys, c.radius, c.keyword);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(found, static_cast<int>(expected.size()));
    for (const tagMEKPOI& r : found_.records) EXPECT_LE(r.distance, c.radius);
  }
  EXPECT_EQ(search({{mesh, 100}}, 20000, "", 30000), 0);  // another class
  EXPECT_EQ(search({}, 20000), 0);
}

using PoiAroundOverflowTest = PoiOwnSetTest;

TEST_F(PoiAroundOverflowTest, ABlockOfMoreThan1024PoisInReachGivesTheNearest512) {
  // 1500 POIs east of the block's base point, places 0..1499 in scrambled
  // order: the 1024th candidate halves the array to the nearest 512 and the
  // walk goes on; the nearest 512 of all are those of places below 512.
  constexpr int kPois = 1500;
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiBlock& block = set.areas[0].blocks[0];
  const mapwriter::PoiEntry model = block.pois[0];
  block.pois.clear();
  std::set<int32_t> nearest;
  for (int k = 0; k < kPois; ++k) {
    mapwriter::PoiEntry e = model;
    const int step = (k * 7919) % kPois;
    e.dx = static_cast<int16_t>(8 * step);  // 32 units apart: beyond the 30 that merge same-named records
    e.dy = 0;
    if (step < 512) nearest.insert(k);
    block.pois.push_back(e);
  }
  set.areas[0].blocks.resize(1);
  ASSERT_EQ(Open(set), 1);
  EXPECT_EQ(Search(AroundPoint(set.areas[0].blocks[0].baseX, set.areas[0].blocks[0].baseY, 10000, "")), 512);
  std::set<int32_t> got;
  for (const tagMEKPOI& r : found_.records) got.insert(r.poiNumber);
  EXPECT_EQ(found_.records.size(), 512u);
  EXPECT_EQ(got, nearest);
}

// POIs of one block at equal box distances from its base point, listed out
// of order: they come nearest first, equal ones in the order a selection
// sort's swaps leave them (the first of the nearest remaining taken each
// time).
TEST_F(PoiAroundOverflowTest, PoisAtEqualDistancesComeInSelectionOrder) {
  // Steps from the base point: 4 units a step east-west, 3 north-south.
  const std::vector<std::pair<int16_t, int16_t>> steps = {{30, 0}, {10, 0}, {0, 40}, {-20, 0},
                                                          {-10, 0}, {0, -40}, {20, 0}, {-30, 0}};
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiBlock& block = set.areas[0].blocks[0];
  const mapwriter::PoiEntry model = block.pois[0];
  block.pois.clear();
  std::vector<std::pair<int32_t, int32_t>> keyed;  // box distance, POI number
  for (const auto& [dx, dy] : steps) {
    mapwriter::PoiEntry e = model;
    e.dx = dx;
    e.dy = dy;
    keyed.emplace_back(4 * std::abs(dx) + 3 * std::abs(dy) + 1, static_cast<int32_t>(block.pois.size()));
    block.pois.push_back(e);
  }
  set.areas[0].blocks.resize(1);
  const std::vector<int32_t> expected = SelectionOrder(keyed);
  ASSERT_EQ(Open(set), 1);
  EXPECT_EQ(Search(AroundPoint(block.baseX, block.baseY, 10000, "")), static_cast<int>(steps.size()));
  std::vector<int32_t> got;
  for (const tagMEKPOI& r : found_.records) got.push_back(r.poiNumber);
  EXPECT_EQ(got, expected);
}

// Blocks whose base points lie at the ends of the coordinates' range are
// measured by the category search near a point and add nothing.
TEST_F(PoiAroundOverflowTest, BlocksAtTheEndsOfTheRangeAddNothing) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiBlock far = set.areas[0].blocks[0];
  far.pois.resize(1);
  far.pois[0].dx = far.pois[0].dy = 0;
  for (const auto& [x, y] : {std::pair<int32_t, int32_t>{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}}) {
    far.baseX = x;
    far.baseY = y;
    set.areas[0].blocks.push_back(far);
  }
  ASSERT_EQ(Open(set), 1);
  const tagMEKSEARCHCOND cond = CategoryNear(310100, set.areas[0].blocks[0].baseX, set.areas[0].blocks[0].baseY, 30000);
  size_t near = 0;
  for (size_t b = 0; b + 2 < set.areas[0].blocks.size(); ++b) near += set.areas[0].blocks[b].pois.size();
  EXPECT_EQ(Search(cond), static_cast<int>(near));
  for (const tagMEKPOI& r : found_.records) EXPECT_LE(r.distance, cond.radius);
}

// Kind 1 near a point: blocks whose cells' centres lie at equal distances
// from the point, listed out of order, are searched nearest first, equal
// ones in the order a selection sort's swaps leave them.
TEST_F(PoiAroundOverflowTest, BlocksAtEqualDistancesAreSearchedInSelectionOrder) {
  constexpr int32_t kX = 121562501, kY = 31208432;  // a cell's centre
  // Whole cells east of the point's cell: two, one, two west, one west.
  const std::vector<int32_t> cellsEast = {2, 1, -2, -1};
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiEntry model = set.areas[0].blocks[0].pois[0];
  model.dx = model.dy = 0;
  set.areas[0].blocks.clear();
  std::vector<std::pair<int32_t, int32_t>> keyed;  // distance of the cell centres, base x
  for (const int32_t east : cellsEast) {
    // 1000 units west and south of its cell's centre, inside that cell.
    const int32_t baseX = kX + east * 125000 - 1000;
    set.areas[0].blocks.push_back({baseX, kY - 1000, {model}});
    keyed.emplace_back(std::abs(east) * 125000, baseX);
  }
  const std::vector<int32_t> expected = SelectionOrder(keyed);
  ASSERT_EQ(Open(set), 1);
  EXPECT_EQ(Search(CategoryNear(310100, kX, kY, 30000)), static_cast<int>(cellsEast.size()));
  EXPECT_EQ(found_.batches, static_cast<int>(cellsEast.size()));
  std::vector<int32_t> got;
  for (const tagMEKPOI& r : found_.records) got.push_back(r.x);
  EXPECT_EQ(got, expected);
}

}  // namespace

namespace {

// A block nine cells east of the point (about 107 km at this latitude): a
// radius of 120,000 m searches 8 cells each way and misses it, one metre
// more searches 10 and finds it.
using PoiAroundRingTest = PoiOwnSetTest;

TEST_F(PoiAroundRingTest, ARadiusAbove120KmReachesTenCellsEachWay) {
  constexpr int32_t kX = 121470000, kY = 31230000;
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiBlock far{kX + 9 * 125000, kY, {set.areas[0].blocks[0].pois[0]}};
  far.pois[0].name = "远郊面馆";
  far.pois[0].dx = far.pois[0].dy = 0;
  set.areas[0].blocks.push_back(far);
  const uint32_t column = static_cast<uint32_t>((far.baseX - 72000000) / 125000 + 1);
  const uint32_t row = static_cast<uint32_t>((56000000 - far.baseY) / 83333);
  set.cells[row * kColumns + column] = {{310104, 1}};
  ASSERT_EQ(Open(set), 1);
  const std::string keyword = Gbk("远郊");
  for (const int32_t radius : {120000, 120001})
    EXPECT_EQ(Search(AroundPoint(kX, kY, radius, keyword.c_str())), radius > 120000 ? 1 : 0) << radius;
}

}  // namespace

namespace {

// The ring's cells nearest first as a selection sort leaves them: the cells
// listed row by row, west to east, keyed by the Manhattan distance from the
// point to their centres; each place takes the first of the nearest that
// remain and swaps it in.
std::vector<uint32_t> RingBySelection(int32_t x, int32_t y, int ring) {
  constexpr int64_t kWest = 72062501, kNorth = 55958333, kWidth = 125000, kHeight = 83333;
  const int64_t t = (kNorth - y) / kHeight, u = (x - kWest) / kWidth;
  std::vector<std::pair<int64_t, uint32_t>> cells;
  for (int64_t row = t + 1 - ring; row <= t + ring; ++row)
    for (int64_t column = u + 2 - ring; column <= u + 1 + ring; ++column)
      cells.emplace_back(std::llabs(kWest + (column - 1) * kWidth - x) + std::llabs(kNorth - row * kHeight - y),
                         static_cast<uint32_t>(column + row * kColumns));
  return SelectionOrder(cells);
}

// A POI at the centre of each of 10 x 10 cells, every cell its own block: a
// 50 km search (8 x 8 cells) hands them out cell by cell, and cells at the
// same distance from the point come in the selection sort's order.
TEST_F(PoiAroundRingTest, CellsAtEqualDistancesComeInSelectionOrder) {
  constexpr int64_t kWest = 72062501, kNorth = 55958333;
  constexpr int32_t kRadius = 50000;
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiEntry model = set.areas[0].blocks[0].pois[0];
  model.dx = model.dy = 0;
  set.areas[0].blocks.clear();
  set.cells.clear();
  for (uint32_t row = 292; row < 302; ++row)
    for (uint32_t column = 392; column < 402; ++column) {
      set.areas[0].blocks.push_back({static_cast<int32_t>(kWest + (column - 1) * 125000),
                                     static_cast<int32_t>(kNorth - row * 83333), {model}});
      set.cells[row * kColumns + column] = {{310104, 1}};
    }
  ASSERT_EQ(Open(set), 1);
  // The centre of cell (397, 297), and the corner of four cells.
  for (const auto& [x, y] : {std::pair<int32_t, int32_t>{121562501, 31208432}, {121625001, 31166766}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    std::vector<uint32_t> expected;
    for (uint32_t cell : RingBySelection(x, y, 4)) {
      const int32_t cx = static_cast<int32_t>(kWest + (cell % kColumns - 1) * 125000);
      const int32_t cy = static_cast<int32_t>(kNorth - cell / kColumns * 83333);
      if (COMM_CalcDistance(x, y, cx, cy) <= kRadius) expected.push_back(cell);
    }
    EXPECT_EQ(Search(AroundPoint(x, y, kRadius, "")), static_cast<int>(expected.size()));
    std::vector<uint32_t> got;
    for (const tagMEKPOI& r : found_.records)
      got.push_back(static_cast<uint32_t>((r.x - 72000000) / 125000 + 1 + (56000000 - r.y) / 83333 * kColumns));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(found_.batches, static_cast<int>(expected.size()));
  }
}

// One POI alone: a point exactly 500 m from it finds nothing, a point 499 m
// from it finds it.
using PoiNearestEdgeTest = PoiOwnSetTest;

TEST_F(PoiNearestEdgeTest, APoiExactly500mAwayIsNotTaken) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.areas[0].blocks.resize(1);
  mapwriter::PoiBlock& block = set.areas[0].blocks[0];
  block.pois.resize(1);
  block.pois[0].dx = block.pois[0].dy = 0;
  ASSERT_EQ(Open(set), 1);
  for (const int32_t metres : {499, 500}) {
    SCOPED_TRACE(metres);
    tagMEKSEARCHCOND cond{};
    cond.y = block.baseY;
    for (int32_t step = 4000; step < 8000 && cond.x == 0; ++step)
      if (COMM_CalcDistance(block.baseX + step, block.baseY, block.baseX, block.baseY) == metres)
        cond.x = block.baseX + step;
    ASSERT_NE(cond.x, 0);
    tagMEKPOI out{};
    EXPECT_EQ(MEK_GetNearestPOI(cond, &out), metres < 500 ? 1 : 0);
    EXPECT_EQ(out.distance, metres < 500 ? metres : 0);
  }
}

}  // namespace
