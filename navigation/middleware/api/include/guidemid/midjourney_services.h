// What the parts below the journey (the view's car road change) call of it.
// The journey (guidemid_guide) defines it.
#pragma once

#include "navi/mek_map_records.h"

extern "C" {

// The journey's start point takes the car's new road binding.
void MidJourney_SetStartBinding(const tagMEKBINDROAD* binding);

}  // extern "C"
