// Closures of the roads the traffic events lie on, which the route search
// avoids while parameter 46 is set.
#pragma once

#include <vector>

#include "route/search.h"

namespace route {

// One closure entry per event of the traffic module's list that is bound to
// a road; none while parameter 46 is clear or traffic display is off.
std::vector<AvoidEntry> TrafficClosureEntries(int gridColumns);

}  // namespace route
