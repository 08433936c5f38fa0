// The typed stream operations read and write their bytes through the
// project's one byte reader and writer.
#include "bytes/bytes.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/Stream.h"

namespace nspi {

// Handles widths 1, 2, 4 and 8. Another width or a failed read gives 0, which looks the same as a
// stored zero. The bytes 01 02 give 258 big-endian and 513 little-endian.
unsigned long long piDecodeStreamValue(const unsigned char* data, unsigned width, bool bigEndian) {
  bytes::Reader reader(data, width);
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t high = 0, low = 0;
  switch (width) {
    case 1: return reader.u8(&u8) ? u8 : 0;
    case 2: return (bigEndian ? reader.u16be(&u16) : reader.u16le(&u16)) ? u16 : 0;
    case 4: return (bigEndian ? reader.u32be(&low) : reader.u32le(&low)) ? low : 0;
    case 8:
      // The reader moves forward with each call, so the order of the two reads decides which half
      // comes first: high for big-endian, low for little-endian.
      if (bigEndian ? !(reader.u32be(&high) && reader.u32be(&low)) : !(reader.u32le(&low) && reader.u32le(&high))) return 0;
      return static_cast<unsigned long long>(high) << 32 | low;
    default: return 0;
  }
}

// `data` needs room for `width` bytes. Bits above the width are dropped, and an unsupported width
// writes nothing.
void piEncodeStreamValue(unsigned long long value, unsigned width, bool bigEndian, unsigned char* data) {
  bytes::Writer writer;
  const uint32_t low = static_cast<uint32_t>(value), high = static_cast<uint32_t>(value >> 32);
  switch (width) {
    case 1: writer.u8(static_cast<uint8_t>(value)); break;
    case 2: bigEndian ? writer.u16be(static_cast<uint16_t>(value)) : writer.u16le(static_cast<uint16_t>(value)); break;
    case 4: bigEndian ? writer.u32be(low) : writer.u32le(low); break;
    case 8:
      if (bigEndian) {
        writer.u32be(high);
        writer.u32be(low);
      } else {
        writer.u32le(low);
        writer.u32le(high);
      }
      break;
    default: break;
  }
  memcpy(data, writer.data().data(), writer.size());
}

// Shared refusal for Seek calls given an unknown origin.
long long piRefuseStreamOrigin() {
  piSetErrno(ePiErrno_InvalidArgument);
  return -1;
}

}  // namespace nspi
