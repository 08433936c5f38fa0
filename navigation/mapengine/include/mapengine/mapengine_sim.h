// The route simulation's part of the flat engine interface (see
// mapengine.h, which holds MEK_StartSimulate and MEK_EndSimulate).
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_loc_records.h"

// 1; changes nothing.
MEK_API int MEK_ContinueSimulate();
// The next position of the pretend car: the location record cleared, then
// x, y and the heading (1/100 degree counter-clockwise from east, as
// positioning gives it); 1, or 0 when not simulating or nothing is left.
MEK_API int MEK_Simulating(tagMEKLOCINFO* location, int32_t unused);
