// Paths and texts. Data paths are built from a root text that ends with a
// separator; further names are joined with the root's first '/' or '\'
// ('/' when it has neither).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// Longest path the engine builds, terminator included.
constexpr size_t kMekMaxPath = 260;

char COMM_GetPathSeparator(const char* text);
// Copies src into dst; null (nothing copied) when either is null.
char* COMM_StrCopy(const char* src, char* dst);
// 0 for null, else the length truncated to a signed 16-bit value.
int COMM_StrLen16(const char* text);
// Creates one user data folder, owner-only (0700); mkdir's result.
int COMM_MakeDir(const char* path);

// A folder name read from a data file may be spliced into a path only when it
// is 1 to 8 characters of [A-Za-z0-9_].
bool COMM_IsSafeFolderName(const char* name, size_t length);

// root + names joined by the root's separator, e.g. {"dbdata", "china",
// "map.dat"}. False (out cleared) for a null root or a path of kMekMaxPath
// bytes or more: long paths are refused, never cut.
bool COMM_BuildPath(std::string* out, const char* root, std::initializer_list<const char*> names);
