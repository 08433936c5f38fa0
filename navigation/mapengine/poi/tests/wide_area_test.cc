// Nationwide and province searches walk their cities with the cores a city
// search takes: with the names kept on disk (posting lists) or block by block
// (parameter 40) they find over every city what the loaded names find city by
// city, in every data layout, and what SQLite finds over the decoded names.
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
#include "poi/poi_state.h"
#include "sqlite_in_order.h"

namespace {

using mapwriter::Gbk;

// KeepBatch sets this parameter to 1 from inside the callback to end the search that is still
// running.
constexpr int32_t kStopParam = 72;
// The walks in ExpectWalksFindTheirCities refer to these cities by position, so a new or moved
// entry changes the index lists there too.
const int32_t kCities[] = {110100, 310100, 320100, 320500};

struct Delivered {
  std::vector<tagMEKPOI> records;
  int batches = 0;
  bool stopInCallback = false;
};
// The search callback takes no context argument, so it reaches the running test's results through
// this pointer. KeepBatch does not check it for null; searches belong between SetUp and TearDown.
Delivered* g_delivered = nullptr;

// The batch is stored before the stop is raised, so a stopped search still shows the batch that
// stopped it.
int32_t KeepBatch(const tagMEKPOI* records, int32_t count) {
  ++g_delivered->batches;
  g_delivered->records.insert(g_delivered->records.end(), records, records + count);
  if (g_delivered->stopInCallback) POI_SetParam(kStopParam, 1);
  return 0;
}

// (city, POI number, name, address, telephone, distance) of each record.
using WideFound = std::multiset<std::tuple<int32_t, int32_t, std::string, std::string, std::string, int32_t>>;

// dataLayout and postings shape the files written once per suite, while blockWise is applied at
// each POI_Init.
struct Variant {
  const char* what;
  uint8_t dataLayout;
  bool postings;     // the cities' names stay on disk
  int32_t blockWise;
};

struct Query {
  int32_t kind;
  const char* keyword;
  int32_t category;
  bool fromShanghai = false;  // distances from a point of Shanghai, whose cell leads the walk there
};
constexpr int32_t kShanghaiX = 121470000, kShanghaiY = 31230000;

class PoiWideAreaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The first entry must stay the one with loaded names and no block-wise walk:
    // ExpectWalksFindTheirCities takes roots_->front() as its reference.
    const Variant variants[] = {
        {"loaded names, one national file", 0, false, 0},   {"postings, one national file", 0, true, 0},
        {"postings, a file per province", 2, true, 0},      {"postings, a file per city", 3, true, 0},
        {"block by block, one national file", 0, false, 1}, {"block by block, a file per city", 3, false, 1},
        {"postings block by block", 2, true, 1},
    };
    roots_ = new std::vector<std::pair<Variant, mapwriter::DataRoot*>>;
    for (const Variant& v : variants) {
      mapwriter::PoiDataSet set = mapwriter::SyntheticNationalPoiSet();
      set.dataLayout = v.dataLayout;
      for (mapwriter::PoiArea& a : set.areas) a.postings = v.postings;
      auto* root = new mapwriter::DataRoot;
      mapwriter::WritePoiData(*root, set);
      roots_->emplace_back(v, root);
    }
  }
  static void TearDownTestSuite() {
    for (auto& [v, root] : *roots_) delete root;
    delete roots_;
  }
  void SetUp() override { g_delivered = &delivered_; }
  void TearDown() override {
    g_delivered = nullptr;
    // Closes the engine after each test, and so before TearDownTestSuite deletes the roots it was
    // opened on.
    POI_Uninit();
  }

  // Closes the previous data set first, so one test can go through all variants. The coding is
  // remembered because Search chooses the keyword's encoding by it.
  void Open(const Variant& v, const mapwriter::DataRoot& root, int32_t coding = 0) {
    POI_Uninit();
    coding_ = coding;
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, coding, v.blockWise, -1), 1);
  }
  int32_t Search(const Query& q, int32_t admin) {
    delivered_ = Delivered{};
    // Kinds 2 and 3, and every kind under coding 1, take the keyword's bytes as written, such as
    // "CS" or "lu". Otherwise the UTF-8 literal is converted, so "路" of kind 0 goes out as GBK.
    const bool letters = q.kind == 2 || q.kind == 3 || coding_ == 1;
    // cond.keyword points into this string, so it has to live until MEK_SearchPOI returns.
    const std::string keyword = letters ? q.keyword : Gbk(q.keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = q.kind;
    cond.category = q.category;
    cond.adminCode = admin;
    cond.keyword = keyword.c_str();
    if (q.fromShanghai) {
      cond.x = kShanghaiX;
      cond.y = kShanghaiY;
    }
    return MEK_SearchPOI(cond, KeepBatch);
  }
  // A multiset ignores the order of delivery but counts repeats, so a record that a walk delivers
  // twice does not compare equal. Dividing the code by 100 drops the district: 310101 becomes
  // 3101.
  WideFound Found() const {
    WideFound out;
    for (const tagMEKPOI& r : delivered_.records)
      out.emplace(r.adminCode / 100, r.poiNumber, r.name, r.address, r.telephone, r.distance);
    return out;
  }

  // Each variant's nationwide and province walks find what the cities
  // find one by one with their names loaded, and return their sum.
  void ExpectWalksFindTheirCities(const std::vector<Query>& queries, int32_t coding) {
    const auto& [referenceVariant, referenceRoot] = roots_->front();
    Open(referenceVariant, *referenceRoot, coding);
    // Indexed by query, then by position in kCities: byCity[k][1] holds what query k finds in
    // 310100.
    std::vector<std::vector<WideFound>> byCity;
    for (const Query& q : queries) {
      byCity.emplace_back();
      for (int32_t city : kCities) {
        Search(q, city);
        byCity.back().push_back(Found());
      }
    }
    const struct {
      int32_t admin;
      std::vector<size_t> cities;  // places in kCities
    } walks[] = {{0, {0, 1, 2, 3}}, {320000, {2, 3}}, {310000, {1}}};
    // The reference variant is walked as well, so its own nationwide and province searches are
    // held to its city results.
    for (const auto& [v, root] : *roots_) {
      SCOPED_TRACE(v.what);
      Open(v, *root, coding);
      for (int32_t city : kCities) {
        ASSERT_EQ(POI_SelectArea(city, poi::kModeNames), poi::kSelectCity);
        // Proves that the variant really runs as described: if a postings city had its names
        // loaded, the comparisons below would pass without touching the posting lists.
        EXPECT_EQ(poi::PoiIndex()->names.empty(), v.postings);
      }
      for (size_t k = 0; k < queries.size(); ++k) {
        const Query& q = queries[k];
        SCOPED_TRACE(std::to_string(q.kind) + " " + q.keyword + " " + std::to_string(q.category));
        for (const auto& walk : walks) {
          SCOPED_TRACE(walk.admin);
          WideFound expected;
          for (size_t c : walk.cities) expected.insert(byCity[k][c].begin(), byCity[k][c].end());
          // Only the nationwide result must be non-empty; a query may rightly find nothing in a
          // single province.
          if (walk.admin == 0) {
            EXPECT_FALSE(expected.empty());  // every query finds something somewhere
          }
          Search(q, walk.admin);
          EXPECT_EQ(Found(), expected);
        }
        // Compares return values within one variant, whereas the records above are compared with
        // the reference. Each Search clears delivered_, so this has to follow the check of
        // Found().
        int32_t sum = 0;
        for (int32_t city : kCities) sum += Search(q, city);
        EXPECT_EQ(Search(q, 0), sum);
      }
    }
  }

  // Static because the suite-level set-up fills it once for all tests; it owns the roots until
  // TearDownTestSuite.
  static std::vector<std::pair<Variant, mapwriter::DataRoot*>>* roots_;
  Delivered delivered_;
  int32_t coding_ = 0;
};
std::vector<std::pair<Variant, mapwriter::DataRoot*>>* PoiWideAreaTest::roots_ = nullptr;

