/*
 * Appends printf-style messages to a log file whose path COMM_SetLogFolder keeps in a global;
 * while that path is empty, COMM_WriteLog does nothing.
 */
#include "comm/engine_log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "comm/owned_file.h"
#include "comm/paths.h"

namespace {
constexpr size_t kLogLineBytes = 512;
std::string g_log_path;

}  // namespace

void COMM_SetLogFolder(const char* userFolder) {
  g_log_path.clear();
  if (userFolder == nullptr) return;
  // No separator is put in, so the folder text has to bring its own trailing slash.
  std::string path = std::string(userFolder) + "MapEngine.log";
  if (path.size() < kMekMaxPath) g_log_path = std::move(path);
}

const char* COMM_GetLogPath() { return g_log_path.c_str(); }

void COMM_WriteLog(const char* format, ...) {
  if (g_log_path.empty() || format == nullptr) return;
  char line[kLogLineBytes];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // A message of 512 characters or more is cut to 511; only a formatting error gives a negative
  // count.
  if (n < 0) return;
  comm::OwnedFile file(std::fopen(g_log_path.c_str(), "a+"));
  if (!file) return;
  std::fputs(line, file.get());
}
