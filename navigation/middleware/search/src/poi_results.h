// The POI search's bridge results (what QZMID_GetPOIResult pages through),
// for the services that fill them from elsewhere than the engine's search.
#pragma once

#include <cstdint>

#include "navi/bridge_records.h"

namespace midsearch {

// Clears the held results and gives the array of kPoiResultCapacity records.
tagQPOI* ClearPoiResults();
// The number of records filled since ClearPoiResults (at most the capacity).
void SetPoiResultCount(int32_t count);

}  // namespace midsearch
