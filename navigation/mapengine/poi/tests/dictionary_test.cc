/*
 * Checks that item numbers from the dictionary decode to the right GBK text, initials, syllables
 * and English, and that codes map back to numbers. The tests encode a string with the writer's
 * dictionary, feed the numbers to the reader's functions and compare the result with a literal.
 * Numbers count from 1, characters first and words after them, so a table index is the number less
 * 1, and for words also less the character count. Cases needing an altered table work on a copy of
 * the dictionary, while the coding switches and the road list change the shared state itself.
 */
#include "poi/dictionary.h"

#include <string>
#include <vector>

#include "mapwriter/formats.h"
#include "poi/text.h"
#include "poi_fixture.h"

namespace {

using Numbers = std::vector<uint16_t>;

class DictionaryTest : public PoiDataTest {};

TEST_F(DictionaryTest, GetTextByIndexOnATable) {
  // The highest number the dictionary accepts; the cases use it and the number one above it to pin
  // both sides of the bound.
  const uint16_t limit = static_cast<uint16_t>(state().dict.numberLimit());
  struct Case {
    const char* what;
    Numbers numbers;
    // The number of characters written stays below len / 2: len 7 gives 3 and so at most 2
    // characters, len 8 gives 4 and so 3 characters, 6 bytes and the terminator.
    int len;
    std::string want;
  } cases[] = {
      {"characters", dict_->Encode("徐汇区"), 128, mapwriter::Gbk("徐汇区")},
      {"a word expands to its characters", dict_->Encode("上海市"), 128, mapwriter::Gbk("上海市")},
      {"cut to whole characters below len/2", dict_->Encode("淮海路三号"), 7, mapwriter::Gbk("淮海")},
      {"fits with its terminator", dict_->Encode("徐汇区"), 7, mapwriter::Gbk("徐汇")},
      {"room for all", dict_->Encode("徐汇区"), 8, mapwriter::Gbk("徐汇区")},
      {"full-width digit stays GBK", dict_->Encode("３号"), 16, mapwriter::Gbk("３号")},
      {"the last number is accepted", {limit}, 128, mapwriter::Gbk("加油站")},
      {"one past the last is refused", {static_cast<uint16_t>(limit + 1)}, 128, ""},
      {"a zero number is refused", {dict_->Encode("徐")[0], 0}, 128, ""},
      {"len 1 holds only the terminator", dict_->Encode("徐"), 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with 'x' so that a '\0' found at out[n] must have been written by the call and cannot
    // be a leftover.
    std::vector<char> out(static_cast<size_t>(c.len) + 8, 'x');
    size_t n = POI_GetTextByIndex(c.numbers.data(), static_cast<int>(c.numbers.size()), out.data(), c.len);
    EXPECT_EQ(std::string(out.data(), n), c.want);
    // A refused list gives length 0 and no terminator is demanded of it. The len 1 case does not
    // leave here, so it still has to find out[0] set to '\0'.
    if (c.want.empty() && n == 0 && c.len > 1 && c.numbers.size() > 0) continue;
    EXPECT_EQ(out[n], '\0');
  }
}

TEST_F(DictionaryTest, LongestNameIsBoundedByTheTextBuffer) {
  // Six-character words repeated: far more characters than the 64 a name holds.
  Numbers numbers(40, static_cast<uint16_t>(state().dict.numberLimit()));  // 加油站 x 40 = 120 characters
  std::vector<char> out(512, 'x');
  // A len of 512 would admit 255 characters, so the limit on the name's length, not the buffer, is
  // what cuts the 120 characters.
  size_t n = POI_GetTextByIndex(numbers.data(), static_cast<int>(numbers.size()), out.data(), 512);
  EXPECT_EQ(n, 2 * poi::kMaxNameChars);
  EXPECT_EQ(out[n], '\0');
}

TEST_F(DictionaryTest, NarrowOutputTurnsFullWidthIntoAscii) {
  // With this parameter on, the full-width digit takes one byte instead of two: 6 bytes for the
  // road, 1 for the digit and 2 for the last character.
  ASSERT_EQ(POI_SetParam(75, 1), 1);
  Numbers numbers = dict_->Encode("淮海路３号");
  char out[64];
  size_t n = POI_GetTextByIndex(numbers.data(), static_cast<int>(numbers.size()), out, sizeof out);
  EXPECT_EQ(std::string(out, n), mapwriter::Gbk("淮海路") + "3" + mapwriter::Gbk("号"));
}

TEST_F(DictionaryTest, InitialsAndEnglish) {
  const poi::Dictionary& d = state().dict;
  EXPECT_EQ(poi::DecodeInitials(d, dict_->Encode("上海市"), 32), "SHS");
  EXPECT_EQ(poi::DecodeInitialsDigits(d, dict_->Encode("淮海路３号"), 32), "HHL3H");
  // A copy, so that clearing the letter number of one character leaves the shared dictionary
  // intact. A character without a letter number yields the fill character, a blank unless the
  // caller passes another, and so keeps its position.
  poi::Dictionary noSyllable = d;
  noSyllable.letterNo[dict_->Encode("路")[0] - 1u] = 0;
  EXPECT_EQ(poi::DecodeInitialsDigits(noSyllable, dict_->Encode("淮海路３号"), 32), "HH 3H");
  // The length 5 is given because the text holds a '\0'. The literal is split in two so that the 3
  // is not read as part of the octal escape.
  EXPECT_EQ(poi::DecodeInitialsDigits(noSyllable, dict_->Encode("淮海路３号"), 32, '\0'), std::string("HH\0" "3H", 5));
  EXPECT_EQ(poi::DecodeInitials(d, dict_->Encode("徐汇区"), 2), "XH");
  EXPECT_EQ(poi::DecodeEnglish(d, dict_->Encode("徐汇区"), 64), "Xuhuiqu");
  EXPECT_EQ(poi::DecodeEnglish(d, dict_->Encode("北京"), 64), "Beijing");    // word with English
  EXPECT_EQ(poi::DecodeEnglish(d, dict_->Encode("淮海路３号"), 64), "Huaihailu 3 Hao");
  EXPECT_EQ(poi::DecodeEnglish(d, dict_->Encode("徐汇区"), 5), "Xu");  // fewer than 3 bytes left
  EXPECT_EQ(poi::CodeToNumber(d, 0xD0EC), dict_->Encode("徐")[0]);  // GBK of 徐
  // A word record without characters decodes to nothing, its English list
  // included.
  const uint16_t word = dict_->Encode("北京")[0];
  // Guards the subtraction below: only a number above the character count belongs to a word.
  ASSERT_GT(word, d.characters());
  poi::Dictionary emptyWord = d;
  emptyWord.words[word - d.characters() - 1u].chars.clear();
  emptyWord.words[word - d.characters() - 1u].syllables.clear();
  Numbers numbers = dict_->Encode("徐汇区");
  numbers.push_back(word);
  // The emptied word also brings no blank before it, so the text ends right after the third
  // syllable; with the full record the blank and the word follow.
  EXPECT_EQ(poi::DecodeEnglish(emptyWord, numbers, 64), "Xuhuiqu");
  EXPECT_EQ(poi::DecodeEnglish(d, numbers, 64), "Xuhuiqu Beijing");
}

// An English record of length 0 (区 below) is still a record: where one is
// taken it writes nothing, not the syllable, and the next item follows
// without a blank and keeps its capital.
TEST(DictionaryEnglish, AnEmptyEnglishRecordWritesNothing) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  // Both facts are preconditions: unless the character has a syllable of its own, its absence from
  // the output would not show that the empty record was preferred.
  ASSERT_EQ(set.chars.count("区"), 1u);
  ASSERT_EQ(set.chars["区"].syllable, "Qu");
  set.chars["区"].emptyEnglish = true;
  const mapwriter::PoiDictionary dict = mapwriter::NumberPoiDictionary(set);
  mapwriter::DataRoot root;
  mapwriter::WritePoiData(root, set);
  ASSERT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  const poi::Dictionary& d = poi::PoiIndex()->dict;
  const uint16_t qu = dict.Encode("区").at(0);
  // Record numbers count from 1, so a 0 here would make the index on the next line wrap around.
  ASSERT_GE(d.englishNo.at(qu - 1u), 1u);
  EXPECT_EQ(d.english.at(d.englishNo[qu - 1u] - 1u), "");
  const struct {
    const char* name;
    const char* english;
  } cases[] = {
      {"徐汇区", "Xuhui"},       // the last of three items: its record is taken
      {"北京区路", "BeijingLu"},  // after a word: taken, the state reset
      {"区路", "Qulu"},          // first: the syllable
  };
  // In the second case the word gives "Beijing", the empty record adds nothing, and the last
  // character then writes "Lu" with its capital and no blank, hence "BeijingLu".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(poi::DecodeEnglish(d, dict.Encode(c.name), 64), c.english);
  }
  POI_Uninit();
}

