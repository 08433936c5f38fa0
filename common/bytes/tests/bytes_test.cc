/*
 * Checks the bounded reader and writer on small fixed buffers. Reads move one cursor through the
 * data, so an expected value depends on the reads before it. A failed read must leave cursor and
 * output alone, even for huge lengths or null data. Written bytes are compared whole, then read
 * back through a reader.
 */
#include "bytes/bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(BytesReader, ReadsBothByteOrders) {
  const uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d};
  bytes::Reader r(data, sizeof data);
  uint8_t b;
  uint16_t s;
  uint32_t w;
  ASSERT_TRUE(r.u8(&b));
  EXPECT_EQ(b, 0x01);
  ASSERT_TRUE(r.u16le(&s));
  EXPECT_EQ(s, 0x0302);
  ASSERT_TRUE(r.u16be(&s));
  EXPECT_EQ(s, 0x0405);
  ASSERT_TRUE(r.u32le(&w));
  EXPECT_EQ(w, 0x09080706u);
  ASSERT_TRUE(r.u32be(&w));
  EXPECT_EQ(w, 0x0a0b0c0du);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(BytesReader, FailsAtTheEndWithoutMovingOrWriting) {
  const uint8_t data[] = {0xaa, 0xbb, 0xcc};
  bytes::Reader r(data, sizeof data);
  ASSERT_TRUE(r.skip(1));
  uint32_t w = 0x12345678;
  EXPECT_FALSE(r.u32le(&w));
  EXPECT_EQ(w, 0x12345678u);
  EXPECT_EQ(r.pos(), 1u);
  const uint8_t* p = nullptr;
  EXPECT_FALSE(r.bytes(3, &p));
  EXPECT_TRUE(r.bytes(2, &p));
  EXPECT_EQ(p, data + 1);
  EXPECT_FALSE(r.skip(1));
  EXPECT_FALSE(r.seek(4));
  EXPECT_TRUE(r.seek(3));
}

TEST(BytesReader, HugeLengthsDoNotWrap) {
  const uint8_t data[8] = {};
  bytes::Reader r(data, sizeof data);
  ASSERT_TRUE(r.skip(4));
  const uint8_t* p;
  EXPECT_FALSE(r.bytes(SIZE_MAX, &p));
  // From position 4 this length would wrap the end position round to 1, which looks in range;
  // comparing it with the remaining 4 bytes refuses it.
  EXPECT_FALSE(r.skip(SIZE_MAX - 2));
  bytes::Reader sub(nullptr, 0);
  EXPECT_FALSE(r.sub(5, &sub));
  ASSERT_TRUE(r.sub(4, &sub));
  EXPECT_EQ(sub.size(), 4u);
}

TEST(BytesReader, NullDataIsEmpty) {
  bytes::Reader r(nullptr, 100);
  uint8_t b;
  EXPECT_EQ(r.size(), 0u);
  EXPECT_FALSE(r.u8(&b));
}

TEST(BytesWriter, WritesAndPatchesWithinBounds) {
  bytes::Writer w;
  w.u8(1);
  w.u16be(0x0203);
  w.u32le(0x07060504);
  w.zeros(2);
  EXPECT_TRUE(w.patch_u16be(7, 0xabcd));
  // The buffer holds 9 bytes: two at 7 just fit, four at 6 would end at 10.
  EXPECT_FALSE(w.patch_u32le(6, 0));
  EXPECT_EQ(w.data(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 0xab, 0xcd}));

  bytes::Reader r(w.data().data(), w.size());
  uint8_t b;
  uint16_t s;
  uint32_t v;
  ASSERT_TRUE(r.u8(&b) && r.u16be(&s) && r.u32le(&v));
  EXPECT_EQ(v, 0x07060504u);
}

}  // namespace
