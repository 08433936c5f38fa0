// The online POI search's request and answer through the exports: the
// request of each search type over the real engine's areas and a
// "categorylist.ini" in the resource folder; answers of POIs, roads and
// crossings turned into the POI search's pages, capped at 500.
#include "guidemid/midpoi_net.h"

#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midarea.h"
#include "guidemid/midcfg.h"
#include "guidemid/midpoi_search.h"
#include "mapengine/mapengine_poi.h"
#include "mapwriter/poi_data.h"
#include "midtest/gbk_texts.h"
#include "search_fixture.h"
#include "settings_fixture.h"

namespace {

// Checks both halves of the online search: QZMID_StartNetPOI turning a search condition into a
// request, and QZMID_GetNetPoiData turning an answer into results. Requests draw on state the
// tests set first: the current area, the engine's area names and the category list. Answers go
// into the same result pages that QZMID_GetPOIResult serves, so Results reads them back from
// there. Those results are held between calls, so a test that sends several answers reads after
// each one. Condition and NetPoi build the zeroed inputs that the tests then adjust.
class NetPoiTest : public SearchEngine {
 protected:
  // The engine comes up first, and the settings and the list are written before MidCfg_Load, so
  // that the load finds them in place.
  void SetUp() override {
    SearchEngine::SetUp();
    mapwriter::QconfigDat dat;
    dat.values.SetText(midcfg::kResPath, "/sdcard/navi/res/");
    files_.MakeFolder("Config");
    files_.WriteDat(dat);
    // The forms a line can take: a comment, a leading tab, a name followed by ";" and more text,
    // and both kinds of line end. AroundRequestsNameTheCategoryFromTheList expects "Chinese food"
    // for 50100, so the name ends before the semicolon.
    files_.Write("res/categorylist.ini", Bytes("# code,name\n"
                                               "\t50000,skipped\n"
                                               "50100,Chinese food;more\r\n"
                                               "50101,Sichuan food\n"));
    ASSERT_EQ(MidCfg_Load(kBase), 0);
  }
  // The reverse of SetUp: the base fixture, set up first, is torn down last.
  void TearDown() override {
    MidPoiNet_Cleanup();
    MidCfg_Cleanup();
    SearchEngine::TearDown();
  }
  static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  // Copies the page, so a test can keep the results while it sends another answer. A failed read
  // gives an empty vector, which is why callers check the size or use at(0), which throws instead
  // of reading past the end.
  static std::vector<tagQPOI> Results() {
    tagQPOIREQUEST request{0, 500};
    tagQPOIRESULT* page = nullptr;
    if (QZMID_GetPOIResult(&request, &page) != 0) return {};
    return std::vector<tagQPOI>(page->pois, page->pois + page->count);
  }
  SettingsFiles files_;
};

// Copies one byte less than the field holds into a zeroed record, so the keyword here is always
// terminated. Tests that need an unterminated one overwrite the field themselves.
tagQSEARCHCONDITION Condition(int type, const char* keyword) {
  tagQSEARCHCONDITION c{};
  c.searchType = type;
  std::strncpy(c.keyword, keyword, sizeof c.keyword - 1);
  return c;
}

TEST_F(NetPoiTest, NameAndAddressRequestsCarryTheCurrentAreasNames) {
  QZMID_SetCurAdarea(3, 310104);  // refused by its level, kept as the current area
  tagMEKADAREA names{};
  ASSERT_EQ(MEK_GetAdareaInfoExChn(310104, &names), 1);
  const std::string joined = std::string(names.province) + names.city + names.district;
  ASSERT_FALSE(joined.empty());

  tagQNETPOIREQUEST request{};
  request.common = 0x5a5a5a5a;  // filled, not cleared
  tagQSEARCHCONDITION c = Condition(4, "\xC4\xCF\xBE\xA9");
  ASSERT_EQ(QZMID_StartNetPOI(&c, &request), 0);
  // The city is the three names joined without separators, cut to leave room for the terminator.
  EXPECT_EQ(std::string(request.city), joined.substr(0, sizeof request.city - 1));
  EXPECT_STREQ(request.keywords, "\xC4\xCF\xBE\xA9");
  EXPECT_STREQ(request.field, "address");
  EXPECT_EQ(request.pagesize, 100);
  EXPECT_EQ(request.pagenum, 1);
  EXPECT_EQ(request.common, 0x5a5a5a5a);

  // A second, zeroed record: the first still has "address" in its field, which a search by name
  // must not show.
  tagQNETPOIREQUEST byName{};
  std::memset(c.keyword, 'k', sizeof c.keyword);  // unterminated: cut to 64
  c.searchType = 0;
  ASSERT_EQ(QZMID_StartNetPOI(&c, &byName), 0);
  EXPECT_EQ(std::string(byName.keywords), std::string(64, 'k'));
  EXPECT_EQ(byName.field[0], '\0');
}

// Without a current area of its own ("none", -1, set by the host) the
// request names the engine's current area; with neither it is refused.
TEST_F(NetPoiTest, WithoutAnAreaTheEnginesCurrentOneIsNamed) {
  QZMID_SetCurAdarea(3, kMidNoCurrentArea);
  tagQSEARCHCONDITION c = Condition(0, "\xC4\xCF\xBE\xA9");
  tagQNETPOIREQUEST request{};
  // The refusal is -1 here, distinct from the 1 that null arguments get.
  EXPECT_EQ(QZMID_StartNetPOI(&c, &request), -1) << "the engine has none either";
  // Sets only the engine's area. The middleware's own stays at "none", so the names can come only
  // from the fallback.
  ASSERT_EQ(MEK_SetCurAdarea(310101), 1);
  tagMEKADAREA names{};
  ASSERT_EQ(MEK_GetAdareaInfoExChn(310101, &names), 1);
  const std::string joined = std::string(names.province) + names.city + names.district;
  ASSERT_EQ(QZMID_StartNetPOI(&c, &request), 0);
  EXPECT_EQ(std::string(request.city), joined.substr(0, sizeof request.city - 1));
}

// A district whose name holds a dictionary character of two single-byte
// capitals ("XU") behind a GBK character whose second byte is a capital's
// (0x81 0x56, "V"): the request's city has the two capitals in small
// letters and the GBK character as it was.
TEST_F(NetPoiTest, TheCityIsAskedForInSmallLetters) {
  // The engine is already running on the standard data from SetUp, so it is released before the
  // changed set is written and then started again on it.
  MEK_Release();
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiAdminArea& district = set.provinces.at(1).children.at(0).children.at(1);
  // Guards the index path above: if the synthetic set were reordered, the wrong district would be
  // renamed and 310104 would keep its usual name.
  ASSERT_EQ(district.number, 4);
  district.name = "\xE4\xB9\x82XU\xE5\xBE\x90\xE6\xB1\x87\xE5\x8C\xBA";  // 乂XU徐汇区
  set.byteCharacters = {"XU"};
  mapwriter::WritePoiData(data_, set, "poi/");
  ASSERT_NO_FATAL_FAILURE(StartEngine());
  QZMID_SetCurAdarea(3, 310104);
  tagMEKADAREA names{};
  ASSERT_EQ(MEK_GetAdareaInfoExChn(310104, &names), 1);
  const std::string joined = std::string(names.province) + names.city + names.district;
  ASSERT_NE(joined.find("\x81VXU\xD0\xEC"), std::string::npos) << "the district's name as written";
  std::string small = joined.substr(0, sizeof(tagQNETPOIREQUEST{}.city) - 1);
  // Only the two single-byte capitals change. Lowering byte by byte would also turn the 0x56
  // behind 0x81 into 0x76, which is another GBK character.
  small.replace(small.find("XU"), 2, "xu");
  tagQSEARCHCONDITION c = Condition(0, "shop");
  tagQNETPOIREQUEST request{};
  ASSERT_EQ(QZMID_StartNetPOI(&c, &request), 0);
  EXPECT_EQ(std::string(request.city), small);
  EXPECT_NE(std::string(request.city).find("\x81Vxu"), std::string::npos);
}

// The 68-byte keyword field gives at most 64 bytes of keyword; a character
// on the 64th byte is left out whole.
TEST_F(NetPoiTest, KeywordsCutShortEndOnAWholeCharacter) {
  using midtest::GbkCut;
  // Each case gives the ASCII bytes and two-byte characters written, then those kept. With 63 and
  // 1 the character would take bytes 64 and 65, so it goes; with 62 and 2 the first ends exactly
  // on byte 64 and stays. With 1 and 33, 31 characters reach byte 63 and the next would straddle
  // the limit. The last case is 63 bytes long and is not cut.
  for (const GbkCut& k : {GbkCut{63, 1, 63, 0}, GbkCut{62, 2, 62, 1}, GbkCut{0, 33, 0, 32}, GbkCut{1, 33, 1, 31},
                          GbkCut{2, 33, 2, 31}, GbkCut{1, 31, 1, 31}}) {
    tagQSEARCHCONDITION c = Condition(3, "");
    const std::string keyword = k.Text();  // 68 bytes fill the field unterminated
    std::memcpy(c.keyword, keyword.data(), keyword.size());
    tagQNETPOIREQUEST request{};
    ASSERT_EQ(QZMID_StartNetPOI(&c, &request), 0);
    EXPECT_EQ(std::string(request.keywords), k.Kept()) << k.ascii << '+' << k.characters;
  }
}

TEST_F(NetPoiTest, AroundRequestsNameTheCategoryFromTheList) {
  struct Case {
    int32_t category;
    int32_t radius;
    const char* name;
    int32_t range;
  };
  // Category 501 finds the entry listed as 50100, while 50101 matches as it stands. An unlisted
  // category such as 7 gives an empty name, not a failure. A radius of 0 or -1 becomes 3000; a
  // positive one is passed on, even one as small as 5.
  for (const Case& k : {Case{501, 0, "Chinese food", 3000}, Case{50101, 800, "Sichuan food", 800},
                        Case{7, 5, "", 5}, Case{0, -1, "", 3000}}) {
    tagQSEARCHCONDITION c = Condition(3, "");
    c.category = k.category;
    c.radius = k.radius;
    c.centerX = 121470000;
    c.centerY = 31230000;
    tagQNETPOIREQUEST request{};
    ASSERT_EQ(QZMID_StartNetPOI(&c, &request), 0);
    EXPECT_STREQ(request.category, k.name) << k.category;
    EXPECT_EQ(request.range, k.range);
    EXPECT_EQ(request.x, 121470000);
    EXPECT_EQ(request.y, 31230000);
    EXPECT_EQ(request.pagesize, 100);
  }
}

TEST_F(NetPoiTest, OtherTypesAndNullsLeaveTheRequest) {
  tagQNETPOIREQUEST request{};
  const tagQSEARCHCONDITION c = Condition(2, "x");
  EXPECT_EQ(QZMID_StartNetPOI(&c, &request), 0);
  // Type 2 answers 0 yet fills nothing, so the status alone does not tell a caller that there is a
  // request to send. A filled one has a page size of 100.
  EXPECT_EQ(request.pagesize, 0);
  EXPECT_EQ(QZMID_StartNetPOI(nullptr, &request), 1);
  EXPECT_EQ(QZMID_StartNetPOI(&c, nullptr), 1);
}

// Number, name, longitude and distance all follow from i, so a result shows which POI it came
// from: 499 gives id 1499, "poi 499", longitude 121000499 and distance 4990.
OnlinePoi NetPoi(int i) {
  OnlinePoi p{};
  std::snprintf(p.id, sizeof p.id, "%d", 1000 + i);
  std::snprintf(p.name, sizeof p.name, "poi %d", i);
  std::memset(p.address, 'a', sizeof p.address);  // unterminated, cut to 128
  std::memset(p.tel, '5', sizeof p.tel);          // cut to 64
  p.longitude = 121000000 + i;
  p.latitude = 31000000;
  p.distance = 10 * i;
  std::memcpy(p.citycode, "0000310100", sizeof p.citycode);  // fills the field
  return p;
}

TEST_F(NetPoiTest, PoisOfAnAnswerBecomeThePagesCappedAt500) {
  std::vector<OnlinePoi> pois;
  for (int i = 0; i < 620; ++i) pois.push_back(NetPoi(i));
  PoiSearchResult answer{};
  answer.poiCount = static_cast<int32_t>(pois.size());
  // The answer only points into the vector, which must therefore outlive the call and not grow
  // before it.
  answer.pois = pois.data();
  ASSERT_EQ(QZMID_GetNetPoiData(&answer), 0);
  const std::vector<tagQPOI> results = Results();
  ASSERT_EQ(results.size(), 500u);
  // Index 499 holding POI 499 shows that the first 500 of the 620 are kept, in their order.
  const tagQPOI& last = results[499];
  EXPECT_STREQ(last.firstText, "poi 499");
  EXPECT_EQ(last.x, 121000499);
  EXPECT_EQ(last.field4, 4990);
  // The ten digits "0000310100" are read as a decimal number, without running on into the next
  // field.
  EXPECT_EQ(last.field7, 310100);
  EXPECT_EQ(last.field8, 1499);
  EXPECT_EQ(std::string(last.secondText), std::string(128, 'a'));
  EXPECT_EQ(std::string(last.thirdText), std::string(64, '5'));
}

// A POI's 129-byte texts keep at most 128 bytes of an answer's longer
// address or road name, a character on the 128th byte left out whole.
TEST_F(NetPoiTest, AddressesAndRoadNamesCutShortEndOnAWholeCharacter) {
  using midtest::GbkCut;
  // The same layout as for keywords, with the limit at 128: 127 and 1 loses its character, 126 and
  // 2 keeps one, 1 and 64 keeps 63 characters and ends at byte 127. The last case, 127 bytes,
  // stays whole.
  for (const GbkCut& k : {GbkCut{127, 1, 127, 0}, GbkCut{126, 2, 126, 1}, GbkCut{1, 64, 1, 63}, GbkCut{0, 65, 0, 64},
                          GbkCut{3, 62, 3, 62}}) {
    const std::string text = k.Text();
    const std::string kept = k.Kept();
    OnlinePoi poi = NetPoi(0);
    // NetPoi fills the address with 'a'; without clearing it the text would run on into those
    // letters.
    std::memset(poi.address, 0, sizeof poi.address);
    std::memcpy(poi.address, text.data(), text.size());
    PoiSearchResult pois{};
    pois.poiCount = 1;
    pois.pois = &poi;
    ASSERT_EQ(QZMID_GetNetPoiData(&pois), 0);
    EXPECT_EQ(std::string(Results().at(0).secondText), kept) << k.ascii << '+' << k.characters;

    // The road's name is a pointer to writable characters, so it gets its own copy, which lives
    // until the call is done.
    std::string name = text;
    OnlineRoad road{};
    road.name = name.data();
    PoiSearchResult roads{};
    roads.roadCount = 1;
    roads.roads = &road;
    ASSERT_EQ(QZMID_GetNetPoiData(&roads), 0);
    EXPECT_EQ(std::string(Results().at(0).firstText), kept) << k.ascii << '+' << k.characters;
  }
}

TEST_F(NetPoiTest, RoadsThenCrossingsWhenNoPoiCame) {
  char roadName[] = "Nanjing Road";
  OnlineRoad road{};
  std::strcpy(road.citycode, "3101");
  std::strcpy(road.id, "77");
  road.name = roadName;
  OnlineCrossing crossing{};
  crossing.name = nullptr;
  crossing.longitude = 121470000;
  crossing.latitude = 31230000;
  std::strcpy(crossing.road2, "5");
  PoiSearchResult answer{};
  answer.roadCount = 1;
  answer.roads = &road;
  answer.crossingCount = 1;
  answer.crossings = &crossing;
  ASSERT_EQ(QZMID_GetNetPoiData(&answer), 0);
  std::vector<tagQPOI> results = Results();
  // The answer holds a road and a crossing, but only the road becomes a result: the kinds are not
  // mixed.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_STREQ(results[0].firstText, "Nanjing Road");
  EXPECT_EQ(results[0].field7, 3101);
  EXPECT_EQ(results[0].field8, 77);
  EXPECT_EQ(results[0].x, 0);

  // The count decides, not the pointer: with no roads counted the crossing is used, although roads
  // is still set.
  answer.roadCount = 0;
  ASSERT_EQ(QZMID_GetNetPoiData(&answer), 0);
  results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].x, 121470000);
  EXPECT_EQ(results[0].firstText[0], '\0');
  EXPECT_EQ(results[0].field8, 5 << 16);
}

