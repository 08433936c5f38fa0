// The block-wise searches (POI parameter 40 = 1) and the searches of a city
// whose names stay on disk find what the whole-area searches find, one
// batch per block.
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"

namespace {

using mapwriter::Gbk;

struct Batches {
  std::vector<std::vector<tagMEKPOI>> batches;
};
Batches* g_batches = nullptr;

int32_t Keep(const tagMEKPOI* records, int32_t count) {
  g_batches->batches.emplace_back(records, records + count);
  return 0;
}

struct BlockRequest {
  int32_t kind;
  const char* keyword;
  int32_t category;
  int32_t admin;
  int32_t keywordType;
};

// (POI number, name, address, telephone, district code) of every record.
using RecordSet = std::multiset<std::tuple<int32_t, std::string, std::string, std::string, int32_t>>;

class PoiBlockSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new mapwriter::DataRoot;
    mapwriter::WritePoiData(*root_, mapwriter::SyntheticPoiSet());
    // The same city listed in its folder's posting index: its names stay on disk.
    onDisk_ = new mapwriter::DataRoot;
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    set.areas[0].postings = true;
    mapwriter::WritePoiData(*onDisk_, set);
    // The count block's block name capacity below every block's names.
    smallBlocks_ = new mapwriter::DataRoot;
    set = mapwriter::SyntheticPoiSet();
    set.blockNameCapacity = 2;
    mapwriter::WritePoiData(*smallBlocks_, set);
  }
  static void TearDownTestSuite() {
    delete smallBlocks_;
    delete onDisk_;
    delete root_;
  }
  void TearDown() override {
    g_batches = nullptr;
    POI_Uninit();
  }

  RecordSet Run(const mapwriter::DataRoot& root, int blockWise, const BlockRequest& q, size_t* batches) {
    POI_Uninit();
    EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    POI_SetParam(40, blockWise);
    Batches got;
    g_batches = &got;
    const std::string keyword = Gbk(q.keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = q.kind;
    cond.category = q.category;
    cond.adminCode = q.admin;
    cond.range = q.keywordType;
    cond.keyword = keyword.c_str();
    MEK_SearchPOI(cond, Keep);
    RecordSet found;
    for (const auto& batch : got.batches)
      for (const tagMEKPOI& r : batch) found.emplace(r.poiNumber, r.name, r.address, r.telephone, r.adminCode);
    *batches = got.batches.size();
    return found;
  }

  static mapwriter::DataRoot* root_;
  static mapwriter::DataRoot* onDisk_;
  static mapwriter::DataRoot* smallBlocks_;
};
mapwriter::DataRoot* PoiBlockSearchTest::root_ = nullptr;
mapwriter::DataRoot* PoiBlockSearchTest::onDisk_ = nullptr;
mapwriter::DataRoot* PoiBlockSearchTest::smallBlocks_ = nullptr;

const BlockRequest kRequests[] = {
    {0, "南京", 0, 310100, 0},    {0, "路", 0, 310100, 0},     {0, "", 0, 310100, 0},
    {0, "南京", 0, 310101, 0},    {2, "NJL", 0, 310100, 0},    {2, "RMGC", 0, 310100, 0},
    {3, "2100", 0, 310100, 0},    {3, "2100", 0, 310101, 0},    {5, "三号", 0, 310100, 0},
    {5, "人民", 0, 310100, 0},    {1, "", 10000, 310100, 0},   {1, "快餐", 10000, 310100, 0},
    {1, "", 10200, 310100, 0},    {1, "", 30000, 310100, 0},   {1, "XJH", 20000, 310100, 2},
};

// A category search with a reference point is the search near the point in
// either mode, whatever the category: the same records in the same batches.
TEST_F(PoiBlockSearchTest, ACategoryNearAPointIsNotBlockWise) {
  const auto batches = [](int blockWise, int32_t category) {
    POI_Uninit();
    EXPECT_EQ(POI_Init(root_->path().c_str(), nullptr, 0, blockWise, -1), 1);
    Batches got;
    g_batches = &got;
    tagMEKSEARCHCOND cond{};
    cond.kind = 1;
    cond.category = category;
    cond.adminCode = 310100;
    cond.radius = 20000;
    cond.x = 121600000;  // the second block's base point
    cond.y = 31220000;
    MEK_SearchPOI(cond, Keep);
    g_batches = nullptr;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> out;  // (POI number, distance)
    for (const auto& batch : got.batches) {
      out.emplace_back();
      for (const tagMEKPOI& r : batch) out.back().emplace_back(r.poiNumber, r.distance);
    }
    return out;
  };
  for (int32_t category : {0, 10000, 20000, 30000}) {
    SCOPED_TRACE(category);
    const auto near = batches(0, category);
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(batches(1, category), near);
  }
}

