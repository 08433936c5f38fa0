// The drawing engine's functions the middleware's tests record (doubles.h),
// declared by libdraw3d's own header.
#pragma once

#include <cstdint>

#include "draw3d/qre.h"

// Style tables: line and area classes below kQreLineClasses, buildings below
// kQreBuildingClasses; 1 when kept, 0 for an index out of range.
inline constexpr int32_t kQreLineClasses = 150;
inline constexpr int32_t kQreBuildingClasses = 100;
// QRE_GetParam id that copies the 128 ASCII advance widths.
inline constexpr int32_t kQreAdvanceWidths = 13;
