// CRC-16/ARC and CRC-16/XMODEM, a byte at a time from tables made at
// compile time (the ARC table begins 0x0000, 0xC0C1, 0xC181).
#include <array>

#include "exportguard/export_guard.h"
#include "guidenet/rt_crc.h"

namespace {

// Computes two 16-bit checksums that run in opposite bit directions: ARC shifts right and indexes
// its table by the low byte, XMODEM shifts left and indexes by the high byte. HTTP_CRC16 is
// CrcAddBytes started at 0, so data fed in pieces gives the same result as in one go.
constexpr uint16_t kArcPolynomialReflected = 0xA001;  // 0x8005 bit-reversed
constexpr uint16_t kXmodemPolynomial = 0x1021;

constexpr std::array<uint16_t, 256> ArcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    uint16_t crc = static_cast<uint16_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      // Byte 1 becomes 0xA001 after the first bit, then 0xF001, and ends at 0xC0C1 after the
      // eighth.
      crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ kArcPolynomialReflected) : static_cast<uint16_t>(crc >> 1);
    }
    table[byte] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> XmodemTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    // The byte starts in the high half because the top bit leaves first: byte 1 shifts up to
    // 0x8000, then folds to 0x1021.
    uint16_t crc = static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ kXmodemPolynomial) : static_cast<uint16_t>(crc << 1);
    }
    table[byte] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kArcTable = ArcTable();
constexpr std::array<uint16_t, 256> kXmodemTable = XmodemTable();
static_assert(kArcTable[1] == 0xC0C1 && kArcTable[2] == 0xC181, "the ARC table's first entries");

}  // namespace

extern "C" uint16_t HttpGetCRC16Code(const uint8_t* data, int length) try {
  uint16_t crc = 0;
  if (data == nullptr) return crc;
  for (int i = 0; i < length; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kArcTable[(crc ^ data[i]) & 0xFF]);
  return crc;
} EXPORT_GUARD(0)

extern "C" void CrcAddBytes(uint16_t* crc, const uint8_t* data, int length) try {
  if (crc == nullptr || data == nullptr) return;
  uint16_t value = *crc;
  for (int i = 0; i < length; ++i) {
    // The shift is done in int, so the cast is what drops the bits above 16.
    value = static_cast<uint16_t>((value << 8) ^ kXmodemTable[((value >> 8) ^ data[i]) & 0xFF]);
  }
  *crc = value;
} EXPORT_GUARD_VOID()

extern "C" uint16_t HTTP_CRC16(const uint8_t* data, int length) try {
  uint16_t crc = 0;
  CrcAddBytes(&crc, data, length);
  return crc;
} EXPORT_GUARD(0)
