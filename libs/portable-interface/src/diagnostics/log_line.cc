#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

constexpr size_t kDateBufferSize = 128;
constexpr size_t kMessageBufferSize = 4096;  // at most 4095 bytes of message are kept
constexpr char kUnknownFile[] = "_UNKNOWN_";

const char* BaseName(const char* file) {
  if (!file) return kUnknownFile;
  const char* slash = strrchr(file, '/');
  return slash ? slash + 1 : file;
}

}  // namespace

std::string piFormatLogLine(const char* file, int line, int level, const char* format, va_list args) {
  // One clock reading gives both the second and its milliseconds, so a line
  // never shows the milliseconds of the next second.
  struct timeval now;
  gettimeofday(&now, nullptr);
  const time_t seconds = now.tv_sec;
  struct tm local;
  char date[kDateBufferSize] = "";
  if (localtime_r(&seconds, &local)) strftime(date, sizeof date, "## %F %T.", &local);
  const unsigned long long millis =
      (static_cast<unsigned long long>(now.tv_sec) * 1000ull + static_cast<unsigned long long>(now.tv_usec) / 1000ull) %
      1000ull;

  char message[kMessageBufferSize] = "";
  if (format && vsnprintf(message, sizeof message, format, args) < 0) {
    _piPrintConsole(__FILE__, __LINE__, eLogLevel_Error, "format out of memory.");
    message[0] = '\0';
  }

  const unsigned long long tid = static_cast<unsigned long long>(static_cast<long long>(gettid()));
  const char* kLineFormat = "%s%03llu [%u,%llu,%s:%d] %s ## %s\n";
  const int length = snprintf(nullptr, 0, kLineFormat, date, millis, static_cast<unsigned>(getpid()), tid,
                              BaseName(file), line, piLogLevelName(level), message);
  if (length < 0) return std::string();
  std::string out(static_cast<size_t>(length) + 1, '\0');
  snprintf(&out[0], out.size(), kLineFormat, date, millis, static_cast<unsigned>(getpid()), tid, BaseName(file),
           line, piLogLevelName(level), message);
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace nspi