TEST_F(PoiBlockSearchTest, BlockWiseFindsWhatTheWholeAreaFinds) {
  for (const BlockRequest& q : kRequests) {
    SCOPED_TRACE(std::to_string(q.kind) + " " + q.keyword + " " + std::to_string(q.category) + " " +
                 std::to_string(q.admin));
    size_t wholeBatches = 0, blockBatches = 0;
    const RecordSet whole = Run(*root_, 0, q, &wholeBatches);
    const RecordSet byBlock = Run(*root_, 1, q, &blockBatches);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(byBlock, whole);
    EXPECT_LE(wholeBatches, 1u);
    // One batch per block that holds results (the city has two blocks).
    std::set<bool> blocksHit;
    for (const auto& found : whole) blocksHit.insert(std::get<0>(found) >= 14);
    EXPECT_EQ(blockBatches, blocksHit.size());
  }
}

// A block whose names outgrow the count block's block name capacity (2
// bytes here) grows the name buffer and is searched whole.
TEST_F(PoiBlockSearchTest, BlocksLargerThanTheNameCapacityLoadWhole) {
  for (const BlockRequest& q : kRequests) {
    SCOPED_TRACE(std::to_string(q.kind) + " " + q.keyword + " " + std::to_string(q.category) + " " +
                 std::to_string(q.admin));
    size_t batches = 0;
    const RecordSet whole = Run(*root_, 0, q, &batches);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(Run(*smallBlocks_, 1, q, &batches), whole);
  }
}

TEST_F(PoiBlockSearchTest, BlockWiseScoresAsTheWholeArea) {
  // (POI number, rank score) of the records of a search.
  const auto scores = [](const mapwriter::DataRoot& root, int blockWise, const char* keyword, int32_t kind) {
    POI_Uninit();
    EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, blockWise, -1), 1);
    Batches got;
    g_batches = &got;
    const std::string text = kind == 3 ? keyword : Gbk(keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = kind;
    cond.adminCode = 310100;
    cond.keyword = text.c_str();
    const int32_t found = MEK_SearchPOI(cond, Keep);
    std::set<std::pair<int32_t, int32_t>> out;
    for (const auto& batch : got.batches)
      for (const tagMEKPOI& r : batch) out.emplace(r.poiNumber, r.score);
    return std::make_pair(found, out);
  };
  const struct {
    int32_t kind;
    const char* keyword;
    std::set<int32_t> whole;  // the POIs whose records carry the 32000 of a whole match
  } cases[] = {
      {0, "南京", {}},
      {0, "人民广场中餐馆", {7}},
      {3, "21000001", {1}},
      {3, "2100000", {}},
      {3, "210", {}},
      {5, "三号", {}},
      {5, "新天地三号", {2, 7}},  // 新天地３号 through the digit variant
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.keyword);
    const auto whole = scores(*root_, 0, c.keyword, c.kind);
    const auto byBlock = scores(*root_, 1, c.keyword, c.kind);
    EXPECT_EQ(byBlock.second, whole.second);
    EXPECT_EQ(byBlock.first, whole.first);
    ASSERT_FALSE(byBlock.second.empty());
    for (const auto& [poi, score] : byBlock.second) EXPECT_EQ(score > 30000, c.whole.count(poi) == 1) << poi;
  }
}

TEST_F(PoiBlockSearchTest, NamesOnDiskAreReadAroundAPoint) {
  const int32_t x = 121470000, y = 31230000;
  for (const char* keyword : {"", "南京", "快餐"}) {
    SCOPED_TRACE(keyword);
    const auto around = [&](const mapwriter::DataRoot& root) {
      POI_Uninit();
      EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
      Batches got;
      g_batches = &got;
      const std::string gbk = Gbk(keyword);
      tagMEKSEARCHCOND cond{};
      cond.kind = 4;
      cond.radius = 20000;
      cond.x = x;
      cond.y = y;
      cond.keyword = gbk.c_str();
      MEK_SearchPOI(cond, Keep);
      std::multiset<std::pair<int32_t, std::string>> found;
      for (const auto& batch : got.batches)
        for (const tagMEKPOI& r : batch) found.emplace(r.poiNumber, r.name);
      return found;
    };
    const auto expected = around(*root_);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(around(*onDisk_), expected);
  }
}

TEST_F(PoiBlockSearchTest, NamesOnDiskAreSearchedByPostingsOrBlockByBlock) {
  for (const BlockRequest& q : kRequests) {
    if (q.kind == 3 || q.kind == 5) continue;  // these never needed the names
    if (q.kind == 0 && q.keyword[0] == 0) continue;  // postings need a keyword
    SCOPED_TRACE(std::to_string(q.kind) + " " + q.keyword + " " + std::to_string(q.category));
    size_t batches = 0;
    EXPECT_EQ(Run(*onDisk_, 0, q, &batches), Run(*root_, 0, q, &batches));
  }
}

}  // namespace
