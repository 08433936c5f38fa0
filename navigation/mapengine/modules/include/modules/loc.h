// What the other engine modules ask of the positioning module.
#pragma once

#include "navi/mek_loc_records.h"

// Fills and returns loc (null: nothing); the reset position until a storage
// record, a car position or a fix replaces it. Never fails.
tagMEKLOCINFO* LOC_GetLocInfo(tagMEKLOCINFO* loc);
void LOC_UnInit();
