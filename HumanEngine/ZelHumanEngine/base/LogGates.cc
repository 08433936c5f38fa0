/*
 * Defines each gate accessor around a function-local static, so a gate is built on its first call,
 * once even across threads, and later calls share it.
 */
#include "base/LogGates.h"

namespace hplog {

#define HP_LOG_GATE(function, tag)      \
  zellog::Gate& function() {            \
    static zellog::Gate gate(tag);      \
    return gate;                        \
  }

HP_LOG_GATE(FaceProcess, "ZEL_FaceProcess")
HP_LOG_GATE(HumanProcess, "ZEL_HumanProcess")
HP_LOG_GATE(CameraFace, "CameraFace_ZEL")
HP_LOG_GATE(FaceKpi, "CameraFace_FE")
HP_LOG_GATE(Sensor, "CameraFace_Sensor")
HP_LOG_GATE(Detector, "TB_FACEDETECTOR")
HP_LOG_GATE(NullTag, nullptr)

#undef HP_LOG_GATE

}  // namespace hplog
