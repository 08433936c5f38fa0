// The mutex, its scoped lock and the condition: a waiter sees what the
// signalling thread set under the lock, and a timed wait ends.
#include <gtest/gtest.h>

#include <thread>

#include "utils/Mutex.h"

namespace {

TEST(MutexCondition, WaitSeesTheSignalledStateAndTimedWaitsEnd) {
  android::Mutex mutex;
  android::Condition condition;
  bool ready = false;
  std::thread signaller([&] {
    android::Mutex::Autolock lock(mutex);
    ready = true;
    condition.signal();
  });
  {
    android::Mutex::Autolock lock(mutex);
    while (!ready) condition.wait(mutex);
    EXPECT_EQ(condition.waitRelative(mutex, 1000000), android::TIMED_OUT);
  }
  signaller.join();
  EXPECT_EQ(mutex.tryLock(), android::OK);
  mutex.unlock();
}

}  // namespace
