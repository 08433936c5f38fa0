// The bounded LZARI decoder on arbitrary streams, and an encode-decode round
// trip of the input's first bytes. Input: a big-endian 16-bit field whose low
// 9 bits are the decoded length, then the stream. Decoded and round-tripped
// lengths stop at 511 so that a case stays well under a millisecond: the
// decoder's work grows with the length asked for, and the long outputs (model
// rescaling, the 16 MiB cap) have unit tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lzari_encoder.h"
#include "packetsdk/lzari.h"

namespace {
constexpr uint32_t kMaxFuzzLength = 0x01FF;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 2) {
    const uint32_t length = (uint32_t{data[0]} << 8 | data[1]) & kMaxFuzzLength;
    // One spare byte after the terminator: the decoder must not reach it. A
    // length of 0 writes no terminator either.
    std::vector<uint8_t> out(size_t{length} + 2, 0xA5);
    packetsdk::DecodeLzari(data + 2, size - 2, length, out.data());
    if (out[length] != (length ? 0 : 0xA5) || out[length + 1] != 0xA5) std::abort();
  }

  const size_t text = std::min<size_t>(size, kMaxFuzzLength);
  const std::vector<uint8_t> stream = packetsdk_test::LzariEncode(data, text);
  std::vector<uint8_t> back(text + 1);
  packetsdk::DecodeLzari(stream.data(), stream.size(), static_cast<uint32_t>(text), back.data());
  if (!std::equal(data, data + text, back.begin())) std::abort();
  return 0;
}
