// The bounded LZARI decoder on arbitrary streams, and an encode-decode round
// trip of the same bytes. Input: a big-endian 16-bit decoded length, then the
// stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lzari_encoder.h"
#include "packetsdk/lzari.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 2) {
    const uint32_t length = uint32_t{data[0]} << 8 | data[1];
    // One spare byte after the terminator: the decoder must not reach it. A
    // length of 0 writes no terminator either.
    std::vector<uint8_t> out(size_t{length} + 2, 0xA5);
    packetsdk::DecodeLzari(data + 2, size - 2, length, out.data());
    if (out[length] != (length ? 0 : 0xA5) || out[length + 1] != 0xA5) std::abort();
  }

  const std::vector<uint8_t> stream = packetsdk_test::LzariEncode(data, size);
  std::vector<uint8_t> back(size + 1);
  packetsdk::DecodeLzari(stream.data(), stream.size(), static_cast<uint32_t>(size), back.data());
  if (!std::equal(data, data + size, back.begin())) std::abort();
  return 0;
}
