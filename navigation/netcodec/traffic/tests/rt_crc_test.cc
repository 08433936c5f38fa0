// The two checksums against their published check values and known answers.
#include <cstdint>
#include <cstring>

#include "gtest/gtest.h"
#include "guidenet/rt_crc.h"

namespace {

const uint8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

TEST(RtCrc, ArcCheckValueAndTableEntries) {
  EXPECT_EQ(HttpGetCRC16Code(kCheck, 9), 0xBB3D);
  // A single byte n gives entry n of the usual table form.
  const uint8_t one = 1, two = 2, top = 0xFF;
  EXPECT_EQ(HttpGetCRC16Code(&one, 1), 0xC0C1);
  EXPECT_EQ(HttpGetCRC16Code(&two, 1), 0xC181);
  EXPECT_EQ(HttpGetCRC16Code(&top, 1), 0x4040);
  EXPECT_EQ(HttpGetCRC16Code(kCheck, 0), 0);
  EXPECT_EQ(HttpGetCRC16Code(kCheck, -5), 0);
  EXPECT_EQ(HttpGetCRC16Code(nullptr, 9), 0);
}

TEST(RtCrc, XmodemCheckValueAndContinuation) {
  EXPECT_EQ(HTTP_CRC16(kCheck, 9), 0x31C3);
  const uint8_t a = 'A';
  EXPECT_EQ(HTTP_CRC16(&a, 1), 0x58E5);
  // Continued piece by piece, the CRC equals the CRC of the whole.
  uint16_t crc = 0;
  CrcAddBytes(&crc, kCheck, 4);
  CrcAddBytes(&crc, kCheck + 4, 5);
  EXPECT_EQ(crc, 0x31C3);
  CrcAddBytes(&crc, nullptr, 3);
  EXPECT_EQ(crc, 0x31C3);
}

}  // namespace
