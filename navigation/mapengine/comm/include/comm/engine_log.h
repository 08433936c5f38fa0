// The engine log "<user folder>MapEngine.log": each line is formatted into a
// 512-byte buffer (at most 511 characters), appended unchanged (no newline is
// added) and the file closed again, so lines survive a crash. A file that
// cannot be opened drops the line.
#pragma once

void COMM_WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets the log path from the user folder; a folder too long for a path is
// refused and leaves no log path. Null clears it.
void COMM_SetLogFolder(const char* userFolder);
// The current log path, "" when none is set.
const char* COMM_GetLogPath();
