// Reply packets into the unpacking under UnPackDataPacket. Each input is tried
// as it is and again with its length field (bytes 2-3) made to match, so that
// most inputs get past the length check into the header and body handling.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(packetsdk::UnpackReply(data, size));
  if (size < 4 || size - 4 > 0xFFFF) return 0;
  std::vector<uint8_t> packet(data, data + size);
  packet[2] = static_cast<uint8_t>((size - 4) >> 8);
  packet[3] = static_cast<uint8_t>(size - 4);
  Check(packetsdk::UnpackReply(packet.data(), packet.size()));
  return 0;
}
