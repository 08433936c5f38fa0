// No C++ exception leaves a library's exported function. One that did would
// unwind through its caller's C or JNI frames and end the process; what throws
// inside a library is its own memory running short (std::bad_alloc), a size
// past a container's limit (std::length_error) and the like.
//
// Every exported function's body is a function-try-block closed by the
// guard: whatever the body throws is logged once, under the library's log tag
// with the function's name, and the function answers its failure value (the
// one its callers are told to expect when it fails). Locals, locks and scoped
// resources of the body are released on the way out.
//
//   int QZMID_DrawMap(int frameClass) try {
//     return DrawPath(frameClass, nullptr);
//   } EXPORT_GUARD(-1)
//
//   void QRE_CleanAQRE() try {
//     ...
//   } EXPORT_GUARD_VOID()
//
// Each library names its log tag once, for all its sources, in its build
// (the compile definition EXPORT_GUARD_TAG). tools/check-export-guards.py
// checks that every function a library exports is defined this way.
#pragma once

namespace exportguard {

// Logs the exception being handled (its what() when it has one) under `tag`:
// "<function>: <what>; answering the failure value". Call only from a handler.
void ReportEscape(const char* tag, const char* function) noexcept;

}  // namespace exportguard

#define EXPORT_GUARD(failed)                                 \
  catch (...) {                                               \
    ::exportguard::ReportEscape(EXPORT_GUARD_TAG, __func__); \
    return (failed);                                          \
  }

#define EXPORT_GUARD_VOID()                                   \
  catch (...) {                                               \
    ::exportguard::ReportEscape(EXPORT_GUARD_TAG, __func__); \
  }
