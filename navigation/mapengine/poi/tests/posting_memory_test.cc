// Memory running out at each allocation of a search or a next-character
// request through a city's posting lists in turn: the call either answers as
// it does with memory to spare, or finds nothing and reports the POI memory
// error, never a short answer passed off as complete.
#include <gtest/gtest.h>

#include <string>

#include "comm/last_error.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "failalloc/failalloc.h"
#include "modules/poi.h"

namespace {

// Far more allocations than one search makes; past the first ones (start-up
// of the search, the keyword, the first tables) every seventh is tried.
constexpr long kMostAllocations = 5000;
constexpr long kEveryOneUpTo = 40;
constexpr long kStride = 7;

int32_t Ignore(const tagMEKPOI*, int32_t) { return 0; }

TEST(PostingMemory, EveryAllocationThatFailsIsReported) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.areas[0].postings = true;
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  struct Case {
    int32_t kind;
    const char* keyword;
    int32_t adminCode;
    bool nextCharacters;  // MEK_GetNextCharSet instead of MEK_SearchPOI
  };
  // Names, initials, one initial (its pair lists read whole), and the next
  // initials of one letter within a district (its lists read in part).
  for (const Case& c : {Case{0, "南京", 310100, false}, Case{2, "NJ", 310100, false}, Case{2, "N", 310100, false},
                        Case{2, "R", 310104, true}}) {
    const std::string keyword = mapwriter::Gbk(c.keyword);
    tagMEKSEARCHCOND cond{};
    cond.kind = c.kind;
    cond.adminCode = c.adminCode;
    cond.keyword = keyword.c_str();
    const auto call = [&] {
      if (!c.nextCharacters) return MEK_SearchPOI(cond, Ignore);
      int32_t count = 0;
      const tagMEKNEXTCHAR* list = nullptr;
      return MEK_GetNextCharSet(cond, &count, &list);
    };
    const auto search = [&] {
      POI_Uninit();  // nothing remembered from the run before
      EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
      COMM_SetLastError(0);
      return call();
    };
    const int32_t expected = search();
    ASSERT_GT(expected, 0) << c.keyword;
    int failures = 0;
    for (long n = 0; n < kMostAllocations; n += n < kEveryOneUpTo ? 1 : kStride) {
      POI_Uninit();
      ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
      COMM_SetLastError(0);
      failalloc::Refuse(n);
      const int32_t found = call();
      if (!failalloc::Stop()) {
        EXPECT_EQ(found, expected) << c.keyword;
        break;  // the search made fewer than n + 1 allocations
      }
      ++failures;
      if (found != expected) {
        EXPECT_EQ(found, 0) << c.keyword << ", allocation " << n;
        EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiMemory) << c.keyword << ", allocation " << n;
      }
    }
    EXPECT_GT(failures, 0) << c.keyword;
  }
  POI_Uninit();
}

}  // namespace
