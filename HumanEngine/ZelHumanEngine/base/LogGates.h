// One log gate per tag for the whole library: every line under a tag obeys one
// reading of the maker's per-tag log mask.
#pragma once

#include <zellog/zellog.h>

namespace hplog {

zellog::Gate& FaceProcess();   // "ZEL_FaceProcess"
zellog::Gate& HumanProcess();  // "ZEL_HumanProcess"
zellog::Gate& CameraFace();    // "CameraFace_ZEL"
zellog::Gate& FaceKpi();       // "CameraFace_FE"
zellog::Gate& Sensor();        // "CameraFace_Sensor"
zellog::Gate& Detector();      // "TB_FACEDETECTOR"
zellog::Gate& NullTag();       // the C entry points, the matting, the hair detection, ...

}  // namespace hplog
