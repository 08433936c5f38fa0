#include <sys/time.h>

#include <android/log.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/Thread.h"
#include "platform/log_capture.h"
#include "threads/thread_mutex.h"

namespace nspi {
namespace {

// Runs a function as a runnable.
template <class F>
class Job : public cIRefObjectImpl<iThreadRunnable, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  explicit Job(F f) : mFunction(f) {}
  void Run() override { mFunction(); }

 private:
  F mFunction;
};

template <class F>
cSmartPtr<iThreadRunnable> MakeJob(F f) {
  return cSmartPtr<iThreadRunnable>(new Job<F>(f));
}

TEST(ThreadMutex, ReentersOnOneThreadAndExcludesOthers) {
  cSmartPtr<iThreadMutex> mutex(piCreateThreadMutex());
  ASSERT_FALSE(mutex.IsNull());
  std::atomic<bool> otherHasIt{false};
  std::thread other;
  {
    cMutexLock outer(mutex);
    cMutexLock inner(mutex);  // the same thread again: no deadlock
    other = std::thread([&] {
      cMutexLock lock(mutex);
      otherHasIt = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherHasIt);
    {
      cMutexLock third(mutex);
    }
    EXPECT_FALSE(otherHasIt);  // one unlock of three leaves it held
  }
  other.join();  // leaving both scopes let the other thread in
  EXPECT_TRUE(otherHasIt);

  // Counting under contention: every increment is inside the lock.
  int counter = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        cMutexLock lock(mutex);
        cMutexLock again(mutex);
        ++counter;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(counter, 8000);
}

TEST(ThreadMutex, ScopeLockOnNullReports) {
  platform::LogCapture capture;
  { cMutexLock lock(nullptr); }
  EXPECT_TRUE(capture.Contains("piAssert failed:pLock != NULL, "));
}

TEST(ThreadEvent, FiresCollapseAndTimedWaitsEndAtTheirDeadline) {
  cSmartPtr<iThreadEvent> event(piCreateThreadEvent());
  ASSERT_FALSE(event.IsNull());
  EXPECT_FALSE(event->TimedWait(0));  // nothing pending: the deadline is now
  event->Fire();
  event->Fire();
  EXPECT_TRUE(event->Wait());          // both fires: one wake-up
  EXPECT_FALSE(event->TimedWait(20));  // so the second wait blocks
  event->Fire();
  EXPECT_TRUE(event->TimedWait(0));  // pending: consumed at once
  event->Fire();
  event->Reset();
  EXPECT_FALSE(event->TimedWait(0));

  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    woke = event->Wait();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  event->Fire();
  waiter.join();
  EXPECT_TRUE(woke);
}

TEST(ThreadEvent, DeadlineCarriesNanosecondsIntoSeconds) {
  timeval now;
  now.tv_sec = 1000;
  now.tv_usec = 700000;
  const timespec deadline = piEventDeadline(now, 1500);
  EXPECT_EQ(deadline.tv_sec, 1002);
  EXPECT_EQ(deadline.tv_nsec, 200000000);
  const timespec exact = piEventDeadline(now, 300);
  EXPECT_EQ(exact.tv_sec, 1001);
  EXPECT_EQ(exact.tv_nsec, 0);
}

TEST(Thread, StartsRunsAndStops) {
  cSmartPtr<iThread> thread(piCreateThread("worker"));
  ASSERT_FALSE(thread.IsNull());
  EXPECT_STREQ(thread->GetName().c_str(), "worker");
  EXPECT_TRUE(thread->Stop(0));  // never started
  EXPECT_EQ(thread->GetPriority(), 4);
  EXPECT_FALSE(thread->SetPriority(1));
  EXPECT_EQ(thread->GetPriority(), 4);
  EXPECT_FALSE(thread->SetAffinity(1));
  EXPECT_EQ(thread->GetAffinity(), 0u);

  platform::LogCapture capture;
  EXPECT_FALSE(thread->Start(nullptr));
  EXPECT_TRUE(capture.Contains("piAssert failed:pJob != NULL, "));

  std::atomic<long long> ranOn{0};
  EXPECT_TRUE(thread->Start(MakeJob([&] { ranOn = piGetThreadId(); })));
  EXPECT_TRUE(thread->Stop(5000));
  EXPECT_NE(ranOn, 0);
  EXPECT_NE(ranOn, piGetThreadId());

  // Started again with another runnable; a run still going is waited for.
  cSmartPtr<iThreadEvent> release(piCreateThreadEvent());
  std::atomic<int> runs{0};
  auto blocking = MakeJob([&] {
    release->Wait();
    ++runs;
  });
  EXPECT_TRUE(thread->Start(blocking));
  EXPECT_TRUE(thread->IsAlive());
  EXPECT_FALSE(thread->Stop(20));  // still running
  EXPECT_TRUE(capture.Contains("piAssert failed:false, "));
  // The runnable is retained while it runs.
  EXPECT_EQ(blocking->GetRefCount(), 2);
  release->Fire();
  EXPECT_TRUE(thread->Stop(5000));
  EXPECT_EQ(runs, 1);
  release->Fire();
  EXPECT_TRUE(thread->Start(blocking));
  EXPECT_TRUE(thread->Stop(5000));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(blocking->GetRefCount(), 1);
}

// Destroying a thread object waits 3000 ms for the runnable and then leaves
// the thread to finish on its own, still using its events and runnable.
class OrphanJob : public cIRefObjectImpl<iThreadRunnable, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  OrphanJob(iThreadEvent* release, std::atomic<bool>* gone) : mptrRelease(release), mpGone(gone) {}
  ~OrphanJob() override { *mpGone = true; }
  void Run() override { mptrRelease->Wait(); }

 private:
  cSmartPtr<iThreadEvent> mptrRelease;
  std::atomic<bool>* mpGone;
};

// A runnable that throws ends its thread, never the process: the throw is
// told at level ERROR, the thread is no longer alive, and the thread starts
// again.
TEST(Thread, ARunnableThatThrowsEndsOnlyItsThread) {
  platform::LogCapture capture;
  piSetLogLevel(eLogLevel_Info);
  cSmartPtr<iThread> thread(piCreateThread("thrower"));
  ASSERT_TRUE(thread->Start(MakeJob([] { throw std::runtime_error("runnable failed"); })));
  EXPECT_TRUE(thread->Stop(5000));
  EXPECT_FALSE(thread->IsAlive());
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "PI", "thread runnable threw; the thread ends"));
  std::atomic<bool> ran{false};
  ASSERT_TRUE(thread->Start(MakeJob([&ran] { ran = true; })));
  EXPECT_TRUE(thread->Stop(5000));
  EXPECT_TRUE(ran);
}

TEST(Thread, ReleasedWhileItsThreadRunsWaitsThenLetsItFinish) {
  cSmartPtr<iThreadEvent> release(piCreateThreadEvent());
  std::atomic<bool> jobGone{false};
  cSmartPtr<iThreadRunnable> job(new OrphanJob(release, &jobGone));
  cSmartPtr<iThread> thread(piCreateThread("orphan"));
  ASSERT_TRUE(thread->Start(job));
  job = nullptr;  // only the thread holds the runnable now

  platform::LogCapture capture;
  const auto before = std::chrono::steady_clock::now();
  thread = nullptr;
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, std::chrono::milliseconds(2900));
  EXPECT_LT(waited, std::chrono::milliseconds(10000));
  EXPECT_TRUE(capture.Contains("piAssert failed:false, "));

  EXPECT_FALSE(jobGone);
  release->Fire();
  // The thread releases the runnable once it returns; what it still holds
  // after that (its events) is released microseconds later.
  for (int i = 0; i < 2500 && !jobGone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(jobGone);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace nspi
