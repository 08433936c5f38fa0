// Thread entries that no exception leaves. An exception that reaches a thread
// entry would end the whole process (std::terminate), so every entry runs its
// body through one of these:
//  - RunCatching, for a thread that owns its job: the exception is logged and
//    becomes the job's failure;
//  - Worker / RunWorker / RethrowFirst, for workers a stage starts and joins:
//    each worker keeps its exception and the joining thread rethrows the first
//    one, so the stage fails where its caller already handles failures.
#pragma once

#include <cstddef>
#include <exception>

namespace threadguard {

// Logs an exception that reached a thread entry, as an error under `tag`.
void LogEscaped(const char* tag, const char* what) noexcept;

// Runs body(); true when it returned, false (and a log line) when it threw.
template <class Body>
bool RunCatching(const char* tag, Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    LogEscaped(tag, e.what());
  } catch (...) {
    LogEscaped(tag, "unknown exception");
  }
  return false;
}

// One worker of a stage: its pthread-style entry and argument, and the
// exception that ended it early.
struct Worker {
  void* (*entry)(void*) = nullptr;
  void* arg = nullptr;
  std::exception_ptr error;
};

// A pthread entry over a Worker*: runs entry(arg), keeping its exception.
void* RunWorker(void* worker) noexcept;

// After every worker was joined: rethrows the first exception a worker kept.
void RethrowFirst(const Worker* workers, size_t count);

}  // namespace threadguard
