// The travel guide through the exports over the engine's tour module on the
// writer's sample tour data (province 44, city 440100 with three sights and
// one route): areas, levels, classes, a sight search nearest the car first,
// routes with their sights, introductions and a picture.
#include "guidemid/midtour.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "mapwriter/tour_data.h"
#include "navi/mek_tour_records.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"
#include "search_fixture.h"

namespace {
const tagMEKTOURSEARCH* g_asked = nullptr;  // the last search condition, kept while set
tagMEKTOURSEARCH g_lastSearch{};
}  // namespace

extern "C" int __real_MEK_TUR_SearchPOI(tagMEKTOURSEARCH condition);
extern "C" int __wrap_MEK_TUR_SearchPOI(tagMEKTOURSEARCH condition) {
  g_lastSearch = condition;
  g_asked = &g_lastSearch;
  return __real_MEK_TUR_SearchPOI(condition);
}

namespace {

class TourTest : public SearchEngine {
 protected:
  void SetUp() override {
    SearchEngine::SetUp();
    mapwriter::WriteSampleTourData(data_, 1);
    ASSERT_EQ(QZMID_SetTDataPath(data_.path().c_str(), 0, 0, 0), 0);
    tagMEKLOCINFO car{};  // beside the sight 景市
    car.x = 113200100;
    car.y = 23000000;
    MidView_StoreCarPosition(&car);
  }
  void TearDown() override {
    MidTour_Cleanup();
    SearchEngine::TearDown();
  }
  static tagQTOURCONDITION InCity() {
    tagQTOURCONDITION c{};
    c.values[0] = 440100;
    return c;
  }
  // The sample's sight 北京景 given the picture key of the sample's picture
  // 1; the ids of that sight and of another the search hands out.
  void PictureASight(int32_t* pictured, int32_t* other) {
    mapwriter::TourAreaBlock area = mapwriter::SampleTourArea();
    area.levels[4].sights[0].second = 1;
    data_.Write("tourdata/dbdata/tpoi.tdt", mapwriter::BuildTourPoiFile(1, "TOUR V01.00.0001", {area}));
    ASSERT_EQ(QZMID_SetTDataPath(data_.path().c_str(), 0, 0, 0), 0);
    const tagQTOURCONDITION c = InCity();
    tagQTOURPOILIST* sights = nullptr;
    ASSERT_EQ(QZMID_SearchTPOI(&c, &sights), 0);
    *pictured = *other = -1;
    for (int32_t i = 0; i < sights->count; ++i) (sights->items[i].x == 113300000 ? *pictured : *other) = sights->items[i].id;
    ASSERT_GE(*pictured, 0);
  }
  // The picture's parts in order: the resolution folder's name, then a
  // JPEG's start and end marks.
  static std::vector<uint8_t> SamplePictureBytes() {
    std::vector<uint8_t> expected;
    for (const std::vector<uint8_t>& part : mapwriter::SampleTourPicture("restr196_180"))
      expected.insert(expected.end(), part.begin(), part.end());
    return expected;
  }
  OpenedView view_;
};

TEST_F(TourTest, AreasLevelsAndClasses) {
  EXPECT_EQ(QZMID_SetTDataPath(data_.path().c_str(), 3, 0, 0), 1);
  tagMEKVERSION version{};
  EXPECT_EQ(QZMID_GetTDataVersion(0, &version), 0);
  tagQADAREALIST* areas = nullptr;
  ASSERT_EQ(QZMID_GetTAdareaList(0, &areas), 0);
  std::string text;
  for (int32_t i = 0; i < areas->count; ++i) {
    text += std::to_string(areas->items[i].code) + "(";
    for (int32_t k = 0; k < areas->items[i].subCount; ++k) text += std::to_string(areas->items[i].subs[k].code);
    text += ")";
  }
  // The engine lists each area itself among its children, and the country last.
  EXPECT_EQ(text, "110000(110000)440000(440000440100)0()");
  tagQPOICATEGORYLIST* levels = nullptr;
  EXPECT_EQ(QZMID_GetTPOILevelList(200, &levels), 1);
  ASSERT_EQ(QZMID_GetTPOILevelList(100, &levels), 0);
  EXPECT_EQ(levels->count, 7);
  tagQPOICATEGORYLIST* classes = nullptr;
  ASSERT_EQ(QZMID_GetTPOICategoryList(0, &classes), 0);
  ASSERT_EQ(classes->count, 2);  // "all" and the sample's one group with one sub-class
  EXPECT_EQ(classes->items[0].subCount, 0);
  EXPECT_EQ(classes->items[1].code, 100);
  ASSERT_EQ(classes->items[1].subCount, 1);
  EXPECT_GT(classes->items[1].subs[0].code, 100);
}

TEST_F(TourTest, SightsNearestTheCarFirstWithTheirIntroductionAndPicture) {
  const tagQTOURCONDITION c = InCity();
  tagQTOURPOILIST* sights = nullptr;
  ASSERT_EQ(QZMID_SearchTPOI(&c, &sights), 0);
  ASSERT_EQ(sights->count, 3);
  for (int32_t i = 1; i < sights->count; ++i) EXPECT_LE(sights->items[i - 1].distance, sights->items[i].distance);
  EXPECT_EQ(sights->items[0].x, 113200000);
  EXPECT_EQ(sights->items[0].classCode, 101);
  EXPECT_LT(sights->items[0].distance, 20);

  const tagQTOURPOI* described = nullptr;  // 北京景, the sight with a detail text and picture
  for (int32_t i = 0; i < sights->count; ++i) {
    if (sights->items[i].x == 113300000) described = &sights->items[i];
  }
  ASSERT_NE(described, nullptr);
  tagQTOURINTRO* intro = nullptr;
  const tagQTOURREQUEST request{1, described->id};
  ASSERT_EQ(QZMID_GetTIntroduction(&request, &intro), 0);
  EXPECT_NE(intro->texts[1], nullptr);  // the first piece
  const tagQTOURREQUEST outside{1, 7};
  EXPECT_EQ(QZMID_GetTIntroduction(&outside, &intro), 1);
  const tagQTOURREQUEST otherTag{1, 5 << 24};
  EXPECT_EQ(QZMID_GetTIntroduction(&otherTag, &intro), 3);

  tagQTOURPICTURE* picture = nullptr;
  EXPECT_EQ(QZMID_GetTPicture(5 << 24, &picture), 1);
  EXPECT_EQ(QZMID_GetTPicture(9, &picture), 1);
  const tagQTOURREQUEST area{0, 440000};
  ASSERT_EQ(QZMID_GetTIntroduction(&area, &intro), 0);
  EXPECT_NE(intro->texts[0], nullptr);
  EXPECT_EQ(QZMID_FreePicture(&picture), 0);
}

TEST_F(TourTest, ASightsPictureJoinsItsParts) {
  int32_t pictured = -1, other = -1;
  ASSERT_NO_FATAL_FAILURE(PictureASight(&pictured, &other));
  tagQTOURPICTURE* picture = nullptr;
  ASSERT_EQ(QZMID_GetTPicture(pictured, &picture), 0);
  ASSERT_NE(picture, nullptr);
  const std::vector<uint8_t> expected = SamplePictureBytes();
  ASSERT_EQ(picture->size, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(std::vector<uint8_t>(picture->data, picture->data + picture->size), expected);
  EXPECT_EQ(QZMID_FreePicture(&picture), 0);
  EXPECT_EQ(picture, nullptr);
  tagQTOURPICTURE* none = nullptr;
  EXPECT_EQ(QZMID_GetTPicture(other, &none), 3);  // a key no picture has
  EXPECT_EQ(none, nullptr);
}

// Memory running out at each block of a picture in turn (one block and every
// block from it on): the call answers 2 (no memory) or 3 (the engine read
// nothing) and hands out no record, with nothing left behind, or hands out
// the whole picture; with the memory back the next call hands it out whole.
TEST_F(TourTest, APictureShortOfMemoryHandsOutNoRecord) {
  int32_t pictured = -1, other = -1;
  ASSERT_NO_FATAL_FAILURE(PictureASight(&pictured, &other));
  const std::vector<uint8_t> expected = SamplePictureBytes();
  const auto whole = [&](tagQTOURPICTURE* picture) {
    return picture != nullptr && std::vector<uint8_t>(picture->data, picture->data + picture->size) == expected;
  };
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    bool noMemory = false;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      tagQTOURPICTURE* picture = nullptr;
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int answer = QZMID_GetTPicture(pictured, &picture);
      const long refused = failalloc::Stop();
      if (answer == 0) {
        EXPECT_TRUE(whole(picture));
      } else {
        EXPECT_TRUE(answer == 2 || answer == 3) << answer;
        noMemory = noMemory || answer == 2;
        EXPECT_EQ(picture, nullptr);
      }
      EXPECT_EQ(QZMID_FreePicture(&picture), 0);
      ASSERT_EQ(QZMID_GetTPicture(pictured, &picture), 0);
      EXPECT_TRUE(whole(picture));
      EXPECT_EQ(QZMID_FreePicture(&picture), 0);
      if (refused == 0) break;
    }
    EXPECT_GT(k, 0);
    EXPECT_TRUE(noMemory) << "no refusal reached the picture's record";
  }
  failalloc::ExpectNothingLeft("QZMID_GetTPicture");
}

