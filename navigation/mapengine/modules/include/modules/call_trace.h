// The engine core reports here, by function name ("MAP_Init"), every start,
// stop and parameter call it makes of a module, in the order it makes them.
// The shipped library links a sink that drops them; tests link a recorder.
#pragma once

void COMM_TraceModuleCall(const char* function) noexcept;

// Calls a module function after reporting its name to the call trace.
#define TRACED_CALL(function, ...) (COMM_TraceModuleCall(#function), function(__VA_ARGS__))
