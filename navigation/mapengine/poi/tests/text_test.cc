/*
 * Checks the keyword search primitives: in-order matching by bytes, GBK units and English words,
 * the conversions between half-width and full-width text, and the sorts of the results. Most tests
 * loop over a table of cases, with SCOPED_TRACE naming the row that fails. Chinese literals go
 * through Gbk() first, because the functions work on GBK bytes or on 16-bit units built from them.
 * Expected scores are written as sums, so that the base and what is taken off stay visible.
 */
#include "poi/candidates.h"
#include "poi/keyword.h"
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
    // 2000 when the matched units lie side by side, 1000 when there is a gap, less the length of
    // the text in units; 0 when a keyword unit is missing. "a-b" with "ab" gives 1000 - 3 = 997.
    // Matching takes the first occurrence and does not go back: in "axab" the a at 0 is kept, so
    // "ab" counts as gapped although it stands whole at the end.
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
    // Units are compared only when both strings start with a GBK lead byte. The row with keyword
    // "3" therefore goes through the byte matcher, and no byte of the full-width text equals 0x33.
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
      {"control bytes stay", "\t\x7F", "\t\x7F", "\t\x7F"},
      {"empty", "", "", ""},
  };
  for (const Conversion& c : conversions) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(poi::NarrowFullWidth(c.in, 64), c.narrow);
    // Widening starts from the narrowed text, not from the input, so what narrowing loses stays
    // lost: the full-width exclamation mark becomes a blank and comes back as the wide blank A1
    // A1.
    EXPECT_EQ(poi::WidenAscii(poi::NarrowFullWidth(c.in, 64), 64), c.wide);
  }
  EXPECT_EQ(poi::NarrowFullWidth(Gbk("三号"), 3), Gbk("三"));  // a pair is never split
  // After the first pair two of the four bytes are left, and b is not written although its pair
  // would just fit.
  EXPECT_EQ(poi::WidenAscii("abc", 4), Gbk("ａ"));            // fewer than three bytes of room stop it

  std::string initials;
  std::vector<uint16_t> units;
  // K stays a letter and 7 becomes Q, the initial of its reading qi. The units receive the
  // full-width digit instead: 0xA380 + 0x37 = 0xA3B7.
  EXPECT_EQ(poi::DigitsToInitials("K7", &initials, &units), 1);
  EXPECT_EQ(initials, "KQ");
  EXPECT_EQ(units, std::vector<uint16_t>{0xA3B7});
  EXPECT_EQ(poi::CopyUpper("ab1c"), "AB1C");
}

TEST(KeywordText, UnitsCopiesAndNameNumbers) {
  struct Units {
    const char* what;
    std::string in;
    int length;
    // The first byte of a pair is the high one, on any machine: "ab" gives 0x6162. Three bytes
    // give one unit, and a length of zero or below gives none.
    std::vector<uint16_t> units;
  } units[] = {
      {"two GBK units", Gbk("三号"), 4, {0xC8FD, 0xBAC5}},
      {"an odd last byte is dropped", Gbk("三") + "a", 3, {0xC8FD}},
      {"ASCII pairs become units too", "ab", 2, {0x6162}},
      {"no length", "ab", 0, {}},
      {"negative length", "ab", -2, {}},
  };
  for (const Units& c : units) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> out(4, 0xFFFF);
    const int n = POI_BytesToUnits(out.data(), c.in.data(), c.length);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + n), c.units);
  }
  EXPECT_EQ(POI_BytesToUnits(nullptr, "ab", 2), 0);

  // Filled with x so that the check after the copy shows that no terminator is written: the fourth
  // byte is still x.
  char out[8] = "xxxxxxx";
  EXPECT_EQ(POI_CopyBytes(out, "abc", 3), 3);
  EXPECT_EQ(std::string(out, 4), "abcx");
  EXPECT_EQ(POI_CopyBytes(out, "zz", 0), 0);
  EXPECT_EQ(POI_CopyBytes(nullptr, "zz", 2), 0);
  EXPECT_EQ(POI_CopyBytes(out, nullptr, 2), 0);
  // The three calls before this copy nothing, for zero length or a null pointer, and must leave
  // the buffer as it was.
  EXPECT_EQ(std::string(out, 4), "abcx");

  struct Named {
    const char* what;
    const char* text;
    int length;
    int32_t number;
    std::string want;
  } named[] = {
      {"the first four bytes", "abcdef", 6, 12, "abcd12"},
      {"a shorter text whole", "ab", 2, 7, "ab7"},
      {"stops at the terminator", "ab\0cd", 5, 3, "ab3"},
      {"the length limits the text", "abcdef", 2, 0, "ab0"},
      {"negative numbers", "a", 1, -2147483647 - 1, "a-2147483648"},
  };
  for (const Named& c : named) {
    SCOPED_TRACE(c.what);
    // Just large enough for the longest result: four bytes of text, eleven characters for the
    // lowest 32-bit number, and the terminator.
    char text[16];
    ASSERT_EQ(POI_FormatNameNumber(c.number, c.text, c.length, text), 1);
    EXPECT_EQ(std::string(text), c.want);
  }
  EXPECT_EQ(POI_FormatNameNumber(1, nullptr, 1, out), 0);
}

