#include <algorithm>
#include <cstring>
#include <random>

#include "heap_fixture.h"

namespace voxtest {
namespace {

constexpr int kFree = kVxBlockFree;
constexpr int kFirst = kVxBlockFirstArea;

TEST(BlockHeap, SmallRequestsTakeAtLeast32BytesAndFitTakesWholeBlock) {
  {
    Heap heap(4096);
    void* p = vxAlloc(heap.object, nullptr, 1);
    EXPECT_EQ(Heap::PayloadSize(p), 32u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  }
  {  // 96 <= 48 + 16 + 48: the whole block goes
    // A request for 40 is rounded up to 48. After that and a 16-byte header only 32 of the 96
    // bytes would remain, so nothing is split off.
    Heap heap(96);
    void* p = vxAlloc(heap.object, nullptr, 40);
    EXPECT_EQ(heap.Layout(), (Layout{{kFirst, 96}}));
    EXPECT_EQ(vxLargestFree(heap.object), 0);
    vxFree(heap.object, p);
    EXPECT_EQ(heap.Layout(), (Layout{{kFree, 96}}));
  }
  {  // 128 is worth splitting: the new block is cut from the end
    Heap heap(128);
    void* p = vxAlloc(heap.object, nullptr, 40);
    // 128 - 48 - 16 leaves 64 bytes free at the low end, with the taken block behind them.
    EXPECT_EQ(heap.Layout(), (Layout{{kFree, 64}, {kFirst, 48}}));
    EXPECT_EQ(p, vxPayloadOf(heap.object->firstAreaBlocks->next));
  }
}

TEST(BlockHeap, LargeRequestsAreCutFromTheFront) {
  Heap heap(1 << 20);
  void* p = vxAlloc(heap.object, nullptr, 200000);
  // 200000 is already a multiple of 16, so it is not rounded; the 16 taken off the remainder are
  // the new free block's header.
  EXPECT_EQ(heap.Layout(), (Layout{{kFirst, 200000}, {kFree, (1u << 20) - 200000 - 16}}));
  EXPECT_EQ(p, vxPayloadOf(heap.object->firstAreaBlocks));
}

// The blocks lie downwards in memory in the order a, keep1, b, keep2, with the large remainder
// below. The two kept blocks stop the holes from merging with each other or with that remainder,
// which would also fit both requests.
TEST(BlockHeap, BestFitTakesTheSmallestFreeBlockThatIsLargeEnough) {
  Heap heap(4096);
  // Carve free holes of 64 and 160 bytes between taken blocks.
  void* a = vxAlloc(heap.object, nullptr, 160);
  void* keep1 = vxAlloc(heap.object, nullptr, 32);
  void* b = vxAlloc(heap.object, nullptr, 64);
  void* keep2 = vxAlloc(heap.object, nullptr, 32);
  vxFree(heap.object, a);
  vxFree(heap.object, b);
  EXPECT_EQ(vxAlloc(heap.object, nullptr, 64), b);
  // 150 rounds up to 160, which fills the hole left by a exactly; the 64-byte hole has already
  // been taken again by b.
  EXPECT_EQ(vxAlloc(heap.object, nullptr, 150), a);
  vxFree(heap.object, keep1);
  vxFree(heap.object, keep2);
}

TEST(BlockHeap, ThreeAdjacentBlocksFreedInAnyOrderLeaveOneFreeBlock) {
  std::vector<int> order = {0, 1, 2};
  // The vector starts sorted, so next_permutation goes through all six orders. Between them they
  // free a block with a free neighbour on either side, on both sides and on neither.
  do {
    Heap heap(1024);
    void* blocks[3];
    for (void*& b : blocks) b = vxAlloc(heap.object, nullptr, 300);  // 3 x 304 of 1024: no remainder split
    for (int i : order) vxFree(heap.object, blocks[i]);
    EXPECT_EQ(heap.Layout(), (Layout{{kFree, 1024}})) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

// A block of another object's area is not resized by this one: null, and
// the block stays as it was in its own area.
TEST(BlockHeap, AResizeOfAnotherObjectsBlockAnswersNull) {
  Heap mine(4096), theirs(4096);
  auto* block = static_cast<char*>(vxAlloc(theirs.object, nullptr, 40));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "kept", 5);
  EXPECT_EQ(vxAlloc(mine.object, block, 400), nullptr);
  EXPECT_STREQ(block, "kept");
  // Asking the owner for the same size gives back the same pointer, which shows that the failed
  // call left the block in place and usable.
  EXPECT_EQ(vxAlloc(theirs.object, block, 40), block);
  vxFree(theirs.object, block);
}

TEST(BlockHeap, ExhaustedAreaFallsBackToHostBlocksAndWithoutHostAnswersNull) {
  {
    Heap heap(256);
    // Takes the whole area, so the next request can only be met by the host.
    void* area = vxAlloc(heap.object, nullptr, 256);
    void* host = vxAlloc(heap.object, nullptr, 100);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Heap::Kind(area), kVxBlockFirstArea);
    EXPECT_EQ(Heap::Kind(host), kVxBlockHost);
    EXPECT_EQ(heap.host.live_host_blocks, 1);
    vxFree(heap.object, host);
    EXPECT_EQ(heap.host.live_host_blocks, 0);
    heap.host.fail_host_alloc = true;
    EXPECT_EQ(vxAlloc(heap.object, nullptr, 100), nullptr);
  }
  {
    Heap heap(256, /*hostBlocks=*/false);
    // 200 rounds up to 208, and the 48 bytes left over are too few to split off, so the area is
    // full for the next request.
    EXPECT_NE(vxAlloc(heap.object, nullptr, 200), nullptr);
    EXPECT_EQ(vxAlloc(heap.object, nullptr, 32), nullptr);
    EXPECT_EQ(vxAlloc(heap.object, nullptr, -1), nullptr);
    // Rounded up to a multiple of 16, this size no longer fits in int32_t.
    EXPECT_EQ(vxAlloc(heap.object, nullptr, 0x7FFFFFFF), nullptr);
  }
}

TEST(BlockHeap, ReallocGrowsIntoTheSmallerFittingNeighbourAndKeepsContent) {
  struct Case {
    const char* name;
    int32_t before, after;  // free bytes before and after the block (0: taken)
    bool expectMovedDown;
  };
  const Case cases[] = {
      {"successor only", 0, 64, false},
      {"predecessor only", 64, 0, true},
      {"smaller successor wins", 96, 64, false},
      {"tie goes to the predecessor", 64, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heap heap(4096);
    // From the end backwards: guard, [after], block, [before], guard.
    void* guardHigh = vxAlloc(heap.object, nullptr, 32);
    // The case sizes include the 16-byte header that merging gains: 64 means a 48-byte payload. A
    // size of 0 still takes a 32-byte block, which stays taken and so blocks growth on that side.
    void* after = vxAlloc(heap.object, nullptr, std::max(c.after - 16, 32));
    void* block = vxAlloc(heap.object, nullptr, 64);
    void* before = vxAlloc(heap.object, nullptr, std::max(c.before - 16, 32));
    // Separates the block before from the large free rest at the low end; without it, freeing the
    // one would merge both and the case sizes would no longer hold.
    void* guardLow = vxAlloc(heap.object, nullptr, 32);
    if (c.after) vxFree(heap.object, after);
    if (c.before) vxFree(heap.object, before);
    std::memset(block, 0x5A, 64);
    void* grown = vxAlloc(heap.object, block, 96);
    ASSERT_NE(grown, nullptr);
    // Growing into the successor leaves the payload where it is, while growing into the
    // predecessor moves it down to the predecessor's start.
    EXPECT_EQ(grown == block, !c.expectMovedDown);
    if (c.expectMovedDown) {
      EXPECT_EQ(grown, before);
    }
    EXPECT_GE(Heap::PayloadSize(grown), 96u);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(static_cast<uint8_t*>(grown)[i], 0x5A);
    vxFree(heap.object, grown);
    vxFree(heap.object, guardLow);
    vxFree(heap.object, guardHigh);
    // Neighbours from cases with a size above 0 were freed before the resize, so only the ones
    // still taken are freed here.
    if (!c.after) vxFree(heap.object, after);
    if (!c.before) vxFree(heap.object, before);
    EXPECT_EQ(heap.FreeBlocks(), 1);
  }
}

// Grown into a roomy free predecessor, the block's surplus is cut off as a
// free block that joins the free successor: one free block after it, holding
// both.
TEST(BlockHeap, TheSurplusOfAGrownBlockJoinsAFreeSuccessor) {
  Heap heap(4096);
  void* guardHigh = vxAlloc(heap.object, nullptr, 32);
  void* after = vxAlloc(heap.object, nullptr, 512);
  void* block = vxAlloc(heap.object, nullptr, 64);
  void* before = vxAlloc(heap.object, nullptr, 256);
  void* guardLow = vxAlloc(heap.object, nullptr, 32);
  const uint32_t beforeSize = Heap::PayloadSize(before), blockSize = Heap::PayloadSize(block),
                 afterSize = Heap::PayloadSize(after);
  vxFree(heap.object, after);
  vxFree(heap.object, before);
  // The three are the block after, the block before and the low end of the heap, kept apart by the
  // taken block and the low guard.
  ASSERT_EQ(heap.FreeBlocks(), 3);
  void* grown = vxAlloc(heap.object, block, 96);
  // Both neighbours fit, and the predecessor is chosen because 256 is smaller than 512.
  ASSERT_EQ(grown, before);
  const uint32_t grownSize = Heap::PayloadSize(grown);
  ASSERT_LT(grownSize, beforeSize);
  EXPECT_EQ(heap.FreeBlocks(), 2);  // the heap's low end and the joined block
  const VxBlockHeader* rest = vxHeaderOf(grown)->next;
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->kind, kVxBlockFree);
  // The three blocks' payloads and two headers, less the grown payload and its header.
  EXPECT_EQ(rest->size, beforeSize + blockSize + afterSize + 2 * kVxBlockHeaderSize - grownSize - kVxBlockHeaderSize);
  // With payloads of 256, 64 and 512 and a grown payload of 96, the joined block holds 256 + 64 +
  // 512 + 32 - 96 - 16 = 752 bytes. It has to end at the high guard, with no separate free block
  // left between them.
  EXPECT_EQ(rest->next, vxHeaderOf(guardHigh));
  vxFree(heap.object, grown);
  vxFree(heap.object, guardLow);
  vxFree(heap.object, guardHigh);
  EXPECT_EQ(heap.FreeBlocks(), 1);
}

TEST(BlockHeap, ReallocWithoutFreeNeighbourMovesAndFreesTheOldBlock) {
  Heap heap(4096);
  void* high = vxAlloc(heap.object, nullptr, 32);
  void* block = vxAlloc(heap.object, nullptr, 32);
  void* low = vxAlloc(heap.object, nullptr, 32);
  // Eleven bytes are the ten letters and the terminator, which EXPECT_STREQ needs after the move.
  std::memcpy(block, "voiceprint", 11);
  EXPECT_EQ(vxAlloc(heap.object, block, 32), block);  // already large enough
  void* moved = vxAlloc(heap.object, block, 500);
  ASSERT_NE(moved, block);
  EXPECT_STREQ(static_cast<char*>(moved), "voiceprint");
  // The old header can still be read here because both neighbours are taken, so the freed block
  // has not been merged into another.
  EXPECT_EQ(Heap::Kind(block), kVxBlockFree);
  vxFree(heap.object, moved);
  vxFree(heap.object, low);
  vxFree(heap.object, high);
  EXPECT_EQ(heap.Layout(), (Layout{{kFree, 4096}}));
}

TEST(BlockHeap, HostBlocksResizeWithContentWhereverTheHostPutsThem) {
  for (bool misaligned : {false, true}) {
    // With no area at all, each allocation has to come from the host.
    Heap heap(0);
    heap.host.misalign_host_blocks = misaligned;
    auto* p = static_cast<uint8_t*>(vxAlloc(heap.object, nullptr, 100));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    // Each byte holds its own index, so content that arrives shifted, even by one byte, fails the
    // check below.
    for (int i = 0; i < 100; ++i) p[i] = static_cast<uint8_t>(i);
    auto* q = static_cast<uint8_t*>(vxAlloc(heap.object, p, 5000));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 16, 0u);
    EXPECT_GE(Heap::PayloadSize(q), 5000u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], i);
    // A block not on the host list is neither resized nor freed.
    VxBlockHeader stray{kVxBlockHost, 0, 0, 64, nullptr};
    // The stray header carries the host kind and a size, so this shows that the kind alone does
    // not make a block resizable.
    EXPECT_EQ(vxAlloc(heap.object, vxPayloadOf(&stray), 200), nullptr);
    vxFree(heap.object, vxPayloadOf(&stray));
    EXPECT_EQ(heap.host.live_host_blocks, 1);  // q
  }
}

// A host that will not resize a block: the block moves into a fresh host
// block with its content, and the old one goes back to the host.
TEST(BlockHeap, AHostThatWillNotResizeGetsAFreshBlock) {
  Heap heap(0);
  auto* p = static_cast<uint8_t*>(vxAlloc(heap.object, nullptr, 100));
  ASSERT_NE(p, nullptr);
  // Starts at 1 so that no byte is zero; a fresh zeroed block could not pass for copied content.
  for (int i = 0; i < 100; ++i) p[i] = static_cast<uint8_t>(i + 1);
  heap.host.fail_host_resize = true;
  auto* q = static_cast<uint8_t*>(vxAlloc(heap.object, p, 5000));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(Heap::Kind(q), kVxBlockHost);
  EXPECT_GE(Heap::PayloadSize(q), 5000u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], i + 1);
  // A count of one after the move shows that the old block went back and only the new one is held.
  EXPECT_EQ(heap.host.live_host_blocks, 1);
  heap.host.fail_host_alloc = true;  // and nothing at all: the old block stays
  EXPECT_EQ(vxAlloc(heap.object, q, 9000), nullptr);
  // The failed resize must leave q valid with its content, because the caller still owns it and
  // frees it below.
  EXPECT_EQ(q[99], 100);
  EXPECT_EQ(heap.host.live_host_blocks, 1);
  vxFree(heap.object, q);
  EXPECT_EQ(heap.host.live_host_blocks, 0);
}

