// Memory running out at each allocation of the start of the POI module (as
// the engine starts it: a start that runs out of memory is undone) and of
// the first search of a city (its area buffers): the module either answers
// as with memory to spare, or answers nothing, the POI memory error
// (0x6010000) stored (area buffers that cannot be allocated close it until
// the next start, a start that runs out keeps its parameters); it never
// answers part-way, and started again it works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/guarded.h"
#include "comm/last_error.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "failalloc/failalloc.h"
#include "modules/poi.h"
#include "poi/poi_state.h"

namespace {

constexpr long kMostAllocations = 3000;
constexpr long kEveryOneUpTo = 80;
constexpr long kStride = 7;

int32_t Ignore(const tagMEKPOI*, int32_t) { return 0; }

// The engine's start of the module: one that runs out of memory stores the
// POI memory error and is undone.
int Start(const mapwriter::DataRoot& root) {
  const int started = COMM_Guarded(mekerr::kPoiMemory, -1, [&] { return POI_Init(root.path().c_str(), nullptr, 0, 0, -1); });
  if (started < 0) POI_Uninit();
  return started;
}

// The synthetic POI set's root and a search of one of its cities, with the
// number of POIs that search finds with memory to spare.
class PoiOpenMemory : public testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
    cond.adminCode = 310100;
    cond.keyword = keyword.c_str();
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    expected = MEK_SearchPOI(cond, Ignore);
    ASSERT_GT(expected, 0);
    POI_Uninit();
  }

  mapwriter::DataRoot root;
  const std::string keyword = mapwriter::Gbk("南京");
  tagMEKSEARCHCOND cond{};
  int32_t expected = 0;
};

TEST_F(PoiOpenMemory, AStartOrAreaThatRunsOutOfMemoryAnswersNothing) {
  for (bool duringSearch : {false, true}) {
    SCOPED_TRACE(duringSearch ? "first search" : "start");
    int failures = 0;
    int closed = 0;
    for (long n = 0; n < kMostAllocations; n += n < kEveryOneUpTo ? 1 : kStride) {
      COMM_SetLastError(0);
      if (!duringSearch) failalloc::Refuse(n);
      const int started = Start(root);
      if (duringSearch) failalloc::Refuse(n);
      const int32_t found = MEK_SearchPOI(cond, Ignore);
      const bool failed = failalloc::Stop();
      const bool open = poi::PoiIndex() != nullptr && poi::PoiIndex()->open == 1;
      if (!failed) {
        EXPECT_EQ(found, expected);
        POI_Uninit();
        break;  // fewer than n + 1 allocations
      }
      ++failures;
      if (found != expected) {
        EXPECT_EQ(found, 0) << "allocation " << n;
        EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiMemory) << "allocation " << n;
        if (!open) {
          ++closed;
          EXPECT_EQ(MEK_SearchPOI(cond, Ignore), 0) << "allocation " << n << ", searched again";
        }
      }
      if (started == 1) {
        EXPECT_TRUE(open || found == 0) << "allocation " << n;
      }
      POI_Uninit();
      ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1) << "allocation " << n;
      EXPECT_EQ(MEK_SearchPOI(cond, Ignore), expected) << "allocation " << n << ", started again";
      POI_Uninit();
    }
    EXPECT_GT(failures, 0);
    // The area buffers that cannot be allocated close the index.
    if (duringSearch) {
      EXPECT_GT(closed, 0);
    }
  }
}

