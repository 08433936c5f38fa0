// The counting event: a count of pending signals guarded by the event's own
// recursive mutex, and a condition variable that waits on that mutex.
#include <errno.h>

#include <new>

#include "pi/required/Diagnostics.h"
#include "threads/thread_mutex.h"

namespace nspi {
namespace {

constexpr long long kNanosPerSecond = 1000000000;

// Holds the event's mutex for a scope; a failed lock holds nothing.
class Held {
 public:
  // Records whether this lock succeeded, so the destructor unlocks only what was really taken.
  explicit Held(cThreadMutex* mutex) : mMutex(mutex), mbLocked(mutex->Lock()) {}
  ~Held() {
    if (mbLocked) mMutex->Unlock();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  bool Locked() const { return mbLocked; }

 private:
  cThreadMutex* mMutex;
  bool mbLocked;
};

}  // namespace

timespec piEventDeadline(const timeval& now, unsigned long long timeoutMs) {
  timespec deadline;
  // Both parts are below one second, so a single carry is enough. With now at 10 s 900000 us and a
  // timeout of 1250 ms, nanos is 1150000000, which becomes 150000000 with a deadline second of 10
  // + 1 + 1 = 12.
  long long nanos = static_cast<long long>(timeoutMs % 1000) * 1000000 + static_cast<long long>(now.tv_usec) * 1000;
  deadline.tv_sec = now.tv_sec + static_cast<time_t>(timeoutMs / 1000);
  if (nanos >= kNanosPerSecond) {
    nanos %= kNanosPerSecond;
    deadline.tv_sec += 1;
  }
  deadline.tv_nsec = static_cast<long>(nanos);
  return deadline;
}

class cThreadEvent : public cIRefObjectImpl<iThreadEvent, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cThreadEvent() : mbInit(false), mdCount(0), mCondition() {}
  ~cThreadEvent() override {
    if (mbInit) pthread_cond_destroy(&mCondition);
  }

  bool Init() {
    mptrLock = piCreateRecursiveMutex();
    piAssert(!mptrLock.IsNull(), false);
    mbInit = pthread_cond_init(&mCondition, nullptr) == 0;
    return mbInit;
  }

  bool Fire() override {
    Held held(mptrLock);
    if (!held.Locked()) return false;
    // The count remembers a signal fired while nobody waits; the condition variable alone would
    // lose it.
    ++mdCount;
    return pthread_cond_signal(&mCondition) == 0;
  }

  bool Wait() override {
    Held held(mptrLock);
    if (!held.Locked()) return false;
    // Wakeups can be spurious, or another waiter may have taken the count first, so it is tested
    // again each time. The wait releases the mutex while blocked, which lets Fire in.
    while (mdCount == 0) {
      if (pthread_cond_wait(&mCondition, mptrLock->Native()) != 0) return false;
    }
    // One wait takes all pending signals: after three calls to Fire, the first Wait returns at
    // once and the next one blocks.
    mdCount = 0;
    return true;
  }

  bool TimedWait(unsigned long long timeoutMs) override {
    timeval now;
    piAssert(gettimeofday(&now, NULL)==0, false);
    // The deadline is absolute and set before locking, so neither repeated wakeups nor time spent
    // getting the mutex extend it.
    const timespec deadline = piEventDeadline(now, timeoutMs);
    Held held(mptrLock);
    if (!held.Locked()) return false;
    while (mdCount == 0) {
      // A signal that arrives just as the time runs out still counts as success.
      if (pthread_cond_timedwait(&mCondition, mptrLock->Native(), &deadline) != 0 && mdCount == 0) return false;
    }
    mdCount = 0;
    return true;
  }

  void Reset() override {
    Held held(mptrLock);
    if (held.Locked()) mdCount = 0;
  }

 private:
  bool mbInit;
  int mdCount;
  pthread_cond_t mCondition;
  cSmartPtr<cThreadMutex> mptrLock;
};

iThreadEvent* piCreateThreadEvent() {
  cSmartPtr<cThreadEvent> event(new (std::nothrow) cThreadEvent());
  if (event.IsNull() || !event->Init()) return nullptr;
  return event.PtrAndSetNull();
}

}  // namespace nspi
