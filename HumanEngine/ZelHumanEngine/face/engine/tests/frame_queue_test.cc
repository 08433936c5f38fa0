/*
 * Checks the engine's frame queue: buffers leave in the order they were added, a closed queue
 * refuses new ones, waiting consumers wake on an addition or on closing, and the engine's own
 * shutdown drops what is still queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "face/engine/ZelFaceEngine.h"

namespace {

using Queue = android::ZelFaceEngine::FrameQueue;
// Gives each index its own non-null address, 16 bytes apart: Buf(1) is 0x1010, Buf(7) is 0x1070.
// No buffer lies there, so the pointers may only be compared.
android::camera_buf* Buf(int i) { return reinterpret_cast<android::camera_buf*>(0x1000 + i * 16); }

TEST(FrameQueueTest, FifoOnlyWhileInitialized) {
  Queue q;
  EXPECT_FALSE(q.add(Buf(1)));
  EXPECT_EQ(q.get(), nullptr);  // uninitialized: returns at once
  q.init();
  EXPECT_TRUE(q.add(Buf(1)));
  EXPECT_TRUE(q.add(Buf(2)));
  EXPECT_EQ(q.get(), Buf(1));
  EXPECT_EQ(q.get_Ignore_Empty(), Buf(2));
  EXPECT_EQ(q.get_Ignore_Empty(), nullptr);
  q.add(Buf(3));
  q.deinit();
  EXPECT_EQ(q.get(), nullptr);  // items remain, but the queue is closed
  EXPECT_EQ(q.get_Ignore_Empty(), Buf(3));
}

TEST(FrameQueueTest, BlockedConsumersAreWokenByAddAndDeinit) {
  Queue q;
  q.init();
  std::atomic<int> done{0};
  android::camera_buf* got = nullptr;
  std::thread consumer([&] {
    got = q.get();
    done = 1;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(done.load(), 0);
  q.add(Buf(7));
  consumer.join();
  EXPECT_EQ(got, Buf(7));

  // The first consumer left done at 1, so two more woken threads make the 3 expected below.
  std::thread a([&] { EXPECT_EQ(q.get(), nullptr); ++done; });
  std::thread b([&] { EXPECT_EQ(q.get(), nullptr); ++done; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  q.deinit();  // both waiters must wake
  a.join();
  b.join();
  EXPECT_EQ(done.load(), 3);
}

TEST(FrameQueueTest, EngineDeinitEmptiesTheQueueFirst) {
  android::ZelFaceEngine engine;
  engine.initframeQueue();
  engine.addFrameQueue(Buf(1));
  engine.deinitFrameQueue();
  EXPECT_EQ(engine.frameQueue().get_Ignore_Empty(), nullptr);
  EXPECT_FALSE(engine.frameQueue().isInitialized());
}

}  // namespace
