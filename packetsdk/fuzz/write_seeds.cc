// Writes the committed seed files of the packetsdk fuzz corpora:
// <dir>/unpack_reply/*.bin (reply packets) and <dir>/lzari_decode/*.bin
// (16-bit big-endian decoded length, then an LZARI stream).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "lzari_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Builds an uncounted 4-byte head, a user id marker, the id if there is one, the flag and the
// body. The id is padded with zeros to 10 bytes, so it must not be longer; it moves the flag from
// offset 5 to 15.
Bytes Reply(uint8_t kind, const std::string& user_id, uint8_t flag, const Bytes& body) {
  bytes::Writer w;
  w.u8(kind);
  w.u8(0x10);
  w.u16be(0);
  w.u8(user_id.empty() ? 0 : 4);
  if (!user_id.empty()) {
    w.bytes(user_id.data(), user_id.size());
    w.zeros(10 - user_id.size());
  }
  w.u8(flag);
  w.bytes(body.data(), body.size());
  // The length is known only now and leaves out the first 4 bytes: kind 1, no id, flag 5 and body
  // "A" make 7 bytes, so the field holds 3.
  w.patch_u16be(2, static_cast<uint16_t>(w.size() - 4));
  return w.data();
}

// The body that goes with flag 17: the decoded length, little-endian, then the stream. "hello"
// starts 05 00 00 00.
Bytes CompressedBody(const std::string& text) {
  bytes::Writer w;
  w.u32le(static_cast<uint32_t>(text.size()));
  const Bytes stream = packetsdk_test::LzariEncode(Of(text));
  w.bytes(stream.data(), stream.size());
  return w.data();
}

// Here the length is big-endian, so "hello" starts 00 05. The fuzz target keeps only its low 9
// bits, so texts should stay within 511 bytes.
Bytes DecodeInput(const std::string& text) {
  bytes::Writer w;
  w.u16be(static_cast<uint16_t>(text.size()));
  const Bytes stream = packetsdk_test::LzariEncode(Of(text));
  w.bytes(stream.data(), stream.size());
  return w.data();
}

// Creates no folders: without the corpus subfolder the open fails and the result is false.
bool Write(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::string json = "{\"status\":0,\"list\":[{\"id\":1,\"name\":\"a\"},{\"id\":2,\"name\":\"a\"}]}";
  bool ok = true;
  // &= still calls Write after an earlier failure, so one bad path does not keep the other seeds
  // from being written.
  ok &= Write(dir + "/unpack_reply/plain.bin", Reply(1, "", 5, Of("A")));
  ok &= Write(dir + "/unpack_reply/plain_user_id.bin", Reply(1, "u1", 5, Of("body")));
  ok &= Write(dir + "/unpack_reply/compressed_hello.bin", Reply(1, "", 17, CompressedBody("hello")));
  ok &= Write(dir + "/unpack_reply/compressed_user_id.bin", Reply(1, "u1", 17, CompressedBody(json)));
  ok &= Write(dir + "/unpack_reply/kind2_compressed.bin", Reply(2, "", 17, CompressedBody(json)));
  ok &= Write(dir + "/lzari_decode/hello.bin", DecodeInput("hello"));
  ok &= Write(dir + "/lzari_decode/json.bin", DecodeInput(json));
  ok &= Write(dir + "/lzari_decode/spaces.bin", DecodeInput(std::string(200, ' ')));
  return ok ? 0 : 1;
}
