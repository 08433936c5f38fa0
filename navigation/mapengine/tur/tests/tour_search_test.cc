// The sight search: level, class, area, distance and keyword tests, keyword
// scores, the 512-result bound, level counts and next-character sets.
#include "mapwriter/formats.h"
#include "failalloc/failalloc.h"
#include "tour_fixture.h"
#include "tur/search.h"

namespace {

using namespace turtest;
using mapwriter::Gbk;
using Names = std::vector<std::string>;

const std::string kBeiJingJing = Text({kBei, kJing, kJingSight}), kZhouJingQu = Text({kZhou, kJingSight, kQu}),
                  kJingShi = Text({kJingSight, kShi});

TEST(TourKeywordScore, TableOfKeywords) {
  const std::string name = Gbk("天北门京广场站");  // n = 7
  struct Case {
    const char* keyword;
    int32_t score;
  } cases[] = {
      {"天北门京广场站", 1000},  // the whole name
      {"京广", 1000 + 2 - 7},   // a part of it
      {"北门站", 192 - 7},      // three in order, the first two side by side
      {"北场站", 192 - 7},      // three in order, the last two side by side
      {"北京站", 96 - 7},       // three in order, all apart
      {"站北京", 0},            // three, not in order
      {"天门广场海", 256 - 7},  // five, four of them there: 5 x 4 >= 4 x 5
      {"天门海广", 0},          // four, three of them there: 15 < 16
      {"站天", 128 - 7},        // two, both there out of order
      {"海", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tur::KeywordScore(Gbk(c.keyword), name), c.score) << c.keyword;
}

TEST(TourOrder, LargestFirstBySwaps) {
  // Each place takes the first largest of the rest by a swap, so the two
  // fives end up reversed.
  std::vector<std::pair<int, char>> items = {{5, 'a'}, {5, 'b'}, {9, 'c'}, {1, 'd'}};
  tur::SortLargestFirst(&items, [](const std::pair<int, char>& i) { return i.first; });
  EXPECT_EQ(items, (std::vector<std::pair<int, char>>{{9, 'c'}, {5, 'b'}, {5, 'a'}, {1, 'd'}}));
}

TEST_F(TourFilesTest, SearchByLevelClassAndArea) {
  StartSample(1);
  struct Case {
    int16_t code;
    int32_t area;
    Names names;
  } cases[] = {
      {0, 0, {kJingShi, kBeiJingJing, kZhouJingQu}},  // level lists in table order
      {500, 440100, {kBeiJingJing, kZhouJingQu}},  // level 5: list 4
      {300, 440000, {kJingShi}},
      {501, 0, {kBeiJingJing}},  // level 5, class 1
      {2, 0, {kZhouJingQu}},     // class 2 in every level
      {700, 0, {}},              // list 6 holds the routes
      {0, 110000, {}},
      {0, 440200, {}},
      {0, -440000, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Search(Condition(c.code, c.area)), c.names) << c.code << " " << c.area;

  tagMEKTOURSEARCH lists = Condition(0, 0);
  lists.subClassCount = 1;
  lists.subClasses[0] = 1;
  EXPECT_EQ(Search(lists), (Names{kJingShi, kBeiJingJing}));
  lists.classCount = 2;
  lists.classes[0] = 7;
  lists.classes[1] = 2;
  EXPECT_EQ(Search(lists), Names{});  // class 2 has no sub-class 1
  lists.subClassCount = 0;
  EXPECT_EQ(Search(lists), Names{kZhouJingQu});
  lists.classCount = 100;  // more than the list holds: its 22 bytes
  EXPECT_EQ(Search(lists), Names{kZhouJingQu});
}

TEST_F(TourFilesTest, SearchRecordsAndTheirOrder) {
  StartSample(2);
  tagMEKTOURSIGHT* first = nullptr;
  tagMEKTOURSEARCH c = Condition(0, 0);
  c.out = &first;
  ASSERT_EQ(MEK_TUR_SearchPOI(c), 3);
  EXPECT_EQ(first[0].level, 3);
  const tagMEKTOURSIGHT& sight = first[1];
  EXPECT_EQ(sight.level, 5);
  EXPECT_EQ(sight.cls, 1);
  EXPECT_EQ(sight.subClass, 1);
  EXPECT_EQ(sight.areaCode, 440100);
  EXPECT_EQ(sight.x, 113300000);
  EXPECT_EQ(sight.y, 23100000);
  EXPECT_EQ(sight.third, 11u);
  EXPECT_EQ(sight.fourth, 12u);
  EXPECT_EQ(sight.second, 77u);
  EXPECT_EQ(sight.order, 0);
  char* detail = nullptr;  // the first value is the sight's detail key
  EXPECT_EQ(MEK_TUR_GetTourDetail(440100, int32_t(sight.first), &detail, 0), 7);
  EXPECT_EQ(first[2].cls, 2);  // class 2 without a sub-class
  EXPECT_EQ(first[2].subClass, 0);

  // Keyword scores, largest first: the shorter name wins.
  const std::string jing = kJingSight;
  c.keyword = jing.c_str();
  c.code = 500;
  ASSERT_EQ(MEK_TUR_SearchPOI(c), 2);
  EXPECT_EQ(first[0].order, 1000 + 1 - 3);
  c.code = 0;
  ASSERT_EQ(MEK_TUR_SearchPOI(c), 3);
  EXPECT_EQ(first[0].name, kJingShi);
  EXPECT_EQ(first[0].order, 1000 + 1 - 2);
  EXPECT_EQ(first[1].name, kBeiJingJing);
  EXPECT_EQ(first[2].name, kZhouJingQu);

  // With a radius the distance orders, farthest first; 景市 is outside the box.
  c.radius = 2000;
  c.x = 113300000;
  c.y = 23100000;
  ASSERT_EQ(MEK_TUR_SearchPOI(c), 2);
  EXPECT_EQ(first[0].name, kZhouJingQu);
  EXPECT_GT(first[0].order, 1000);
  EXPECT_LT(first[0].order, 2000);
  EXPECT_EQ(first[1].order, 0);
  c.keyword = nullptr;
  c.radius = 100;
  EXPECT_EQ(MEK_TUR_SearchPOI(c), 1);
}

TEST_F(TourFilesTest, SearchStopsAt512) {
  mapwriter::TourAreaBlock area = mapwriter::SampleTourArea();
  area.levels[0].sights.assign(600, area.levels[4].sights[1]);
  StartWithPoiFile(1, mapwriter::BuildTourPoiFile(1, "V", {area}));
  EXPECT_EQ(Search(Condition(0, 0)).size(), 512u);
  tagMEKTOURLEVELCOUNT* table = nullptr;
  EXPECT_EQ(MEK_TUR_IsClsHaveData(0, 100, &table), 600);
}

TEST_F(TourFilesTest, LevelCounts) {
  StartSample(3);
  tagMEKTOURLEVELCOUNT* table = nullptr;
  EXPECT_EQ(MEK_TUR_IsClsHaveData(440000, 500, &table), 2);
  EXPECT_EQ(MEK_TUR_IsClsHaveData(440100, 300, &table), 1);
  EXPECT_EQ(MEK_TUR_IsClsHaveData(110000, 300, &table), 0);
  EXPECT_EQ(MEK_TUR_IsClsHaveData(0, 0, &table), 0);
  ASSERT_NE(table, nullptr);
  for (int e = 0; e < 6; ++e) EXPECT_EQ(table[e].level, e + 1);
  EXPECT_EQ(table[2].count, 1);
  EXPECT_EQ(table[4].count, 2);
  EXPECT_EQ(table[6].count, 1);  // the route entry
}

TEST_F(TourFilesTest, NextCharacterSets) {
  StartSample(2);
  struct Case {
    std::string keyword;
    int32_t area, code;
    int names;
    std::vector<std::pair<std::string, int32_t>> next;
  } cases[] = {
      {kJingSight, 440100, 0, 3, {{kQu, 1}, {kShi, 1}}},  // 区 and 市 follow 景; ties in table order
      {kJing, 440106, 0, 1, {{kJingSight, 1}}},            // inside the word 北京
      {Text({kBei, kJingSight}), 440100, 0, 1, {}},        // in order, nothing after
      {kJingSight, 440100, 500, 2, {{kQu, 1}}},            // level 5 only
      {kJingSight, 440000, 0, 0, {}},                      // a province has no list
      {"\xB0\xA1", 440100, 0, 0, {}},                      // not in the character table
      {"\xBE", 440100, 0, 0, {}},                          // one byte
  };
  for (const Case& c : cases) {
    int32_t count = -1;
    tagMEKNEXTCHAR* list = nullptr;
    tagMEKTOURSEARCH condition = Condition(int16_t(c.code), c.area, c.keyword.c_str());
    condition.out = &count;
    EXPECT_EQ(MEK_TUR_GetChnNextCharSet(condition, &list), c.names) << c.area << " " << c.code;
    ASSERT_EQ(count, int32_t(c.next.size()));
    for (size_t i = 0; i < c.next.size(); ++i) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&list[i].code), 2), c.next[i].first);
      EXPECT_EQ(list[i].count, c.next[i].second);
    }
  }
}

