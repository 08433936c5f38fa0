// The runtime's UTF-8/UTF-16 conversions against glibc's iconv: the same
// result on valid text; on malformed text iconv refuses while the runtime
// drops what its cursors do not accept and decodes the shapes they do.
#include <errno.h>
#include <iconv.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/String.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// Runs a whole text through iconv and gives nothing if the conversion cannot be opened, if iconv
// stops at an invalid or cut sequence, or if input is left over. The tests read an empty optional
// as iconv's refusal. Callers name the byte order (UTF-16LE, UTF-32LE), so no byte order mark gets
// into the output.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Enough for every pair of encodings used here: one UTF-8 byte becomes at most two UTF-16 bytes,
  // and two UTF-16 bytes at most three UTF-8 bytes. A full buffer would also return -1 and look
  // like a refusal.
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = &out[0];
  size_t dstLeft = out.size();
  const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
  // iconv counts dstLeft down as it writes, so the difference is the length of the result.
  out.resize(out.size() - dstLeft);
  return out;
}

// Shifting puts the low byte first on a host of either byte order, as UTF-16LE needs: 0x20AC
// becomes AC 20.
std::string UnitsAsBytes(const std::vector<unsigned short>& units) {
  std::string out;
  for (unsigned short u : units) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::vector<unsigned short> BytesAsUnits(const std::string& bytes) {
  std::vector<unsigned short> out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Without the casts to unsigned char, a byte such as 0xAC could be sign-extended and spoil the
    // high half of the unit. AC 20 gives 0x00AC | 0x2000 = 0x20AC.
    out.push_back(static_cast<unsigned short>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return out;
}

// BufferSize() is in bytes and leaves out the closing zero, hence the halving. Size() counts
// characters and would cut a text that holds surrogate pairs.
std::vector<unsigned short> Units(const cStringUTF16& s) {
  return std::vector<unsigned short>(s.c_str(), s.c_str() + s.BufferSize() / 2);
}

std::string Bytes(const cStringUTF8& s) { return std::string(s.c_str(), s.BufferSize()); }

// Valid text only: iconv's UTF-16 is the expected result of the first conversion and the input of
// the second, which must give back the original bytes. A failing ASSERT leaves just this helper,
// so the caller's loop goes on.
void ExpectSameAsIconv(const std::string& utf8) {
  const auto utf16 = Iconv("UTF-16LE", "UTF-8", utf8);
  ASSERT_TRUE(utf16.has_value());
  const cStringUTF16 wide = piUTF8ToUTF16(utf8.data(), static_cast<unsigned>(utf8.size()));
  EXPECT_EQ(UnitsAsBytes(Units(wide)), *utf16);
  const std::vector<unsigned short> units = BytesAsUnits(*utf16);
  EXPECT_EQ(Bytes(piUTF16ToUTF8(units.data(), static_cast<unsigned>(units.size()))), utf8);
}

// The last two texts sit on the edges of the encoded lengths: U+FFFF and U+10FFFF, then U+007F,
// U+0080 and U+07FF.
TEST(StringConversion, ValidTextMatchesIconv) {
  for (const char* text : {"plain ascii", "h\xC3\xA9llo w\xC3\xB6rld", "\xE4\xB8\xAD\xE6\x96\x87", "\xE2\x82\xAC 5",
                           "\xF0\x9F\x98\x80\xF0\x9F\x8C\x8D", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\x7F\xC2\x80\xDF\xBF"}) {
    ExpectSameAsIconv(text);
  }
}

TEST(StringConversion, RandomValidCodePointsMatchIconv) {
  std::mt19937 random(31);
  std::uniform_int_distribution<unsigned> plane(0, 3);
  for (int trial = 0; trial < 200; ++trial) {
    std::string utf32;
    for (int i = 0; i < 40; ++i) {
      // Picking the upper limit first keeps short sequences frequent; a single draw up to 0x10FFFF
      // would give almost only four-byte ones. The fixed seed repeats the same texts in every run.
      const unsigned limits[] = {0x80, 0x800, 0x10000, 0x110000};
      unsigned c = std::uniform_int_distribution<unsigned>(1, limits[plane(random)] - 1)(random);
      // Moves D800-DFFF down to C800-CFFF, which are ordinary three-byte characters; iconv would
      // refuse the whole text over one surrogate.
      if (c >= 0xD800 && c <= 0xDFFF) c -= 0x1000;  // surrogates are no characters
      for (int b = 0; b < 4; ++b) utf32.push_back(static_cast<char>(c >> (8 * b)));
    }
    const auto utf8 = Iconv("UTF-8", "UTF-32LE", utf32);
    ASSERT_TRUE(utf8.has_value());
    ExpectSameAsIconv(*utf8);
  }
}

// Decoding by shape only joins the payload bits: C0 AF is 0 << 6 | 0x2F, a slash, although the
// shortest form is one byte. F4 90 80 80 joins to 0x110000, above the last code point, so it is
// reported and dropped. Cut sequences and bytes that begin nothing vanish while the text around
// them stays. A null assertion means that the log is not checked for that case.
TEST(StringConversion, MalformedUtf8IsRefusedByIconvAndReadByShape) {
  const struct {
    const char* what;
    std::string utf8;
    std::vector<unsigned short> utf16;
    const char* assertion;
  } kCases[] = {
      {"over-long slash, two bytes", "\xC0\xAF", {'/'}, nullptr},
      {"over-long slash, three bytes", "\xE0\x80\xAF", {'/'}, nullptr},
      {"encoded high surrogate", "a\xED\xA0\x80", {'a', 0xD800}, nullptr},
      {"truncated three-byte sequence", "a\xE2\x82", {'a'}, nullptr},
      {"truncated four-byte sequence alone", "\xF0\x9F\x98", {}, nullptr},
      {"lone continuation byte", "\x80z", {'z'}, nullptr},
      {"bytes FE and FF", "\xFE\xFFq", {'q'}, nullptr},
      {"code point 0x110000", "x\xF4\x90\x80\x80", {'x'}, "piIsValidUnicodeChar(c32)"},
      {"lead F5", "\xF5\x80\x80\x80y", {'y'}, "piIsValidUnicodeChar(c)"},
  };
  for (const auto& c : kCases) {
    EXPECT_FALSE(Iconv("UTF-16LE", "UTF-8", c.utf8).has_value()) << c.what;
    // A fresh capture for each case, so that a report from an earlier one cannot satisfy the check
    // below.
    platform::LogCapture capture;
    const cStringUTF16 wide = piUTF8ToUTF16(c.utf8.data(), static_cast<unsigned>(c.utf8.size()));
    EXPECT_EQ(Units(wide), c.utf16) << c.what;
    if (c.assertion) {
      EXPECT_TRUE(capture.Contains(std::string("piAssert failed:") + c.assertion + ", ")) << c.what;
    }
  }
}

// A high surrogate without its partner must not swallow the unit after it: D800 'a' still gives
// "a". The last case shows that the D800 which UTF-8 input can produce does not convert back.
TEST(StringConversion, LoneSurrogatesInUtf16AreRefusedByIconvAndDropped) {
  const struct {
    const char* what;
    std::vector<unsigned short> units;
    std::string utf8;
  } kCases[] = {
      {"lone high surrogate", {0xD800, 'a'}, "a"},
      {"lone low surrogate", {'b', 0xDC00}, "b"},
      {"pair in the wrong order", {0xDC00, 0xD800, 'c'}, "c"},
      {"surrogate encoded from UTF-8", {0xD800}, ""},
  };
  for (const auto& c : kCases) {
    EXPECT_FALSE(Iconv("UTF-8", "UTF-16LE", UnitsAsBytes(c.units)).has_value()) << c.what;
    EXPECT_EQ(Bytes(piUTF16ToUTF8(c.units.data(), static_cast<unsigned>(c.units.size()))), c.utf8) << c.what;
  }
}

// The conversions as a cursor walk with one AppendChar per character: what
// they must equal, text, character count and capacity.
template <class Target>
Target AppendEachCharacter(int charset, const void* data, unsigned bytes) {
  Target out;
  // The cursor does not copy (false), so the data must stay alive until the walk ends. The length
  // is in bytes for UTF-16 too.
  cSmartPtr<iStringIterator> it(piCreateStringIterator(charset, data, bytes, false));
  for (; !it->RightBound(); it->MoveNext()) {
    // Current() is -1 where there is no character; cast to unsigned, that would become a huge code
    // point.
    if (it->Current() >= 0) out.AppendChar(static_cast<unsigned>(it->Current()));
  }
  return out;
}

unsigned CursorCount(int charset, const void* data, unsigned bytes) {
  cSmartPtr<iStringIterator> it(piCreateStringIterator(charset, data, bytes, false));
  unsigned count = 0;
  for (; !it->RightBound(); it->MoveNext()) ++count;
  return count;
}

// Random texts mixing ASCII runs, valid sequences of every length and bytes
// or units that begin none (lone continuations, cut sequences, F5-FF leads,
// lone surrogates).
std::string RandomUtf8(std::mt19937& random, size_t size) {
  // Pieces are joined blindly, so neighbours can form new sequences: E2 82 followed by 80 is the
  // valid character U+2080.
  static const char* const kPieces[] = {"a",        "hello world ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                        "\x80",     "\xE2\x82",     "\xFF",     "\xC0\xAF",     "\xED\xA0\x80",
                                        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "0123456789abcdef"};
  // The size is a minimum, since pieces are added whole: the text can end up to 15 bytes beyond
  // it.
  std::string text;
  while (text.size() < size) text += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
  return text;
}

// Here too neighbours can combine: a lone D800 followed by a lone DC00 becomes the pair for
// U+10000.
std::vector<unsigned short> RandomUtf16(std::mt19937& random, size_t size) {
  static const std::vector<unsigned short> kPieces[] = {
      {'a'}, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o'}, {0xE9}, {0x20AC}, {0xD83D, 0xDE00}, {0xD800}, {0xDC00}, {0xFFFF}};
  std::vector<unsigned short> units;
  while (units.size() < size) {
    const auto& piece = kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
    units.insert(units.end(), piece.begin(), piece.end());
  }
  return units;
}

TEST(StringConversion, RunsGiveWhatAppendingEachCharacterGives) {
  platform::LogCapture capture;  // sequences above 0x10FFFF report themselves
  std::mt19937 random(54);
  // The sizes run from a single piece to thousands of bytes, so both short results and repeated
  // growth are compared.
  for (size_t size : {1u, 3u, 8u, 31u, 33u, 200u, 5000u}) {
    for (int trial = 0; trial < 20; ++trial) {
      const std::string utf8 = RandomUtf8(random, size);
      const unsigned bytes = static_cast<unsigned>(utf8.size());
      const cStringUTF16 wide = piUTF8ToUTF16(utf8.data(), bytes);
      const cStringUTF16 wideEach = AppendEachCharacter<cStringUTF16>(eCharset_UTF8, utf8.data(), bytes);
      EXPECT_EQ(Units(wide), Units(wideEach)) << utf8;
      EXPECT_EQ(wide.Size(), wideEach.Size());
      // Capacity is compared as well, so a conversion that reserves its room differently fails
      // here even when the text is right.
      EXPECT_EQ(wide.GetCapacity(), wideEach.GetCapacity());
      // The closing zero lies just past BufferSize() and must be there even if every input byte
      // was dropped and the result is empty.
      EXPECT_EQ(wide.c_str()[wide.BufferSize() / 2], 0);

      const std::vector<unsigned short> units = RandomUtf16(random, size);
      const unsigned count = static_cast<unsigned>(units.size());
      const cStringUTF8 narrow = piUTF16ToUTF8(units.data(), count);
      // The iterator takes a length in bytes while piUTF16ToUTF8 takes units, hence count * 2.
      const cStringUTF8 narrowEach = AppendEachCharacter<cStringUTF8>(eCharset_UTF16, units.data(), count * 2);
      EXPECT_EQ(Bytes(narrow), Bytes(narrowEach));
      EXPECT_EQ(narrow.Size(), narrowEach.Size());
      EXPECT_EQ(narrow.GetCapacity(), narrowEach.GetCapacity());
      EXPECT_EQ(narrow.c_str()[narrow.BufferSize()], 0);
    }
  }
}

TEST(StringConversion, ConstructionAndAppendArrayCountWhatTheCursorFinds) {
  std::mt19937 random(55);
  for (int trial = 0; trial < 200; ++trial) {
    std::string utf8 = RandomUtf8(random, 1 + random() % 64);
    // This constructor gets no length and relies on the closing zero; no piece contains a zero
    // byte, so it sees the whole text.
    const cStringUTF8 text(utf8.c_str());
    EXPECT_EQ(text.Size(), CursorCount(eCharset_UTF8, utf8.data(), static_cast<unsigned>(utf8.size()))) << utf8;
    cStringUTF8 appended("x");
    appended.AppendArray(utf8.data(), static_cast<unsigned>(utf8.size()));
    // The added 1 is the "x" already in the string. Being ASCII, it cannot join with a stray
    // continuation byte at the start of the appended text.
    EXPECT_EQ(appended.Size(), 1 + CursorCount(eCharset_UTF8, utf8.data(), static_cast<unsigned>(utf8.size())));

    std::vector<unsigned short> units = RandomUtf16(random, 1 + random() % 64);
    // Taken before the closing zero is added, so that the cursor does not walk over the zero and
    // count it as a character.
    const unsigned bytes = static_cast<unsigned>(units.size() * 2);
    units.push_back(0);
    const cStringUTF16 wide(units.data());
    EXPECT_EQ(wide.Size(), CursorCount(eCharset_UTF16, units.data(), bytes));
  }
}

// Each call breaks one precondition only: a null pointer with a length of 3, then a real array
// with length 0. The assertion is logged and the call still returns, with an empty string.
TEST(StringConversion, NullAndEmptySourcesAreRefused) {
  platform::LogCapture capture;
  EXPECT_TRUE(piUTF8ToUTF16(nullptr, 3).Empty());
  EXPECT_TRUE(capture.Contains("piAssert failed:pszValue != NULL, "));
  const unsigned short a[] = {'a', 0};
  EXPECT_TRUE(piUTF16ToUTF8(a, 0).Empty());
  EXPECT_TRUE(capture.Contains("piAssert failed:luSize > 0, "));
}

}  // namespace
}  // namespace nspi
