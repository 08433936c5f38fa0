// Memory running out at each allocation of a search or a next-character
// request through a city's posting lists in turn: the call either answers as
// it does with memory to spare, or reports the POI memory error (a search
// finding nothing, a next-character list answering -2), never a short answer
// passed off as complete.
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
constexpr int32_t kNextListNoMemory = -2;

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
  // characters of a name, of two initials and of one initial within a
  // district (its lists read in part).
  for (const Case& c : {Case{0, "南京", 310100, false}, Case{2, "NJ", 310100, false}, Case{2, "N", 310100, false},
                        Case{0, "南京", 310100, true}, Case{2, "NJ", 310100, true}, Case{2, "R", 310104, true}}) {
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
        EXPECT_EQ(found, c.nextCharacters ? kNextListNoMemory : 0) << c.keyword << ", allocation " << n;
        EXPECT_EQ(COMM_GetLastError(), mekerr::kPoiMemory) << c.keyword << ", allocation " << n;
      }
    }
    EXPECT_GT(failures, 0) << c.keyword;
  }
  POI_Uninit();
}

// The next characters of "南" in Shanghai, asked fresh; then "南京" is asked
// with memory running out from one block on, and "南" again with memory back:
// its list and the search that follows on it are those of the fresh run, as
// the run cut short may have left half its match flags and an empty list
// behind. Names read from memory and from posting lists alike.
class CutRun : public ::testing::TestWithParam<bool> {};

struct NextChars {
  int32_t answer = 0;
  std::string pairs;  // "code:count " in the engine's order
};

// The next characters of a GBK keyword in Shanghai; with pairs null nothing
// is allocated here, so that refusals meet the engine's blocks only.
int32_t AskNext(const std::string& keyword, std::string* pairs) {
  tagMEKSEARCHCOND cond{};
  cond.adminCode = 310100;
  cond.keyword = keyword.c_str();
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  const int32_t answer = MEK_GetNextCharSet(cond, &count, &list);
  for (int32_t i = 0; pairs != nullptr && list != nullptr && i < count; ++i)
    *pairs += std::to_string(list[i].code) + ":" + std::to_string(list[i].count) + " ";
  return answer;
}

NextChars AskNext(const std::string& keyword) {
  NextChars next;
  next.answer = AskNext(keyword, &next.pairs);
  return next;
}

int32_t Search(const std::string& keyword) {
  tagMEKSEARCHCOND cond{};
  cond.adminCode = 310100;
  cond.keyword = keyword.c_str();
  return MEK_SearchPOI(cond, Ignore);
}

TEST_P(CutRun, LeavesNoKeywordBehind) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.areas[0].postings = GetParam();
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  const std::string south = mapwriter::Gbk("南"), nanjing = mapwriter::Gbk("南京");
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const NextChars fresh = AskNext(south);
  const int32_t found = Search(south);
  ASSERT_GT(fresh.answer, 0);
  ASSERT_GT(found, 0);
  // 京 (GBK BE A9, read as a little-endian word) follows 南 in 南京路.
  EXPECT_NE(fresh.pairs.find(std::to_string(0xA9BE) + ":"), std::string::npos) << fresh.pairs;
  int cut = 0;
  for (long n = 0; n < kMostAllocations; n += n < kEveryOneUpTo ? 1 : kStride) {
    POI_Uninit();
    ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
    ASSERT_EQ(AskNext(south, nullptr), fresh.answer);
    failalloc::Refuse(n, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
    const int32_t longer = AskNext(nanjing, nullptr);
    if (!failalloc::Stop()) break;  // the run made fewer than n + 1 allocations
    ++cut;
    EXPECT_EQ(longer, kNextListNoMemory) << "allocation " << n;
    const NextChars again = AskNext(south);
    EXPECT_EQ(again.answer, fresh.answer) << "allocation " << n;
    EXPECT_EQ(again.pairs, fresh.pairs) << "allocation " << n;
    EXPECT_EQ(Search(south), found) << "allocation " << n;
  }
  EXPECT_GT(cut, 0);
  POI_Uninit();
}

INSTANTIATE_TEST_SUITE_P(Names, CutRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("PostingLists") : std::string("InMemory");
                         });

}  // namespace
