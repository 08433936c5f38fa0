// What the other engine modules ask of the map module.
#pragma once

#include <cstdint>

int MAP_Init(const char* mapDataRoot);
int MAP_Release();
int MAP_SetParam(uint32_t id, intptr_t value);
intptr_t MAP_GetParam(uint32_t id);

// Non-zero when the point lies in the special area the country test knows.
int MAP_GetCountryAreaCode(int32_t x, int32_t y);

struct tagMEKAREADIR;
// The data folders of an area and its neighbours (the map data root given).
int COMM_GetAdareaDirList(const char* root, int32_t adcode, tagMEKAREADIR* list, int capacity);
