// Account-side answers read with each C-allocator block refused in turn (one
// block, the rest granted): a record handed out holds every field the answer
// gave it (a field read without memory is no empty field), and a refusal
// that costs every record hands none out.
#include <string>
#include <utility>

#include "each_block_refused.h"
#include "gtest/gtest.h"
#include "guidenet/user_poi.h"
#include "user_test_util.h"

namespace {
namespace userfields {  // names of their own in the unity build

using ::fieldmemory::EachBlockRefused;

std::string Ats(const std::string& body) {
  return usertest::Answer("ats", "<result>true</result><code>1</code>" + body);
}

TEST(UserFieldsWithoutMemory, PoiSearchLists) {
  const std::string answer =
      Ats("<poi_list><poi><id>P1</id><name>n</name><address>a</address><tel>1</tel><type>t</type>"
          "<typecode>050</typecode><citycode>010</citycode><longitude>116.5</longitude><latitude>39.5</latitude>"
          "<distance>12</distance><weight>3</weight><deepinfo>yes</deepinfo></poi></poi_list>"
          "<road_list><road><name>r</name><level>1</level><width>30</width><id>R7</id><citycode>010</citycode>"
          "</road></road_list>"
          "<roadinter_list><roadinter><name>x</name><id>12-34</id><longitude>116.5</longitude>"
          "<latitude>39.5</latitude><citycode>010</citycode></roadinter></roadinter_list>");
  PoiSearchResult result{};
  EachBlockRefused(
      [&] { QZ_PoiSearch_Parse(answer.data(), static_cast<int>(answer.size()), &result, nullptr, nullptr); },
      [&] {
        if (result.poiCount > 0) {
          const OnlinePoi& p = result.pois[0];
          EXPECT_STREQ(p.id, "P1");
          EXPECT_STREQ(p.name, "n");
          EXPECT_STREQ(p.address, "a");
          EXPECT_STREQ(p.tel, "1");
          EXPECT_STREQ(p.type, "t");
          EXPECT_STREQ(p.typecode, "050");
          EXPECT_STREQ(p.citycode, "010");
          EXPECT_EQ(p.longitude, 116500000);
          EXPECT_EQ(p.latitude, 39500000);
          EXPECT_EQ(p.distance, 12);
          EXPECT_EQ(p.weight, 3);
          EXPECT_EQ(p.deepinfo, 'y');
        }
        if (result.roadCount > 0) {
          const OnlineRoad& r = result.roads[0];
          EXPECT_STREQ(r.name, "r");
          EXPECT_STREQ(r.level, "1");
          EXPECT_EQ(r.width, 30);
          EXPECT_STREQ(r.id, "R7");
          EXPECT_STREQ(r.citycode, "010");
        }
        if (result.crossingCount > 0) {
          const OnlineCrossing& c = result.crossings[0];
          EXPECT_STREQ(c.name, "x");
          EXPECT_STREQ(c.id, "12-34");
          EXPECT_STREQ(c.road1, "12");
          EXPECT_STREQ(c.road2, "34");
          EXPECT_EQ(c.longitude, 116500000);
          EXPECT_EQ(c.latitude, 39500000);
          EXPECT_STREQ(c.citycode, "010");
        }
        // An answer with a list that lost every record hands that list out as none.
        for (const auto& [count, records] : {std::pair{result.poiCount, static_cast<const void*>(result.pois)},
                                             {result.roadCount, result.roads},
                                             {result.crossingCount, result.crossings}}) {
          if (count == 0) EXPECT_EQ(records, nullptr);
        }
        const int records = result.poiCount + result.roadCount + result.crossingCount;
        QZ_Free_PoiResult(&result, nullptr);
        return records;
      });
}

TEST(UserFieldsWithoutMemory, PoiSuggestionsAndDeepInfo) {
  const std::string suggested =
      usertest::Answer("ats", "<result>false</result><suggestion><regions><item><citycode>010</citycode>"
                              "<adcode>110000</adcode><name>n</name><ename>Beijing</ename><total>4</total></item>"
                              "</regions></suggestion>");
  PoiSearchResult result{};
  EachBlockRefused(
      [&] { QZ_PoiSearch_Parse(suggested.data(), static_cast<int>(suggested.size()), &result, nullptr, nullptr); },
      [&] {
        PoiSuggestion* suggestions = nullptr;
        int count = 0;
        if (QZ_GetPoiSuggestion(&suggestions, &count) == 0) return 0;
        EXPECT_EQ(count, 1);
        EXPECT_STREQ(suggestions[0].citycode, "010");
        EXPECT_STREQ(suggestions[0].adcode, "110000");
        EXPECT_STREQ(suggestions[0].name, "n");
        EXPECT_STREQ(suggestions[0].ename, "Beijing");
        EXPECT_EQ(suggestions[0].total, 4);
        QZ_Free_PoiResult(&result, nullptr);
        return count;
      });

  const std::string deep = Ats("<deepinfo><open><Attr_Caption>Hours</Attr_Caption><Text_Value>9-5</Text_Value>"
                               "</open></deepinfo>");
  PoiDeepInfoEntry* entries = nullptr;
  int count = 0;
  EachBlockRefused(
      [&] {
        QZ_PoiDeepInfoParse(deep.data(), static_cast<int>(deep.size()), &entries, &count, nullptr, nullptr);
      },
      [&] {
        if (count == 0) {
          QZ_Free_PoiDeepInfo(entries, count, nullptr);
          entries = nullptr;
          return 0;
        }
        EXPECT_STREQ(entries[0].name, "open");
        EXPECT_STREQ(entries[0].caption, "Hours");
        EXPECT_STREQ(entries[0].value, "9-5");
        QZ_Free_PoiDeepInfo(entries, count, nullptr);
        entries = nullptr;
        return std::exchange(count, 0);
      });
}

}  // namespace userfields
}  // namespace
