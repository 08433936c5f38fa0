// A frame of the binary GNSS module as the module sends it, built
// independently of the framer: the body escaped, the checksum making the sum
// of every byte sent 0.
#pragma once

#include <cstdint>
#include <vector>

namespace gnsstest {

using Bytes = std::vector<uint8_t>;

inline Bytes Frame(uint16_t identifier, const Bytes& body) {
  Bytes inner = {static_cast<uint8_t>(identifier >> 8), static_cast<uint8_t>(identifier)};
  inner.insert(inner.end(), body.begin(), body.end());
  Bytes frame = {0x81};
  unsigned sum = 0x81 + 0x82;
  auto put = [&](uint8_t b) {
    if (b >= 0x80 && b <= 0x82) {
      frame.push_back(0x80);
      frame.push_back(static_cast<uint8_t>(b + 0x80));
      sum += 0x80u + static_cast<uint8_t>(b + 0x80);
    } else {
      frame.push_back(b);
      sum += b;
    }
  };
  for (const uint8_t b : inner) put(b);
  put(static_cast<uint8_t>(-sum & 0xff) );
  frame.push_back(0x82);
  return frame;
}

}  // namespace gnsstest
