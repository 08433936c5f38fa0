// The common context: the three one-byte common parameters (ids 34, 40, 68)
// and the map data root. One exists from COMM_Init to COMM_Release.
#pragma once

#include <cstdint>

// Creates a new context (replacing any existing one), keeps the map data root
// and sets the engine log path from the user folder. Returns 1.
int COMM_Init(const char* mapDataRoot, const char* userFolder);
void COMM_Release();
bool COMM_HasContext();
// The map data root kept in the context; null without a context or when the
// root given to COMM_Init was refused as too long.
const char* COMM_GetMapDataRoot();

// Ids 34, 40 and 68 store the value's low byte and return 1; others return 0.
// Without a context, writes are ignored and reads give 0.
int COMM_SetParam(uint32_t id, intptr_t value);
intptr_t COMM_GetParam(uint32_t id);
