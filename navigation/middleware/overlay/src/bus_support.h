// What the bus markers and the station label share: the view kind that
// shows a bus scheme.
#pragma once

#include "guidemid/midparam.h"

namespace midbus {

inline constexpr MidParamId kParamViewKind = 0x1105;
inline constexpr int32_t kViewKindBus = 2;

}  // namespace midbus
