// The drawing engine's functions the middleware's tests use, declared as
// libdraw3d exports them, and recorded by the QRE_ recorder (doubles.h).
#pragma once

#include <cstdint>

#include "guidemid/draw3d_calls.h"
#include "navi/draw_records.h"

// Style tables: line and area classes below kQreLineClasses, buildings below
// kQreBuildingClasses; 1 when kept, 0 for an index out of range.
inline constexpr int32_t kQreLineClasses = 150;
inline constexpr int32_t kQreBuildingClasses = 100;
// QRE_GetParam id that copies the 128 ASCII advance widths.
inline constexpr int32_t kQreAdvanceWidths = 13;

extern "C" {

int QRE_SetLineInfo(int32_t index, DrawLineStyle style);
int QRE_SetAreaInfo(int32_t index, DrawAreaStyle style);
int QRE_SetBuildingInfo(int32_t index, DrawBuildingStyle style);

}  // extern "C"
