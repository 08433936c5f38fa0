// Which blocks a sweep refuses: every one of its slice, or, sampled, the
// first few and then one in so many, the parts of a call taking different ones.
#include "failalloc/sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace {

constexpr long kBlocks = 20;
constexpr int64_t kDone = 0, kFailed = -1;

// A call that asks for kBlocks blocks of the C allocator one by one and
// notes which one was refused first, in `refused` or, in turn, in `order`
// (its room reserved: no block of its own while memory stays short).
failalloc::SweepCall Counted(std::set<long>* refused, std::vector<long>* order = nullptr) {
  failalloc::SweepCall c;
  c.name = "twenty blocks";
  c.arrange = [] {};
  c.call = [refused, order]() -> int64_t {
    void* blocks[kBlocks] = {};  // no block of operator new of its own
    int64_t answer = kDone;
    for (long i = 0; i < kBlocks; ++i) {
      volatile size_t size = 8;  // volatile: the pair of malloc and free stays
      blocks[i] = std::malloc(size);
      if (blocks[i] == nullptr) {
        if (order != nullptr) {
          order->push_back(i);
        } else {
          refused->insert(i);
        }
        answer = kFailed;
        break;
      }
    }
    for (void* block : blocks) std::free(block);
    return answer;
  };
  c.failures = {kFailed};
  c.allocators = failalloc::kCAllocator;
  return c;
}

struct Case {
  long first, step;
  failalloc::Sampling sampling;
  std::set<long> refused;  // blocks 0 .. 19, worked out by hand
};