TEST(KeywordText, KeywordChanges) {
  using U = std::vector<uint16_t>;
  // The second keyword is judged against the first: kOneMore means that it repeats the first and
  // adds one code at the end.
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1, 2, 3}), poi::KeywordChange::kOneMore);
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1}), poi::KeywordChange::kOneLess);
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1, 2}), poi::KeywordChange::kEqual);
  EXPECT_EQ(poi::CompareKeywordCodes(U{1, 2}, U{1, 3}), poi::KeywordChange::kOther);
  // One code longer, yet not kOneMore: an empty first keyword gives kOther.
  EXPECT_EQ(poi::CompareKeywordCodes(U{}, U{1}), poi::KeywordChange::kOther);
}

}  // namespace

namespace {

TEST(KeywordText, PartialMatchesAndOtherPrimitives) {
  poi::MatchResult r = poi::MatchBytesInOrder("abd", "abcd");
  EXPECT_EQ(r.endPosition, 1);  // how far a failed match got
  // Adjacency describes only the part that was found, here a and b, so it can say side by side for
  // a match that failed. The score tells whether the whole keyword matched.
  EXPECT_EQ(r.adjacency, poi::kSideBySide);
  r = poi::MatchBytesInOrder("a-b", "ab");
  EXPECT_EQ(r.adjacency, poi::kWithGap);
  EXPECT_EQ(poi::MatchBytesInOrder("xyz", "a").adjacency, poi::kNothingFound);

  EXPECT_EQ(poi::CompareKeywordBytes("ab", "abc"), poi::KeywordChange::kOneMore);
  EXPECT_EQ(poi::CompareKeywordBytes("ab", "a"), poi::KeywordChange::kOneLess);
  EXPECT_EQ(poi::CompareKeywordBytes("", "a"), poi::KeywordChange::kOther);

  std::string text = "a b  c";
  poi::DropBlanks(&text);
  EXPECT_EQ(text, "abc");
  // The single byte a puts the second wide blank at the odd offset 5, where a walk in fixed steps
  // of two bytes would miss it.
  text = Gbk("人") + "\xA1\xA1" + "a\xA1\xA1" + Gbk("民");
  poi::DropWideBlanks(&text);
  EXPECT_EQ(text, Gbk("人") + "a" + Gbk("民"));
  EXPECT_EQ(poi::FindWideBar(poi::GbkUnits(Gbk("人民｜广场"))), 2u);
  EXPECT_EQ(poi::FindWideBar(poi::GbkUnits(Gbk("人｜"))), 0u);  // two units or fewer
  // The result 0 means no bar, so a bar on the first unit reads the same as none.
  EXPECT_EQ(poi::FindWideBar(poi::GbkUnits(Gbk("｜人民"))), 0u);  // from the second unit

  EXPECT_EQ(poi::BoxDistance(10, 10, 13, 6, 5, 5), 3 + 4 + 1);
  // An offset of 5 already reaches the limit of 5 and gives 0. The 1 added to distances inside the
  // box keeps them apart from that 0.
  EXPECT_EQ(poi::BoxDistance(10, 10, 15, 10, 5, 5), 0);
}

TEST(KeywordText, EnglishWordsAndTheirMatches) {
  struct Split {
    const char* keyword;
    bool hyphen;
    std::string text;
    // Offsets just past each word in the expanded text, not in the keyword: "main road" has 4 and
    // 9, though RD was two characters and two blanks became one.
    std::vector<uint8_t> ends;
  } splits[] = {
      {"Main  RD", false, "main road", {4, 9}},
      {"Main Rd", false, "main rd", {4, 7}},  // the table is compared in upper case
      {"East-West", true, "east-west", {4, 9}},
      {"East-West", false, "east-west", {9}},
      {"  ", false, "", {}},
      {"HTS BLVD LN CT", false, "heights boulevard lane court", {7, 17, 22, 28}},
  };
  for (const Split& c : splits) {
    SCOPED_TRACE(c.keyword);
    const poi::EnglishWords w = poi::SplitEnglishWords(c.keyword, c.hyphen, 64);
    EXPECT_EQ(w.text, c.text);
    EXPECT_EQ(w.ends, c.ends);
  }
  // The output stays below size - 1 with room for a separator; a word cut
  // away entirely matches nothing.
  const poi::EnglishWords cut = poi::SplitEnglishWords("Main RD", false, 7);
  EXPECT_EQ(cut.text, "main ");
  EXPECT_EQ(poi::MatchWords("main road", cut).score, 2000 - 9);

  struct Words {
    const char* what;
    std::string text, keyword;
    // The score takes off the length of the text; end is the index of the last matched character,
    // and matched is the length of the keyword with its blank. Unlike the unit matchers, a failure
    // keeps no partial progress: 0, -1, 0.
    int32_t score, end, matched;
  } matches[] = {
      {"two words side by side", "main road east", "main road", 2000 - 14, 8, 9},
      {"one word between", "main old road", "main road", 1000 - 13, 12, 9},
      {"word in a word", "domain road", "main road", 2000 - 11, 10, 9},
      {"a word not side by side", "m-a-i-n", "main", 0, -1, 0},
      {"out of order", "road main", "main road", 0, -1, 0},
      {"two characters between", "main (road)", "main road", 1000 - 11, 9, 9},
      {"the next word starts after a separator", "mainroad", "main road", 0, -1, 0},
  };
  for (const Words& c : matches) {
    SCOPED_TRACE(c.what);
    const poi::WordMatch m = poi::MatchWords(c.text, poi::SplitEnglishWords(c.keyword, false, 64));
    EXPECT_EQ(m.score, c.score);
    EXPECT_EQ(m.endPosition, c.end);
    EXPECT_EQ(m.matchedLength, c.matched);
  }
}

TEST(KeywordText, KeywordTypesAndMatchInfo) {
  struct Type {
    const char* what;
    std::string keyword;
    int32_t category;
    // Type 2 gives the keyword back in single bytes, type 0 in two-byte codes. Digits alone are
    // type 0, so "123" is widened, while full-width letters are narrowed. The category matters for
    // blanks: "a b" is type 0 under category 0 and type 2 under 190200.
    int type;
    std::string out;
  } types[] = {
      {"letters", "abc", 0, 2, "abc"},
      {"letters and digits", "a1", 0, 2, "a1"},
      {"digits only", "123", 0, 0, Gbk("１２３")},
      {"Chinese", Gbk("人民"), 0, 0, Gbk("人民")},
      {"full-width letters", Gbk("ＡＢ"), 0, 2, "AB"},
      {"full-width digits", Gbk("１２３"), 0, 0, Gbk("１２３")},
      {"Chinese with ASCII", Gbk("人") + "a", 0, 0, Gbk("人ａ")},
      {"blank is other", "a b", 0, 0, Gbk("ａ") + "\xA1\xA1" + Gbk("ｂ")},
      {"blank belongs to crossings", "a b", 190200, 2, "a b"},
      {"wide blank belongs to crossings", Gbk("Ａ") + "\xA1\xA1" + Gbk("Ｂ"), 190200, 2, "A B"},
      {"one byte", "\x81", 0, 2, "\x81"},
  };
  for (const Type& c : types) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(poi::NormaliseKeyword(poi::kKeywordDecide, c.category, c.keyword, 64, &out), c.type);
    EXPECT_EQ(out, c.out);
  }
  std::string out;
  // A type given by the caller is returned unchanged, and the text is widened all the same.
  EXPECT_EQ(poi::NormaliseKeyword(5, 0, "a1", 64, &out), 5);
  EXPECT_EQ(out, Gbk("ａ１"));

