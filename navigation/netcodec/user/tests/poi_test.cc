// The online POI search: signed requests byte-exact, the search and deep
// information answers (one fetched from a real HTTP server on 127.0.0.1),
// and the suggestion store.
#include <string>

#include "gtest/gtest.h"
#include "guidenet/qznet.h"
#include "guidenet/user_poi.h"
#include "leak_check.h"
#include "loopback_http.h"
#include "qz_test_hooks.h"
#include "user_test_util.h"
#include "vas_test_util.h"

namespace {

using usertest::Put;
using usertest::Text;

// The keyword, around and id searches share this path and differ in query_type; deep information
// has a path of its own.
const std::string kSearch = "/ws/mapapi/poi/search/" + usertest::kParams;

TEST(PoiRequests, KeywordSearchWithItsDataTypes) {
  qztest::Hooks hooks(true, true);
  // The flags are bits: 1 is POI, 2 is ROAD and 4 is ROADINTER. So 6 = 2 + 4 gives ROAD and
  // ROADINTER, in rising order of the bits, and 0 leaves the key out.
  const struct {
    int32_t flags;
    const char* text;
  } types[] = {{3, "&data_type=POI%2BROAD"},  // '+' joins the names; encoded, it reads as itself
               {6, "&data_type=ROAD%2BROADINTER"},
               {5, "&data_type=POI%2BROADINTER"},
               {7, "&data_type=POI%2BROAD%2BROADINTER"},
               {0, ""}};
  for (const auto& type : types) {
    PoiKeywordSearchRequest request{};
    Put(request.keywords, "\xD6\xD0");
    Put(request.city, "010");
    request.pagesize = 10;
    request.dataType = type.flags;
    usertest::SetCommon(&request);
    ASSERT_EQ(QZ_SearchWithKeyword_CombStr(request), 1);
    // The signature covers the keyword alone; city, page size and data types are sent unsigned. It
    // is computed from the converted UTF-8 bytes before percent-encoding, so signing the GBK input
    // would give another value.
    EXPECT_EQ(Text(), kSearch + "&query_type=TQUERY&city=010&keywords=%E4%B8%AD&qii=false&pagesize=10" + type.text +
                          "&sign=" + vastest::ServiceSignature("\xE4\xB8\xAD"))
        << type.flags << ": signed over the keyword in UTF-8";
  }
  PoiKeywordSearchRequest none{};
  usertest::SetCommon(&none);
  // With neither keywords nor a category there is nothing to search for, and the buffer stays
  // untouched.
  EXPECT_EQ(QZ_SearchWithKeyword_CombStr(none), 0);
  EXPECT_EQ(usertest::g_buffer[0], '#');
  Put(none.category, "food");
  Put(none.field, "f1");
  ASSERT_EQ(QZ_SearchWithKeyword_CombStr(none), 1) << "a category alone";
  // Without keywords the category takes their place in the signature. The page size and data type,
  // both 0, leave no key, while qii is written even when it was never set.
  EXPECT_EQ(Text(), kSearch + "&query_type=TQUERY&category=food&field=f1&qii=false&sign=" +
                        vastest::ServiceSignature("food"));
}

TEST(PoiRequests, AroundIdAndDeepInformation) {
  qztest::Hooks hooks(true, false);
  PoiAroundSearchRequest around{};
  // Coordinates are whole millionths of a degree and are written with six decimals.
  around.longitude = 116397127;
  around.latitude = 39916527;
  around.pagenum = 2;
  Put(around.keywords, "bank");
  usertest::SetCommon(&around);
  ASSERT_EQ(QZ_AroundOfLatlng_CombStr(around), 1);
  // Through single precision the last digits move to the float's step (8 and 4 here).
  EXPECT_EQ(Text(), kSearch + "&query_type=RQBXY&longitude=116.397128&latitude=39.916528&keywords=bank&pagenum=2"
                              "&sort_rule=0&sign=" +
                        vastest::ServiceSignature("116.39712839.916528bank"))
      << "no range at 0, the sort rule always";
  // A latitude of 0 counts as not set and refuses the request, even though longitude and keywords
  // are still there.
  around.latitude = 0;
  EXPECT_EQ(QZ_AroundOfLatlng_CombStr(around), 0);

  PoiIdSearchRequest id{};
  Put(id.id, "B000A7");
  // The city goes into the path but not into the signature, which covers the id only.
  Put(id.city, "010");
  usertest::SetCommon(&id);
  ASSERT_EQ(QZ_SearchWithID_CombStr(id), 1);
  EXPECT_EQ(Text(), kSearch + "&query_type=IDQ&city=010&id=B000A7&sign=" + vastest::ServiceSignature("B000A7"));

  PoiDeepInfoRequest deep{};
  usertest::SetCommon(&deep);
  // The id is the one thing this request cannot do without.
  EXPECT_EQ(QZ_PoiDeepInfo_Comstr(deep), 0);
  Put(deep.id, "B1");
  ASSERT_EQ(QZ_PoiDeepInfo_Comstr(deep), 1);
  EXPECT_EQ(Text(), "/ws/mapapi/poi/deepinfo/" + usertest::kParams + "&id=B1&sign=" + vastest::ServiceSignature("B1"));
}

// The three lists each bring their edge cases: line breaks between the entries, a fractional
// distance, a record with only an id, and crossing ids with and without a '-'.
const std::string kSearchAnswer = usertest::Answer(
    "ats",
    "<result>true</result><code>1</code><message>found</message><total>-5</total>"
    "<poi_list>\n<poi><id>P1</id><name>\xE4\xB8\xAD</name><longitude>116.5</longitude><latitude>39.25</latitude>"
    "<distance>12.9</distance><weight>3</weight><deepinfo>yes</deepinfo><citycode>010</citycode></poi>\n"
    "<poi><id>P2</id></poi></poi_list>"
    "<road_list><road><name>Ring 2</name><level>1</level><width>30</width><id>R7</id></road></road_list>"
    "<roadinter_list><roadinter><name>X</name><id>12-34</id><longitude>116</longitude></roadinter>"
    "<roadinter><id>99</id></roadinter></roadinter_list>");

TEST(PoiAnswers, SearchFetchedFromAServer) {
  qztest::Hooks hooks(true, true);
  PoiIdSearchRequest id{};
  Put(id.id, "P1");
  usertest::SetCommon(&id);
  ASSERT_EQ(QZ_SearchWithID_CombStr(id), 1);
  const loopback::Exchange exchange = loopback::Fetch(Text(), kSearchAnswer);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // request begins with the path exactly as built.
  ASSERT_EQ(exchange.request.rfind("GET " + Text() + " HTTP/1.1", 0), 0u);
  PoiSearchResult result{};
  // The parser is given no length for the message, so the array must have the size named by this
  // constant.
  char message[QZ_MESSAGE_TEXT_SIZE] = "";
  ASSERT_EQ(QZ_PoiSearch_Parse(exchange.body.data(), static_cast<int>(exchange.body.size()), &result, nullptr,
                               message),
            0);
  EXPECT_STREQ(message, "found");
  EXPECT_EQ(result.total, 0) << "a negative total is stored as 0";
  ASSERT_EQ(result.poiCount, 2) << "the elements of the list, not its text entries";
  EXPECT_STREQ(result.pois[0].name, "\xD6\xD0");
  EXPECT_EQ(result.pois[0].longitude, 116500000);
  EXPECT_EQ(result.pois[0].latitude, 39250000);
  // The fraction is cut off, not rounded: 12.9 becomes 12.
  EXPECT_EQ(result.pois[0].distance, 12);
  EXPECT_EQ(result.pois[0].weight, 3);
  // Of the word "yes" only the first letter is kept.
  EXPECT_EQ(result.pois[0].deepinfo, 'y');
  EXPECT_STREQ(result.pois[0].citycode, "010");
  EXPECT_STREQ(result.pois[1].id, "P2");
  ASSERT_EQ(result.roadCount, 1);
  EXPECT_STREQ(result.roads[0].name, "Ring 2");
  EXPECT_EQ(result.roads[0].width, 30);
  EXPECT_STREQ(result.roads[0].id, "R7");
  ASSERT_EQ(result.crossingCount, 2);
  // The id of a crossing is split at its '-', so "12-34" gives road 12 and road 34.
  EXPECT_STREQ(result.crossings[0].road1, "12");
  EXPECT_STREQ(result.crossings[0].road2, "34");
  EXPECT_EQ(result.crossings[0].longitude, 116000000);
  EXPECT_STREQ(result.crossings[1].road1, "") << "an id without '-' names no roads";
  EXPECT_STREQ(result.crossings[1].road2, "");
  // Freeing also clears the pointer and the count, so the record does not go on pointing at
  // released memory.
  EXPECT_EQ(QZ_Free_PoiResult(&result, nullptr), 0);
  EXPECT_EQ(result.pois, nullptr);
  EXPECT_EQ(result.poiCount, 0);
}

// A list named twice in one answer: the later one replaces the earlier,
// whose records and texts are freed; an empty later list keeps it.
TEST(PoiAnswers, ARepeatedListReplacesTheOneBefore) {
  qztest::Hooks hooks(false, true);
  // A fuzz case: a list left open, text, the list again (a sibling), and an
  // end tag that closes nothing.
  const std::string leftOpen =
      "<?xml version=\"1.0\"?><ats><result>true</result><total>0</total><poi_list><poi><id>1</id><name>n</name>"
      "</poi>/<poi_list><roadinter_list><r><id>1-2</id><or//><radinter_list><suggestion><regio><i><ats><resu>"
      "</regions>/<suggestion></ats>";
  std::string closing = leftOpen;
  // The 10 is the length of "</regions>". The new tag closes the open regio element, which is
  // enough for the answer to be accepted although other elements are still open; leftOpen itself
  // keeps the bad tag.
  closing.replace(closing.find("</regions>"), 10, "</regio>");
  const std::string twice = usertest::Result(
      "ats", "true",
      "<poi_list><poi><id>1</id></poi></poi_list><road_list><road><name>a</name></road></road_list>"
      "<roadinter_list><x><name>c</name></x></roadinter_list>"
      "<poi_list><poi><id>2</id></poi><poi><id>3</id></poi></poi_list>"
      "<road_list><road><name>b</name></road></road_list><roadinter_list></roadinter_list>");
  // The answer is held by reference so that the address check in the loop can recognise the third
  // case. A copy would have another address, and the checks on roads and crossings would be
  // skipped without a failure.
  const struct {
    const char* what;
    const std::string& answer;
    int status;
    int pois;
    const char* firstPoi;
  } cases[] = {
      {"an end tag closing nothing", leftOpen, QZ_NOT_WELL_FORMED, 0, nullptr},
      {"the second list left open", closing, QZ_OK, 1, ""},
      {"each list twice", twice, QZ_OK, 2, "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PoiSearchResult result{};
    EXPECT_EQ(QZ_PoiSearch_Parse(c.answer.data(), static_cast<int>(c.answer.size()), &result, nullptr, nullptr),
              c.status);
    ASSERT_EQ(result.poiCount, c.pois);
    if (c.firstPoi != nullptr) {
      EXPECT_STREQ(result.pois[0].id, c.firstPoi);
    }
    if (&c.answer == &twice) {
      EXPECT_STREQ(result.pois[1].id, "3");
      ASSERT_EQ(result.roadCount, 1);
      EXPECT_STREQ(result.roads[0].name, "b");
      ASSERT_EQ(result.crossingCount, 1) << "an empty list keeps the one before";
      EXPECT_STREQ(result.crossings[0].name, "c");
    }
    // The record is released after every case, the malformed one included, because the leak check
    // that follows expects nothing to be left. A replaced list that was not freed would show
    // there, as the record no longer points to it.
    QZ_Free_PoiResult(&result, nullptr);
    EXPECT_TRUE(leakcheck::NothingLeaked());
  }
}

// A false answer returns its code passed through T_CheckResult. Its suggestions go to a store
// outside the result record, from which QZ_GetPoiSuggestion hands out a pointer and a count.
TEST(PoiAnswers, FalseAnswerKeepsItsSuggestions) {
  const std::string answer = usertest::Answer(
      "ats",
      "<result>false</result><code>4</code><suggestion><regions>"
      "<item><citycode>010</citycode><name>Beijing</name><total>7</total></item>"
      "<message>pick one</message>"
      "<item><adcode>3100</adcode></item></regions></suggestion>");
  PoiSearchResult result{};
  EXPECT_EQ(QZ_PoiSearch_Parse(answer.data(), static_cast<int>(answer.size()), &result, nullptr, nullptr),
            T_CheckResult(4));
  EXPECT_EQ(result.poiCount, 0) << "nothing goes into the record";
  PoiSuggestion* suggestions = nullptr;
  int count = 0;
  ASSERT_EQ(QZ_GetPoiSuggestion(&suggestions, &count), 1);
  // The entries are item, message, item, so the second real suggestion sits at index 2, not 1.
  ASSERT_EQ(count, 3) << "one record per entry of regions";
  EXPECT_STREQ(suggestions[0].citycode, "010");
  EXPECT_EQ(suggestions[0].total, 7);
  EXPECT_STREQ(suggestions[1].citycode, "");
  EXPECT_EQ(suggestions[1].total, 0) << "the message's record stays zero";
  EXPECT_STREQ(suggestions[2].adcode, "3100");
  // The record is empty, but this call is still needed: it is what releases the stored
  // suggestions. The pointer fetched above must not be read after it.
  QZ_Free_PoiResult(&result, nullptr);
  EXPECT_EQ(QZ_GetPoiSuggestion(&suggestions, &count), 0) << "freed with the result";

  const std::string later = usertest::Answer(
      "ats",
      "<result>false</result><code>4</code><suggestion><hint>x</hint><regions>"
      "<item><citycode>021</citycode></item></regions></suggestion>");
  EXPECT_EQ(QZ_PoiSearch_Parse(later.data(), static_cast<int>(later.size()), &result, nullptr, nullptr),
            T_CheckResult(4));
  ASSERT_EQ(QZ_GetPoiSuggestion(&suggestions, &count), 1);
  ASSERT_EQ(count, 1) << "the regions list found past another element";
  EXPECT_STREQ(suggestions[0].citycode, "021");
  QZ_Free_PoiResult(&result, nullptr);

  // A result that is neither true nor false is handled by its code, just like a false one.
  const std::string other = usertest::Result("ats", "odd", "<code>3</code>");
  EXPECT_EQ(QZ_PoiSearch_Parse(other.data(), static_cast<int>(other.size()), &result, nullptr, nullptr),
            T_CheckResult(3));
  // The search parser refuses the root auth with 4 even though the result is true; the deep
  // information parser accepts that root in the next test.
  const std::string auth = usertest::Result("auth", "true");
  EXPECT_EQ(QZ_PoiSearch_Parse(auth.data(), static_cast<int>(auth.size()), &result, nullptr, nullptr), 4);
}

TEST(PoiAnswers, DeepInformationEntriesAndCollectedMessages) {
  // The attributes cover four shapes: caption with value, caption alone, a group of two and a
  // group of one. They give 1 + 0 + 2 + 1 = 4 entries, because a caption without a value makes
  // none.
  const std::string answer = usertest::Answer(
      "auth",
      "<result>true</result>"
      "<suggestion><regions><message>first</message><message>second</message></regions></suggestion>"
      "<deepinfo>"
      "<open><Attr_Caption>Hours</Attr_Caption><Text_Value>9-5</Text_Value></open>"
      "<alone><Attr_Caption>Only</Attr_Caption></alone>"
      "<menu><Attr_Caption>Menu</Attr_Caption><dishes>"
      "<soup><Attr_Caption>Soup</Attr_Caption><Text_Value>3</Text_Value></soup>"
      "<tea><Attr_Caption>Tea</Attr_Caption><Text_Value>1</Text_Value></tea></dishes></menu>"
      "<park><Attr_Caption>Parking</Attr_Caption><group><lot><x/><Text_Value>free</Text_Value></lot></group></park>"
      "</deepinfo>");
  PoiDeepInfoEntry* entries = nullptr;
  int count = 0;
  char* collected = nullptr;
  ASSERT_EQ(QZ_PoiDeepInfoParse(answer.data(), static_cast<int>(answer.size()), &entries, &count, &collected,
                                nullptr),
            0);
  ASSERT_EQ(count, 4);
  EXPECT_STREQ(entries[0].name, "open");
  EXPECT_STREQ(entries[0].caption, "Hours");
  EXPECT_STREQ(entries[0].value, "9-5");
  EXPECT_STREQ(entries[1].name, "soup") << "a group of several: each member by its own name";
  EXPECT_STREQ(entries[1].caption, "Soup");
  EXPECT_STREQ(entries[2].value, "1");
  EXPECT_STREQ(entries[3].name, "group") << "a group of one takes the group's name";
  EXPECT_STREQ(entries[3].caption, "Parking") << "and the attribute's caption";
  // The value is found although another element, x, stands before it in the lot.
  EXPECT_STREQ(entries[3].value, "free");
  ASSERT_NE(collected, nullptr);
  // The messages are joined in document order with a ';' between them, and none after the last.
  EXPECT_STREQ(collected, "first;second");
  QZ_Free_PoiDeepInfo(entries, count, collected);

  const std::string failed = usertest::Result("ats", "false", "<code>11</code>");
  // The text for collected messages is optional, so null may be passed for it. A false result
  // gives its code through T_CheckResult here too.
  EXPECT_EQ(QZ_PoiDeepInfoParse(failed.data(), static_cast<int>(failed.size()), &entries, &count, nullptr, nullptr),
            T_CheckResult(11));
  // A null record is accepted as well.
  QZ_Free_PoiResult(nullptr, nullptr);
}

}  // namespace

namespace {

// Both blocks go, a null one is passed over, and the answer is null.
TEST(PoiAnswers, FreePoiListFreesEachBlockGiven) {
  // All four mixes of given and null are tried, so neither block's release can depend on the other
  // being there.
  const struct {
    bool first, second;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    void* first = c.first ? qznet_malloc(64) : nullptr;
    void* second = c.second ? qznet_malloc(32) : nullptr;
    EXPECT_EQ(QZ_FreePoiList(first, second), nullptr);
    // Checking within the loop ties a leak to the mix that caused it, which the message then
    // names.
    EXPECT_TRUE(leakcheck::NothingLeaked()) << c.first << " " << c.second;
  }
}

}  // namespace
