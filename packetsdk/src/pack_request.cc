// Request packet framing. Byte layout (multi-byte values big-endian):
//
//   offset  size  content
//   0       1     kind: 1 or 2
//   1       1     0
//   2       2     length of the rest of the packet (total - 4)
//   4       8     text d: its first 8 bytes, zero-padded
//   12      10    a
//   22      1     0x10
//   23      8     kind 1 only: b
//   31      n     kind 1 only: c when given (may be absent)
//   23      n     kind 2 only: c
//
// So the length field is 27 + len(c) for kind 1 and 19 + len(c) for kind 2.
#include <algorithm>

#include "bytes/bytes.h"
#include "packetsdk/packet.h"

namespace packetsdk {
namespace {

constexpr size_t kTextSize = 8;
constexpr size_t kASize = 10;
constexpr size_t kBSize = 8;
constexpr uint8_t kRequestMarker = 0x10;
constexpr size_t kMaxLengthField = 0xFFFF;

}  // namespace

std::optional<std::vector<uint8_t>> PackRequest(int kind, ByteField a, ByteField b, ByteField c, ByteField d) {
  if (kind != 1 && kind != 2) return std::nullopt;
  if (!a.present || a.size != kASize) return std::nullopt;
  if (kind == 1 && (!b.present || b.size != kBSize)) return std::nullopt;
  if (kind == 2 && !c.present) return std::nullopt;

  const size_t c_size = c.present ? c.size : 0;
  const size_t fixed = kind == 1 ? kTextSize + kASize + 1 + kBSize : kTextSize + kASize + 1;
  // The length field has 16 bits; a longer c cannot be framed.
  if (c_size > kMaxLengthField - fixed) return std::nullopt;
  const size_t length = fixed + c_size;

  bytes::Writer out;
  out.u8(static_cast<uint8_t>(kind));
  out.u8(0);
  out.u16be(static_cast<uint16_t>(length));
  const size_t text = d.present ? std::min(d.size, kTextSize) : 0;
  out.bytes(d.data, text);
  out.zeros(kTextSize - text);
  out.bytes(a.data, kASize);
  out.u8(kRequestMarker);
  if (kind == 1) out.bytes(b.data, kBSize);
  if (c_size) out.bytes(c.data, c_size);
  return std::move(out.data());
}

}  // namespace packetsdk
