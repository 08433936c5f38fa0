// The positioning state the parsers fill: the current GPS record and the
// table of satellites in view (one instance each, for the process).
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/bridge_records.h"

namespace midloc {

inline constexpr size_t kSatelliteSlots = 12;

tagQGPSDATA& CurrentGps();
tagQSATELLITE* Satellites();
// Every entry free (number -1) with SNR 0; elevation and azimuth stay.
void ClearSatellites();
// Whether positions go through the offset step (QZMID_EnableO2).
bool OffsetOn();
// Clean-up of the utility exports' line-clip buffer.
void ResetLineClip();
// A registry parameter's value, 0 when it cannot be read.
int32_t ReadParam(uint16_t id);

}  // namespace midloc
