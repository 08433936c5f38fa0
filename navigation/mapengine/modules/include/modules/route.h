// What the other engine modules ask of the route planning module.
#pragma once

#include <cstdint>

int ROUTE_Init(const char* mapDataRoot, uint16_t dataVersion);
void ROUTE_Release();
int ROUTE_SetParam(uint32_t id, intptr_t value);
intptr_t ROUTE_GetParam(uint32_t id);
// The level-1 and level-2 route network positions of a map road (mesh, road
// index); 1 when answered, else 0 with both 0.
int ROUTE_GetRouteRoadId(int32_t meshNo, int32_t roadIndex, int32_t* level1, int32_t* level2);
// The link id (country-wide road id) of a level-0 route link; 0 when absent.
uint32_t ROUTE_ReadLinkRecordWrap(int32_t meshNo, int32_t linkPosition);
