// The positioning module keeps the location record's heading in 1/100 degree;
// guidance reads it in whole degrees, as the clients hand it per fix. The core
// converts where it hands positioning's record to guidance itself.
#pragma once

#include "navi/mek_loc_records.h"

// Turns positioning's record into the one guidance takes: heading in whole
// degrees, everything else as it is.
inline void AsGuidanceLocation(tagMEKLOCINFO* location) {
  constexpr int32_t kHundredthsPerDegree = 100;
  location->heading /= kHundredthsPerDegree;
}
