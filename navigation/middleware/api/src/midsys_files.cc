// File and time wrappers. Paths are device paths, opened under the root.
// A stream that writes is opened through common/ownedpath: the folder the
// path names is followed as it stands, the file itself never through a link.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "guidemid/midsys.h"
#include "ownedpath/ownedpath.h"
#include "platform/root_path.h"

namespace {

// Files the middleware makes (log, settings) are the user's alone.
constexpr mode_t kMadeFileMode = 0600;
constexpr int kBadMode = -1;

// The open(2) flags of an fopen mode ("r", "w", "a", each with "+" and "b").
int OpenFlags(const char* mode) {
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      return update ? O_RDWR : O_RDONLY;
    case 'w':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return kBadMode;
  }
}

}  // namespace

extern "C" {

// Like fopen, memory running out while the path is resolved answers null
// with errno ENOMEM: the callers are written against fopen and never expect
// an exception.
FILE* MidSys_Fopen(const char* path, const char* mode) try {
  if (path == nullptr || mode == nullptr) return nullptr;
  std::string resolved = platform::RootPath(path);
  const int flags = OpenFlags(mode);
  if (resolved.empty() || flags == kBadMode) return nullptr;
  if (flags == O_RDONLY) return std::fopen(resolved.c_str(), mode);
  ownedpath::Fd file = ownedpath::OpenFile(ownedpath::CallerFilePlace(resolved), flags, kMadeFileMode, false);
  if (!file.ok()) return nullptr;
  FILE* stream = fdopen(file.get(), mode);
  if (stream != nullptr) file.release();
  return stream;
} catch (const std::bad_alloc&) {
  errno = ENOMEM;
  return nullptr;
}

int MidSys_Fclose(FILE* stream) { return std::fclose(stream); }
int MidSys_Fseek(FILE* stream, long offset, int origin) { return std::fseek(stream, offset, origin); }
long MidSys_Ftell(FILE* stream) { return std::ftell(stream); }
int MidSys_Fflush(FILE* stream) { return std::fflush(stream); }

int32_t MidSys_Fread(void* buffer, int32_t size, FILE* stream) {
  if (size <= 0) return 0;
  return std::fread(buffer, static_cast<size_t>(size), 1, stream) == 1 ? 1 : 0;
}

int32_t MidSys_Fwrite(const void* buffer, int32_t size, FILE* stream) {
  if (size <= 0) return 0;
  return std::fwrite(buffer, static_cast<size_t>(size), 1, stream) == 1 ? 1 : 0;
}

char* MidSys_Fgets(char* buffer, int size, FILE* stream) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return std::fgets(buffer, size, stream);
}
char* MidSys_FgetsRaw(char* buffer, int size, FILE* stream) { return std::fgets(buffer, size, stream); }
int MidSys_Feof(FILE* stream) { return std::feof(stream); }

long MidSys_FileSize(FILE* stream) {
  long position = std::ftell(stream);
  if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(stream);
  std::fseek(stream, position, SEEK_SET);
  return size;
}

long MidSys_Time(void) { return static_cast<long>(std::time(nullptr)); }
long MidSys_Clock(void) { return static_cast<long>(std::clock()); }

void MidSys_GetLocalDateTime(MidDateTime* out) {
  if (out == nullptr) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  out->year = static_cast<uint16_t>(local.tm_year + 1900);
  out->month = static_cast<uint8_t>(local.tm_mon + 1);
  out->day = static_cast<uint8_t>(local.tm_mday);
  out->hour = static_cast<uint8_t>(local.tm_hour);
  out->minute = static_cast<uint8_t>(local.tm_min);
  out->second = static_cast<uint8_t>(local.tm_sec);
  out->tail = kMidDateTimeTail;
}

}  // extern "C"