// The engine's POI start (MEK_POI_Init) that runs out of memory: once the
// module's two states exist, it keeps them closed, so the POI parameters
// answer their values (72 stop 0, 73 user data first 2, 74 all areas with
// data 6, 75 narrow output 0) and take new ones, while searches answer
// nothing. Only memory that runs out before the states exist leaves no
// parameters (-1).
TEST_F(PoiOpenMemory, AStartThatRunsOutOfMemoryKeepsItsParameters) {
  const std::string root = this->root.path(), user = this->root.path() + "user/";
  const std::vector<intptr_t> defaults = {0, 2, 6, 0}, none = {-1, -1, -1, -1};
  int kept = 0;
  for (long n = 0; n < kMostAllocations; n += n < kEveryOneUpTo ? 1 : kStride) {
    SCOPED_TRACE(n);
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    ASSERT_EQ(MEK_POI_Init(root.c_str(), root.c_str(), user.c_str()), 1);
    if (!failalloc::Stop()) {
      MEK_POI_Uninit();
      break;
    }
    if (MEK_SearchPOI(cond, Ignore) != expected) {
      EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiMemory);
      EXPECT_EQ(MEK_SearchPOI(cond, Ignore), 0);
      std::vector<intptr_t> params;
      for (uint32_t id : {72u, 73u, 74u, 75u}) params.push_back(MEK_GetParam(id));
      if (kept > 0 || params != none) {
        ++kept;
        EXPECT_EQ(params, defaults);
        EXPECT_EQ(MEK_SetParam(74, 5), 1);
        EXPECT_EQ(MEK_GetParam(74), 5);
      }
    }
    MEK_POI_Uninit();
  }
  EXPECT_GT(kept, 0);
}

// A coding switch rereads the word tables: memory that runs out half way
// through them stores the POI memory error and leaves the coding and tables
// in force, so the index searches as before. A new start works.
TEST_F(PoiOpenMemory, ACodingSwitchThatRunsOutOfMemoryKeepsTheCodingInForce) {
  int failed = 0;
  for (long n = 0; n < kMostAllocations; n += n < kEveryOneUpTo ? 1 : kStride) {
    SCOPED_TRACE(n);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    COMM_SetLastError(0);
    failalloc::Refuse(n);
    const int switched = COMM_Guarded(mekerr::kPoiMemory, -1, [] { return POI_SetParam(34, 2); });
    if (!failalloc::Stop()) {
      EXPECT_GE(switched, 1);
      POI_Uninit();
      break;
    }
    ++failed;
    EXPECT_EQ(switched, -1);
    EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiMemory);
    EXPECT_EQ(POI_GetParam(34), 0);
    EXPECT_EQ(poi::PoiIndex()->open, 1);
    EXPECT_EQ(MEK_SearchPOI(cond, Ignore), expected);
    POI_Uninit();
  }
  EXPECT_GT(failed, 0);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 2, 0, -1), 1);
  EXPECT_GT(MEK_SearchPOI(cond, Ignore), 0);
  POI_Uninit();
}

}  // namespace

namespace {

// The simplified-name cache of the admin area record is built on the first
// request: memory that runs out while building it answers 0 with the POI
// memory error, and the next request builds it again and answers whole.
TEST_F(PoiOpenMemory, TheAreaNameCacheThatRunsOutOfMemoryIsBuiltAgain) {
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  tagMEKADAREA expectedArea{};
  ASSERT_EQ(MEK_GetAdareaInfoEx(310101, &expectedArea), 1);
  POI_Uninit();
  int failed = 0;
  for (long n = 0; n < kMostAllocations; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    COMM_SetLastError(0);
    tagMEKADAREA a{};
    failalloc::Refuse(n);
    const int looked = MEK_GetAdareaInfoExChn(310101, &a);
    if (!failalloc::Stop()) {
      EXPECT_EQ(looked, 1);
      POI_Uninit();
      break;
    }
    ++failed;
    EXPECT_EQ(looked, 0);
    EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiMemory);
    ASSERT_EQ(MEK_GetAdareaInfoExChn(310101, &a), 1);
    EXPECT_EQ(a.code, 310101);
    EXPECT_EQ(std::string(a.province), std::string(expectedArea.province));
    EXPECT_EQ(std::string(a.city), std::string(expectedArea.city));
    POI_Uninit();
  }
  EXPECT_GT(failed, 0);
}

}  // namespace