  struct Info {
    const char* what;
    int type;
    std::string keyword, name;
    // 2000 or 1000, less the index of the last matched unit and 13 for each unit of the name: 2000
    // - 3 - 13 * 4 for a four-unit name. A name equal to the keyword gains 32000; the widened "b1"
    // does not, as the two strings differ before widening.
    int32_t score;
    // Bit i stands for unit i of the name. Where a later match has the previous keyword unit right
    // before it, the earlier bit moves there: in the fourth row the first unit is found at 0, then
    // moves to 2 beside the match at 3, giving 0b1100. A mask can be set while the score is 0.
    uint32_t mask;
  } infos[] = {
      {"whole name", 0, Gbk("人民路"), Gbk("人民路"), 2000 - 2 - 39 + 32000, 0b111},
      {"side by side inside", 0, Gbk("广场"), Gbk("人民广场"), 2000 - 3 - 52, 0b1100},
      {"gap", 0, Gbk("人场"), Gbk("人民广场"), 1000 - 3 - 52, 0b1001},
      {"bit moved back to the later pair", 0, Gbk("人民"), Gbk("人广人民"), 2000 - 3 - 52, 0b1100},
      {"moved back once, then a gap", 0, Gbk("人民路"), Gbk("人广人民西路"), 1000 - 5 - 78, 0b101100},
      {"gapped, then side by side at the last match", 0, Gbk("人民路"), Gbk("人广民人民路"), 2000 - 5 - 78, 0b111000},
      {"not found keeps the mask so far", 0, Gbk("人西"), Gbk("人民"), 0, 0b1},
      {"ASCII widened", 0, "b1", Gbk("ｂ") + "1", 2000 - 1 - 26, 0b11},
      {"bytes", 2, "b1", "ab1", 2000 - 2 - 39, 0b110},
      {"decided as single-byte", 7, "abc", "abc", 0, 0},
      {"name shorter than keyword", 0, Gbk("人民"), Gbk("人"), 0, 0},
      {"empty keyword", 0, "", Gbk("人"), 0, 0},
  };
  for (const Info& c : infos) {
    SCOPED_TRACE(c.what);
    const poi::MatchInfo m = poi::KeywordMatchInfoGbk(c.type, c.keyword, c.name);
    EXPECT_EQ(m.score, c.score);
    EXPECT_EQ(m.mask, c.mask);
  }

