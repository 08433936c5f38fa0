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

std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = &out[0];
  size_t dstLeft = out.size();
  const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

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
    out.push_back(static_cast<unsigned short>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return out;
}

std::vector<unsigned short> Units(const cStringUTF16& s) {
  return std::vector<unsigned short>(s.c_str(), s.c_str() + s.BufferSize() / 2);
}

std::string Bytes(const cStringUTF8& s) { return std::string(s.c_str(), s.BufferSize()); }

void ExpectSameAsIconv(const std::string& utf8) {
  const auto utf16 = Iconv("UTF-16LE", "UTF-8", utf8);
  ASSERT_TRUE(utf16.has_value());
  const cStringUTF16 wide = piUTF8ToUTF16(utf8.data(), static_cast<unsigned>(utf8.size()));
  EXPECT_EQ(UnitsAsBytes(Units(wide)), *utf16);
  const std::vector<unsigned short> units = BytesAsUnits(*utf16);
  EXPECT_EQ(Bytes(piUTF16ToUTF8(units.data(), static_cast<unsigned>(units.size()))), utf8);
}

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
      const unsigned limits[] = {0x80, 0x800, 0x10000, 0x110000};
      unsigned c = std::uniform_int_distribution<unsigned>(1, limits[plane(random)] - 1)(random);
      if (c >= 0xD800 && c <= 0xDFFF) c -= 0x1000;  // surrogates are no characters
      for (int b = 0; b < 4; ++b) utf32.push_back(static_cast<char>(c >> (8 * b)));
    }
    const auto utf8 = Iconv("UTF-8", "UTF-32LE", utf32);
    ASSERT_TRUE(utf8.has_value());
    ExpectSameAsIconv(*utf8);
  }
}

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
    platform::LogCapture capture;
    const cStringUTF16 wide = piUTF8ToUTF16(c.utf8.data(), static_cast<unsigned>(c.utf8.size()));
    EXPECT_EQ(Units(wide), c.utf16) << c.what;
    if (c.assertion) {
      EXPECT_TRUE(capture.Contains(std::string("piAssert failed:") + c.assertion + ", ")) << c.what;
    }
  }
}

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
