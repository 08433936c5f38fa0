// Debug dumps of the imaging engines. Every path is a system path
// ("/data/preview/...") mapped under the configured root; files are created
// owner-only (0600), truncated, and never opened through a symbolic link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace debugfile {

// Opens for writing, creating the file's folder when missing; -1 on failure.
int OpenForWrite(const std::string& systemPath);

// Writes all bytes, retrying short writes.
bool WriteAll(int fd, const void* data, size_t size);

// The whole dump in one call: open, write, close.
bool Write(const std::string& systemPath, const void* data, size_t size);

// A text dump as a stdio stream (null on failure); the caller closes it.
FILE* OpenText(const std::string& systemPath);

// Opens for reading, never through a link; -1 on failure.
int OpenForRead(const std::string& systemPath);

// Reads the whole of a regular file that holds exactly `size` bytes; false
// (and `out` untouched) otherwise.
bool ReadExactly(int fd, size_t size, std::vector<uint8_t>* out);

// The last path component of a caller's name; "" when nothing usable is left.
std::string BaseName(const char* name);

}  // namespace debugfile
