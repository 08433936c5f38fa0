// The event list of QZMID_GetEventInfo, freed at clean-up.
#pragma once

namespace midguide {

void FreeEventList();

}  // namespace midguide
