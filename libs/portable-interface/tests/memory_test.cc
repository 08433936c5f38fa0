/*
 * Exercises the byte ring buffer, the bitset and the resizable memory block through their create
 * functions. The ring is tested by moving its positions to each offset and passing known bytes
 * across the end of its storage. The bitset tests fix the bit order, the counting of runs and how
 * operands of unequal length combine. Refused arguments are checked twice over, by the returned
 * value and by the captured log text, and for some calls by the error number as well.
 */
#include <string.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/Diagnostics.h"
#include "pi/required/Memory.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

constexpr unsigned kRing = 16;

// Gives consecutive byte values, so a lost, repeated or swapped byte shows in a comparison. Values
// wrap after 255; the runs here are at most 16 long and stay distinct.
std::vector<unsigned char> Sequence(unsigned count, unsigned char first) {
  std::vector<unsigned char> bytes(count);
  for (unsigned i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(first + i);
  return bytes;
}

// Moves both positions of a fresh 16-byte ring (20 bytes of storage) to
// `offset`, then writes and reads across the storage's end in every split.
TEST(RingBuffer, WrapsAtEveryOffset) {
  // Offsets 0 to 19 place the start at each of the 20 storage bytes.
  for (unsigned offset = 0; offset < kRing + 4; ++offset) {
    for (unsigned length = 1; length <= kRing; ++length) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << length);
      cSmartPtr<iRingBuffer> ring(piCreateMemoryRingBuffer(kRing));
      // The filler is all zeros while the data starts at 1, so stale filler cannot pass for data.
      const std::vector<unsigned char> filler(kRing);
      // Walk the positions to `offset` in steps the ring can hold.
      for (unsigned moved = 0; moved < offset;) {
        // A single write holds at most 16 bytes, so offset 19 is reached by 16 and then 3. Each
        // step is dropped again at once, which moves both positions and leaves the ring empty.
        const unsigned step = std::min(kRing, offset - moved);
        ASSERT_EQ(ring->Write(filler.data(), step), step);
        ring->Advance(step);
        moved += step;
      }
      ASSERT_TRUE(ring->IsEmpty());
      const std::vector<unsigned char> data = Sequence(length, 1);
      ASSERT_EQ(ring->Write(data.data(), length), length);
      EXPECT_EQ(ring->GetDataSize(), length);
      EXPECT_EQ(ring->GetFreeSize(), kRing - length);
      EXPECT_EQ(ring->IsFull(), length == kRing);

      std::vector<unsigned char> peek(length);
      // With false as the last argument the read consumes nothing, so the two reads below must
      // still find all the bytes.
      ASSERT_EQ(ring->Read(peek.data(), length, false), length);
      EXPECT_EQ(peek, data);
      // Two consuming reads give the same bytes in order.
      std::vector<unsigned char> head(length / 2 + 1), tail(length);
      // For length 16 this takes 9 bytes and the next read the other 7, though it asks for 16. For
      // length 1 it takes the only byte and the next read returns 0.
      const unsigned a = ring->Read(head.data(), length / 2 + 1, true);
      const unsigned b = ring->Read(tail.data(), length, true);
      EXPECT_EQ(a + b, length);
      head.resize(a);
      head.insert(head.end(), tail.begin(), tail.begin() + b);
      EXPECT_EQ(head, data);
      EXPECT_TRUE(ring->IsEmpty());
    }
  }
}

TEST(RingBuffer, FillsToItsCapacityAndWritesOnlyWhatFits) {
  cSmartPtr<iRingBuffer> ring(piCreateMemoryRingBuffer(kRing));
  EXPECT_EQ(ring->GetSize(), kRing);
  const std::vector<unsigned char> data = Sequence(kRing, 0);
  EXPECT_EQ(ring->Write(data.data(), 12), 12u);
  // Only 4 of the 10 bytes fit after the first 12. The write is shortened and returns what it
  // stored instead of failing.
  EXPECT_EQ(ring->Write(data.data(), 10), 4u);
  EXPECT_TRUE(ring->IsFull());
  EXPECT_EQ(ring->GetFreeSize(), 0u);
  EXPECT_EQ(ring->Write(data.data(), 1), 0u);
  ring->Advance(100);  // drops no more than it holds
  EXPECT_TRUE(ring->IsEmpty());
  ring->Clear();
  EXPECT_EQ(ring->GetDataSize(), 0u);
}

TEST(RingBuffer, RefusesBadArguments) {
  platform::LogCapture capture;
  EXPECT_EQ(piCreateMemoryRingBuffer(0), nullptr);
  // The log repeats the failed condition as text, so these strings depend on the variable names
  // used inside the runtime.
  EXPECT_TRUE(capture.Contains("piAssert failed:luSize > 0, "));
  cSmartPtr<iRingBuffer> ring(piCreateMemoryRingBuffer(4));
  unsigned char byte = 1;
  EXPECT_EQ(ring->Write(nullptr, 1), 0u);
  EXPECT_TRUE(capture.Contains("piAssert failed:pData1 != NULL, "));
  EXPECT_EQ(ring->Write(&byte, 0), 0u);
  EXPECT_EQ(ring->Read(nullptr, 1, true), 0u);
  EXPECT_TRUE(capture.Contains("piAssert failed:pBuffer1 != NULL, "));
  EXPECT_EQ(ring->Read(&byte, 1, true), 0u);  // empty
}

