// Small file functions over C streams. Files are opened by path as given.
#pragma once

#include "Export.h"

#include <cstddef>
#include <cstdio>

// Mode 0 "rb", 1 "wb", 2 "rb+"; 1 when the file opened into *fileOut.
FACEBLEND_API int File_Open(const char* path, int mode, FILE** fileOut);
FACEBLEND_API void File_Close(FILE* file);
// Reads up to `size` single bytes; returns how many were read.
FACEBLEND_API size_t File_Read(FILE* file, void* buffer, size_t size);
// The file's size; the position is left where it was. -1 when it cannot be told.
FACEBLEND_API long File_GetSize(FILE* file);
// 1 for a non-empty file that was read (into a new NUL-terminated buffer when
// bufferOut is given; release it with UnloadFile), 0 otherwise, with nothing allocated.
FACEBLEND_API int LoadFile(const char* path, char** bufferOut);
FACEBLEND_API void UnloadFile(char* buffer);
// The whole file in a new zero-padded buffer (released with free) and its
// size; -1 with "Error: ..." on standard error when it cannot be opened, read
// or held. Never ends the process.
FACEBLEND_API long loadData(const char* path, unsigned char** bufferOut);
