// City codes as the traffic and probe platforms take them. Internal.
#pragma once

#include <cstdint>

namespace qz {

// Codes 100000 to 999999: those whose first two digits are 11, 12, 31 or 50
// rounded down to a multiple of 10000, the others to a multiple of 100. 0
// for a code out of range.
int32_t NormalisedCityCode(int32_t city);

}  // namespace qz