TEST_F(DictionaryTest, SpellingAndLetterNumbers) {
  const poi::Dictionary& d = state().dict;
  // Takes the first number only, so it suits a single character, not a word.
  const auto letter = [&](const char* ch) { return d.letterNo[dict_->Encode(ch)[0] - 1u]; };
  struct Case {
    const char* what;
    std::string name;
    // Bounds the spelling alone: at 8 the text stops after 7 bytes, even inside a syllable, while
    // the letter numbers still come out complete.
    size_t capacity;
    std::string spelling;
    Numbers letters;
  } cases[] = {
      {"characters", "徐汇区", 64, "XuHuiQu", {letter("徐"), letter("汇"), letter("区")}},
      {"a word gives its characters' syllables", "上海市", 64, "ShangHaiShi",
       {letter("上"), letter("海"), letter("市")}},
      {"a character without syllable gives 0 and no text", "３号", 64, "Hao", {0, letter("号")}},
      {"cut so one byte stays free", "上海市", 8, "ShangHa", {letter("上"), letter("海"), letter("市")}},
      {"nothing", "", 64, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(poi::DecodeSpelling(d, dict_->Encode(c.name), c.capacity), c.spelling);
    EXPECT_EQ(poi::ExpandLetterNumbers(d, dict_->Encode(c.name)), c.letters);
  }
  // Numbers outside the dictionary are dropped, unlike a valid character without a syllable, which
  // keeps its place as a 0.
  const uint16_t outside = static_cast<uint16_t>(d.numberLimit() + 1);
  EXPECT_TRUE(poi::ExpandLetterNumbers(d, {0, outside}).empty());
}

TEST_F(DictionaryTest, EnglishCodingEndsLongTextsWithFullStops) {
  ASSERT_EQ(POI_SetParam(34, 1), 1);
  Numbers numbers = dict_->Encode("徐汇区");
  char out[8];
  // "Xuhui" is 5 bytes and reaches 7 - 2, so its last three bytes become full stops. With len 8
  // the mark is 6, which 5 bytes do not reach, so the text just ends before the syllable that does
  // not fit.
  size_t n = POI_GetTextByIndex(numbers.data(), static_cast<int>(numbers.size()), out, 7);
  EXPECT_EQ(std::string(out, n), "Xu...");  // reached len - 2
  n = POI_GetTextByIndex(numbers.data(), static_cast<int>(numbers.size()), out, 8);
  EXPECT_EQ(std::string(out, n), "Xuhui");
}

TEST_F(DictionaryTest, PlainEnglishKeepsEverySyllablesCapital) {
  const poi::Dictionary& d = state().dict;
  // Characters are joined without blanks and each keeps its capital, where DecodeEnglish would
  // give "Xuhuiqu". A word with English of its own is taken as it stands and set off by a blank.
  EXPECT_EQ(poi::DecodeEnglishPlain(d, dict_->Encode("徐汇区"), 64), "XuHuiQu");
  EXPECT_EQ(poi::DecodeEnglishPlain(d, dict_->Encode("上海市"), 64), "Shanghai Shi");  // a word's own English
  EXPECT_EQ(poi::DecodeEnglishPlain(d, dict_->Encode("人民广场"), 64), "RenMinGuangChang");
}

TEST_F(DictionaryTest, CodesNumbersAndPairs) {
  poi::Dictionary d = state().dict;
  const std::vector<poi::GbkCode> xuhui = {0xD0EC, 0xBBE3};  // GBK of the two characters
  EXPECT_EQ(poi::CodesToNumbers(d, xuhui), dict_->Encode("徐汇"));
  // The third code has a number, but conversion ends at the second, so it is not reached.
  EXPECT_EQ(poi::CodesToNumbers(d, {0xD0EC, 0xB0A1, 0xBBE3}), dict_->Encode("徐"));  // stops at a code without one

  // Table B maps a second form of a character onto table A's.
  d.codeB[dict_->Encode("徐")[0] - 1u] = 0x8181;
  // The first code is replaced by table A's form, the second already has it, and the third is in
  // neither table: it stays unchanged and is left out of the count of 2.
  std::vector<poi::GbkCode> keyword = {0x8181, 0xBBE3, 0x8282};
  EXPECT_EQ(poi::MapKeywordCodes(d, &keyword), 2);  // 汇 is its own form in both tables
  EXPECT_EQ(keyword, (std::vector<poi::GbkCode>{0xD0EC, 0xBBE3, 0x8282}));

  d.charPairs = {{0xD0EC, 0xBBE3}};
  // The last argument picks the side of the pair to search, and the other side is returned; 0
  // means no match on that side.
  EXPECT_EQ(poi::LookupCharPair(d, 0xD0EC, 0), 0xBBE3);
  EXPECT_EQ(poi::LookupCharPair(d, 0xBBE3, 1), 0xD0EC);
  EXPECT_EQ(poi::LookupCharPair(d, 0xBBE3, 0), 0);
}

TEST_F(DictionaryTest, NextCharactersOfAKey) {
  const poi::Dictionary& d = state().dict;
  std::vector<uint32_t> counts(d.characters(), 0), letters(26, 0);
  const Numbers name = dict_->Encode("上海市黄浦区");  // 上海 is a word
  // The result is the position, from 1, of the key's first occurrence among the expanded
  // characters, or 0 when it is absent. The character after it has its count raised, so a key at
  // the very end counts nothing.
  EXPECT_EQ(poi::CountNextChar(d, name, dict_->Encode("海")[0], &counts), 2u);
  EXPECT_EQ(counts[dict_->Encode("市")[0] - 1u], 1u);
  EXPECT_EQ(poi::CountNextChar(d, name, dict_->Encode("区")[0], &counts), 6u);  // nothing follows
  EXPECT_EQ(poi::CountNextChar(d, name, dict_->Encode("徐")[0], &counts), 0u);
  EXPECT_EQ(poi::CountNextInitial(d, name, 'H', &letters), 2u);  // SHSHPQ: the first H
  EXPECT_EQ(letters['S' - 'A'], 1u);
  EXPECT_EQ(poi::CountNextInitial(d, name, 'X', &letters), 0u);
}

TEST_F(DictionaryTest, RoadNamesOfTheRoadList) {
  poi::PoiIndexState& s = state();
  const std::vector<Numbers> roads = {dict_->Encode("南京路"), dict_->Encode("淮海路"), dict_->Encode("人民")};
  // The road list is built by hand in the shared state: three roads, a flag word for each and one
  // blob of names.
  s.roadCounts = {3, 0, 0};
  s.flagWords.clear();
  s.names.clear();
  for (const Numbers& r : roads) {
    // The length sits in the low bits: 3 | 0x1E0 is 483, so reading the word without masking would
    // give a wildly wrong length.
    s.flagWords.push_back(static_cast<uint16_t>(r.size() | 0x1E0));  // high bits carry other fields
    for (uint16_t n : r) {
      // Numbers are stored low byte first, two bytes each.
      s.names.push_back(static_cast<uint8_t>(n));
      s.names.push_back(static_cast<uint8_t>(n >> 8));
    }
  }
  int32_t offset = -1;
  EXPECT_EQ(POI_GetRoadNameSpan(2, &offset), 3);
  // Offsets are in bytes, the sum of the lengths before: 3 numbers make 6, and 3 + 3 make 12.
  // Roads count from 1, so 0 and 4 lie outside the list.
  EXPECT_EQ(offset, 6);
  EXPECT_EQ(POI_GetRoadNameSpan(3, &offset), 2);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(POI_GetRoadNameSpan(0, &offset), 0);
  EXPECT_EQ(POI_GetRoadNameSpan(4, &offset), 0);
  EXPECT_EQ(POI_GetRoadName(2), roads[1]);
  EXPECT_EQ(POI_GetRoadInitials(1), "NJL");
  // The last name needs bytes 12 to 15; with 14 left only one of its two numbers is whole, and the
  // result is empty, not that one number.
  s.names.resize(14);  // the last name cut short
  EXPECT_TRUE(POI_GetRoadName(3).empty());
}

TEST_F(DictionaryTest, SwappedCodingExchangesTheCodeTablesBothWays) {
  const Numbers square = dict_->Encode("人民广场");
  // Looks up the dictionary at each call, so the same numbers show whichever code table is in
  // force after a switch or a restart.
  auto text = [&]() { return poi::CodesToBytes(poi::DecodeCodes(state().dict, square)); };
  EXPECT_EQ(text(), mapwriter::Gbk("人民广场"));
  // A keyword in the second table's form maps onto the first table's.
  std::vector<poi::GbkCode> keyword = poi::GbkUnits(mapwriter::Gbk("廣场"));
  EXPECT_EQ(poi::MapKeywordCodes(state().dict, &keyword), 2);
  EXPECT_EQ(poi::CodesToBytes(keyword), mapwriter::Gbk("广场"));

  ASSERT_EQ(POI_SetParam(34, 2), 1);
  EXPECT_EQ(text(), mapwriter::Gbk("人民廣场"));
  ASSERT_EQ(POI_SetParam(34, 0), 1);
  EXPECT_EQ(text(), mapwriter::Gbk("人民广场"));
  POI_Uninit();
  // The third argument selects the swapped coding at the start, with the same outcome as setting
  // parameter 34 to 2 later.
  ASSERT_EQ(POI_Init(root_->path().c_str(), nullptr, 2, 0, 0), 1);  // swapped from the start
  EXPECT_EQ(text(), mapwriter::Gbk("人民廣场"));
}

TEST(DictionaryPairs, CharacterAndPhrasePairsReadBack) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  set.charPairs = {{"徐", "汇"}, {"东", "西"}};
  set.phrasePairs = {{"人民广场", "南京路"}, {"新天地", ""}, {"淮海路徐家汇人民广场", "北京"}};
  const std::vector<uint8_t> section = mapwriter::BuildPoiDictionary(set);
  for (poi::Coding coding : {poi::Coding::kGbk, poi::Coding::kEnglish}) {
    bytes::Reader in(section.data(), section.size());
    poi::Dictionary d;
    ASSERT_TRUE(poi::ReadDictionary(in, coding, &d));
    // The reader must consume the section exactly, since leftover bytes would mean that a table
    // was read with the wrong size.
    EXPECT_EQ(in.remaining(), 0u);
    ASSERT_EQ(d.charPairs.size(), 2u);
    // Character pairs stay GBK codes in both codings; only the phrase sides below change to
    // English text.
    EXPECT_EQ(poi::CodesToBytes({d.charPairs[0].first, d.charPairs[0].second}), mapwriter::Gbk("徐汇"));
    EXPECT_EQ(poi::LookupCharPair(d, poi::GbkUnits(mapwriter::Gbk("西"))[0], 1), poi::GbkUnits(mapwriter::Gbk("东"))[0]);
    ASSERT_EQ(d.phrasePairs.size(), 3u);
    if (coding == poi::Coding::kGbk) {
      EXPECT_EQ(d.phrasePairs[0].side[0], mapwriter::Gbk("人民广场"));
      EXPECT_EQ(d.phrasePairs[0].side[1], mapwriter::Gbk("南京路"));
      EXPECT_EQ(d.phrasePairs[1].side[1], "");
      EXPECT_EQ(d.phrasePairs[2].side[0], mapwriter::Gbk("淮海路徐家汇人民广"));  // nine characters
    } else {
      EXPECT_EQ(d.phrasePairs[0].side[0], "Renminguangchang");
      EXPECT_EQ(d.phrasePairs[2].side[1], "Beijing");
      // The same 18 bytes that hold nine GBK characters also bound the English side.
      EXPECT_LE(d.phrasePairs[2].side[0].size(), 18u);
    }
    // Cut anywhere in the pairs: refused.
    for (size_t cut = section.size() - 40; cut < section.size(); ++cut) {
      // Tries each length from 40 bytes short to 1 byte short, so a cut in the middle of a field
      // is covered as well as one between fields.
      bytes::Reader part(section.data(), cut);
      EXPECT_FALSE(poi::ReadDictionary(part, coding, &d)) << cut;
    }
  }
}

}  // namespace
