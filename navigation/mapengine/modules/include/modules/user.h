// What the other engine modules ask of the user data module.
#pragma once

#include <cstdint>

#include "navi/mek_user_records.h"

int USER_Init(const char* userFolder);
int USER_Release();
int USER_SetParam(uint32_t id, intptr_t value);
intptr_t USER_GetParam(uint32_t id);

// The avoid calls answer 0 until USER_Init has run (MEK_Initialize runs it).
//
// Points *table at the user's avoid records (248 bytes each) and returns
// their number: mode 0 the saved roads (daily windows outside their hours
// included), mode 1 the roads to avoid now followed by the temporary list,
// which the call empties (once-only roads are consumed). Mode 2 or more or a
// null table gives 0.
int USER_GetAllAvoidInfo(tagMEKAVOIDINFO** table, int mode);
// Adds a record to the in-memory temporary avoid list (at most 20, never
// saved): 0 for a record whose exclusion word is set or a full list; 1
// without adding when its mesh and road are held already; else 1. Fills the
// record's route network ids from route planning.
int USER_AddTempAvoidInfo(tagMEKAVOIDINFO info);
// 1 when the (mesh, road) pair is in the saved avoid list (mode 0).
int USER_CheckAvoidRoad(int32_t meshNo, int32_t roadNo);
