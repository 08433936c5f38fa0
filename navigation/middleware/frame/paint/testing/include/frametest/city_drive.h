// The engine's simulated drive along the guided route, one fix at a time
// handed to the main map and to guidance at 50 km/h, as positioning hands a
// device's fixes: the main map follows the car unless it was moved away.
#pragma once

#include <cstdint>

#include "navi/mek_guide_objects.h"

namespace frametest {

// Hands the next simulated fix to the main map and guidance; false when the
// drive is over.
bool NextSimulatedFix();
// Starts the simulation of the guided route and drives it until guidance
// shows a junction zoom object of the kind (at most `fixLimit` fixes); false
// when the drive ends first.
bool DriveToZoomObject(int32_t zoomKind, int32_t fixLimit = 400);

}  // namespace frametest
