// The checksum of the configuration files. Weak by design, and kept: stored
// files carry it. Of the n = size / 4 little-endian words only every fourth
// step's word is taken, and the steps advance one word each, so the first
// ceil(n / 4) words are XORed (one word for sizes 4-19, two for 20-35, ...).
#include "bytes/bytes.h"
#include "guidemid/midsys.h"

extern "C" uint32_t MidSys_Checksum(const void* data, int32_t size) {
  if (data == nullptr || size < 4) return 0;
  const uint32_t words = static_cast<uint32_t>(size) / 4;
  bytes::Reader reader(data, static_cast<size_t>(size));
  uint32_t sum = 0;
  for (uint32_t step = 0; step < words; step += 4) {
    uint32_t word = 0;
    if (!reader.u32le(&word)) break;
    sum ^= word;
  }
  return sum;
}
