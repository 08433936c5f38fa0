// Memory running short while a reply is unpacked and decoded: each step the
// application's reply path takes runs with its k-th block refused, one block
// and every block from it on, through operator new and the C allocator.
// A refusal answers "1002" (no memory), never an exception or a torn text,
// and the next reply with the memory back unpacks whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "failalloc/sweep.h"
#include "lzari_encoder.h"
#include "packetsdk/lzari.h"
#include "packetsdk/packet.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kWhole = 0, kNoMemory = 1002, kOther = -1;
const std::string kText(3000, 'r');  // longer than any small-string room: the body is a heap block

// A kind 1 reply from user "u1" with the body as the flag says (17: compressed).
Bytes Reply(uint8_t flag, const Bytes& body) {
  bytes::Writer w;
  w.u8(1);
  w.u8(0x10);
  w.u16be(0);
  w.u8(4);
  w.bytes("u1", 2);
  w.zeros(8);
  w.u8(flag);
  w.bytes(body.data(), body.size());
  w.patch_u16be(2, static_cast<uint16_t>(w.size() - 4));
  return w.data();
}

Bytes Compressed(const std::string& text) {
  bytes::Writer w;
  w.u32le(static_cast<uint32_t>(text.size()));
  const Bytes stream = packetsdk_test::LzariEncode(Bytes(text.begin(), text.end()));
  w.bytes(stream.data(), stream.size());
  return w.data();
}

const Bytes& PlainReply() {
  static const Bytes reply = Reply(5, Bytes(kText.begin(), kText.end()));
  return reply;
}
const Bytes& CompressedReply() {
  static const Bytes reply = Reply(17, Compressed(kText));
  return reply;
}

// The text's stream as Decode's callers hold it: in a buffer with room after
// it, since the unbounded Decode reads its last bits ahead (zeros).
const Bytes& DecodeStream() {
  static const Bytes stream = [] {
    Bytes bytes = packetsdk_test::LzariEncode(Bytes(kText.begin(), kText.end()));
    bytes.resize(bytes.size() + 16, 0);
    return bytes;
  }();
  return stream;
}

// Where Decode writes, made before the refusals.
std::string& DecodeRoom() {
  static std::string room;
  return room;
}

// The unpacked text judged without allocating: whole, "1002" or anything else.
int64_t Judge(const std::string& text) {
  static const std::string whole = "<userid=u1>" + kText;
  if (text == whole) return kWhole;
  return text == packetsdk::kReplyNoMemory ? kNoMemory : kOther;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      {"UnpackReply (plain body)", [] { PlainReply(); },
       [] { return Judge(packetsdk::UnpackReply(PlainReply().data(), PlainReply().size())); }, kWhole, {kNoMemory}},
      {"UnpackReply (compressed body)", [] { CompressedReply(); },
       [] { return Judge(packetsdk::UnpackReply(CompressedReply().data(), CompressedReply().size())); }, kWhole,
       {kNoMemory}},
      {"Decode",
       [] {
         DecodeStream();
         DecodeRoom().assign(kText.size(), '\0');
       },
       [] {
         Decode(reinterpret_cast<const char*>(DecodeStream().data()), static_cast<unsigned>(kText.size()),
                &DecodeRoom()[0]);
         return DecodeRoom() == kText ? kWhole : kOther;
       },
       kWhole, {}},
  };
  return calls;
}

class PacketSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(PacketSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, PacketSweep, ::testing::ValuesIn(failalloc::SweepParts(3)), failalloc::SweepPartName);

}  // namespace
