#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "utils/Looper.h"
#include "utils/Thread.h"

namespace {

using namespace std::chrono_literals;

class PollThread : public android::Thread {
 public:
  explicit PollThread(android::sp<android::Looper> looper)
      : android::Thread(false), looper(std::move(looper)) {}
  std::atomic<int> loops{0};
  char name[16] = {};

 private:
  bool threadLoop() override {
    // The name is read before the count moves, so a reader that sees a loop sees the name.
    if (loops.load() == 0) prctl(PR_GET_NAME, name);
    loops.fetch_add(1);
    looper->pollOnce(-1);
    return true;
  }
  android::sp<android::Looper> looper;
};

struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int fds[2];
};

int CountBytes(int fd, int events, void* data) {
  char buf[16];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) static_cast<std::atomic<int>*>(data)->fetch_add(static_cast<int>(n));
  return (events & android::Looper::EVENT_INPUT) ? 1 : 0;
}

int OneShot(int fd, int, void* data) {
  char c;
  if (read(fd, &c, 1) == 1) static_cast<std::atomic<int>*>(data)->fetch_add(1);
  return 0;
}

// Waits until `pred` holds; the deadline only ends a wait for something that
// never comes, so it leaves a loaded machine seconds to start a thread.
template <typename Pred>
bool WaitFor(Pred pred) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!pred() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  return pred();
}

TEST(LooperTest, BlockedPollIsWokenAndJoined) {
  android::sp<android::Looper> looper = new android::Looper(false);
  android::sp<PollThread> thread = new PollThread(looper);
  ASSERT_EQ(thread->run("sensor looper thread", -8, 0), android::OK);
  EXPECT_EQ(thread->run("again"), android::INVALID_OPERATION);
  ASSERT_TRUE(WaitFor([&] { return thread->loops.load() >= 1; }));
  EXPECT_STREQ(thread->name, "sensor looper t");  // the kernel keeps 15 characters
  EXPECT_TRUE(thread->isRunning());

  thread->requestExit();
  looper->wake();
  EXPECT_EQ(thread->join(), android::OK);
  EXPECT_FALSE(thread->isRunning());
}

TEST(LooperTest, CallbacksRunForReadyDescriptorsUntilRemoved) {
  android::sp<android::Looper> looper = new android::Looper(false);
  Pipe kept, once;
  std::atomic<int> bytes{0}, shots{0};
  EXPECT_EQ(looper->addFd(kept.fds[0], 0, android::Looper::EVENT_INPUT, CountBytes, &bytes), 1);
  EXPECT_EQ(looper->addFd(once.fds[0], 1, android::Looper::EVENT_INPUT, OneShot, &shots), 1);
  EXPECT_EQ(looper->addFd(-1, 0, android::Looper::EVENT_INPUT, CountBytes, &bytes), -1);
  EXPECT_EQ(looper->addFd(kept.fds[0], 0, android::Looper::EVENT_INPUT, nullptr, &bytes), -1);

  EXPECT_EQ(looper->pollOnce(0), android::Looper::POLL_TIMEOUT);
  ASSERT_EQ(write(kept.fds[1], "abc", 3), 3);
  ASSERT_EQ(write(once.fds[1], "xy", 2), 2);
  EXPECT_EQ(looper->pollOnce(1000), android::Looper::POLL_CALLBACK);
  EXPECT_EQ(bytes.load(), 3);
  EXPECT_EQ(shots.load(), 1);

  // The one-shot descriptor unregistered itself: its remaining byte stays unread.
  EXPECT_EQ(looper->pollOnce(0), android::Looper::POLL_TIMEOUT);
  EXPECT_EQ(looper->removeFd(once.fds[0]), 0);
  EXPECT_EQ(looper->removeFd(kept.fds[0]), 1);
  ASSERT_EQ(write(kept.fds[1], "d", 1), 1);
  EXPECT_EQ(looper->pollOnce(0), android::Looper::POLL_TIMEOUT);
  EXPECT_EQ(bytes.load(), 3);

  looper->wake();
  EXPECT_EQ(looper->pollOnce(0), android::Looper::POLL_WAKE);
}

int ThrowingCallback(int, int, void*) { throw std::runtime_error("sensor callback broke"); }

// A callback that throws on the looper thread ends that loop, as returning
// false would: the thread is joined and the process goes on.
TEST(LooperTest, AnExceptionOnTheLoopEndsTheThreadNotTheProcess) {
  platform::LogCapture log;
  android::sp<android::Looper> looper = new android::Looper(false);
  Pipe pipe_;
  ASSERT_EQ(looper->addFd(pipe_.fds[0], 0, android::Looper::EVENT_INPUT, ThrowingCallback, nullptr), 1);
  android::sp<PollThread> thread = new PollThread(looper);
  ASSERT_EQ(thread->run("throwing loop"), android::OK);
  ASSERT_EQ(write(pipe_.fds[1], "x", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return !thread->isRunning(); }));
  EXPECT_EQ(thread->join(), android::OK);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "libutils", "sensor callback broke"));
}

}  // namespace