TEST_F(PoiWideAreaTest, NationwideAndProvinceFindWhatTheirCitiesFind) {
  ExpectWalksFindTheirCities({{0, "路", 0},
                              {0, "南京", 0},
                              {0, "超市", 0},
                              {0, "街口", 0},
                              {0, "加油站", 0},
                              {0, "大街面馆", 0},
                              {0, "州", 0},
                              {0, "路", 10000},
                              {0, "南京", 0, true},
                              {2, "CS", 0, true},
                              {2, "NJL", 0},
                              {2, "CS", 0},
                              {2, "JYZ", 0},
                              {2, "j", 0},
                              {2, "XJKMG", 0},
                              {2, "NJL", 10000},
                              {1, "", 20000},
                              {1, "", 30100},
                              {3, "00", 0},
                              {5, "三号", 0}},
                             0);
}

TEST_F(PoiWideAreaTest, SingleByteCodingWalksTheSameWay) {
  ExpectWalksFindTheirCities(
      {{0, "lu", 0}, {0, "nanjing", 0}, {0, "gas station", 0}, {0, "jiekou", 0}, {0, "suzhou", 0}, {5, "hao", 0}},
      1);
}

TEST_F(PoiWideAreaTest, NationwideNamesAreWhatSqliteFinds) {
  // The same generator filled the written roots, so these names match the data on disk, apart from
  // their encoding.
  const mapwriter::PoiDataSet set = mapwriter::SyntheticNationalPoiSet();
  std::vector<std::string> names;
  for (const mapwriter::PoiArea& a : set.areas)
    for (const mapwriter::PoiBlock& b : a.blocks)
      for (const mapwriter::PoiEntry& e : b.pois) names.push_back(e.name);
  for (const auto& [v, root] : *roots_) {
    SCOPED_TRACE(v.what);
    Open(v, *root);
    for (const char* keyword : {"路", "南京", "街口", "京路面", "苏州大街", "加油站", "新", "观前街超市"}) {
      SCOPED_TRACE(keyword);
      Search({0, keyword, 0}, 0);
      std::multiset<std::string> got, sqlite;
      for (const tagMEKPOI& r : delivered_.records) got.insert(r.name);
      // SQLite searches the UTF-8 names and yields row indexes into them; the matches are
      // converted to GBK because the engine returns its names in that coding.
      for (size_t row : SqliteInOrderRows(names, keyword)) sqlite.insert(Gbk(names[row]));
      EXPECT_FALSE(sqlite.empty());
      EXPECT_EQ(got, sqlite);
    }
  }
}

