// Parameter ids and map modes several overlays read.
#pragma once

#include "guidemid/midparam.h"

namespace midoverlay {

inline constexpr MidParamId kParamPositionSource = 0x800;  // which location slot the car comes from
inline constexpr int32_t kModeHeadingUp = 1;                // map mode 1
inline constexpr int32_t kMode3D = 2;                       // map mode 2, the three-dimensional map

}  // namespace midoverlay
