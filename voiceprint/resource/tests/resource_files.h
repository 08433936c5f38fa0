// Resource file images for the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "bytes/bytes.h"
#include "voxprint/resource.h"
#include "voxprint/text.h"

namespace voxtest {

inline std::vector<uint8_t> Payload(size_t n, uint32_t seed = 1) {
  std::vector<uint8_t> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>((i * 131 + seed * 17 + (i >> 8)) & 0xFF);
  return p;
}

inline uint32_t ChecksumOf(const std::vector<uint8_t>& payload) {
  uint32_t sum = 0, counter = 0;
  vxCalcResChecksum(payload.data(), static_cast<uint32_t>(payload.size()), &sum, &counter);
  return sum;
}

// A resource file; `swapped` writes the three words in the other byte order
// with the given order flag.
inline std::vector<uint8_t> ResourceFile(const std::vector<uint8_t>& payload, bool swapped = false,
                                         uint8_t orderFlag = kVxOrderNative) {
  bytes::Writer w;
  w.bytes(kVxResourceMagic, kVxResourceMagicSize);
  w.u8(swapped ? orderFlag : kVxOrderNative);
  w.zeros(3);
  const uint32_t words[] = {kVxResourceMarker, static_cast<uint32_t>(payload.size()), ChecksumOf(payload)};
  for (uint32_t v : words) swapped ? w.u32be(v) : w.u32le(v);
  w.bytes(payload.data(), payload.size());
  return w.data();
}

}  // namespace voxtest