TEST(BlockHeap, SecondAreaBorrowedAndFixedBlocksCannotBeResized) {
  Heap heap(4096);
  void* second = vxAllocSecond(heap.object, 64);
  EXPECT_EQ(Heap::Kind(second), kVxBlockSecondArea);
  // A second-area block cannot be resized, yet it remains valid and is freed normally afterwards.
  EXPECT_EQ(vxAlloc(heap.object, second, 128), nullptr);
  vxFree(heap.object, second);

  // A 16-byte header followed by a 32-byte payload, laid out by hand as a block whose memory the
  // heap does not own. The alignment keeps the payload on a 16-byte boundary.
  alignas(16) uint8_t borrowed[16 + 32] = {};
  new (borrowed) VxBlockHeader{kVxBlockBorrowed, 0, 0, 32, nullptr};
  void* payload = borrowed + 16;
  std::memcpy(payload, "model image", 12);
  EXPECT_EQ(vxAlloc(heap.object, payload, 64), nullptr);
  vxFree(heap.object, payload);  // ignored
  // A borrowed block is copied into the heap so that it can be freed like others; a block the heap
  // already owns comes back unchanged, as checked below.
  void* own = vxOwnCopy(heap.object, payload);
  ASSERT_NE(own, payload);
  EXPECT_EQ(Heap::Kind(own), kVxBlockFirstArea);
  EXPECT_STREQ(static_cast<char*>(own), "model image");
  EXPECT_EQ(vxOwnCopy(heap.object, own), own);
  vxFree(heap.object, own);
}

