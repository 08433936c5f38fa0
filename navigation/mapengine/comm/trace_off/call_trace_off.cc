// The shipped library keeps no trace of the core's module calls.
#include "modules/call_trace.h"

void COMM_TraceModuleCall(const char*) noexcept {}
