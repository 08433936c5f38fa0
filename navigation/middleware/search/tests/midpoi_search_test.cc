// POI searches through the exports over the real engine on the writer's
// small city: by name with a keyword, by category in the area, around the
// car, paging, the nearest POI, aborting from the data callback.
#include "guidemid/midpoi_search.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "failalloc/failalloc.h"
#include "guidemid/midarea.h"
#include "guidemid/midpoi_convert.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"
#include "search_fixture.h"

namespace {

class PoiSearchTest : public SearchEngine {
 protected:
  void SetUp() override {
    SearchEngine::SetUp();
    QZMID_SetCurAdarea(2, 310100);  // refused by its level, but kept as the current area
    tagMEKLOCINFO car{};  // the search centre is the car the view keeps
    car.x = 121470000;
    car.y = 31230000;
    MidView_StoreCarPosition(&car);
  }

  static tagQSEARCHCONDITION Condition(int type, const char* keyword = "") {
    tagQSEARCHCONDITION c{};
    c.searchType = type;
    std::strncpy(c.keyword, keyword, sizeof c.keyword - 1);
    return c;
  }
  static int Search(const tagQSEARCHCONDITION& c) {
    const int init = QZMID_InitSearchCondition(&c);
    return init != 0 ? init : QZMID_StartSearchPOI(&c);
  }
  static std::vector<tagQPOI> All() {
    tagQPOIREQUEST request{0, 500};
    tagQPOIRESULT* page = nullptr;
    if (QZMID_GetPOIResult(&request, &page) != 0) return {};
    return std::vector<tagQPOI>(page->pois, page->pois + page->count);
  }
  OpenedView view_;
};

const char kNanjing[] = "\xC4\xCF\xBE\xA9";  // 南京 in GBK

TEST_F(PoiSearchTest, ByNameWithAKeywordBestMatchFirst) {
  ASSERT_EQ(Search(Condition(0, kNanjing)), 0);
  const std::vector<tagQPOI> found = All();
  ASSERT_FALSE(found.empty());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_NE(std::string(found[i].firstText).find(kNanjing), std::string::npos) << i;
    EXPECT_NE(found[i].matchInfo, 0) << i;
    if (i > 0) {
      EXPECT_TRUE(found[i - 1].field5 > found[i].field5 ||
                  (found[i - 1].field5 == found[i].field5 && found[i - 1].field4 <= found[i].field4))
          << i;
    }
  }
  EXPECT_EQ(found[0].field7 / 100, 3101);
}

TEST_F(PoiSearchTest, AroundTheCarNearestFirst) {
  tagQSEARCHCONDITION c = Condition(3);
  c.radius = 50000;
  ASSERT_EQ(Search(c), 0);
  const std::vector<tagQPOI> found = All();
  ASSERT_GT(found.size(), 10u);
  for (size_t i = 1; i < found.size(); ++i) EXPECT_LE(found[i - 1].field4, found[i].field4) << i;
}

TEST_F(PoiSearchTest, PagesAndTheirLimits) {
  tagQSEARCHCONDITION c = Condition(3);
  c.radius = 50000;
  ASSERT_EQ(Search(c), 0);
  const int total = static_cast<int>(All().size());
  tagQPOIRESULT* page = nullptr;
  tagQPOIREQUEST request{static_cast<int16_t>(total - 3), 20};
  ASSERT_EQ(QZMID_GetPOIResult(&request, &page), 0);
  EXPECT_EQ(page->total, total);
  EXPECT_EQ(page->first, total - 3);
  EXPECT_EQ(page->count, 3);
  request = {static_cast<int16_t>(total), 1};
  EXPECT_EQ(QZMID_GetPOIResult(&request, &page), 1);
  EXPECT_EQ(QZMID_GetPOIResult(nullptr, &page), 1);
  c = Condition(0, "\xD7\xD4");  // a character no name holds
  EXPECT_EQ(Search(c), 3);
  request = {0, 1};
  EXPECT_EQ(QZMID_GetPOIResult(&request, &page), 3);
}

