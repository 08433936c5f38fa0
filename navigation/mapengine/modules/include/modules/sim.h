// What the other engine modules ask of the route simulation module.
#pragma once

#include <cstdint>

#include "navi/mek_route_records.h"

int SIM_Init();
void SIM_Release();
int SIM_SetParam(uint32_t id, intptr_t value);
intptr_t SIM_GetParam(uint32_t id);

int SIM_StartSimulate(tagMEKGUIDEPOINT* table, int32_t count);
// 0 when not simulating, else 1.
int SIM_EndSimulate();
