// What the engine core asks of the view module.
#pragma once

#include <cstdint>

#include "navi/mek_records.h"

int VIEW_Init();
void VIEW_Release();
int VIEW_SetParam(uint32_t id, intptr_t value);
intptr_t VIEW_GetParam(uint32_t id);
// The engine's one main map object; it lives as long as the library.
tagMEKMAPOBJECT* VIEW_GetMainMapObject();
// The horizontal scale factor the view keeps for heading computations.
double VIEW_GetHorizontalScale();
// Square root of a non-negative 16-bit integer through the view's table.
double VIEW_FastSqrt(int n);
