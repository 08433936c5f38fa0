// The one way the library holds a pthread mutex: for one scope, released on
// every way out of it, an exception included. A condition wait passes
// mutex() to pthread_cond_wait, which gives the mutex back before returning.
#pragma once

#include <pthread.h>

namespace base {

class ScopedLock {
 public:
  explicit ScopedLock(pthread_mutex_t& mutex) : m_mutex(mutex) { pthread_mutex_lock(&m_mutex); }
  ~ScopedLock() { pthread_mutex_unlock(&m_mutex); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

  pthread_mutex_t* mutex() const { return &m_mutex; }

 private:
  pthread_mutex_t& m_mutex;
};

}  // namespace base
