/*
 * Opens, measures and reads C streams, and loads whole files into heap buffers. LoadFile and
 * loadData take the same path: open into a FileHolder, measure with File_GetSize, allocate one
 * byte more than that, and hand the buffer over only after a full read. They part on empty files,
 * where LoadFile reports failure and loadData returns size 0 with a buffer.
 */
#include "FileUtils.h"

#include <exportguard/export_guard.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using FileHolder = std::unique_ptr<FILE, int (*)(FILE*)>;

FileHolder OpenForReading(const char* path) {
  // unique_ptr skips its deleter for null, so a failed open never reaches fclose.
  return FileHolder(path ? std::fopen(path, "rb") : nullptr, &std::fclose);
}

}  // namespace

int File_Open(const char* path, int mode, FILE** fileOut) try {
  static const char* const kModes[] = {"rb", "wb", "rb+"};
  // The mode indexes kModes, so its range is checked first. A refused call leaves *fileOut
  // untouched, while a failed open sets it to null.
  if (!path || !fileOut || mode < 0 || mode > 2) return 0;
  *fileOut = std::fopen(path, kModes[mode]);
  return *fileOut != nullptr;
} EXPORT_GUARD(0)

void File_Close(FILE* file) try {
  if (file) std::fclose(file);
} EXPORT_GUARD_VOID()

size_t File_Read(FILE* file, void* buffer, size_t size) try {
  if (!file || !buffer) return 0;
  return std::fread(buffer, 1, size, file);
} EXPORT_GUARD(0)

long File_GetSize(FILE* file) try {
  if (!file) return -1;
  const long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  std::fseek(file, position, SEEK_SET);
  return size;
} EXPORT_GUARD(-1)

int LoadFile(const char* path, char** bufferOut) try {
  // Cleared before anything can fail, so the caller may pass the result to UnloadFile in every
  // case.
  if (bufferOut) *bufferOut = nullptr;
  FileHolder file = OpenForReading(path);
  if (!file) return 0;
  const long size = File_GetSize(file.get());
  if (size <= 0) return 0;
  // Without bufferOut this only tells whether the file opens and is not empty; its content is not
  // read.
  if (!bufferOut) return 1;
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
  if (!buffer) return 0;
  if (File_Read(file.get(), buffer, static_cast<size_t>(size)) != static_cast<size_t>(size)) {
    std::free(buffer);
    return 0;
  }
  buffer[size] = '\0';
  *bufferOut = buffer;
  return 1;
} EXPORT_GUARD(0)

void UnloadFile(char* buffer) try { std::free(buffer); } EXPORT_GUARD_VOID()

long loadData(const char* path, unsigned char** bufferOut) try {
  if (!bufferOut) return -1;
  *bufferOut = nullptr;
  FileHolder file = OpenForReading(path);
  // A failed open becomes -1 here and shares the error path with a failed measurement.
  const long size = file ? File_GetSize(file.get()) : -1;
  if (size < 0) {
    std::fprintf(stderr, "Error: Failed to load '%s'\n", path ? path : "(null)");
    return -1;
  }
  // One spare byte, so an empty file still gets a buffer of its own.
  auto* buffer = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
  if (!buffer) {
    std::fprintf(stderr, "Error: Out of memory at %s:%i\n", __FILE__, __LINE__);
    return -1;
  }
  if (File_Read(file.get(), buffer, static_cast<size_t>(size)) != static_cast<size_t>(size)) {
    std::free(buffer);
    std::fprintf(stderr, "Error: Failed to load '%s'\n", path);
    return -1;
  }
  *bufferOut = buffer;
  return size;
} EXPORT_GUARD(-1)