// The host's class codes and level bytes as the engine's search gets them:
// the first code's class (whole hundreds), the sub-classes of every code
// with one, the levels 1-127; no class at all when the first code has none.
TEST_F(TourTest, ClassCodesAndLevelsBecomeTheEnginesLists) {
  struct Case {
    std::vector<int16_t> codes;
    std::vector<uint8_t> levels;
    int16_t cls;
    std::vector<uint8_t> subClasses, levelList;
  };
  const Case cases[] = {
      {{101, 100, 205}, {1, 0, 128, 127}, 100, {1, 5}, {1, 127}},
      {{300}, {200, 3}, 300, {}, {3}},
      {{99, 101}, {2}, 0, {}, {}},
      {{}, {4}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    tagQTOURCONDITION condition = InCity();
    std::copy(c.codes.begin(), c.codes.end(), condition.classCodes);
    std::copy(c.levels.begin(), c.levels.end(), condition.levels);
    std::snprintf(condition.keyword, sizeof condition.keyword, "%s", "k");
    g_asked = nullptr;
    tagQTOURPOILIST* sights = nullptr;
    QZMID_SearchTPOI(&condition, &sights);
    ASSERT_NE(g_asked, nullptr);
    EXPECT_EQ(g_asked->code, c.cls);
    EXPECT_EQ(std::vector<uint8_t>(g_asked->classes, g_asked->classes + g_asked->classCount), c.subClasses);
    EXPECT_EQ(std::vector<uint8_t>(g_asked->subClasses, g_asked->subClasses + g_asked->subClassCount), c.levelList);
    EXPECT_EQ(g_asked->areaCode, 440100);
  }
}

TEST_F(TourTest, RoutesCarryTheirSights) {
  const tagQTOURCONDITION c = InCity();
  tagQTOURROUTELIST* routes = nullptr;
  ASSERT_EQ(QZMID_SearchTRoute(&c, &routes), 0);
  ASSERT_EQ(routes->count, 1);
  const tagQTOURROUTE& route = routes->items[0];
  EXPECT_EQ(route.id, 1 << 24);
  ASSERT_EQ(route.poiCount, 2);
  EXPECT_EQ(route.pois[1].id, 2 << 24 | 1);
  EXPECT_EQ(route.pois[0].x, 113300000);
  tagQTOURINTRO* intro = nullptr;
  const tagQTOURREQUEST request{2, route.id};
  ASSERT_EQ(QZMID_GetTIntroduction(&request, &intro), 0);
  EXPECT_NE(intro->texts[0], nullptr);
  const tagQTOURREQUEST sight{1, route.pois[0].id};
  EXPECT_EQ(QZMID_GetTIntroduction(&sight, &intro), 0);
}

// Each piece of an introduction goes to the slot its kind gives it: texts
// of writer-made pieces (one character each, split by the engine's "＃＆＃")
// for a city, a province, a sight and a route.
TEST_F(TourTest, IntroductionPiecesGoToTheirSlots) {
  constexpr uint16_t kSharp = 7, kAmpersand = 8, kBeijingWord = 9;  // the word moves up past the two marks
  mapwriter::TourIndexContent index = mapwriter::SampleTourIndex(1);
  index.characters.push_back({{0xA3, 0xA3}, 0});
  index.characters.push_back({{0xA3, 0xA6}, 0});
  index.admins[0].name = {kBeijingWord};
  index.descriptions[0].ids = {kBeijingWord, 6};
  // One piece per character: 北 京 州 区 市 景 are characters 1-6.
  const auto pieces = [](const std::vector<uint16_t>& characters) {
    std::vector<uint16_t> ids;
    for (size_t i = 0; i < characters.size(); ++i) {
      if (i > 0) ids.insert(ids.end(), {kSharp, kAmpersand, kSharp});
      ids.push_back(characters[i]);
    }
    return ids;
  };
  mapwriter::TourAreaBlock area = mapwriter::SampleTourArea();
  area.description = pieces({1, 2, 3, 4, 5, 6});
  for (mapwriter::TourLevel& level : area.levels) {
    for (mapwriter::TourSight& sight : level.sights) std::replace(sight.name.begin(), sight.name.end(), uint16_t{7}, kBeijingWord);
  }
  area.levels[4].sights[0].detail = pieces({1, 2, 3, 4, 5, 6, 1});
  area.routes[0].detail = pieces({3, 6});
  data_.Write("tourdata/dbdata/touridx.tdt", mapwriter::BuildTourIndex(index));
  data_.Write("tourdata/dbdata/tpoi.tdt", mapwriter::BuildTourPoiFile(1, "TOUR V01.00.0001", {area}));
  ASSERT_EQ(QZMID_SetTDataPath(data_.path().c_str(), 0, 0, 0), 0);

  const std::string bei = "\xB1\xB1", jing = "\xBE\xA9", zhou = "\xD6\xDD", qu = "\xC7\xF8", shi = "\xCA\xD0",
                    scenery = "\xBE\xB0";
  const auto slots = [](const tagQTOURINTRO* intro) {
    std::vector<std::string> texts;
    for (const char* text : intro->texts) texts.push_back(text != nullptr ? text : "-");
    return texts;
  };
  tagQTOURINTRO* intro = nullptr;
  const tagQTOURREQUEST city{0, 440100};
  ASSERT_EQ(QZMID_GetTIntroduction(&city, &intro), 0);
  EXPECT_EQ(slots(intro), (std::vector<std::string>{scenery, bei, jing, zhou, qu, shi, "-", "-", "-", "-"}));
  const tagQTOURREQUEST province{0, 440000};
  ASSERT_EQ(QZMID_GetTIntroduction(&province, &intro), 0);
  EXPECT_EQ(slots(intro), (std::vector<std::string>{zhou + qu, "-", "-", "-", "-", "-", "-", "-", "-", "-"}));

  const tagQTOURCONDITION c = InCity();
  tagQTOURPOILIST* sights = nullptr;
  ASSERT_EQ(QZMID_SearchTPOI(&c, &sights), 0);
  int32_t described = -1;
  for (int32_t i = 0; i < sights->count; ++i) {
    if (sights->items[i].x == 113300000) described = sights->items[i].id;
  }
  ASSERT_GE(described, 0);
  const tagQTOURREQUEST sight{1, described};
  ASSERT_EQ(QZMID_GetTIntroduction(&sight, &intro), 0);
  EXPECT_EQ(slots(intro), (std::vector<std::string>{bei, bei, "-", "-", "-", zhou, jing, qu, shi, scenery}));
  tagQTOURROUTELIST* routes = nullptr;
  ASSERT_EQ(QZMID_SearchTRoute(&c, &routes), 0);
  const tagQTOURREQUEST route{2, routes->items[0].id};
  ASSERT_EQ(QZMID_GetTIntroduction(&route, &intro), 0);
  EXPECT_EQ(slots(intro), (std::vector<std::string>{zhou, "-", "-", "-", scenery, "-", "-", "-", "-", "-"}));
}

// Memory running out at each block of each travel guide call in turn (the
// C allocator and operator new alike, one block and every block from it
// on): the call hands out its whole list or answers 2 (no memory), the
// searches and the introduction also 3 (the engine read nothing), with
// nothing left behind; the next call succeeds. The area and category lists
// never answer 3 for want of memory, nor a list with a level missing.
class TourMemory : public TourTest, public ::testing::WithParamInterface<failalloc::SweepPart> {};

TEST_P(TourMemory, Call) {
  static tagQADAREALIST* areas = nullptr;
  static tagQPOICATEGORYLIST* categories = nullptr;
  static tagQTOURPOILIST* sights = nullptr;
  static tagQTOURROUTELIST* routes = nullptr;
  static tagQTOURINTRO* intro = nullptr;
  static const tagQTOURCONDITION kCity = InCity();
  static const tagQTOURREQUEST kProvince{0, 440000};
  const auto none = [] {};
  const std::vector<failalloc::SweepCall> calls = {
      // The country, Beijing and Guangdong, each with the areas below it.
      {"QZMID_GetTAdareaList", none, [] { return int64_t{QZMID_GetTAdareaList(0, &areas)}; }, 0, {2}, none,
       [] { return areas->count == 3 && areas->items[0].subCount == 1 && areas->items[1].subCount == 2; }},
      {"QZMID_GetTPOILevelList", none, [] { return int64_t{QZMID_GetTPOILevelList(100, &categories)}; }, 0, {2},
       none, [] { return categories->count == 7; }},
      {"QZMID_GetTPOICategoryList", none, [] { return int64_t{QZMID_GetTPOICategoryList(0, &categories)}; }, 0,
       {2}, none, [] { return categories->count == 2 && categories->items[1].subCount == 1; }},
      {"QZMID_SearchTPOI", none, [] { return int64_t{QZMID_SearchTPOI(&kCity, &sights)}; }, 0, {2, 3}, none,
       [] { return sights->count == 3; }},
      {"QZMID_SearchTRoute", none, [] { return int64_t{QZMID_SearchTRoute(&kCity, &routes)}; }, 0, {2, 3}, none,
       [] { return routes->count == 1 && routes->items[0].poiCount == 2; }},
      {"QZMID_GetTIntroduction", none, [] { return int64_t{QZMID_GetTIntroduction(&kProvince, &intro)}; }, 0, {2, 3},
       none, [] { return intro->texts[0] != nullptr; }},
  };
  failalloc::SweepTablePart(calls, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Parts, TourMemory, ::testing::ValuesIn(failalloc::SweepParts(6)), failalloc::SweepPartName);

}  // namespace
