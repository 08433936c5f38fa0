/*
 * Pins the byte layout that PackRequest builds, the arguments it refuses, getByteRet's conversion
 * and the library's exported names. A packet is the kind, a zero byte, a big-endian 16-bit length,
 * eight bytes of text, the ten bytes of a, the marker 0x10, then b for kind 1 only, and finally c.
 * The length leaves out the four bytes up to and including itself. Expected packets are spelled
 * out part by part with Concat, so a layout change shows up as a byte difference.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "dynsyms/dynsyms.h"
#include "packetsdk/packet.h"

namespace {

using packetsdk::ByteField;
using packetsdk::PackRequest;
using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }
ByteField Field(const Bytes& b) { return ByteField::Of(b.data(), b.size()); }
// The terminating zero is not counted, so Text("") is a present field of length 0.
ByteField Text(const char* s) { return ByteField::Of(s, std::char_traits<char>::length(s)); }

const Bytes kA = Of("AAAAAAAAA0");  // 10 bytes
const Bytes kB = Of("bbbbbbb8");    // 8 bytes

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(PackRequest, KindOneWithoutC) {
  const auto packet = PackRequest(1, Field(kA), Field(kB), ByteField::Null(), Text("abc"));
  ASSERT_TRUE(packet);
  // 0x1B is 27: 8 bytes of text, 10 of a, the marker and 8 of b. With the 4 bytes in front the
  // packet has 31. A null c is accepted for kind 1 and adds nothing.
  EXPECT_EQ(*packet, Concat({{0x01, 0x00, 0x00, 0x1B}, Of("abc"), Bytes(5, 0), kA, {0x10}, kB}));
  EXPECT_EQ(packet->size(), 31u);
}

TEST(PackRequest, KindOneWithCAndKindTwo) {
  const Bytes c = Of("payload");
  EXPECT_EQ(*PackRequest(1, Field(kA), Field(kB), Field(c), Text("12345678")),
            Concat({{0x01, 0x00, 0x00, 27 + 7}, Of("12345678"), kA, {0x10}, kB, c}));
  // Kind 2 carries no b (one given is ignored) and c straight after the marker.
  EXPECT_EQ(*PackRequest(2, Field(kA), Field(kB), Field(c), Text("abc")),
            Concat({{0x02, 0x00, 0x00, 19 + 7}, Of("abc"), Bytes(5, 0), kA, {0x10}, c}));
  // An empty c is still a given c, even though data() of an empty vector may be null; kind 2
  // refuses only ByteField::Null() here.
  const Bytes empty;
  EXPECT_EQ(*PackRequest(2, Field(kA), ByteField::Null(), Field(empty), Text("")),
            Concat({{0x02, 0x00, 0x00, 19}, Bytes(8, 0), kA, {0x10}}));
}

TEST(PackRequest, TextIsCutAtEightBytesAndNullTextIsEmpty) {
  const auto long_text = PackRequest(1, Field(kA), Field(kB), ByteField::Null(), Text("0123456789abc"));
  // The text field is always 8 bytes wide at offset 4, so a 13-byte text loses its last five and
  // the packet size stays 31.
  EXPECT_EQ(Bytes(long_text->begin() + 4, long_text->begin() + 12), Of("01234567"));
  EXPECT_EQ(long_text->size(), 31u);

  // A null text becomes eight zero bytes, whereas a null a makes the whole request fail.
  const auto null_text = PackRequest(1, Field(kA), Field(kB), ByteField::Null(), ByteField::Null());
  ASSERT_TRUE(null_text);
  EXPECT_EQ(Bytes(null_text->begin() + 4, null_text->begin() + 12), Bytes(8, 0));
  EXPECT_EQ(null_text->size(), 31u);
}

TEST(PackRequest, RefusedArguments) {
  const Bytes a9 = Of("AAAAAAAAA");
  const Bytes a11 = Of("AAAAAAAAAAA");
  const Bytes b7 = Of("bbbbbbb");
  const Bytes c = Of("c");
  struct Case {
    const char* what;
    int kind;
    ByteField a, b, c;
  } cases[] = {
      {"kind 2 with a 9-byte a", 2, Field(a9), ByteField::Null(), Field(c)},
      {"kind 1 with an 11-byte a", 1, Field(a11), Field(kB), ByteField::Null()},
      {"null a", 1, ByteField::Null(), Field(kB), ByteField::Null()},
      {"kind 1 without b", 1, Field(kA), ByteField::Null(), Field(c)},
      {"kind 1 with a 7-byte b", 1, Field(kA), Field(b7), Field(c)},
      {"kind 2 without c", 2, Field(kA), Field(kB), ByteField::Null()},
      {"kind 0", 0, Field(kA), Field(kB), Field(c)},
      {"kind 3", 3, Field(kA), Field(kB), Field(c)},
      {"kind 257 (low byte 1)", 257, Field(kA), Field(kB), Field(c)},
  };
  // Each row breaks one rule: a has exactly 10 bytes, kind 1 needs a b of exactly 8, kind 2 needs
  // a c, and the kind is 1 or 2. Kind 257 would pass as 1 if it were narrowed to a byte before
  // being checked.
  for (const auto& t : cases) {
    EXPECT_FALSE(PackRequest(t.kind, t.a, t.b, t.c, Text("abc"))) << t.what;
  }
}

TEST(PackRequest, CMustFitTheSixteenBitLength) {
  // 27 bytes precede c within the counted part, so the largest c is 65508 bytes; the length is
  // then 0xFFFF and the packet 4 bytes longer, 65539.
  const Bytes c1(65535 - 27, 'x');
  const auto kind1 = PackRequest(1, Field(kA), Field(kB), Field(c1), Text("d"));
  ASSERT_TRUE(kind1);
  EXPECT_EQ((*kind1)[2], 0xFF);
  EXPECT_EQ((*kind1)[3], 0xFF);
  EXPECT_EQ(kind1->size(), 65539u);
  const Bytes c2(65535 - 19, 'x');
  EXPECT_TRUE(PackRequest(2, Field(kA), ByteField::Null(), Field(c2), Text("d")));

  // One byte more would need the length 65536, which wraps to 0 in 16 bits, so the request must be
  // refused.
  const Bytes c1_over(65535 - 27 + 1, 'x');
  const Bytes c2_over(65535 - 19 + 1, 'x');
  EXPECT_FALSE(PackRequest(1, Field(kA), Field(kB), Field(c1_over), Text("d")));
  EXPECT_FALSE(PackRequest(2, Field(kA), ByteField::Null(), Field(c2_over), Text("d")));
}

TEST(GetByteRet, LowEightBitsAsUnsigned) {
  // -1 has the low byte 0xFF and gives 255, not -1; 0x100 has a zero low byte and gives 0.
  const std::pair<int, int> cases[] = {{0, 0}, {0x41, 0x41}, {-1, 255}, {-128, 128}, {0x1FF, 255}, {0x100, 0}};
  for (const auto& [in, out] : cases) EXPECT_EQ(getByteRet(in), out) << in;
}

// The library's dynamic symbols are the two natives, getByteRet and the
// decoder's steps: no standard library instantiation leaves it to be bound
// by another library of the process.
TEST(LibraryExports, OnlyTheNativesAndTheDecoderSteps) {
  // The names are unmangled, so these functions need C linkage. Adding or removing an export means
  // changing this set too.
  const std::set<std::string> interface = {
      "Java_com_brisket_http_NativeNetUtil_PackDataPacket", "Java_com_brisket_http_NativeNetUtil_UnPackDataPacket",
      "getByteRet", "Decode", "StartModel", "UpdateModel", "BinarySearchSym", "BinarySearchPos", "GetBit",
      "StartDecode", "DecodeChar", "DecodePosition"};
  std::set<std::string> exported = dynsyms::DefinedNames(PACKETSDK_LIBRARY);
  // An empty list means the symbol listing failed, which would otherwise look like every export
  // being missing.
  ASSERT_FALSE(exported.empty()) << "nm listed nothing of " << PACKETSDK_LIBRARY;
  // These names can come from the linker rather than the sources, so they are dropped before the
  // exact comparison.
  for (const char* linker : {"_edata", "_end", "__bss_start", "_init", "_fini"}) exported.erase(linker);
  EXPECT_EQ(exported, interface);
}

}  // namespace
