/*
 * Checks printf-style formatting into UTF-8 and UTF-16 strings, hex text and the test for empty
 * text. Results are compared as raw bytes or 16-bit units, so that a sequence cut in half stays
 * visible. The length limit is tested for both encodings, each in its own unit.
 */
#include <android/log.h>
#include <wchar.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/String.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// Takes BufferSize() and not Size(): the first counts bytes, the second characters, and they
// differ once a character needs more than one byte.
std::string Bytes(const cStringUTF8& s) { return std::string(s.c_str(), s.BufferSize()); }

std::vector<unsigned short> Units(const cStringUTF16& s) {
  // BufferSize() is in bytes, so half of it is the number of 16-bit units.
  return std::vector<unsigned short>(s.c_str(), s.c_str() + s.BufferSize() / 2);
}

std::vector<unsigned short> Text16(const char16_t* text) {
  std::vector<unsigned short> out;
  for (; *text; ++text) out.push_back(static_cast<unsigned short>(*text));
  // The loop stops before the terminator, but piFormatUTF16 is given only a pointer and needs the
  // zero to find the end.
  out.push_back(0);
  return out;
}

TEST(Format, Utf8FormatsAndCutsAt4095Bytes) {
  // %05.1f rounds to 3.1 and fills up with zeros to five characters: 003.1.
  EXPECT_EQ(Bytes(piFormatUTF8("%d-%s-%05.1f", 42, "x", 3.14159)), "42-x-003.1");
  const std::string big(5000, 'y');
  const cStringUTF8 cut = piFormatUTF8("%s", big.c_str());
  EXPECT_EQ(Bytes(cut), big.substr(0, 4095));
  EXPECT_EQ(cut.Size(), 4095u);

  // A sequence cut in two stays as invalid bytes after the characters.
  const std::string euros = std::string(4094, 'e') + "\xE2\x82\xAC";
  // 4094 letters and the three bytes of the euro sign make 4097. The cut keeps only 0xE2 of the
  // sign, which counts as a byte but not as a character.
  const cStringUTF8 cutEuro = piFormatUTF8("%s", euros.c_str());
  EXPECT_EQ(cutEuro.BufferSize(), 4095u);
  EXPECT_EQ(cutEuro.Size(), 4094u);
}

// A text the formatter cannot make (a wide character the C locale has no
// bytes for) is empty, after "format out of memory." at level 10.
TEST(Format, ATextTheFormatterRefusesIsEmpty) {
  platform::LogCapture capture;
  // The level must let errors through, or the report checked below would not go out.
  piSetLogLevel(eLogLevel_Info);
  EXPECT_EQ(Bytes(piFormatUTF8("a%lcb", static_cast<wint_t>(0x100))), "");
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "PI", "] ERROR ## format out of memory.\n"));
}

TEST(Format, Utf16FormatTextTakesPrintfConversions) {
  const std::vector<unsigned short> format = Text16(u"\u20AC%d %s!");
  // The format is UTF-16, but the %s argument is UTF-8: the two bytes C3 A9 become the single unit
  // 0xE9.
  EXPECT_EQ(Units(piFormatUTF16(format.data(), 7, "h\xC3\xA9")),
            (std::vector<unsigned short>{0x20AC, '7', ' ', 'h', 0xE9, '!'}));
  const std::vector<unsigned short> emoji = Text16(u"\U0001F600%s");
  const std::string big(5000, 'z');
  const cStringUTF16 cut = piFormatUTF16(emoji.data(), big.c_str());
  // The limit counts 16-bit units here: two for the emoji and 4093 letters make 4095, at two bytes
  // each.
  EXPECT_EQ(cut.BufferSize(), 4095u * 2);
  EXPECT_EQ(cut.CharAt(0), 0x1F600);
  EXPECT_TRUE(piFormatUTF16(nullptr).Empty());
}

TEST(Format, HexText) {
  const unsigned char bytes[] = {0x0A, 0xFF};
  // Each byte gives two digits, so 0x0A keeps its leading zero. The flag selects capitals.
  EXPECT_EQ(Bytes(piBinToHexStringUTF8(bytes, 2, false)), "0aff");
  EXPECT_EQ(Bytes(piBinToHexStringUTF8(bytes, 2, true)), "0AFF");
  platform::LogCapture capture;
  EXPECT_TRUE(piBinToHexStringUTF8(nullptr, 2, true).Empty());
  EXPECT_TRUE(piBinToHexStringUTF8(bytes, 0, true).Empty());
  EXPECT_TRUE(capture.Contains("piAssert failed:pData != NULL, "));
  EXPECT_TRUE(capture.Contains("piAssert failed:luSize > 0, "));
}

TEST(Format, EmptyTextTest) {
  // Null and "" both count as empty, but a space is text.
  EXPECT_TRUE(piIsStringEmpty(nullptr));
  EXPECT_TRUE(piIsStringEmpty(""));
  EXPECT_FALSE(piIsStringEmpty(" "));
}

}  // namespace
}  // namespace nspi
