/*
 * Keeps exceptions from leaving a pthread entry by storing them in each Worker for the thread that
 * joins.
 */
#include "threadguard/threadguard.h"

#include <android/log.h>

namespace threadguard {

void LogEscaped(const char* tag, const char* what) noexcept {
  __android_log_print(ANDROID_LOG_ERROR, tag, "exception stopped at the thread entry: %s", what);
}

void* RunWorker(void* arg) noexcept {
  Worker& worker = *static_cast<Worker*>(arg);
  try {
    worker.entry(worker.arg);
  } catch (...) {
    worker.error = std::current_exception();
  }
  return nullptr;
}

void RethrowFirst(const Worker* workers, size_t count) {
  // Array order decides which exception wins, not the order in which the workers threw.
  for (size_t i = 0; i < count; ++i)
    if (workers[i].error) std::rethrow_exception(workers[i].error);
}

}  // namespace threadguard