// The engine's pattern: per utterance, a burst of buffers of mixed sizes
// (frames, feature matrices, decoder rows) is taken, some grow as an utterance
// gets longer, and all are given back at its end; long-lived model blocks stay.
TEST(BlockHeap, EnginePatternKeepsContentAndCoalescesBackToOneBlock) {
  constexpr int32_t kArea = 1 << 20;
  Heap heap(kArea);
  // The fixed seed repeats the same sequence of sizes on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::vector<std::pair<uint8_t*, int32_t>> live;
  auto fill = [](uint8_t* p, int32_t n, uint8_t tag) { std::memset(p, tag, static_cast<size_t>(n)); };
  // A buffer's tag is the low byte of its address shifted right by 4: a payload at 0x1230 is
  // filled with 0x23. Payloads are 16-byte aligned, so the dropped bits carry nothing, and the
  // expected value can be worked out from the pointer alone. A buffer written over by another with
  // a different tag fails here.
  auto check = [&] {
    for (auto& [p, n] : live)
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(p[i], static_cast<uint8_t>(reinterpret_cast<uintptr_t>(p) >> 4));
  };
  std::vector<uint8_t*> models;
  // Taken before the first utterance and freed after the last, so the bursts have to merge around
  // them.
  for (int32_t size : {60000, 3000, 176 * 512}) models.push_back(static_cast<uint8_t*>(vxAlloc(heap.object, nullptr, size)));

  for (int utterance = 0; utterance < 30; ++utterance) {
    for (int i = 0; i < 40; ++i) {
      // Eight buffers of 150000 bytes already exceed the area of 1048576, so a burst can spill
      // over into host blocks.
      const int32_t sizes[] = {640, 2 * 40 * 100, 4 * 16, 1 + static_cast<int32_t>(random() % 3000), 150000};
      const int32_t n = sizes[random() % 5];
      auto* p = static_cast<uint8_t*>(vxAlloc(heap.object, nullptr, n));
      ASSERT_NE(p, nullptr);
      fill(p, n, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(p) >> 4));
      live.emplace_back(p, n);
      if (random() % 4 == 0) {  // grow one buffer
        // The binding refers to the entry in live, so the assignments to q and m below update the
        // list. The buffer just added can be picked too.
        auto& [q, m] = live[random() % live.size()];
        const int32_t grown = m + static_cast<int32_t>(random() % 4000);
        auto* r = static_cast<uint8_t*>(vxAlloc(heap.object, q, grown));
        ASSERT_NE(r, nullptr);
        for (int32_t k = 0; k < m; ++k)
          ASSERT_EQ(r[k], static_cast<uint8_t>(reinterpret_cast<uintptr_t>(q) >> 4));
        // Refilled over the full new length, because the address and with it the tag may have
        // changed and the added bytes hold no pattern yet.
        fill(r, grown, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(r) >> 4));
        q = r;
        m = grown;
      }
    }
    check();
    // Buffers go back in random order, so merging cannot rely on last-in, first-out frees.
    std::shuffle(live.begin(), live.end(), random);
    for (auto& [p, n] : live) vxFree(heap.object, p);
    live.clear();
  }
  for (uint8_t* m : models) vxFree(heap.object, m);
  EXPECT_EQ(heap.Layout(), (Layout{{kFree, kArea}}));
  EXPECT_EQ(heap.host.live_host_blocks, 0);
}

}  // namespace
}  // namespace voxtest