// The other search types in the area: by category (type 1, the
// condition's category), by telephone (type 2, the keyword against the
// telephone) and among road crossings (type 6, category 190200, which no
// POI of the city has: a name that other searches find finds nothing).
TEST_F(PoiSearchTest, ByCategoryTelephoneAndCrossing) {
  const std::string supermarket = "\xB3\xAC\xCA\xD0";  // 超市 in GBK
  struct Case {
    int type, category;
    const char* keyword;
    int result;
    size_t count;
    bool (*matches)(const tagQPOI&);
  };
  static const std::string* wanted = &supermarket;
  const Case cases[] = {
      {1, 20100, "", 0, 8, [](const tagQPOI& p) { return std::string(p.firstText).find(*wanted) != std::string::npos; }},
      {2, 0, "211000", 0, 6, [](const tagQPOI& p) { return std::string(p.thirdText).find("211000") != std::string::npos; }},
      {6, 0, kNanjing, 3, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    tagQSEARCHCONDITION condition = Condition(c.type, c.keyword);
    condition.category = c.category;
    ASSERT_EQ(Search(condition), c.result);
    const std::vector<tagQPOI> found = c.result == 0 ? All() : std::vector<tagQPOI>{};
    EXPECT_EQ(found.size(), c.count);
    for (const tagQPOI& poi : found) EXPECT_TRUE(c.matches(poi)) << poi.firstText << " / " << poi.thirdText;
  }
}

TEST_F(PoiSearchTest, UnknownTypesAreRefused) {
  EXPECT_EQ(QZMID_InitSearchCondition(nullptr), 1);
  for (int type : {-1, 7}) {
    const tagQSEARCHCONDITION c = Condition(type);
    EXPECT_EQ(QZMID_InitSearchCondition(&c), 1) << type;
  }
  EXPECT_EQ(QZMID_StartSearchPOI(nullptr), 1);
}

int g_calls = 0;
void AbortOnFirstBatch() {
  ++g_calls;
  QZMID_AbortSearchPOI();
}

TEST_F(PoiSearchTest, TheDataCallbackMayAbort) {
  const MidCallbackFuns funs{AbortOnFirstBatch};
  ASSERT_EQ(QZMID_SetCallbackFun(&funs), 0);
  tagQSEARCHCONDITION c = Condition(3);
  c.radius = 50000;
  g_calls = 0;
  Search(c);
  EXPECT_EQ(g_calls, 1);
  const MidCallbackFuns none{nullptr};
  QZMID_SetCallbackFun(&none);
  EXPECT_EQ(QZMID_SetCallbackFun(nullptr), 1);
}

// Host callbacks whose own code runs out of memory on their first call.
int g_thrown = 0;
void DataCallbackShortOfMemory() {
  ++g_thrown;
  throw std::bad_alloc();
}
int32_t HeartbeatShortOfMemory(int32_t first, int32_t, int32_t) {
  ++g_thrown;
  if (g_thrown == 1) throw std::bad_alloc();
  return first;
}

// What a host callback throws on the engine's search stops the search at
// once (the callback is not called again) and the search answers 2 (no
// memory), not the engine's failure; with the callback gone the next search
// finds everything.
TEST_F(PoiSearchTest, WhatAHostCallbackThrowsStopsTheSearch) {
  tagQSEARCHCONDITION c = Condition(3);
  c.radius = 50000;
  ASSERT_EQ(Search(c), 0);
  const size_t whole = All().size();
  ASSERT_GT(whole, 10u);
  const MidCallbackFuns throwing{DataCallbackShortOfMemory}, none{nullptr};
  for (const bool data : {true, false}) {
    SCOPED_TRACE(data ? "data callback" : "heartbeat");
    if (data) {
      ASSERT_EQ(QZMID_SetCallbackFun(&throwing), 0);
    } else {
      ASSERT_EQ(QZMID_RegisterPOIHeartbeat(HeartbeatShortOfMemory), 0);
    }
    g_thrown = 0;
    EXPECT_EQ(Search(c), 2);
    EXPECT_EQ(g_thrown, 1);
    ASSERT_EQ(QZMID_SetCallbackFun(&none), 0);
    ASSERT_EQ(QZMID_RegisterPOIHeartbeat(nullptr), 0);
    ASSERT_EQ(Search(c), 0);
    EXPECT_EQ(All().size(), whole);
  }
}

// Blocks of a search refused one at a time (40 spread over it), in the
// engine or here: the search answers the whole list or its failure, never
// part of the list as a success (the engine answers 0 when it runs out of
// memory after handing over a batch: no memory, 2).
TEST_F(PoiSearchTest, ASearchShortOfMemoryAnswersNoMemoryNotPartOfTheList) {
  tagQSEARCHCONDITION c = Condition(3);
  c.radius = 50000;
  const long before = failalloc::AllocationCount(failalloc::kEveryAllocator);
  ASSERT_EQ(Search(c), 0);
  const long blocks = failalloc::AllocationCount(failalloc::kEveryAllocator) - before;
  const size_t whole = All().size();
  ASSERT_GT(whole, 10u);
  constexpr long kSamples = 40;  // blocks refused, spread over the search
  int noMemory = 0;
  for (long k = 0; k < blocks; k += blocks / kSamples + 1) {
    SCOPED_TRACE(k);
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    const int status = Search(c);
    failalloc::Stop();
    if (status == 0) EXPECT_EQ(All().size(), whole) << "a success with part of the list";
    // The engine's 0 does not tell a search that failed before it found
    // anything from one that found nothing: that answers no result.
    else EXPECT_TRUE(status == 2 || status == 3) << status;
    noMemory += status == 2;
  }
  EXPECT_GT(noMemory, 0);
  ASSERT_EQ(Search(c), 0);
  EXPECT_EQ(All().size(), whole);
}

TEST_F(PoiSearchTest, TheNearestPoi) {
  tagQPOI poi{};
  EXPECT_EQ(QZMID_RequestNearestPOI(0, 31230000), 1);
  ASSERT_EQ(QZMID_RequestNearestPOI(121470000, 31230000), 0);
  ASSERT_EQ(QZMID_GetNearestPOI(&poi), 0);
  EXPECT_GT(poi.x, 0);
  EXPECT_NE(poi.firstText[0], '\0');
  EXPECT_EQ(QZMID_RequestNearestPOI(80000000, 20000000), 3);
  EXPECT_EQ(QZMID_GetNearestPOI(&poi), 3);
}

}  // namespace

