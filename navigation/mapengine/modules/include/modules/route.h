// What the other engine modules ask of the route planning module.
#pragma once

#include <cstdint>

int ROUTE_Init(const char* mapDataRoot, uint16_t dataVersion);
void ROUTE_Release();
int ROUTE_SetParam(uint32_t id, intptr_t value);
intptr_t ROUTE_GetParam(uint32_t id);
