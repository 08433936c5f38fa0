// Console diagnostics: the level table, the console level and the writer
// that puts log lines into the Android log under the tag "PI".
#include <android/log.h>
#include <stddef.h>

#include <atomic>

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
  const std::string line = piFormatLogLine(pszFile, dLine, level, pszFormat, args);
  va_end(args);
  _piWriteConsole(level, line.c_str());
}

}  // namespace nspi
