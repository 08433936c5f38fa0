/*
 * Pins exact results of the engine's text, memory and checksum helpers against literal values or a
 * sum rebuilt in the test. The checksum cases compare one call over the whole input with two calls
 * that share a running sum and counter. The others use short literals where a length limit, byte
 * signedness or overlapping ranges decide the answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "voxprint/text.h"

namespace {

uint32_t Checksum(const std::string& bytes) {
  uint32_t sum = 0, counter = 0;
  vxCalcResChecksum(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &sum,
                    &counter);
  return sum;
}

TEST(ResChecksum, WorkedExampleAndContinuationAcrossCalls) {
  // With c the zero-based position, a byte b adds (((c + 1) * b) << (c mod 16)) + b: 'a' gives 97
  // + 97 = 194, then 'b' at position 1 adds 392 + 98 = 490, making 684.
  EXPECT_EQ(Checksum("a"), 194u);
  EXPECT_EQ(Checksum("ab"), 684u);
  EXPECT_EQ(Checksum("abc"), 1971u);
  // 40 bytes of 0xFF wrap the shift (c mod 16) and the 32-bit sum.
  std::string bytes(40, '\xFF');
  bytes += "voiceprint";
  // The first cut is 0, so an empty call must leave sum and counter fit to continue from; the last
  // is 49 of the 50 bytes.
  for (size_t cut = 0; cut <= bytes.size(); cut += 7) {
    uint32_t sum = 0, counter = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    vxCalcResChecksum(p, static_cast<uint32_t>(cut), &sum, &counter);
    vxCalcResChecksum(p + cut, static_cast<uint32_t>(bytes.size() - cut), &sum, &counter);
    EXPECT_EQ(sum, Checksum(bytes)) << cut;
    EXPECT_EQ(counter, bytes.size());
  }
  uint64_t reference = 0;
  for (uint32_t c = 0; c < bytes.size(); ++c) {
    const uint64_t b = static_cast<uint8_t>(bytes[c]);
    reference += ((((c + 1) * b) << (c % 16)) & 0xFFFFFFFFu) + b;
  }
  EXPECT_EQ(Checksum(bytes), static_cast<uint32_t>(reference));
}

TEST(TextHelpers, StrToIntSkipsBlanksAndStopsAtTheFirstNonDigit) {
  struct Case {
    const char* text;
    int32_t length;
    int32_t value;
  };
  // The last text is split into two literals because \012 would be read as one octal escape. Its
  // NUL at index 2 ends the number although the length given is 5.
  const Case cases[] = {
      {"  42", 4, 42},   {"- 17x", 5, -17}, {"12345", 3, 123}, {"abc", 3, 0},
      {"", 0, 0},        {"\t-0", 3, 0},    {"99\0" "12", 5, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(vxStrToInt(c.text, c.length), c.value) << c.text;
}

TEST(TextHelpers, ComparisonsAnswerOneZeroMinusOne) {
  EXPECT_EQ(vxStrCmp("abc", "abd"), -1);
  EXPECT_EQ(vxStrCmp("abc", "abc"), 0);
  EXPECT_EQ(vxStrCmp("abcd", "abc"), 1);
  EXPECT_EQ(vxStrCmp("\x80", "a"), -1);  // signed bytes
  EXPECT_EQ(vxMemCompare("\x80", "a", 1), 1);  // unsigned bytes
  EXPECT_EQ(vxMemCompare("x", "y", 0), 0);
  EXPECT_EQ(vxMemCmpLen("ab", 2, "abc", 3), -1);
  EXPECT_EQ(vxMemCmpLen("abd", 3, "abc", 3), 1);
  EXPECT_EQ(vxMemCmpLen("ab", 2, "ab", 2), 0);
}

TEST(TextHelpers, SearchCopyAndLengths) {
  const char text[] = "abababcabababd";
  // The partial match at index 7 fails on its fifth byte while the real one starts inside it at 9,
  // so a search that skipped every byte already compared would miss it.
  EXPECT_EQ(vxMemSearch(text, 14, "ababd", 5), text + 9);
  EXPECT_EQ(vxMemSearch(text, 14, "abc", 3), text + 4);
  EXPECT_EQ(vxMemSearch(text, 14, "abx", 3), nullptr);
  EXPECT_EQ(vxMemSearch(text, 2, "abc", 3), nullptr);
  EXPECT_EQ(vxMemChr(text, 14, 'd'), text + 13);
  EXPECT_EQ(vxMemChr(text, 13, 'd'), nullptr);

  char buffer[16];
  EXPECT_EQ(vxStrCpy(buffer, "ubm"), buffer);
  EXPECT_STREQ(buffer, "ubm");
  EXPECT_EQ(vxStrCpy(nullptr, "x"), nullptr);
  EXPECT_EQ(vxStrLen("voice"), 5);
  const uint16_t wide[] = {'v', 0x4E2D, 'x', 0};
  EXPECT_EQ(vxWcsLen(wide), 3);

  char overlap[] = "0123456789";
  vxMemMove(overlap + 2, overlap, 5);
  EXPECT_STREQ(overlap, "0101234789");
  vxMemMove(overlap, overlap + 2, 5);
  EXPECT_STREQ(overlap, "0123434789");
  vxMemZero(overlap, 3);
  EXPECT_EQ(overlap[2], 0);
  // The plain copy goes forwards byte by byte: onto a range one byte ahead it
  // repeats the first byte; 0 or fewer bytes copy nothing.
  char forwards[] = "abcdef";
  vxMemCopy(forwards + 1, forwards, 5);
  EXPECT_STREQ(forwards, "aaaaaa");
  vxMemCopy(forwards, "xyz", 0);
  vxMemCopy(forwards, "xyz", -1);
  EXPECT_STREQ(forwards, "aaaaaa");
  vxMemCopy(forwards, "xyz", 3);
  EXPECT_STREQ(forwards, "xyzaaa");
  EXPECT_EQ(vxSwap32(0x11223344u), 0x44332211u);
}

}  // namespace
