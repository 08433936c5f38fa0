#include "guidejni/middleware_lock.h"

#include <pthread.h>

namespace guidejni {
namespace {
// Initialised before any code runs and never destroyed: a Java thread may
// still be inside a native while the process runs its exit handlers.
pthread_mutex_t gMiddlewareMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
}  // namespace

// A recursive mutex fails only past 2^31 nested holds.
MiddlewareLock::MiddlewareLock() noexcept { pthread_mutex_lock(&gMiddlewareMutex); }

MiddlewareLock::~MiddlewareLock() { pthread_mutex_unlock(&gMiddlewareMutex); }

}  // namespace guidejni
