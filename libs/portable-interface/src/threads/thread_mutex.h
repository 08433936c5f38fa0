// The recursive mutex, visible inside the threads component so that an
// event's condition variable can wait on its POSIX mutex.
#pragma once

#include <pthread.h>
#include <sys/time.h>
#include <time.h>

#include "pi/required/Thread.h"

namespace nspi {

class cThreadMutex : public cIRefObjectImpl<iThreadMutex, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cThreadMutex();
  ~cThreadMutex() override;
  bool Init();

  bool Lock() override;
  bool Unlock() override;

  pthread_mutex_t* Native() { return &mMutex; }

 private:
  pthread_mutex_t mMutex;
  bool mbInit;
};

cThreadMutex* piCreateRecursiveMutex();

// The absolute wall-clock deadline `timeoutMs` after `now`.
timespec piEventDeadline(const timeval& now, unsigned long long timeoutMs);

}  // namespace nspi
