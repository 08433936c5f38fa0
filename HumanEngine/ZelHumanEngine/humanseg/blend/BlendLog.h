// Log gate of the image blend (tag "ZEL_FaceProcess").
#pragma once

#include <zellog/zellog.h>

namespace blend {
extern zellog::Gate& kLog;
}  // namespace blend
