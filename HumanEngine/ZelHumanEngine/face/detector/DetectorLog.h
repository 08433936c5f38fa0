// The detector's log tag; its other diagnostics go to standard output.
#pragma once

#include <zellog/zellog.h>

namespace facedetector {
extern zellog::Gate& kDetectorLog;  // "TB_FACEDETECTOR"
}  // namespace facedetector