TEST(Bitset, BitsRunsAndBounds) {
  platform::LogCapture capture;
  // Room is made in whole bytes: 10 bits become 16, held in 2 bytes.
  cSmartPtr<iBitset> bits(piCreateBitset(10));
  EXPECT_EQ(bits->GetBitsCount(), 16u);
  EXPECT_EQ(bits->Size(), 2u);
  // Bit 0 is the highest bit of the first byte, hence 0x80.
  bits->Set(0, true);
  EXPECT_EQ(bits->Data()[0], 0x80);
  bits->Set(15, true);  // the last bit: least significant of the last byte
  EXPECT_EQ(bits->Data()[1], 0x01);
  EXPECT_TRUE(bits->IsSet(15));
  // The index is one past the last bit: the call is reported in the log, and asking for that bit
  // afterwards gives false.
  bits->Set(16, true);  // past the end
  EXPECT_TRUE(capture.Contains("piAssert failed:i < mluBits, "));
  EXPECT_FALSE(bits->IsSet(16));
  EXPECT_EQ(bits->GetBitsSetFrom(16), 0u);
  EXPECT_EQ(bits->GetBitsSetFrom(15), 1u);
  bits->Set(0, false);
  bits->Set(15, false);
  for (unsigned i : {3u, 4u, 5u}) bits->Set(i, true);
  // Counts the unbroken run of set bits beginning at the index: 3 from bit 3, but 0 from bit 2,
  // which is itself clear.
  EXPECT_EQ(bits->GetBitsSetFrom(3), 3u);
  EXPECT_EQ(bits->GetBitsSetFrom(2), 0u);
  EXPECT_EQ(bits->GetBitsSet(), 3u);
  // Bits 3 to 10 are now set, a run of 8 that passes from the first byte into the second.
  for (unsigned i = 6; i < 11; ++i) bits->Set(i, true);  // run across the byte boundary
  EXPECT_EQ(bits->GetBitsSetFrom(3), 8u);
  bits->Clear();
  EXPECT_EQ(bits->GetBitsSet(), 0u);
}

TEST(Bitset, ByteWiseCombinations) {
  // The operands differ in length, and the shorter one counts as zero where it has no byte: XOR
  // gives F0^0F = FF and 00^FF = FF, AND gives 00 and 00.
  const unsigned char one[] = {0xF0};
  const unsigned char two[] = {0x0F, 0xFF};
  cSmartPtr<iBitset> a(piCreateBitsetEx(one, 1));
  cSmartPtr<iBitset> b(piCreateBitsetEx(two, 2));
  cSmartPtr<iBitset> x(piBitsetXor(a, b));
  cSmartPtr<iBitset> n(piBitsetAnd(a, b));
  // The longer operand comes first here, so the result does not depend on the order of the
  // lengths.
  cSmartPtr<iBitset> o(piBitsetOr(b, a));
  ASSERT_EQ(x->Size(), 2u);
  EXPECT_EQ(memcmp(x->Data(), "\xFF\xFF", 2), 0);
  EXPECT_EQ(memcmp(n->Data(), "\x00\x00", 2), 0);
  EXPECT_EQ(memcmp(o->Data(), "\xFF\xFF", 2), 0);
}

TEST(Bitset, RefusedArgumentsSetErrorNumber22) {
  platform::LogCapture capture;
  piClearErrno();
  EXPECT_EQ(piCreateBitset(0), nullptr);
  EXPECT_TRUE(capture.Contains("piAssert failed:luBits > 0, "));
  // A bit count of zero is logged but leaves the error number alone, unlike the refusals below,
  // which set 22 (EINVAL).
  EXPECT_EQ(piGetErrno(), 0u);
  EXPECT_EQ(piCreateBitsetEx(nullptr, 1), nullptr);
  EXPECT_EQ(piGetErrno(), 22u);
  EXPECT_TRUE(capture.Contains(6, "piAssert", "pData != NULL"));
  // Cleared before the next refusal so that each 22 comes from the call just made.
  piClearErrno();
  unsigned char byte = 0;
  EXPECT_EQ(piCreateBitsetEx(&byte, 0), nullptr);
  EXPECT_EQ(piGetErrno(), 22u);
  piClearErrno();
  cSmartPtr<iBitset> a(piCreateBitset(8));
  EXPECT_EQ(piBitsetOr(a, nullptr), nullptr);
  EXPECT_TRUE(capture.Contains(6, "piAssert", "p2 != NULL"));
  EXPECT_EQ(piGetErrno(), 22u);
}

TEST(Memory, GrowsShrinksAndKeepsAZeroLengthBlock) {
  platform::LogCapture capture;
  // A block cannot be created empty, though an existing one may be resized to zero further down.
  EXPECT_EQ(piCreateMemory(0), nullptr);
  EXPECT_TRUE(capture.Contains("piAssert failed:luSize > 0, "));
  cSmartPtr<iMemory> block(piCreateMemory(4));
  ASSERT_EQ(block->Size(), 4u);
  memcpy(block->Ptr(), "abcd", 4);
  ASSERT_TRUE(block->Resize(4096));
  EXPECT_EQ(block->Size(), 4096u);
  // Growing may move the block, so Ptr() is asked again after each Resize and not kept.
  EXPECT_EQ(memcmp(block->Ptr(), "abcd", 4), 0);
  // Overwrites the old bytes, so the check after shrinking cannot succeed on the earlier "abcd".
  memset(block->Ptr(), 'z', 4096);
  ASSERT_TRUE(block->Resize(2));
  EXPECT_EQ(memcmp(block->Ptr(), "zz", 2), 0);
  ASSERT_TRUE(block->Resize(0));
  EXPECT_EQ(block->Size(), 0u);
  EXPECT_NE(block->Ptr(), nullptr);  // a live block, never freed memory
  // A block of length zero can grow again and be written to.
  ASSERT_TRUE(block->Resize(3));
  memcpy(block->Ptr(), "xyz", 3);
}

}  // namespace
}  // namespace nspi
