// What the middleware calls of the drawing engine libdraw3d, declared as the
// middleware calls it until libdraw3d's own header lands. Values are
// pointer-wide: parameter 1 carries the map engine's decompression routine.
// The shipped library links the stand-ins of pending/draw3d.cc (answers of an
// engine that never started), the tests the recorder of testing/.
#pragma once

#include <stdint.h>

extern "C" {

// Parameters by id: 0 day flag, 1 decompression routine, 5 scale level,
// 6 model demo, 10 a value the registry mirrors (0x412), 12 engine
// pre-draw (0x409). GetParam writes through value (13: 128 advance widths).
int QRE_SetParam(int32_t id, intptr_t value);
int QRE_GetParam(int32_t id, void* value);

}  // extern "C"
