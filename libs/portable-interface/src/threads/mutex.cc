/*
 * Wraps a recursive pthread mutex in a reference-counted object, with cMutexLock as its scope
 * guard. A thread may lock again what it holds, but must unlock once per lock. Init has to succeed
 * before Lock; the factories return null otherwise.
 */
#include <new>

#include "pi/required/Diagnostics.h"
#include "threads/thread_mutex.h"

namespace nspi {

cThreadMutex::cThreadMutex() : mMutex(), mbInit(false) {}

cThreadMutex::~cThreadMutex() {
  if (mbInit) pthread_mutex_destroy(&mMutex);
}

bool cThreadMutex::Init() {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  const bool made = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    pthread_mutex_init(&mMutex, &attr) == 0;
  // The attributes are needed only during initialisation, so they are destroyed whether or not the
  // mutex was made.
  pthread_mutexattr_destroy(&attr);
  mbInit = made;
  return made;
}

bool cThreadMutex::Lock() { return pthread_mutex_lock(&mMutex) == 0; }

bool cThreadMutex::Unlock() { return pthread_mutex_unlock(&mMutex) == 0; }

cThreadMutex* piCreateRecursiveMutex() {
  cSmartPtr<cThreadMutex> mutex(new (std::nothrow) cThreadMutex());
  if (mutex.IsNull() || !mutex->Init()) return nullptr;
  return mutex.PtrAndSetNull();
}

iThreadMutex* piCreateThreadMutex() { return piCreateRecursiveMutex(); }

cMutexLock::cMutexLock(iThreadMutex* pLock) {
  piAssert(pLock != NULL);
  mptrLock = pLock;
  mptrLock->Lock();
}

cMutexLock::~cMutexLock() {
  if (!mptrLock.IsNull()) mptrLock->Unlock();
}

}  // namespace nspi
