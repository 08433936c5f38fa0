// The per-fix update's and the map-data pump's state, back to its start for
// the clean-up.
#pragma once

#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"

namespace midloc {

void ResetFixUpdate();
// The GPS record in the engine's fix layout.
tagMEKGPSPOINT EngineGpsPoint(const tagQGPSDATA& gps);

}  // namespace midloc
