// What the engine core asks of the traffic module.
#pragma once

#include <cstdint>

int RTIC_Init(const char* mapDataRoot);
int RTIC_TrafficFinal();
int RTIC_SetParam(uint32_t id, intptr_t value);
intptr_t RTIC_GetParam(uint32_t id);
