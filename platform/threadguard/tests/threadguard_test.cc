// Exceptions stop at the thread entry: logged and reported, or kept for the
// joining thread.
#include "threadguard/threadguard.h"

#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <pthread.h>

#include <stdexcept>

namespace {

TEST(RunCatching, ReportsAndLogsWhatItStopped) {
  platform::LogCapture log;
  int ran = 0;
  EXPECT_TRUE(threadguard::RunCatching("guard", [&] { ++ran; }));
  EXPECT_FALSE(threadguard::RunCatching("guard", [] { throw std::runtime_error("stage broke"); }));
  // An int does not derive from std::exception, so this goes through the catch-all branch, which
  // logs the fixed text checked below.
  EXPECT_FALSE(threadguard::RunCatching("guard", [] { throw 7; }));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "guard", "stage broke"));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "guard", "unknown exception"));
}

void* Throws(void* message) { throw std::runtime_error(static_cast<const char*>(message)); }
void* Counts(void* counter) {
  ++*static_cast<int*>(counter);
  return nullptr;
}

TEST(Workers, TheJoiningThreadRethrowsTheFirstKeptException) {
  int counted = 0;
  // Mutable arrays, because Worker::arg is a plain void pointer and a string literal would not
  // convert to it.
  char second[] = "second", fourth[] = "fourth";
  threadguard::Worker workers[4] = {{Counts, &counted, {}}, {Throws, second, {}}, {Counts, &counted, {}},
                                    {Throws, fourth, {}}};
  pthread_t threads[4];
  for (int i = 0; i < 4; ++i) ASSERT_EQ(pthread_create(&threads[i], nullptr, threadguard::RunWorker, &workers[i]), 0);
  for (pthread_t t : threads) pthread_join(t, nullptr);
  EXPECT_EQ(counted, 2);
  try {
    threadguard::RethrowFirst(workers, 4);
    ADD_FAILURE() << "nothing rethrown";
  } catch (const std::runtime_error& e) {
    // Worker 1 stands before worker 3 in the array, so its message comes out even if the fourth
    // thread threw earlier.
    EXPECT_STREQ(e.what(), "second");
  }
  // A count of 1 covers only workers[0], which returned normally and kept no exception, so there
  // is nothing to rethrow.
  EXPECT_NO_THROW(threadguard::RethrowFirst(workers, 1));
}

}  // namespace
