// T_NaviLog: a text appended to a file of the caller's. The path is a
// device path under the configured root; the file is owner-only and never
// reached through a link (common/debugfile).
#include <cstdio>

#include "debugfile/debugfile.h"
#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"

extern "C" int T_NaviLog(const char* text, const char* path) try {
  if (text == nullptr || path == nullptr) return 0;
  FILE* log = debugfile::OpenTextForAppend(path);
  if (log == nullptr) return 0;
  std::fputs(text, log);
  return std::fclose(log) == 0 ? 1 : 0;
} EXPORT_GUARD(0)
