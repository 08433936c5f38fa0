// A reference-counted thread object of the platform's utility library.
//
// run() starts a POSIX thread that calls readyToRun() once and then
// threadLoop() until it returns false or requestExit() was called; the thread
// holds a strong reference to the object while it runs. Priorities are the
// platform's nice values; a priority this process may not take is ignored.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <condition_variable>
#include <mutex>

#include "utils/Errors.h"
#include "utils/RefBase.h"

namespace android {

class Thread : virtual public RefBase {
 public:
  // canCallJava is accepted for the platform's signature; no Java VM exists here.
  explicit Thread(bool canCallJava = true);
  ~Thread() override;

  // OK, or INVALID_OPERATION when the thread is already running, or the
  // negated error of pthread_create.
  virtual status_t run(const char* name, int32_t priority = 0, size_t stack = 0);
  // Asks the loop to stop after the current threadLoop(); does not wait.
  virtual void requestExit();
  virtual status_t readyToRun();
  // Asks the loop to stop and waits for it; WOULD_BLOCK from the thread itself.
  status_t requestExitAndWait();
  // Waits for the loop to end without asking it to; WOULD_BLOCK from the thread itself.
  status_t join();
  bool isRunning() const;
  pid_t getTid() const;

 protected:
  bool exitPending() const;

 private:
  virtual bool threadLoop() = 0;
  static void* entry(void* self);

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  mutable std::mutex mLock;
  std::condition_variable mExited;
  bool mRunning = false;
  bool mExitPending = false;
  pthread_t mThread{};
  pid_t mTid = -1;
  int32_t mPriority = 0;
};

}  // namespace android