TEST_F(TourFilesTest, NextCharactersOfAMunicipalityComeFromItsCity) {
  mapwriter::TourAreaBlock beijing = mapwriter::SampleTourArea();
  beijing.code = 110100;
  beijing.levels[4].sights.resize(1);  // 北京景
  beijing.levels[2].sights.clear();
  StartWithPoiFile(1, mapwriter::BuildTourPoiFile(1, "V", {beijing, mapwriter::SampleTourArea()}));
  int32_t count = 0;
  tagMEKNEXTCHAR* list = nullptr;
  tagMEKTOURSEARCH condition = Condition(0, 110000, kBei);
  condition.out = &count;
  EXPECT_EQ(MEK_TUR_GetChnNextCharSet(condition, &list), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&list[0].code), 2), kJing);
  EXPECT_EQ(Search(Condition(0, 110000)), Names{kBeiJingJing});
}

// Each allocation of a request refused in turn: the request answers its
// failure value (-1 for the area, class and level lists, whose 0 means no
// entries; 0 for the others), and asked again it answers in full.
TEST_F(TourFilesTest, RequestsThatRunOutOfMemoryAnswerInFullNextTime) {
  StartSample(2);
  static const std::string keyword = kJingSight;
  struct Request {
    const char* name;
    int (*call)();
    int failure = 0;
  };
  const Request requests[] = {
      {"sub-admins", [] { tagMEKTOURADMIN* l = nullptr; return MEK_TUR_GetSubAdmin(440000, &l); }, -1},
      {"classes", [] { tagMEKTOURCLASS* l = nullptr; return MEK_TUR_GetClassInfo(0, &l); }, -1},
      {"levels", [] { tagMEKTOURCLASS* l = nullptr; return MEK_TUR_GetLevelInfo(100, &l); }, -1},
      {"search",
       [] {
         tagMEKTOURSEARCH c = Condition(0, 0, keyword.c_str());
         tagMEKTOURSIGHT* first = nullptr;
         c.out = &first;
         return MEK_TUR_SearchPOI(c);
       }},
      {"routes", [] { tagMEKTOURROUTE* r = nullptr; return Routes(0, 440000, &r); }},
      {"next characters",
       [] {
         tagMEKTOURSEARCH c = Condition(0, 440100, keyword.c_str());
         int32_t count = 0;
         c.out = &count;
         tagMEKNEXTCHAR* list = nullptr;
         return MEK_TUR_GetChnNextCharSet(c, &list);
       }},
      {"level counts", [] { tagMEKTOURLEVELCOUNT* t = nullptr; return MEK_TUR_IsClsHaveData(440000, 500, &t); }},
      {"area description", [] { char* t = nullptr; return MEK_TUR_GetAdminDetail(440100, &t); }},
      {"picture", [] { tagMEKTOURPICPART* p = nullptr; return MEK_TUR_GetPicData(1, 440100, &p); }},
  };
  for (const Request& r : requests) {
    const int full = r.call();
    ASSERT_GT(full, 0) << r.name;
    bool failed = true;
    for (long n = 0; failed; ++n) {
      failalloc::Refuse(n);
      const int answered = r.call();
      failed = failalloc::Stop();
      EXPECT_EQ(answered, failed ? r.failure : full) << r.name << ", allocation " << n;
      EXPECT_EQ(r.call(), full) << r.name << ", allocation " << n;
    }
  }
}

TEST_F(TourFilesTest, InactiveSearchesAnswerNothing) {
  tagMEKTOURSIGHT* first = reinterpret_cast<tagMEKTOURSIGHT*>(8);
  tagMEKTOURSEARCH c = Condition(0, 0);
  c.out = &first;
  EXPECT_EQ(MEK_TUR_SearchPOI(c), 0);
  EXPECT_EQ(first, nullptr);
  tagMEKTOURLEVELCOUNT* table = nullptr;
  EXPECT_EQ(MEK_TUR_IsClsHaveData(0, 100, &table), 0);
  EXPECT_EQ(MEK_TUR_GetTRPoi(c), 0);
}

}  // namespace
