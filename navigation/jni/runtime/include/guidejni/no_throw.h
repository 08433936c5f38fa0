// No C++ exception leaves the bridge. An exception that left a native would
// unwind through the JVM's frames, and one that left a callback through the
// middleware's: either ends the process. What throws in the bridge is its
// own allocations (copies of Java arrays, of a file, buffers for the
// middleware's answers sized by the application): std::bad_alloc, or
// std::length_error for a size past a container's limit.
//
// Each native and callback that allocates runs its body through
// AnswerOnFailure (RunWithoutThrowing when it has no answer): a body that
// throws releases what it holds on the way out (the middleware lock, local
// references, texts) and the call answers `failed`. The JVM's own pending
// exceptions are left as they are.
#pragma once

#include <utility>

namespace guidejni {

// Logs (tag "GuideJni") that a call gave up for want of memory.
void ReportNoMemory() noexcept;

template <typename Result, typename Body>
Result AnswerOnFailure(Result failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    ReportNoMemory();
    return failed;
  }
}

template <typename Body>
void RunWithoutThrowing(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    ReportNoMemory();
  }
}

}  // namespace guidejni