TEST_F(NetPoiTest, CrossingIdsShiftedBy16) {
  struct Case {
    const char* road;
    int32_t id;
  };
  // Ids up to 61438 (0xEFFE) are shifted into the high half; from 61439 on, as for negative or
  // empty text, the result is 0. From 32768 up the shifted value sets the sign bit, so the
  // expected numbers are written unsigned and cast.
  for (const Case& k : {Case{"61438", static_cast<int32_t>(0xEFFE0000u)}, Case{"61439", 0}, Case{"70000", 0},
                        Case{"-1", 0}, Case{"32768", static_cast<int32_t>(0x80000000u)}, Case{"", 0}}) {
    OnlineCrossing crossing{};
    std::strcpy(crossing.road2, k.road);
    PoiSearchResult answer{};
    answer.crossingCount = 1;
    answer.crossings = &crossing;
    ASSERT_EQ(QZMID_GetNetPoiData(&answer), 0);
    EXPECT_EQ(Results().at(0).field8, k.id) << k.road;
  }
}

TEST_F(NetPoiTest, AnEmptyAnswerKeepsTheHeldResults) {
  OnlinePoi poi = NetPoi(1);
  PoiSearchResult answer{};
  answer.poiCount = 1;
  answer.pois = &poi;
  ASSERT_EQ(QZMID_GetNetPoiData(&answer), 0);
  const PoiSearchResult empty{};
  // With all counts zero the answer is 3 and the one POI stored before remains readable.
  EXPECT_EQ(QZMID_GetNetPoiData(&empty), 3);
  EXPECT_EQ(Results().size(), 1u);
  EXPECT_EQ(QZMID_GetNetPoiData(nullptr), 1);
}

}  // namespace
