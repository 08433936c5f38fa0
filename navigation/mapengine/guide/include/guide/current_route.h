// The guided route as the module's other parts and the traffic and map
// modules see it, over the guidance state (guidance.h).
#pragma once

#include <cstdint>

#include "navi/mek_route_records.h"
#include "navi/mek_view_records.h"

namespace guide {

// The current route (owned by the slots or by whoever made it current) or null.
tagMEKROUTE* CurrentRoute();
bool Guiding();

}  // namespace guide

// Makes a route from a route the network sent (refused while guiding) the
// current route and switches guiding on; 1 when one was made, else 0 with the
// last error set.
int GUIDE_LoadNetGuideRoad(const tagMEKNETROUTE* record);
// While guiding: *out the current route's journey records, and their count;
// else 0 (and *out null).
int32_t GUIDE_GetDestinations(tagMEKBINDROAD** out);
