#pragma once

#include <zellog/zellog.h>

namespace segface {

// "TB_FACEDETECTOR": the detector's and the face utilities' lines.
zellog::Gate& DetectorLog();

}  // namespace segface
