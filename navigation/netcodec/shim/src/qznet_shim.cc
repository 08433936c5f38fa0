// The qznet_ functions: thin forwards to the C library.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "guidenet/qznet.h"
#include "platform/root_path.h"

extern "C" {

void* qznet_memset(void* target, int value, size_t size) { return std::memset(target, value, size); }
void* qznet_memcpy(void* target, const void* source, size_t size) { return std::memcpy(target, source, size); }
void* qznet_malloc(size_t size) { return std::malloc(size); }
void* qznet_calloc(size_t count, size_t size) { return std::calloc(count, size); }
void* qznet_realloc(void* block, size_t size) { return std::realloc(block, size); }
void qznet_free(void* block) { std::free(block); }
char* qznet_strdup(const char* text) { return strdup(text); }

FILE* qznet_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  try {
    const std::string resolved = platform::RootPath(path);
    return resolved.empty() ? nullptr : std::fopen(resolved.c_str(), mode);
  } catch (const std::bad_alloc&) {
    return nullptr;  // a path that cannot be resolved opens nothing
  }
}

int qznet_fclose(FILE* stream) { return std::fclose(stream); }
size_t qznet_fread(void* buffer, size_t size, size_t count, FILE* stream) {
  return std::fread(buffer, size, count, stream);
}
size_t qznet_fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  return std::fwrite(buffer, size, count, stream);
}
int qznet_fseek(FILE* stream, long offset, int origin) { return std::fseek(stream, offset, origin); }
long qznet_ftell(FILE* stream) { return std::ftell(stream); }
int qznet_fflush(FILE* stream) { return std::fflush(stream); }

int qznet_fprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(stream, format, args);
  va_end(args);
  return written;
}

int qznet_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vprintf(format, args);
  va_end(args);
  return written;
}

int qznet_feof(FILE*) { return 0; }
int qznet_mkdir(const char*) { return 0; }
int qznet_file_exist(const char*) { return 0; }
int qznet_file_delete(const char*) { return 0; }
int qznet_getFileUnderDir(const char*, void*) { return 0; }
void qznet_clearerr(FILE*) {}

}  // extern "C"
