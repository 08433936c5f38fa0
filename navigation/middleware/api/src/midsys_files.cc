// File and time wrappers. Paths are device paths, opened under the root.
#include <ctime>
#include <string>

#include "guidemid/midsys.h"
#include "platform/root_path.h"

extern "C" {

FILE* MidSys_Fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  std::string resolved = platform::RootPath(path);
  if (resolved.empty()) return nullptr;
  return std::fopen(resolved.c_str(), mode);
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
