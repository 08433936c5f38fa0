// Reply packets into the unpacking under UnPackDataPacket. An input whose
// length field (bytes 2-3) is wrong is tried as it is; every input is then tried
// with its length field made to match, so that most get past the length check
// into the header and body handling. There a compressed body's decoded length
// is cut to 9 bits (at most 511 bytes): the decoder's work grows with the
// length, so longer ones would slow every case, and larger lengths up to the
// cap have their own unit tests.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "packetsdk/packet.h"

namespace {

void Check(const std::string& text) {
  // Texts end at their first zero byte.
  if (text.find('\0') != std::string::npos) std::abort();
}

// Keeps the low 9 bits of a compressed body's little-endian decoded length,
// wherever the packet's kind and flags put it.
void LimitDecodedLength(std::vector<uint8_t>& packet) {
  const size_t flag_at = packet.size() > 4 && packet[0] == 1 && packet[4] == 4 ? 15 : 5;
  if (packet.size() < flag_at + 5 || packet[flag_at] != 17) return;
  packet[flag_at + 2] &= 0x01;
  packet[flag_at + 3] = 0;
  packet[flag_at + 4] = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || (size_t{data[2]} << 8 | data[3]) != size - 4) Check(packetsdk::UnpackReply(data, size));
  if (size < 4 || size - 4 > 0xFFFF) return 0;
  std::vector<uint8_t> packet(data, data + size);
  packet[2] = static_cast<uint8_t>((size - 4) >> 8);
  packet[3] = static_cast<uint8_t>(size - 4);
  LimitDecodedLength(packet);
  Check(packetsdk::UnpackReply(packet.data(), packet.size()));
  return 0;
}
