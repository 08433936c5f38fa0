// Console diagnostics: the level table, the console level and the writer
// that puts log lines into the Android log under the tag "PI".
#include <android/log.h>
#include <stddef.h>
#include <stdio.h>

#include <atomic>
#include <new>
#include <string>

#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

constexpr char kConsoleTag[] = "PI";

struct LevelEntry {
  int level;
  const char* name;
  int priority;
};

constexpr LevelEntry kLevels[] = {
    {eLogLevel_Error, "ERROR", ANDROID_LOG_ERROR},   {eLogLevel_Warning, "WARNING", ANDROID_LOG_WARN},
    {eLogLevel_System, "SYSTEM", ANDROID_LOG_ERROR}, {eLogLevel_Info, "INFO", ANDROID_LOG_INFO},
    {eLogLevel_Debug, "DEBUG", ANDROID_LOG_DEBUG},   {eLogLevel_Verbose, "VERBOSE", ANDROID_LOG_VERBOSE},
};
constexpr LevelEntry kUnknownLevel = {0, "?", ANDROID_LOG_VERBOSE};

const LevelEntry& FindLevel(int level) {
  for (const LevelEntry& entry : kLevels) {
    if (entry.level == level) return entry;
  }
  return kUnknownLevel;
}

std::atomic<int> g_ConsoleLevel{eLogLevel_Info};

// Console lines are written on failure paths, export guards' among them, so
// a line must never throw: when memory is too short for the whole line, its
// source, level and message go out from a buffer on the stack, cut to fit.
constexpr size_t kFallbackLineSize = 1024;

void WriteFromFixedBuffer(const char* file, int line, int level, const char* format, va_list args) {
  char text[kFallbackLineSize];
  int used = snprintf(text, sizeof text, "[%s:%d] %s ## ", file, line, piLogLevelName(level));
  if (used < 0) used = 0;
  const size_t start = static_cast<size_t>(used) < sizeof text ? static_cast<size_t>(used) : sizeof text - 1;
  if (vsnprintf(text + start, sizeof text - start, format, args) < 0) text[start] = '\0';
  __android_log_write(piLogLevelPriority(level), kConsoleTag, text);
}

}  // namespace

void piSetLogLevel(int level) { g_ConsoleLevel.store(level, std::memory_order_relaxed); }

int piGetLogLevel() { return g_ConsoleLevel.load(std::memory_order_relaxed); }

const char* piLogLevelName(int level) { return FindLevel(level).name; }

int piLogLevelPriority(int level) { return FindLevel(level).priority; }

void _piWriteConsole(int level, const char* pInfo) {
  piAssert(pInfo != NULL);
  __android_log_write(piLogLevelPriority(level), kConsoleTag, pInfo);
}

void _piPrintConsole(const char* pszFile, int dLine, int level, const char* pszFormat, ...) {
  piAssert(pszFile != NULL);
  piAssert(dLine >= 0);
  piAssert(pszFormat != NULL);
  if (piGetLogLevel() < level) return;
  va_list args;
  va_start(args, pszFormat);
  va_list fallbackArgs;
  va_copy(fallbackArgs, args);
  try {
    const std::string line = piFormatLogLine(pszFile, dLine, level, pszFormat, args);
    _piWriteConsole(level, line.c_str());
  } catch (const std::bad_alloc&) {
    WriteFromFixedBuffer(pszFile, dLine, level, pszFormat, fallbackArgs);
  }
  va_end(fallbackArgs);
  va_end(args);
}

}  // namespace nspi
