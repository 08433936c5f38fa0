// The gate: which blocks it refuses, through which allocator, on which thread.
#include "failalloc/failalloc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace {

// Asks for one block through each allocator in turn: operator new, malloc,
// calloc, realloc; answers which were granted (bit 0 for the first).
unsigned AskFourBlocks() {
  unsigned granted = 0;
  int* n = new (std::nothrow) int(1);
  if (n != nullptr) granted |= 1u;
  delete n;
  // volatile sizes: the compiler must not drop a pair of malloc and free.
  volatile size_t size = 16;
  void* m = std::malloc(size);
  if (m != nullptr) granted |= 2u;
  void* c = std::calloc(1, size);
  if (c != nullptr) granted |= 4u;
  void* r = std::realloc(nullptr, size);
  if (r != nullptr) granted |= 8u;
  std::free(m);
  std::free(c);
  std::free(r);
  return granted;
}

struct Case {
  long k;
  failalloc::Mode mode;
  unsigned allocators;
  unsigned granted;  // of the four blocks above
  long refused;
};

TEST(FailAlloc, RefusesTheChosenBlocksOfTheChosenAllocators) {
  using failalloc::Mode;
  const Case cases[] = {
      {0, Mode::kOneBlock, failalloc::kOperatorNew, 0b1110, 1},
      {0, Mode::kOneBlock, failalloc::kCAllocator, 0b1101, 1},   // malloc, the first C block
      {2, Mode::kOneBlock, failalloc::kEveryAllocator, 0b1011, 1},  // the third block: calloc
      {1, Mode::kFromThenOn, failalloc::kEveryAllocator, 0b0001, 3},
      {1, Mode::kFromThenOn, failalloc::kCAllocator, 0b0011, 2},
      {4, Mode::kFromThenOn, failalloc::kEveryAllocator, 0b1111, 0},  // never reached
  };
  for (const Case& c : cases) {
    failalloc::Refuse(c.k, c.mode, c.allocators);
    const unsigned granted = AskFourBlocks();
    EXPECT_EQ(failalloc::Stop(), c.refused) << "k " << c.k;
    EXPECT_EQ(granted, c.granted) << "k " << c.k;
    EXPECT_EQ(AskFourBlocks(), 0b1111u) << "after the refusals stopped";
  }
}

TEST(FailAlloc, ThrowsBadAllocFromPlainNew) {
  failalloc::Refuse(0);
  EXPECT_THROW(std::make_unique<int>(3), std::bad_alloc);
  EXPECT_EQ(failalloc::Stop(), 1);
}

// As the C allocator answers when memory runs out: null and errno ENOMEM
// (glibc's thread start asserts on it).
TEST(FailAlloc, RefusedCBlocksSetNoMemory) {
  for (int allocator = 0; allocator < 3; ++allocator) {
    errno = 0;
    failalloc::Refuse(0, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
    volatile size_t size = 64;
    void* block = allocator == 0 ? std::malloc(size) : allocator == 1 ? std::calloc(1, size) : std::realloc(nullptr, size);
    const int error = errno;
    EXPECT_EQ(failalloc::Stop(), 1) << allocator;
    EXPECT_EQ(block, nullptr) << allocator;
    EXPECT_EQ(error, ENOMEM) << allocator;
    std::free(block);
  }
}

TEST(FailAlloc, OtherThreadsAreNeverRefused) {
  std::atomic<bool> go{false};
  unsigned granted = 0;
  std::thread other([&] {
    while (!go) std::this_thread::yield();
    granted = AskFourBlocks();
  });
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
  go = true;
  other.join();
  EXPECT_EQ(failalloc::Stop(), 0);
  EXPECT_EQ(granted, 0b1111u);
}

TEST(FailAlloc, RefusesTheKthBlockCountedOverEveryThread) {
  std::atomic<bool> ready{false}, go{false};
  unsigned granted = 0;
  std::thread other([&] {
    ready = true;  // the thread's start (which allocates) is over
    while (!go) std::this_thread::yield();
    granted = AskFourBlocks();  // its malloc is the first C block, calloc the second
  });
  while (!ready) std::this_thread::yield();
  failalloc::RefuseOnEveryThread(1, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
  go = true;
  other.join();
  EXPECT_EQ(failalloc::Stop(), 1);
  EXPECT_EQ(granted, 0b1011u);
  EXPECT_EQ(AskFourBlocks(), 0b1111u) << "after the refusals stopped";
}

TEST(FailAlloc, RefusesLargeBlocksOnEveryThreadWhileShort) {
  unsigned granted = 0;
  {
    failalloc::ShortMemory shortMemory(1024, failalloc::kEveryAllocator);
    std::thread other([&] {
      std::unique_ptr<char[]> small(new (std::nothrow) char[1023]);
      std::unique_ptr<char[]> large(new (std::nothrow) char[1024]);
      void* block = std::malloc(4096);
      granted = (small != nullptr ? 1u : 0u) | (large != nullptr ? 2u : 0u) | (block != nullptr ? 4u : 0u);
      std::free(block);
    });
    other.join();
    EXPECT_THROW(std::make_unique<char[]>(2048), std::bad_alloc);
  }
  EXPECT_EQ(granted, 0b001u);
  EXPECT_NE(std::make_unique<char[]>(2048), nullptr) << "memory no longer short";
}

bool SparesEveryCaller(const void*) {
  delete new int(0);  // the filter's own blocks are never refused
  return true;
}

TEST(FailAlloc, SparedCallersAreNeitherRefusedNorCounted) {
  failalloc::SpareCallers(SparesEveryCaller);
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
  const unsigned granted = AskFourBlocks();
  EXPECT_EQ(failalloc::Stop(), 0);
  failalloc::SpareCallers(nullptr);
  EXPECT_EQ(granted, 0b1111u);
}

TEST(FailAlloc, CountsBlocksAndRefusalsOfEachAllocator) {
  const long newBefore = failalloc::AllocationCount(failalloc::kOperatorNew);
  const long cBefore = failalloc::AllocationCount(failalloc::kCAllocator);
  const long refusedBefore = failalloc::RefusedCount(failalloc::kCAllocator);
  failalloc::Refuse(1, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
  AskFourBlocks();
  failalloc::Stop();
  EXPECT_EQ(failalloc::AllocationCount(failalloc::kOperatorNew) - newBefore, 1);
  EXPECT_EQ(failalloc::AllocationCount(failalloc::kCAllocator) - cBefore, 3);
  EXPECT_EQ(failalloc::RefusedCount(failalloc::kCAllocator) - refusedBefore, 1);
}

}  // namespace
