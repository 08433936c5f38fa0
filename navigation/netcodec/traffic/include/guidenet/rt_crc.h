// The checksums of the traffic platform. Packed answers carry CRC-16/ARC
// (polynomial 0x8005 reflected, initial 0, no final XOR), stored big-endian;
// message ids are made with CRC-16/XMODEM (polynomial 0x1021, initial 0).
// A null data pointer or a length below 1 adds nothing.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RT_API __attribute__((visibility("default")))

// CRC-16/ARC of data ("123456789" gives 0xBB3D).
RT_API uint16_t HttpGetCRC16Code(const uint8_t* data, int length);
// CRC-16/XMODEM of data ("123456789" gives 0x31C3).
RT_API uint16_t HTTP_CRC16(const uint8_t* data, int length);
// Continues the CRC-16/XMODEM held in *crc over data.
RT_API void CrcAddBytes(uint16_t* crc, const uint8_t* data, int length);

#ifdef __cplusplus
}
#endif
