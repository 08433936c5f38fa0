// Debug dumps of the imaging engines. Every path is an absolute system path
// ("/data/preview/...") walked from the configured root one component at a
// time: no component may be a symbolic link, "." or "..", or empty, so a dump
// never lands outside the root. Missing folders are created owner-only (0700),
// files owner-only (0600); an existing dump is truncated only when it is a
// regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace debugfile {

// Opens for writing, creating the file's folders when missing; -1 on failure.
int OpenForWrite(const std::string& systemPath);

// Writes all bytes, retrying short writes.
bool WriteAll(int fd, const void* data, size_t size);

// The whole dump in one call: open, write, close.
bool Write(const std::string& systemPath, const void* data, size_t size);

// A text dump as a stdio stream (null on failure); the caller closes it.
FILE* OpenText(const std::string& systemPath);

// Opens for appending (a log kept across calls): the file is made owner-only
// when missing, kept and written at its end when there; its folders must
// exist. -1 on failure.
int OpenForAppend(const std::string& systemPath);

// OpenForAppend as a stdio stream (null on failure); the caller closes it.
FILE* OpenTextForAppend(const std::string& systemPath);

// Opens for reading, never through a link; -1 on failure.
int OpenForRead(const std::string& systemPath);

// Reads the whole of a regular file that holds exactly `size` bytes; false
// (and `out` untouched) otherwise.
bool ReadExactly(int fd, size_t size, std::vector<uint8_t>* out);

// The last path component of a caller's name; "" when nothing usable is left.
std::string BaseName(const char* name);

}  // namespace debugfile
