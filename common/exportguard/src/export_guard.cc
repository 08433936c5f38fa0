#include "exportguard/export_guard.h"

#include <android/log.h>

#include <exception>

namespace exportguard {

void ReportEscape(const char* tag, const char* function) noexcept {
  const char* what = "an exception that is not a std::exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  // The report must not end the process it protects: a log that fails (or a
  // stand-in for it that throws) leaves the failure value answered unlogged.
  try {
    __android_log_print(ANDROID_LOG_ERROR, tag, "%s: %s; answering the failure value", function, what);
  } catch (...) {
  }
}

}  // namespace exportguard
