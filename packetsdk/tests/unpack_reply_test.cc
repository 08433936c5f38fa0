/*
 * Feeds hand-built reply packets to UnpackReply and checks the text or the error code it returns
 * in the same string. Reply lays out the kind, 0x10, a big-endian length, the user id mark with
 * its optional 10-byte field, a flag and the body; Compressed makes the body that flag 17 calls
 * for. The codes follow the order of the checks: 1001 for a length that does not match, 1003 for
 * an unknown kind or marker, 1001 again for a header cut short, and 1002 for a decoded length over
 * the limit.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bytes/bytes.h"
#include "lzari_encoder.h"
#include "packetsdk/packet.h"
#include "platform/log_capture.h"

namespace {

using packetsdk::UnpackReply;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string Unpack(const Bytes& packet) { return UnpackReply(packet.data(), packet.size()); }

// A reply with a correct length field. user_id: the 10-byte field (zero-padded).
Bytes Reply(uint8_t kind, std::optional<std::string> user_id, uint8_t flag, const Bytes& body) {
  bytes::Writer w;
  w.u8(kind);
  w.u8(0x10);
  // Holds the place of the length, which is patched in below once the total size is known.
  w.u16be(0);
  w.u8(user_id ? 4 : 0);
  if (user_id) {
    w.bytes(user_id->data(), user_id->size());
    // The id must have at most 10 characters, or this unsigned subtraction wraps.
    w.zeros(10 - user_id->size());
  }
  w.u8(flag);
  w.bytes(body.data(), body.size());
  w.patch_u16be(2, static_cast<uint16_t>(w.size() - 4));
  return w.data();
}

// A compressed body: decoded length L (little-endian), then the stream.
Bytes Compressed(const std::string& text, uint32_t announced) {
  bytes::Writer w;
  // The announced length is independent of the text, so tests can claim fewer or far more bytes
  // than the stream encodes.
  w.u32le(announced);
  const Bytes stream = packetsdk_test::LzariEncode(BytesOf(text));
  w.bytes(stream.data(), stream.size());
  return w.data();
}
Bytes Compressed(const std::string& text) { return Compressed(text, static_cast<uint32_t>(text.size())); }

TEST(UnpackReply, PlainBodies) {
  // The length 3 covers byte 4, the flag and the one-byte body; the four bytes before them are not
  // counted.
  EXPECT_EQ(Unpack({0x01, 0x10, 0x00, 0x03, 0x00, 0x05, 0x41}), "A");
  EXPECT_EQ(Unpack(Reply(1, std::nullopt, 0, BytesOf("{\"ok\":1}"))), "{\"ok\":1}");
  EXPECT_EQ(Unpack(Reply(1, std::nullopt, 5, {})), "");
  EXPECT_EQ(Unpack(Reply(1, "u1", 5, BytesOf("body"))), "<userid=u1>body");
  // An id of 10 characters fills the field with no zero after it, so reading must stop at the
  // field's width.
  EXPECT_EQ(Unpack(Reply(1, "0123456789", 5, BytesOf("x"))), "<userid=0123456789>x");
  // An id field that starts with a zero byte adds no prefix.
  EXPECT_EQ(Unpack(Reply(1, std::string("\0u1", 3), 5, BytesOf("x"))), "x");
  // Kind 2 has no user id: byte 4 is ignored even when it reads 4.
  EXPECT_EQ(Unpack({0x02, 0x10, 0x00, 0x03, 0x04, 0x05, 0x42}), "B");
  EXPECT_EQ(Unpack(Reply(2, std::nullopt, 0, BytesOf("kind two"))), "kind two");
}

TEST(UnpackReply, CompressedBodies) {
  EXPECT_EQ(Unpack(Reply(1, std::nullopt, 17, Compressed("hello"))), "hello");
  EXPECT_EQ(Unpack(Reply(1, "u1", 17, Compressed("hello"))), "<userid=u1>hello");
  EXPECT_EQ(Unpack(Reply(2, std::nullopt, 17, Compressed("hello"))), "hello");
  const std::string long_text(3000, 'z');
  EXPECT_EQ(Unpack(Reply(2, std::nullopt, 17, Compressed(long_text + "tail"))), long_text + "tail");
  EXPECT_EQ(Unpack(Reply(1, std::nullopt, 17, Compressed(""))), "");
  // Announcing fewer bytes than the stream holds cuts the text there.
  EXPECT_EQ(Unpack(Reply(1, std::nullopt, 17, Compressed("hello", 3))), "hel");
}

TEST(UnpackReply, TextsEndAtTheirFirstZeroByte) {
  // The explicit count of 5 keeps the embedded zero; without it the string would end at "ab"
  // before reaching the packet.
  EXPECT_EQ(Unpack(Reply(1, std::nullopt, 5, BytesOf(std::string("ab\0cd", 5)))), "ab");
  EXPECT_EQ(Unpack(Reply(2, std::nullopt, 17, Compressed(std::string("ab\0cd", 5)))), "ab");
  // The cut applies to the body alone, so the user id prefix survives a body that starts with a
  // zero byte.
  EXPECT_EQ(Unpack(Reply(1, "u1", 5, BytesOf(std::string("\0x", 2)))), "<userid=u1>");
}

TEST(UnpackReply, LengthFieldMustMatchTheArray) {
  Bytes good = {0x01, 0x10, 0x00, 0x03, 0x00, 0x05, 0x41};
  Bytes short_by_one = good;
  short_by_one[3] = 0x02;
  Bytes long_by_one = good;
  long_by_one[3] = 0x04;
  Bytes high_byte = good;
  // This turns the length into 0x0103, or 259, and shows that the high byte is compared too.
  high_byte[2] = 0x01;
  // The last three arrays are too short to hold a length field at all and give the same code as a
  // mismatch.
  for (const Bytes& p : {short_by_one, long_by_one, high_byte, Bytes{}, Bytes{0x01}, Bytes{0x01, 0x10, 0x00}}) {
    EXPECT_EQ(Unpack(p), "1001") << p.size();
  }
  EXPECT_EQ(Unpack(good), "A");
}

TEST(UnpackReply, HeadersCutShortOfWhatTheirFlagsAnnounce) {
  const struct {
    const char* what;
    Bytes packet;
  } cases[] = {
      {"kind 1 without byte 4", {0x01, 0x10, 0x00, 0x00}},
      {"kind 2 without byte 4", {0x02, 0x10, 0x00, 0x00}},
      {"kind 1 without flag", {0x01, 0x10, 0x00, 0x01, 0x00}},
      {"kind 2 without flag", {0x02, 0x10, 0x00, 0x01, 0x00}},
      {"user id cut short", {0x01, 0x10, 0x00, 0x0A, 0x04, 'u', '1', 0, 0, 0, 0, 0, 0, 0}},
      {"user id without flag", {0x01, 0x10, 0x00, 0x0B, 0x04, 'u', '1', 0, 0, 0, 0, 0, 0, 0, 0}},
      {"compressed without length", {0x01, 0x10, 0x00, 0x02, 0x00, 0x11}},
      {"compressed with 3 length bytes", {0x02, 0x10, 0x00, 0x05, 0x00, 0x11, 0x05, 0x00, 0x00}},
      {"user id, compressed, 2 length bytes", {0x01, 0x10, 0x00, 0x0E, 0x04, 'u', '1', 0, 0, 0, 0, 0, 0, 0, 0,
                                               0x11, 0x05, 0x00}},
  };
  // The length fields here are all correct, so it is the later header checks that fail. For
  // example, 0x0A counts byte 4 and nine id bytes, one short of the ten needed.
  for (const auto& c : cases) EXPECT_EQ(Unpack(c.packet), "1001") << c.what;
}

TEST(UnpackReply, UnknownKindOrMarker) {
  platform::LogCapture log;
  // The last two packets end right after their length field and still give 1003, so the kind and
  // marker are checked before the rest of the header.
  for (const Bytes& p : {Bytes{0x03, 0x10, 0x00, 0x02, 0x00, 0x05}, Bytes{0x01, 0x00, 0x00, 0x02, 0x00, 0x05},
                         Bytes{0x00, 0x10, 0x00, 0x00}, Bytes{0x02, 0x11, 0x00, 0x00}}) {
    EXPECT_EQ(Unpack(p), "1003") << int(p[0]) << "," << int(p[1]);
  }
  // The log prints the bytes in decimal, so the marker 0x10 appears as 16.
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "brsdk", "UnPackDataPacket,verify msglength:BytIn[0]: 3,BytIn[1]: 16"));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "brsdk", "UnPackDataPacket,verify msglength:BytIn[0]: 1,BytIn[1]: 0"));
}

TEST(UnpackReply, LogsTheKindBytesOfEveryWellSizedReply) {
  platform::LogCapture log;
  Unpack(Reply(2, std::nullopt, 5, BytesOf("x")));
  Unpack({0x01, 0x10, 0x00, 0x00});  // well sized, too short for byte 4
  const auto records = log.Records();
  // The second packet is refused with 1001 yet still leaves a record, so the info line is written
  // before the header checks that follow the length.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].priority, ANDROID_LOG_INFO);
  EXPECT_EQ(records[0].tag, "brsdk");
  EXPECT_EQ(records[0].text, "UnPackDataPacket,verify msglength:BytIn[0]: 2,BytIn[1]: 16");
  EXPECT_EQ(records[1].text, "UnPackDataPacket,verify msglength:BytIn[0]: 1,BytIn[1]: 16");
}

TEST(UnpackReply, AbsurdDecodedLengthsAreRefused) {
  for (uint32_t announced : {packetsdk::kMaxDecodedBody + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    // The result is the bare code: the user id prefix is not put in front of an error.
    EXPECT_EQ(Unpack(Reply(1, "u1", 17, Compressed("hello", announced))), "1002") << announced;
  }
}

TEST(UnpackReply, CorruptStreamsStillGiveTheirAnnouncedBytes) {
  // Random stream bytes decode to something; the text is whatever precedes a zero byte.
  Bytes body = {0x00, 0x10, 0x00, 0x00};  // L = 4096
  // These 40 bytes are a fixed pattern, far too few for 4096 decoded bytes in general; bits past
  // their end read as zero.
  for (int i = 0; i < 40; ++i) body.push_back(static_cast<uint8_t>(i * 37 + 11));
  EXPECT_LE(Unpack(Reply(2, std::nullopt, 17, body)).size(), 4096u);
  // A stream with no bytes reads as all zero bits: a far match over the zeroed ring.
  EXPECT_EQ(Unpack(Reply(2, std::nullopt, 17, {0x08, 0x00, 0x00, 0x00})), "");
}

}  // namespace