// The engine's POI record and the host's, field by field both ways: every
// word of the source differs, so a field copied into its neighbour shows.
TEST(PoiConversion, EveryFieldGoesToItsNamesake) {
  tagMEKPOI mek{};
  mek.x = 1001;
  mek.y = 1002;
  mek.category = 1003;
  mek.poiNumber = 1004;
  mek.flags = 0x15;
  mek.reserved = 1006;
  mek.distance = 1007;
  mek.adminCode = 1008;
  mek.recordWord = 1009;
  mek.secondDx = 1010;
  mek.secondDy = 1011;
  std::snprintf(mek.name, sizeof mek.name, "name");
  std::snprintf(mek.address, sizeof mek.address, "address");
  std::snprintf(mek.telephone, sizeof mek.telephone, "010-1234");
  tagQPOI q{};
  MidPoi_MekToQPoi(mek, &q);
  EXPECT_EQ(q.x, 1001);
  EXPECT_EQ(q.y, 1002);
  EXPECT_EQ(q.field3, 1003);
  EXPECT_EQ(q.field14, 1004);
  EXPECT_EQ(q.field15, 0x15);
  EXPECT_EQ(q.field17, 1006);
  EXPECT_EQ(q.field4, 1007);
  EXPECT_EQ(q.field7, 1008);
  EXPECT_EQ(q.field8, 1009);
  EXPECT_EQ(q.field9, 1010);
  EXPECT_EQ(q.field10, 1011);
  EXPECT_STREQ(q.firstText, "name");
  EXPECT_STREQ(q.secondText, "address");
  EXPECT_STREQ(q.thirdText, "010-1234");

  tagMEKPOI back{};
  MidPoi_QPoiToMek(q, &back);
  EXPECT_EQ(back.x, 1001);
  EXPECT_EQ(back.y, 1002);
  EXPECT_EQ(back.category, 1003);
  EXPECT_EQ(back.poiNumber, 1004);
  EXPECT_EQ(back.flags, 0x15);
  EXPECT_EQ(back.reserved, 1006);
  EXPECT_EQ(back.distance, 1007);
  EXPECT_EQ(back.adminCode, 1008);
  EXPECT_EQ(back.recordWord, 1009);
  EXPECT_EQ(back.secondDx, 1010);
  EXPECT_EQ(back.secondDy, 1011);
  EXPECT_STREQ(back.name, "name");
  EXPECT_STREQ(back.address, "address");
  EXPECT_STREQ(back.telephone, "010-1234");
}
