// What the parts below the journey (the view's car road change and journey
// overview) call of it.
// The journey (guidemid_guide) defines it.
#pragma once

#include "navi/mek_map_records.h"

extern "C" {

// The journey's start point takes the car's new road binding.
void MidJourney_SetStartBinding(const tagMEKBINDROAD* binding);
// Point `slot` (0 start, 1-5 via points, 6 destination) of the guided
// route's journey: 1 and its position, or 0 for a slot outside 0-6.
int32_t MidJourney_GetRoutePoint(int32_t slot, int32_t* x, int32_t* y);
// The turn-by-turn mode as QZMID_SetTBTMode set it (0 off).
int32_t MidJourney_GetTurnByTurnMode(void);
// The journey's start point: its x and y cleared.
void MidJourney_ClearStartPoint(void);

}  // extern "C"
