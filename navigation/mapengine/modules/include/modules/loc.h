// What the other engine modules ask of the positioning module.
#pragma once

#include "navi/mek_loc_records.h"

// Fills and returns loc; all zero before the first fix. Never fails.
tagMEKLOCINFO* LOC_GetLocInfo(tagMEKLOCINFO* loc);
void LOC_UnInit();
