// The per-thread error number: a heap cell per thread behind one thread-local
// key. The key is made once per process, by piInit or by the first use of the
// error number, and reused by every later start: a new key per start would
// spend the process's limited supply of keys.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>

#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

std::mutex g_KeyMutex;
std::atomic<bool> g_KeyReady{false};
pthread_key_t g_Key;

void ThreadLocalDestructor(void* cell) { free(cell); }

bool piInitErrno() {
  if (g_KeyReady.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(g_KeyMutex);
  if (g_KeyReady.load(std::memory_order_relaxed)) return true;
  piAssert(pthread_key_create(&g_Key, ThreadLocalDestructor) == 0, false);
  g_KeyReady.store(true, std::memory_order_release);
  return true;
}

unsigned* ErrnoCell(bool create) {
  if (!piInitErrno()) return nullptr;
  auto* cell = static_cast<unsigned*>(pthread_getspecific(g_Key));
  if (cell || !create) return cell;
  cell = static_cast<unsigned*>(calloc(1, sizeof(unsigned)));
  if (cell && pthread_setspecific(g_Key, cell) != 0) {
    free(cell);
    cell = nullptr;
  }
  return cell;
}

}  // namespace

bool piInit() {
  piAssert(piInitErrno(), false);
  return true;
}

void piTerm() {}

unsigned piGetErrno() {
  const unsigned* cell = ErrnoCell(false);
  return cell ? *cell : 0;
}

void piSetErrno(unsigned error) {
  if (unsigned* cell = ErrnoCell(true)) *cell = error;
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
