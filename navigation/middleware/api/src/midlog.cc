// The text log. State is process-wide and unlocked: the host serialises its
// calls into the middleware.
#include <cstdio>

#include "exportguard/export_guard.h"
#include "guidemid/midlog.h"
#include "guidemid/midlog_testing.h"
#include "guidemid/midsys.h"

namespace {

char g_logPath[kMidPathSize] = "";
char g_message[kMidLogMessageSize + 1];
bool g_bannerWritten = false;

constexpr const char* kLogFileFormat = "%sTarvoLog.txt";
constexpr const char* kBannerFormat =
    "\n======================================================\n"
    "=                   GuideMid v1.0                    =\n"
    "=           Build: %s  %s             =\n"
    "======================================================\n";

}  // namespace

extern "C" {

// The first base path that fits wins; later calls return at once. The path must end in a
// separator, because the file name is appended directly: "/sd/" gives "/sd/TarvoLog.txt".
void MidLog_Reset(const char* basePath) {
  if (g_logPath[0] != '\0' || basePath == nullptr) return;
  char path[kMidPathSize];
  int wanted = std::snprintf(path, sizeof path, kLogFileFormat, basePath);
  if (wanted < 0 || static_cast<size_t>(wanted) >= sizeof path) return;  // over-long: logging stays off
  MidSys_StrcpySafe(g_logPath, path);
  // Opening for reading first means that only an existing log is emptied; a missing one is not
  // created before the first QLOG.
  if (FILE* existing = MidSys_Fopen(g_logPath, "r")) {
    MidSys_Fclose(existing);
    if (FILE* emptied = MidSys_Fopen(g_logPath, "w")) MidSys_Fclose(emptied);
  }
}

// The message is formatted even while logging is off. The file is opened and closed on each call,
// so no handle stays open between messages.
int QLOG(const char* tag, const char* format, ...) try {
  // The extra last byte keeps the buffer terminated even if formatting fills all
  // kMidLogMessageSize bytes.
  g_message[kMidLogMessageSize] = '\0';
  va_list arguments;
  va_start(arguments, format);
  MidSys_Format(g_message, kMidLogMessageSize, format, arguments);
  va_end(arguments);

  if (g_logPath[0] == '\0') return 0;
  FILE* log = MidSys_Fopen(g_logPath, "a+");
  if (log == nullptr) return 0;
  if (!g_bannerWritten) {
    std::fprintf(log, kBannerFormat, __DATE__, __TIME__);
    g_bannerWritten = true;
  }
  if (tag != nullptr) std::fputs(tag, log);
  std::fputs(g_message, log);
  MidSys_Fclose(log);
  return 0;
} EXPORT_GUARD(0)

int QLOG_NULL(const char*, const char*, ...) { return 0; }

void reportMemoryStatus(const char*) try {} EXPORT_GUARD_VOID()

}  // extern "C"

namespace midlog_testing {

// With the path cleared, the next MidLog_Reset accepts a base path again, and the next written
// message brings a new banner.
void StartNewRun() {
  g_logPath[0] = '\0';
  g_bannerWritten = false;
}

}  // namespace midlog_testing
