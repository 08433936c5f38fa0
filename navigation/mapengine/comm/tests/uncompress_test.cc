/*
 * Checks that COMM_Uncompress and MEK_Uncompress inflate zlib blocks into a caller's buffer. One
 * payload is packed by mapwriter and then inflated: the first test reads a framed block back
 * through bytes::Reader, the second feeds cut, damaged and empty input. The size argument goes in
 * as the capacity and comes out as the bytes produced, but keeps the capacity when inflating
 * fails.
 */
#include <zlib.h>

#include <vector>

#include "bytes/bytes.h"
#include "comm/uncompress.h"
#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapwriter/formats.h"

namespace {

std::vector<uint8_t> Payload() {
  std::vector<uint8_t> data(3000);
  // The index is squared as size_t and cut to its low byte: i = 100 gives 1250, stored as 226.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * i) >> 3);
  return data;
}

TEST(UncompressTest, AFramedBlockInflatesExactly) {
  std::vector<uint8_t> payload = Payload();
  bytes::Writer frame;
  mapwriter::PutFramedBlock(frame, payload);
  bytes::Reader in(frame.data().data(), frame.size());
  int32_t packed = 0, unpacked = 0;
  ASSERT_TRUE(in.i32le(&packed) && in.i32le(&unpacked));
  std::vector<uint8_t> out(unpacked);
  uint32_t size = static_cast<uint32_t>(out.size());
  // The two reads left the cursor on the first packed byte, past both lengths.
  EXPECT_EQ(COMM_Uncompress(7, out.data(), &size, in.cursor(), static_cast<uint32_t>(packed)), Z_OK);
  EXPECT_EQ(size, payload.size());
  EXPECT_EQ(out, payload);

  // More room than needed: the size produced comes back.
  std::vector<uint8_t> roomy(payload.size() + 100);
  size = static_cast<uint32_t>(roomy.size());
  EXPECT_EQ(MEK_Uncompress(roomy.data(), &size, in.cursor(), static_cast<uint32_t>(packed)), Z_OK);
  EXPECT_EQ(size, payload.size());
}

TEST(UncompressTest, ShortAndCorruptBlocksFailAndKeepTheSize) {
  std::vector<uint8_t> payload = Payload();
  std::vector<uint8_t> packed = mapwriter::Deflate(payload);
  std::vector<uint8_t> out(payload.size());
  const uint32_t srcLen = static_cast<uint32_t>(packed.size());

  struct Case {
    const char* what;
    uint32_t capacity;
    std::vector<uint8_t> src;
    int result;
  };
  std::vector<uint8_t> flipped = packed;
  flipped[packed.size() / 2] ^= 0x5A;
  std::vector<uint8_t> badSum = packed;
  // The last byte belongs to the stream's Adler-32 sum, so the data inflates whole and just the
  // final check fails.
  badSum.back() ^= 1;
  const Case cases[] = {
      {"output one byte short", uint32_t(payload.size() - 1), packed, Z_BUF_ERROR},
      {"input cut short", uint32_t(payload.size()), {packed.begin(), packed.begin() + srcLen / 2}, Z_BUF_ERROR},
      {"not a zlib stream", uint32_t(payload.size()), {'h', 'e', 'l', 'l', 'o', '!', '!', '!'}, Z_DATA_ERROR},
      {"damaged deflate data", uint32_t(payload.size()), flipped, Z_DATA_ERROR},
      {"damaged checksum", uint32_t(payload.size()), badSum, Z_DATA_ERROR},
      {"empty input", uint32_t(payload.size()), {}, Z_BUF_ERROR},
  };
  for (const Case& c : cases) {
    uint32_t size = c.capacity;
    const uint8_t empty = 0;
    // An empty vector's data() may be null, so zero-length input gets a real address.
    const uint8_t* src = c.src.empty() ? &empty : c.src.data();
    EXPECT_EQ(COMM_Uncompress(0, out.data(), &size, src, static_cast<uint32_t>(c.src.size())), c.result)
        << c.what;
    EXPECT_EQ(size, c.capacity) << c.what;
  }
  uint32_t size = 10;
  EXPECT_EQ(MEK_Uncompress(nullptr, &size, packed.data(), srcLen), Z_STREAM_ERROR);
}

}  // namespace
