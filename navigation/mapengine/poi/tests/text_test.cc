#include "poi/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapwriter/formats.h"

namespace {

using mapwriter::Gbk;

TEST(KeywordText, MatchersAndConversionsOnATable) {
  struct Case {
    const char* what;
    std::string text, keyword;
    int32_t score;
    int32_t matched;  // keyword units found in order, also when the match fails
  } cases[] = {
      {"one unit anywhere", "xyza", "a", 2000 - 4, 1},
      {"side by side", "ab", "ab", 1998, 2},
      {"with a gap", "a-b", "ab", 997, 2},
      {"out of order", "ba", "ab", 0, 1},
      {"greedy first occurrence", "axab", "ab", 1000 - 4, 2},
      {"partial: stops at the first unit not found", "abd", "abcd", 0, 2},
      {"empty keyword", "ab", "", 0, 0},
      {"half-width digit is not its full-width form", Gbk("３号"), "3", 0, 0},
      {"full-width letters match as units", Gbk("地铁站Ｂ口"), Gbk("Ｂ口"), 2000 - 5, 2},
      {"GBK units in order", Gbk("人民广场"), Gbk("人广"), 1000 - 4, 2},
      {"GBK units side by side", Gbk("人民广场"), Gbk("广场"), 2000 - 4, 2},
      {"initials with digits, greedy on the first H", "HHL3H", "HL3", 1000 - 5, 3},
      {"initials with digits side by side", "HHL3H", "L3H", 2000 - 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool gbk = !c.text.empty() && static_cast<uint8_t>(c.text[0]) >= 0x80 && !c.keyword.empty() &&
                     static_cast<uint8_t>(c.keyword[0]) >= 0x80;
    poi::MatchResult r = gbk ? poi::MatchCodesInOrder(poi::GbkUnits(c.text), poi::GbkUnits(c.keyword))
                             : poi::MatchBytesInOrder(c.text, c.keyword);
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(r.matched, c.matched);
  }

  struct Conversion {
    const char* what;
    std::string in, narrow, wide;
  } conversions[] = {
      {"full-width letter and digit", Gbk("Ａ１"), "A1", Gbk("Ａ１")},
      {"full-width exclamation is a blank", Gbk("！"), " ", "\xA1\xA1"},
      {"ideographic blank", "\xA1\xA1", " ", "\xA1\xA1"},
      {"half-width stays", "A 1", "A 1", Gbk("Ａ") + "\xA1\xA1" + Gbk("１")},
      {"Chinese stays", Gbk("三号"), Gbk("三号"), Gbk("三号")},
      {"empty", "", "", ""},
  };
  for (const Conversion& c : conversions) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(poi::NarrowFullWidth(c.in, 64), c.narrow);
    EXPECT_EQ(poi::WidenAscii(poi::NarrowFullWidth(c.in, 64), 64), c.wide);
  }
  EXPECT_EQ(poi::NarrowFullWidth(Gbk("三号"), 3), Gbk("三"));  // a pair is never split
  EXPECT_EQ(poi::WidenAscii("abc", 4), Gbk("ａ"));            // fewer than three bytes of room stop it

  std::string initials;
  std::vector<uint16_t> units;
  EXPECT_EQ(poi::DigitsToInitials("K7", &initials, &units), 1);
  EXPECT_EQ(initials, "KQ");
  EXPECT_EQ(units, std::vector<uint16_t>{0xA3B7});
  EXPECT_EQ(poi::CopyUpper("ab1c"), "AB1C");
}

TEST(KeywordText, KeywordChanges) {
  using U = std::vector<uint16_t>;
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1, 2, 3}), poi::KeywordChange::kOneMore);
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1}), poi::KeywordChange::kOneLess);
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1, 2}), poi::KeywordChange::kEqual);
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1, 3}), poi::KeywordChange::kOther);
  EXPECT_EQ(poi::CompareKeywordCodes(U{}, U{1}), poi::KeywordChange::kOther);
}

}  // namespace
