// Test control of the text log: on the device a run is the process, so the
// log path and the banner flag are set once for its life. Tests start a new
// run with this instead of a new process.
#pragma once

namespace midlog_testing {

// The log path and the banner flag as at load.
void StartNewRun();

}  // namespace midlog_testing
