// The phrase table against texts typed from the phrase list in UTF-8 and
// converted to GBK by iconv, compared as bytes per language; the language the
// registry selects.
#include <iconv.h>

#include <array>
#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midtext_testing.h"
#include "registry_fixture.h"

namespace {

// The texts of one phrase in the three languages. The u8 literals fit const char* only before
// C++20, where their type becomes char8_t.
struct Phrase {
  const char* simplified;
  const char* english;
  const char* traditional;
};

// A row's position is its phrase index, so rows must not be reordered: "No Defined Road" has to
// stay at 29 and the last row is 81. Blanks at the end of English texts, as in "Walk ", are part
// of the compared bytes. A row too few would still compile and leave null pointers at the end.
const std::array<Phrase, 82> kTyped = {{
    {u8" ", " ", u8" "},
    {u8"您已进入", "you enter into", u8"您已進入"},
    {u8"道路等级", "road level", u8"道路等級"},
    {u8"从出发地步行", "Walk ", u8"從出發地步行"},
    {u8"米到", "meters to ", u8"米到"},
    {u8"乘车", "to take bus", u8"乘車"},
    {u8"加油站", "Gas station", u8"加油站"},
    {u8"停车", "Parking", u8"停車"},
    {u8"餐厅", "Restaurant", u8"餐廳"},
    {u8"住宿", "Hotel", u8"住宿"},
    {u8"娱乐", "Entertainment", u8"娛樂"},
    {u8"景点", "Scenic spot", u8"景點"},
    {u8"医院", "Hospital", u8"醫院"},
    {u8"－", u8"－", u8"－"},
    {u8"正东", "due east", u8"正東"},
    {u8"东北", "northeast", u8"東北"},
    {u8"正北", "due north", u8"正北"},
    {u8"西北", "northwest", u8"西北"},
    {u8"正西", "due west", u8"正西"},
    {u8"西南", "southwest", u8"西南"},
    {u8"正南", "due south", u8"正南"},
    {u8"东南", "southeast", u8"東南"},
    {u8"从起点向", "from start to", u8"從起點向"},
    {u8"方向出发", "direction start", u8"方向出發"},
    {u8"行驶", "drive", u8"行駛"},
    {u8"米", "meters ", u8"米"},
    {u8"到达终点", "to reach the destination", u8"到達終點"},
    {u8"进入", "into", u8"進入"},
    {u8"沿", "along", u8"沿"},
    {u8"未知道路", "No Defined Road", u8"未知道路"},
    {u8"从", "From ", u8"從"},
    {u8"乘坐", "take ", u8"乘坐"},
    {u8"车", "bus ", u8"車"},
    {u8"站", "station ", u8"站"},
    {u8"在", "At ", u8"在"},
    {u8"下车步行", "get off to walk ", u8"下車步行"},
    {u8"至", "to ", u8"至"},
    {u8"沿道路向", "along the road to", u8"沿道路向"},
    {u8"方向", "direction", u8"方向"},
    {u8"向", "to", u8"向"},
    {u8"继续", "continue", u8"繼續"},
    {u8"到达中途点", "arrived at midway point", u8"到達中途點"},
    {u8"到达终点", "arrived at destination", u8"到達終點"},
    {u8"收费站", "toll station", u8"收費站"},
    {u8"出发地", "Start", u8"出發地"},
    {u8"起点", "start point", u8"起點"},
    {u8"终点", "destination", u8"終點"},
    {u8"中途点", "midway point", u8"中途點"},
    {u8"到达", "arrived to", u8"到達"},
    {u8"目的地", "destination", u8"目的地"},
    {u8"位于道路右侧", "the right of road", u8"位於道路右側"},
    {u8"位于道路左侧", "the left of road", u8"位於道路左側"},
    {u8"正前方", "due ahead", u8"正前方"},
    {u8"左前方", "left ahead", u8"左前方"},
    {u8"右前方", "right ahead", u8"右前方"},
    {u8"左边", "left", u8"左邊"},
    {u8"右边", "right", u8"右邊"},
    {u8"前方", "ahead", u8"前方"},
    {u8"交通管制", "traffic control", u8"交通管制"},
    {u8"交通管制引起道路关闭", "Road is blocked by Traffic Control", u8"交通管制引起道路關閉"},
    {u8"交通事故", "traffic accident", u8"交通事故"},
    {u8"严重交通事故", "Big Traffic Accident", u8"嚴重交通事故"},
    {u8"交通事故引起道路关闭", "Road is blocked by a Traffic Accident", u8"交通事故引起道路關閉"},
    {u8"道路施工", "Road construction", u8"道路施工"},
    {u8"道路施工引起道路关闭", "Road is blocked by a Road construction", u8"道路施工引起道路關閉"},
    {u8"匝道关闭", "local-express lane is blocked ", u8"匝道關閉"},
    {u8"入口匝道关闭", "local-express lane to the entrance is blocked ", u8"入口匝道關閉"},
    {u8"入口匝道开放", "local-express lane to the entrance is open", u8"入口匝道開放"},
    {u8"出口匝道关闭", "local-express lane to the exit is blocked", u8"出口匝道關閉"},
    {u8"出口匝道开放", "local-express lane to the exit is open", u8"出口匝道開放"},
    {u8"公里", "kilometre", u8"公里"},
    {u8"前方进入网络导航，请保持网络畅通", "start using online navigation, please ensure the network connection", u8"前方進入網絡導航，請保持網絡暢通"},
    {u8"严重（交通）事故引起道路关闭", "Road is blocked by a Big Traffic Accident", u8"嚴重（交通）事故引起道路關閉"},
    {u8"拥堵警告", "traffic jam warning", u8"擁堵警告"},
    {u8"严重拥堵警告", "big traffic jam warning", u8"嚴重擁堵警告"},
    {u8"路面积雪", "snow is on the way", u8"路面積雪"},
    {u8"路面积雪引起道路关闭", "Road is blocked by snow", u8"路面積雪引起道路關閉"},
    {u8"大雨引起道路关闭", "Road is blocked by large rainfall", u8"大雨引起道路關閉"},
    {u8"大雪引起道路关闭", "Road is blocked by heavy snow", u8"大雪引起道路關閉"},
    {u8"火灾", "fire", u8"火災"},
    {u8"严重火灾引起道路关闭", "Road is blocked by big fire", u8"嚴重火災引起道路關閉"},
    {u8"大雾引起道路关闭", "Road is blocked by fog", u8"大霧引起道路關閉"},
}};

// Converts through iconv and gives back just the bytes produced. A failed conversion is reported
// as a test failure together with the text.
std::string Utf8ToGbk(const std::string& text) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // iconv takes pointers to writable text and moves them forward, so it works on a copy.
  std::string in = text;
  // GBK needs at most two bytes for a character, so twice the UTF-8 length is ample, and the extra
  // byte keeps the buffer non-empty for an empty text.
  std::string out(text.size() * 2 + 1, '\0');
  char* inp = in.data();
  size_t inLeft = in.size();
  char* outp = out.data();
  size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << text;
  iconv_close(cd);
  // iconv lowers outLeft by what it writes. Two Chinese characters take 6 bytes in UTF-8, giving a
  // buffer of 13; 4 bytes are written, 9 are left, and the result is cut to 4.
  out.resize(out.size() - outLeft);
  return out;
}

