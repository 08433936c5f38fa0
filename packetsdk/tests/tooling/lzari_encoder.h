// Test tooling: an LZARI encoder, the exact inverse of the library's decoder
// (same ring, thresholds and models), kept apart from the decoder's code so
// that round trips check one against the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace packetsdk_test {

// The LZARI stream of data[0, size); empty for empty input. The decoded length
// travels beside the stream, as in a reply packet.
std::vector<uint8_t> LzariEncode(const uint8_t* data, size_t size);

inline std::vector<uint8_t> LzariEncode(const std::vector<uint8_t>& data) {
  return LzariEncode(data.data(), data.size());
}

}  // namespace packetsdk_test
