// Reply packet unframing. Byte layout (u = 10 with a user id, else 0):
//
//   offset  size  content
//   0       1     kind: 1 or 2
//   1       1     0x10
//   2       2     big-endian length of the rest (total - 4)
//   4       1     kind 1: 4 when a user id follows; kind 2: ignored
//   5       10    kind 1 with user id only: user id text, zero-padded
//   5+u     1     body flag: 17 = compressed, anything else = plain text
//   6+u     ...   plain body: text bytes to the end
//   6+u     4     compressed body: decoded length L, little-endian
//   10+u    ...   compressed body: LZARI stream to the end
//
// The length field must equal the array length - 4, and every header field the
// kind and flags announce must lie inside the array ("1001" otherwise). Texts
// end at their first zero byte, as the C strings they travel in.
#include "packetsdk/packet.h"

#include <android/log.h>

#include <cstring>
#include <new>

#include "bytes/bytes.h"
#include "packetsdk/lzari.h"

namespace packetsdk {
namespace {

constexpr char kTag[] = "brsdk";
constexpr uint8_t kReplyMarker = 0x10;
constexpr uint8_t kHasUserId = 4;
constexpr size_t kUserIdSize = 10;
constexpr uint8_t kCompressed = 17;

// kMaxDecodedBody: a reply body travels under a 16-bit length field, so its
// stream is at most 65,529 bytes (524,232 bits). An LZARI encoder codes every repeat
// of three bytes or more as a match, and a match position costs at least 9.18
// bits (the likeliest position has 49 of the 28,568 counts of the fixed model)
// for at most 60 bytes: at most 6.6 bytes per stream bit, about 3.3 MiB for the
// largest stream. 16 MiB leaves a wide margin over that while refusing the
// gigabyte allocations a corrupt length would ask for.
static_assert(kMaxDecodedBody >= 4u * 1024 * 1024, "below what a full reply stream can decode to");

std::string TextBeforeZero(const uint8_t* data, size_t size) {
  const void* nul = std::memchr(data, 0, size);
  return std::string(reinterpret_cast<const char*>(data),
                     nul ? static_cast<const uint8_t*>(nul) - data : size);
}

enum class Body { kRead, kTruncated, kTooLarge };

Body ReadBody(bytes::Reader& in, std::string* text) {
  uint8_t flag;
  if (!in.u8(&flag)) return Body::kTruncated;
  if (flag != kCompressed) {
    *text = TextBeforeZero(in.cursor(), in.remaining());
    return Body::kRead;
  }
  uint32_t length;
  if (!in.u32le(&length)) return Body::kTruncated;
  if (length > kMaxDecodedBody) return Body::kTooLarge;
  std::vector<uint8_t> out(size_t{length} + 1, 0);
  DecodeLzari(in.cursor(), in.remaining(), length, out.data());
  *text = TextBeforeZero(out.data(), length);
  return Body::kRead;
}

std::string Unpack(const uint8_t* packet, size_t size) {
  bytes::Reader in(packet, size);
  uint8_t kind;
  uint8_t marker;
  uint16_t length;
  if (!in.u8(&kind) || !in.u8(&marker) || !in.u16be(&length) || length != size - 4) {
    return kReplyBadLength;
  }
  __android_log_print(ANDROID_LOG_INFO, kTag, "UnPackDataPacket,verify msglength:BytIn[0]: %d,BytIn[1]: %d",
                      kind, marker);
  if (marker != kReplyMarker || (kind != 1 && kind != 2)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "UnPackDataPacket,verify msglength:BytIn[0]: %d,BytIn[1]: %d",
                        kind, marker);
    return kReplyBadKind;
  }

  std::string user_id;
  uint8_t user_flag;
  if (!in.u8(&user_flag)) return kReplyBadLength;
  if (kind == 1 && user_flag == kHasUserId) {
    const uint8_t* id;
    if (!in.bytes(kUserIdSize, &id)) return kReplyBadLength;
    user_id = TextBeforeZero(id, kUserIdSize);
  }

  std::string body;
  switch (ReadBody(in, &body)) {
    case Body::kTruncated:
      return kReplyBadLength;
    case Body::kTooLarge:
      return kReplyNoMemory;
    case Body::kRead:
      break;
  }
  return user_id.empty() ? body : "<userid=" + user_id + ">" + body;
}

}  // namespace

std::string UnpackReply(const uint8_t* packet, size_t size) {
  try {
    return Unpack(packet, size);
  } catch (const std::bad_alloc&) {
    return kReplyNoMemory;
  }
}

}  // namespace packetsdk