  struct WordInfo {
    const char* what;
    std::string keyword, name;
    // Three points off for each character of the name, at most 32: "Main Road" has nine, so 2000 -
    // 27.
    int32_t score;
    // Bits count characters of the name from the lowest, and blanks stay clear: bit 4 in "Main
    // Road". In the last row the seventh word starts at 30, so only bits 30 and 31 are left for
    // it.
    uint32_t mask;
  } wordInfos[] = {
      {"two words", "Main RD", "Main Road", 2000 - 27, 0b111101111},
      {"gap before the second word", "main road", "main x road", 1000 - 33, 0b11110001111},
      {"first word anywhere", "road", "old road", 2000 - 24, 0b11110000},
      {"missing word", "main st", "main road", 0, 0b1111},
      {"name shorter than keyword", "main road", "main", 0, 0},
      // Both cut at 32 characters: the seventh word ends there, the eighth
      // would start after it and is dropped.
      {"32 characters at most", "aaaa bbbb cccc dddd eeee ffff gggg hhhh", "aaaa bbbb cccc dddd eeee ffff gggg hhhh",
       2000 - 3 * 32, 0xDEF7BDEF},
  };
  for (const WordInfo& c : wordInfos) {
    SCOPED_TRACE(c.what);
    const poi::MatchInfo m = poi::KeywordMatchInfoWords(c.keyword, c.name);
    EXPECT_EQ(m.score, c.score);
    EXPECT_EQ(m.mask, c.mask);
  }
}

}  // namespace

namespace {

TEST(CandidateLists, SelectionSortsKeepTheFirstOfEqualScores) {
  // The second value is the score and the third the poiNumber, which here records the starting
  // place.
  std::vector<poi::Candidate> list = {{9, 5, 0, 0}, {9, 7, 1, 0}, {9, 5, 2, 0}, {9, 1, 3, 0}, {9, 7, 4, 0}};
  poi::SortCandidatesDown(list.data(), 1, 4);  // the first entry stays out of it
  std::vector<int32_t> order;
  for (const poi::Candidate& c : list) order.push_back(c.poiNumber);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 4, 2, 3}));
  // Both bounds are inclusive, and this time the first entry takes part. Only scores are compared,
  // so the order among equals is left open.
  poi::SortCandidatesUp(list.data(), 0, 4);
  order.clear();
  for (const poi::Candidate& c : list) order.push_back(c.score);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 5, 5, 7, 7}));

  // Counts compare unsigned.
  std::vector<tagMEKNEXTCHAR> pairs = {{1, 0, 3}, {2, 0, INT32_MIN}, {3, 0, 3}, {4, 0, 9}};
  // INT32_MIN read as unsigned is 2147483648, the largest count, so code 2 comes first. That swap
  // puts code 1 second, and the next one, for code 4, sends it to the end, behind code 3 with the
  // same count.
  poi::SortPairsByCount(pairs.data(), 0, 3);
  std::vector<uint32_t> codes;
  for (const tagMEKNEXTCHAR& p : pairs) codes.push_back(p.code);
  EXPECT_EQ(codes, (std::vector<uint32_t>{2, 4, 3, 1}));  // swaps moved 1 behind 3
}

}  // namespace
