// CRC-16/ARC and CRC-16/XMODEM, bit by bit: the answers they cover are a few
// kilobytes, read once.
#include "guidenet/rt_crc.h"

namespace {

constexpr uint16_t kArcPolynomialReflected = 0xA001;  // 0x8005 bit-reversed
constexpr uint16_t kXmodemPolynomial = 0x1021;

}  // namespace

extern "C" uint16_t HttpGetCRC16Code(const uint8_t* data, int length) {
  uint16_t crc = 0;
  if (data == nullptr) return crc;
  for (int i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ kArcPolynomialReflected) : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

extern "C" void CrcAddBytes(uint16_t* crc, const uint8_t* data, int length) {
  if (crc == nullptr || data == nullptr) return;
  uint16_t value = *crc;
  for (int i = 0; i < length; ++i) {
    value ^= static_cast<uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 0x8000) != 0 ? static_cast<uint16_t>((value << 1) ^ kXmodemPolynomial)
                                    : static_cast<uint16_t>(value << 1);
    }
  }
  *crc = value;
}

extern "C" uint16_t HTTP_CRC16(const uint8_t* data, int length) {
  uint16_t crc = 0;
  CrcAddBytes(&crc, data, length);
  return crc;
}
