// What the other engine modules ask of the traffic module.
#pragma once

#include <cstdint>

#include "navi/traffic_records.h"

int RTIC_Init(const char* mapDataRoot);
int RTIC_TrafficFinal();
int RTIC_SetParam(uint32_t id, intptr_t value);
intptr_t RTIC_GetParam(uint32_t id);

// Traffic state of a link at level 0-2: *state is kMekTrafficStateNone first;
// 1 when a state was found, 0 when the module holds no data for the level.
int RTIC_GetLinkTrafficState(int level, int32_t meshNo, int32_t linkNo, int32_t* state);

// Stores decoded traffic messages; 0 while the traffic module is off, else
// the store's result (1 when stored).
int RTIC_SetTrafficEvent(const TrafficContent* content, int32_t count);
