// Data packets of the network SDK: the request framing and the reply
// unframing behind the natives of com.brisket.http.NativeNetUtil, in plain C++
// so that tests and fuzz targets reach them without a JVM. The byte layouts are
// stated in pack_request.cc and unpack_reply.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packetsdk/export.h"

// A packet byte read as unsigned: the low 8 bits of value, 0 to 255.
extern "C" PACKETSDK_EXPORT int getByteRet(int value);

namespace packetsdk {

// A Java byte array or string argument: absent (null) or a run of bytes.
struct ByteField {
  bool present = false;
  const uint8_t* data = nullptr;
  size_t size = 0;

  static ByteField Null() { return {}; }
  static ByteField Of(const void* data, size_t size) {
    return {true, static_cast<const uint8_t*>(data), size};
  }
};

// Frames a request packet of kind 1 or 2; nothing when the arguments are
// refused (wrong kind, a not 10 bytes, kind 1 without an 8-byte b, kind 2
// without c, or a c too long for the 16-bit length field). A null d is packed
// as empty text.
std::optional<std::vector<uint8_t>> PackRequest(int kind, ByteField a, ByteField b, ByteField c, ByteField d);

// The texts UnpackReply answers in place of a body.
inline constexpr char kReplyNullArray[] = "1000";
inline constexpr char kReplyBadLength[] = "1001";
inline constexpr char kReplyNoMemory[] = "1002";
inline constexpr char kReplyBadKind[] = "1003";

// Largest decompressed body a reply may announce; see unpack_reply.cc.
inline constexpr uint32_t kMaxDecodedBody = 16u << 20;

// Checks a (non-null) reply packet and returns its body text, prefixed with
// "<userid=...>" when the reply carries a user id, or one of the code texts
// above. The body is the raw text bytes up to its first zero byte; turning them
// into a Java string is the caller's part.
std::string UnpackReply(const uint8_t* packet, size_t size);

}  // namespace packetsdk
