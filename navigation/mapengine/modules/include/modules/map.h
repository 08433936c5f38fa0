// What the other engine modules ask of the map module.
#pragma once

#include <cstdint>

#include "navi/mek_map_records.h"

int MAP_Init(const char* mapDataRoot);
int MAP_Release();
int MAP_SetParam(uint32_t id, intptr_t value);
intptr_t MAP_GetParam(uint32_t id);

// Non-zero when the point lies in the special area the country test knows.
int MAP_GetCountryAreaCode(int32_t x, int32_t y);

// The level-0 mesh grid: column and row counts (from mapidx0.dat) and the
// east and south edges (1e-6 degree); the default grid before MAP_Init.
void MAP_GetLevel0Grid(int32_t* columns, int32_t* rows, int32_t* eastEdge, int32_t* southEdge);

// The data folders of an area and its neighbours (the map data root given).
int COMM_GetAdareaDirList(const char* root, int32_t adcode, tagMEKAREADIR* list, int capacity);
