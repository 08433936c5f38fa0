// The parse trace: a text file of the caller's, opened per entry. There is
// no default file: without a path set by the caller nothing is written (the
// working folder is nobody's log folder). The file is owner-only and never
// reached through a link (common/debugfile).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "debugfile/debugfile.h"
#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"

namespace {

constexpr int kVersionMajor = 6;
constexpr int kVersionMinor = 1;
constexpr int kVersionBuild = 0;
constexpr int kVersionRevision = 79;
constexpr long kClockModulus = 1000;

char g_logPath[QZNET_PATH_SIZE];
bool g_firstLine = true;
char g_version[32];

// Writes the entry's time stamp: local time and the processor clock's last
// three digits.
void WriteStamp(FILE* log) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::fprintf(log, "[%04d-%02d-%02d %02d:%02d:%02d:%03d]     ", local.tm_year + 1900, local.tm_mon + 1,
               local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
               static_cast<int>(static_cast<long>(std::clock()) % kClockModulus));
}

// Opens the trace for one entry and writes what comes before its message:
// the version line on the first entry, then the time stamp. Null when the
// trace is off or its file cannot be opened.
FILE* OpenEntry() {
  if (g_pulogdebugOn == 0 || g_pulogPathOn == 0) return nullptr;
  FILE* log = debugfile::OpenTextForAppend(g_logPath);
  if (log == nullptr) return nullptr;
  if (g_firstLine) {
    std::fprintf(log, "%s\n", g_version);
    g_firstLine = false;
  }
  WriteStamp(log);
  return log;
}

}  // namespace

extern "C" {

int g_pulogdebugOn = 0;
int g_pulogPathOn = 0;

const char* QZNetParseGetVersion(void) try {
  std::snprintf(g_version, sizeof g_version, "V%d.%d.%04d.%04d", kVersionMajor, kVersionMinor, kVersionBuild,
                kVersionRevision);
  return g_version;
} EXPORT_GUARD(nullptr)

int QZNetParseSetParam(int selector, const void* value) try {
  if (selector == QZNET_PARAM_TRACE_ON) {
    g_pulogdebugOn = value != nullptr ? 1 : 0;
    return 1;
  }
  if (selector != QZNET_PARAM_TRACE_PATH) return 1;
  const char* path = static_cast<const char*>(value);
  g_logPath[0] = '\0';
  g_pulogPathOn = 0;
  if (path == nullptr || std::strlen(path) >= sizeof g_logPath) return 0;
  FILE* probe = debugfile::OpenTextForAppend(path);
  if (probe == nullptr) {
    PlatFormLog("%s cannot open!\n", path);
    return 0;
  }
  std::fclose(probe);
  std::snprintf(g_logPath, sizeof g_logPath, "%s", path);
  g_pulogPathOn = 1;
  return 1;
} EXPORT_GUARD(0)

int PlatFormLog(const char* format, ...) try {
  // The file is opened before the arguments are started: what can throw (its
  // path) has run by then, and nothing leaves between va_start and va_end.
  FILE* log = OpenEntry();
  if (log == nullptr) return 0;
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  return std::fclose(log);
} EXPORT_GUARD(0)

}  // extern "C"
