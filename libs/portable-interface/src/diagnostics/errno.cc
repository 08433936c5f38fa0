// The per-thread error number: the value itself is the slot of one
// thread-local key (a pointer-sized integer), so setting it never asks for
// memory and a thread's end leaves nothing to free. The key is made once per
// process, by piInit or by the first use of the error number, and reused by
// every later start: a new key per start would spend the process's limited
// supply of keys.
#include <errno.h>
#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <mutex>

#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

std::mutex g_KeyMutex;
std::atomic<bool> g_KeyReady{false};
pthread_key_t g_Key;

bool piInitErrno() {
  if (g_KeyReady.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(g_KeyMutex);
  if (g_KeyReady.load(std::memory_order_relaxed)) return true;
  if (pthread_key_create(&g_Key, nullptr) != 0) {
    // The check keeps the record text hosts know it by.
    piAssertFailed("pthread_key_create(&g_Key, ThreadLocalDestructor) == 0", __FILE__, __LINE__);
    return false;
  }
  g_KeyReady.store(true, std::memory_order_release);
  return true;
}

}  // namespace

bool piInit() {
  piAssert(piInitErrno(), false);
  return true;
}

void piTerm() {}

unsigned piGetErrno() {
  if (!piInitErrno()) return 0;
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pthread_getspecific(g_Key)));
}

void piSetErrno(unsigned error) {
  if (piInitErrno()) pthread_setspecific(g_Key, reinterpret_cast<void*>(static_cast<uintptr_t>(error)));
}

int piGetPlatformErrno() { return errno; }

void piSetPlatformErrno(unsigned error) { errno = static_cast<int>(error); }

int piErrnoPlatformToLib(unsigned error) { return static_cast<int>(error); }

void piSetErrnoFromPlatform() { piSetErrno(static_cast<unsigned>(piErrnoPlatformToLib(piGetPlatformErrno()))); }

void piClearErrno() {
  piSetPlatformErrno(0);
  piSetErrno(0);
}

}  // namespace nspi