TEST_F(PoiWideAreaTest, AStopFromTheCallbackEndsTheWalk) {
  // Nationwide (Beijing's batch first), and in the city of two blocks.
  const struct {
    int32_t admin;
    const char* keyword;
  } walks[] = {{0, "路"}, {320000, "超市"}, {320500, "超市"}};
  for (const auto& [v, root] : *roots_) {
    SCOPED_TRACE(v.what);
    Open(v, *root);
    for (const auto& walk : walks) {
      SCOPED_TRACE(walk.admin);
      Search({0, walk.keyword, 0}, walk.admin);
      // Saved now because delivered_ is reset before the stopped run.
      const int batches = delivered_.batches;
      // An unstopped walk needs a second batch for the stop to cut off. City 320500 gives one per
      // block only when walked block by block, so with blockWise 0 a single batch is enough there.
      EXPECT_GE(batches, v.blockWise == 1 || walk.admin != 320500 ? 2 : 1);
      delivered_ = Delivered{};
      delivered_.stopInCallback = true;
      const std::string keyword = Gbk(walk.keyword);
      // Built by hand because Search would reset delivered_ and with it stopInCallback. The zeroed
      // kind makes this the same name search as above.
      tagMEKSEARCHCOND cond{};
      cond.adminCode = walk.admin;
      cond.keyword = keyword.c_str();
      EXPECT_GT(MEK_SearchPOI(cond, KeepBatch), 0);
      // The parameter is never set back to 0 here, so the batch count of the next walk also shows
      // that a stop does not carry over to later searches.
      EXPECT_EQ(delivered_.batches, 1);
    }
  }
}

}  // namespace
