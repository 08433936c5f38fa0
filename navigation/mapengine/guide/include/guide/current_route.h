// The route being guided and whether guidance runs, as far as guidance holds
// them yet: set only by loading a route the network sent, which switches
// guiding on. The route slots, starting and stopping guidance, and the
// progress along the route come with the rest of the guidance module, which
// takes this state over. One thread at a time, as every engine call.
#pragma once

#include <cstdint>

#include "navi/mek_route_records.h"
#include "navi/mek_view_records.h"

namespace guide {

// The current route (not owned: whoever made it current frees it) or null.
tagMEKROUTE* CurrentRoute();
bool Guiding();
// Guiding off and no current route; the route that was current (not freed).
tagMEKROUTE* LeaveGuidance();

}  // namespace guide

// Makes a route from a route the network sent (refused while guiding) the
// current route and switches guiding on; 1 when one was made, else 0 with the
// last error set.
int GUIDE_LoadNetGuideRoad(const tagMEKNETROUTE* record);
// While guiding: *out the current route's journey records, and their count;
// else 0 (and *out null).
int32_t GUIDE_GetDestinations(tagMEKBINDROAD** out);
