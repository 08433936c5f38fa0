/*
 * Writes one fixed error line to Android's log, whatever was thrown.
 */
#include "guidejni/no_throw.h"

#include <android/log.h>

namespace guidejni {

void ReportNoMemory() noexcept {
  __android_log_print(ANDROID_LOG_ERROR, "GuideJni", "out of memory: the call answers its failure value");
}

}  // namespace guidejni
