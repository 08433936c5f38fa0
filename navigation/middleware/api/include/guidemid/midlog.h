// The middleware's text log: one file, "<base path>TarvoLog.txt", emptied
// once per run by MidLog_Reset, and appended to by QLOG with a banner before
// the first line of the run. Messages longer than kMidLogMessageSize bytes
// are cut. No locking: the host serialises its calls into the middleware.
#pragma once

#include <stddef.h>

#define GUIDEMID_API extern "C" __attribute__((visibility("default")))

inline constexpr size_t kMidLogMessageSize = 512;
// Paths of the middleware are texts of this many bytes, terminator included.
inline constexpr size_t kMidPathSize = 260;

// Sets the log path from the base path (a device path ending with a
// separator), only while no path is set; an existing log file is emptied.
// A base path too long for the path is refused and leaves logging off.
extern "C" void MidLog_Reset(const char* basePath);

// Appends tag + message (the message alone for a null tag) to the log; no
// line end is added. Writes nothing before MidLog_Reset or when the file
// cannot be opened. Always 0.
GUIDEMID_API int QLOG(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The log function to install while logging is off.
extern "C" int QLOG_NULL(const char* tag, const char* format, ...);

// A hook the start-up and clean-up chains call with their progress texts.
GUIDEMID_API void reportMemoryStatus(const char* text);
