// Memory streams over the C library's cookie streams, under names of their
// own so that a library can carry them without taking over the C library's
// fmemopen, open_memstream and fopencookie for the rest of the process.
// libcutilsplus exports them under the standard names.
#pragma once

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// A stream over `size` bytes at `buffer` ("r", "w" or "a", then "+" and "b"
// in any order). Null on a bad mode, a null buffer, a size of 0 or no memory.
FILE* cutils_fmemopen(void* buffer, size_t size, const char* mode);

// A write-only stream into a buffer that grows as needed; *bufferPointer and
// *sizePointer follow the data on every flush, seek and close. The caller
// frees *bufferPointer after fclose.
FILE* cutils_open_memstream(char** bufferPointer, size_t* sizePointer);

// A stream whose operations are the caller's functions. Null on a bad mode,
// a readable mode without a read function, a writable mode without a write
// function, or no memory.
FILE* cutils_fopencookie(void* cookie, const char* mode, cookie_io_functions_t functions);

#ifdef __cplusplus
}
#endif
