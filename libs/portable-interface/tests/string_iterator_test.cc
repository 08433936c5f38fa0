/*
 * Checks the cursor that piCreateStringIterator sets over UTF-8 or UTF-16 data, given with a
 * length in bytes. Small helpers build a cursor and collect its characters in each direction, and
 * tables of good and malformed input state what both walks must find. Besides the characters, the
 * cursor can stand on a left and a right bound, where Current() is -1; the later tests fix how
 * moves, marks and the Has queries act there. A cursor made without copying reads the caller's
 * memory, so that memory has to outlive it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/StringIterator.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// Copies by default: most callers pass a temporary text.
cSmartPtr<iStringIterator> Utf8(const std::string& bytes, bool copy = true) {
  return piCreateStringIterator(eCharset_UTF8, bytes.data(), static_cast<unsigned>(bytes.size()), copy);
}

// Does not copy, unlike the default of Utf8, so callers must pass a vector that lives longer than
// the cursor, never a temporary.
cSmartPtr<iStringIterator> Utf16(const std::vector<unsigned short>& units) {
  return piCreateStringIterator(eCharset_UTF16, units.data(), static_cast<unsigned>(units.size() * 2), false);
}

// Starts with MoveFirst(), so the result does not depend on where the cursor stood before.
std::vector<int> Forward(iStringIterator* it) {
  std::vector<int> out;
  for (it->MoveFirst(); !it->RightBound(); it->MoveNext()) out.push_back(it->Current());
  return out;
}

std::vector<int> Backward(iStringIterator* it) {
  std::vector<int> out;
  // Inserting at the front turns the backward walk into reading order, so both directions are
  // compared with the same list.
  for (it->MoveLast(); !it->LeftBound(); it->MovePrevious()) out.insert(out.begin(), it->Current());
  return out;
}

// Bytes that form no character are stepped over in both directions, so a walk never yields -1 for
// them. In E2 'a' 82 the lead and the late continuation are both dropped and only 'a' is left.
TEST(StringIterator, WalksUtf8ForwardAndBackSkippingInvalidBytes) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<int> characters;
  } kCases[] = {
      {"invalid byte between", "a\xFF" "b", {'a', 'b'}},
      {"two, three and four byte sequences", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
      {"incomplete tail", "ab\xE2\x82", {'a', 'b'}},
      {"only continuation bytes", "\x80\x80", {}},
      {"stray continuation before a character", "\xBF" "x", {'x'}},
      {"lead without its continuation", "\xE2" "a" "\x82", {'a'}},
      {"over-long slash passes", "\xC0\xAF", {'/'}},
      {"encoded surrogate passes", "\xED\xA0\x80", {0xD800}},
      {"lead F8 is never valid", "\xF8\x80\x80\x80" "z", {'z'}},
      {"zero byte is a character", std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  for (const auto& c : kCases) {
    for (bool copy : {false, true}) {
      cSmartPtr<iStringIterator> it = Utf8(c.bytes, copy);
      ASSERT_FALSE(it.IsNull());
      EXPECT_EQ(it->Charset(), eCharset_UTF8);
      EXPECT_EQ(Forward(it), c.characters) << c.what;
      EXPECT_EQ(Backward(it), c.characters) << c.what;
    }
  }
}

// The value is logged but not replaced: F4 90 80 80 is 4 << 18 | 0x10 << 12 = 0x110000. F7 BF BF
// BF has all 21 payload bits set, which makes 0x1FFFFF the largest four-byte value. Callers must
// therefore expect results beyond Unicode's range.
TEST(StringIterator, DecodedValueAbove10FFFFIsReportedAndReturned) {
  platform::LogCapture capture;
  cSmartPtr<iStringIterator> it = Utf8("\xF4\x90\x80\x80");  // 0x110000
  EXPECT_EQ(it->Current(), 0x110000);
  EXPECT_TRUE(capture.Contains(5, "piAssert", "piAssert failed:piIsValidUnicodeChar(c32), "));
  cSmartPtr<iStringIterator> highest = Utf8("\xF7\xBF\xBF\xBF");
  EXPECT_EQ(highest->Current(), 0x1FFFFF);
}

// D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. In D800 D800 DC00 the second high
// surrogate takes the low one and the first is dropped, from either direction.
TEST(StringIterator, WalksUtf16PairsAndSkipsLoneSurrogates) {
  const struct {
    const char* what;
    std::vector<unsigned short> units;
    std::vector<int> characters;
  } kCases[] = {
      {"pair", {0xD83D, 0xDE00}, {0x1F600}},
      {"final high surrogate", {'a', 0xD83D}, {'a'}},
      {"lone low surrogate", {0xDC00, 'b'}, {'b'}},
      {"high then high then low", {0xD800, 0xD800, 0xDC00}, {0x10000}},
      {"bmp", {'x', 0x20AC, 0xFFFF}, {'x', 0x20AC, 0xFFFF}},
  };
  for (const auto& c : kCases) {
    cSmartPtr<iStringIterator> it = Utf16(c.units);
    EXPECT_EQ(it->Charset(), eCharset_UTF16);
    EXPECT_EQ(Forward(it), c.characters) << c.what;
    EXPECT_EQ(Backward(it), c.characters) << c.what;
  }
}

TEST(StringIterator, OddByteCountCoversWholeUnitsOnly) {
  const unsigned short units[] = {'a', 'b', 'c', 'd'};
  // Seven bytes hold three whole units and half of 'd', which must not be read.
  cSmartPtr<iStringIterator> it = piCreateStringIterator(eCharset_UTF16, units, 7, false);
  EXPECT_EQ(Forward(it), (std::vector<int>{'a', 'b', 'c'}));
}

TEST(StringIterator, EmptyRangeStandsOnBothBounds) {
  cSmartPtr<iStringIterator> it = Utf8("\x80\x80");
  EXPECT_TRUE(it->LeftBound());
  EXPECT_TRUE(it->RightBound());
  EXPECT_EQ(it->Current(), -1);
  EXPECT_FALSE(it->MoveNext());
  EXPECT_FALSE(it->MovePrevious());
  EXPECT_FALSE(it->HasNext());
  EXPECT_FALSE(it->HasPrevious());
}

TEST(StringIterator, MovesAndBoundsOnAbc) {
  cSmartPtr<iStringIterator> it = Utf8("abc");
  // Move() returns the steps it could not take, so 0 means that it went the full way.
  EXPECT_EQ(it->Move(2), 0);
  EXPECT_EQ(it->Current(), 'c');
  EXPECT_FALSE(it->HasNext());  // on the last character
  EXPECT_TRUE(it->HasPrevious());

  it->MoveFirst();
  EXPECT_TRUE(it->HasPrevious());  // also on the first character
  // From 'a' the steps to 'b', 'c' and the right bound are taken, which leaves 2 of 5.
  EXPECT_EQ(it->Move(5), 2);
  EXPECT_TRUE(it->RightBound());
  EXPECT_EQ(it->Current(), -1);
  EXPECT_TRUE(it->HasPrevious());
  EXPECT_TRUE(it->MovePrevious());  // from the end onto the last character
  EXPECT_EQ(it->Current(), 'c');

  it->MoveFirst();
  // Returns false but still moves: the cursor leaves 'a' for the left bound. False means that no
  // character was reached, not that the cursor stayed.
  EXPECT_FALSE(it->MovePrevious());
  EXPECT_TRUE(it->LeftBound());
  EXPECT_EQ(it->Current(), -1);
  EXPECT_TRUE(it->HasNext());
  EXPECT_TRUE(it->MoveNext());
  EXPECT_EQ(it->Current(), 'a');

  it->MoveLast();
  // Stepping onto the left bound counts too: 'b', 'a' and the bound use three of five steps, and
  // the rest comes back as a positive 2.
  EXPECT_EQ(it->Move(-5), 2);
  EXPECT_TRUE(it->LeftBound());
  EXPECT_EQ(it->Move(0), 0);
}

TEST(StringIterator, NextMarkAndMoveToMark) {
  cSmartPtr<iStringIterator> it = Utf8("ab");
  // Next() moves first and then reads, so on a new cursor it gives the second character.
  EXPECT_EQ(it->Next(), 'b');
  it->Mark();
  EXPECT_EQ(it->Next(), -1);
  EXPECT_TRUE(it->RightBound());
  it->MoveToMark();
  EXPECT_EQ(it->Current(), 'b');
}

TEST(StringIterator, IncompleteTailIsPastTheEnd) {
  cSmartPtr<iStringIterator> it = Utf8("ab\xE2\x82");
  it->MoveLast();
  EXPECT_EQ(it->Current(), 'b');
  EXPECT_FALSE(it->MoveNext());
  EXPECT_TRUE(it->RightBound());
}

TEST(StringIterator, CopyingCursorOutlivesTheCallersBytes) {
  std::string bytes = "xyz";
  cSmartPtr<iStringIterator> it = Utf8(bytes, true);
  // The new text has the same length and fits the string's present buffer, so a cursor still
  // reading the caller's bytes would see question marks.
  bytes.assign("???");
  EXPECT_EQ(Forward(it), (std::vector<int>{'x', 'y', 'z'}));
}

TEST(StringIterator, RefusedCharsetsAndNullData) {
  platform::LogCapture capture;
  EXPECT_EQ(piCreateStringIterator(3, "a", 1, false), nullptr);
  EXPECT_EQ(piCreateStringIterator(0, "a", 1, false), nullptr);
  EXPECT_EQ(piCreateStringIterator(eCharset_UTF8, nullptr, 1, false), nullptr);
  EXPECT_TRUE(capture.Contains("piAssert failed:pData != NULL, "));
  iStringIterator* raw = piCreateStringIterator(eCharset_UTF8, "a", 1, false);
  // The factory hands out an object with no reference counted yet; the smart pointer below takes
  // it over so that it is released.
  EXPECT_EQ(raw->GetRefCount(), 0);
  cSmartPtr<iStringIterator> owner(raw);
}

}  // namespace
}  // namespace nspi
