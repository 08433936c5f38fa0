// The parse trace: a text file of the caller's, opened per entry. There is
// no default file: without a path set by the caller nothing is written (the
// working folder is nobody's log folder). The file is owner-only and never
// reached through a link (common/debugfile).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "debugfile/debugfile.h"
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

int WriteEntry(const char* format, va_list args) {
  if (g_pulogdebugOn == 0 || g_pulogPathOn == 0) return 0;
  FILE* log = debugfile::OpenTextForAppend(g_logPath);
  if (log == nullptr) return 0;
  if (g_firstLine) {
    std::fprintf(log, "%s\n", g_version);
    g_firstLine = false;
  }
  WriteStamp(log);
  std::vfprintf(log, format, args);
  return std::fclose(log);
}

}  // namespace

extern "C" {

int g_pulogdebugOn = 0;
int g_pulogPathOn = 0;

const char* QZNetParseGetVersion(void) {
  std::snprintf(g_version, sizeof g_version, "V%d.%d.%04d.%04d", kVersionMajor, kVersionMinor, kVersionBuild,
                kVersionRevision);
  return g_version;
}

int QZNetParseSetParam(int selector, const void* value) {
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
}

int PlatFormLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int closed = WriteEntry(format, args);
  va_end(args);
  return closed;
}

}  // extern "C"
