/*
 * Logs failed checks and returns to the caller without aborting; invalid arguments log as errors,
 * others as warnings.
 */
#include <android/log.h>

#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

constexpr char kAssertTag[] = "piAssert";
// Conversions must match the argument order both functions pass.
constexpr char kAssertFormat[] = "piAssert failed:%s, %s(%d)\n";

}  // namespace

void piAssertFailed(const char* condition, const char* file, int line) {
  __android_log_print(ANDROID_LOG_WARN, kAssertTag, kAssertFormat, condition, file, line);
}

void piAssertFailedInvalidArgument(const char* condition, const char* file, int line) {
  __android_log_print(ANDROID_LOG_ERROR, kAssertTag, kAssertFormat, condition, file, line);
  // Changes the calling thread's number only.
  piSetErrno(ePiErrno_InvalidArgument);
}

}  // namespace nspi
