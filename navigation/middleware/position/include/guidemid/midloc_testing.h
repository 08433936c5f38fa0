// Test control of the positioning state that lives for the whole process.
#pragma once

namespace midloc_testing {

// The count of first rounds forced to 'A' as at load: clean-up keeps it, as a
// run is the process on the device.
void RestartForcedRounds();

}  // namespace midloc_testing