// Language 0 is simplified, 1 English and anything else traditional Chinese, the same fallback the
// tests expect of the table. The index is not checked and must lie within kTyped. English goes
// through the conversion too, since its row 13 holds a full-width dash.
std::string Typed(int32_t language, int32_t index) {
  const Phrase& p = kTyped[static_cast<size_t>(index)];
  return Utf8ToGbk(language == 0 ? p.simplified : language == 1 ? p.english : p.traditional);
}

TEST(MidTextTest, EveryPhraseOfEveryLanguageEqualsTheTypedTextAsBytes) {
  MidText_InitPhrases();
  for (int32_t language = 0; language < 3; ++language) {
    // MidText_GetPhrase follows this selection, while MidText_GetPhraseFor is given the language,
    // so both ways of reading are compared with the same text.
    MidText_SelectLanguage(language);
    for (int32_t index = 0; index < kMidTextPhraseCount; ++index) {
      const std::string expected = Typed(language, index);
      // Building a std::string from a null pointer is undefined, so a missing phrase has to end
      // the test here.
      ASSERT_NE(MidText_GetPhrase(index), nullptr) << language << " " << index;
      EXPECT_EQ(std::string(MidText_GetPhrase(index)), expected) << language << " " << index;
      ASSERT_NE(MidText_GetPhraseFor(language, index), nullptr);
      EXPECT_EQ(std::string(MidText_GetPhraseFor(language, index)), expected) << language << " " << index;
    }
  }
}

TEST(MidTextTest, IndexesOutsideTheTableAndTablesNotYetFilledGiveNull) {
  // The phrase tables outlive a single test, so they are emptied in case an earlier test in the
  // same process filled them.
  midtext_testing::EmptyTables();  // as before start-up
  MidText_SelectLanguage(0);
  EXPECT_EQ(MidText_GetPhrase(29), nullptr);
  EXPECT_EQ(MidText_GetPhraseFor(1, 29), nullptr);
  MidText_InitPhrases();
  MidText_SelectLanguage(0);
  // 82 is the first index past the end; together with the check of 81 below it pins the upper
  // bound exactly. The extreme values would expose a bound check that overflows or ignores the
  // sign.
  for (int32_t index : {-1, 82, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(MidText_GetPhrase(index), nullptr) << index;
    EXPECT_EQ(MidText_GetPhraseFor(1, index), nullptr) << index;
  }
  EXPECT_NE(MidText_GetPhrase(81), nullptr);
}

TEST(MidTextTest, LanguagesOutsideZeroToTwoTakeTraditionalChinese) {
  MidText_InitPhrases();
  for (int32_t language : {3, -1, 100, INT32_MIN}) {
    MidText_SelectLanguage(language);
    // Phrase 59 reads differently in all three languages, so a fallback to simplified Chinese or
    // English could not pass unnoticed.
    EXPECT_EQ(std::string(MidText_GetPhrase(59)), Typed(2, 59)) << language;
    EXPECT_EQ(std::string(MidText_GetPhraseFor(language, 59)), Typed(2, 59)) << language;
  }
}

// Adds nothing to StartedEngine; it only gives the registry test a suite name of its own.
class MidTextRegistryTest : public StartedEngine {};

TEST_F(MidTextRegistryTest, RegistryIdOneSelectsTheActiveLanguage) {
  MidText_InitPhrases();
  struct Case {
    int32_t value;
    int32_t language;
  };
  // 3 and -1 are accepted by the registry, which still answers 0, and select traditional Chinese.
  // The closing 0 shows that the language can be switched back after such a value, and leaves
  // simplified Chinese selected.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{-1, 2}, Case{0, 0}}) {
    ASSERT_EQ(QZMID_SetParam(0x1, &c.value), 0) << c.value;
    // Phrase 1 also differs between the three languages, so each case proves which one became
    // active.
    EXPECT_EQ(std::string(MidText_GetPhrase(1)), Typed(c.language, 1)) << c.value;
  }
}

}  // namespace
