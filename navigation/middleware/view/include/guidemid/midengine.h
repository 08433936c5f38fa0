// The view's forwarders to the map engine's parameters and distance.
#pragma once

#include <stdint.h>

extern "C" {

// MEK_SetParam; 1.
int32_t MidEngine_SetParam(uint32_t id, intptr_t value);
// The engine's value of MEK_GetParam into *value (nothing for null); 1.
int32_t MidEngine_GetParam(uint32_t id, intptr_t* value);
// MEK_CalcDistance's metres between two points (1e-6 degree).
int32_t MidEngine_CalcDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // extern "C"
