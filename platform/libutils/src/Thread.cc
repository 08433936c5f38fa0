/*
 * Runs threadLoop() on a detached POSIX thread and tracks its life in flags guarded by mLock.
 * run() takes a strong reference and passes a StartRecord to entry(), which frees the record,
 * loops, clears mRunning, signals mExited and drops the reference. A detached thread cannot be
 * joined through pthreads, so join() waits on mExited instead. Once mRunning is false, run() may
 * start the object again.
 */
#include "utils/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "threadguard/threadguard.h"

namespace android {

namespace {

// pthread names hold 15 characters and the terminator.
void NameThisThread(const char* name) {
  if (!name) return;
  // The system call wrapper rejects longer names outright instead of shortening them.
  std::string shortName(name, strnlen(name, 15));
  pthread_setname_np(pthread_self(), shortName.c_str());
}

// Owns a copy of the name, since the caller's pointer need not outlive run().
struct StartRecord {
  Thread* thread;
  std::string name;
};

}  // namespace

Thread::Thread(bool) {}

Thread::~Thread() = default;

status_t Thread::readyToRun() { return OK; }

status_t Thread::run(const char* name, int32_t priority, size_t stack) {
  // Held across pthread_create, so the new thread, which takes mLock before its loop, finds
  // mThread already written.
  std::unique_lock<std::mutex> lock(mLock);
  if (mRunning) return INVALID_OPERATION;
  mExitPending = false;
  mPriority = priority;
  mTid = -1;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stack) pthread_attr_setstacksize(&attr, stack);
  // The running thread keeps the object alive until it leaves its loop.
  incStrong(this);
  auto* record = new StartRecord{this, name ? name : ""};
  mRunning = true;
  const int err = pthread_create(&mThread, &attr, &Thread::entry, record);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    mRunning = false;
    delete record;
    // Dropping the reference may delete this object, and the mutex must not be locked or touched
    // after that.
    lock.unlock();
    decStrong(this);
    return -err;
  }
  return OK;
}

void* Thread::entry(void* arg) {
  auto* record = static_cast<StartRecord*>(arg);
  Thread* self = record->thread;
  NameThisThread(record->name.c_str());
  delete record;
  {
    std::lock_guard<std::mutex> lock(self->mLock);
    // Linux keeps nice values per thread, so setting one by thread id leaves the other threads as
    // they are.
    self->mTid = static_cast<pid_t>(syscall(SYS_gettid));
    // Raising the priority needs a right this process may lack; the loop runs anyway.
    setpriority(PRIO_PROCESS, static_cast<id_t>(self->mTid), self->mPriority);
  }
  bool first = true;
  for (;;) {
    bool keepGoing = false;
    // A loop that throws ends like one that returned false.
    const bool returned = threadguard::RunCatching("libutils", [&] {
      if (first) {
        first = false;
        // If readyToRun() fails or an exit was requested before the first pass, threadLoop() is
        // not called at all.
        keepGoing = self->readyToRun() == OK && !self->exitPending() && self->threadLoop();
      } else {
        keepGoing = self->threadLoop();
      }
    });
    if (!returned || !keepGoing || self->exitPending()) break;
  }
  {
    std::lock_guard<std::mutex> lock(self->mLock);
    self->mRunning = false;
    self->mExitPending = true;
    self->mExited.notify_all();
  }
  // Must come last and outside the lock: this may delete the object.
  self->decStrong(self);
  return nullptr;
}

void Thread::requestExit() {
  std::lock_guard<std::mutex> lock(mLock);
  mExitPending = true;
}

bool Thread::exitPending() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mExitPending;
}

status_t Thread::requestExitAndWait() {
  requestExit();
  return join();
}

status_t Thread::join() {
  std::unique_lock<std::mutex> lock(mLock);
  // mThread is compared only while running, as the id of an ended detached thread may be reused.
  if (mRunning && pthread_equal(mThread, pthread_self())) return WOULD_BLOCK;
  // Returns at once for a thread that was never started.
  mExited.wait(lock, [this] { return !mRunning; });
  return OK;
}

bool Thread::isRunning() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mRunning;
}

pid_t Thread::getTid() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mRunning ? mTid : -1;
}

}  // namespace android
