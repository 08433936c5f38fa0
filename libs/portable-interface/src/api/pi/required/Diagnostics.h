// How the runtime reports failures: the per-thread error number, the
// precondition check piAssert, the six log levels and console diagnostics,
// and the log line every console record and log file line is made of.
//
// Error numbers are the platform's errno values, unchanged (22 invalid
// argument, 11 try again, 115 in progress, 4 interrupted). Operations that
// call the platform clear the error number first and copy the platform's
// errno into it when the call fails; operations that reject an argument set
// 22 themselves.
//
// A failed piAssert writes one Android log record, priority WARN, tag
// "piAssert", text "piAssert failed:<condition>, <source path>(<line>)\n",
// whatever the console level, and makes the calling function return its
// failure value. It never aborts.
//
// Log line: "## <YYYY-MM-DD HH:MM:SS>.<ms> [<pid>,<tid>,<file base name>:<line>] <LEVEL> ## <message>\n",
// the message cut to 4095 bytes.
#pragma once

#include <stdarg.h>

#include <string>

#include "pi/required/Visibility.h"

namespace nspi {

// Log levels: smaller is more severe.
enum {
  eLogLevel_Error = 10,
  eLogLevel_Warning = 20,
  eLogLevel_System = 30,
  eLogLevel_Info = 40,
  eLogLevel_Debug = 50,
  eLogLevel_Verbose = 60,
};

// The error numbers the runtime sets or tests itself.
enum {
  ePiErrno_Interrupted = 4,
  ePiErrno_TryAgain = 11,
  ePiErrno_InvalidArgument = 22,
  ePiErrno_InProgress = 115,
};

PI_PUBLIC unsigned piGetErrno();
PI_PUBLIC void piSetErrno(unsigned error);
PI_PUBLIC int piGetPlatformErrno();
PI_PUBLIC void piSetPlatformErrno(unsigned error);
PI_PUBLIC int piErrnoPlatformToLib(unsigned error);
PI_PUBLIC void piSetErrnoFromPlatform();
PI_PUBLIC void piClearErrno();

// Makes the thread-local key of the error number (once per process; later
// calls reuse it). False when the key cannot be made.
PI_PUBLIC bool piInit();
PI_PUBLIC void piTerm();

// Writes the piAssert record: priority WARN, or ERROR for the variant that
// also sets the error number to 22.
PI_PUBLIC void piAssertFailed(const char* condition, const char* file, int line);
PI_PUBLIC void piAssertFailedInvalidArgument(const char* condition, const char* file, int line);

PI_PUBLIC void piSetLogLevel(int level);
PI_PUBLIC int piGetLogLevel();
PI_PUBLIC const char* piLogLevelName(int level);
// The Android log priority records of a level are written at.
PI_PUBLIC int piLogLevelPriority(int level);

// Builds one log line from the current time, process, thread, the base name
// of `file` ("_UNKNOWN_" when null), `line`, the level's name and the
// formatted message.
PI_PUBLIC std::string piFormatLogLine(const char* file, int line, int level, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));

// The console writer: writes `text` (up to its zero byte) to the Android log
// under the tag "PI" at the level's priority.
PI_PUBLIC void _piWriteConsole(int level, const char* text);

// Prints one log line to the console when `level` is not above the console
// level. Never throws: when memory is too short for the line, it is written
// as "[<source path>:<line>] <LEVEL> ## <message>" cut to 1023 bytes.
PI_PUBLIC void _piPrintConsole(const char* file, int line, int level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace nspi

// Checks a precondition; on failure reports it and returns the remaining
// arguments (nothing, in a function returning void).
#define piAssert(condition, ...)                                     \
  do {                                                               \
    if (!(condition)) {                                              \
      ::nspi::piAssertFailed(#condition, __FILE__, __LINE__);        \
      return __VA_ARGS__;                                            \
    }                                                                \
  } while (0)

// The same at priority ERROR, also setting the error number to 22.
#define piAssertInvalidArgument(condition, ...)                                   \
  do {                                                                            \
    if (!(condition)) {                                                           \
      ::nspi::piAssertFailedInvalidArgument(#condition, __FILE__, __LINE__);      \
      return __VA_ARGS__;                                                         \
    }                                                                             \
  } while (0)

// Reports a failed condition and yields it, for callers that go on anyway.
#define piCheck(condition) \
  ((condition) ? true : (::nspi::piAssertFailed(#condition, __FILE__, __LINE__), false))

#define piPrintConsole(level, ...) ::nspi::_piPrintConsole(__FILE__, __LINE__, level, __VA_ARGS__)
