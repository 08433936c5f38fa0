// The platform's mutex with its scoped lock, and the condition that waits on it.
#pragma once

#include <stdint.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "utils/Errors.h"

namespace android {

class Condition;

class Mutex {
 public:
  Mutex() = default;
  explicit Mutex(const char*) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  status_t lock() {
    mMutex.lock();
    return OK;
  }
  void unlock() { mMutex.unlock(); }
  status_t tryLock() { return mMutex.try_lock() ? OK : WOULD_BLOCK; }

  // Holds the mutex for its scope.
  class Autolock {
   public:
    explicit Autolock(Mutex& mutex) : mLock(mutex) { mLock.lock(); }
    explicit Autolock(Mutex* mutex) : mLock(*mutex) { mLock.lock(); }
    ~Autolock() { mLock.unlock(); }
    Autolock(const Autolock&) = delete;
    Autolock& operator=(const Autolock&) = delete;

   private:
    Mutex& mLock;
  };

 private:
  friend class Condition;
  std::mutex mMutex;
};

typedef Mutex::Autolock AutoMutex;

class Condition {
 public:
  Condition() = default;
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  // The caller holds `mutex`; it is released while waiting and held again on return.
  status_t wait(Mutex& mutex) {
    std::unique_lock<std::mutex> lock(mutex.mMutex, std::adopt_lock);
    mCondition.wait(lock);
    lock.release();
    return OK;
  }
  // As wait, for at most `reltime` nanoseconds: TIMED_OUT when they passed.
  status_t waitRelative(Mutex& mutex, int64_t reltime) {
    std::unique_lock<std::mutex> lock(mutex.mMutex, std::adopt_lock);
    const std::cv_status status = mCondition.wait_for(lock, std::chrono::nanoseconds(reltime));
    lock.release();
    return status == std::cv_status::timeout ? TIMED_OUT : OK;
  }
  void signal() { mCondition.notify_one(); }
  void broadcast() { mCondition.notify_all(); }

 private:
  std::condition_variable mCondition;
};

}  // namespace android