TEST(Sweep, RefusesTheBlocksOfItsSliceAndSampling) {
  const Case cases[] = {
      {0, 1, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {2, 3, {}, {2, 5, 8, 11, 14, 17}},
      // The first four whole, then every fifth from the third.
      {0, 1, {4, 5, 2}, {0, 1, 2, 3, 7, 12, 17}},
      // Slice 1 of 3: blocks 1, 4, 7, ...; past block 4 the second of every two.
      {1, 3, {4, 2, 1}, {1, 4, 10, 16}},
      // Nothing whole: the turns of the slice alone.
      {0, 2, {0, 3, 0}, {0, 6, 12, 18}},
  };
  for (const Case& c : cases) {
    std::set<long> refused;
    const failalloc::SweepFigures figures =
        failalloc::Sweep(Counted(&refused), failalloc::Mode::kOneBlock, c.first, c.step, c.sampling);
    EXPECT_EQ(refused, c.refused) << "first " << c.first << ", step " << c.step;
    EXPECT_EQ(figures.calls, static_cast<long>(c.refused.size()));
    EXPECT_EQ(figures.refusedC, static_cast<long>(c.refused.size()));
  }
}

// A sampled call that asks both allocators: one block in 8 of them all, and
// then every block of the C allocator (few, each a failure path of its own).
TEST(Sweep, SampledCallHasEveryBlockOfTheCAllocatorRefused) {
  std::set<long> refused;
  failalloc::SweepCall c = Counted(&refused);
  const failalloc::SweepCall cOnly = c;
  c.allocators = failalloc::kEveryAllocator;
  c.call = [cOnly] {
    const std::unique_ptr<int> before(new (std::nothrow) int(1));  // a block of operator new first
    return before ? cOnly.call() : kFailed;
  };
  const std::vector<failalloc::SweepPart> parts = failalloc::Sampled(failalloc::SweepParts(1), 0, 8, 0);
  failalloc::SweepTablePart({c}, parts.front());
  EXPECT_EQ(refused, (std::set<long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

// A sampled call whose blocks all lie among the whole ones was swept whole:
// its C allocator's blocks are not swept again.
TEST(Sweep, CallWithinTheWholeBlocksIsSweptOnce) {
  std::set<long> refused;
  const failalloc::SweepCall cOnly = Counted(&refused);
  failalloc::SweepCall c = cOnly;
  c.allocators = failalloc::kEveryAllocator;
  long calls = 0;
  c.call = [cOnly, &calls] {
    ++calls;
    const std::unique_ptr<int> before(new (std::nothrow) int(1));
    return before ? cOnly.call() : kFailed;
  };
  const std::vector<failalloc::SweepPart> parts = failalloc::Sampled(failalloc::SweepParts(1), 0, 8, 32);
  failalloc::SweepTablePart({c}, parts.front());
  // Blocks 0 .. 20 each refused and then the call again; the last of these
  // asked for 21 blocks, so no attempt at block 21 runs.
  EXPECT_EQ(calls, 21 * 2);
  EXPECT_EQ(refused.size(), size_t(kBlocks));
}

// A sampled call whose C allocator's own sweep is sampled too: a block of
// operator new and then the twenty of the C allocator, each part sweeping its
// slice of both, the first blocks whole and then one of each round.
TEST(Sweep, SampledCAllocatorSweepsItsSliceOfTheCBlocks) {
  std::vector<long> order;
  failalloc::SweepCall c = Counted(nullptr, &order);
  const failalloc::SweepCall cOnly = c;
  c.allocators = failalloc::kEveryAllocator;
  c.call = [cOnly] {
    const std::unique_ptr<int> before(new (std::nothrow) int(1));
    return before ? cOnly.call() : kFailed;
  };
  // Both allocators: the first 2 blocks whole, then one in 8; the C
  // allocator's own sweep: its first 3 whole, then one in 4.
  const std::vector<failalloc::SweepPart> parts = failalloc::SampledCAllocator(
      failalloc::Sampled(failalloc::SweepParts(1, {2}), 0, 8, 2), 0, 4, 3);
  struct Expected {
    size_t part;
    std::vector<long> order;  // C blocks refused, in turn, worked out by hand
  };
  const Expected expected[] = {
      // One block, slice 0 (blocks 0, 2, 4, ...): block 0 whole (operator
      // new's), then turns 8 and 16 (block 16: C 15; block 32: past the end);
      // the C sweep: C 0 and 2 whole, then turns 4 and 8 (C 8 and 16).
      {0, {15, 0, 2, 8, 16}},
      // From then on, slice 1 (blocks 1, 3, 5, ...; half a round on): block 1
      // whole (C 0), then turns 5 and 13 (block 11: C 10; block 27: past the
      // end); the C sweep: C 1 whole, then turns 3 and 7 (C 7 and 15).
      {3, {0, 10, 1, 7, 15}},
  };
  for (const Expected& e : expected) {
    order.clear();
    order.reserve(kBlocks);
    failalloc::SweepTablePart({c}, parts[e.part]);
    EXPECT_EQ(order, e.order) << "part " << e.part;
  }
}

// The parts of a sampled call move their block on with the slice, and the
// two modes take blocks half a round apart; the other calls stay whole.
TEST(Sweep, SampledPartsTakeDifferentBlocks) {
  using failalloc::Mode;
  const std::vector<failalloc::SweepPart> parts = failalloc::Sampled(failalloc::SweepParts(2, {1, 3}), 1, 4, 16);
  struct Expected {
    Mode mode;
    size_t call;
    long slice, whole, every, offset;
  };
  const Expected expected[] = {
      {Mode::kOneBlock, 0, 0, 0, 1, 0},    {Mode::kOneBlock, 1, 0, 16, 4, 0},   {Mode::kOneBlock, 1, 1, 16, 4, 1},
      {Mode::kOneBlock, 1, 2, 16, 4, 2},   {Mode::kFromThenOn, 0, 0, 0, 1, 0},  {Mode::kFromThenOn, 1, 0, 16, 4, 2},
      {Mode::kFromThenOn, 1, 1, 16, 4, 3}, {Mode::kFromThenOn, 1, 2, 16, 4, 0},
  };
  ASSERT_EQ(parts.size(), std::size(expected));
  for (size_t i = 0; i < parts.size(); ++i) {
    const failalloc::Sampling s = failalloc::PartSampling(parts[i]);
    EXPECT_EQ(parts[i].mode, expected[i].mode) << i;
    EXPECT_EQ(parts[i].call, expected[i].call) << i;
    EXPECT_EQ(parts[i].slice, expected[i].slice) << i;
    EXPECT_EQ(s.whole, expected[i].whole) << i;
    EXPECT_EQ(s.every, expected[i].every) << i;
    EXPECT_EQ(s.offset, expected[i].offset) << i;
  }
}

}  // namespace
