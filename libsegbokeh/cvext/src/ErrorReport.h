// Errors of the OpenCV 1.x C API: raised through OpenCV's error mechanism
// (which throws in OpenCV 4), caught at each entry point and logged the way
// OpenCV 1.x's default handler printed them.
#pragma once

#include "cvext/LibraryLog.h"

#include <opencv2/core.hpp>

namespace cvext {

// Reports `status` with the function text and message of the call, and throws.
[[noreturn]] void Raise(int status, const char* func, const char* message, const char* file, int line);

// Logs a caught error at error priority.
void LogError(const cv::Exception& error);
void LogNoMemory(const char* func);

}  // namespace cvext

#define CVEXT_RAISE(status, func, message) ::cvext::Raise((status), (func), (message), __FILE__, __LINE__)

// Runs `body` and turns what it throws into a log line; for C entry points.
#define CVEXT_CATCH_ALL(func, body)        \
  try {                                     \
    body;                                   \
  } catch (const cv::Exception& error) {    \
    ::cvext::LogError(error);               \
  } catch (const std::bad_alloc&) {         \
    ::cvext::LogNoMemory(func);             \
  }
