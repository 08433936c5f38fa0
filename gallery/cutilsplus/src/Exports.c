/* The standard stream names and the allocator as libcutilsplus exports them.
 * The stream names carry the library's own symbol version (libcutilsplus.map):
 * modules linked against the C library keep its fmemopen, open_memstream and
 * fopencookie, and only callers linked against libcutilsplus get these. */
#define _GNU_SOURCE
#include <stdio.h>

#include "cutilsplus/AlignedAlloc.h"
#include "cutilsplus/Alloc.h"
#include "cutilsplus/MemStream.h"

FILE* fmemopen(void* buffer, size_t size, const char* mode) {
  return cutils_fmemopen(buffer, size, mode);
}

FILE* open_memstream(char** bufferPointer, size_t* sizePointer) {
  return cutils_open_memstream(bufferPointer, sizePointer);
}

FILE* fopencookie(void* cookie, const char* mode, cookie_io_functions_t functions) {
  return cutils_fopencookie(cookie, mode, functions);
}

void* M_32bitAlignedMalloc(size_t size, unsigned int flags, const char* label) {
  return cutils_aligned_malloc(size, flags, label);
}
