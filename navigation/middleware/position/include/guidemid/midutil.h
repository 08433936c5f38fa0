// The national bounds the small exports check points against; the exports
// themselves are declared in guidemid/midutil_exports.h.
#pragma once

#include <stdint.h>

#include "guidemid/midutil_exports.h"

// The national bounds, 1e-6 degree: x in [min, max], y in (min, max].
inline constexpr int32_t kMidNationMinX = 73968124;
inline constexpr int32_t kMidNationMaxX = 140914035;
inline constexpr int32_t kMidNationMinY = 9754399;
inline constexpr int32_t kMidNationMaxY = 54132600;
