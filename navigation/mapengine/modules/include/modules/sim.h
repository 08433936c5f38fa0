// What the other engine modules ask of the route simulation module.
#pragma once

#include <cstdint>

int SIM_Init();
void SIM_Release();
int SIM_SetParam(uint32_t id, intptr_t value);
intptr_t SIM_GetParam(uint32_t id);
