// The log tag shared by the face utilities, the face mask and the pixel helpers.
#pragma once

#include <zellog/zellog.h>

namespace faceutil {
extern zellog::Gate& kFaceLog;  // "ZEL_FaceProcess"
}  // namespace faceutil
