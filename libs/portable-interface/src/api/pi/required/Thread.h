// Threads, recursive mutexes, counting events and the scope lock, over POSIX
// threads. Factories follow the object model's convention (count 0, null on
// failure).
//
// A thread runs one iThreadRunnable per Start and is never interrupted: Stop
// only waits for the runnable to return by itself. The started thread keeps
// what it uses (its events, alive flag and runnable) alive until it ends, so
// a thread object may be released while its thread still runs: destruction
// waits up to 3000 ms, then lets the thread finish on its own (detached).
// Ended threads are joined.
//
// Every runtime mutex is recursive. An event counts signals: a wait returns
// at once while signals are pending and consumes all of them (several fires
// before a wait wake it once). Timeouts are in milliseconds; TimedWait's
// deadline is on the wall clock.
//
// The virtual slot orders below are shared by both libraries: never reorder.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/String.h"

namespace nspi {

class PI_PUBLIC iThreadRunnable : public virtual iRefObject {
 public:
  virtual void Run() = 0;
};

class PI_PUBLIC iThread : public iRefObject {
 public:
  virtual bool IsAlive() = 0;
  // Waits for a previous run to end, starts the runnable on a new thread and
  // waits (up to 60 s) until it runs. False for a null runnable or when no
  // thread can be made.
  virtual bool Start(iThreadRunnable* pJob) = 0;
  // True once the runnable has returned (or was not running); false when it
  // still runs after the timeout.
  virtual bool Stop(unsigned long long timeoutMs) = 0;
  virtual cStringUTF8 GetName() = 0;
  // Affinity and priority are not supported: 0, false, false, 4.
  virtual unsigned long long GetAffinity() = 0;
  virtual bool SetAffinity(unsigned long long mask) = 0;
  virtual bool SetPriority(int priority) = 0;
  virtual int GetPriority() = 0;
};

class PI_PUBLIC iThreadMutex : public iRefObject {
 public:
  virtual bool Lock() = 0;
  virtual bool Unlock() = 0;
};

class PI_PUBLIC iThreadEvent : public iRefObject {
 public:
  virtual bool Wait() = 0;
  // False at the deadline (signals stay untouched) or on a wait error.
  virtual bool TimedWait(unsigned long long timeoutMs) = 0;
  virtual bool Fire() = 0;
  // Drops the pending signals.
  virtual void Reset() = 0;
};

// Holds a retained mutex locked for its scope; a null mutex is reported and
// nothing is locked.
class PI_PUBLIC cMutexLock {
 public:
  explicit cMutexLock(iThreadMutex* pLock);
  ~cMutexLock();
  cMutexLock(const cMutexLock&) = delete;
  cMutexLock& operator=(const cMutexLock&) = delete;

 private:
  cSmartPtr<iThreadMutex> mptrLock;
};

PI_PUBLIC iThread* piCreateThread(const char* name);
PI_PUBLIC iThreadMutex* piCreateThreadMutex();
PI_PUBLIC iThreadEvent* piCreateThreadEvent();
// The caller's kernel thread id.
PI_PUBLIC long long piGetThreadId();

// Called on every runtime thread right after its runnable has returned; the
// JNI glue sets it to detach the thread from the Java VM. Null for none.
typedef void (*piThreadEndHook)();
PI_PUBLIC void piSetThreadEndHook(piThreadEndHook hook);

}  // namespace nspi
