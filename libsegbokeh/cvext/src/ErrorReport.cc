#include "ErrorReport.h"

#include <opencv2/core/core_c.h>

namespace cvext {

zellog::Gate& LibraryLog() {
  static zellog::Gate gate("");
  return gate;
}

void Raise(int status, const char* func, const char* message, const char* file, int line) {
  // cv::error hands the report to a handler installed with cvRedirectError, then throws.
  cv::error(status, message, func, file, line);
  throw cv::Exception(status, message, func, file, line);  // not reached
}

void LogError(const cv::Exception& error) {
  ZLOGE(LibraryLog(), "OpenCV Error: %s (%s) in %s, file %s, line %d", cvErrorStr(error.code),
        error.err.c_str(), error.func.c_str(), error.file.c_str(), error.line);
}

void LogNoMemory(const char* func) {
  ZLOGE(LibraryLog(), "OpenCV Error: %s (%s) in %s", cvErrorStr(CV_StsNoMem), "out of memory", func);
}

}  // namespace cvext
