/*
 * Checks the UTF-8 and UTF-16 strings: growth, encoding, editing, searching, splitting, ordering
 * and iteration. Two units of measure run through the tests: Size and the character operations
 * count decoded characters, while BufferSize counts bytes. Two helpers turn a string into a
 * standard container over its whole buffer, so that invalid bytes show up in a comparison. A
 * broken precondition is expected to log a "piAssert failed" record and return a failure value
 * instead of ending the process, so those tests set up a log capture ahead of the calls. Tests
 * share no mutable state and can run in any order.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/String.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// Takes the length from BufferSize, not from a terminator, so a zero byte inside the text would
// show up as well.
std::string Bytes(const cStringUTF8& s) { return std::string(s.c_str(), s.BufferSize()); }

std::vector<unsigned short> Units(const cStringUTF16& s) {
  // BufferSize is in bytes and a unit takes two: a lone surrogate pair reports 4 and yields two
  // elements.
  return std::vector<unsigned short>(s.c_str(), s.c_str() + s.BufferSize() / 2);
}

// The trims receive this list as a bare pointer with no count, so the closing zero marks its end.
const unsigned int kSpace[] = {' ', 0};

TEST(StringUTF8, DefaultStringAndGrowthByHalf) {
  cStringUTF8 s;
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.BufferSize(), 0u);
  EXPECT_EQ(s.GetCapacity(), 32u);
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_TRUE(s.Empty());
  std::vector<unsigned> capacities;
  // 244 is one more than 243, the last step but one, so the loop forces the growth to 364 (243
  // plus half of it, 121, rounded down).
  for (int i = 0; i < 244; ++i) {
    ASSERT_TRUE(s.AppendChar('x'));
    // Records a capacity only when it changes, which leaves the growth steps and not 244 entries.
    if (capacities.empty() || capacities.back() != s.GetCapacity()) capacities.push_back(s.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<unsigned>{32, 48, 72, 108, 162, 243, 364}));
  EXPECT_EQ(s.Size(), 244u);
  // Clearing drops the text but keeps the room for reuse.
  s.Clear();
  EXPECT_EQ(s.GetCapacity(), 364u);
  EXPECT_TRUE(s.Empty());
}

// SetCapacity grows the room to at least what it is asked and keeps the text;
// asking for less than there is changes nothing.
TEST(StringUTF8, SetCapacityGrowsAndNeverShrinks) {
  cStringUTF8 s("abc");
  ASSERT_TRUE(s.SetCapacity(100));
  // Only a lower bound is promised, so the real value is read back below for the comparison.
  EXPECT_GE(s.GetCapacity(), 100u);
  const unsigned grown = s.GetCapacity();
  EXPECT_TRUE(s.SetCapacity(10));
  EXPECT_EQ(s.GetCapacity(), grown);
  EXPECT_STREQ(s.c_str(), "abc");
  EXPECT_EQ(s.Size(), 3u);
}

TEST(StringUTF8, ConstructionCountsCharactersAndKeepsInvalidBytes) {
  const struct {
    std::string text;
    // Characters, bytes and room: "h\xC3\xA9llo" is 5 characters in 6 bytes. Construction from
    // text takes exactly the bytes needed, except that empty or null text gets the default 32.
    unsigned size, bufferSize, capacity;
  } kCases[] = {
      {"h\xC3\xA9llo", 5, 6, 6},
      {"a\xFF" "b", 2, 3, 3},
      {"", 0, 0, 32},
      {"\xFF", 0, 1, 1},  // no valid sequence: no character
  };
  for (const auto& c : kCases) {
    cStringUTF8 s(c.text.c_str());
    EXPECT_EQ(s.Size(), c.size) << c.text;
    EXPECT_EQ(s.BufferSize(), c.bufferSize) << c.text;
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.text;
    EXPECT_EQ(Bytes(s), c.text);
  }
  EXPECT_EQ(cStringUTF8(static_cast<const char*>(nullptr)).GetCapacity(), 32u);
}

TEST(StringUTF8, CharacterWiseOperationsDropInvalidBytes) {
  cStringUTF8 s("a\xFF" "b");
  // The invalid byte is stored but is no character, so the count of 2 steps over it and takes 'a'
  // and 'b'. Rebuilding the text this way loses the byte.
  EXPECT_EQ(Bytes(s.SubString(0, 2)), "ab");
  EXPECT_EQ(Bytes(s.ToUpper()), "AB");
  EXPECT_EQ(s.CharAt(1), 'b');
}

TEST(StringUTF8, AppendCharEncodesAndRefusesAbove10FFFF) {
  platform::LogCapture capture;
  cStringUTF8 s;
  EXPECT_FALSE(s.AppendChar(0x110000));
  EXPECT_TRUE(capture.Contains("piAssert failed:piIsValidUnicodeChar(c), "));
  EXPECT_TRUE(s.AppendChar(0x20AC));
  EXPECT_TRUE(s.AppendChar(0x1F600));
  EXPECT_TRUE(s.AppendChar(0x7FF));
  // Three, four and two bytes in turn: nine bytes for three characters.
  EXPECT_EQ(Bytes(s), "\xE2\x82\xAC\xF0\x9F\x98\x80\xDF\xBF");
  EXPECT_EQ(s.Size(), 3u);

  cStringUTF16 w;
  EXPECT_TRUE(w.AppendChar(0x1F600));
  // 0x1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, go onto 0xD800 and its lower ten,
  // 0x200, onto 0xDC00.
  EXPECT_EQ(Units(w), (std::vector<unsigned short>{0xD83D, 0xDE00}));
  EXPECT_EQ(w.BufferSize(), 4u);
  EXPECT_FALSE(w.AppendChar(0x110000));
}

TEST(StringUTF8, CodeSizes) {
  const struct {
    // Above 0x10FFFF the UTF-8 size is 0 but the UTF-16 size is still 2, so a non-zero UTF-16 size
    // does not prove a valid character.
    unsigned c, utf8, utf16;
  } kCases[] = {{0, 1, 1}, {0x7F, 1, 1}, {0x80, 2, 1}, {0x7FF, 2, 1}, {0x800, 3, 1}, {0xFFFF, 3, 1},
                {0x10000, 4, 2}, {0x10FFFF, 4, 2}, {0x110000, 0, 2}};
  for (const auto& c : kCases) {
    EXPECT_EQ(cStringUTF8::CodeSize(c.c), c.utf8) << c.c;
    EXPECT_EQ(cStringUTF16::CodeSize(c.c), c.utf16) << c.c;
  }
}

TEST(StringUTF8, AssignmentCopyAndAppend) {
  cStringUTF8 s("abcdef");
  // A shorter text replaces a longer one; the append that follows must land after "ab", not after
  // the old six characters.
  s = cStringUTF8("ab");
  s += "x";
  EXPECT_EQ(Bytes(s), "abx");
  EXPECT_EQ(s.Size(), 3u);
  const cStringUTF8& self = s;
  s = self;
  EXPECT_EQ(Bytes(s), "abx");

  cStringUTF8 copy(s);
  // Unlike construction from a C string, copying this short text leaves the default room.
  EXPECT_EQ(copy.GetCapacity(), 32u);
  EXPECT_TRUE(copy == s);
  // Six bytes fit in the room of 32, so the source stays in place while it is appended; the
  // 20-character string below has no spare room.
  copy += copy;
  EXPECT_EQ(Bytes(copy), "abxabx");
  cStringUTF8 grown("0123456789abcdefghij");
  grown += grown;  // growing moves the buffer the text is read from
  EXPECT_EQ(Bytes(grown), "0123456789abcdefghij0123456789abcdefghij");
  // The source range spans the insertion point of the same string. The result is '0', then the 20
  // characters copied, then the old text from '1' on.
  EXPECT_TRUE(grown.Insert(1, grown, 0, 20));
  EXPECT_EQ(grown.Size(), 60u);
  EXPECT_EQ(Bytes(grown.SubString(0, 22)), "00123456789abcdefghij1");
  EXPECT_EQ(Bytes(cStringUTF8("h\xC3\xA9") + cStringUTF8("!")), "h\xC3\xA9!");
  EXPECT_FALSE(s.Append(cStringUTF8(), 0, 0));  // nothing to append
  // A count beyond the source's end is cut to what is left, here "yz".
  EXPECT_TRUE(s.Append(cStringUTF8("xyz"), 1, 10));
  EXPECT_EQ(Bytes(s), "abxyz");
  EXPECT_TRUE(s.Append(cStringUTF8("xyz"), 5, 1));  // start past the end: nothing, success
  EXPECT_EQ(Bytes(s), "abxyz");
}

TEST(StringUTF8, AppendArrayKeepsTheBytesGiven) {
  cStringUTF8 s("a");
  EXPECT_TRUE(s.AppendArray("\xFF" "b", 2));
  EXPECT_EQ(Bytes(s), "a\xFF" "b");
  EXPECT_EQ(s.Size(), 2u);
  // Succeeds yet adds nothing, whereas null or a zero length fails.
  EXPECT_TRUE(s.AppendArray("\x80", 1));  // no valid character: nothing
  EXPECT_EQ(s.BufferSize(), 3u);
  EXPECT_FALSE(s.AppendArray(nullptr, 1));
  EXPECT_FALSE(s.AppendArray("x", 0));
}

TEST(StringUTF8, InsertAndInsertChar) {
  platform::LogCapture capture;
  cStringUTF8 s("abcdef");
  EXPECT_TRUE(s.InsertChar(1, 'X'));
  EXPECT_EQ(Bytes(s), "aXbcdef");
  EXPECT_TRUE(s.InsertChar(0, 0x20AC));
  // InsertChar accepts position 0, and a position past the end appends.
  EXPECT_TRUE(s.InsertChar(99, '!'));
  EXPECT_EQ(Bytes(s), "\xE2\x82\xAC" "aXbcdef!");
  EXPECT_EQ(s.Size(), 9u);

  cStringUTF8 t("ad");
  // Insert, unlike InsertChar, refuses position 0.
  EXPECT_FALSE(t.Insert(0, cStringUTF8("bc"), 0, 2));
  EXPECT_TRUE(capture.Contains("piAssert failed:luStart > 0, "));
  EXPECT_FALSE(t.Insert(1, cStringUTF8("bc"), 0, 0));
  EXPECT_TRUE(capture.Contains("piAssert failed:luSize > 0, "));
  // A source start equal to the source's size is refused here, though Append accepts a start past
  // the end.
  EXPECT_FALSE(t.Insert(1, cStringUTF8("bc"), 2, 1));
  EXPECT_TRUE(capture.Contains("piAssert failed:luSrcStart < src.Size(), "));
  EXPECT_TRUE(t.Insert(1, cStringUTF8("xb\xC3\xA9"), 1, 10));
  EXPECT_EQ(Bytes(t), "ab\xC3\xA9" "d");
  EXPECT_EQ(t.Size(), 4u);
}

TEST(StringUTF8, SubStringAndTrimming) {
  platform::LogCapture capture;
  const cStringUTF8 abc("abc");
  EXPECT_EQ(Bytes(abc.SubString(5, 1)), "");
  EXPECT_TRUE(capture.Contains("piAssert failed:luStart < Size(), "));
  EXPECT_EQ(Bytes(abc.SubString(1, 10)), "bc");
  EXPECT_EQ(Bytes(abc.SubString(0, 0)), "");

  const cStringUTF8 padded("  a ");
  EXPECT_EQ(Bytes(padded.TrimLeft(kSpace)), "a ");
  EXPECT_EQ(Bytes(padded.TrimRight(kSpace)), "  a");
  EXPECT_EQ(Bytes(padded.Trim(kSpace)), "a");
  EXPECT_EQ(Bytes(cStringUTF8("   ").Trim(kSpace)), "");
  EXPECT_EQ(Bytes(cStringUTF8("").Trim(kSpace)), "");
  // A null list gives an empty string, not the untrimmed text.
  EXPECT_EQ(Bytes(padded.Trim(nullptr)), "");
  EXPECT_TRUE(capture.Contains("piAssert failed:pList != NULL, "));
}

TEST(StringUTF8, CharacterAndByteSearch) {
  const struct {
    const char* text;
    // Positions are in characters: in "\xC3\xA9" "a/" the 'a' is at 1 although its byte offset is
    // 2. A miss is -1.
    int charAt1, indexOfA, lastIndexOfSlash;
  } kCases[] = {
      {"/a/b", 'a', 1, 2},
      {"abc", 'b', 0, -1},
      {"\xC3\xA9" "a/", 'a', 1, 2},
      {"", -1, -1, -1},
  };
  for (const auto& c : kCases) {
    const cStringUTF8 s(c.text);
    EXPECT_EQ(s.CharAt(1), c.charAt1) << c.text;
    EXPECT_EQ(s.IndexOf(0, 'a'), c.indexOfA) << c.text;
    EXPECT_EQ(s.LastIndexOf(0, '/'), c.lastIndexOfSlash) << c.text;
  }
  EXPECT_EQ(cStringUTF8("abc").IndexOf(7, 'z'), -1);
  // The first argument counts characters skipped from the end: skipping the last 'a' leaves "ab",
  // whose 'a' is at 0. Skipping more than the text holds finds nothing.
  EXPECT_EQ(cStringUTF8("aba").LastIndexOf(1, 'a'), 0);
  EXPECT_EQ(cStringUTF8("aba").LastIndexOf(5, 'a'), -1);
  EXPECT_EQ(cStringUTF8("abc").IndexOf(0, 0x110000), -1);

  const cStringUTF8 abcb("abcb");
  EXPECT_EQ(abcb.Find("b"), 1);
  EXPECT_EQ(abcb.FindLast("b"), 3);
  EXPECT_EQ(abcb.Find("cb"), 2);
  EXPECT_EQ(abcb.Find("abcbx"), -1);
  EXPECT_EQ(abcb.Find(""), 0);
  // An empty pattern matches at the very end, one past the last character, but in an empty text it
  // is not found at all.
  EXPECT_EQ(abcb.FindLast(""), 4);
  EXPECT_EQ(abcb.Find(nullptr), -1);
  EXPECT_EQ(cStringUTF8("abc").FindLast("a"), 0);
  EXPECT_EQ(cStringUTF8("abc").FindLast("abc"), 0);
  EXPECT_EQ(cStringUTF8("").Find(""), -1);
  // Absent, or present only cut off at the end: not found either way.
  EXPECT_EQ(abcb.Find("x"), -1);
  EXPECT_EQ(abcb.FindLast("x"), -1);
  EXPECT_EQ(abcb.Find("bx"), -1);
  EXPECT_EQ(abcb.FindLast("abx"), -1);
  EXPECT_TRUE(cStringUTF8::Match("abc", "abd", 2));
  EXPECT_FALSE(cStringUTF8::Match("abc", "abd", 3));
}

TEST(StringUTF8, CaseConversionChangesAsciiLettersOnly) {
  EXPECT_EQ(Bytes(cStringUTF8("\xC3\xA4" "bc").ToUpper()), "\xC3\xA4" "BC");
  EXPECT_EQ(Bytes(cStringUTF8("\xC3\x84" "Bc1").ToLower()), "\xC3\x84" "bc1");
}

TEST(StringUTF8, SplitPieces) {
  const struct {
    const char* text;
    // A separator closes the piece before it, so a trailing one adds no empty piece, while a
    // leading or doubled one does. Empty text still gives one empty piece.
    std::vector<std::string> pieces;
  } kCases[] = {
      {"a,b", {"a", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}},
      {",", {""}},         {"", {""}},           {"\xC3\xA9,x", {"\xC3\xA9", "x"}},
  };
  for (const auto& c : kCases) {
    cArray<cStringUTF8>* raw = cStringUTF8(c.text).Split(',');
    ASSERT_NE(raw, nullptr);
    // The array comes back with no reference held, so the smart pointer below becomes its first
    // holder.
    EXPECT_EQ(raw->GetRefCount(), 0);
    cSmartPtr<cArray<cStringUTF8>> pieces(raw);
    std::vector<std::string> got;
    for (unsigned i = 0; i < pieces->Size(); ++i) got.push_back(Bytes(pieces->Get(i, cStringUTF8())));
    EXPECT_EQ(got, c.pieces) << c.text;
  }
}

TEST(StringUTF8, ComparisonOrdersByCodeUnits) {
  EXPECT_LT(cStringUTF8("a") - cStringUTF8("b"), 0);
  EXPECT_EQ(cStringUTF8("a") - cStringUTF8("a"), 0);
  EXPECT_GT(cStringUTF8("\xC3\xA9") - cStringUTF8("z"), 0);  // bytes compare unsigned
  EXPECT_FALSE(cStringUTF8("a") < cStringUTF8("a"));

  std::vector<cStringUTF8> texts = {"pear", "Apple", "apple", "\xC3\xA9t\xC3\xA9", "", "app", "zoo"};
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> sorted;
  for (const auto& t : texts) sorted.push_back(Bytes(t));
  EXPECT_EQ(sorted, (std::vector<std::string>{"", "Apple", "app", "apple", "pear", "zoo", "\xC3\xA9t\xC3\xA9"}));

  // Units are compared, not code points: 0xD83D is below 0xFFFD, so U+1F600 sorts before U+FFFD
  // despite its higher number.
  const unsigned short high[] = {0xD83D, 0xDE00, 0};
  const unsigned short bmp[] = {0xFFFD, 0};
  EXPECT_TRUE(cStringUTF16(bmp) - cStringUTF16(high) > 0);
  EXPECT_TRUE(cStringUTF16(high) < cStringUTF16(bmp));
}

TEST(StringUTF8, IteratorOverACopyOfTheText) {
  cStringUTF8 s("h\xC3\xA9");
  cSmartPtr<iStringIterator> it(s.Iterator());
  // Reassigning the string must not disturb the walk, which goes on over the old text and ends
  // with -1.
  s = cStringUTF8("other");
  EXPECT_EQ(it->Current(), 'h');
  EXPECT_EQ(it->Next(), 0xE9);
  EXPECT_EQ(it->Next(), -1);
}

TEST(StringUTF16, SharesTheOperationsOverUnits) {
  const unsigned short text[] = {'a', 0xD83D, 0xDE00, ',', 'b', 0};
  cStringUTF16 s(text);
  EXPECT_EQ(s.Size(), 4u);
  EXPECT_EQ(s.BufferSize(), 10u);
  EXPECT_EQ(s.CharAt(1), 0x1F600);
  EXPECT_EQ(s.IndexOf(0, 'b'), 3);
  const unsigned short comma[] = {',', 0};
  // Find answers in units, so the pair counts twice and the comma is at 3; IndexOf counts
  // characters, which puts 'b' at 3 as well.
  EXPECT_EQ(s.Find(comma), 3);
  EXPECT_TRUE(s.InsertChar(1, 'X'));
  EXPECT_EQ(Units(s), (std::vector<unsigned short>{'a', 'X', 0xD83D, 0xDE00, ',', 'b'}));
  cSmartPtr<cArray<cStringUTF16>> pieces(s.Split(','));
  ASSERT_EQ(pieces->Size(), 2u);
  EXPECT_EQ(Units(pieces->Get(1, cStringUTF16())), (std::vector<unsigned short>{'b'}));
  // One character is asked for and two units come back: the pair is never split, and upper-casing
  // leaves it alone.
  EXPECT_EQ(Units(s.SubString(2, 1).ToUpper()), (std::vector<unsigned short>{0xD83D, 0xDE00}));
  EXPECT_EQ(Units(s.ToUpper()), (std::vector<unsigned short>{'A', 'X', 0xD83D, 0xDE00, ',', 'B'}));
}

}  // namespace
}  // namespace nspi
