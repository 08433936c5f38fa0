/*
 * Converts between the 28 header bytes of a resource and their values. Parsing reads the words as
 * little-endian, checks magic and marker, and fills the result only on success; writing produces
 * the native order only.
 */
#include <cstring>

#include "bytes/bytes.h"
#include "voxprint/resource.h"
#include "voxprint/text.h"

int32_t vxParseResourceHeader(const uint8_t* data, size_t size, bool allowSwapped, VxResourceHeader* out) {
  bytes::Reader in(data, size);
  const uint8_t* magic = nullptr;
  uint8_t order = 0;
  uint32_t marker = 0, payloadSize = 0, checksum = 0;
  if (!in.bytes(kVxResourceMagicSize, &magic) || !in.u8(&order) || !in.skip(3) || !in.u32le(&marker) ||
      !in.u32le(&payloadSize) || !in.u32le(&checksum))
    return kVxDamaged;
  if (std::memcmp(magic, kVxResourceMagic, kVxResourceMagicSize) != 0) return kVxDamaged;
  uint8_t recorded = kVxOrderNative;
  if (marker != kVxResourceMarker) {
    // The order flag matters only when the marker does not match as read.
    if (!allowSwapped || order != kVxOrderSwapped) return kVxDamaged;
    // Marker bytes FF FE 55 AA read as 0xAA55FEFF and swap to 0xFFFE55AA, which confirms the other
    // byte order.
    marker = vxSwap32(marker);
    payloadSize = vxSwap32(payloadSize);
    checksum = vxSwap32(checksum);
    if (marker != kVxResourceMarker) return kVxDamaged;
    recorded = kVxOrderSwapped;
  }
  // Offsets reach the host as 32-bit signed values.
  if (payloadSize > uint32_t{INT32_MAX} - kVxResourceHeaderSize) return kVxDamaged;
  *out = VxResourceHeader{recorded, payloadSize, checksum};
  return kVxOk;
}

void vxWriteResourceHeader(uint8_t out[kVxResourceHeaderSize], uint32_t payloadSize, uint32_t checksum) {
  bytes::Writer w;
  w.bytes(kVxResourceMagic, kVxResourceMagicSize);
  w.u8(kVxOrderNative);
  w.zeros(3);
  w.u32le(kVxResourceMarker);
  w.u32le(payloadSize);
  w.u32le(checksum);
  std::memcpy(out, w.data().data(), kVxResourceHeaderSize);
}
