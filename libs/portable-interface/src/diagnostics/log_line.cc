// The log line:
//   "%s%03llu [%u,%llu,%s:%d] %s ## %s\n"
// date ("## %F %T." of the local time), milliseconds, process id, kernel
// thread id, base name of the source file, line, level name, message.
//
// A line is assembled piece by piece in one string rather than printed
// twice through snprintf. What stays the same for a while is kept: the
// date text for the current second, and each thread's process and thread
// ids, read again only in a child after fork.
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

constexpr size_t kDateBufferSize = 128;
constexpr size_t kMessageBufferSize = 4096;  // at most 4095 bytes of message are kept
constexpr size_t kNumberRoom = 24;           // digits of any 64-bit value, and a sign
constexpr char kUnknownFile[] = "_UNKNOWN_";

const char* BaseName(const char* file) {
  if (!file) return kUnknownFile;
  const char* slash = strrchr(file, '/');
  return slash ? slash + 1 : file;
}

// Bumped in every child after fork, so that cached ids are read afresh there.
std::atomic<unsigned> g_ForkGeneration{0};
void OnForkInChild() { g_ForkGeneration.fetch_add(1, std::memory_order_relaxed); }

struct ThreadIds {
  unsigned generation = ~0u;
  unsigned pid = 0;
  unsigned long long tid = 0;  // gettid, sign-extended
};

const ThreadIds& CurrentIds() {
  static const int registered = pthread_atfork(nullptr, nullptr, OnForkInChild);
  (void)registered;
  thread_local ThreadIds ids;
  const unsigned generation = g_ForkGeneration.load(std::memory_order_relaxed);
  if (ids.generation != generation) {
    ids.pid = static_cast<unsigned>(getpid());
    ids.tid = static_cast<unsigned long long>(static_cast<long long>(gettid()));
    ids.generation = generation;
  }
  return ids;
}

// "## %F %T." of the local time of `seconds`, made once per second and thread.
struct DateText {
  time_t second = -1;
  char text[kDateBufferSize] = "";
  size_t length = 0;
};

const DateText& LocalDate(time_t seconds) {
  thread_local DateText date;
  if (date.second != seconds) {
    struct tm local;
    date.text[0] = '\0';
    if (localtime_r(&seconds, &local)) strftime(date.text, sizeof date.text, "## %F %T.", &local);
    date.length = strlen(date.text);
    date.second = seconds;
  }
  return date;
}

// Writes the decimal digits of value before `end`; returns where they start.
char* DecimalBefore(char* end, unsigned long long value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  return end;
}

void AppendUnsigned(std::string& out, unsigned long long value) {
  char digits[kNumberRoom];
  char* end = digits + sizeof digits;
  const char* start = DecimalBefore(end, value);
  out.append(start, static_cast<size_t>(end - start));
}

void AppendSigned(std::string& out, int value) {
  if (value < 0) out += '-';
  AppendUnsigned(out, value < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(value))
                                : static_cast<unsigned long long>(value));
}

}  // namespace

std::string piFormatLogLine(const char* file, int line, int level, const char* format, va_list args) {
  // One clock reading gives both the second and its milliseconds, so a line
  // never shows the milliseconds of the next second.
  struct timeval now;
  gettimeofday(&now, nullptr);
  const DateText& date = LocalDate(now.tv_sec);
  const unsigned long long millis =
      (static_cast<unsigned long long>(now.tv_sec) * 1000ull + static_cast<unsigned long long>(now.tv_usec) / 1000ull) %
      1000ull;

  char message[kMessageBufferSize];
  message[0] = '\0';
  if (format && vsnprintf(message, sizeof message, format, args) < 0) {
    _piPrintConsole(__FILE__, __LINE__, eLogLevel_Error, "format out of memory.");
    message[0] = '\0';
  }
  const size_t messageLength = strlen(message);

  const ThreadIds& ids = CurrentIds();
  const char* base = BaseName(file);
  const size_t baseLength = strlen(base);
  const char* name = piLogLevelName(level);
  const size_t nameLength = strlen(name);

  std::string out;
  out.reserve(date.length + baseLength + nameLength + messageLength + 4 * kNumberRoom + 16);
  out.append(date.text, date.length);
  const char milliDigits[] = {static_cast<char>('0' + millis / 100), static_cast<char>('0' + millis / 10 % 10),
                              static_cast<char>('0' + millis % 10)};
  out.append(milliDigits, sizeof milliDigits);
  out += " [";
  AppendUnsigned(out, ids.pid);
  out += ',';
  AppendUnsigned(out, ids.tid);
  out += ',';
  out.append(base, baseLength);
  out += ':';
  AppendSigned(out, line);
  out += "] ";
  out.append(name, nameLength);
  out += " ## ";
  out.append(message, messageLength);
  out += '\n';
  return out;
}

}  // namespace nspi
