#include <gtest/gtest.h>

#include <cstdlib>

#include "fixtures.h"
#include "voxprint/g711.h"

namespace voxtest {
namespace {

TEST(G711, EveryCodeDecodesAsSoxDecodesIt) {
  const std::vector<int16_t> alaw = ReadSamples("alaw_decoded.raw");
  const std::vector<int16_t> ulaw = ReadSamples("ulaw_decoded.raw");
  ASSERT_EQ(alaw.size(), 256u);
  ASSERT_EQ(ulaw.size(), 256u);
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(alaw2linear(static_cast<uint8_t>(code)), alaw[code]) << "A-law code " << code;
    ASSERT_EQ(ulaw2linear(static_cast<uint8_t>(code)), ulaw[code]) << "mu-law code " << code;
  }
  EXPECT_EQ(alaw2linear(0xD5), 8);
  EXPECT_EQ(ulaw2linear(0xFF), 0);
}

// G.711 codes 13-bit (A-law) and 14-bit (mu-law) linear values; sox rounds
// wider samples to that width where the coder truncates, so the comparison
// runs over every value of the coder's own width.
TEST(G711, EveryLinearValueEncodesAsSoxEncodesIt) {
  const std::vector<uint8_t> alaw = ReadFixture("alaw_encoded.bin");
  const std::vector<uint8_t> ulaw = ReadFixture("ulaw_encoded.bin");
  ASSERT_EQ(alaw.size(), 65536u);
  ASSERT_EQ(ulaw.size(), 65536u);
  for (int32_t x = -32768; x <= 32767; x += 4) {
    if (x % 8 == 0) {
      ASSERT_EQ(linear2alaw(static_cast<int16_t>(x)), alaw[x + 32768]) << "A-law " << x;
    }
    ASSERT_EQ(linear2ulaw(static_cast<int16_t>(x)), ulaw[x + 32768]) << "mu-law " << x;
  }
  // Between those values the coder truncates: the code of the value below.
  for (int32_t x = -32768; x <= 32767; ++x) {
    ASSERT_EQ(linear2alaw(static_cast<int16_t>(x)), linear2alaw(static_cast<int16_t>(x & ~7))) << x;
    ASSERT_EQ(linear2ulaw(static_cast<int16_t>(x)), linear2ulaw(static_cast<int16_t>(x & ~3))) << x;
  }
  EXPECT_EQ(alaw2linear(linear2alaw(1000)), 1008);
}

TEST(G711, TranscodingKeepsSignAndLevel) {
  for (int code = 0; code < 256; ++code) {
    const auto a = static_cast<uint8_t>(code);
    const int aLinear = alaw2linear(a), viaU = ulaw2linear(alaw2ulaw(a));
    // Within one mu-law step of the A-law value (steps double per segment).
    EXPECT_LE(std::abs(viaU - aLinear), std::max(16, std::abs(aLinear) / 8)) << code;
    EXPECT_EQ(aLinear < 0, viaU < 0) << code;
    const int uLinear = ulaw2linear(a), viaA = alaw2linear(ulaw2alaw(a));
    EXPECT_LE(std::abs(viaA - uLinear), std::max(16, std::abs(uLinear) / 8)) << code;
  }
  // Table entries at both ends of the transcoding rules.
  EXPECT_EQ(alaw2ulaw(0xD5), 0xFE);
  EXPECT_EQ(ulaw2alaw(0xFF), 0xD5);
  EXPECT_EQ(ulaw2alaw(0x80), 0xAA);
  EXPECT_EQ(alaw2ulaw(0xAA), 0x80);
}

TEST(G711, Unsigned8BitSamples) {
  EXPECT_EQ(from8bit216bit(0), -32768);
  EXPECT_EQ(from8bit216bit(128), 0);
  EXPECT_EQ(from8bit216bit(255), 32512);
}

}  // namespace
}  // namespace voxtest
